#include "picture.h"

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

namespace kestrune::win32 {
namespace {

// A top-down 32-bit DIB section of `size`, its pixels at `bits`.
HBITMAP makeDib(SIZE size, std::uint32_t*& bits) {
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    void* pixels = nullptr;
    HBITMAP bitmap = CreateDIBSection(nullptr, &format, DIB_RGB_COLORS, &pixels, nullptr, 0);
    bits = static_cast<std::uint32_t*>(pixels);
    return bitmap;
}

// `source` (any depth) as 32-bit pixels.
std::vector<std::uint32_t> pixelsOf(HBITMAP source, SIZE size) {
    std::vector<std::uint32_t> pixels(static_cast<std::size_t>(size.cx) * static_cast<std::size_t>(size.cy));
    BITMAPINFO format{};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), size.cx, -size.cy, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = CreateCompatibleDC(nullptr);
    const int rows = GetDIBits(dc, source, 0, static_cast<UINT>(size.cy), pixels.data(), &format, DIB_RGB_COLORS);
    DeleteDC(dc);
    if (rows != size.cy) pixels.clear();
    return pixels;
}

// For each of `to` target pixels along one axis, the source pixels it
// covers out of `from`, each with the part of it covered.
struct Tap {
    int index;
    double weight;
};
std::vector<std::vector<Tap>> coverage(int from, int to) {
    std::vector<std::vector<Tap>> taps(static_cast<std::size_t>(to));
    const double step = double(from) / to;
    for (int target = 0; target < to; ++target) {
        const double start = target * step;
        const double end = start + step;
        for (int index = int(start); index < from && index < end; ++index) {
            const double covered = std::min(end, index + 1.0) - std::max(start, double(index));
            if (covered > 0) taps[static_cast<std::size_t>(target)].push_back({index, covered / step});
        }
    }
    return taps;
}

// Each target pixel the average of the source area it covers.
HBITMAP reduced(const std::vector<std::uint32_t>& source, SIZE from, SIZE to) {
    std::uint32_t* bits = nullptr;
    HBITMAP target = makeDib(to, bits);
    if (!target) return nullptr;
    const auto columns = coverage(from.cx, to.cx);
    const auto rows = coverage(from.cy, to.cy);
    std::vector<double> row(static_cast<std::size_t>(to.cx) * 3);
    for (int y = 0; y < to.cy; ++y) {
        std::fill(row.begin(), row.end(), 0.0);
        for (const Tap& down : rows[static_cast<std::size_t>(y)]) {
            const std::uint32_t* line = source.data() + static_cast<std::size_t>(down.index) * from.cx;
            for (int x = 0; x < to.cx; ++x) {
                for (const Tap& across : columns[static_cast<std::size_t>(x)]) {
                    const std::uint32_t pixel = line[across.index];
                    const double weight = down.weight * across.weight;
                    double* sum = &row[static_cast<std::size_t>(x) * 3];
                    sum[0] += weight * (pixel & 0xFF);
                    sum[1] += weight * (pixel >> 8 & 0xFF);
                    sum[2] += weight * (pixel >> 16 & 0xFF);
                }
            }
        }
        for (int x = 0; x < to.cx; ++x) {
            const double* sum = &row[static_cast<std::size_t>(x) * 3];
            const auto channel = [](double value) { return static_cast<std::uint32_t>(std::min(255.0, value + 0.5)); };
            bits[static_cast<std::size_t>(y) * to.cx + x] = channel(sum[0]) | channel(sum[1]) << 8 | channel(sum[2]) << 16;
        }
    }
    return target;
}

}  // namespace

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

Picture loadPictureResource(HINSTANCE module, const std::wstring& name, SIZE size) {
    Picture loaded(static_cast<HBITMAP>(LoadImageW(module, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION)));
    const SIZE own = loaded.size();
    if (!loaded || size.cx <= 0 || size.cy <= 0 || size.cx > own.cx || size.cy > own.cy ||
        (size.cx == own.cx && size.cy == own.cy)) {
        return loaded;
    }
    const std::vector<std::uint32_t> pixels = pixelsOf(loaded.bitmap(), own);
    if (pixels.empty()) return loaded;
    HBITMAP smaller = reduced(pixels, own, size);
    return smaller ? Picture(smaller) : std::move(loaded);
}

}  // namespace kestrune::win32
