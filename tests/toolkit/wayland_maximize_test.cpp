// The window on a Wayland compositor alone: a maximize or full-screen
// request, as Qt's own title bar makes it, neither ends the program (a
// compositor cuts off a maximized client that keeps another size) nor
// leaves the window anything but 593 x 480 and in its normal state.
#include <QApplication>
#include <QTest>
#include <QWindow>

#include "form1.h"
#include "recording_services.h"

namespace kestrune {

class WaylandMaximizeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland")); }

    void forcedStatesAreLeft_data() {
        QTest::addColumn<Qt::WindowStates>("forced");
        QTest::newRow("maximized") << Qt::WindowStates(Qt::WindowMaximized);
        QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen);
        QTest::newRow("both") << (Qt::WindowMaximized | Qt::WindowFullScreen);
    }

    void forcedStatesAreLeft() {
        QFETCH(Qt::WindowStates, forced);
        desktop::RecordingServices services;
        Form1 form(services);
        form.showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        bool wasForced = false;
        connect(form.windowHandle(), &QWindow::windowStateChanged, this,
                [&](Qt::WindowState state) { wasForced = wasForced || state != Qt::WindowNoState; });

        form.windowHandle()->setWindowStates(forced);
        QVERIFY(QTest::qWaitFor([&] { return wasForced; }, 5000));
        const auto settled = [&] { return form.windowState() == Qt::WindowNoState && form.size() == QSize(593, 480); };
        QVERIFY(QTest::qWaitFor(settled, 5000));
        // The compositor may answer in steps; once they are all answered the
        // window is still connected and back where it was.
        QTest::qWait(1000);
        QVERIFY(QTest::qWaitFor(settled, 5000));
    }
};

}  // namespace kestrune

QTEST_MAIN(kestrune::WaylandMaximizeTest)
#include "wayland_maximize_test.moc"
