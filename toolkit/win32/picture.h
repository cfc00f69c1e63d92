// Pictures compiled into the program as RCDATA resources (GIF, JPEG),
// decoded by GDI+ into bitmaps.
#pragma once

#include <string>

#include "win32.h"

namespace kestrune::win32 {

// GDI+ for as long as it lives; pictures are decoded within one.
class PictureDecoding {
public:
    PictureDecoding();
    PictureDecoding(const PictureDecoding&) = delete;
    PictureDecoding& operator=(const PictureDecoding&) = delete;
    ~PictureDecoding();

private:
    ULONG_PTR token_ = 0;
};

// Owns its HBITMAP.
class Picture {
public:
    Picture() = default;
    explicit Picture(HBITMAP bitmap);
    Picture(Picture&& other) noexcept;
    Picture& operator=(Picture&& other) noexcept;
    Picture(const Picture&) = delete;
    Picture& operator=(const Picture&) = delete;
    ~Picture();

    HBITMAP bitmap() const { return bitmap_; }
    SIZE size() const { return size_; }
    explicit operator bool() const { return bitmap_ != nullptr; }

private:
    HBITMAP bitmap_ = nullptr;
    SIZE size_{};
};

// The picture of the RCDATA resource `name`, drawn at `size` where that is
// given and differs from its own; empty when it is missing or cannot be
// decoded.
Picture loadPictureResource(HINSTANCE module, const std::wstring& name, SIZE size = {});

}  // namespace kestrune::win32
