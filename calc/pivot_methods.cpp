/*
 * Turns one bar into pivot levels by a chosen method, and names and classifies those levels.
 * Callers enter through computeMethodInto or its optional-returning wrapper, which dispatch to one
 * formula per method; the formula fills the values, their count and the unrounded pivot. Names,
 * kinds and values live apart and are joined by index alone, so their orders must agree. Nothing
 * is rounded to display decimals here, and the only state is constant tables.
 */
#include "pivot_methods.h"

#include <cmath>
#include <initializer_list>

#include "levels.h"

namespace kestrune {
namespace {

// Position i here, in the matching kinds table and in the method's list of computed values is the
// same level; reordering one means reordering all three.
constexpr std::array<std::string_view, 7> kFibonacciNames = {"P", "S1", "S2", "S3", "R1", "R2", "R3"};
constexpr std::array<std::string_view, 9> kWoodieNames = {"P", "S1", "S2", "S3", "S4", "R1", "R2", "R3", "R4"};
constexpr std::array<std::string_view, 3> kDeMarkNames = {"P", "S1", "R1"};
constexpr std::array<std::string_view, 3> kCprNames = {"P", "BC", "TC"};

using K = LevelKind;
constexpr std::array<LevelKind, 15> kClassicKinds = {K::Pivot, K::Support, K::Support, K::Support, K::Resistance,
                                                     K::Resistance, K::Resistance, K::CamarillaHigh, K::CamarillaHigh,
                                                     K::CamarillaHigh, K::CamarillaHigh, K::CamarillaLow,
                                                     K::CamarillaLow, K::CamarillaLow, K::CamarillaLow};
constexpr std::array<LevelKind, 7> kFibonacciKinds = {K::Pivot, K::Support, K::Support, K::Support,
                                                      K::Resistance, K::Resistance, K::Resistance};
constexpr std::array<LevelKind, 9> kWoodieKinds = {K::Pivot, K::Support, K::Support, K::Support, K::Support,
                                                   K::Resistance, K::Resistance, K::Resistance, K::Resistance};
constexpr std::array<LevelKind, 3> kDeMarkKinds = {K::Pivot, K::Support, K::Resistance};
constexpr std::array<LevelKind, 3> kCprKinds = {K::Pivot, K::BottomCentral, K::TopCentral};

// Read in both directions, by methodFromName and methodName, so a new method needs a row here as
// well as a case in each switch below.
constexpr std::array<std::pair<std::string_view, Method>, 5> kMethodNames = {{
    {"classic", Method::Classic},
    {"fibonacci", Method::Fibonacci},
    {"woodie", Method::Woodie},
    {"demark", Method::DeMark},
    {"cpr", Method::Cpr},
}};

// Checking the results is enough to catch an overflow in a formula's intermediate steps, since an
// infinity or NaN carries through into some level. Resetting the count lets one MethodLevels be
// reused; on failure it holds the values stored so far.
bool finite(MethodLevels& levels, std::initializer_list<double> values, double pivot) {
    levels.pivot = pivot;
    levels.count = 0;
    for (const double value : values) {
        if (!std::isfinite(value)) return false;
        levels.values[levels.count++] = value;
    }
    return true;
}

bool classic(const Bar& bar, const PriceDigits* digits, MethodLevels& levels) {
    const std::optional<double> p = pivotPoint(bar.high, bar.low, bar.close, digits);
    if (!p) return false;
    levels.count = kLevelCount;
    levels.pivot = *p;
    // levelsFromPivot gets the whole values array, so the two sizes must be equal.
    static_assert(kLevelCount == kMaxLevels);
    return levelsFromPivot(*p, bar.high, bar.low, bar.close, levels.values);
}

// The Fibonacci and CPR pivot is the window's, sum through its text and all.
bool fibonacci(const Bar& bar, const PriceDigits* digits, MethodLevels& levels) {
    const std::optional<double> p = pivotPoint(bar.high, bar.low, bar.close, digits);
    if (!p) return false;
    const double range = bar.high - bar.low;
    return finite(levels,
                  {*p, *p - 0.382 * range, *p - 0.618 * range, *p - range, *p + 0.382 * range, *p + 0.618 * range,
                   *p + range},
                  *p);
}

// With high 110, low 100 and open 104 the pivot is 418 / 4 = 104.5, S1 to S4 are 99, 94.5, 89 and
// 79, and R1 to R4 are 109, 114.5, 119 and 129. The close plays no part.
bool woodie(const Bar& bar, MethodLevels& levels) {
    const double p = ((bar.high + bar.low) + 2.0 * bar.open) / 4.0;
    const double range = bar.high - bar.low;
    const double r3 = bar.high + 2.0 * (p - bar.low);
    const double s3 = bar.low - 2.0 * (bar.high - p);
    return finite(levels,
                  {p, 2.0 * p - bar.high, p - range, s3, s3 - range, 2.0 * p - bar.low, p + range, r3, r3 + range}, p);
}

// The close's side of the open decides which price counts twice: the low after a fall, the high
// after a rise, the close when equal. High 110, low 100, open 104, close 106 give x = 426, pivot
// 106.5, S1 103 and R1 113.
bool deMark(const Bar& bar, MethodLevels& levels) {
    const double x = bar.close < bar.open   ? (bar.high + 2.0 * bar.low) + bar.close
                     : bar.close > bar.open ? (2.0 * bar.high + bar.low) + bar.close
                                            : (bar.high + bar.low) + 2.0 * bar.close;
    const double p = x / 4.0;
    return finite(levels, {p, x / 2.0 - bar.high, x / 2.0 - bar.low}, p);
}

bool cpr(const Bar& bar, const PriceDigits* digits, MethodLevels& levels) {
    const std::optional<double> p = pivotPoint(bar.high, bar.low, bar.close, digits);
    if (!p) return false;
    // BC is the middle of the bar and TC its mirror image across the pivot: middle 105 and pivot
    // 106 give TC 107. A pivot below the middle puts TC under BC.
    const double bottom = (bar.high + bar.low) / 2.0;
    return finite(levels, {*p, bottom, 2.0 * *p - bottom}, *p);
}

}  // namespace

// The match is exact and case-sensitive: "Classic" gives nullopt.
std::optional<Method> methodFromName(std::string_view name) {
    for (const auto& [text, method] : kMethodNames) {
        if (text == name) return method;
    }
    return std::nullopt;
}

std::string_view methodName(Method method) {
    for (const auto& [text, candidate] : kMethodNames) {
        if (candidate == method) return text;
    }
    return {};
}

// Must stay in step with the formulas that read bar.open.
bool methodNeedsOpen(Method method) { return method == Method::Woodie || method == Method::DeMark; }

// The spans view constant tables, so they outlive the call; a value outside the enum gives an
// empty one.
std::span<const std::string_view> levelNames(Method method) {
    switch (method) {
        case Method::Classic: return kLevelNames;
        case Method::Fibonacci: return kFibonacciNames;
        case Method::Woodie: return kWoodieNames;
        case Method::DeMark: return kDeMarkNames;
        case Method::Cpr: return kCprNames;
    }
    return {};
}

std::span<const LevelKind> levelKinds(Method method) {
    switch (method) {
        case Method::Classic: return kClassicKinds;
        case Method::Fibonacci: return kFibonacciKinds;
        case Method::Woodie: return kWoodieKinds;
        case Method::DeMark: return kDeMarkKinds;
        case Method::Cpr: return kCprKinds;
    }
    return {};
}

// Values past the count are left from earlier use, so read only the first `count`.
bool computeMethodInto(Method method, const Bar& bar, const PriceDigits* digits, MethodLevels& levels) {
    switch (method) {
        case Method::Classic: return classic(bar, digits, levels);
        case Method::Fibonacci: return fibonacci(bar, digits, levels);
        case Method::Woodie: return woodie(bar, levels);
        case Method::DeMark: return deMark(bar, levels);
        case Method::Cpr: return cpr(bar, digits, levels);
    }
    return false;
}

std::optional<MethodLevels> computeMethod(Method method, const Bar& bar, const PriceDigits* digits) {
    MethodLevels levels;
    if (!computeMethodInto(method, bar, digits, levels)) return std::nullopt;
    return levels;
}

}  // namespace kestrune
