// Reads Kestrune's window from outside, as Windows shows it to any other
// program: its place and styles, each control's place, style and text, the
// focus and its selection, and the message boxes it has open. Prints one
// line per thing, texts quoted with their control characters escaped.
//
//   win32_probe all                  everything, once
//   win32_probe wait-window MS       waits for the window, then all
//   win32_probe wait-box MS          waits for a message box, then all
//   win32_probe wait-no-box MS       waits until no box is open, then all
//   win32_probe watch-focus MS [N]   prints each focus change for MS, or
//                                    until it has printed N
//   win32_probe wait-gone MS         waits until the window is gone
//   win32_probe dpi-changed DPI      tells the window, as Windows does when
//                                    it is moved to a monitor of DPI dots
//                                    per inch, with the place Windows would
//                                    suggest; then all
// Exit status 0, or 1 when what was waited for did not come.
#include <algorithm>
#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <utility>
#include <string>
#include <vector>

#include "control_ids.h"
#include "fonts.h"
#include "form_layout.h"
#include "utf16.h"
#include "win32.h"

namespace {

using kestrune::win32::captionSize;
using kestrune::win32::controlName;
using kestrune::win32::createFont;
using kestrune::win32::Font;
using kestrune::win32::toUtf16;
using kestrune::win32::toUtf8;

// Bounds each question put to the other program's windows, so that one that has stopped answering
// cannot hold the probe for good.
constexpr UINT kTimeoutMs = 2000;

// Works on the UTF-8 bytes, so a character outside ASCII passes through unchanged. A tab becomes
// \x09, while quotes and backslashes get a backslash in front, which keeps every text on one
// output line.
std::string quoted(const std::wstring& text) {
    std::string out = "\"";
    for (const char byte : toUtf8(text)) {
        // Plain char may be signed: without the cast, bytes from 0x80 up would be negative, fall
        // below 0x20 and be escaped as control characters.
        const auto code = static_cast<unsigned char>(byte);
        if (byte == '"' || byte == '\\') {
            out += '\\';
            out += byte;
        } else if (byte == '\r') {
            out += "\\r";
        } else if (byte == '\n') {
            out += "\\n";
        } else if (code < 0x20 || code == 0x7f) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
            out += escaped;
        } else {
            out += byte;
        }
    }
    return out + "\"";
}

// Sends WM_GETTEXT itself because GetWindowTextW does not fetch the text of a control in another
// process. A text beyond 8191 characters is cut to leave room for the terminator, and a window
// that does not reply in time yields a marker instead of an empty text.
std::wstring textOf(HWND window) {
    std::vector<wchar_t> buffer(8192, L'\0');
    DWORD_PTR copied = 0;
    if (!SendMessageTimeoutW(window, WM_GETTEXT, buffer.size(), reinterpret_cast<LPARAM>(buffer.data()),
                             SMTO_ABORTIFHUNG, kTimeoutMs, &copied)) {
        return L"<no answer>";
    }
    // The reply is the number of characters copied, without the terminator.
    return std::wstring(buffer.data(), copied);
}

std::wstring classOf(HWND window) {
    wchar_t name[128] = {};
    GetClassNameW(window, name, 128);
    return name;
}

// Looks by title alone, whatever the window class, and gives null while there is no such window.
HWND findForm() { return FindWindowW(nullptr, toUtf16(kestrune::kWindowTitle).c_str()); }

DWORD processOf(HWND window) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    return process;
}

void printWindow(HWND form) {
    RECT frame{};
    GetWindowRect(form, &frame);
    RECT client{};
    GetClientRect(form, &client);
    POINT origin{0, 0};
    ClientToScreen(form, &origin);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTOPRIMARY), &monitor);
    std::printf("window style=%08lx exstyle=%08lx dpi=%u title=%s\n", GetWindowLongW(form, GWL_STYLE),
                GetWindowLongW(form, GWL_EXSTYLE), GetDpiForWindow(form), quoted(textOf(form)).c_str());
    // A client rectangle starts at 0,0, so its right and bottom are the width and height; the
    // origin was turned into screen coordinates above. The frame and work area lines give four
    // screen edges instead.
    std::printf("client %ld %ld %ld %ld\n", origin.x, origin.y, client.right, client.bottom);
    std::printf("frame %ld %ld %ld %ld\n", frame.left, frame.top, frame.right, frame.bottom);
    const RECT& work = monitor.rcWork;
    std::printf("workarea %ld %ld %ld %ld\n", work.left, work.top, work.right, work.bottom);
}

