// Names that Windows opens as a device rather than as a file, wherever
// they stand: NUL.csv there is the null device, and reading it reads
// nothing at all. Plain text rules, the same on every system, so that
// they are tested anywhere; only the Windows build refuses such inputs.
#pragma once

#include <optional>
#include <string_view>

namespace kestrune {

// The device that the last part of `path` names, in capitals (NUL, CON,
// PRN, AUX, COM1 to COM9, LPT1 to LPT9, and COM and LPT with a
// superscript 1, 2 or 3), in any case and with any extension, after
// dropping the spaces and dots that Windows drops from the end of a
// name. Paths that begin \\?\ or \\.\ are opened as written: nullopt.
std::optional<std::string_view> windowsDeviceName(std::string_view path);

}  // namespace kestrune
