// The cost of one bar's levels: reading three prices, computing the levels
// and writing their texts, by method.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "calc/level_texts.h"
#include "calc/levels.h"
#include "calc/number_rules.h"

namespace {

using namespace kestrune;

// Each bar opens at the previous bar's close, and nothing is random, so every method is timed on
// the same 1024 bars.
std::vector<std::array<std::string, 4>> sampleBars() {
    std::vector<std::array<std::string, 4>> bars;
    double price = 1.1;
    for (int i = 0; i < 1024; ++i) {
        // The remainder runs from 0 to 199, so the step lies between -0.00100 and 0.00099: i = 0
        // gives -0.00100, i = 1 gives 119 - 100 = 19, or 0.00019. The steps nearly cancel over 200
        // bars, which keeps the price near 1.1.
        const double step = ((i * 7919) % 200 - 100) * 1e-5;
        const double close = price + step;
        std::array<char, 32> buffer{};
        auto text = [&](double value) {
            return std::string(buffer.data(), static_cast<std::size_t>(
                                                  std::snprintf(buffer.data(), buffer.size(), "%.5f", value)));
        };
        bars.push_back({text(price), text(std::max(price, close) + 0.002), text(std::min(price, close) - 0.002),
                        text(close)});
        price = close;
    }
    return bars;
}

void levelRow(benchmark::State& state, Method method) {
    const auto bars = sampleBars();
    std::array<char, kMaxLevelRowLength> row{};
    std::size_t i = 0;
    for (auto _ : state) {
        // The mask wraps the index only because sampleBars makes 1024 bars, a power of two; change
        // both together.
        const auto& texts = bars[i++ & 1023];
        // The results are dereferenced unchecked, so sampleBars must produce only texts that
        // textToNumber accepts.
        const Bar bar{.open = *textToNumber(texts[0]),
                      .high = *textToNumber(texts[1]),
                      .low = *textToNumber(texts[2]),
                      .close = *textToNumber(texts[3])};
        benchmark::DoNotOptimize(writeLevelRow(method, bar, Precision::Auto, ',', row.data()));
        // Makes the compiler treat the row's bytes as read, so the writes to it are not dropped.
        benchmark::ClobberMemory();
    }
    // One iteration is one bar, so the reported rate is bars per second.
    state.SetItemsProcessed(state.iterations());
}

void BM_ClassicBar(benchmark::State& state) { levelRow(state, Method::Classic); }
void BM_FibonacciBar(benchmark::State& state) { levelRow(state, Method::Fibonacci); }
void BM_WoodieBar(benchmark::State& state) { levelRow(state, Method::Woodie); }
void BM_DeMarkBar(benchmark::State& state) { levelRow(state, Method::DeMark); }
void BM_CprBar(benchmark::State& state) { levelRow(state, Method::Cpr); }

void BM_LevelText(benchmark::State& state) {
    std::array<char, kMaxNumberTextLength> text{};
    double level = 1.0837;
    // The level moves on each pass, so no single text is timed over and over.
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeLevelText(level, 4, text.data()));
        level += 1e-5;
    }
}

// Start, step and decimals match BM_LevelText, so the two times compare directly; here rounding
// and writing are separate calls.
void BM_LevelTextExactRule(benchmark::State& state) {
    std::array<char, kMaxNumberTextLength> text{};
    double level = 1.0837;
    for (auto _ : state) {
        benchmark::DoNotOptimize(writeNumberTextExact(roundToDecimals(level, 4), text.data()));
        level += 1e-5;
    }
}

}  // namespace

BENCHMARK(BM_ClassicBar);
BENCHMARK(BM_FibonacciBar);
BENCHMARK(BM_WoodieBar);
BENCHMARK(BM_DeMarkBar);
BENCHMARK(BM_CprBar);
BENCHMARK(BM_LevelText);
BENCHMARK(BM_LevelTextExactRule);
BENCHMARK_MAIN();
