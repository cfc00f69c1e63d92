#include "window_placement.h"

#include <gtest/gtest.h>

#include <ostream>

namespace kestrune {

void PrintTo(const Origin& origin, std::ostream* out) { *out << origin.x << "," << origin.y; }
namespace {

TEST(WindowPlacement, TheFramedWindowIsCentredInTheWorkArea) {
    struct Case {
        const char* name;
        Area area;
        double width, height, clientLeft, clientTop;
        Origin expected;
    };
    const Case cases[] = {
        {"no frame", {0, 0, 1280, 1024}, 593, 480, 0, 0, {344, 272}},
        // A 1 px border and a 22 px title bar: 595 x 503 framed, its corner
        // at 342.5, 260.5.
        {"title bar", {0, 0, 1280, 1024}, 595, 503, 1, 22, {344, 283}},
        {"panel above", {0, 30, 1280, 994}, 595, 503, 1, 22, {344, 298}},
        {"second screen to the left", {-1920, 0, 1920, 1080}, 595, 503, 1, 22, {-1256, 311}},
        // At 1.5 a 22 px title bar is 14.67 logical pixels: rounded once,
        // at the end, not once per side.
        {"scaled frame", {0, 0, 1706.67, 1066.67}, 593 + 1.33, 480 + 14.67 + 0.67, 0.67, 14.67, {557, 300}},
        {"half a pixel", {0, 0, 1281, 1025}, 593, 480, 0, 0, {344, 273}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(centredClientOrigin(c.area, c.width, c.height, c.clientLeft, c.clientTop), c.expected) << c.name;
    }
}

}  // namespace
}  // namespace kestrune
