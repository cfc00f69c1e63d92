// Fonts by face, size, weight and character set, made at a given DPI, and
// the size of a caption in one of them.
#pragma once

#include <string>

#include "win32.h"

namespace kestrune::win32 {

// Owns its HFONT.
class Font {
public:
    Font() = default;
    explicit Font(HFONT handle) : handle_(handle) {}
    Font(Font&& other) noexcept : handle_(other.release()) {}
    Font& operator=(Font&& other) noexcept;
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;
    ~Font();

    HFONT get() const { return handle_; }

private:
    HFONT release();
    HFONT handle_ = nullptr;
};

struct FontRequest {
    std::wstring face;
    int centipoints;  // 975 is 9.75 pt
    int weight;
    int charset;
};

// The face asked for, in its character set where the system has the face
// with it; where the system lacks the face, a stand-in close in width.
Font createFont(const FontRequest& request, UINT dpi);
// The face the system gives for `font`.
std::wstring faceOf(HFONT font);
// The system's font for message boxes and dialogs, at `dpi`.
Font messageFont(UINT dpi);
// The width and height `text` takes on one line in `font`.
SIZE captionSize(HFONT font, const std::wstring& text);

// Sizes of captions, measured in one memory DC for as long as it lives.
class CaptionMeasure {
public:
    CaptionMeasure();
    CaptionMeasure(const CaptionMeasure&) = delete;
    CaptionMeasure& operator=(const CaptionMeasure&) = delete;
    ~CaptionMeasure();

    SIZE size(HFONT font, const std::wstring& text) const;

private:
    HDC dc_;
    HGDIOBJ firstFont_;
};

}  // namespace kestrune::win32
