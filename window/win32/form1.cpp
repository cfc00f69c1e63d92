#include "form1.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "commands.h"
#include "control_ids.h"
#include "placement.h"
#include "utf16.h"

namespace kestrune::win32 {
namespace {

constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW;
constexpr UINT_PTR kTimer1 = 1;
constexpr int kIconResource = 1;

// An in-memory dialog template with no controls: Form1 makes its own, and
// the dialog manager gives it Tab order, the default button, access keys
// and the focus kept across activations.
std::vector<WORD> emptyDialogTemplate(std::wstring_view title) {
    std::vector<WORD> words(sizeof(DLGTEMPLATE) / sizeof(WORD), 0);
    DLGTEMPLATE header{};
    header.style = kFormStyle;
    header.dwExtendedStyle = kFormExStyle;
    std::copy_n(reinterpret_cast<const WORD*>(&header), words.size(), words.begin());
    words.push_back(0);  // no menu
    words.push_back(0);  // the dialog class
    words.insert(words.end(), title.begin(), title.end());
    words.push_back(0);
    return words;
}

HBITMAP decodedPicture(HINSTANCE module, FormPictures& pictures, std::string_view file) {
    for (const auto& [name, picture] : pictures.decoded) {
        if (name == file) return picture.bitmap();
    }
    pictures.decoded.emplace_back(file, loadPictureResource(module, toUtf16(file)));
    return pictures.decoded.back().second.bitmap();
}

// The bitmaps outlive GDI+, which is needed only to decode them.
std::unique_ptr<FormPictures> decodePictures(HINSTANCE module) {
    auto pictures = std::make_unique<FormPictures>();
    const PictureDecoding decoding;
    for (std::size_t element = 0; element < kBannerElements; ++element) {
        pictures->banner[element] = decodedPicture(module, *pictures, bannerPictureFile(element));
    }
    pictures->decoration = decodedPicture(module, *pictures, kDecorationPictureFile);
    return pictures;
}

constexpr std::array<FontSpec, 5> kFormFonts = {kButtonVerdana, kButtonTahomaBold, kStatusTahomaBold,
                                                kLevelLabelVerdana, kLabelTahomaBold};

FontRequest requestFor(const FontSpec& spec) { return {toUtf16(spec.face), spec.centipoints, spec.weight, spec.charset}; }

COLORREF colourRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

int px(int twips, UINT dpi) { return twipsToPixels(twips, static_cast<int>(dpi)); }

void moveTo(HWND control, const Rect& twips, UINT dpi) {
    MoveWindow(control, px(twips.left, dpi), px(twips.top, dpi), px(twips.width, dpi), px(twips.height, dpi), FALSE);
}

HMENU idOf(int id) { return reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)); }

Control controlOfButton(std::string_view name) {
    if (name == "cmdCalc") return Control::Calculate;
    if (name == "cmdClear") return Control::Clear;
    if (name == "Command1") return Control::Help;
    if (name == "cmdExit") return Control::Exit;
    return Control::Other;
}

}  // namespace

Form1::Form1(HINSTANCE module, const BuiltInTexts& texts)
    : module_(module), background_(CreateSolidBrush(colourRef(kWindowBackground))), logic_(*this, texts) {}

Form1::~Form1() {
    timer1_.stop();
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    if (background_) DeleteObject(background_);
}

bool Form1::show(int showCommand) {
    decoding_ = std::async(std::launch::async, decodePictures, module_);
    const std::vector<WORD> dialog = emptyDialogTemplate(toUtf16(kWindowTitle));
    window_ = CreateDialogIndirectParamW(module_, reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), nullptr,
                                         dialogProc, reinterpret_cast<LPARAM>(this));
    if (!window_) return false;
    ShowWindow(window_, showCommand);
    UpdateWindow(window_);
    return true;
}

INT_PTR CALLBACK Form1::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lParam);
    auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!form) return FALSE;
    if (message == WM_INITDIALOG) form->window_ = window;
    return form->handle(message, wParam, lParam);
}

