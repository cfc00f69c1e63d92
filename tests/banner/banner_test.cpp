/*
 * Drives a real form with synthetic mouse events and hand-made ticks, then checks its banner: when
 * the frame around it shows, which picture it carries, and what address a click hands to the
 * services. Mouse events go to the form's window rather than to a control, so Qt's own hit-testing
 * decides which control receives them. Qt calls init and cleanup around every test run, including
 * each data row, so frame state, tick count and recorded addresses start afresh each time.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "build_settings.h"
#include "fake_services.h"
#include "form1.h"
#include "image_box.h"
#include "shape_frame.h"

using namespace kestrune;

class BannerTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void frameFollowsPointerMovement_data();
    void frameFollowsPointerMovement();
    void frameIsDrawnOverThePictureInDarkRed();
    void loadFitsTheFrameOverTheBanner();
    void ticksCycleThePictures();
    void clickOpensTheSponsorPageOncePerClick();
    void onlyTheBannerOpensThePage();

private:
    // geometry() is relative to the parent, so its centre serves as a window position only for
    // direct children of the form. A misspelt name aborts the whole run instead of failing one
    // test.
    QPoint centreOf(const char* name) const {
        auto* widget = form->findChild<QWidget*>(QString::fromLatin1(name));
        if (!widget) qFatal("no control %s", name);
        return widget->geometry().center();
    }
    void moveTo(QPoint point) { QTest::mouseMove(form->windowHandle(), point); }

    // Owned here and rebuilt for each run. The form is constructed on a reference to the services,
    // so they are created before it and deleted after it.
    FakeServices* services = nullptr;
    Form1* form = nullptr;
};

void BannerTest::init() {
    services = new FakeServices;
    form = new Form1(*services);
    form->timer1()->stop();  // ticks are driven by hand here
    form->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(form));
}

void BannerTest::cleanup() {
    delete form;
    delete services;
}

// Each name becomes a row, and the test of the same name runs once for it.
void BannerTest::frameFollowsPointerMovement_data() {
    QTest::addColumn<QString>("over");
    for (const char* name : {"lblH4", "lnlR1", "txtOpen", "txtPivot", "cmdCalc", "Command1", "Image1", "lblStatus"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

// Only the banner shows the frame and only the bare form hides it; a control leaves it as it was.
// The control is therefore entered twice, once with the frame shown and once with it hidden.
void BannerTest::frameFollowsPointerMovement() {
    QFETCH(QString, over);
    const QPoint bare(8, 470);  // below-left of the banner: no control there
    // Guards the chosen point: a control placed there later fails here instead of confusing the
    // checks on hiding.
    QVERIFY(!form->childAt(bare));
    QVERIFY(!form->shape1()->isVisible());

    moveTo(centreOf("imgAd0"));
    QVERIFY(form->shape1()->isVisible());
    moveTo(centreOf("imgAd0") + QPoint(40, 10));
    QVERIFY(form->shape1()->isVisible());

    // Another control neither hides nor shows the frame.
    moveTo(centreOf(over.toLatin1().constData()));
    QVERIFY2(form->shape1()->isVisible(), "moving onto a control hid the frame");
    moveTo(bare);
    QVERIFY(!form->shape1()->isVisible());
    moveTo(centreOf(over.toLatin1().constData()));
    QVERIFY2(!form->shape1()->isVisible(), "moving over a control showed the frame");
    moveTo(bare + QPoint(2, 0));
    QVERIFY(!form->shape1()->isVisible());
}

void BannerTest::frameIsDrawnOverThePictureInDarkRed() {
    moveTo(centreOf("imgAd0"));
    QVERIFY(form->shape1()->isVisible());
    const QImage shot = form->grab().toImage();
    const QRect banner = form->imgAd(0)->geometry();
    // The border is three pixels wide: insets 0, 1 and 2 are red, and inset 3 below must already
    // show the picture.
    for (int inset = 0; inset < 3; ++inset) {
        QCOMPARE(QColor(shot.pixel(banner.left() + inset, banner.center().y())), QColor(192, 0, 0));
        QCOMPARE(QColor(shot.pixel(banner.center().x(), banner.bottom() - inset)), QColor(192, 0, 0));
    }
    const QImage picture = form->imgAd(0)->picture().toImage();
    QCOMPARE(QColor(shot.pixel(banner.left() + 3, banner.center().y())),
             QColor(picture.pixel(3, banner.height() / 2)));
    // Without this the visible frame, lying on top, would take the mouse events meant for the
    // banner.
    QVERIFY(form->shape1()->testAttribute(Qt::WA_TransparentForMouseEvents));
}

void BannerTest::loadFitsTheFrameOverTheBanner() {
    QCOMPARE(form->shape1()->geometry(), form->imgAd(0)->geometry());
    QVERIFY(form->shape1()->isHidden());
    // Qt paints sibling widgets in child-list order, so a higher index lies on top.
    const QObjectList stack = form->children();
    QVERIFY2(stack.indexOf(form->shape1()) > stack.indexOf(form->imgAd(0)), "the frame lies under the banner");
}

void BannerTest::ticksCycleThePictures() {
    auto pictureOf = [this](std::size_t element) { return form->imgAd(element)->picture().toImage(); };
    QCOMPARE(form->imgAd(0)->picture().toImage(), pictureOf(1));
    // Neighbouring pictures must differ, or a missed step would go unnoticed below.
    for (std::size_t element = 2; element <= 6; ++element) QVERIFY(pictureOf(element) != pictureOf(element - 1));
    // Pairs of tick and expected element. A cycle lasts nine ticks, with element 6 held for the
    // last four: tick n shows min((n - 1) % 9 + 1, 6), so tick 18 gives 6 and tick 19 gives 1.
    const QList<std::pair<int, int>> schedule = {{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}, {6, 6}, {7, 6},
                                                 {8, 6}, {9, 6}, {10, 1}, {11, 2}, {18, 6}, {19, 1}};
    int ticks = 0;
    for (const auto& [tick, element] : schedule) {
        while (ticks < tick) {
            form->logic().ticked();
            ++ticks;
        }
        QVERIFY2(form->imgAd(0)->picture().toImage() == pictureOf(static_cast<std::size_t>(element)),
                 qPrintable(QStringLiteral("tick %1").arg(tick)));
    }

    // A picture that cannot be set is skipped; the cycle keeps its pace.
    form->imgAd(3)->setPicture(QPixmap());
    // Nineteen ticks have passed, so these nine make a full cycle: tick 21 falls on the emptied
    // element 3, and tick 28 is back at 1.
    for (int tick = 20; tick <= 28; ++tick) form->logic().ticked();
    QVERIFY(form->imgAd(0)->picture().toImage() == pictureOf(1));
}

void BannerTest::clickOpensTheSponsorPageOncePerClick() {
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, centreOf("imgAd0"));
    // Checked without waiting, so the address must be recorded while the click is being delivered.
    QCOMPARE(services->openedUrls.size(), 1);
    const QUrl opened = services->openedUrls[0];
    QCOMPARE(opened.scheme(), QStringLiteral("http"));
    QCOMPARE(opened.host(), QStringLiteral(KESTRUNE_SPONSOR_HOST));
    QCOMPARE(opened.path(), QStringLiteral("/index.php"));
    QCOMPARE(opened.query(), QStringLiteral("id=12378"));
    QCOMPARE(opened.toString(), QStringLiteral("http://" KESTRUNE_SPONSOR_HOST "/index.php?id=12378"));
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, centreOf("imgAd0") + QPoint(100, 20));
    QCOMPARE(services->openedUrls.size(), 2);
    QVERIFY(services->messages.isEmpty());
}

void BannerTest::onlyTheBannerOpensThePage() {
    for (const char* name : {"Image1", "lblPivot"}) QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, centreOf(name));
    QTest::mouseClick(form->windowHandle(), Qt::LeftButton, {}, QPoint(8, 470));
    // A press on the banner released elsewhere is no click.
    QTest::mousePress(form->windowHandle(), Qt::LeftButton, {}, centreOf("imgAd0"));
    // Qt sends the release to the control that took the press, so the banner itself sees it, at a
    // position outside its bounds.
    QTest::mouseRelease(form->windowHandle(), Qt::LeftButton, {}, centreOf("Image1"));
    QVERIFY(services->openedUrls.isEmpty());
}

QTEST_MAIN(BannerTest)
#include "banner_test.moc"
