// The window as the X server shows it, at the scale factor the test runs
// at (QT_SCALE_FACTOR 1 or 2): each picture drawn over its whole box and as
// sharp as the drawing made for that scale, the labels apart from every
// field and button, and each status text whole inside txtStatus.
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <cstdlib>
#include <memory>
#include <optional>

#include "desktop_input.h"
#include "form1.h"
#include "form_layout.h"
#include "image_box.h"
#include "levels.h"
#include "recording_services.h"
#include "text_box.h"

using namespace kestrune;
using kestrune::desktop::RecordingServices;

namespace {

// The bounding box, in device pixels of `shot`, of the points of `area`
// for which `ink` holds.
template <typename Ink>
std::optional<QRect> inkExtent(const QImage& shot, const QRect& area, Ink ink) {
    // Clipping to the shot keeps every coordinate valid for pixelColor, so a caller may pass an
    // area that reaches past the window's edge.
    const QRect inside = area.intersected(shot.rect());
    // right starts at -1, below any pixel's x, and so doubles as the sign that no ink was found.
    int left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            if (!ink(shot.pixelColor(x, y))) continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    if (right < 0) return std::nullopt;
    // QRect takes both corners as inside the box, so a single inked pixel gives a 1x1 box, not an
    // empty one.
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// One channel below 235 is enough: pure red counts as ink by its green and blue of 0, while a
// near-white such as 240,240,240 does not.
bool notWhite(const QColor& colour) { return std::min({colour.red(), colour.green(), colour.blue()}) < 235; }
// All three channels must be below 128, so a saturated colour such as pure red is not dark.
bool dark(const QColor& colour) { return std::max({colour.red(), colour.green(), colour.blue()}) < 128; }

// The mean difference per channel between `shot`'s `area` and `picture`
// drawn at the area's size.
double difference(const QImage& shot, const QRect& area, const QImage& picture) {
    // The aspect ratio is ignored so that the scaled picture has exactly the area's size and one
    // x, y pair indexes both images.
    const QImage drawn = picture.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                             .convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int y = 0; y < area.height(); ++y) {
        for (int x = 0; x < area.width(); ++x) {
            // The area is not clipped here, unlike in inkExtent, so it has to lie wholly within
            // the shot.
            const QColor a = shot.pixelColor(area.left() + x, area.top() + y);
            const QColor b = drawn.pixelColor(x, y);
            sum += std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
        }
    }
    // The scale runs from 0 for equal images to 255. A difference of 3 in one channel of every
    // pixel comes out as 1.0.
    return sum / (3.0 * area.width() * area.height());
}

// Each edge is compared by itself with one pixel of slack, which absorbs rounding. Comparing sizes
// alone would let a shifted picture pass.
bool near(const QRect& a, const QRect& b) {
    return std::abs(a.left() - b.left()) <= 1 && std::abs(a.top() - b.top()) <= 1 &&
           std::abs(a.right() - b.right()) <= 1 && std::abs(a.bottom() - b.bottom()) <= 1;
}

// The length is passed along because a string_view need not end in a null character.
QString asset(std::string_view file) { return QStringLiteral(":/assets/") + QString::fromUtf8(file.data(), file.size()); }

}  // namespace

// One window serves every test in the class: initTestCase() shows it once, and each test that
// needs pixels takes its own shot of it.
class Form1ScaleDesktopTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void picturesFillTheirBoxesSharp_data();
    void picturesFillTheirBoxesSharp();
    void labelsStandApartFromFieldsAndButtons();
    void statusTextsAreWhole_data();
    void statusTextsAreWhole();

private:
    // The window as the X server has it, in device pixels, once two grabs
    // in a row agree: the painting is over.
    QImage settledShot() const;
    // Turns a widget's place into coordinates of the shot, which are device pixels from the form's
    // corner. At ratio 2 a 30x15 widget at 10,20 becomes 60x30 at 20,40. The widget must be a
    // descendant of the form, as mapTo requires.
    QRect devicePixels(const QWidget& widget) const {
        const QRect logical(widget.mapTo(form.get(), QPoint(0, 0)), widget.size());
        return {(QPointF(logical.topLeft()) * ratio).toPoint(), (QSizeF(logical.size()) * ratio).toSize()};
    }

    // Declared before form, because members are destroyed in reverse order and the form is built
    // on a reference to these services.
    std::unique_ptr<RecordingServices> services;
    std::unique_ptr<Form1> form;
    qreal ratio = 1;
};

