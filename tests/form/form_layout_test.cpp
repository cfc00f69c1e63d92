/*
 * Checks the form's layout tables and the helper functions around them from plain values, with no
 * window created. Places are stored in twips; the tests turn them into pixels and compare them
 * with expected pixel values, or read across the tables for keyboard order, locking and the room
 * beside a field. Picture file names, the shrinking of captions and the sponsor page's address are
 * checked from inputs written in the tests. The tests only read the shared tables, so they depend
 * on no order among themselves.
 */
#include "form_layout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "layout_pixels.h"
#include "sponsor_link.h"

namespace kestrune {
namespace {

// Each number is rounded on its own, so a converted left plus width can differ by a pixel from the
// converted right edge: at 96 dpi, 8 and 8 twips give 1 + 1 pixels, while 16 twips give 1.
Rect pixels(const Rect& twips) {
    return {twipsToPixels(twips.left), twipsToPixels(twips.top), twipsToPixels(twips.width),
            twipsToPixels(twips.height)};
}

// Every control's rectangle by name, as the layout table gives it.
std::map<std::string, Rect, std::less<>> layoutRects() {
    // The transparent std::less<> lets find() compare other string types with the keys directly. A
    // name used twice would keep only the rectangle assigned last.
    std::map<std::string, Rect, std::less<>> rects;
    for (const TextBoxPlace& place : kTextBoxes) rects[std::string(place.name)] = pixels(place.twips);
    for (const ButtonPlace& place : kButtons) rects[std::string(place.name)] = pixels(place.twips);
    for (std::size_t element = 0; element < kBannerElements; ++element)
        rects["imgAd" + std::to_string(element)] = pixels(kBannerRects[element]);
    rects["Shape1"] = pixels(kFrameRect);
    rects["Image1"] = pixels(kDecorationRect);
    return rects;
}

TEST(FormLayout, EveryControlStandsWhereItsPixelsSay) {
    const auto rects = layoutRects();
    for (const auto& expected : testing_data::kControlPixels) {
        const auto found = rects.find(expected.name);
        // ASSERT, since the next line dereferences the iterator.
        ASSERT_NE(found, rects.end()) << expected.name;
        EXPECT_EQ(found->second, (Rect{expected.x, expected.y, expected.width, expected.height})) << expected.name;
    }
    // Labels are compared by their top left corner alone; the width they may take is tested
    // further down.
    for (const auto& expected : testing_data::kLabelPixels) {
        const auto label = std::find_if(kLabels.begin(), kLabels.end(), [&](const LabelPlace& place) {
            return place.name == expected.name;
        });
        ASSERT_NE(label, kLabels.end()) << expected.name;
        EXPECT_EQ(twipsToPixels(label->left), expected.x) << expected.name;
        EXPECT_EQ(twipsToPixels(label->top), expected.y) << expected.name;
    }
    EXPECT_EQ(twipsToPixels(kClientWidthTwips), testing_data::kClientWidthPixels);
    EXPECT_EQ(twipsToPixels(kClientHeightTwips), testing_data::kClientHeightPixels);
}

TEST(FormLayout, TwipsScaleWithTheScreensDotsPerInch) {
    struct Case {
        int twips, dpi, pixels;
    };
    // An inch has 1440 twips, so the result is twips * dpi / 1440, rounded to the nearest pixel:
    // 8895 at 144 dpi is 889.5 and gives 890. At 96 dpi, 7 twips are 0.47 pixels and give 0, while
    // 8 are 0.53 and give 1.
    for (const Case c : {Case{8895, 96, 593}, Case{8895, 120, 741}, Case{8895, 144, 890}, Case{7200, 144, 720},
                         Case{5040, 192, 672}, Case{1040, 96, 69}, Case{1510, 96, 101}, Case{7, 96, 0},
                         Case{8, 96, 1}, Case{-8, 96, -1}, Case{0, 144, 0}}) {
        EXPECT_EQ(twipsToPixels(c.twips, c.dpi), c.pixels) << c.twips << " twips at " << c.dpi << " dpi";
    }
}

TEST(FormLayout, TabIndexesGiveTheKeyboardOrder) {
    std::vector<std::pair<int, std::string_view>> stops;
    for (const TextBoxPlace& place : kTextBoxes) stops.emplace_back(place.tabIndex, place.name);
    for (const ButtonPlace& place : kButtons) stops.emplace_back(place.tabIndex, place.name);
    // Pairs sort by tab index first; two controls sharing an index would come out in the order of
    // their names.
    std::sort(stops.begin(), stops.end());
    const std::vector<std::string_view> expected = {
        "txtOpen", "txtHigh", "txtLow", "txtClose", "txtR3",   "txtR2",    "txtR1",     "txtPivot",
        "txtS1",   "txtS2",   "txtS3",  "txtH4",    "txtH3",   "txtH2",    "txtH1",     "txtL1",
        "txtL2",   "txtL3",   "txtL4",  "cmdCalc",  "cmdClear", "txtStatus", "cmdExit", "Command1"};
    // Both lists must be equally long before the loop indexes one by the other's size.
    ASSERT_EQ(stops.size(), expected.size());
    for (std::size_t i = 0; i < stops.size(); ++i) EXPECT_EQ(stops[i].second, expected[i]) << i;
}

TEST(FormLayout, OnlyThePriceFieldsTakeTyping) {
    for (const TextBoxPlace& place : kTextBoxes) {
        const bool price = place.name == "txtOpen" || place.name == "txtHigh" || place.name == "txtLow" ||
                           place.name == "txtClose";
        // Works both ways: a price field that is locked fails, and so does any other box that is
        // not.
        EXPECT_EQ(place.locked, !price) << place.name;
    }
}

TEST(FormLayout, BannerElementsStartWithTheFirstPictureTwice) {
    EXPECT_EQ(bannerPictureFile(0), "banner1.gif");
    EXPECT_EQ(bannerPictureFile(1), "banner1.gif");
    EXPECT_EQ(bannerPictureFile(6), "banner6.gif");
    EXPECT_THROW(bannerPictureFile(7), std::out_of_range);
    EXPECT_EQ(kBannerRects[0], kFrameRect);
}

TEST(FormLayout, PicturesAtMoreThanOneTimesComeFromTheirTwiceDrawing) {
    struct Case {
        int dpi, scale;
    };
    // The scale changes just above 96 dpi and stays at 2 from there on, even at 288 dpi, three
    // times the base.
    for (const Case c : {Case{72, 1}, Case{96, 1}, Case{97, 2}, Case{120, 2}, Case{144, 2}, Case{192, 2}, Case{288, 2}}) {
        EXPECT_EQ(pictureScaleFor(c.dpi), c.scale) << c.dpi << " dpi";
    }
    EXPECT_EQ(pictureFileAt("banner1.gif", 1), "banner1.gif");
    EXPECT_EQ(pictureFileAt("banner1.gif", 2), "banner1@2x.gif");
    EXPECT_EQ(pictureFileAt(kDecorationPictureFile, 2), "banknotes@2x.jpg");
    // The mark goes in before the extension, or at the end of a name that has none.
    EXPECT_EQ(pictureFileAt("noextension", 2), "noextension@2x");
}

// The left column's labels end before their fields, the level labels
// before theirs; the headings above their fields have no such bound.
TEST(FormLayout, ALabelBesideItsFieldEndsBeforeIt) {
    for (const LabelPlace& label : kLabels) {
        const std::optional<int> limit = labelWidthLimit(label);
        const auto field = std::find_if(kTextBoxes.begin(), kTextBoxes.end(),
                                        [&](const TextBoxPlace& box) { return box.field == label.describes; });
        ASSERT_NE(field, kTextBoxes.end()) << label.name;
        // Labels at this height are the headings, which stand above their fields.
        if (label.top == 120) {
            EXPECT_FALSE(limit) << label.name;
            continue;
        }
        ASSERT_TRUE(limit) << label.name;
        // The limit is the distance from the label's left edge to the field's, less the gap: the
        // three add up exactly in twips.
        EXPECT_EQ(label.left + *limit + kLabelGapTwips, field->twips.left) << label.name;
        // At every scale a pixel or more lies between the two.
        for (const int dpi : {96, 120, 144, 192}) {
            // Left and width are rounded separately and may both go up, so the gap in twips has to
            // outlast that rounding at each scale.
            EXPECT_LT(twipsToPixels(label.left, dpi) + twipsToPixels(*limit, dpi), twipsToPixels(field->twips.left, dpi))
                << label.name << " at " << dpi;
        }
    }
}

TEST(FormLayout, ACaptionTooWideForItsRoomIsMadeSmallerNotCut) {
    // Fits from 8.00 pt down: 9.75 steps to it.
    EXPECT_EQ(fittingCentipoints(975, [](int size) { return size <= 800; }), 800);
    EXPECT_EQ(fittingCentipoints(975, [](int) { return true; }), 975);
    // Never below 60 %: 585 would be, so 600 is the last step.
    EXPECT_EQ(fittingCentipoints(975, [](int) { return false; }), 600);
    // Sizes go down in steps of 25: from 825 to 525 that makes 300 / 25 + 1 = 13 questions. 60 %
    // of 825 is 495, so 500 is the last step not below it.
    int asked = 0;
    fittingCentipoints(825, [&](int) { return ++asked, false; });
    EXPECT_EQ(asked, 13);  // 8.25 pt down to 5.25: 5.00 is the floor, never asked
}

TEST(SponsorLink, OnlyAPlainHostNameMakesAnAddress) {
    struct Case {
        std::string host;
        std::string url;
    };
    const std::string label63(63, 'a');
    // Three labels of 63, three dots and 61 more make 253 characters. One more "b" leaves the last
    // label at a permitted 62, so that case fails by total length alone.
    const std::string host253 = label63 + "." + label63 + "." + label63 + "." + std::string(61, 'b');
    // The host is put into the address as it stands, so a slash, question mark, at sign or colon
    // in it would change the path, query, user or port. Labels must also be nonempty, at most 63
    // long, and neither start nor end with a hyphen.
    const std::vector<Case> cases = {
        {"www.corvell-markets.example.com", "http://www.corvell-markets.example.com/index.php?id=12378"},
        {"localhost", "http://localhost/index.php?id=12378"},
        {"1.2.3.4", "http://1.2.3.4/index.php?id=12378"},
        {label63 + ".example", "http://" + label63 + ".example/index.php?id=12378"},
        {host253, "http://" + host253 + "/index.php?id=12378"},
        {host253 + "b", ""},
        {std::string(64, 'a') + ".example", ""},
        {"", ""},
        {"-a.example", ""},
        {"a-.example", ""},
        {"a..example", ""},
        {"example.", ""},
        {"ex ample.com", ""},
        {"evil.com/x", ""},
        {"evil.com?x", ""},
        {"user@evil.com", ""},
        {"evil.com:80", ""},
        {"\xc3\xa9t\xc3\xa9.example", ""},
        {"a\nb", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(sponsorPageUrl(c.host), c.url) << c.host;
}

}  // namespace
}  // namespace kestrune
