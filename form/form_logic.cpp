/*
 * Turns what the user does into calls on the view. Clicks are sent to the calculation, the
 * clearing of fields, the help box, the exit or the sponsor page; typing and focus have special
 * rules for the price fields alone. Between events it keeps the banner's counter and whether the
 * frame is shown.
 */
#include "form_logic.h"

#include "commands.h"
#include "form_layout.h"
#include "key_filter.h"
#include "sponsor_link.h"

namespace kestrune {
namespace {

class ViewPictures final : public BannerPictures {
public:
    explicit ViewPictures(FormView& view) : view_(view) {}

    bool hasElement(std::int16_t index) const override {
        // Ticks 7 to 9 find no element here, so the picture of element 6 stays up until the
        // counter starts again.
        return index >= 0 && static_cast<std::size_t>(index) < kBannerElements;
    }
    void showPictureOf(std::int16_t index) override { view_.showBannerPicture(index); }

private:
    FormView& view_;
};

}  // namespace

// The view is kept by reference and must outlive this object, while the help text and sponsor
// address are made once and owned.
FormLogic::FormLogic(FormView& view, const BuiltInTexts& texts)
    : view_(view),
      calculate_(view),
      helpText_(helpText(texts.website, texts.email)),
      sponsorPage_(sponsorPageUrl(texts.sponsorHost)) {}

void FormLogic::clicked(Control control) {
    switch (control) {
        case Control::Calculate: calculate_.run(); break;
        case Control::Clear: clear(); break;
        case Control::Help: help(); break;
        case Control::Exit: view_.end(); break;
        case Control::Banner:
            // Without a sponsor address, a click on the banner does nothing.
            if (!sponsorPage_.empty()) view_.openAddress(sponsorPage_);
            break;
        case Control::Field:
        case Control::Surface:
        case Control::Other: break;
    }
}

bool FormLogic::typed(Field field, char16_t character) {
    if (!isPriceField(field) || isPriceCharacter(character)) return true;
    // The warning comes first; the character is dropped once it is closed.
    view_.showMessage(kOnlyNumbersMessage, MessageStyle::Warning);
    return false;
}

void FormLogic::entered(Field field, Entry how) {
    if (isPriceField(field) && selectsOnEntry(how)) view_.selectAll(field);
}

void FormLogic::pointerMoved(Control over) {
    const std::optional<bool> shown = frameShownAfterMoveOver(over);
    // No value means the move decides nothing and the frame stays as it is. Repeated moves over
    // the same control stop here too, so the view is called only on a change.
    if (!shown || *shown == frameShown_) return;
    frameShown_ = *shown;
    view_.showFrame(frameShown_);
}

void FormLogic::ticked() {
    // The adapter can be made anew for each tick because the counter lives in rotation_.
    ViewPictures pictures(view_);
    rotation_.tick(pictures);
}

void FormLogic::clear() {
    for (const Field cleared : kClearOrder) view_.setFieldText(cleared, {});
}

void FormLogic::help() { view_.showMessage(helpText_, MessageStyle::Information, kHelpTitle); }

}  // namespace kestrune
