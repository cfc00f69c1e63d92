// Where each control must stand at 96 dots per inch, in pixels of the client
// area, worked out by hand from the layout's twips (15 to a pixel, halves
// rounded up), so that a wrong value in the layout table cannot pass.
// A label's size is its caption's size in the original font; a toolkit's
// stand-in fonts come within a few pixels of it.
#pragma once

#include <array>
#include <string_view>

namespace kestrune::testing_data {

struct PixelPlace {
    std::string_view name;
    int x, y, width, height;
};

inline constexpr std::array<PixelPlace, 29> kControlPixels = {{
    {"txtOpen", 16, 32, 73, 19},     {"txtHigh", 104, 32, 73, 19},    {"txtLow", 192, 32, 73, 19},
    {"txtClose", 280, 32, 73, 19},   {"txtStatus", 368, 32, 121, 19}, {"txtR3", 112, 112, 81, 19},
    {"txtR2", 112, 144, 81, 19},     {"txtR1", 112, 176, 81, 19},     {"txtPivot", 112, 208, 81, 19},
    {"txtS1", 112, 240, 81, 19},     {"txtS2", 112, 272, 81, 19},     {"txtS3", 112, 304, 81, 19},
    {"txtH4", 272, 72, 81, 19},      {"txtH3", 272, 104, 81, 19},     {"txtH2", 272, 136, 81, 19},
    {"txtH1", 272, 168, 81, 19},     {"txtL1", 272, 208, 81, 19},     {"txtL2", 272, 240, 81, 19},
    {"txtL3", 272, 272, 81, 19},     {"txtL4", 272, 304, 81, 19},     {"Command1", 504, 8, 81, 20},
    {"cmdExit", 504, 32, 81, 20},    {"cmdClear", 16, 72, 81, 25},    {"cmdCalc", 112, 72, 81, 25},
    {"imgAd0", 24, 336, 550, 130},   {"imgAd1", 568, 80, 550, 130},   {"imgAd6", 568, 200, 550, 130},
    {"Shape1", 24, 336, 550, 130},   {"Image1", 392, 64, 164, 254},
}};

inline constexpr std::array<PixelPlace, 20> kLabelPixels = {{
    {"lblOpen", 32, 8, 32, 16},    {"lblHigh", 125, 8, 31, 16},   {"lblLow", 217, 8, 29, 16},
    {"lblClose", 300, 8, 39, 16},  {"lblStatus", 405, 8, 43, 16}, {"lblR3", 16, 112, 83, 16},
    {"lblR2", 16, 144, 83, 16},    {"lnlR1", 16, 176, 83, 16},    {"lblPivot", 16, 208, 70, 16},
    {"lblS1", 16, 240, 64, 16},    {"lblS2", 16, 272, 64, 16},    {"lblS3", 16, 304, 64, 16},
    {"lblH4", 232, 69, 26, 23},    {"lblH3", 232, 101, 26, 23},   {"lblH2", 232, 133, 26, 23},
    {"lblH1", 232, 165, 26, 23},   {"lblL1", 232, 205, 23, 23},   {"lblL2", 232, 237, 23, 23},
    {"lblL3", 232, 269, 23, 23},   {"lblL4", 232, 301, 23, 23},
}};

inline constexpr int kClientWidthPixels = 593;
inline constexpr int kClientHeightPixels = 480;

}  // namespace kestrune::testing_data
