#include "message_box.h"

#include <algorithm>
#include <vector>

#include "fonts.h"
#include "utf16.h"

namespace kestrune::win32 {
namespace {

// A box of our own rather than MessageBoxW, whose size some systems (Wine)
// work out for a narrower text than they draw, leaving an empty band
// below it: this one is as large as its text, its icon and its button at
// the owner's DPI, and no larger.
struct BoxContent {
    std::wstring prompt;
    std::wstring title;
    UINT style;
    UINT dpi;
    Font font;
};

constexpr int kTextId = 100;
constexpr int kIconId = 101;

int scaled(int pixels, UINT dpi) { return MulDiv(pixels, static_cast<int>(dpi), 96); }

LPCWSTR iconOf(UINT style) {
    switch (style & MB_ICONMASK) {
        case MB_ICONEXCLAMATION: return IDI_WARNING;
        case MB_ICONINFORMATION: return IDI_INFORMATION;
        case MB_ICONHAND: return IDI_ERROR;
        case MB_ICONQUESTION: return IDI_QUESTION;
        default: return nullptr;
    }
}

SIZE textSize(HFONT font, const std::wstring& text) {
    RECT measured{0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    const HGDIOBJ old = SelectObject(dc, font);
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &measured,
              DT_CALCRECT | DT_LEFT | DT_NOPREFIX | DT_EXPANDTABS);
    SelectObject(dc, old);
    DeleteDC(dc);
    return SIZE{measured.right, measured.bottom};
}

struct Extent {
    int width, height;
};

Extent extentOf(HFONT font, const std::wstring& text) {
    const SIZE size = textSize(font, text);
    return {static_cast<int>(size.cx), static_cast<int>(size.cy)};
}

HWND child(HWND box, const wchar_t* kind, const std::wstring& text, DWORD style, const RECT& place, int id) {
    return CreateWindowExW(0, kind, text.c_str(), WS_CHILD | WS_VISIBLE | style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, box,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

void lay(HWND box, BoxContent& content) {
    const UINT dpi = content.dpi;
    const HFONT font = content.font.get();
    const int margin = scaled(12, dpi);
    const int gap = scaled(10, dpi);
    const Extent text = extentOf(font, content.prompt);
    const int iconSide = GetSystemMetricsForDpi(SM_CXICON, dpi);
    const LPCWSTR iconName = iconOf(content.style);
    const int iconRoom = iconName ? iconSide + gap : 0;

    const Extent okText = extentOf(font, L"OK");
    const int buttonWidth = std::max(scaled(75, dpi), okText.width + scaled(24, dpi));
    const int buttonHeight = std::max(scaled(23, dpi), okText.height + scaled(10, dpi));

    const int contentHeight = std::max(text.height, iconName ? iconSide : 0);
    // The title must fit beside the close button.
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi);
    const Font captionFont(CreateFontIndirectW(&metrics.lfCaptionFont));
    const int titleRoom = extentOf(captionFont.get(), content.title).width + scaled(60, dpi);
    const int clientWidth =
        std::max({margin + iconRoom + text.width + 1 + margin, margin + buttonWidth + margin, titleRoom});
    const int clientHeight = margin + contentHeight + gap + buttonHeight + margin;

    if (iconName) {
        const RECT place{margin, margin, margin + iconSide, margin + iconSide};
        HWND icon = child(box, L"STATIC", L"", SS_ICON | SS_REALSIZECONTROL, place, kIconId);
        HANDLE image = LoadImageW(nullptr, iconName, IMAGE_ICON, iconSide, iconSide, LR_SHARED);
        SendMessageW(icon, STM_SETICON, reinterpret_cast<WPARAM>(image), 0);
    }
    const int textTop = margin + (contentHeight - text.height) / 2;
    const RECT textPlace{margin + iconRoom, textTop, margin + iconRoom + text.width + 1, textTop + text.height};
    HWND prompt = child(box, L"STATIC", content.prompt, SS_LEFT | SS_NOPREFIX, textPlace, kTextId);
    SendMessageW(prompt, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    const int buttonLeft = (clientWidth - buttonWidth) / 2;
    const int buttonTop = clientHeight - margin - buttonHeight;
    const RECT buttonPlace{buttonLeft, buttonTop, buttonLeft + buttonWidth, buttonTop + buttonHeight};
    HWND ok = child(box, L"BUTTON", L"OK", WS_TABSTOP | BS_DEFPUSHBUTTON, buttonPlace, IDOK);
    SendMessageW(ok, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);

    // Centred on its owner, or on the screen without one.
    RECT frame{0, 0, clientWidth, clientHeight};
    const DWORD style = static_cast<DWORD>(GetWindowLongW(box, GWL_STYLE));
    const DWORD exStyle = static_cast<DWORD>(GetWindowLongW(box, GWL_EXSTYLE));
    AdjustWindowRectExForDpi(&frame, style, FALSE, exStyle, dpi);
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    RECT around{};
    HWND owner = GetWindow(box, GW_OWNER);
    if (!owner || !GetWindowRect(owner, &around)) {
        MONITORINFO monitor{};
        monitor.cbSize = sizeof monitor;
        GetMonitorInfoW(MonitorFromWindow(box, MONITOR_DEFAULTTOPRIMARY), &monitor);
        around = monitor.rcWork;
    }
    const int left = around.left + (around.right - around.left - width) / 2;
    const int top = around.top + (around.bottom - around.top - height) / 2;
    SetWindowPos(box, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    SetFocus(ok);
}

INT_PTR CALLBACK boxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            auto& content = *reinterpret_cast<BoxContent*>(lParam);
            SetWindowTextW(box, content.title.c_str());
            lay(box, content);
            return FALSE;  // the focus is on OK
        }
        case WM_COMMAND:
            if (LOWORD(wParam) == IDOK || LOWORD(wParam) == IDCANCEL) EndDialog(box, IDOK);
            return TRUE;
        case WM_CLOSE: EndDialog(box, IDOK); return TRUE;
        default: return FALSE;
    }
}

// A dialog template with no controls: the box makes its own, in pixels.
std::vector<WORD> emptyBoxTemplate() {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    DLGTEMPLATE header{};
    header.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME;
    header.dwExtendedStyle = WS_EX_DLGMODALFRAME;
    std::copy_n(reinterpret_cast<const WORD*>(&header), words.size(), words.begin());
    words.insert(words.end(), {0, 0, 0});  // no menu, the dialog class, no title
    return words;
}

}  // namespace

void showMessageBox(HWND owner, std::string_view prompt, std::string_view title, UINT style) {
    const UINT dpi = owner ? GetDpiForWindow(owner) : GetDpiForSystem();
    BoxContent content{toUtf16(prompt), toUtf16(title), style, dpi, messageFont(dpi)};
    MessageBeep(style & MB_ICONMASK);
    const std::vector<WORD> dialog = emptyBoxTemplate();
    if (DialogBoxIndirectParamW(GetModuleHandleW(nullptr), reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), owner,
                                boxProc, reinterpret_cast<LPARAM>(&content)) == -1) {
        // Without the box of our own, the system's.
        MessageBoxW(owner, content.prompt.c_str(), content.title.c_str(), style);
    }
}

}  // namespace kestrune::win32
