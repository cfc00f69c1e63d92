#include "platform/device_names.h"

#include <gtest/gtest.h>

#include <optional>
#include <string_view>

namespace kestrune {
namespace {

TEST(WindowsDeviceName, NamesTheDeviceWindowsWouldOpen) {
    struct Case {
        std::string_view path;
        std::optional<std::string_view> device;
    };
    const Case cases[] = {
        {"NUL", "NUL"},
        {"nul.csv", "NUL"},
        {"Con", "CON"},
        {"prn.txt.csv", "PRN"},          // any extension, however many dots
        {"aux.", "AUX"},                 // trailing dots and spaces are dropped
        {"nul. . ", "NUL"},
        {"nul .csv", "NUL"},             // and spaces before the extension
        {"nul.csv .", "NUL"},
        {"com1", "COM1"},
        {"COM9.log", "COM9"},
        {"lpt5.csv", "LPT5"},
        {"LPT9", "LPT9"},
        {"com\xC2\xB9.csv", "COM\xC2\xB9"},  // superscript digits
        {"LPT\xC2\xB3", "LPT\xC2\xB3"},
        {"con:", "CON"},                 // a colon ends the name too
        {"data\\nul.csv", "NUL"},        // the last part of a path
        {"C:/prices/aux.csv", "AUX"},
        {"C:nul", "NUL"},
        {"..\\CON", "CON"},
        // Files.
        {"nul1.csv", std::nullopt},
        {"null.csv", std::nullopt},
        {"com0", std::nullopt},
        {"com10", std::nullopt},
        {"lpt", std::nullopt},
        {"com\xC2\xB4", std::nullopt},   // an acute accent, no superscript
        {"xnul", std::nullopt},
        {" nul", std::nullopt},          // leading spaces stay part of the name
        {"nul_prices.csv", std::nullopt},
        {"nul\\prices.csv", std::nullopt},  // a folder called NUL is not the last part
        {"prices.nul", std::nullopt},
        {"", std::nullopt},
        {".", std::nullopt},
        {"bars.csv", std::nullopt},
        {"\\\\?\\C:\\data\\nul.csv", std::nullopt},  // opened as written
        {"\\\\.\\NUL", std::nullopt},
        {"//./COM1", std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(windowsDeviceName(c.path), c.device) << c.path;
}

}  // namespace
}  // namespace kestrune
