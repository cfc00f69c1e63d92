/*
 * Builds the fixed-size main window from layout tables and connects its controls to the work
 * behind them. The constructor creates pictures, labels, text boxes and buttons in that order,
 * then chains the tab stops and hands out the first pictures, since later steps look up controls
 * made by earlier ones. Text boxes are stored by field number in an array that the calculation
 * reaches through its view. Button clicks run the private command methods, while a one-second
 * timer and pointer movement drive the banner through its controller.
 */
#include "form1.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>

#include "background_pictures.h"
#include "banner_controller.h"
#include "build_settings.h"
#include "commands.h"
#include "fixed_placement.h"
#include "image_box.h"
#include "price_field.h"
#include "shape_frame.h"
#include "sponsor_link.h"
#include "text_box.h"
#include "window_services.h"

// Resources of a static library must be registered by name, outside any
// namespace.
static void registerAssets() { Q_INIT_RESOURCE(assets); }

namespace kestrune {
namespace {

// Each value is rounded on its own, halves downward: the decoration's 5880, 960, 2460, 3810 twips
// become 392, 64, 164, 254 pixels.
QRect toPixels(const Rect& twips) {
    return {twipsToPixels(twips.left), twipsToPixels(twips.top), twipsToPixels(twips.width),
            twipsToPixels(twips.height)};
}

QString bannerPicturePath(std::size_t element) {
    return QStringLiteral(":/assets/banner%1.gif").arg(element);
}

// The pictures seen at the start: the banner's first, the decoration and
// the window's icon.
enum FirstPicture : qsizetype { kFirstBanner, kDecoration, kWindowIcon };
// The order must match FirstPicture, whose values serve as positions in this list when the
// pictures are taken.
QStringList firstPictureFiles() {
    return {bannerPicturePath(1), QStringLiteral(":/assets/banknotes.jpg"), QStringLiteral(":/assets/kestrune.ico")};
}

// Works on a copy of the widget's palette, so that its other colour roles stay as they were.
void setTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

}  // namespace

// The view receives the box array while its entries are still null; nothing may calculate until
// createTextBoxes has filled it. The window flags leave out a maximize button, which fits the
// fixed size.
Form1::Form1(WindowServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      services_(services),
      view_(*this, fields_, services),
      calculate_(view_) {
    // Must come before the first use of a ":/assets/" path, which cannot be found until the
    // resources are registered.
    registerAssets();
    BackgroundPictures firstPictures(firstPictureFiles());
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QString::fromLatin1(kWindowTitle));
    // 8895 by 7200 twips gives a client area of 593 by 480 pixels.
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    placement_ = new FixedPlacement(*this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);
    setAutoFillBackground(true);
    setMouseTracking(true);

    // Pictures and labels first: they lie on the window's surface, under
    // the text boxes and buttons.
    createPictures();
    // Labels have to exist before createTextBoxes, which looks them up by name to make each one
    // the buddy of its box.
    createLabels();
    createTextBoxes();
    createButtons();
    setTabOrder();
    showFirstPictures(firstPictures);

    // Timeouts are delivered by the event loop, so starting the timer here does not make it fire
    // in the middle of construction.
    timer1_ = new QTimer(this);
    timer1_->setObjectName(QStringLiteral("Timer1"));
    timer1_->setInterval(kBannerTimerMs);
    timer1_->start();

    // The images, frame and timer are dereferenced or passed on here, so this has to follow their
    // creation.
    banner_ = new BannerController(imgAd_, *shape1_, *timer1_, services_,
                                   sponsorPageUrl(QStringLiteral(KESTRUNE_SPONSOR_HOST)), this);
    connect(this, &Form1::bareSurfaceMouseMoved, banner_, &BannerController::bareSurfaceMoved);
    // Load: every control exists with its layout, and the window is not yet
    // shown.
    banner_->fitFrame();
}

Form1::~Form1() = default;

void Form1::createPictures() {
    // Elements 0 and 1 get their picture once it is decoded; the others are
    // decoded when the banner first turns to them.
    for (std::size_t element = 0; element < kBannerElements; ++element) {
        auto* image = new ImageBox(this);
        image->setObjectName(QStringLiteral("imgAd%1").arg(element));
        image->setGeometry(toPixels(kBannerRects[element]));
        // Elements 2 to 6 are given a file here; 0 and 1 are filled by showFirstPictures.
        if (element > 1) image->setPictureFile(bannerPicturePath(element));
        image->setVisible(element == 0);
        imgAd_[element] = image;
    }
    imgAd_[0]->setAccessibleName(QStringLiteral("Sponsor banner"));

    image1_ = new ImageBox(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(toPixels(kDecorationRect));
    // ImageBox turns tracking on in its constructor. Turning it off keeps plain hovering over the
    // decoration from being reported by that image.
    image1_->setMouseTracking(false);

    shape1_ = new ShapeFrame(kFrameColour, kFrameLineWidth, this);
    shape1_->setObjectName(QStringLiteral("Shape1"));
    shape1_->setGeometry(toPixels(kFrameRect));
    // Without an explicit hide, a child created before its window is shown would appear together
    // with it.
    shape1_->hide();
    shape1_->raise();
}

// Only element 0 is seen at the start, and element 1 holds the same picture.
void Form1::showFirstPictures(BackgroundPictures& pictures) {
    setWindowIcon(pictures.takeIcon(kWindowIcon));
    // Taken once and kept, because two elements need the same picture.
    const QPixmap firstBanner = pictures.take(kFirstBanner);
    imgAd_[0]->setPicture(firstBanner);
    imgAd_[1]->setPicture(firstBanner);
    image1_->setPicture(pictures.take(kDecoration));
}

void Form1::createLabels() {
    for (const LabelPlace& place : kLabels) {
        auto* label = new QLabel(QString::fromLatin1(place.caption), this);
        label->setObjectName(QString::fromLatin1(place.name));
        label->setFont(layoutFont(place.font));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFocusPolicy(Qt::NoFocus);
        if (place.colour) setTextColour(*label, *place.colour);
        label->move(twipsToPixels(place.left), twipsToPixels(place.top));
        // The size follows from caption and font, so this comes after both are set.
        label->adjustSize();
    }
}

void Form1::createTextBoxes() {
    for (const TextBoxPlace& place : kTextBoxes) {
        auto* box = new TextBox(this);
        box->setObjectName(QString::fromLatin1(place.name));
        box->setGeometry(toPixels(place.twips));
        box->setLocked(place.locked);
        if (place.font) box->setFont(layoutFont(*place.font));
        // A plain QWidget, unlike QDialog, does not pass Enter on to its default button, so each
        // box clicks Calculate itself. The button is created later, which is fine because the
        // pointer is read only when Enter is pressed.
        connect(box, &TextBox::enterPressed, this, [this] { cmdCalc_->click(); });
        fields_[static_cast<std::size_t>(place.field)] = box;
    }
    for (const LabelPlace& place : kLabels) {
        // Runs after the loop above so that the box of each described field already exists.
        field(place.describes)->setAccessibleName(QString::fromLatin1(place.caption));
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(place.name))) label->setBuddy(field(place.describes));
    }
    // Only these four inputs get the key filter and select their text on entry; the other boxes
    // keep their ordinary behaviour.
    for (const Field price : {Field::Open, Field::High, Field::Low, Field::Close}) {
        makePriceField(*field(price), services_);
    }
}

