// Pivot levels by the methods charting platforms offer. Classic is the
// window's: the pivot with three supports and resistances and the eight
// Camarilla levels.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

#include "levels.h"

namespace kestrune {

enum class Method { Classic, Fibonacci, Woodie, DeMark, Cpr };

std::optional<Method> methodFromName(std::string_view name);
std::string_view methodName(Method method);
// Woodie and DeMark use an open price; the others do not.
bool methodNeedsOpen(Method method);

// The level names of a method, in the order its levels are given.
std::span<const std::string_view> levelNames(Method method);

// What each level is, in the same order: the pivot, a resistance above it
// or a support below, CPR's top and bottom central levels, Camarilla's
// highs and lows.
enum class LevelKind { Pivot, Resistance, Support, TopCentral, BottomCentral, CamarillaHigh, CamarillaLow };
std::span<const LevelKind> levelKinds(Method method);

inline constexpr std::size_t kMaxLevels = 15;

struct Bar {
    // For DeMark the bar's own open; for Woodie the open of the session
    // the levels are for. Unused by the other methods.
    double open = 0.0;
    double high = 0.0;
    double low = 0.0;
    double close = 0.0;
};

struct MethodLevels {
    std::array<double, kMaxLevels> values{};
    std::size_t count = 0;
    double pivot = 0.0;  // unrounded, for the status text
};

// nullopt when any step leaves the double range. `digits`, when given, are
// those the bar's high, low and close were read from.
std::optional<MethodLevels> computeMethod(Method method, const Bar& bar, const PriceDigits* digits = nullptr);
// The same into `levels`, without a copy; false (the levels then of no
// use) when any step leaves the double range.
bool computeMethodInto(Method method, const Bar& bar, const PriceDigits* digits, MethodLevels& levels);

}  // namespace kestrune
