# Writes OUTPUT, a C++ source holding the zone files of the folder ZONEINFO
# (Debian's tzdata): every file in the zone file format but the "right/"
# ones, which count leap seconds, and localtime and posixrules, which are
# the machine's own. Files alike (the links between names) are held once.
#   cmake -DZONEINFO=/usr/share/zoneinfo -DOUTPUT=built_in_zones.cpp -P built_in_zones.cmake
cmake_minimum_required(VERSION 3.25)
file(GLOB_RECURSE names LIST_DIRECTORIES false RELATIVE "${ZONEINFO}" "${ZONEINFO}/*")
list(SORT names)
set(release "")
if(EXISTS "${ZONEINFO}/tzdata.zi")
  file(STRINGS "${ZONEINFO}/tzdata.zi" first_line LIMIT_COUNT 1)
  string(REGEX REPLACE "^# version " "" release "${first_line}")
endif()
if(release STREQUAL "")
  message(FATAL_ERROR "${ZONEINFO}/tzdata.zi does not say the release of its zone files")
endif()

set(blobs "")
set(entries "")
set(count 0)
foreach(name IN LISTS names)
  if(name MATCHES "^(right|posix)/" OR name STREQUAL "localtime" OR name STREQUAL "posixrules")
    continue()
  endif()
  file(READ "${ZONEINFO}/${name}" magic LIMIT 4 HEX)
  if(NOT magic STREQUAL "545a6966")
    continue()
  endif()
  file(READ "${ZONEINFO}/${name}" hex HEX)
  string(SHA256 digest "${hex}")
  if(NOT DEFINED blob_${digest})
    set(blob_${digest} ${count})
    string(LENGTH "${hex}" hex_length)
    math(EXPR size "${hex_length} / 2")
    string(REGEX REPLACE "([0-9a-f][0-9a-f])" "\\\\x\\1" escaped "${hex}")
    string(APPEND blobs "constexpr char kFile${count}[${size} + 1] = \"${escaped}\";\n")
    math(EXPR count "${count} + 1")
  endif()
  string(APPEND entries "    {\"${name}\", {kFile${blob_${digest}}, sizeof kFile${blob_${digest}} - 1}},\n")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "no zone files in ${ZONEINFO}")
endif()

file(WRITE "${OUTPUT}.new" "// Made by zones/built_in_zones.cmake from ${ZONEINFO}: do not edit.
#include <algorithm>
#include <iterator>

#include \"zones/zone_database.h\"

namespace kestrune {
namespace {

${blobs}
struct BuiltInZone {
    std::string_view name, bytes;
};

// By name, in byte order.
constexpr BuiltInZone kZones[] = {
${entries}};

}  // namespace

std::optional<std::string_view> builtInZoneFile(std::string_view name) {
    const auto found = std::lower_bound(std::begin(kZones), std::end(kZones), name,
                                        [](const BuiltInZone& zone, std::string_view wanted) { return zone.name < wanted; });
    if (found == std::end(kZones) || found->name != name) return std::nullopt;
    return found->bytes;
}

std::string_view builtInZonesRelease() { return \"${release}\"; }

}  // namespace kestrune
")
file(RENAME "${OUTPUT}.new" "${OUTPUT}")
