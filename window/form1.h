// The main window: price fields, level fields, commands and the banner.
#pragma once

#include <QWidget>
#include <array>

#include "calculate_command.h"
#include "form_layout.h"
#include "qt_calc_view.h"

class QLabel;
class QPushButton;
class QTimer;

namespace kestrune {

class BackgroundPictures;
class BannerController;
class FixedPlacement;
class ImageBox;
class ShapeFrame;
class TextBox;
class WindowServices;

class Form1 : public QWidget {
    Q_OBJECT

public:
    // The services are kept by reference and must outlive the window.
    explicit Form1(WindowServices& services, QWidget* parent = nullptr);
    ~Form1() override;

    // Null until createTextBoxes has run; the enum value is used directly as the array index.
    TextBox* field(Field field) const { return fields_[static_cast<std::size_t>(field)]; }
    QPushButton* cmdCalc() const { return cmdCalc_; }
    QPushButton* cmdClear() const { return cmdClear_; }
    QPushButton* cmdExit() const { return cmdExit_; }
    QPushButton* command1() const { return command1_; }
    // The index is not checked and must be below kBannerElements, so 0 to 6.
    ImageBox* imgAd(std::size_t index) const { return imgAd_[index]; }
    ImageBox* image1() const { return image1_; }
    ShapeFrame* shape1() const { return shape1_; }
    QTimer* timer1() const { return timer1_; }
    BannerController* banner() const { return banner_; }

    // Shows the window centred on its screen, with the caret in txtOpen.
    void showCentred();

signals:
    // Pointer movement over the window's bare surface, outside every control.
    void bareSurfaceMouseMoved();

protected:
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void createTextBoxes();
    void createLabels();
    void createButtons();
    void createPictures();
    void showFirstPictures(BackgroundPictures& pictures);
    void setTabOrder();

    void calculate();
    void clear();
    void help();
    void exit();

    // Declared ahead of view_, as is fields_: members are built in declaration order, and the view
    // is constructed from both.
    WindowServices& services_;
    FieldBoxes fields_{};
    // The control pointers below do not own anything. Qt deletes the controls with the window,
    // their parent.
    QPushButton* cmdCalc_ = nullptr;
    QPushButton* cmdClear_ = nullptr;
    QPushButton* cmdExit_ = nullptr;
    QPushButton* command1_ = nullptr;
    std::array<ImageBox*, kBannerElements> imgAd_{};
    ImageBox* image1_ = nullptr;
    ShapeFrame* shape1_ = nullptr;
    QTimer* timer1_ = nullptr;
    BannerController* banner_ = nullptr;
    QtCalcView view_;
    // Has to stay after view_, which its constructor takes.
    CalculateCommand calculate_;
    // Created in the constructor once the window's size is fixed, and used by showCentred.
    FixedPlacement* placement_ = nullptr;
};

}  // namespace kestrune