INT_PTR Form1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            if (!createControls()) {
                DestroyWindow(window_);
                return FALSE;
            }
            const UINT dpi = GetDpiForWindow(window_);
            layOut(dpi);
            takePictures();
            placeWindow(dpi);
            SendMessageW(window_, DM_SETDEFID, kButtonIds + static_cast<int>(&button("cmdCalc") - kButtons.data()), 0);
            timer1_.start(window_, kTimer1, kBannerTimerMs);
            SetFocus(textBoxes_[static_cast<std::size_t>(Field::Open)]);
            return FALSE;  // the focus is set
        }
        case WM_COMMAND: return command(LOWORD(wParam), HIWORD(wParam));
        case WM_TIMER:
            if (wParam == kTimer1) logic_.ticked();
            return TRUE;
        case WM_MOUSEMOVE: logic_.pointerMoved(Control::Surface); return TRUE;
        case WM_CTLCOLORDLG: return reinterpret_cast<INT_PTR>(background_);
        case WM_CTLCOLORSTATIC:
            return labelOrBoxColours(reinterpret_cast<HDC>(wParam), reinterpret_cast<HWND>(lParam));
        case WM_DPICHANGED: {
            layOut(HIWORD(wParam));
            const auto* suggested = reinterpret_cast<const RECT*>(lParam);
            SetWindowPos(window_, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
                         suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
            return TRUE;
        }
        case WM_CLOSE: end(); return TRUE;
        case WM_DESTROY:
            timer1_.stop();
            PostQuitMessage(0);
            return TRUE;
        default: return FALSE;
    }
}

INT_PTR Form1::command(int id, int notification) {
    // Escape comes as IDCANCEL: no button is the cancel button.
    if (!inRange(id, kButtonIds, kButtons) || notification != BN_CLICKED) return TRUE;
    logic_.clicked(controlOfButton(kButtons[static_cast<std::size_t>(id - kButtonIds)].name));
    return TRUE;
}

INT_PTR Form1::labelOrBoxColours(HDC dc, HWND control) const {
    const int id = GetDlgCtrlID(control);
    if (inRange(id, kLabelIds, kLabels)) {
        const LabelPlace& label = kLabels[static_cast<std::size_t>(id - kLabelIds)];
        SetTextColor(dc, label.colour ? colourRef(*label.colour) : GetSysColor(COLOR_WINDOWTEXT));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    // A locked text box looks like the others: it only takes no typing.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
}

bool Form1::createControls() {
    // The focusable controls in tab-index order: the dialog manager tabs
    // along the creation order.
    struct Focusable {
        int tabIndex;
        int id;
    };
    std::vector<Focusable> focusable;
    for (std::size_t i = 0; i < kTextBoxes.size(); ++i) {
        focusable.push_back({kTextBoxes[i].tabIndex, kTextBoxIds + static_cast<int>(i)});
    }
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        focusable.push_back({kButtons[i].tabIndex, kButtonIds + static_cast<int>(i)});
    }
    std::sort(focusable.begin(), focusable.end(),
              [](const Focusable& a, const Focusable& b) { return a.tabIndex < b.tabIndex; });
    for (const Focusable& control : focusable) {
        if (inRange(control.id, kTextBoxIds, kTextBoxes)) {
            const TextBoxPlace& place = kTextBoxes[static_cast<std::size_t>(control.id - kTextBoxIds)];
            const EditBoxStyle style{place.locked, isPriceField(place.field)};
            HWND box = createEditBox(window_, control.id, style, *this);
            if (!box) return false;
            textBoxes_[static_cast<std::size_t>(place.field)] = box;
        } else {
            const std::size_t index = static_cast<std::size_t>(control.id - kButtonIds);
            const bool isDefault = kButtons[index].name == "cmdCalc";
            const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            buttons_[index] = CreateWindowExW(0, L"BUTTON", toUtf16(kButtons[index].caption).c_str(), style, 0, 0, 0, 0,
                                              window_, idOf(control.id), module_, nullptr);
            if (!buttons_[index]) return false;
        }
    }
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        // SS_NOTIFY: a label is a control under the pointer, not bare surface.
        const DWORD style = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY;
        labels_[i] = CreateWindowExW(0, L"STATIC", toUtf16(kLabels[i].caption).c_str(), style, 0, 0, 0, 0, window_,
                                     idOf(kLabelIds + static_cast<int>(i)), module_, nullptr);
        if (!labels_[i]) return false;
    }
    for (std::size_t element = 0; element < kBannerElements; ++element) {
        banner_[element] = createPictureBox(window_, kBannerIds + static_cast<int>(element), element == 0, this);
        if (!banner_[element]) return false;
    }
    decoration_ = createPictureBox(window_, kDecorationId, true, nullptr);
    return decoration_ && frame_.create(window_, kFrameStripIds, colourRef(kFrameColour));
}

