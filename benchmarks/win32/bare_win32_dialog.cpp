// The floor for kestrune.exe's start-up: a bare dialog window with one edit
// control, made and run the way Form1 is (an in-memory template, the dialog
// manager's message loop), titled "Bare dialog". With --form1-windows it
// makes as many child windows of each kind as Form1 has (20 edit boxes, 4
// buttons, 20 labels, 12 picture boxes and frame strips), with no fonts,
// pictures or layout of its own: what those windows alone cost.
#include "startup_marks.h"
#include "win32.h"

#include <commctrl.h>

#include <algorithm>
#include <string_view>
#include <vector>

namespace {

bool form1Windows = false;

void makeChildren(HWND window) {
    struct Kind {
        DWORD exStyle;
        const wchar_t* windowClass;
        DWORD style;
        int count;
    };
    const Kind kinds[] = {{WS_EX_CLIENTEDGE, L"EDIT", WS_VISIBLE | WS_TABSTOP | ES_CENTER | ES_AUTOHSCROLL, 20},
                          {0, L"BUTTON", WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 4},
                          {0, L"STATIC", WS_VISIBLE | SS_NOTIFY, 20},
                          {0, L"STATIC", 0, 12}};
    int id = 1001;
    for (const Kind& kind : kinds) {
        for (int i = 0; i < kind.count; ++i, ++id) {
            CreateWindowExW(kind.exStyle, kind.windowClass, L"", WS_CHILD | kind.style, 16 + (id % 5) * 90,
                            60 + (id % 13) * 24, 81, 19, window, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                            GetModuleHandleW(nullptr), nullptr);
        }
    }
}

INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM, LPARAM) {
    switch (message) {
        case WM_INITDIALOG:
            kestrune::win32::markStartup("dialog made");
            CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 16, 32, 73, 19, window,
                            reinterpret_cast<HMENU>(1000), GetModuleHandleW(nullptr), nullptr);
            if (form1Windows) makeChildren(window);
            kestrune::win32::markStartup("controls");
            SetWindowPos(window, nullptr, 200, 150, 599, 505, SWP_NOZORDER);
            return TRUE;
        case WM_CLOSE: DestroyWindow(window); return TRUE;
        case WM_DESTROY: PostQuitMessage(0); return TRUE;
        default: return FALSE;
    }
}

}  // namespace

int WINAPI wWinMain(HINSTANCE module, HINSTANCE, PWSTR arguments, int showCommand) {
    kestrune::win32::markStartup("wWinMain");
    form1Windows = arguments && std::wstring_view(arguments) == L"--form1-windows";
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    kestrune::win32::markStartup("common controls");
    std::vector<WORD> dialog(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    DLGTEMPLATE header{};
    header.style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    std::copy_n(reinterpret_cast<const WORD*>(&header), dialog.size(), dialog.begin());
    const wchar_t title[] = L"Bare dialog";
    dialog.push_back(0);
    dialog.push_back(0);
    dialog.insert(dialog.end(), std::begin(title), std::end(title));
    HWND window = CreateDialogIndirectParamW(module, reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), nullptr,
                                             dialogProc, 0);
    if (!window) return 1;
    ShowWindow(window, showCommand);
    kestrune::win32::markStartup("ShowWindow");
    UpdateWindow(window);
    kestrune::win32::markStartup("first paint");
    kestrune::win32::writeStartupMarks();
    MSG message{};
    while (GetMessageW(&message, nullptr, 0, 0) > 0) {
        if (IsDialogMessageW(window, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
