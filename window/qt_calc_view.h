// The Calculate command's view of the main window's text boxes.
#pragma once

#include <array>

#include "calculate_command.h"

class QWidget;

namespace kestrune {

class TextBox;
class WindowServices;

// Field::Status has to be the last enumerator, since its value plus one is the number of boxes.
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Status) + 1;
using FieldBoxes = std::array<TextBox*, kFieldCount>;

class QtCalcView final : public CalcView {
public:
    QtCalcView(QWidget& owner, const FieldBoxes& fields, WindowServices& services)
        : owner_(owner), fields_(fields), services_(services) {}

    std::string fieldText(Field field) const override;
    void setFieldText(Field field, std::string_view text) override;
    void showMessage(std::string_view prompt, MessageStyle style, std::string_view title) override;

private:
    QWidget& owner_;
    // Refers to the window's own array, which has to outlive the view and have a box in each slot
    // that is read or written.
    const FieldBoxes& fields_;
    WindowServices& services_;
};

}  // namespace kestrune
