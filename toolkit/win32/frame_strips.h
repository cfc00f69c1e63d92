// A rectangle outline drawn as four thin strips, above its siblings and
// transparent to the pointer: what lies under it gets the pointer's events.
#pragma once

#include <array>

#include "win32.h"

namespace kestrune::win32 {

class FrameStrips {
public:
    FrameStrips() = default;
    FrameStrips(const FrameStrips&) = delete;
    FrameStrips& operator=(const FrameStrips&) = delete;
    ~FrameStrips();

    // Four hidden strips with the ids firstId to firstId + 3.
    bool create(HWND parent, int firstId, COLORREF colour);
    // The outline lies inside `outer` (client pixels), `lineWidth` thick.
    void place(const RECT& outer, int lineWidth);
    void show(bool shown);

private:
    std::array<HWND, 4> strips_{};
    HBRUSH brush_ = nullptr;
};

}  // namespace kestrune::win32
