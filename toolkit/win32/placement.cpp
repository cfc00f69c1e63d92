#include "placement.h"

#include "window_placement.h"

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
    const Origin client = centredClientOrigin(
        {double(work.left), double(work.top), double(work.right - work.left), double(work.bottom - work.top)},
        width, height, -frame.left, -frame.top);
    const int left = client.x + frame.left;
    const int top = client.y + frame.top;
    return RECT{left, top, left + width, top + height};
}

}  // namespace kestrune::win32
