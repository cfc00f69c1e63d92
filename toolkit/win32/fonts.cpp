/*
 * Makes GDI fonts for a given DPI and measures text in them. A Font is the sole owner of its
 * handle, and moves go through release(), which empties the source. CaptionMeasure reuses one
 * memory DC, while captionSize makes one for a single call.
 */
#include "fonts.h"

#include <utility>

namespace kestrune::win32 {

Font& Font::operator=(Font&& other) noexcept {
    // `gone` deletes the old font on return. In a self-move release() runs first, so the handle is
    // put back and `gone` stays empty.
    Font gone(std::exchange(handle_, other.release()));
    return *this;
}

Font::~Font() {
    if (handle_) DeleteObject(handle_);
}

HFONT Font::release() { return std::exchange(handle_, nullptr); }

// For example, 975 centipoints at 96 dpi give 975 * 96 / 7200 = 13, so the height is -13.
Font createFont(const FontRequest& request, UINT dpi) {
    // A negative height asks for the character height: points at dpi.
    const int height = -MulDiv(request.centipoints, static_cast<int>(dpi), 72 * 100);
    return Font(CreateFontW(height, 0, 0, 0, request.weight, FALSE, FALSE, FALSE, static_cast<DWORD>(request.charset),
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            request.face.c_str()));
}

Font messageFont(UINT dpi) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    if (!SystemParametersInfoForDpi(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0, dpi)) {
        return Font(static_cast<HFONT>(nullptr));
    }
    return Font(CreateFontIndirectW(&metrics.lfMessageFont));
}

SIZE captionSize(HFONT font, const std::wstring& text) { return CaptionMeasure().size(font, text); }

// A memory DC made for the screen measures text as the screen does.
CaptionMeasure::CaptionMeasure()
    : dc_(CreateCompatibleDC(nullptr)), firstFont_(dc_ ? GetCurrentObject(dc_, OBJ_FONT) : nullptr) {}

CaptionMeasure::~CaptionMeasure() {
    if (!dc_) return;
    // Deselects the last measured font, which belongs to the caller, before the DC goes.
    SelectObject(dc_, firstFont_);
    DeleteDC(dc_);
}

SIZE CaptionMeasure::size(HFONT font, const std::wstring& text) const {
    SIZE size{};
    // Without a DC or a selectable font the size stays 0 x 0.
    if (dc_ && SelectObject(dc_, font)) GetTextExtentPoint32W(dc_, text.c_str(), static_cast<int>(text.size()), &size);
    return size;
}

}  // namespace kestrune::win32
