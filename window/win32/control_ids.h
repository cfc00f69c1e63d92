// The control ids of Form1 on Win32, one range per kind, each in the order
// of its layout table; and the layout's name for each id.
#pragma once

#include <string>

#include "form_layout.h"

namespace kestrune::win32 {

inline constexpr int kTextBoxIds = 1000;  // + index in kTextBoxes
inline constexpr int kLabelIds = 1100;    // + index in kLabels
inline constexpr int kButtonIds = 1200;   // + index in kButtons
inline constexpr int kBannerIds = 1300;   // + banner element
inline constexpr int kDecorationId = 1400;
inline constexpr int kFrameStripIds = 1500;  // top, bottom, left, right

template <typename Table>
constexpr bool inRange(int id, int first, const Table& table) {
    return id >= first && id < first + static_cast<int>(table.size());
}

// "txtOpen", "lblH4", "cmdCalc", "imgAd0", "Image1", "Shape1.top"...;
// empty for an id that is not Form1's.
inline std::string controlName(int id) {
    if (inRange(id, kTextBoxIds, kTextBoxes)) return std::string(kTextBoxes[id - kTextBoxIds].name);
    if (inRange(id, kLabelIds, kLabels)) return std::string(kLabels[id - kLabelIds].name);
    if (inRange(id, kButtonIds, kButtons)) return std::string(kButtons[id - kButtonIds].name);
    if (id >= kBannerIds && id < kBannerIds + static_cast<int>(kBannerElements)) {
        return "imgAd" + std::to_string(id - kBannerIds);
    }
    if (id == kDecorationId) return "Image1";
    static constexpr const char* sides[] = {"top", "bottom", "left", "right"};
    if (id >= kFrameStripIds && id < kFrameStripIds + 4) return std::string("Shape1.") + sides[id - kFrameStripIds];
    return {};
}

}  // namespace kestrune::win32