// Asks for the focus of the form's own thread, since GetFocus would see only the probe's. The line
// is never empty: a failed query and a thread without focus both give "focus none".
std::string focusLine(HWND form) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(form, nullptr), &info) || !info.hwndFocus) return "focus none";
    std::string name = controlName(GetDlgCtrlID(info.hwndFocus));
    // Focus on a message box's button ends here, as its parent is the box and not the form; the
    // class name then stands in for the control's name.
    if (GetParent(info.hwndFocus) != form || name.empty()) return "focus outside " + toUtf8(classOf(info.hwndFocus));
    DWORD_PTR selection = 0;
    std::string line = "focus " + name;
    if (classOf(info.hwndFocus) == L"Edit" &&
        SendMessageTimeoutW(info.hwndFocus, EM_GETSEL, 0, 0, SMTO_ABORTIFHUNG, kTimeoutMs, &selection)) {
        // EM_GETSEL packs the start into the low word and the end into the high word of its
        // result: 0x00050002 prints as "2 5".
        line.append(" ").append(std::to_string(LOWORD(selection)));
        line.append(" ").append(std::to_string(HIWORD(selection)));
    }
    return line;
}

// A label's font, as the layout gives it: the eight level labels H1 to L4
// in Verdana 14.25 pt, the others in bold Tahoma 9.75 pt, Arabic set.
kestrune::win32::FontRequest labelFont(const std::string& name) {
    const bool levelLabel = name.size() == 5 && (name.compare(0, 4, "lblH") == 0 || name.compare(0, 4, "lblL") == 0) &&
                            name[4] >= '1' && name[4] <= '4';
    // Sizes are in hundredths of a point, so 1425 is 14.25 pt; 400 and 700 are the normal and bold
    // weights.
    if (levelLabel) return {L"Verdana", 1425, 400, 0};
    return {L"Tahoma", 975, 700, 178};
}

// What the label's caption measures in its font on this system, and the
// face the system gives for that font.
std::string captionMeasure(const std::string& name, const std::wstring& caption, UINT dpi) {
    const Font font = createFont(labelFont(name), dpi);
    const SIZE size = captionSize(font.get(), caption);
    wchar_t face[LF_FACESIZE] = {};
    HDC screen = GetDC(nullptr);
    const HGDIOBJ old = SelectObject(screen, font.get());
    GetTextFaceW(screen, LF_FACESIZE, face);
    // The font must leave the device context before it can be deleted, and the screen's context
    // has to go back as it was lent.
    SelectObject(screen, old);
    ReleaseDC(nullptr, screen);
    return " caption=" + std::to_string(size.cx) + "x" + std::to_string(size.cy) + " face=" + quoted(face);
}

// EnumChildWindows also visits children of children, so those whose parent is not the form are
// passed over. Returning TRUE keeps the enumeration going.
BOOL CALLBACK printControl(HWND control, LPARAM formParameter) {
    const HWND form = reinterpret_cast<HWND>(formParameter);
    if (GetParent(control) != form) return TRUE;
    RECT place{};
    GetWindowRect(control, &place);
    // Treats the rectangle as two points, turning its corners from screen coordinates into the
    // form's client coordinates.
    MapWindowPoints(nullptr, form, reinterpret_cast<POINT*>(&place), 2);
    std::string name = controlName(GetDlgCtrlID(control));
    if (name.empty()) name = "id" + std::to_string(GetDlgCtrlID(control));
    const std::wstring text = textOf(control);
    const std::string measure =
        name.compare(0, 3, "lbl") == 0 || name == "lnlR1" ? captionMeasure(name, text, GetDpiForWindow(form)) : "";
    std::printf("control %s %s %ld %ld %ld %ld visible=%d style=%08lx text=%s%s\n", name.c_str(),
                toUtf8(classOf(control)).c_str(), place.left, place.top, place.right - place.left,
                place.bottom - place.top, IsWindowVisible(control) ? 1 : 0, GetWindowLongW(control, GWL_STYLE),
                quoted(text).c_str(), measure.c_str());
    return TRUE;
}

// Travels through the LPARAM of EnumWindows: the form and its process go in, the windows found
// come back.
struct BoxSearch {
    HWND form;
    DWORD process;
    std::vector<HWND> boxes;
};

// Takes every visible top-level window of the form's process other than the form as a box, without
// looking at its class.
BOOL CALLBACK collectBox(HWND window, LPARAM searchParameter) {
    auto& search = *reinterpret_cast<BoxSearch*>(searchParameter);
    if (window != search.form && IsWindowVisible(window) && processOf(window) == search.process) {
        search.boxes.push_back(window);
    }
    return TRUE;
}

std::vector<HWND> boxesOf(HWND form) {
    BoxSearch search{form, processOf(form), {}};
    EnumWindows(collectBox, reinterpret_cast<LPARAM>(&search));
    return search.boxes;
}

