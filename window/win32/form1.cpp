#include "form1.h"

#include <algorithm>
#include <optional>
#include <span>
#include <cstddef>
#include <vector>

#include "commands.h"
#include "control_ids.h"
#include "placement.h"
#include "startup_marks.h"
#include "utf16.h"

namespace kestrune::win32 {
namespace {

// Without a sizing border or a maximize box the user cannot resize the window, so the layout
// changes with the DPI alone. placeWindow() computes the outer size from these same styles.
constexpr DWORD kFormStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPSIBLINGS;
constexpr DWORD kFormExStyle = WS_EX_APPWINDOW;
constexpr UINT_PTR kTimer1 = 1;
constexpr int kIconResource = 1;

// An in-memory dialog template with no controls: Form1 makes its own, and
// the dialog manager gives it Tab order, the default button, access keys
// and the focus kept across activations.
std::vector<WORD> emptyDialogTemplate(std::wstring_view title) {
    // The header's 18 bytes make 9 words, followed by the menu, the class and the null-terminated
    // title. The header's control count stays 0, and without DS_SETFONT no font data may follow
    // the title.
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

int px(int twips, UINT dpi) { return twipsToPixels(twips, static_cast<int>(dpi)); }

SIZE pixelSize(const Rect& twips, UINT dpi) { return SIZE{px(twips.width, dpi), px(twips.height, dpi)}; }

// A picture drawn at the window's scale, as large as its box.
HBITMAP decodedPicture(HINSTANCE module, FormPictures& pictures, std::string_view file, const Rect& box) {
    for (const auto& [name, picture] : pictures.decoded) {
        if (name == file) return picture.bitmap();
    }
    // A resource's name cannot hold the "@" of "banner1@2x.gif".
    std::string resource = pictureFileAt(file, pictureScaleFor(static_cast<int>(pictures.dpi)));
    std::replace(resource.begin(), resource.end(), '@', '_');
    pictures.decoded.emplace_back(file, loadPictureResource(module, toUtf16(resource), pixelSize(box, pictures.dpi)));
    return pictures.decoded.back().second.bitmap();
}

HBITMAP bannerPictureOf(HINSTANCE module, FormPictures& pictures, std::size_t element) {
    HBITMAP& picture = pictures.banner[element];
    if (!picture) picture = decodedPicture(module, pictures, bannerPictureFile(element), kBannerRects[element]);
    return picture;
}

// What the window shows at the start: the banner's first picture and the
// decoration.
std::unique_ptr<FormPictures> decodeFirstPictures(HINSTANCE module, UINT dpi) {
    auto pictures = std::make_unique<FormPictures>();
    pictures->dpi = dpi;
    bannerPictureOf(module, *pictures, 0);
    pictures->decoration = decodedPicture(module, *pictures, kDecorationPictureFile, kDecorationRect);
    return pictures;
}

// fontFor() finds only the fonts listed here. A layout font missing from the list would come back
// null and leave its control in the system font.
constexpr std::array<FontSpec, 5> kFormFonts = {kButtonVerdana, kButtonTahomaBold, kStatusTahomaBold,
                                                kLevelLabelVerdana, kLabelTahomaBold};

FontRequest requestFor(const FontSpec& font) { return {toUtf16(font.face), font.centipoints, font.weight, font.charset}; }

COLORREF colourRef(Rgb colour) { return RGB(colour.red, colour.green, colour.blue); }

// Right and bottom are the converted origin plus the converted size. At 96 DPI a left of 150 twips
// and a width of 300 give 10 and 10 + 20 = 30.
RECT pixels(const Rect& twips, UINT dpi) {
    const int left = px(twips.left, dpi);
    const int top = px(twips.top, dpi);
    return RECT{left, top, left + px(twips.width, dpi), top + px(twips.height, dpi)};
}

void moveTo(HWND control, const RECT& place) {
    // FALSE leaves out the repaint for each control; layOut() repaints the whole window once at
    // its end.
    MoveWindow(control, place.left, place.top, place.right - place.left, place.bottom - place.top, FALSE);
}

void setFont(HWND control, HFONT font) { SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE); }

HWND createControl(const wchar_t* windowClass, std::string_view caption, DWORD style, const RECT& place, HWND parent,
                   int id) {
    // For a child window the menu argument carries the control id, hence the cast.
    return CreateWindowExW(0, windowClass, toUtf16(caption).c_str(), style, place.left, place.top,
                           place.right - place.left, place.bottom - place.top, parent,
                           reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
}

Control controlOfButton(std::string_view name) {
    if (name == "cmdCalc") return Control::Calculate;
    if (name == "cmdClear") return Control::Clear;
    if (name == "Command1") return Control::Help;
    if (name == "cmdExit") return Control::Exit;
    return Control::Other;
}

}  // namespace

// logic_ is the last member declared, so the others exist when it receives *this, and it is the
// first destroyed.
Form1::Form1(HINSTANCE module, const BuiltInTexts& texts)
    : module_(module), background_(CreateSolidBrush(colourRef(kWindowBackground))), logic_(*this, texts) {}

Form1::~Form1() {
    // The window goes while the members still exist, because DestroyWindow sends WM_DESTROY back
    // into handle(). IsWindow is asked since end() may have destroyed it already without clearing
    // window_. The brush goes last, as the window paints with it.
    timer1_.stop();
    if (window_ && IsWindow(window_)) DestroyWindow(window_);
    if (background_) DeleteObject(background_);
}

bool Form1::show(int showCommand) {
    // The window's DPI is its monitor's, which only the window knows: the
    // system's is the guess the decoding starts from.
    decoding_ = std::async(std::launch::async, decodeFirstPictures, module_, GetDpiForSystem());
    const std::vector<WORD> dialog = emptyDialogTemplate(toUtf16(kWindowTitle));
    window_ = CreateDialogIndirectParamW(module_, reinterpret_cast<const DLGTEMPLATE*>(dialog.data()), nullptr,
                                         dialogProc, reinterpret_cast<LPARAM>(this));
    if (!window_) return false;
    ShowWindow(window_, showCommand);
    markStartup("ShowWindow");
    // The icons once the window is shown, before its first paint and before
    // any message is answered: showing the window does not wait for them.
    setIcons(GetDpiForWindow(window_));
    markStartup("icons");
    UpdateWindow(window_);
    markStartup("first paint");
    // Before the first message is taken: nothing can hover or tick yet.
    if (!createHiddenControls(GetDpiForWindow(window_))) {
        DestroyWindow(window_);
        return false;
    }
    markStartup("hidden controls");
    writeStartupMarks();
    return true;
}

INT_PTR CALLBACK Form1::dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    // The form's pointer arrives with WM_INITDIALOG and is kept in the window. Messages sent
    // earlier find null and get the default handling.
    if (message == WM_INITDIALOG) SetWindowLongPtrW(window, DWLP_USER, lParam);
    auto* form = reinterpret_cast<Form1*>(GetWindowLongPtrW(window, DWLP_USER));
    if (!form) return FALSE;
    // Set here because handle() needs the window before CreateDialogIndirectParamW has returned it
    // to show().
    if (message == WM_INITDIALOG) form->window_ = window;
    return form->handle(message, wParam, lParam);
}

INT_PTR Form1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        case WM_INITDIALOG: {
            markStartup("dialog made");
            const UINT dpi = GetDpiForWindow(window_);
            // Placed while it has no children, which would move with it.
            placeWindow(dpi);
            markStartup("placed");
            if (!createControls(dpi)) {
                DestroyWindow(window_);
                return FALSE;
            }
            takePictures();
            markStartup("pictures");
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
            redrawPictures(HIWORD(wParam));
            setIcons(HIWORD(wParam));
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
        // A label without a colour of its own takes the system's text colour. The transparent mode
        // and the null brush let the dialog's background show through.
        SetTextColor(dc, label.colour ? colourRef(*label.colour) : GetSysColor(COLOR_WINDOWTEXT));
        SetBkMode(dc, TRANSPARENT);
        return reinterpret_cast<INT_PTR>(GetStockObject(NULL_BRUSH));
    }
    // A locked text box looks like the others: it only takes no typing.
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    // The colour behind the characters has to match the returned brush, or the text would stand on
    // strips of another colour.
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    return reinterpret_cast<INT_PTR>(GetSysColorBrush(COLOR_WINDOW));
}

