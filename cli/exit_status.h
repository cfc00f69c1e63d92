// kestrune-levels' exit statuses, each said once.
#pragma once

namespace kestrune {

inline constexpr int kExitOk = 0;
// --csv: some rows were bad, each reported on stderr.
inline constexpr int kExitBadRows = 1;
// A price missing or too large, the input unreadable or lacking a column,
// --every-bar on a history not oldest first, the output or the chart not
// written.
inline constexpr int kExitFailed = 2;
inline constexpr int kExitUsage = 64;
// After a signal (or its Windows counterpart) the status it asks for,
// 128 + its number: platform::interruptStatus().

}  // namespace kestrune
