/*
 * Tells whether a path ends in a Windows device name by cutting it down in steps: its last part,
 * without trailing spaces and dots, up to the first dot or colon, then trimmed of spaces again.
 * What remains must equal a table entry in full, letter case aside.
 */
#include "platform/device_names.h"

#include <algorithm>
#include <array>

namespace kestrune {
namespace {

// Entries must be in capitals, since sameLetters() raises only the letters of the path's name. The
// superscript digits are in UTF-8, so a path matches them only in that encoding.
constexpr std::array<std::string_view, 28> kDeviceNames = {
    "CON",  "PRN",  "AUX",  "NUL",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6",
    "COM7", "COM8", "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7",
    "LPT8", "LPT9", "COM\xC2\xB9", "COM\xC2\xB2", "COM\xC2\xB3", "LPT\xC2\xB9", "LPT\xC2\xB2", "LPT\xC2\xB3",
};

bool isSeparator(char c) { return c == '\\' || c == '/'; }

char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

bool sameLetters(std::string_view name, std::string_view device) {
    return name.size() == device.size() &&
           std::equal(name.begin(), name.end(), device.begin(), [](char a, char b) { return upper(a) == b; });
}

// \\?\ takes a path as it is; \\.\ names a device outright.
bool isLiteralPath(std::string_view path) {
    return path.size() >= 4 && isSeparator(path[0]) && isSeparator(path[1]) && (path[2] == '?' || path[2] == '.') &&
           isSeparator(path[3]);
}

// The last part of a path: after its last separator, or after a drive.
std::string_view lastPart(std::string_view path) {
    // A drive is looked for only where there is no separator: C:nul gives nul.
    const std::size_t separator = path.find_last_of("\\/");
    if (separator != std::string_view::npos) return path.substr(separator + 1);
    const bool hasDrive = path.size() >= 2 && path[1] == ':' && upper(path[0]) >= 'A' && upper(path[0]) <= 'Z';
    return hasDrive ? path.substr(2) : path;
}

std::string_view withoutTrailing(std::string_view text, std::string_view dropped) {
    const std::size_t last = text.find_last_not_of(dropped);
    return last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
}

}  // namespace

// For C:\logs\nul .csv the steps give "nul .csv", then "nul ", then "nul", which matches NUL.
std::optional<std::string_view> windowsDeviceName(std::string_view path) {
    if (isLiteralPath(path)) return std::nullopt;
    const std::string_view name = withoutTrailing(lastPart(path), " .");
    // The extension, or a stream after a colon, does not count.
    const std::string_view base = withoutTrailing(name.substr(0, name.find_first_of(".:")), " ");
    for (const std::string_view device : kDeviceNames) {
        // The table's own text is returned, not a piece of `path`, so the result outlives the
        // caller's string.
        if (sameLetters(base, device)) return device;
    }
    return std::nullopt;
}

}  // namespace kestrune
