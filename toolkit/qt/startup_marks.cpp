#include "startup_marks.h"

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kestrune {
namespace {

struct Mark {
    long long microseconds;
    const char* point;
};

struct Marks {
    const char* file = nullptr;
    std::array<Mark, 32> kept{};
    std::size_t count = 0;
};

Marks& marks() {
    static Marks kept = [] {
        Marks made;
        const char* file = std::getenv("KESTRUNE_STARTUP_MARKS");
        made.file = file && *file ? file : nullptr;
        return made;
    }();
    return kept;
}

// Microseconds since 1970, as the benchmark's shell counts them.
long long nowMicroseconds() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

}  // namespace

void markStartup(const char* point) {
    Marks& all = marks();
    if (!all.file || all.count == all.kept.size()) return;
    all.kept[all.count++] = {nowMicroseconds(), point};
}

void writeStartupMarks() {
    Marks& all = marks();
    if (!all.file) return;
    std::FILE* file = std::fopen(all.file, "a");
    if (!file) return;
    for (std::size_t i = 0; i < all.count; ++i) std::fprintf(file, "%lld %s\n", all.kept[i].microseconds, all.kept[i].point);
    std::fclose(file);
    all.count = 0;
}

}  // namespace kestrune
