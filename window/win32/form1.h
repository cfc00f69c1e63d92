// Form1 on Win32: a dialog window built from the layout tables, whose
// controls report to the window's rules and which the rules drive back
// through FormView.
#pragma once

#include <array>
#include <future>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "edit_box.h"
#include "fonts.h"
#include "form_layout.h"
#include "form_logic.h"
#include "frame_strips.h"
#include "picture.h"
#include "picture_box.h"
#include "timer.h"
#include "win32.h"

namespace kestrune::win32 {

// The window's pictures. Those seen at the start are decoded on a thread
// of their own while the controls are made; the banner's other pictures
// when first shown. Elements with the same file share its picture.
struct FormPictures {
    UINT dpi = kStandardDpi;  // the scale they are drawn at
    std::vector<std::pair<std::string_view, Picture>> decoded;  // by file, empty where it failed
    std::array<HBITMAP, kBannerElements> banner{};
    HBITMAP decoration = nullptr;
};

class Form1 final : public FormView, private EditBoxEvents, private PictureBoxEvents {
public:
    Form1(HINSTANCE module, const BuiltInTexts& texts);
    Form1(const Form1&) = delete;
    Form1& operator=(const Form1&) = delete;
    ~Form1() override;

    // Creates the window with its controls, centred, shown, the focus in
    // txtOpen. False when Windows would not make it.
    bool show(int showCommand);
    HWND window() const { return window_; }

    // FormView
    std::string fieldText(Field field) const override;
    void setFieldText(Field field, std::string_view text) override;
    void showMessage(std::string_view prompt, MessageStyle style, std::string_view title) override;
    void selectAll(Field field) override;
    void showFrame(bool shown) override;
    void showBannerPicture(int element) override;
    void openAddress(std::string_view url) override;
    void end() override;

private:
    static INT_PTR CALLBACK dialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handle(UINT message, WPARAM wParam, LPARAM lParam);
    bool createControls(UINT dpi);
    bool createHiddenControls(UINT dpi);
    void takePictures();
    void setIcons(UINT dpi);
    HBITMAP bannerPicture(std::size_t element);
    void redrawPictures(UINT dpi);
    void makeFonts(UINT dpi);
    void layOut(UINT dpi);
    HFONT fontFor(const FontSpec& font) const;
    HFONT textBoxFont(const TextBoxPlace& place) const;
    HFONT fontAt(const FontSpec& font, UINT dpi);
    HFONT fittedFont(const FontSpec& font, int width, std::span<const std::string_view> texts,
                     const CaptionMeasure& measure, UINT dpi);
    HFONT labelFont(const LabelPlace& place, const CaptionMeasure& measure, UINT dpi);
    void fitStatusFont(const CaptionMeasure& measure, UINT dpi);
    RECT labelRect(const LabelPlace& place, HFONT font, const CaptionMeasure& measure, UINT dpi) const;
    void placeWindow(UINT dpi);
    INT_PTR command(int id, int notification);
    INT_PTR labelOrBoxColours(HDC dc, HWND control) const;

    // EditBoxEvents
    bool character(int id, wchar_t code) override;
    void focused(int id, FocusCause cause) override;
    // PictureBoxEvents
    void pointerMoved(int id) override;
    void clicked(int id) override;

    HINSTANCE module_;
    HWND window_ = nullptr;
    std::array<HWND, 20> textBoxes_{};  // by Field
    std::array<HWND, 20> labels_{};     // as kLabels
    std::array<HWND, 4> buttons_{};     // as kButtons
    std::array<HWND, kBannerElements> banner_{};
    HWND decoration_ = nullptr;
    FrameStrips frame_;
    std::future<std::unique_ptr<FormPictures>> decoding_;
    std::unique_ptr<FormPictures> pictures_;
    std::vector<std::pair<FontSpec, Font>> fonts_;
    Font windowFont_;
    HBRUSH background_ = nullptr;
    Timer timer1_;
    std::size_t shownBannerElement_ = 0;
    bool firstFocusSeen_ = false;
    FormLogic logic_;
};

}  // namespace kestrune::win32
