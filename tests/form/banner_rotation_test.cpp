#include "banner_rotation.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <stdexcept>
#include <vector>

namespace kestrune {
namespace {

// Element 0 starts with its own picture; elements 1 to 6 exist. Each tick
// asks after the element its counter names: what it asks is the counter.
class FakePictures final : public BannerPictures {
public:
    bool hasElement(std::int16_t index) const override {
        asked.push_back(index);
        if (failingQuestions.count(index)) throw std::runtime_error("element cannot be looked up");
        return index >= 0 && index <= 6;
    }
    void showPictureOf(std::int16_t index) override {
        if (failing.count(index)) throw std::runtime_error("picture cannot be set");
        shown = index;
        ++changes;
    }

    mutable std::vector<int> asked;
    int shown = 0;
    int changes = 0;
    std::set<int> failing;
    std::set<int> failingQuestions;
};

struct TickRow {
    int tick;
    int picture;  // the element whose picture shows after the tick
    int asked;  // the element the tick asked after: its counter
};

// One cycle is nine ticks: elements 1 to 5 one tick each, element 6 four;
// after tick 9 the counter starts again, so that the next tick names 1.
const std::vector<TickRow> kSchedule = {
    {1, 1, 1},  {2, 2, 2},  {3, 3, 3},  {4, 4, 4},  {5, 5, 5},  {6, 6, 6},  {7, 6, 7},
    {8, 6, 8},  {9, 6, 9},  {10, 1, 1}, {11, 2, 2}, {12, 3, 3}, {13, 4, 4}, {14, 5, 5},
    {15, 6, 6}, {16, 6, 7}, {17, 6, 8}, {18, 6, 9}, {19, 1, 1}, {27, 6, 9}, {28, 1, 1},
};

TEST(BannerRotationTest, FollowsTheNineTickSchedule) {
    FakePictures pictures;
    BannerRotation rotation;
    int ticks = 0;
    for (const TickRow& row : kSchedule) {
        while (ticks < row.tick) {
            rotation.tick(pictures);
            ++ticks;
        }
        ASSERT_EQ(pictures.asked.size(), static_cast<std::size_t>(ticks));
        EXPECT_EQ(pictures.shown, row.picture) << "after tick " << row.tick;
        EXPECT_EQ(pictures.asked.back(), row.asked) << "at tick " << row.tick;
    }
    // Ticks 7, 8 and 9 of each cycle name no element and change nothing.
    EXPECT_EQ(pictures.changes, 28 - 3 * 3);
}

// A picture that cannot be set, or an element that cannot be looked up
// (on the last tick, before the counter starts again), costs that tick's
// picture alone.
TEST(BannerRotationTest, AFailingStepDoesNotStopTheCounter) {
    FakePictures pictures;
    pictures.failing = {3, 6};
    pictures.failingQuestions = {4, 9};
    BannerRotation rotation;
    std::vector<int> shown;
    for (int tick = 1; tick <= 11; ++tick) {
        rotation.tick(pictures);
        shown.push_back(pictures.shown);
    }
    EXPECT_EQ(shown, (std::vector<int>{1, 2, 2, 2, 5, 5, 5, 5, 5, 1, 2}));
    EXPECT_EQ(pictures.asked, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 1, 2}));
}

}  // namespace
}  // namespace kestrune
