// The zone files on Linux and other POSIX systems: TZDIR's folder, else
// the system's.
#include <cstdlib>

#include "zones/zone_database.h"

namespace kestrune {

ZoneDatabase ZoneDatabase::standard() {
    const char* folder = std::getenv("TZDIR");
    if (folder != nullptr && *folder != '\0') return inFolder(folder);
    return inFolder("/usr/share/zoneinfo");
}

}  // namespace kestrune
