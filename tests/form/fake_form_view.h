// A window that records, in one log, everything the rules asked of it.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <vector>

#include "form_view.h"

namespace kestrune {

// The table is indexed by the enumerator's numeric value, so its order must be that of Field: a
// name out of place would make the log blame the wrong box.
inline std::string fieldName(Field field) {
    static constexpr std::array<const char*, 20> names = {
        "Open", "High", "Low", "Close", "Pivot", "S1", "S2", "S3", "R1", "R2",
        "R3",   "H1",   "H2",  "H3",    "H4",    "L1", "L2", "L3", "L4", "Status"};
    return names[static_cast<std::size_t>(field)];
}

class FakeFormView final : public FormView {
public:
    std::string fieldText(Field field) const override { return texts[static_cast<std::size_t>(field)]; }
    void setFieldText(Field field, std::string_view text) override {
        texts[static_cast<std::size_t>(field)] = text;
        // An empty text leaves the entry ending in a space, as in "set Open ", and tests compare
        // it that way.
        log.push_back("set " + fieldName(field) + " " + std::string(text));
    }
    void showMessage(std::string_view prompt, MessageStyle style, std::string_view title) override {
        // The style is logged as its number, so a warning reads "box 48 [] Only Numbers Allowed".
        log.push_back("box " + std::to_string(static_cast<int>(style)) + " [" + std::string(title) + "] " +
                      std::string(prompt));
    }
    void selectAll(Field field) override { log.push_back("select " + fieldName(field)); }
    void showFrame(bool shown) override { log.push_back(shown ? "frame shown" : "frame hidden"); }
    void showBannerPicture(int element) override {
        // Throws before logging, so a picture that fails leaves no entry.
        if (element == failingElement) throw std::runtime_error("no picture");
        log.push_back("picture " + std::to_string(element));
    }
    void openAddress(std::string_view url) override { log.push_back("open " + std::string(url)); }
    void end() override { log.push_back("end"); }

    std::array<std::string, 20> texts;
    std::vector<std::string> log;
    // No element from 0 up equals -1, so no picture fails until a test names one.
    int failingElement = -1;
};

}  // namespace kestrune
