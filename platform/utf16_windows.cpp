/*
 * Both conversions call the Windows function twice, first with no buffer to learn the length
 * needed, then into a string of exactly that length. Empty text returns before the first call,
 * because Windows treats a length of 0 as an error.
 */
#include "platform/utf16.h"

#include <windows.h>

#include <limits>
#include <stdexcept>

namespace kestrune::platform {
namespace {

// Windows takes lengths as int, where -1 means text ended by a null. A larger size therefore
// throws here rather than being cast to a negative number.
int checkedLength(std::size_t size) {
    if (size > static_cast<std::size_t>(std::numeric_limits<int>::max())) throw std::length_error("text too long");
    return static_cast<int>(size);
}

}  // namespace

std::wstring toUtf16(std::string_view utf8, IllFormed illFormed) {
    if (utf8.empty()) return {};
    const int length = checkedLength(utf8.size());
    // With MB_ERR_INVALID_CHARS the first call returns 0 at an ill-formed sequence, and the check
    // on needed then gives the empty text that Refuse promises.
    const DWORD flags = illFormed == IllFormed::Refuse ? MB_ERR_INVALID_CHARS : 0;
    const int needed = MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, nullptr, 0);
    if (needed <= 0) return {};
    std::wstring text(static_cast<std::size_t>(needed), L'\0');
    MultiByteToWideChar(CP_UTF8, flags, utf8.data(), length, text.data(), needed);
    return text;
}

std::string toUtf8(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int length = checkedLength(utf16.size());
    // The length is passed explicitly, so neither the count nor the text includes a terminating
    // null.
    const int needed = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, nullptr, 0, nullptr, nullptr);
    if (needed <= 0) return {};
    std::string text(static_cast<std::size_t>(needed), '\0');
    WideCharToMultiByte(CP_UTF8, 0, utf16.data(), length, text.data(), needed, nullptr, nullptr);
    return text;
}

}  // namespace kestrune::platform