// Each control is made where it goes, in its font: moving and refitting
// fifty of them afterwards costs as much again.
bool Form1::createControls(UINT dpi) {
    makeFonts(dpi);
    markStartup("fonts");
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
            HWND box = createEditBox(window_, control.id, pixels(place.twips, dpi), style, *this);
            if (!box) return false;
            setFont(box, textBoxFont(place));
            textBoxes_[static_cast<std::size_t>(place.field)] = box;
        } else {
            const std::size_t index = static_cast<std::size_t>(control.id - kButtonIds);
            const bool isDefault = kButtons[index].name == "cmdCalc";
            const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | (isDefault ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON);
            buttons_[index] = createControl(L"BUTTON", kButtons[index].caption, style,
                                            pixels(kButtons[index].twips, dpi), window_, control.id);
            if (!buttons_[index]) return false;
            setFont(buttons_[index], fontFor(kButtons[index].font));
        }
    }
    markStartup("fields and buttons");
    const CaptionMeasure measure;
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        // SS_NOTIFY: a label is a control under the pointer, not bare surface.
        const DWORD style = WS_CHILD | WS_VISIBLE | SS_LEFTNOWORDWRAP | SS_NOPREFIX | SS_NOTIFY;
        const HFONT font = labelFont(kLabels[i], measure, dpi);
        labels_[i] = createControl(L"STATIC", kLabels[i].caption, style, labelRect(kLabels[i], font, measure, dpi),
                                   window_, kLabelIds + static_cast<int>(i));
        if (!labels_[i]) return false;
        setFont(labels_[i], font);
    }
    markStartup("labels");
    fitStatusFont(measure, dpi);
    markStartup("status fitted");
    banner_[0] = createPictureBox(window_, kBannerIds, pixels(kBannerRects[0], dpi), true, this);
    decoration_ = createPictureBox(window_, kDecorationId, pixels(kDecorationRect, dpi), true, nullptr);
    markStartup("picture boxes");
    return banner_[0] && decoration_;
}

