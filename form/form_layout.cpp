#include "form_layout.h"

#include <algorithm>
#include <stdexcept>

namespace kestrune {

// The price boxes are the ones a user may type in; the status and level boxes are locked and
// filled by the program. The last number is the tab index, which need not follow the order of the
// list: the status box stands fifth but has 32, after all the levels. Level rows are 480 twips
// apart, 32 pixels at 96 dots per inch, except for the wider gap of 600 between H1 and L1.
const std::array<TextBoxPlace, 20> kTextBoxes = {{
    {"txtOpen", Field::Open, {240, 480, 1095, 285}, false, std::nullopt, 0},
    {"txtHigh", Field::High, {1560, 480, 1095, 285}, false, std::nullopt, 1},
    {"txtLow", Field::Low, {2880, 480, 1095, 285}, false, std::nullopt, 2},
    {"txtClose", Field::Close, {4200, 480, 1095, 285}, false, std::nullopt, 3},
    {"txtStatus", Field::Status, {5520, 480, 1815, 285}, true, kStatusTahomaBold, 32},
    {"txtR3", Field::R3, {1680, 1680, 1215, 285}, true, std::nullopt, 4},
    {"txtR2", Field::R2, {1680, 2160, 1215, 285}, true, std::nullopt, 5},
    {"txtR1", Field::R1, {1680, 2640, 1215, 285}, true, std::nullopt, 6},
    {"txtPivot", Field::Pivot, {1680, 3120, 1215, 285}, true, std::nullopt, 7},
    {"txtS1", Field::S1, {1680, 3600, 1215, 285}, true, std::nullopt, 8},
    {"txtS2", Field::S2, {1680, 4080, 1215, 285}, true, std::nullopt, 10},
    {"txtS3", Field::S3, {1680, 4560, 1215, 285}, true, std::nullopt, 11},
    {"txtH4", Field::H4, {4080, 1080, 1215, 285}, true, std::nullopt, 12},
    {"txtH3", Field::H3, {4080, 1560, 1215, 285}, true, std::nullopt, 13},
    {"txtH2", Field::H2, {4080, 2040, 1215, 285}, true, std::nullopt, 14},
    {"txtH1", Field::H1, {4080, 2520, 1215, 285}, true, std::nullopt, 15},
    {"txtL1", Field::L1, {4080, 3120, 1215, 285}, true, std::nullopt, 16},
    {"txtL2", Field::L2, {4080, 3600, 1215, 285}, true, std::nullopt, 17},
    {"txtL3", Field::L3, {4080, 4080, 1215, 285}, true, std::nullopt, 18},
    {"txtL4", Field::L4, {4080, 4560, 1215, 285}, true, std::nullopt, 19},
}};

// Listed in the same order as the boxes, though the last value is what names the field described.
// Resistance and H labels are red, support and L labels green, the pivot dark blue, and the top
// row keeps the default colour. The H and L labels use a larger font and start 40 or 50 twips
// above their boxes.
const std::array<LabelPlace, 20> kLabels = {{
    {"lblOpen", "OPEN", 480, 120, kLabelTahomaBold, std::nullopt, Field::Open},
    {"lblHigh", "HIGH", 1875, 120, kLabelTahomaBold, std::nullopt, Field::High},
    {"lblLow", "LOW", 3255, 120, kLabelTahomaBold, std::nullopt, Field::Low},
    {"lblClose", "CLOSE", 4500, 120, kLabelTahomaBold, std::nullopt, Field::Close},
    {"lblStatus", "Status", 6075, 120, kLabelTahomaBold, std::nullopt, Field::Status},
    {"lblR3", "Resistance 3", 240, 1680, kLabelTahomaBold, kRed, Field::R3},
    {"lblR2", "Resistance 2", 240, 2160, kLabelTahomaBold, kRed, Field::R2},
    {"lnlR1", "Resistance 1", 240, 2640, kLabelTahomaBold, kRed, Field::R1},
    {"lblPivot", "Pivot Point", 240, 3120, kLabelTahomaBold, kDarkBlue, Field::Pivot},
    {"lblS1", "Support 1", 240, 3600, kLabelTahomaBold, kGreen, Field::S1},
    {"lblS2", "Support 2", 240, 4080, kLabelTahomaBold, kGreen, Field::S2},
    {"lblS3", "Support 3", 240, 4560, kLabelTahomaBold, kGreen, Field::S3},
    {"lblH4", "H4", 3480, 1040, kLevelLabelVerdana, kRed, Field::H4},
    {"lblH3", "H3", 3480, 1510, kLevelLabelVerdana, kRed, Field::H3},
    {"lblH2", "H2", 3480, 1990, kLevelLabelVerdana, kRed, Field::H2},
    {"lblH1", "H1", 3480, 2470, kLevelLabelVerdana, kRed, Field::H1},
    {"lblL1", "L1", 3480, 3080, kLevelLabelVerdana, kGreen, Field::L1},
    {"lblL2", "L2", 3480, 3550, kLevelLabelVerdana, kGreen, Field::L2},
    {"lblL3", "L3", 3480, 4040, kLevelLabelVerdana, kGreen, Field::L3},
    {"lblL4", "L4", 3480, 4510, kLevelLabelVerdana, kGreen, Field::L4},
}};

// The access keys are H, X, L and C; a changed caption must keep them distinct, or one key would
// stand for two buttons. By tab index, Calculate comes first and Help last, the reverse of this
// list.
const std::array<ButtonPlace, 4> kButtons = {{
    {"Command1", "&Help", {7560, 120, 1215, 300}, kButtonVerdana, 43},
    {"cmdExit", "E&xit", {7560, 480, 1215, 300}, kButtonVerdana, 42},
    {"cmdClear", "C&lear", {240, 1080, 1215, 375}, kButtonTahomaBold, 27},
    {"cmdCalc", "&Calculate", {1680, 1080, 1215, 375}, kButtonTahomaBold, 26},
}};

// The index is the element number, shared with bannerPictureFile(). The first rectangle equals
// kFrameRect, so the frame surrounds the banner only while both are changed together.
const std::array<Rect, kBannerElements> kBannerRects = {{
    {360, 5040, 8250, 1950},
    {8520, 1200, 8250, 1950},
    {8520, 1560, 8250, 1950},
    {8520, 1920, 8250, 1950},
    {8520, 2280, 8250, 1950},
    {8520, 2640, 8250, 1950},
    {8520, 3000, 8250, 1950},
}};

std::string_view bannerPictureFile(std::size_t element) {
    static constexpr std::array<std::string_view, kBannerElements> files = {
        "banner1.gif", "banner1.gif", "banner2.gif", "banner3.gif", "banner4.gif", "banner5.gif", "banner6.gif"};
    // From element 1 on, the file number equals the element number. An element of 7 or more throws
    // std::out_of_range.
    return files.at(element);
}

int pictureScaleFor(int dpi) { return dpi > kStandardDpi ? 2 : 1; }

std::string pictureFileAt(std::string_view file, int scale) {
    if (scale == 1) return std::string(file);
    const std::size_t dot = std::min(file.rfind('.'), file.size());
    std::string name(file.substr(0, dot));
    name += '@';
    name += std::to_string(scale);
    name += 'x';
    name += file.substr(dot);
    return name;
}

std::optional<int> labelWidthLimit(const LabelPlace& label) {
    const auto field = std::find_if(kTextBoxes.begin(), kTextBoxes.end(),
                                    [&](const TextBoxPlace& box) { return box.field == label.describes; });
    if (field == kTextBoxes.end() || field->twips.left <= label.left) return std::nullopt;
    return field->twips.left - label.left - kLabelGapTwips;
}

const ButtonPlace& button(std::string_view name) {
    const auto found = std::find_if(kButtons.begin(), kButtons.end(), [name](const ButtonPlace& place) {
        return place.name == name;
    });
    // Names are compared exactly, case included, so a misspelt one throws here instead of yielding
    // a reference past the end.
    if (found == kButtons.end()) throw std::out_of_range("no such button");
    return *found;
}

}  // namespace kestrune
