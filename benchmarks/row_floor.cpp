// The floor for writing one row per bar: reads the file in 1 MiB blocks,
// splits each line into its fields and writes, for each line, a row of
// ROW_BYTES bytes (its line end included) made of its date and time and
// then its own text over again, without reading any number. Nothing that
// writes levels for every bar can be cheaper than this by much.
//
// Usage: row_floor FILE ROW_BYTES > rows
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "floor_lines.h"

namespace {

using namespace kestrune::floor;

struct Floor {
    Output out;
    std::size_t rowBytes = 0;
    Fields fields;

    void line(std::string_view text) {
        const std::size_t count = splitFields(text, fields);
        if (count < 2 || text.empty()) return;
        char* row = out.room(rowBytes);
        std::size_t at = 0;
        for (const std::string_view part : {fields[0], std::string_view(","), fields[1], std::string_view(",")}) {
            const std::size_t size = std::min(part.size(), rowBytes - 1 - at);
            std::memcpy(row + at, part.data(), size);
            at += size;
        }
        while (at + 1 < rowBytes) {
            const std::size_t size = std::min(text.size(), rowBytes - 1 - at);
            std::memcpy(row + at, text.data(), size);
            at += size;
        }
        row[at] = '\n';
    }
};

}  // namespace

int main(int argc, char** argv) {
    const long rowBytes = argc == 3 ? std::strtol(argv[2], nullptr, 10) : 0;
    if (rowBytes < 1 || rowBytes > static_cast<long>(kBlockSize)) {
        std::fputs("usage: row_floor FILE ROW_BYTES\n", stderr);
        return 64;
    }
    Floor floor;
    floor.rowBytes = static_cast<std::size_t>(rowBytes);
    if (!forEachLineOf(argv[1], [&floor](std::string_view text) { floor.line(text); })) return 2;
    return floor.out.flush() && std::fflush(stdout) == 0 ? 0 : 1;
}
