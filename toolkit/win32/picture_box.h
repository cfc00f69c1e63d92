// A child window that shows a bitmap at its own size, unstretched, and
// reports the pointer moving over it and clicks on it. A double-click is
// one click: its second press is not another.
#pragma once

#include "win32.h"

namespace kestrune::win32 {

class PictureBoxEvents {
public:
    virtual ~PictureBoxEvents() = default;
    virtual void pointerMoved(int id) = 0;
    virtual void clicked(int id) = 0;
};

// `events` may be null: a box that only shows. Made at `place`, in
// `parent`'s client pixels.
HWND createPictureBox(HWND parent, int id, const RECT& place, bool visible, PictureBoxEvents* events);
// The box shows `bitmap` (owned by the caller, who keeps it alive).
void setPicture(HWND box, HBITMAP bitmap);

}  // namespace kestrune::win32