void Form1::takePictures() {
    pictures_ = decoding_.get();
    for (std::size_t element = 0; element < kBannerElements; ++element) {
        setPicture(banner_[element], pictures_->banner[element]);
    }
    setPicture(decoration_, pictures_->decoration);
    const int dpi = static_cast<int>(GetDpiForWindow(window_));
    for (const auto& [size, kind] : {std::pair{SM_CXICON, ICON_BIG}, std::pair{SM_CXSMICON, ICON_SMALL}}) {
        const int side = GetSystemMetricsForDpi(size, static_cast<UINT>(dpi));
        HANDLE icon = LoadImageW(module_, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, side, side, LR_SHARED);
        SendMessageW(window_, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
    }
}

HFONT Form1::fontFor(const FontSpec& spec) const {
    const auto found = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& made) { return made.first == spec; });
    return found == fonts_.end() ? nullptr : found->second.get();
}

void Form1::layOut(UINT dpi) {
    fonts_.clear();
    for (const FontSpec& spec : kFormFonts) fonts_.emplace_back(spec, createFont(requestFor(spec), dpi));
    windowFont_ = messageFont(dpi);
    for (const TextBoxPlace& place : kTextBoxes) {
        HWND box = textBoxes_[static_cast<std::size_t>(place.field)];
        moveTo(box, place.twips, dpi);
        SendMessageW(box, WM_SETFONT, reinterpret_cast<WPARAM>(place.font ? fontFor(*place.font) : windowFont_.get()),
                     FALSE);
    }
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        const LabelPlace& place = kLabels[i];
        HFONT font = fontFor(place.font);
        // A label is as large as its caption in its font.
        const SIZE size = captionSize(font, toUtf16(place.caption));
        MoveWindow(labels_[i], px(place.left, dpi), px(place.top, dpi), size.cx, size.cy, FALSE);
        SendMessageW(labels_[i], WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    }
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        moveTo(buttons_[i], kButtons[i].twips, dpi);
        SendMessageW(buttons_[i], WM_SETFONT, reinterpret_cast<WPARAM>(fontFor(kButtons[i].font)), FALSE);
    }
    for (std::size_t element = 0; element < kBannerElements; ++element) moveTo(banner_[element], kBannerRects[element], dpi);
    moveTo(decoration_, kDecorationRect, dpi);
    // The frame is fitted to the banner, whatever place the banner has.
    const Rect& banner = kBannerRects[0];
    const int left = px(banner.left, dpi);
    const int top = px(banner.top, dpi);
    frame_.place(RECT{left, top, left + px(banner.width, dpi), top + px(banner.height, dpi)},
                 MulDiv(kFrameLineWidth, static_cast<int>(dpi), kStandardDpi));
    InvalidateRect(window_, nullptr, TRUE);
}

void Form1::placeWindow(UINT dpi) {
    const HMONITOR monitor = MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY);
    const RECT place = centredWindowRect(px(kClientWidthTwips, dpi), px(kClientHeightTwips, dpi), kFormStyle,
                                         kFormExStyle, dpi, monitor);
    SetWindowPos(window_, nullptr, place.left, place.top, place.right - place.left, place.bottom - place.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

bool Form1::character(int id, wchar_t code) {
    if (!inRange(id, kTextBoxIds, kTextBoxes)) return true;
    return logic_.typed(kTextBoxes[static_cast<std::size_t>(id - kTextBoxIds)].field, static_cast<char16_t>(code));
}

void Form1::focused(int id, FocusCause cause) {
    if (!inRange(id, kTextBoxIds, kTextBoxes)) return;
    Entry how = Entry::Return;
    if (!firstFocusSeen_) {
        how = Entry::First;
    } else if (cause == FocusCause::Keyboard) {
        how = Entry::Tab;
    } else if (cause == FocusCause::Click) {
        how = Entry::Click;
    }
    firstFocusSeen_ = true;
    logic_.entered(kTextBoxes[static_cast<std::size_t>(id - kTextBoxIds)].field, how);
}

void Form1::pointerMoved(int id) { logic_.pointerMoved(id == kBannerIds ? Control::Banner : Control::Other); }

void Form1::clicked(int id) {
    if (id == kBannerIds) logic_.clicked(Control::Banner);
}

}  // namespace kestrune::win32
