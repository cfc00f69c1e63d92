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

namespace {

Font makeFont(const std::wstring& face, const FontRequest& request, int charset, UINT dpi) {
    // A negative height asks for the character height: points at dpi.
    const int height = -MulDiv(request.centipoints, static_cast<int>(dpi), 72 * 100);
    return Font(CreateFontW(height, 0, 0, 0, request.weight, FALSE, FALSE, FALSE, static_cast<DWORD>(charset),
                            OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE,
                            face.c_str()));
}

bool isFace(const Font& font, const std::wstring& face) {
    return font.get() && CompareStringOrdinal(faceOf(font.get()).c_str(), -1, face.c_str(), -1, TRUE) == CSTR_EQUAL;
}

// Where a face is missing (Windows' own fonts under Wine without them), the
// installed face nearest to it in width.
std::wstring standInFor(const std::wstring& face) {
    if (CompareStringOrdinal(face.c_str(), -1, L"Tahoma", -1, TRUE) == CSTR_EQUAL) return L"DejaVu Sans Condensed";
    if (CompareStringOrdinal(face.c_str(), -1, L"Verdana", -1, TRUE) == CSTR_EQUAL) return L"DejaVu Sans";
    return {};
}

}  // namespace

std::wstring faceOf(HFONT font) {
    wchar_t face[LF_FACESIZE] = {};
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return {};
    const HGDIOBJ old = SelectObject(dc, font);
    GetTextFaceW(dc, LF_FACESIZE, face);
    SelectObject(dc, old);
    DeleteDC(dc);
    return face;
}

// The face comes first: a face without the character set (Wine's Tahoma
// has no Arabic) is still that face for the Latin captions, where the font
// mapper would pick another face that has the set.
Font createFont(const FontRequest& request, UINT dpi) {
    Font font = makeFont(request.face, request, request.charset, dpi);
    if (isFace(font, request.face)) return font;
    Font anySet = makeFont(request.face, request, DEFAULT_CHARSET, dpi);
    if (isFace(anySet, request.face)) return anySet;
    const std::wstring standIn = standInFor(request.face);
    if (standIn.empty()) return font;
    Font nearest = makeFont(standIn, request, DEFAULT_CHARSET, dpi);
    return isFace(nearest, standIn) ? std::move(nearest) : std::move(font);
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
