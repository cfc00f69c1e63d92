#include "banner_rotation.h"

#include <exception>

namespace kestrune {
namespace {

// Runs one step of a tick; a failure abandons that step alone.
template <typename Step>
void resumingNext(Step&& step) noexcept {
    try {
        step();
    } catch (...) {
    }
}

}  // namespace

void BannerRotation::tick(BannerPictures& pictures) {
    resumingNext([&] { ++counter_; });
    resumingNext([&] {
        if (pictures.hasElement(counter_)) pictures.showPictureOf(counter_);
    });
    resumingNext([&] {
        if (counter_ == kLastTick) counter_ = 0;
    });
}

}  // namespace kestrune
