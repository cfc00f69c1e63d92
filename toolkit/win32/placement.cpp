/*
 * Adds the frame to the client size, then splits the work area's spare room evenly on each axis.
 */
#include "placement.h"

namespace kestrune::win32 {

RECT centredWindowRect(int clientWidth, int clientHeight, DWORD style, DWORD exStyle, UINT dpi, HMONITOR monitor) {
    RECT frame{0, 0, clientWidth, clientHeight};
    AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, dpi);
    MONITORINFO info{};
    info.cbSize = sizeof info;
    GetMonitorInfoW(monitor, &info);
    const RECT& work = info.rcWork;
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    // A work area from 0 to 1920 and a width of 820 give left = 550. A window wider than the work
    // area sticks out on both sides.
    const int left = work.left + (work.right - work.left - width) / 2;
    const int top = work.top + (work.bottom - work.top - height) / 2;
    return RECT{left, top, left + width, top + height};
}

}  // namespace kestrune::win32
