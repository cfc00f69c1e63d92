// Where every control of the main window stands, in twips (15 to a pixel at
// 96 dots per inch), with its caption, font, colour and tab index.
#pragma once

#include <QColor>
#include <array>
#include <optional>

#include "calculate_command.h"
#include "fonts.h"

namespace kestrune {

// Twips to logical pixels, to the nearest pixel.
constexpr int twipsToPixels(int twips) { return (twips * 2 + 15) / 30; }

struct Rect {
    int left, top, width, height;
};

struct TextBoxPlace {
    const char* name;
    Field field;
    Rect twips;
    bool locked;
    std::optional<LayoutFont> font;  // none: the window's font
    int tabIndex;
};

struct LabelPlace {
    const char* name;
    const char* caption;
    int left, top;  // the size comes from the caption
    LayoutFont font;
    std::optional<QColor> colour;  // none: the default text colour
    Field describes;  // the field the label names
};

struct ButtonPlace {
    const char* name;
    const char* caption;
    Rect twips;
    LayoutFont font;
    int tabIndex;
};

inline constexpr int kClientWidthTwips = 8895;
inline constexpr int kClientHeightTwips = 7200;
inline constexpr const char* kWindowTitle = "Orvanta - Dunsterholm - By Zarevik";

extern const std::array<TextBoxPlace, 20> kTextBoxes;
extern const std::array<LabelPlace, 20> kLabels;
extern const std::array<ButtonPlace, 4> kButtons;

inline constexpr std::size_t kBannerElements = 7;
// Element 0 is the banner; 1 to 6 are hidden stores of its pictures.
extern const std::array<Rect, kBannerElements> kBannerRects;
inline constexpr Rect kDecorationRect{5880, 960, 2460, 3810};
inline constexpr Rect kFrameRect{360, 5040, 8250, 1950};
inline constexpr int kFrameLineWidth = 3;
inline constexpr QColor kFrameColour{192, 0, 0};
inline constexpr int kBannerTimerMs = 1000;

}  // namespace kestrune
