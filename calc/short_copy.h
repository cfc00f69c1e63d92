// Copies of a few bytes, as the texts of a row are, done in place.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace kestrune {

namespace detail {

template <std::size_t Size>
struct Chunk {
    unsigned char bytes[Size];
};

// The first and the last `Size` bytes of [in, in + n), Size <= n <= 2 Size:
// two fixed-size moves that overlap in the middle.
template <std::size_t Size>
inline void copyEnds(char* out, const char* in, std::size_t n) {
    Chunk<Size> head;
    Chunk<Size> tail;
    std::memcpy(&head, in, Size);
    std::memcpy(&tail, in + n - Size, Size);
    std::memcpy(out, &head, Size);
    std::memcpy(out + n - Size, &tail, Size);
}

}  // namespace detail

// std::memcpy for buffers that do not overlap. Up to 32 bytes it costs a
// few moves and no call: a call to the C library's memcpy costs more than
// such a copy, most of all where that library is not tuned for small
// sizes (msvcrt's is not).
inline void copyShort(char* out, const char* in, std::size_t n) {
    if (n > 32) {
        std::memcpy(out, in, n);
    } else if (n >= 16) {
        detail::copyEnds<16>(out, in, n);
    } else if (n >= 8) {
        detail::copyEnds<8>(out, in, n);
    } else if (n >= 4) {
        detail::copyEnds<4>(out, in, n);
    } else if (n > 0) {
        out[0] = in[0];
        out[n / 2] = in[n / 2];
        out[n - 1] = in[n - 1];
    }
}

}  // namespace kestrune
