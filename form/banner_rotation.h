// The banner's picture cycle: once a second the visible banner takes the
// picture of the element named by a counter that runs 1 to 9 and back to 0.
// Elements 1 to 5 show for one tick each, element 6 for four (ticks 6 to 9,
// where no element 7 to 9 exists).
#pragma once

#include <cstdint>

namespace kestrune {

// The banner elements as the rotation sees them.
class BannerPictures {
public:
    virtual ~BannerPictures() = default;
    virtual bool hasElement(std::int16_t index) const = 0;
    // Element 0 takes element `index`'s picture and shows it. May throw
    // when the picture cannot be set.
    virtual void showPictureOf(std::int16_t index) = 0;
};

class BannerRotation {
public:
    static constexpr std::int16_t kLastTick = 9;

    // One timer tick. Each step runs on its own: a step that fails is
    // skipped, and the counter still advances and resets on schedule.
    void tick(BannerPictures& pictures);

private:
    std::int16_t counter_ = 0;
};

}  // namespace kestrune
