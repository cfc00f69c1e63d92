// The banner's hover frame: shown while the pointer moves over the banner,
// hidden when it moves over the window's bare surface, and left as it is
// over any other control. Nothing else shows or hides it.
#pragma once

#include <cstdint>
#include <optional>

namespace kestrune {

// What the pointer is over, as the window's rules tell them apart.
enum class Control : std::uint8_t { Field, Calculate, Clear, Help, Exit, Banner, Surface, Other };

// The frame's visibility after the pointer moved over `over`; none: as it was.
constexpr std::optional<bool> frameShownAfterMoveOver(Control over) {
    if (over == Control::Banner) return true;
    if (over == Control::Surface) return false;
    return std::nullopt;
}

}  // namespace kestrune
