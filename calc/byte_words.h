// Eight bytes of text in one 64-bit word, handled all at once.
#pragma once

#include <cstdint>

namespace kestrune {

// A word with the same byte eight times: kEachByte * byte.
inline constexpr std::uint64_t kEachByte = 0x0101010101010101u;

// The high bit of each byte of x that is zero; exact in every byte, as no
// carry crosses from one byte to the next.
constexpr std::uint64_t zeroBytes(std::uint64_t x) {
    constexpr std::uint64_t kLowBits = kEachByte * 0x7F;
    return ~(((x & kLowBits) + kLowBits) | x) & (kEachByte * 0x80);
}

// x with its bytes in the reverse order, as std::byteswap (C++23) has it.
// (GCC makes it one instruction.)
constexpr std::uint64_t reversedBytes(std::uint64_t x) {
    x = ((x & 0x00FF00FF00FF00FFu) << 8) | ((x >> 8) & 0x00FF00FF00FF00FFu);
    x = ((x & 0x0000FFFF0000FFFFu) << 16) | ((x >> 16) & 0x0000FFFF0000FFFFu);
    return (x << 32) | (x >> 32);
}

}  // namespace kestrune
