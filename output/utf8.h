// One character of UTF-8 text read, for whatever echoes outside text: the
// reports quote what is not printable, the chart replaces what XML does
// not allow.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace kestrune {

struct Utf8Character {
    char32_t code = 0;
    std::size_t length = 0;  // 0: the bytes there are not well-formed UTF-8
};

// The character of more than one byte at text[at] (whose lead byte is
// 0x80 or above): its code and length, or length 0 for a byte that leads
// no sequence, a sequence cut short, an overlong form, a surrogate or a
// code past U+10FFFF.
inline Utf8Character readUtf8Sequence(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2, code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3, code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4, code = lead & 0x07u;
    } else {
        return {};
    }
    if (at + length > text.size()) return {};
    for (std::size_t i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0u) != 0x80) return {};
        code = code << 6 | (byte(at + i) & 0x3Fu);
    }
    constexpr std::array<char32_t, 5> kSmallest = {0, 0, 0x80, 0x800, 0x10000};
    if (code < kSmallest[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) return {};
    return {code, length};
}

}  // namespace kestrune
