#include "edit_box.h"

namespace kestrune::win32 {
namespace {

// The box's own procedure is replaced, not chained through the common
// controls' subclassing: that looks up its chain in a window property for
// every message, which under Wine is a trip to its server each time.
struct EditBoxState {
    EditBoxEvents& events;
    bool entryClickKeepsSelection;
    WNDPROC editProc = nullptr;
    bool clicking = false;
};

EditBoxState& stateOf(HWND box) { return *reinterpret_cast<EditBoxState*>(GetWindowLongPtrW(box, GWLP_USERDATA)); }

LRESULT passOn(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    return CallWindowProcW(stateOf(box).editProc, box, message, wParam, lParam);
}

// The click is tested first, since a click coming from a sibling control would also pass the
// IsChild test.
FocusCause causeOf(HWND box, HWND lost, const EditBoxState& state) {
    if (state.clicking) return FocusCause::Click;
    if (lost && IsChild(GetParent(box), lost)) return FocusCause::Keyboard;
    return FocusCause::Returned;
}

LRESULT dialogCode(HWND box, WPARAM wParam, LPARAM lParam) {
    // The window's rules decide what entering selects, not the dialog manager.
    LRESULT code = passOn(box, WM_GETDLGCODE, wParam, lParam) & ~DLGC_HASSETSEL;
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT CALLBACK editBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    EditBoxState& state = stateOf(box);
    const int id = GetDlgCtrlID(box);
    switch (message) {
        case WM_GETDLGCODE: return dialogCode(box, wParam, lParam);
        case WM_CHAR:
            if (!state.events.character(id, static_cast<wchar_t>(wParam))) return 0;
            break;
        case WM_SETFOCUS: {
            const LRESULT result = passOn(box, message, wParam, lParam);
            state.events.focused(id, causeOf(box, reinterpret_cast<HWND>(wParam), state));
            return result;
        }
        case WM_LBUTTONDOWN:
            if (state.entryClickKeepsSelection && GetFocus() != box) {
                state.clicking = true;
                SetFocus(box);
                state.clicking = false;
                return 0;
            }
            break;
        case WM_NCDESTROY: {
            const WNDPROC editProc = state.editProc;
            SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editProc));
            SetWindowLongPtrW(box, GWLP_USERDATA, 0);
            delete &state;
            return CallWindowProcW(editProc, box, message, wParam, lParam);
        }
        default: break;
    }
    return passOn(box, message, wParam, lParam);
}

}  // namespace

HWND createEditBox(HWND parent, int id, const RECT& place, const EditBoxStyle& style, EditBoxEvents& events) {
    DWORD windowStyle = WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL;
    if (style.readOnly) windowStyle |= ES_READONLY;
    HWND box = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", windowStyle, place.left, place.top,
                               place.right - place.left, place.bottom - place.top, parent,
                               reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
    if (!box) return nullptr;
    auto* state = new EditBoxState{events, style.entryClickKeepsSelection};
    SetWindowLongPtrW(box, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(state));
    state->editProc = reinterpret_cast<WNDPROC>(
        SetWindowLongPtrW(box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(editBoxProc)));
    if (!state->editProc) {
        SetWindowLongPtrW(box, GWLP_USERDATA, 0);
        delete state;
        DestroyWindow(box);
        return nullptr;
    }
    return box;
}

}  // namespace kestrune::win32
