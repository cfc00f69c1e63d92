// Pictures compiled into the program as bitmap resources (made from the
// GIF and JPEG assets when it is built), loaded by Windows itself, with no
// decoder library to load and start: that costs the start-up time and
// several megabytes.
#pragma once

#include <string>

#include "win32.h"

namespace kestrune::win32 {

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

// The picture of the bitmap resource `name`, reduced to `size` where that
// is given and smaller than its own (each pixel the average of the area it
// covers, so that a reduced drawing stays sharp); empty when it is missing.
Picture loadPictureResource(HINSTANCE module, const std::wstring& name, SIZE size = {});

}  // namespace kestrune::win32
