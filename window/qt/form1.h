// The main window on Qt: the controls of the layout, their events handed to
// the window's rules.
#pragma once

#include <QWidget>

#include "form_logic.h"
#include "qt_form_view.h"

class QPushButton;
class QTimer;

namespace kestrune {

class BackgroundPictures;
class FixedPlacement;

class Form1 : public QWidget {
    Q_OBJECT

public:
    // The services must outlive the window, because its view goes on using them.
    explicit Form1(WindowServices& services, QWidget* parent = nullptr);
    ~Form1() override;

    // Null until createTextBoxes has stored the box for this field.
    TextBox* field(Field field) const { return controls_.fields[static_cast<std::size_t>(field)]; }
    QPushButton* cmdCalc() const { return cmdCalc_; }
    QPushButton* cmdClear() const { return cmdClear_; }
    QPushButton* cmdExit() const { return cmdExit_; }
    QPushButton* command1() const { return command1_; }
    // Unchecked index, to be kept below kBannerElements.
    ImageBox* imgAd(std::size_t index) const { return controls_.banner[index]; }
    ImageBox* image1() const { return image1_; }
    ShapeFrame* shape1() const { return controls_.frame; }
    QTimer* timer1() const { return controls_.timer; }
    // Gives callers the same object that the control events are sent to.
    FormLogic& logic() { return logic_; }

    // Shows the window centred on its screen, with the caret in txtOpen.
    void showCentred();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void createTextBoxes();
    void createLabels();
    void createButtons();
    void createPictures();
    void showFirstPictures(BackgroundPictures& pictures);
    // Needs the banner and the frame to exist, and runs last so that the frame ends up on top.
    void fitFrame();
    void setTabOrder();
    QPushButton* createButton(const ButtonPlace& place, Control control);

    // These three must stay in this order: the view is constructed from the controls and the logic
    // from the view, and members are built as declared.
    QtFormControls controls_;
    QtFormView view_;
    FormLogic logic_;
    // Non-owning pointers; the window, as parent, deletes the controls.
    QPushButton* cmdCalc_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QPushButton* command1_ = nullptr;
    ImageBox* image1_ = nullptr;
    FixedPlacement* placement_ = nullptr;
};

}  // namespace kestrune
