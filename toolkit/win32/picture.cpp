/*
 * Turns an embedded resource into a GDI bitmap: its bytes go into a memory stream, GDI+ decodes
 * the stream, and the result becomes an HBITMAP owned by a Picture. A PictureDecoding must be
 * alive during loadPictureResource, as GDI+ works only between startup and shutdown. A failure at
 * any step gives an empty Picture.
 */
#include "picture.h"

#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <utility>

namespace kestrune::win32 {
namespace {

namespace gdip = Gdiplus::DllExports;

// The background that transparent pixels are blended onto when the HBITMAP is made.
constexpr Gdiplus::ARGB kOpaqueWhite = 0xFFFFFFFF;

// A read-only stream over the resource's bytes (copied into the stream).
IStream* resourceStream(HINSTANCE module, const std::wstring& name) {
    HRSRC found = FindResourceW(module, name.c_str(), MAKEINTRESOURCEW(10));  // RT_RCDATA
    if (!found) return nullptr;
    const DWORD size = SizeofResource(module, found);
    HGLOBAL loaded = LoadResource(module, found);
    const void* bytes = loaded ? LockResource(loaded) : nullptr;
    if (!bytes || size == 0) return nullptr;
    return SHCreateMemStream(static_cast<const BYTE*>(bytes), size);
}

}  // namespace

PictureDecoding::PictureDecoding() {
    const Gdiplus::GdiplusStartupInput input;
    // A zero token tells the destructor that there is nothing to shut down.
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

PictureDecoding::~PictureDecoding() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
}

Picture::Picture(HBITMAP bitmap) : bitmap_(bitmap) {
    BITMAP info{};
    if (bitmap_ && GetObjectW(bitmap_, sizeof info, &info)) size_ = SIZE{info.bmWidth, info.bmHeight};
}

Picture::Picture(Picture&& other) noexcept
    : bitmap_(std::exchange(other.bitmap_, nullptr)), size_(std::exchange(other.size_, SIZE{})) {}

Picture& Picture::operator=(Picture&& other) noexcept {
    // Takes over the old bitmap and deletes it on return.
    Picture gone(std::move(*this));
    bitmap_ = std::exchange(other.bitmap_, nullptr);
    size_ = std::exchange(other.size_, SIZE{});
    return *this;
}

Picture::~Picture() {
    if (bitmap_) DeleteObject(bitmap_);
}

Picture loadPictureResource(HINSTANCE module, const std::wstring& name) {
    IStream* stream = resourceStream(module, name);
    if (!stream) return {};
    Gdiplus::GpBitmap* decoded = nullptr;
    HBITMAP bitmap = nullptr;
    if (gdip::GdipCreateBitmapFromStream(stream, &decoded) == Gdiplus::Ok) {
        if (gdip::GdipCreateHBITMAPFromBitmap(decoded, &bitmap, kOpaqueWhite) != Gdiplus::Ok) bitmap = nullptr;
        // GDI+ may read from the stream for as long as the image exists, so the image goes before
        // the stream is released.
        gdip::GdipDisposeImage(decoded);
    }
    stream->Release();
    return Picture(bitmap);
}

}  // namespace kestrune::win32
