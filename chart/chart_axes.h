// The two axes of the chart: round price ticks, and date labels thinned
// so that no two of them overlap.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kestrune {

// Ticks at every multiple of `step` (1, 2 or 5 times a power of ten) from
// `first` on: `count` of them, the first at or below the lowest price, the
// last at or above the highest.
struct PriceTicks {
    double first = 0.0;
    double step = 1.0;
    int count = 2;
    int decimals = 0;  // enough to tell one tick from the next

    double value(int i) const { return first + i * step; }
    double last() const { return value(count - 1); }
};

// Round ticks around [low, high], at most about `most` of them. Equal
// prices get a range around them. With `decimals` (0 or more), the levels'
// own: no step finer than their last decimal, and every tick written with
// that many.
PriceTicks roundTicks(double low, double high, int most, int decimals = -1);
// A tick's text: fixed-point, with the ticks' decimals.
std::string tickText(const PriceTicks& ticks, int i);

// The columns a label takes in a monospaced font, one a character.
std::size_t labelColumns(std::string_view text);
// The label cut to `columns` at a character's edge, "…" ending what was cut.
std::string shortLabel(std::string_view text, std::size_t columns);

// Labels centred on slots `slotWidth` apart, each at most `widest` wide:
// every how manyth one is shown so that any two shown ones stay `gap`
// apart.
std::size_t labelStride(double slotWidth, double widest, double gap);

}  // namespace kestrune