// What the first paint does not show: the banner's hidden picture boxes
// and the hover frame, made once the window is shown.
bool Form1::createHiddenControls(UINT dpi) {
    for (std::size_t element = 1; element < kBannerElements; ++element) {
        banner_[element] = createPictureBox(window_, kBannerIds + static_cast<int>(element),
                                            pixels(kBannerRects[element], dpi), false, this);
        if (!banner_[element]) return false;
    }
    if (!frame_.create(window_, kFrameStripIds, colourRef(kFrameColour))) return false;
    // The frame is fitted to the banner, whatever place the banner has.
    frame_.place(pixels(kBannerRects[0], dpi), MulDiv(kFrameLineWidth, static_cast<int>(dpi), kStandardDpi));
    return true;
}

void Form1::takePictures() {
    const UINT windowDpi = GetDpiForWindow(window_);
    pictures_ = decoding_.get();
    if (pictures_->dpi != windowDpi) pictures_ = decodeFirstPictures(module_, windowDpi);
    setPicture(banner_[0], pictures_->banner[0]);
    setPicture(decoration_, pictures_->decoration);
}

void Form1::setIcons(UINT dpi) {
    for (const auto& [size, kind] : {std::pair{SM_CXICON, ICON_BIG}, std::pair{SM_CXSMICON, ICON_SMALL}}) {
        const int side = GetSystemMetricsForDpi(size, dpi);
        HANDLE icon = LoadImageW(module_, MAKEINTRESOURCEW(kIconResource), IMAGE_ICON, side, side, LR_SHARED);
        SendMessageW(window_, WM_SETICON, kind, reinterpret_cast<LPARAM>(icon));
    }
}

