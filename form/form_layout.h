// Where every control of the main window stands, in twips (1/1440 inch, 15
// to a pixel at 96 dots per inch), with its caption, font, colour and tab
// index. Plain values: each toolkit turns them into its own.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "calculate_command.h"
#include "levels.h"

namespace kestrune {

inline constexpr int kTwipsPerInch = 1440;
inline constexpr int kStandardDpi = 96;

// Twips to pixels at `dpi` dots per inch, to the nearest pixel (halves away
// from zero, as Windows' MulDiv rounds).
constexpr int twipsToPixels(int twips, int dpi = kStandardDpi) {
    const long long scaled = static_cast<long long>(twips) * dpi * 2;
    const long long rounded = scaled >= 0 ? (scaled + kTwipsPerInch) / (2 * kTwipsPerInch)
                                          : -((-scaled + kTwipsPerInch) / (2 * kTwipsPerInch));
    return static_cast<int>(rounded);
}

struct Rect {
    int left, top, width, height;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

struct Rgb {
    std::uint8_t red, green, blue;
    friend constexpr bool operator==(const Rgb&, const Rgb&) = default;
};

struct FontSpec {
    std::string_view face;
    int centipoints;  // 975 is 9.75 pt
    int weight;       // 400 normal, 700 bold
    int charset;      // 0 Western, 178 Arabic
    constexpr double points() const { return centipoints / 100.0; }
    constexpr bool bold() const { return weight >= 700; }
    friend constexpr bool operator==(const FontSpec&, const FontSpec&) = default;
};

inline constexpr FontSpec kButtonVerdana{"Verdana", 975, 400, 0};
inline constexpr FontSpec kButtonTahomaBold{"Tahoma", 825, 700, 0};
inline constexpr FontSpec kStatusTahomaBold{"Tahoma", 825, 700, 178};
inline constexpr FontSpec kLevelLabelVerdana{"Verdana", 1425, 400, 0};
inline constexpr FontSpec kLabelTahomaBold{"Tahoma", 975, 700, 178};

inline constexpr Rgb kWhite{255, 255, 255};
inline constexpr Rgb kRed{255, 0, 0};
inline constexpr Rgb kGreen{0, 128, 0};
inline constexpr Rgb kDarkBlue{0, 0, 192};
inline constexpr Rgb kDarkRed{192, 0, 0};

struct TextBoxPlace {
    std::string_view name;
    Field field;
    Rect twips;
    bool locked;
    std::optional<FontSpec> font;  // none: the window's font
    int tabIndex;
};

struct LabelPlace {
    std::string_view name;
    std::string_view caption;
    int left, top;  // the size comes from the caption
    FontSpec font;
    std::optional<Rgb> colour;  // none: the default text colour
    Field describes;            // the field the label names
};

struct ButtonPlace {
    std::string_view name;
    std::string_view caption;  // "&" marks the access key
    Rect twips;
    FontSpec font;
    int tabIndex;
};

inline constexpr int kClientWidthTwips = 8895;
inline constexpr int kClientHeightTwips = 7200;
inline constexpr std::string_view kWindowTitle = "Orvanta - Dunsterholm - By Zarevik";
inline constexpr Rgb kWindowBackground = kWhite;

extern const std::array<TextBoxPlace, 20> kTextBoxes;
extern const std::array<LabelPlace, 20> kLabels;
extern const std::array<ButtonPlace, 4> kButtons;

inline constexpr std::size_t kBannerElements = 7;
// Element 0 is the banner; 1 to 6 are hidden stores of its pictures.
extern const std::array<Rect, kBannerElements> kBannerRects;
inline constexpr Rect kDecorationRect{5880, 960, 2460, 3810};
inline constexpr Rect kFrameRect{360, 5040, 8250, 1950};
inline constexpr int kFrameLineWidth = 3;  // pixels
inline constexpr Rgb kFrameColour = kDarkRed;
inline constexpr int kBannerTimerMs = 1000;

// The picture files, as named in assets/. Element 0 starts with element
// 1's picture.
std::string_view bannerPictureFile(std::size_t element);
inline constexpr std::string_view kDecorationPictureFile = "banknotes.jpg";

// Each picture comes drawn at 1x and at 2x ("banner1@2x.gif"). A window
// drawn at more than 1x shows the 2x one, reduced to its box below 2x, so
// that no picture is ever enlarged.
int pictureScaleFor(int dpi);
std::string pictureFileAt(std::string_view file, int scale);
inline constexpr std::string_view kIconFile = "kestrune.ico";

// A label ends this far before the field it names, where that field
// stands to its right on its row.
inline constexpr int kLabelGapTwips = 45;
// The widest the label's caption may be, in twips; none where its field
// lies elsewhere (above or below it).
std::optional<int> labelWidthLimit(const LabelPlace& label);

// The texts txtStatus shows, which it holds whole at every scale.
inline constexpr std::array<std::string_view, 3> kStatusTexts = {kCloseAbovePivot, kCloseBelowPivot, kCloseOnPivot};

// The largest size, in steps of a quarter point down from `centipoints`,
// at which `fits(size)` holds, and no less than 60 % of it: a caption in
// a stand-in font wider than the layout's is made smaller, never clipped.
template <typename Fits>
int fittingCentipoints(int centipoints, Fits fits) {
    const int smallest = centipoints * 6 / 10;
    int size = centipoints;
    while (size - 25 >= smallest && !fits(size)) size -= 25;
    return size;
}

// The button named `name` in kButtons; the four names are fixed.
const ButtonPlace& button(std::string_view name);

}  // namespace kestrune
