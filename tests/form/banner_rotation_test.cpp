#include "banner_rotation.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>
#include <vector>

namespace kestrune {
namespace {

// Element 0 starts with its own picture; elements 1 to 6 exist.
class FakePictures final : public BannerPictures {
public:
    bool hasElement(std::int16_t index) const override { return index >= 0 && index <= 6; }
    void showPictureOf(std::int16_t index) override {
        if (failing.count(index)) throw std::runtime_error("picture cannot be set");
        shown = index;
        ++changes;
    }

    int shown = 0;
    int changes = 0;
    std::set<int> failing;
};

struct TickRow {
    int tick;
    int picture;  // the element whose picture shows after the tick
    int counter;  // the counter at the end of the tick
};

// One cycle is nine ticks: elements 1 to 5 one tick each, element 6 four.
const std::vector<TickRow> kSchedule = {
    {1, 1, 1},  {2, 2, 2},  {3, 3, 3},  {4, 4, 4},  {5, 5, 5},  {6, 6, 6},  {7, 6, 7},
    {8, 6, 8},  {9, 6, 0},  {10, 1, 1}, {11, 2, 2}, {12, 3, 3}, {13, 4, 4}, {14, 5, 5},
    {15, 6, 6}, {16, 6, 7}, {17, 6, 8}, {18, 6, 0}, {19, 1, 1}, {27, 6, 0}, {28, 1, 1},
};

TEST(BannerRotationTest, FollowsTheNineTickSchedule) {
    FakePictures pictures;
    BannerRotation rotation;
    EXPECT_EQ(rotation.counter(), 0);
    int ticks = 0;
    for (const TickRow& row : kSchedule) {
        while (ticks < row.tick) {
            rotation.tick(pictures);
            ++ticks;
        }
        EXPECT_EQ(pictures.shown, row.picture) << "after tick " << row.tick;
        EXPECT_EQ(rotation.counter(), row.counter) << "after tick " << row.tick;
    }
    // Ticks 7, 8 and 9 of each cycle name no element and change nothing.
    EXPECT_EQ(pictures.changes, 28 - 3 * 3);
}

TEST(BannerRotationTest, AFailingPictureStepDoesNotStopTheCounter) {
    FakePictures pictures;
    pictures.failing = {3, 6};
    BannerRotation rotation;
    std::vector<int> shown, counters;
    for (int tick = 1; tick <= 11; ++tick) {
        rotation.tick(pictures);
        shown.push_back(pictures.shown);
        counters.push_back(rotation.counter());
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 2, 4, 5, 5, 5, 5, 5, 1, 2}));
    EXPECT_EQ(counters, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2}));
}

}  // namespace
}  // namespace kestrune
