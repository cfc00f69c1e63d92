// Where a window of fixed client size stands: centred, frame included, on
// the work area of the monitor it is on.
#pragma once

#include "win32.h"

namespace kestrune::win32 {

// The window rectangle, in screen pixels, whose client area is
// `clientWidth` x `clientHeight` pixels at `dpi` with the frame that
// `style` and `exStyle` give, centred on `monitor`'s work area.
RECT centredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi, HMONITOR monitor);

}  // namespace kestrune::win32
