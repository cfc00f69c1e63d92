// How many decimals the levels are rounded to: a fixed count from 0 to 8,
// or the window's rule (2 when the close's text has exactly two, else 4).
// Every front end reads the user's word for it here.
#pragma once

#include <optional>
#include <string_view>

namespace kestrune {

class Precision {
public:
    static constexpr int kMostDecimals = 8;
    static const Precision Auto, Two, Four;

    // nullopt outside 0 to kMostDecimals.
    static constexpr std::optional<Precision> fixed(int decimals) {
        if (decimals < 0 || decimals > kMostDecimals) return std::nullopt;
        return Precision(decimals);
    }

    constexpr bool isAuto() const { return decimals_ < 0; }
    // The fixed count; meaningless for Auto.
    constexpr int decimals() const { return decimals_; }
    constexpr bool operator==(const Precision&) const = default;

private:
    constexpr explicit Precision(int decimals) : decimals_(decimals) {}
    int decimals_;  // -1: Auto
};

inline constexpr Precision Precision::Auto{-1};
inline constexpr Precision Precision::Two{2};
inline constexpr Precision Precision::Four{4};

// "auto", or one digit from "0" to "8"; nullopt for any other text.
constexpr std::optional<Precision> precisionFromName(std::string_view name) {
    if (name == "auto") return Precision::Auto;
    if (name.size() != 1 || name[0] < '0' || name[0] > '9') return std::nullopt;
    return Precision::fixed(name[0] - '0');
}

// What precisionFromName takes, in words for a usage message.
inline constexpr std::string_view kPrecisionWords = "a number from 0 to 8, or auto";

}  // namespace kestrune
