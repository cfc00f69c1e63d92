// A window's timer, raising WM_TIMER with its id every interval until
// stopped or destroyed.
#pragma once

#include "win32.h"

namespace kestrune::win32 {

class Timer {
public:
    Timer() = default;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;
    ~Timer() { stop(); }

    void start(HWND window, UINT_PTR id, UINT intervalMs);
    void stop();

private:
    HWND window_ = nullptr;
    UINT_PTR id_ = 0;
};

}  // namespace kestrune::win32
