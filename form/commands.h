// The Clear and Help commands' fixed parts.
#pragma once

#include <array>
#include <string>
#include <string_view>

#include "calculate_command.h"

namespace kestrune {

// Clear empties the text boxes in this order: levels, prices, status.
inline constexpr std::array<Field, 20> kClearOrder = {
    Field::Pivot, Field::S1, Field::S2, Field::S3, Field::R1, Field::R2, Field::R3,
    Field::H1,    Field::H2, Field::H3, Field::H4, Field::L1, Field::L2, Field::L3,
    Field::L4,    Field::Open, Field::Low, Field::High, Field::Close, Field::Status};

inline constexpr std::string_view kHelpTitle = "Help";

// A box given no title bears this one.
inline constexpr std::string_view kApplicationTitle = "Kestrune";
constexpr std::string_view boxTitle(std::string_view given) { return given.empty() ? kApplicationTitle : given; }

// The sixteen lines of the help box, joined by CR LF.
std::string helpText(std::string_view website, std::string_view email);

}  // namespace kestrune
