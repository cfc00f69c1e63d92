#include "startup_marks.h"

#include <algorithm>
#include <array>
#include <cstdio>

#include "win32.h"

namespace kestrune::win32 {
namespace {

struct Mark {
    long long microseconds;
    const char* point;
};

struct Marks {
    wchar_t file[MAX_PATH] = {};
    bool on = false;
    std::array<Mark, 32> kept{};
    std::size_t count = 0;
};

// Microseconds since 1970, as Unix counts them.
long long microsecondsOf(const FILETIME& time) {
    constexpr long long kFrom1601To1970 = 116444736000000000LL;  // in 100 ns
    const long long ticks = static_cast<long long>(ULARGE_INTEGER{{time.dwLowDateTime, time.dwHighDateTime}}.QuadPart);
    return (ticks - kFrom1601To1970) / 10;
}

Marks& marks() {
    static Marks kept = [] {
        Marks made;
        const DWORD length = GetEnvironmentVariableW(L"KESTRUNE_STARTUP_MARKS", made.file, MAX_PATH);
        made.on = length > 0 && length < MAX_PATH;
        return made;
    }();
    return kept;
}

}  // namespace

void markStartup(const char* point) {
    Marks& all = marks();
    if (!all.on || all.count == all.kept.size()) return;
    FILETIME now{};
    GetSystemTimePreciseAsFileTime(&now);
    all.kept[all.count++] = {microsecondsOf(now), point};
}

void writeStartupMarks() {
    Marks& all = marks();
    if (!all.on) return;
    HANDLE file = CreateFileW(all.file, FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) return;
    FILETIME created{}, exited{}, kernel{}, user{};
    if (GetProcessTimes(GetCurrentProcess(), &created, &exited, &kernel, &user)) {
        char line[64];
        const int length = std::snprintf(line, sizeof line, "%lld process created\n", microsecondsOf(created));
        DWORD written = 0;
        WriteFile(file, line, static_cast<DWORD>(length), &written, nullptr);
    }
    for (std::size_t i = 0; i < all.count; ++i) {
        char line[128];
        const int length = std::snprintf(line, sizeof line, "%lld %s\n", all.kept[i].microseconds, all.kept[i].point);
        DWORD written = 0;
        if (length > 0) WriteFile(file, line, static_cast<DWORD>(std::min<int>(length, sizeof line - 1)), &written, nullptr);
    }
    CloseHandle(file);
    all.count = 0;
}

}  // namespace kestrune::win32
