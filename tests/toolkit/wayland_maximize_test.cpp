// The window on a Wayland compositor alone: a maximize or full-screen
// request, as Qt's own title bar makes it, neither ends the program (a
// compositor cuts off a maximized client that keeps another size) nor
// leaves the window anything but 593 x 480 and in its normal state; not
// even when the window is moved by code just as the state arrives, which
// makes the widget forget the state the compositor still holds.
#include <QApplication>
#include <QTest>
#include <QWindow>
#include <optional>

#include "form1.h"
#include "recording_services.h"

namespace kestrune {
namespace {

// Moves the window by code, once, as the compositor's forced state reaches
// it: before the window's own handling of that state.
class MoveOnForcedState : public QObject {
public:
    explicit MoveOnForcedState(QWidget& window) : window_(window) { window.installEventFilter(this); }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (!moved_ && event->type() == QEvent::WindowStateChange &&
            (window_.windowHandle()->windowStates() & (Qt::WindowMaximized | Qt::WindowFullScreen))) {
            moved_ = true;
            window_.move(window_.pos() + QPoint(1, 1));
        }
        return false;
    }

private:
    QWidget& window_;
    bool moved_ = false;
};

}  // namespace

class WaylandMaximizeTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("wayland")); }

    void forcedStatesAreLeft_data() {
        QTest::addColumn<Qt::WindowStates>("forced");
        QTest::addColumn<bool>("movedByCode");
        QTest::newRow("maximized") << Qt::WindowStates(Qt::WindowMaximized) << false;
        QTest::newRow("full screen") << Qt::WindowStates(Qt::WindowFullScreen) << false;
        QTest::newRow("both") << (Qt::WindowMaximized | Qt::WindowFullScreen) << false;
        QTest::newRow("maximized, moved by code") << Qt::WindowStates(Qt::WindowMaximized) << true;
        QTest::newRow("full screen, moved by code") << Qt::WindowStates(Qt::WindowFullScreen) << true;
    }

    void forcedStatesAreLeft() {
        QFETCH(Qt::WindowStates, forced);
        QFETCH(bool, movedByCode);
        desktop::RecordingServices services;
        Form1 form(services);
        std::optional<MoveOnForcedState> mover;
        if (movedByCode) mover.emplace(form);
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
        // window is still connected and back where it was. A late step is
        // watched for a second: a slow machine can only hide one, never make
        // this fail.
        QTest::qWait(1000);
        QVERIFY(QTest::qWaitFor(settled, 5000));
    }
};

}  // namespace kestrune

QTEST_MAIN(kestrune::WaylandMaximizeTest)
#include "wayland_maximize_test.moc"
