// A program that reads the system's zone files holds none of its own.
#include "zones/zone_database.h"

namespace kestrune {

std::optional<std::string_view> builtInZoneFile(std::string_view) { return std::nullopt; }
std::string_view builtInZonesRelease() { return "none"; }

}  // namespace kestrune
