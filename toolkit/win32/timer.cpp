/*
 * Runs at most one timer per object: start() stops the previous one, and window_ is null when none
 * is running.
 */
#include "timer.h"

namespace kestrune::win32 {

void Timer::start(HWND window, UINT_PTR id, UINT intervalMs) {
    stop();
    if (SetTimer(window, id, intervalMs, nullptr) == 0) return;
    window_ = window;
    id_ = id;
}

void Timer::stop() {
    if (!window_) return;
    KillTimer(window_, id_);
    window_ = nullptr;
}

}  // namespace kestrune::win32
