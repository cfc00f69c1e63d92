// Points in a program's start-up at which the time is noted, to see where
// it goes (benchmarks/win32-startup). Only where KESTRUNE_STARTUP_MARKS
// names a file: then each point is kept with the wall-clock time, and all
// of them are written there, one "MICROSECONDS POINT" line each, by
// writeStartupMarks(). Otherwise a mark costs one test of a flag.
#pragma once

namespace kestrune::win32 {

// `point` must live as long as the program (a literal).
void markStartup(const char* point);
// The process's creation, as the system noted it, first.
void writeStartupMarks();

}  // namespace kestrune::win32