void Form1ScaleDesktopTest::initTestCase() {
    services = std::make_unique<RecordingServices>();
    form = std::make_unique<Form1>(*services);
    // Stopped before the window is shown, so no tick can change the picture between two shots.
    form->timer1()->stop();  // the banner keeps its first picture
    form->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(form.get(), desktop::kShownWithinMs));
    // Read only once the window is exposed, when it is on its screen; devicePixels() and the
    // tolerances below all depend on it.
    ratio = form->devicePixelRatioF();
    qInfo("device pixel ratio %.2f", ratio);
}

void Form1ScaleDesktopTest::cleanupTestCase() {
    // The form goes first, since it was given a reference to the services.
    form.reset();
    services.reset();
}

QImage Form1ScaleDesktopTest::settledShot() const {
    QImage last;
    QImage shot;
    // qWaitFor handles events between tries, so outstanding paints go on. The first try cannot
    // succeed, as last is still null then. After ten seconds without two equal grabs the latest
    // one is returned with a warning, and the caller's own checks decide.
    const bool settled = QTest::qWaitFor(
        [&] {
            last = shot;
            shot = form->screen()->grabWindow(form->winId()).toImage().convertToFormat(QImage::Format_RGB32);
            return !last.isNull() && shot == last;
        },
        10000);
    if (!settled) qWarning("the window kept changing for 10 s");
    return shot;
}

void Form1ScaleDesktopTest::picturesFillTheirBoxesSharp_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("file");
    // data() is passed without a length, so these file names must be null-terminated.
    QTest::newRow("banner") << QStringLiteral("imgAd0") << QString::fromUtf8(bannerPictureFile(0).data());
    QTest::newRow("banknotes") << QStringLiteral("Image1") << QString::fromUtf8(kDecorationPictureFile.data());
}

