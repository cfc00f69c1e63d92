/*
 * Turns a zone's name into the bytes of its file, and tells the user where the files come from.
 * The name is checked first, since it becomes part of a path; then an empty folder_ sends the
 * lookup to the built-in files, a set one to the disk. The bytes go back as read, their format
 * unchecked, and nothing is kept between calls.
 */
#include "zones/zone_database.h"

#include <fstream>
#include <iterator>
#include <system_error>

namespace kestrune {
namespace {

bool isZoneName(std::string_view name) {
    if (name.empty() || name.size() > 255) return false;
    bool atPartStart = true;
    for (const char c : name) {
        if (c == '/') {
            // An empty part, as in "/UTC" or "a//b". Joined to the folder, a name with a leading
            // '/' would replace it.
            if (atPartStart) return false;
            atPartStart = true;
            continue;
        }
        const bool allowed = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                             c == '_' || c == '+' || c == '-' || c == '.';
        // Refusing a leading '.' rules out ".." as a part, so a name cannot climb out of the
        // folder; "a.b" passes.
        if (!allowed || (atPartStart && c == '.')) return false;
        atPartStart = false;
    }
    // False for a name that ends in '/', such as "Europe/".
    return !atPartStart;
}

// Zone files are small: anything larger is not one.
constexpr std::uintmax_t kLargestZoneFile = 1 << 20;

std::optional<std::string> wholeFile(const std::filesystem::path& path) {
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    // Checked before the read, so that a huge file is never loaded; exactly 1048576 bytes still
    // pass.
    if (error || size > kLargestZoneFile) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad()) return std::nullopt;
    return bytes;
}

// The release a folder's files are of, from the first line of its
// tzdata.zi ("# version 2025b"), where it has one.
std::string folderRelease(const std::filesystem::path& folder) {
    std::ifstream in(folder / "tzdata.zi");
    std::string line;
    if (!std::getline(in, line) || line.rfind("# version ", 0) != 0) return {};
    return line.substr(10);
}

}  // namespace

std::optional<std::string> ZoneDatabase::zoneFile(std::string_view name) const {
    if (!isZoneName(name)) return std::nullopt;
    if (!folder_) {
        const std::optional<std::string_view> bytes = builtInZoneFile(name);
        if (!bytes) return std::nullopt;
        return std::string(*bytes);
    }
    // A name is ASCII, which every system reads alike.
    return wholeFile(*folder_ / std::string(name));
}

std::string ZoneDatabase::description() const {
    if (!folder_) return "built in, release " + std::string(builtInZonesRelease());
    const std::string release = folderRelease(*folder_);
    // UTF-8 whatever the system's own encoding; its char8_t units are then copied into plain
    // chars.
    const std::u8string utf8 = folder_->u8string();
    const std::string folder(utf8.begin(), utf8.end());
    return release.empty() ? folder : folder + ", release " + release;
}

}  // namespace kestrune