// A 32 x 32 picture, as drawn by `draw` into a bitmap of its own.
template <typename Draw>
std::vector<std::uint32_t> pixelsOf(Draw draw) {
    constexpr int side = 32;
    BITMAPINFO format{};
    // The negative height makes the rows run from the top down, so the first pixel is the top left
    // corner.
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HDC dc = CreateCompatibleDC(nullptr);
    HBITMAP bitmap = CreateDIBSection(dc, &format, DIB_RGB_COLORS, &bits, nullptr, 0);
    std::vector<std::uint32_t> pixels;
    if (bitmap) {
        const HGDIOBJ old = SelectObject(dc, bitmap);
        if (draw(dc)) {
            // GDI may batch its drawing; the bits are read directly, so it has to be finished
            // first.
            GdiFlush();
            const auto* first = static_cast<const std::uint32_t*>(bits);
            // Copied out because deleting the bitmap frees its bits.
            pixels.assign(first, first + side * side);
            // The top byte is no colour and may differ between two pictures that look the same,
            // which would spoil the comparison.
            for (std::uint32_t& pixel : pixels) pixel &= 0x00FFFFFF;
        }
        SelectObject(dc, old);
        DeleteObject(bitmap);
    }
    DeleteDC(dc);
    return pixels;
}

// The box's icon belongs to another process, so it is told by what the
// screen shows where it stands, against the system's icons drawn here on
// the same background.
std::string iconName(HWND iconControl) {
    RECT place{};
    GetWindowRect(iconControl, &place);
    HDC screen = GetDC(nullptr);
    const std::vector<std::uint32_t> shown = pixelsOf([&](HDC dc) {
        return BitBlt(dc, 0, 0, 32, 32, screen, place.left, place.top, SRCCOPY) != FALSE;
    });
    ReleaseDC(nullptr, screen);
    if (shown.empty()) return "unreadable";
    // Takes the top left pixel for the background, which holds as long as the icon leaves that
    // corner free.
    const std::uint32_t background = shown.front();
    const std::pair<LPCWSTR, const char*> known[] = {
        {IDI_WARNING, "warning"}, {IDI_INFORMATION, "information"}, {IDI_ERROR, "error"}, {IDI_QUESTION, "question"}};
    for (const auto& [id, name] : known) {
        const std::vector<std::uint32_t> drawn = pixelsOf([&](HDC dc) {
            // The bitmap keeps red in the higher byte and a COLORREF in the lowest, so the
            // channels are taken apart: 0x00F0E0D0 becomes RGB(0xF0, 0xE0, 0xD0).
            HBRUSH fill = CreateSolidBrush(RGB(background >> 16 & 0xFF, background >> 8 & 0xFF, background & 0xFF));
            const RECT all{0, 0, 32, 32};
            FillRect(dc, &all, fill);
            DeleteObject(fill);
            return DrawIconEx(dc, 0, 0, LoadIconW(nullptr, id), 32, 32, 0, nullptr, DI_NORMAL) != FALSE;
        });
        // All 1024 pixels must agree, so an icon partly covered or drawn at another size ends as
        // "other".
        if (drawn == shown) return name;
    }
    return "other";
}

// Filled by collectBoxPart, one child window at a time; the icon stays "none" when the box has no
// icon control.
struct BoxParts {
    std::wstring text;
    std::string icon = "none";
    std::vector<std::wstring> buttons;
};

