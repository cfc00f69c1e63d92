#include "form1.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <algorithm>
#include <vector>

#include "background_pictures.h"
#include "build_settings.h"
#include "fixed_placement.h"
#include "image_box.h"
#include "qt_layout.h"
#include "shape_frame.h"
#include "startup_marks.h"
#include "text_box.h"

// Resources of a static library must be registered by name, outside any
// namespace.
static void registerAssets() { Q_INIT_RESOURCE(assets); }

namespace kestrune {
namespace {

constexpr BuiltInTexts kBuiltIn{KESTRUNE_CONTACT_WEBSITE, KESTRUNE_CONTACT_EMAIL, KESTRUNE_SPONSOR_HOST};

QString assetPath(std::string_view file) { return QStringLiteral(":/assets/") + toQString(file); }

// The picture drawn for the screen's scale: 2x above 1x.
QString scaledAssetPath(std::string_view file) {
    const int dpi = qRound(kStandardDpi * qApp->devicePixelRatio());
    return assetPath(pictureFileAt(file, pictureScaleFor(dpi)));
}

// The pictures seen at the start: the banner's first, the decoration and
// the window's icon.
enum FirstPicture : qsizetype { kFirstBanner, kDecoration, kWindowIcon };
QStringList firstPictureFiles() {
    return {scaledAssetPath(bannerPictureFile(1)), scaledAssetPath(kDecorationPictureFile), assetPath(kIconFile)};
}

// Changes one role in a copy of the palette and leaves the widget's other colours alone.
void setTextColour(QWidget& widget, const QColor& colour) {
    QPalette palette = widget.palette();
    palette.setColor(QPalette::WindowText, colour);
    widget.setPalette(palette);
}

// Translates the text box's reason for gaining focus into the logic's own type, one to one. The
// switch has no default, so a compiler can warn when a new cause is not handled; a value outside
// the enum counts as First.
Entry entryOf(FocusCause cause) {
    switch (cause) {
        case FocusCause::Tab: return Entry::Tab;
        case FocusCause::Click: return Entry::Click;
        case FocusCause::First: return Entry::First;
        case FocusCause::Return: return Entry::Return;
    }
    return Entry::First;
}

}  // namespace

Form1::Form1(WindowServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowMinimizeButtonHint | Qt::WindowCloseButtonHint),
      view_(controls_, services),
      logic_(view_, kBuiltIn) {
    registerAssets();
    BackgroundPictures firstPictures(firstPictureFiles());
    markStartup("decoding begun");
    controls_.window = this;
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(toQString(kWindowTitle));
    setFixedSize(twipsToPixels(kClientWidthTwips), twipsToPixels(kClientHeightTwips));
    placement_ = new FixedPlacement(*this);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, toQColor(kWindowBackground));
    setPalette(palette);
    setAutoFillBackground(true);
    setMouseTracking(true);

    // Pictures and labels first: they lie on the window's surface, under
    // the text boxes and buttons.
    markStartup("window");
    createPictures();
    markStartup("picture boxes");
    createLabels();
    markStartup("labels");
    createTextBoxes();
    markStartup("text boxes");
    createButtons();
    setTabOrder();
    markStartup("buttons");
    showFirstPictures(firstPictures);
    markStartup("pictures");

    controls_.timer = new QTimer(this);
    controls_.timer->setObjectName(QStringLiteral("Timer1"));
    controls_.timer->setInterval(kBannerTimerMs);
    connect(controls_.timer, &QTimer::timeout, this, [this] { logic_.ticked(); });
    controls_.timer->start();
    // Load: every control exists with its layout, and the window is not yet
    // shown.
    fitFrame();
}

Form1::~Form1() = default;

void Form1::createPictures() {
    // Elements 0 and 1 get their picture once it is decoded; the others are
    // decoded when the banner first turns to them.
    for (std::size_t element = 0; element < kBannerElements; ++element) {
        auto* image = new ImageBox(this);
        image->setObjectName(QStringLiteral("imgAd%1").arg(element));
        image->setGeometry(toPixels(kBannerRects[element]));
        if (element > 1) image->setPictureFile(scaledAssetPath(bannerPictureFile(element)));
        image->setVisible(element == 0);
        controls_.banner[element] = image;
    }
    ImageBox* const banner = controls_.banner[0];
    banner->setAccessibleName(QStringLiteral("Sponsor banner"));
    connect(banner, &ImageBox::mouseMoved, this, [this] { logic_.pointerMoved(Control::Banner); });
    connect(banner, &ImageBox::clicked, this, [this] { logic_.clicked(Control::Banner); });

    image1_ = new ImageBox(this);
    image1_->setObjectName(QStringLiteral("Image1"));
    image1_->setGeometry(toPixels(kDecorationRect));
    image1_->setMouseTracking(false);

    controls_.frame = new ShapeFrame(toQColor(kFrameColour), kFrameLineWidth, this);
    controls_.frame->setObjectName(QStringLiteral("Shape1"));
    controls_.frame->setGeometry(toPixels(kFrameRect));
    controls_.frame->hide();
}

