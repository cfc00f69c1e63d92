/*
 * Builds a hollow rectangle from four child windows, each filling itself with one shared brush.
 * create() must come first: it makes the brush and the strips, hidden and without size; place()
 * then gives them their geometry and show() their visibility. FrameStrips owns the brush, and the
 * windows only borrow it through GWLP_USERDATA.
 */
#include "frame_strips.h"

namespace kestrune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KestruneFrameStrip";

LRESULT CALLBACK stripProc(HWND strip, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_NCHITTEST: return HTTRANSPARENT;
        case WM_ERASEBKGND: {
            RECT client{};
            GetClientRect(strip, &client);
            FillRect(reinterpret_cast<HDC>(wParam), &client,
                     reinterpret_cast<HBRUSH>(GetWindowLongPtrW(strip, GWLP_USERDATA)));
            return 1;
        }
        default: return DefWindowProcW(strip, message, wParam, lParam);
    }
}

void registerClassOnce() {
    // The static's initialiser runs once per process, so later outlines reuse the registered
    // class.
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = stripProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

}  // namespace

FrameStrips::~FrameStrips() {
    for (HWND strip : strips_) {
        // A parent destroys its children with itself, so a strip may already be gone. The brush is
        // deleted after the strips that paint with it.
        if (strip && IsWindow(strip)) DestroyWindow(strip);
    }
    if (brush_) DeleteObject(brush_);
}

bool FrameStrips::create(HWND parent, int firstId, COLORREF colour) {
    registerClassOnce();
    brush_ = CreateSolidBrush(colour);
    for (int i = 0; i < 4; ++i) {
        strips_[i] = CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_CLIPSIBLINGS, 0, 0, 0, 0, parent,
                                     reinterpret_cast<HMENU>(static_cast<INT_PTR>(firstId + i)),
                                     GetModuleHandleW(nullptr), nullptr);
        // The strips made so far stay in strips_, where the destructor finds them.
        if (!strips_[i]) return false;
        SetWindowLongPtrW(strips_[i], GWLP_USERDATA, reinterpret_cast<LONG_PTR>(brush_));
    }
    return true;
}

void FrameStrips::place(const RECT& outer, int lineWidth) {
    struct Side {
        int left, top, width, height;
    };
    const int width = outer.right - outer.left;
    const int height = outer.bottom - outer.top;
    // In the order top, bottom, left, right. With outer (10, 20, 110, 70) and lineWidth 2, the
    // bottom strip starts at y = 68 and the right one at x = 108; the corners overlap in the same
    // colour.
    const std::array<Side, 4> sides = {{
        {outer.left, outer.top, width, lineWidth},
        {outer.left, outer.bottom - lineWidth, width, lineWidth},
        {outer.left, outer.top, lineWidth, height},
        {outer.right - lineWidth, outer.top, lineWidth, height},
    }};
    for (std::size_t i = 0; i < strips_.size(); ++i) {
        const Side& side = sides[i];
        SetWindowPos(strips_[i], HWND_TOP, side.left, side.top, side.width, side.height, SWP_NOACTIVATE);
    }
}

void FrameStrips::show(bool shown) {
    for (HWND strip : strips_) {
        // Raises the strip again at each showing, as siblings may have been put above it since.
        if (shown) SetWindowPos(strip, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        ShowWindow(strip, shown ? SW_SHOWNA : SW_HIDE);
    }
}

}  // namespace kestrune::win32
