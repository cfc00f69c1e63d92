#include "picture.h"

#include <objidl.h>
#include <shlwapi.h>
#include <gdiplus.h>

#include <utility>

namespace kestrune::win32 {
namespace {

namespace gdip = Gdiplus::DllExports;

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

// `decoded` drawn anew at `size`, smoothly: a reduction of a larger
// drawing stays sharp where an enlarged smaller one would blur.
Gdiplus::GpBitmap* resized(Gdiplus::GpBitmap* decoded, SIZE size) {
    Gdiplus::GpBitmap* target = nullptr;
    if (gdip::GdipCreateBitmapFromScan0(size.cx, size.cy, 0, PixelFormat24bppRGB, nullptr, &target) != Gdiplus::Ok) {
        return nullptr;
    }
    Gdiplus::GpGraphics* graphics = nullptr;
    bool drawn = false;
    if (gdip::GdipGetImageGraphicsContext(target, &graphics) == Gdiplus::Ok) {
        gdip::GdipSetInterpolationMode(graphics, Gdiplus::InterpolationModeHighQualityBicubic);
        gdip::GdipSetPixelOffsetMode(graphics, Gdiplus::PixelOffsetModeHalf);
        // Tiles the source's edge pixels past its border, so that the
        // filter does not fade the picture's edges into the background.
        Gdiplus::GpImageAttributes* attributes = nullptr;
        gdip::GdipCreateImageAttributes(&attributes);
        if (attributes) gdip::GdipSetImageAttributesWrapMode(attributes, Gdiplus::WrapModeTileFlipXY, 0, FALSE);
        UINT width = 0;
        UINT height = 0;
        gdip::GdipGetImageWidth(decoded, &width);
        gdip::GdipGetImageHeight(decoded, &height);
        drawn = gdip::GdipDrawImageRectRectI(graphics, decoded, 0, 0, size.cx, size.cy, 0, 0, static_cast<INT>(width),
                                             static_cast<INT>(height), Gdiplus::UnitPixel, attributes, nullptr,
                                             nullptr) == Gdiplus::Ok;
        if (attributes) gdip::GdipDisposeImageAttributes(attributes);
        gdip::GdipDeleteGraphics(graphics);
    }
    if (drawn) return target;
    gdip::GdipDisposeImage(target);
    return nullptr;
}

}  // namespace

PictureDecoding::PictureDecoding() {
    const Gdiplus::GdiplusStartupInput input;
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
    Picture gone(std::move(*this));
    bitmap_ = std::exchange(other.bitmap_, nullptr);
    size_ = std::exchange(other.size_, SIZE{});
    return *this;
}

Picture::~Picture() {
    if (bitmap_) DeleteObject(bitmap_);
}

Picture loadPictureResource(HINSTANCE module, const std::wstring& name, SIZE size) {
    IStream* stream = resourceStream(module, name);
    if (!stream) return {};
    Gdiplus::GpBitmap* decoded = nullptr;
    HBITMAP bitmap = nullptr;
    if (gdip::GdipCreateBitmapFromStream(stream, &decoded) == Gdiplus::Ok) {
        UINT width = 0;
        UINT height = 0;
        gdip::GdipGetImageWidth(decoded, &width);
        gdip::GdipGetImageHeight(decoded, &height);
        Gdiplus::GpBitmap* shown = decoded;
        if (size.cx > 0 && size.cy > 0 && (width != UINT(size.cx) || height != UINT(size.cy))) {
            shown = resized(decoded, size);
        }
        if (!shown || gdip::GdipCreateHBITMAPFromBitmap(shown, &bitmap, kOpaqueWhite) != Gdiplus::Ok) bitmap = nullptr;
        if (shown && shown != decoded) gdip::GdipDisposeImage(shown);
        gdip::GdipDisposeImage(decoded);
    }
    stream->Release();
    return Picture(bitmap);
}

}  // namespace kestrune::win32
