/*
 * Subclasses a standard EDIT control so that editBoxProc sees its messages before the control
 * does. createEditBox attaches a heap-allocated EditBoxState as the subclass data, and
 * WM_NCDESTROY frees it with the window. Typed characters and focus arrivals go out through
 * EditBoxEvents, which is held by reference and must outlive the box.
 */
#include "edit_box.h"

#include <commctrl.h>

namespace kestrune::win32 {
namespace {

struct EditBoxState {
    EditBoxEvents& events;
    bool entryClickKeepsSelection;
    bool clicking = false;
};

// The click is tested first, since a click coming from a sibling control would also pass the
// IsChild test.
FocusCause causeOf(HWND box, HWND lost, const EditBoxState& state) {
    if (state.clicking) return FocusCause::Click;
    if (lost && IsChild(GetParent(box), lost)) return FocusCause::Keyboard;
    return FocusCause::Returned;
}

LRESULT dialogCode(HWND box, WPARAM wParam, LPARAM lParam) {
    // The window's rules decide what entering selects, not the dialog manager.
    LRESULT code = DefSubclassProc(box, WM_GETDLGCODE, wParam, lParam) & ~DLGC_HASSETSEL;
    const auto* message = reinterpret_cast<const MSG*>(lParam);
    // `message` is null when the dialog manager asks in general rather than about one key.
    if (message && message->message == WM_KEYDOWN && message->wParam == VK_ESCAPE) code |= DLGC_WANTMESSAGE;
    return code;
}

LRESULT CALLBACK editBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR, DWORD_PTR data) {
    auto& state = *reinterpret_cast<EditBoxState*>(data);
    const int id = GetDlgCtrlID(box);
    switch (message) {
        case WM_GETDLGCODE: return dialogCode(box, wParam, lParam);
        case WM_CHAR:
            if (!state.events.character(id, static_cast<wchar_t>(wParam))) return 0;
            break;
        case WM_SETFOCUS: {
            // The control handles the focus first, so what the owner does in focused() comes after
            // the control's own work.
            const LRESULT result = DefSubclassProc(box, message, wParam, lParam);
            state.events.focused(id, causeOf(box, reinterpret_cast<HWND>(wParam), state));
            return result;
        }
        case WM_LBUTTONDOWN:
            if (state.entryClickKeepsSelection && GetFocus() != box) {
                // SetFocus sends WM_SETFOCUS before it returns, so causeOf sees the flag during
                // exactly this call. Returning 0 then keeps the press from the control, which
                // would move the caret.
                state.clicking = true;
                SetFocus(box);
                state.clicking = false;
                return 0;
            }
            break;
        case WM_NCDESTROY:
            RemoveWindowSubclass(box, editBoxProc, 0);
            delete &state;
            break;
        default: break;
    }
    return DefSubclassProc(box, message, wParam, lParam);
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
    if (!SetWindowSubclass(box, editBoxProc, 0, reinterpret_cast<DWORD_PTR>(state))) {
        // Without the subclass no WM_NCDESTROY handler would free the state, so it is deleted
        // here.
        delete state;
        DestroyWindow(box);
        return nullptr;
    }
    return box;
}

}  // namespace kestrune::win32
