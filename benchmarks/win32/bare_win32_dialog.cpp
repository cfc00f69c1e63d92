// The floor for kestrune.exe's start-up: a bare dialog window with one edit
// control, made and run the way Form1 is (an in-memory template, the dialog
// manager's message loop), titled "Bare dialog".
#include "win32.h"

#include <commctrl.h>

#include <algorithm>
#include <vector>

namespace {

// TRUE marks a message as handled; FALSE leaves it to the dialog manager.
INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            // The template lists no controls, so the edit is made here. For a child window the
            // menu argument carries the control's identifier, 1000.
            CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 16, 32, 73, 19, window,
                            reinterpret_cast<HMENU>(1000), GetModuleHandleW(nullptr), nullptr);
            SetWindowPos(window, nullptr, 200, 150, 599, 505, SWP_NOZORDER);
            return TRUE;
        // A modeless dialog is ended by DestroyWindow, not EndDialog. The WM_DESTROY that follows
        // posts the quit message that stops the loop.
        case WM_CLOSE: DestroyWindow(window); return TRUE;
        case WM_DESTROY: PostQuitMessage(0); return TRUE;
        default: return FALSE;
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE module, HINSTANCE, PWSTR, int showCommand) {
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    std::vector<WORD> dialog(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    DLGTEMPLATE header{};
    // Without WS_VISIBLE the window stays hidden until ShowWindow, by when WM_INITDIALOG has
    // placed and sized it.
    header.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    std::copy_n(reinterpret_cast<const WORD*>(&header), dialog.size(), dialog.begin());
    const wchar_t title[] = L"Bare dialog";
    // Two zero words stand for no menu and the default dialog class; the title must follow them,
    // with its terminating null.
    dialog.push_back(0);
    dialog.push_back(0);
    dialog.insert(dialog.end(), std::begin(title), std::end(title));
    HWND window = CreateDialogIndirectParamW(module, reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), nullptr,
                                             dialogProc, 0);
    if (!window) return 1;
    ShowWindow(window, showCommand);
    MSG message{};
    // GetMessageW gives 0 on quit and -1 on failure, and both end the loop.
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        // A message used for dialog navigation, such as Tab, is already processed and must not be
        // dispatched again.
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