// The pictures drawn anew at a new scale (the window moved to another
// monitor); the old ones go once nothing shows them.
void Form1::redrawPictures(UINT dpi) {
    if (!pictures_ || pictures_->dpi == dpi) return;
    const std::unique_ptr<FormPictures> old = std::move(pictures_);
    pictures_ = decodeFirstPictures(module_, dpi);
    for (std::size_t element = 1; element < kBannerElements; ++element) setPicture(banner_[element], nullptr);
    setPicture(banner_[0], bannerPicture(shownBannerElement_));
    setPicture(decoration_, pictures_->decoration);
}

HBITMAP Form1::bannerPicture(std::size_t element) {
    // Null before takePictures() has run and for an element past the last; showBannerPicture()
    // turns null into an exception.
    if (!pictures_ || element >= kBannerElements) return nullptr;
    // Has to be read before bannerPictureOf() fills the slot: it tells a first decoding, when the
    // element's own box is given the picture, from a later request.
    const bool decoded = pictures_->banner[element] != nullptr;
    HBITMAP picture = bannerPictureOf(module_, *pictures_, element);
    if (!decoded && picture) setPicture(banner_[element], picture);
    return picture;
}

void Form1::makeFonts(UINT dpi) {
    // This frees fonts that controls may still be using, so the caller has to give each control
    // its new font afterwards, as layOut() does.
    fonts_.clear();
    for (const FontSpec& font : kFormFonts) fonts_.emplace_back(font, createFont(requestFor(font), dpi));
    windowFont_ = messageFont(dpi);
}

// A place without a font gets Windows' message font at the current DPI.
HFONT Form1::textBoxFont(const TextBoxPlace& place) const {
    return place.font ? fontFor(*place.font) : windowFont_.get();
}

// A label is as large as its caption in its font.
RECT Form1::labelRect(const LabelPlace& place, HFONT font, const CaptionMeasure& measure, UINT dpi) const {
    const SIZE size = measure.size(font, toUtf16(place.caption));
    const int left = px(place.left, dpi);
    const int top = px(place.top, dpi);
    return RECT{left, top, left + size.cx, top + size.cy};
}

// The font `font` at the largest size, down from its own, in which every
// one of `texts` is at most `width` pixels wide.
HFONT Form1::fittedFont(const FontSpec& font, int width, std::span<const std::string_view> texts,
                        const CaptionMeasure& measure, UINT dpi) {
    const int centipoints = fittingCentipoints(font.centipoints, [&](int size) {
        FontSpec sized = font;
        sized.centipoints = size;
        const HFONT made = fontAt(sized, dpi);
        return std::all_of(texts.begin(), texts.end(),
                           [&](std::string_view text) { return measure.size(made, toUtf16(text)).cx <= width; });
    });
    FontSpec sized = font;
    sized.centipoints = centipoints;
    return fontAt(sized, dpi);
}

// The layout's font, or one made smaller where the caption in the font
// this system gives would reach the field the label names.
HFONT Form1::labelFont(const LabelPlace& place, const CaptionMeasure& measure, UINT dpi) {
    const std::optional<int> limit = labelWidthLimit(place);
    if (!limit) return fontFor(place.font);
    const std::string_view caption[] = {place.caption};
    return fittedFont(place.font, px(*limit, dpi), caption, measure, dpi);
}

