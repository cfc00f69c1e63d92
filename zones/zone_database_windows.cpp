// The zone files on Windows: TZDIR's folder, else those built in.
#include <cstdlib>

#include "zones/zone_database.h"

namespace kestrune {

ZoneDatabase ZoneDatabase::standard() {
    const wchar_t* folder = _wgetenv(L"TZDIR");
    if (folder != nullptr && *folder != L'\0') return inFolder(std::filesystem::path(folder));
    return builtIn();
}

}  // namespace kestrune
