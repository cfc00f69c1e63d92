// The floor for grouping 1-minute bars into days: reads the file in 1 MiB
// blocks, splits each line into its fields and writes one row per day (the
// date and the line's field count), without reading any number. Nothing
// that groups rows can be cheaper than this by much.
//
// Usage: period_floor FILE > days
#include <cstdio>
#include <string>
#include <string_view>

#include "floor_lines.h"

namespace {

using namespace kestrune::floor;

struct Floor {
    Output out;
    std::string lastDate;
    Fields fields;

    void line(std::string_view text) {
        const std::size_t count = splitFields(text, fields);
        if (count == 0 || fields[0] == lastDate) return;
        lastDate.assign(fields[0]);
        out.put(fields[0]);
        out.put(count >= 7 ? ",7\n" : ",short\n");
    }
};

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fputs("usage: period_floor FILE\n", stderr);
        return 64;
    }
    Floor floor;
    if (!forEachLineOf(argv[1], [&floor](std::string_view text) { floor.line(text); })) return 2;
    return floor.out.flush() && std::fflush(stdout) == 0 ? 0 : 1;
}
