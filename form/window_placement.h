// Where a fixed-size window stands: in the middle of the screen's work area,
// its frame included.
#pragma once

namespace kestrune {

struct Area {
    double left, top, width, height;
};

struct Origin {
    int x, y;
    friend constexpr bool operator==(const Origin&, const Origin&) = default;
};

// The top left corner of the client area for a window whose frame, `width`
// by `height` with the client area `clientLeft`, `clientTop` inside it, is
// centred in `workArea`. Frames may come in fractions of a pixel on a scaled
// screen: only the result is rounded, halves towards the bottom right.
Origin centredClientOrigin(const Area& workArea, double width, double height, double clientLeft, double clientTop);

}  // namespace kestrune
