// Where the zone files come from: the folder that TZDIR names where it is
// set; else, on Linux, the system's (Debian's tzdata, /usr/share/zoneinfo),
// and on Windows the copy of those files built into the program.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrune {

class ZoneDatabase {
public:
    // TZDIR's folder, or the system's or the built-in files.
    static ZoneDatabase standard();
    static ZoneDatabase inFolder(std::filesystem::path folder) { return ZoneDatabase(std::move(folder)); }
    static ZoneDatabase builtIn() { return ZoneDatabase(std::nullopt); }

    // The bytes of the zone file of that name (such as "America/New_York"),
    // nullopt where there is none: a name is letters, digits, '_', '+', '-'
    // and '.', in parts between '/' that do not begin with '.'.
    std::optional<std::string> zoneFile(std::string_view name) const;

    // For the user: the folder, or that the files are built in, with
    // their release ("2025b").
    std::string description() const;

private:
    explicit ZoneDatabase(std::optional<std::filesystem::path> folder) : folder_(std::move(folder)) {}

    std::optional<std::filesystem::path> folder_;  // none: built in
};

// The zone files built into the program: the one of that name, and the
// release of the rules (none where the program holds no files).
std::optional<std::string_view> builtInZoneFile(std::string_view name);
std::string_view builtInZonesRelease();

}  // namespace kestrune