BOOL CALLBACK collectBoxPart(HWND child, LPARAM partsParameter) {
    auto& parts = *reinterpret_cast<BoxParts*>(partsParameter);
    const std::wstring kind = classOf(child);
    if (kind == L"Button") {
        parts.buttons.push_back(textOf(child));
    } else if (kind == L"Static") {
        // The type of a static control is a number in the low style bits, not a flag, so it is
        // masked out before comparing.
        if ((GetWindowLongW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            parts.icon = iconName(child);
        } else {
            // Several text controls are joined in enumeration order, with nothing between them.
            parts.text += textOf(child);
        }
    }
    return TRUE;
}

void printBoxes(HWND form) {
    for (HWND box : boxesOf(form)) {
        BoxParts parts;
        EnumChildWindows(box, collectBoxPart, reinterpret_cast<LPARAM>(&parts));
        std::string buttons;
        for (const std::wstring& button : parts.buttons) {
            if (!buttons.empty()) buttons.append(",");
            buttons.append(quoted(button));
        }
        std::printf("box title=%s icon=%s buttons=%s owner=%d text=%s\n", quoted(textOf(box)).c_str(),
                    parts.icon.c_str(), buttons.c_str(), GetWindow(box, GW_OWNER) == form ? 1 : 0,
                    quoted(parts.text).c_str());
    }
}

void printAll(HWND form) {
    printWindow(form);
    std::printf("%s\n", focusLine(form).c_str());
    EnumChildWindows(form, printControl, reinterpret_cast<LPARAM>(form));
    printBoxes(form);
    // Output into a pipe is held in a buffer; this hands it over at once.
    std::fflush(stdout);
}

// Tests before looking at the time, so 0 ms still means one test. Only the sleeps are counted, not
// the time the condition takes: with 50 ms it tests at 0, 20, 40 and 60 and then gives up.
template <typename Condition>
bool waitFor(int milliseconds, Condition condition) {
    for (int waited = 0;; waited += 20) {
        if (condition()) return true;
        if (waited >= milliseconds) return false;
        Sleep(20);
    }
}

// WM_DPICHANGED as Windows sends it: the new DPI, and the window's place
// with its client area as large as the layout's at that DPI, kept where
// it is (the frame around it stays as Wine draws it). Its RECT is written
// into the window's own process, where the message's pointer points.
bool sendDpiChanged(HWND form, int dpi) {
    RECT frame{};
    RECT client{};
    GetWindowRect(form, &frame);
    GetClientRect(form, &client);
    const int edges = (frame.right - frame.left) - client.right;
    const int caption = (frame.bottom - frame.top) - client.bottom;
    const int width = edges + kestrune::twipsToPixels(kestrune::kClientWidthTwips, dpi);
    const int height = caption + kestrune::twipsToPixels(kestrune::kClientHeightTwips, dpi);
    // Within the work area, as on the monitor it is moved to.
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(form, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const int left = std::max<int>(monitor.rcWork.left, std::min<int>(frame.left, monitor.rcWork.right - width));
    const int top = std::max<int>(monitor.rcWork.top, std::min<int>(frame.top, monitor.rcWork.bottom - height));
    const RECT suggested{left, top, left + width, top + height};
    HANDLE process = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_WRITE, FALSE, processOf(form));
    if (!process) return false;
    void* remote = VirtualAllocEx(process, nullptr, sizeof suggested, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE);
    bool sent = false;
    if (remote && WriteProcessMemory(process, remote, &suggested, sizeof suggested, nullptr)) {
        DWORD_PTR result = 0;
        sent = SendMessageTimeoutW(form, WM_DPICHANGED, MAKEWPARAM(dpi, dpi), reinterpret_cast<LPARAM>(remote),
                                   SMTO_ABORTIFHUNG, 20000, &result) != 0;
    }
    if (remote) VirtualFreeEx(process, remote, 0, MEM_RELEASE);
    CloseHandle(process);
    return sent;
}

int run(const std::string& command, int milliseconds, int count) {
    if (command == "wait-gone") return waitFor(milliseconds, [] { return findForm() == nullptr; }) ? 0 : 1;
    // Shown, and answering: its start-up is over.
    const auto answering = [] {
        const HWND form = findForm();
        DWORD_PTR length = 0;
        return form && IsWindowVisible(form) &&
               SendMessageTimeoutW(form, WM_GETTEXTLENGTH, 0, 0, SMTO_ABORTIFHUNG, 100, &length);
    };
    if (command == "wait-window" && !waitFor(milliseconds, answering)) {
        std::printf("no window\n");
        return 1;
    }
    const HWND form = findForm();
    if (!form) {
        std::printf("no window\n");
        return 1;
    }
    if (command == "watch-focus") {
        std::string last;
        int printed = 0;
        return waitFor(milliseconds, [&] {
            const std::string now = focusLine(form);
            if (now != last) {
                std::printf("%s\n", now.c_str());
                std::fflush(stdout);
                ++printed;
            }
            last = now;
            return count > 0 && printed >= count;
        }) || count == 0 ? 0 : 1;
    }
    bool came = true;
    if (command == "dpi-changed") came = sendDpiChanged(form, milliseconds);
    if (command == "wait-box") came = waitFor(milliseconds, [&] { return !boxesOf(form).empty(); });
    if (command == "wait-no-box") came = waitFor(milliseconds, [&] { return boxesOf(form).empty(); });
    if (came && command == "wait-box") Sleep(100);  // its text is set once it is shown
    printAll(form);
    return came ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: win32_probe all|wait-window|wait-box|wait-no-box|watch-focus|wait-gone [MS [N]] | dpi-changed DPI\n");
        return 64;
    }
    return run(argv[1], argc > 2 ? std::atoi(argv[2]) : 0, argc > 3 ? std::atoi(argv[3]) : 0);
}
