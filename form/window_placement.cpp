/*
 * Centres the frame first, then adds the client area's offset, and rounds last.
 */
#include "window_placement.h"

#include <cmath>

namespace kestrune {
namespace {

// Unlike std::round this takes halves upwards below zero too: -2.5 gives -2, not -3.
int nearest(double value) { return static_cast<int>(std::floor(value + 0.5)); }

}  // namespace

Origin centredClientOrigin(const Area& workArea, double width, double height, double clientLeft, double clientTop) {
    const double frameLeft = workArea.left + (workArea.width - width) / 2;
    const double frameTop = workArea.top + (workArea.height - height) / 2;
    return {nearest(frameLeft + clientLeft), nearest(frameTop + clientTop)};
}

}  // namespace kestrune
