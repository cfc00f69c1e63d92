// Prints the text that the window's Help command hands to its message box,
// as a program built with the present build settings makes it: through the
// window's rules, which both windows share, with the values compiled in.
#include <cstdio>
#include <string>
#include <vector>

#include "build_settings.h"
#include "form_logic.h"

namespace {

class HelpBoxView final : public kestrune::FormView {
public:
    std::string fieldText(kestrune::Field) const override { return {}; }
    void setFieldText(kestrune::Field, std::string_view) override {}
    void showMessage(std::string_view prompt, kestrune::MessageStyle, std::string_view) override {
        prompts.emplace_back(prompt);
    }
    void selectAll(kestrune::Field) override {}
    void showFrame(bool) override {}
    void showBannerPicture(int) override {}
    void openAddress(std::string_view) override {}
    void end() override {}

    std::vector<std::string> prompts;
};

}  // namespace

int main() {
    HelpBoxView view;
    kestrune::FormLogic form(view, {KESTRUNE_CONTACT_WEBSITE, KESTRUNE_CONTACT_EMAIL, KESTRUNE_SPONSOR_HOST});
    form.clicked(kestrune::Control::Help);
    if (view.prompts.size() != 1) {
        std::fprintf(stderr, "help_box_text: %zu message boxes instead of one\n", view.prompts.size());
        return 1;
    }
    const std::string& text = view.prompts.front();
    const bool written = std::fwrite(text.data(), 1, text.size(), stdout) == text.size();
    return written && std::fflush(stdout) == 0 ? 0 : 1;
}
