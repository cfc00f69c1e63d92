// The cost a zone adds to each row: the session days of 5 000 000
// consecutive 1-minute bars from 2004 on, their UTC moments reckoned in
// UTC and, alternately, on New York's clock, seven times each. Prints the
// medians, the time added per row and the processor, since the figure is
// only worth anything beside the cost of reading a row (tens of
// nanoseconds; benchmarks/period-throughput).
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "zones/zone.h"
#include "zones/zone_clock.h"

namespace {

constexpr std::int64_t kRows = 5'000'000;
constexpr std::int64_t kFirst = 1073260800;  // 2004-01-05 00:00 UTC
constexpr std::int64_t kDayStart = 17 * 3600;

std::int64_t dayOf(std::int64_t local) {
    const std::int64_t shifted = local - kDayStart;
    return shifted / 86400 - (shifted % 86400 < 0 ? 1 : 0);
}

template <typename ToClock>
double secondsFor(ToClock toClock, std::int64_t& checksum) {
    const auto start = std::chrono::steady_clock::now();
    std::int64_t sum = 0;
    for (std::int64_t row = 0; row < kRows; ++row) sum += dayOf(toClock(kFirst + 60 * row));
    checksum += sum;
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

std::string processor() {
    std::ifstream in("/proc/cpuinfo");
    for (std::string line; std::getline(in, line);)
        if (line.rfind("model name", 0) == 0) return line.substr(line.find(':') + 2);
    return "unknown";
}

}  // namespace

int main() {
    const kestrune::ZoneLookup found = kestrune::Zone::find("America/New_York");
    if (!found.zone) {
        std::fprintf(stderr, "zone_clock_benchmark: no America/New_York zone file\n");
        return 1;
    }
    std::vector<double> plain, zoned;
    std::int64_t checksum = 0;
    for (int pair = 0; pair < 7; ++pair) {
        plain.push_back(secondsFor([](std::int64_t utc) { return utc; }, checksum));
        kestrune::UtcToLocal newYork(*found.zone);
        zoned.push_back(secondsFor([&newYork](std::int64_t utc) { return newYork.localOf(utc); }, checksum));
    }
    const double added = (median(zoned) - median(plain)) / kRows * 1e9;
    std::printf("session days of %lld rows: UTC %.1f ms, New York %.1f ms (median of 7, alternated): "
                "%.2f ns a row added; processor: %s (checksum %lld)\n",
                static_cast<long long>(kRows), median(plain) * 1e3, median(zoned) * 1e3, added, processor().c_str(),
                static_cast<long long>(checksum));
    return 0;
}