void Form1::createButtons() {
    for (const ButtonPlace& place : kButtons) {
        auto* button = new QPushButton(QString::fromLatin1(place.caption), this);
        button->setObjectName(QString::fromLatin1(place.name));
        button->setGeometry(toPixels(place.twips));
        button->setFont(layoutFont(place.font));
        // Enter clicks the button that has the focus.
        button->setAutoDefault(true);
        button->setFocusPolicy(Qt::StrongFocus);
    }
    // The names must match those in kButtons: findChild gives null for an unknown name, and these
    // pointers are used straight away.
    cmdCalc_ = findChild<QPushButton*>(QStringLiteral("cmdCalc"));
    cmdClear_ = findChild<QPushButton*>(QStringLiteral("cmdClear"));
    cmdExit_ = findChild<QPushButton*>(QStringLiteral("cmdExit"));
    command1_ = findChild<QPushButton*>(QStringLiteral("Command1"));
    cmdCalc_->setDefault(true);
    connect(cmdCalc_, &QPushButton::clicked, this, &Form1::calculate);
    connect(cmdClear_, &QPushButton::clicked, this, &Form1::clear);
    connect(command1_, &QPushButton::clicked, this, &Form1::help);
    connect(cmdExit_, &QPushButton::clicked, this, &Form1::exit);
}

void Form1::setTabOrder() {
    std::vector<std::pair<int, QWidget*>> stops;
    for (const TextBoxPlace& place : kTextBoxes) stops.emplace_back(place.tabIndex, field(place.field));
    for (const ButtonPlace& place : kButtons) {
        stops.emplace_back(place.tabIndex, findChild<QPushButton*>(QString::fromLatin1(place.name)));
    }
    // Text boxes and buttons come from separate tables, so their tab indexes are merged into one
    // ascending sequence before linking.
    std::sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Each call places the second widget after the first, so the pairs must be linked from front
    // to back. The qualified name is needed because this class has its own setTabOrder.
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
}

void Form1::calculate() { calculate_.run(); }

void Form1::clear() {
    for (const Field cleared : kClearOrder) field(cleared)->setText(QString());
}

void Form1::help() {
    services_.showMessage(this, QString::fromStdString(helpText(KESTRUNE_CONTACT_WEBSITE, KESTRUNE_CONTACT_EMAIL)),
                          MessageStyle::Information, QString::fromLatin1(kHelpTitle));
}

void Form1::exit() {
    // Stopped first, so that no further banner tick comes while the program is ending.
    timer1_->stop();
    services_.end();
}

void Form1::showCentred() {
    // Focus set before the window is shown is remembered and takes effect when the window becomes
    // active.
    field(Field::Open)->setFocus(Qt::OtherFocusReason);
    placement_->showCentred();
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    // Movement over a control that does not take it arrives here too; only
    // the bare surface counts.
    if (!childAt(event->position().toPoint())) emit bareSurfaceMouseMoved();
    QWidget::mouseMoveEvent(event);
}

}  // namespace kestrune