void Form1ScaleDesktopTest::picturesFillTheirBoxesSharp() {
    QFETCH(QString, name);
    QFETCH(QString, file);
    const auto* box = form->findChild<ImageBox*>(name);
    QVERIFY(box);
    const QImage shot = settledShot();
    const QRect area = devicePixels(*box);
    // The ratio is turned into a DPI value because pictureScaleFor() takes one: ratio 2 asks for
    // the scale at twice the standard DPI.
    const int scale = pictureScaleFor(qRound(kStandardDpi * ratio));
    const QImage own(asset(pictureFileAt(file.toStdString(), scale)));
    QVERIFY(!own.isNull());

    // Over its whole box, and nothing outside it.
    const auto drawn = inkExtent(shot, area.adjusted(-8, -8, 8, 8), notWhite);
    QVERIFY(drawn);
    // A drawing may have white margins of its own, so the expected extent is measured from the
    // drawing at the box's size rather than taken to be the whole box.
    const QImage ownAtBox = own.scaled(area.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    const auto ownExtent = inkExtent(ownAtBox.convertToFormat(QImage::Format_RGB32), ownAtBox.rect(), notWhite);
    QVERIFY(ownExtent);
    // ownExtent counts from the drawing's corner; moving it by the box's corner makes it
    // comparable with the extent in the shot.
    const QRect expected = ownExtent->translated(area.topLeft());
    QVERIFY2(near(*drawn, expected), qPrintable(QStringLiteral("drawn over %1,%2 %3x%4, expected %5,%6 %7x%8")
                                                    .arg(drawn->x()).arg(drawn->y()).arg(drawn->width())
                                                    .arg(drawn->height()).arg(expected.x()).arg(expected.y())
                                                    .arg(expected.width()).arg(expected.height())));
    // As its drawing for this scale, not a smaller one enlarged.
    const double fromOwn = difference(shot, area, own);
    qInfo("%s: %.2f from its %dx drawing", qPrintable(name), fromOwn, scale);
    QVERIFY2(fromOwn < 3.0, qPrintable(QStringLiteral("%1 differs by %2 from its picture").arg(name).arg(fromOwn)));
    // Only above scale 1 is there a smaller drawing to tell apart. With a difference of 1.2 from
    // its own drawing, the picture must differ by more than 2.4 from the enlarged one.
    if (scale > 1) {
        const double fromSmall = difference(shot, area, QImage(asset(file.toStdString())));
        QVERIFY2(fromOwn * 2 < fromSmall, qPrintable(QStringLiteral("%1: %2 from the 2x drawing, %3 from the 1x one")
                                                         .arg(name).arg(fromOwn).arg(fromSmall)));
    }
}

void Form1ScaleDesktopTest::labelsStandApartFromFieldsAndButtons() {
    for (const QLabel* label : form->findChildren<QLabel*>()) {
        // Picture boxes are left out here, since only captions are meant, and so are labels that
        // do not show.
        if (qobject_cast<const ImageBox*>(label) || !label->isVisible()) continue;
        // geometry() is relative to the parent, so the comparison below holds for widgets with the
        // same parent. It stays in logical pixels and needs no shot.
        const QRect l = label->geometry();
        for (const QWidget* other : form->findChildren<QWidget*>()) {
            if (!qobject_cast<const TextBox*>(other) && !qobject_cast<const QPushButton*>(other)) continue;
            const QRect o = other->geometry();
            // A pixel at least between them: touching counts as meeting.
            const bool meet = l.left() <= o.right() + 1 && o.left() <= l.right() + 1 && l.top() <= o.bottom() + 1 &&
                              o.top() <= l.bottom() + 1;
            QVERIFY2(!meet, qPrintable(label->objectName() + QStringLiteral(" meets ") + other->objectName()));
        }
        // The caption is whole in the label.
        QVERIFY2(label->sizeHint().width() <= label->width(), qPrintable(label->objectName()));
    }
}

void Form1ScaleDesktopTest::statusTextsAreWhole_data() {
    QTest::addColumn<QString>("high");
    QTest::addColumn<QString>("low");
    QTest::addColumn<QString>("close");
    QTest::addColumn<QString>("status");
    // With the usual pivot, (high + low + close) / 3, the closes 1.9, 1.1 and 1.5 give about 1.63,
    // 1.37 and exactly 1.5, so the three rows reach the three status texts.
    QTest::newRow("above") << "2" << "1" << "1.9" << QString::fromUtf8(kCloseAbovePivot.data());
    QTest::newRow("below") << "2" << "1" << "1.1" << QString::fromUtf8(kCloseBelowPivot.data());
    QTest::newRow("on") << "2" << "1" << "1.5" << QString::fromUtf8(kCloseOnPivot.data());
}

void Form1ScaleDesktopTest::statusTextsAreWhole() {
    QFETCH(QString, high);
    QFETCH(QString, low);
    QFETCH(QString, close);
    QFETCH(QString, status);
    form->field(Field::High)->setText(high);
    form->field(Field::Low)->setText(low);
    form->field(Field::Close)->setText(close);
    form->cmdCalc()->click();
    TextBox* field = form->field(Field::Status);
    // click() runs the handler before it returns, so the text is already there. Checking it first
    // separates a wrong text from a badly drawn one.
    QCOMPARE(field->text(), status);
    const QImage shot = settledShot();
    // Inside the field's frame, two device pixels at 1x.
    const int edge = qCeil(2 * ratio);
    const QRect inner = devicePixels(*field).adjusted(edge, edge, -edge, -edge);
    const auto ink = inkExtent(shot, inner, dark);
    QVERIFY(ink);
    // The free space on each side is 0 when ink touches the inner edge, which the check below
    // takes for a cut text. The two sides may differ by 2 pixels at ratio 1 and by 4 at ratio 2.
    const int left = ink->left() - inner.left();
    const int right = inner.right() - ink->right();
    // Centred and whole: a cut text runs to one edge.
    QVERIFY2(left >= 1 && right >= 1 && std::abs(left - right) <= qCeil(2 * ratio),
             qPrintable(QStringLiteral("%1: %2 px free on its left, %3 on its right").arg(status).arg(left).arg(right)));
}

QTEST_MAIN(Form1ScaleDesktopTest)
#include "form1_scale_desktop_test.moc"
