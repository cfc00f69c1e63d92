/*
 * Checks how a chart's options are read: the words that choose levels, the size text and the name
 * taken from the file's path. chooseLevels and chartSizeFromText refuse a bad text as a whole by
 * returning an empty optional, whereas instrumentName gives a usable name for each path tried.
 */
#include "chart/chart_style.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrune {
namespace {

std::string chosenNames(Method method, std::string_view words) {
    const std::optional<LevelChoice> chosen = chooseLevels(method, words);
    // "none" stands for a refusal, which keeps it apart from a choice without levels, whose names
    // would be an empty string.
    if (!chosen) return "none";
    std::string names;
    const auto all = levelNames(method);
    // Walks the method's own order, so the names come out in that order however the words were
    // arranged.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (chosen->test(i)) names.append(names.empty() ? "" : " ").append(all[i]);
    }
    return names;
}

TEST(ChartStyle, LevelsChosenByGroupAndName) {
    EXPECT_EQ(chosenNames(Method::Classic, "main"), "P S1 S2 S3 R1 R2 R3");
    EXPECT_EQ(chosenNames(Method::Classic, "camarilla"), "H1 H2 H3 H4 L1 L2 L3 L4");
    EXPECT_EQ(chosenNames(Method::Classic, "main,H3,L3"), "P S1 S2 S3 R1 R2 R3 H3 L3");
    EXPECT_EQ(chosenNames(Method::Classic, "R1,R1"), "R1");
    EXPECT_EQ(chosenNames(Method::Cpr, "main"), "P BC TC");
    EXPECT_EQ(chosenNames(Method::Woodie, "all"), "P S1 S2 S3 S4 R1 R2 R3 R4");
    // A word that names nothing the method draws.
    for (const std::string_view bad : {"", ",", "main,", "r1", "H5", "Main", " main"}) {
        EXPECT_EQ(chosenNames(Method::Classic, bad), "none") << bad;
    }
    // A group the method lacks is refused rather than read as an empty choice.
    EXPECT_EQ(chosenNames(Method::Cpr, "camarilla"), "none");
    EXPECT_EQ(chosenNames(Method::DeMark, "S2"), "none");
}

TEST(ChartStyle, SizeWithinItsBounds) {
    const struct {
        std::string_view text;
        int width, height;  // 0: refused
    } cases[] = {{"1100x600", 1100, 600}, {"480x360", 480, 360},  {"20000x10000", 20000, 10000},
                 {"479x360", 0, 0},       {"480x359", 0, 0},      {"20001x600", 0, 0},
                 {"800x10001", 0, 0},     {"800X600", 0, 0},      {"800x", 0, 0},
                 {"x600", 0, 0},          {"+800x600", 0, 0},     {"800x-600", 0, 0},
                 {"0800x600", 800, 600},  {"800x600x1", 0, 0},    {"99999999999x600", 0, 0}};
    // Both bounds are inclusive. Leading zeros pass, but signs, a capital X and numbers too large
    // for an int do not.
    for (const auto& c : cases) {
        const std::optional<ChartSize> size = chartSizeFromText(c.text);
        EXPECT_EQ(size.has_value(), c.width != 0) << c.text;
        if (size) {
            EXPECT_EQ(std::make_pair(size->width, size->height), std::make_pair(c.width, c.height)) << c.text;
        }
    }
}

// Only the last extension goes, so "USDJPY.H1.csv" keeps its ".H1", and a leading dot does not
// start one. Both kinds of slash end a folder.
TEST(ChartStyle, InstrumentIsTheFileNameAlone) {
    EXPECT_EQ(instrumentName("EURUSD1440.csv"), "EURUSD1440");
    EXPECT_EQ(instrumentName("/data/fx/EURUSD1440.csv"), "EURUSD1440");
    EXPECT_EQ(instrumentName("C:\\Data\\USDJPY.H1.csv"), "USDJPY.H1");
    EXPECT_EQ(instrumentName("prices"), "prices");
    EXPECT_EQ(instrumentName("dir.d/prices"), "prices");
    EXPECT_EQ(instrumentName(".hidden"), ".hidden");
    EXPECT_EQ(instrumentName("-"), "standard input");
    EXPECT_EQ(instrumentName("dir/"), "history");
}

}  // namespace
}  // namespace kestrune
