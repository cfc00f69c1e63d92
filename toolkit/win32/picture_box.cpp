/*
 * Implements a window class that paints a borrowed bitmap at its top left corner and turns mouse
 * messages into PictureBoxEvents calls. The PictureBoxState made by createPictureBox is attached
 * in WM_NCCREATE and deleted in WM_NCDESTROY. A click is a press that captures the mouse, followed
 * by a release inside the client area.
 */
#include "picture_box.h"

namespace kestrune::win32 {
namespace {

constexpr wchar_t kClassName[] = L"KestrunePicture";

struct PictureBoxState {
    PictureBoxEvents* events;
    HBITMAP bitmap = nullptr;
    bool pressed = false;
};

PictureBoxState* stateOf(HWND box) { return reinterpret_cast<PictureBoxState*>(GetWindowLongPtrW(box, GWLP_USERDATA)); }

void paint(HWND box, const PictureBoxState& state) {
    PAINTSTRUCT paint{};
    HDC target = BeginPaint(box, &paint);
    RECT client{};
    GetClientRect(box, &client);
    // Covers the whole client area, bitmap or not, which is why WM_ERASEBKGND can report the
    // erasing as done.
    FillRect(target, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    if (state.bitmap) {
        BITMAP info{};
        GetObjectW(state.bitmap, sizeof info, &info);
        HDC source = CreateCompatibleDC(target);
        const HGDIOBJ old = SelectObject(source, state.bitmap);
        BitBlt(target, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        // A bitmap can be selected into only one DC at a time, so it is released before this one
        // goes.
        SelectObject(source, old);
        DeleteDC(source);
    }
    EndPaint(box, &paint);
}

void buttonUp(HWND box, PictureBoxState& state, LPARAM lParam) {
    // The release that ends a double-click stops here, since WM_LBUTTONDBLCLK does not set
    // `pressed`.
    if (!state.pressed) return;
    state.pressed = false;
    // The capture ends before clicked() runs, so a handler that opens a modal box does not do so
    // with the mouse captured.
    ReleaseCapture();
    RECT client{};
    GetClientRect(box, &client);
    // Under capture the pointer can be left of or above the box. The casts keep the sign: a low
    // word of 0xFFFB is -5, not 65531.
    const POINT at{static_cast<short>(LOWORD(lParam)), static_cast<short>(HIWORD(lParam))};
    if (PtInRect(&client, at) && state.events) state.events->clicked(GetDlgCtrlID(box));
}

LRESULT CALLBACK pictureBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    PictureBoxState* state = stateOf(box);
    // Covers messages that come before the state is attached or after it is deleted.
    if (!state) return DefWindowProcW(box, message, wParam, lParam);
    switch (message) {
        case WM_PAINT: paint(box, *state); return 0;
        case WM_ERASEBKGND: return 1;
        case WM_MOUSEMOVE:
            if (state->events) state->events->pointerMoved(GetDlgCtrlID(box));
            return 0;
        case WM_LBUTTONDOWN:
            state->pressed = true;
            SetCapture(box);
            return 0;
        case WM_LBUTTONDBLCLK: return 0;  // the second press of a double-click
        case WM_LBUTTONUP: buttonUp(box, *state, lParam); return 0;
        // Losing the capture to another window cancels the press, so a later release is no click.
        case WM_CAPTURECHANGED: state->pressed = false; return 0;
        case WM_NCDESTROY:
            SetWindowLongPtrW(box, GWLP_USERDATA, 0);
            delete state;
            break;
        default: break;
    }
    return DefWindowProcW(box, message, wParam, lParam);
}

void registerClassOnce() {
    static const ATOM atom = [] {
        WNDCLASSEXW windowClass{};
        windowClass.cbSize = sizeof windowClass;
        // Makes Windows send WM_LBUTTONDBLCLK for the second press in place of another
        // WM_LBUTTONDOWN.
        windowClass.style = CS_DBLCLKS;
        windowClass.lpfnWndProc = pictureBoxProc;
        windowClass.hInstance = GetModuleHandleW(nullptr);
        windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));  // IDC_ARROW
        windowClass.lpszClassName = kClassName;
        return RegisterClassExW(&windowClass);
    }();
    (void)atom;
}

}  // namespace

HWND createPictureBox(HWND parent, int id, const RECT& place, bool visible, PictureBoxEvents* events) {
    registerClassOnce();
    auto* state = new PictureBoxState{events};
    const DWORD style = WS_CHILD | WS_CLIPSIBLINGS | (visible ? WS_VISIBLE : 0);
    HWND box = CreateWindowExW(0, kClassName, L"", style, place.left, place.top, place.right - place.left,
                               place.bottom - place.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), state);
    if (!box) delete state;
    return box;
}

void setPicture(HWND box, HBITMAP bitmap) {
    PictureBoxState* state = stateOf(box);
    if (!state) return;
    state->bitmap = bitmap;
    // No erasing is asked for, as paint() fills the background itself. A null bitmap leaves the
    // box white.
    InvalidateRect(box, nullptr, FALSE);
}

}  // namespace kestrune::win32