// Only element 0 is seen at the start, and element 1 holds the same picture.
void Form1::showFirstPictures(BackgroundPictures& pictures) {
    setWindowIcon(pictures.takeIcon(kWindowIcon));
    const qreal ratio = qApp->devicePixelRatio();
    const QPixmap firstBanner = pictureForBox(pictures.takeImage(kFirstBanner), controls_.banner[0]->size(), ratio);
    controls_.banner[0]->setPicture(firstBanner);
    controls_.banner[1]->setPicture(firstBanner);
    image1_->setPicture(pictureForBox(pictures.takeImage(kDecoration), image1_->size(), ratio));
}

// The frame takes the banner's place and size, and lies over it.
void Form1::fitFrame() {
    // Replaces the geometry taken from the layout in createPictures, so the frame follows the
    // banner even if the two tables differ. Raising it puts it above every control created since.
    controls_.frame->setGeometry(controls_.banner[0]->geometry());
    controls_.frame->raise();
}

void Form1::createLabels() {
    for (const LabelPlace& place : kLabels) {
        auto* label = new QLabel(toQString(place.caption), this);
        label->setObjectName(toQString(place.name));
        label->setFont(toQFont(place.font));
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        label->setFocusPolicy(Qt::NoFocus);
        if (place.colour) setTextColour(*label, toQColor(*place.colour));
        label->move(twipsToPixels(place.left), twipsToPixels(place.top));
        // Last, because the size depends on the caption and font set above.
        label->adjustSize();
    }
}

void Form1::createTextBoxes() {
    for (const TextBoxPlace& place : kTextBoxes) {
        auto* box = new TextBox(this);
        box->setObjectName(toQString(place.name));
        box->setGeometry(toPixels(place.twips));
        box->setLocked(place.locked);
        if (place.font) box->setFont(toQFont(*place.font));
        // Enter in a text box reaches no default button in a plain QWidget, so the click is made
        // here. The button does not exist yet, but the pointer is read only at the key press.
        connect(box, &TextBox::enterPressed, this, [this] { cmdCalc_->click(); });
        // Copied so that the lambdas can capture it by value and outlast this pass of the loop.
        // Inside the loop it hides the field() method.
        const Field field = place.field;
        box->onFocusIn = [this, field](FocusCause cause) { logic_.entered(field, entryOf(cause)); };
        if (isPriceField(field)) {
            box->onKeyPress = [this, field](int& keyCode) {
                // The logic decides whether the character is accepted; a code of 0 drops it.
                if (!logic_.typed(field, static_cast<char16_t>(keyCode))) keyCode = 0;
            };
        }
        controls_.fields[static_cast<std::size_t>(field)] = box;
    }
    for (const LabelPlace& place : kLabels) {
        field(place.describes)->setAccessibleName(toQString(place.caption));
        if (auto* label = findChild<QLabel*>(toQString(place.name))) label->setBuddy(field(place.describes));
    }
}

// The control value is captured by copy, so each button reports its own identity to the logic when
// clicked.
QPushButton* Form1::createButton(const ButtonPlace& place, Control control) {
    auto* button = new QPushButton(toQString(place.caption), this);
    button->setObjectName(toQString(place.name));
    button->setGeometry(toPixels(place.twips));
    button->setFont(toQFont(place.font));
    // Enter clicks the button that has the focus.
    button->setAutoDefault(true);
    button->setFocusPolicy(Qt::StrongFocus);
    connect(button, &QPushButton::clicked, this, [this, control] { logic_.clicked(control); });
    return button;
}

void Form1::createButtons() {
    command1_ = createButton(button("Command1"), Control::Help);
    cmdExit_ = createButton(button("cmdExit"), Control::Exit);
    cmdClear_ = createButton(button("cmdClear"), Control::Clear);
    cmdCalc_ = createButton(button("cmdCalc"), Control::Calculate);
    cmdCalc_->setDefault(true);
}

void Form1::setTabOrder() {
    std::vector<std::pair<int, QWidget*>> stops;
    for (const TextBoxPlace& place : kTextBoxes) stops.emplace_back(place.tabIndex, field(place.field));
    for (const ButtonPlace& place : kButtons) {
        stops.emplace_back(place.tabIndex, findChild<QPushButton*>(toQString(place.name)));
    }
    // Boxes and buttons have separate tables but share one numbering, so the stops are sorted
    // together by tab index.
    std::sort(stops.begin(), stops.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    // Links neighbours from front to back: each call puts the second widget right after the first.
    // Unqualified, the name would mean this class's own method.
    for (std::size_t i = 1; i < stops.size(); ++i) QWidget::setTabOrder(stops[i - 1].second, stops[i].second);
}

void Form1::showCentred() {
    // Qt remembers focus given to a hidden window and applies it on activation.
    field(Field::Open)->setFocus(Qt::OtherFocusReason);
    placement_->showCentred();
}

void Form1::mouseMoveEvent(QMouseEvent* event) {
    // Movement over a control that does not take it arrives here too; only
    // the bare surface counts as the window's own.
    logic_.pointerMoved(childAt(event->position().toPoint()) ? Control::Other : Control::Surface);
    QWidget::mouseMoveEvent(event);
}

}  // namespace kestrune