// txtStatus holds each of its texts whole, between its margins.
void Form1::fitStatusFont(const CaptionMeasure& measure, UINT dpi) {
    const TextBoxPlace& place = *std::find_if(kTextBoxes.begin(), kTextBoxes.end(),
                                              [](const TextBoxPlace& box) { return box.field == Field::Status; });
    HWND box = textBoxes_[static_cast<std::size_t>(Field::Status)];
    if (!box || !place.font) return;
    setFont(box, fontFor(*place.font));
    RECT client{};
    GetClientRect(box, &client);
    const auto margins = static_cast<DWORD>(SendMessageW(box, EM_GETMARGINS, 0, 0));
    // The caret takes a pixel past the text's end.
    const int room = client.right - LOWORD(margins) - HIWORD(margins) - 1;
    setFont(box, fittedFont(*place.font, room, kStatusTexts, measure, dpi));
}

// The font `font` at `dpi`, made once.
HFONT Form1::fontAt(const FontSpec& font, UINT dpi) {
    if (HFONT made = fontFor(font)) return made;
    fonts_.emplace_back(font, createFont(requestFor(font), dpi));
    return fonts_.back().second.get();
}

// Matches the whole FontSpec by equality, and gives null when no such font was made.
HFONT Form1::fontFor(const FontSpec& font) const {
    const auto found = std::find_if(fonts_.begin(), fonts_.end(), [&](const auto& made) { return made.first == font; });
    return found == fonts_.end() ? nullptr : found->second.get();
}

// The controls refitted to a new DPI.
void Form1::layOut(UINT dpi) {
    makeFonts(dpi);
    for (const TextBoxPlace& place : kTextBoxes) {
        HWND box = textBoxes_[static_cast<std::size_t>(place.field)];
        moveTo(box, pixels(place.twips, dpi));
        setFont(box, textBoxFont(place));
    }
    const CaptionMeasure measure;
    for (std::size_t i = 0; i < kLabels.size(); ++i) {
        const HFONT font = labelFont(kLabels[i], measure, dpi);
        moveTo(labels_[i], labelRect(kLabels[i], font, measure, dpi));
        setFont(labels_[i], font);
    }
    fitStatusFont(measure, dpi);
    for (std::size_t i = 0; i < kButtons.size(); ++i) {
        moveTo(buttons_[i], pixels(kButtons[i].twips, dpi));
        setFont(buttons_[i], fontFor(kButtons[i].font));
    }
    for (std::size_t element = 0; element < kBannerElements; ++element) {
        moveTo(banner_[element], pixels(kBannerRects[element], dpi));
    }
    moveTo(decoration_, pixels(kDecorationRect, dpi));
    frame_.place(pixels(kBannerRects[0], dpi), MulDiv(kFrameLineWidth, static_cast<int>(dpi), kStandardDpi));
    InvalidateRect(window_, nullptr, TRUE);
}

void Form1::placeWindow(UINT dpi) {
    const HMONITOR monitor = MonitorFromWindow(window_, MONITOR_DEFAULTTOPRIMARY);
    // Takes the client size from the layout and the window's own styles, so that caption and
    // borders are added around it.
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
    // The very first focus counts as First whatever caused it. After that Keyboard gives Tab,
    // Click gives Click, and another cause stays Return.
    Entry how = Entry::Return;
    if (!firstFocusSeen_) {
        how = Entry::First;
    } else if (cause == FocusCause::Keyboard) {
        how = Entry::Tab;
    } else if (cause == FocusCause::Click) {
        how = Entry::Click;
    }
    // Set before the rules run, so that a focus change they bring about is not taken for the first
    // one.
    firstFocusSeen_ = true;
    logic_.entered(kTextBoxes[static_cast<std::size_t>(id - kTextBoxIds)].field, how);
}

// Only the first banner box, id 1300, counts as the banner; 1301 and up are reported as Other.
void Form1::pointerMoved(int id) { logic_.pointerMoved(id == kBannerIds ? Control::Banner : Control::Other); }

void Form1::clicked(int id) {
    if (id == kBannerIds) logic_.clicked(Control::Banner);
}

}  // namespace kestrune::win32
