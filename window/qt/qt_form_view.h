// The window's rules' view of the Qt window: its text boxes, boxes, frame,
// banner and the desktop's services.
#pragma once

#include <QTimer>
#include <array>

#include "form_layout.h"
#include "form_view.h"

class QWidget;

namespace kestrune {

class ImageBox;
class ShapeFrame;
class TextBox;
class WindowServices;

// The array size follows from the last enumerator, so Field::Status has to stay last and the
// values have to run from 0, or box() would index past the end.
inline constexpr std::size_t kFieldCount = static_cast<std::size_t>(Field::Status) + 1;
using FieldBoxes = std::array<TextBox*, kFieldCount>;
using BannerElements = std::array<ImageBox*, kBannerElements>;

// The pointers are borrowed: the struct deletes none of them, and each is null until the window
// fills it in.
struct QtFormControls {
    QWidget* window = nullptr;
    FieldBoxes fields{};
    BannerElements banner{};
    ShapeFrame* frame = nullptr;
    QTimer* timer = nullptr;
};

class QtFormView final : public FormView {
public:
    QtFormView(const QtFormControls& controls, WindowServices& services)
        : controls_(controls), services_(services) {}

    std::string fieldText(Field field) const override;
    void setFieldText(Field field, std::string_view text) override;
    void showMessage(std::string_view prompt, MessageStyle style, std::string_view title) override;
    void selectAll(Field field) override;
    void showFrame(bool shown) override;
    void showBannerPicture(int element) override;
    void openAddress(std::string_view url) override;
    void end() override;

private:
    // Dereferences the slot without a check, so the field's box has to be filled in before the
    // rules ask for it.
    TextBox& box(Field field) const { return *controls_.fields[static_cast<std::size_t>(field)]; }

    // A reference, not a copy: the struct has to outlive the view, and pointers filled in later
    // are seen here.
    const QtFormControls& controls_;
    WindowServices& services_;
};

}  // namespace kestrune
