// Writes every span from 1900 to 2100 of each zone named on stdin, one a
// line: the same program on Linux and under Wine must write the same bytes,
// the one from the system's zone files, the other from those built in.
#include <cstdint>
#include <cstdio>
#include <iostream>
#include <string>

#include "zones/zone.h"

int main() {
    constexpr std::int64_t first = -2208988800;  // 1900-01-01
    constexpr std::int64_t last = 4102444800;    // 2100-01-01
    std::string name;
    int status = 0;
    while (std::getline(std::cin, name)) {
        const kestrune::ZoneLookup found = kestrune::Zone::find(name);
        if (!found.zone) {
            std::printf("%s: not found (%d)\n", name.c_str(), static_cast<int>(found.problem));
            status = 1;
            continue;
        }
        std::printf("%s:", name.c_str());
        for (std::int64_t moment = first; moment < last;) {
            const kestrune::OffsetSpan span = found.zone->spanAt(moment);
            std::printf(" %lld %d", static_cast<long long>(moment), static_cast<int>(span.offset));
            if (span.end == kestrune::kNoEnd) break;
            moment = span.end;
        }
        std::printf("\n");
    }
    return status;
}
