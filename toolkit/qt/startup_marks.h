// Points in the window's start-up at which the time is noted, to see where
// it goes (benchmarks/startup-memory). Only where KESTRUNE_STARTUP_MARKS
// names a file: then each point is kept with the wall-clock time, and all
// of them are appended there, one "MICROSECONDS POINT" line each, by
// writeStartupMarks(). Otherwise a mark costs one test of a flag.
#pragma once

namespace kestrune {

// `point` must live as long as the program (a literal).
void markStartup(const char* point);
void writeStartupMarks();

}  // namespace kestrune
