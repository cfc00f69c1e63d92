#include "desktop_input.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFocusEvent>
#include <QProcess>
#include <QTest>
#include <QWidget>

namespace kestrune::desktop {
namespace {

// A point of `widget` in the X server's pixels, from the top left corner of
// its window: the server, not Qt, knows where the window manager put it.
// Qt's scale factor stands between the two.
QStringList moveTo(const QWidget& widget, QPoint point) {
    // At a scale factor of 2 the window point (10, 20) is native pixel (20, 40).
    const QPoint native = widget.mapTo(widget.window(), point) * widget.devicePixelRatioF();
    const QString window = QString::number(widget.window()->winId());
    // --sync waits until the pointer has moved, for ever where it already
    // stands on the point: it steps beside the point first.
    return {QStringLiteral("mousemove"), QStringLiteral("--window"), window, QString::number(native.x() + 1),
            QString::number(native.y()), QStringLiteral("mousemove"), QStringLiteral("--sync"),
            QStringLiteral("--window"), window, QString::number(native.x()), QString::number(native.y())};
}

}  // namespace

bool xdotool(const QStringList& arguments) {
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedChannels);
    process.start(QStringLiteral("xdotool"), arguments);
    // The application's event loop does not run during this wait, so success means that the input
    // was sent, not that a widget has handled it.
    if (!process.waitForFinished(10000)) return false;
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

bool pressKeys(const QStringList& keys) {
    return xdotool(QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + keys);
}

bool type(const QString& text) {
    return xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("30"), text});
}

bool clickAt(const QWidget& widget, QPoint point, int button, int count) {
    return xdotool(moveTo(widget, point) + QStringList{QStringLiteral("click"), QStringLiteral("--repeat"),
                                                       QString::number(count), QStringLiteral("--delay"),
                                                       QStringLiteral("60"), QString::number(button)});
}

bool dragAcross(const QWidget& widget, QPoint from, QPoint to) {
    // The pointer stops halfway with the button held: from (0, 0) to (40, 20) it passes (20, 10).
    return xdotool(moveTo(widget, from) + QStringList{QStringLiteral("mousedown"), QStringLiteral("1")}) &&
           xdotool(moveTo(widget, (from + to) / 2)) && xdotool(moveTo(widget, to)) &&
           xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
}

bool activate(const QWidget& window) {
    return xdotool({QStringLiteral("windowactivate"), QStringLiteral("--sync"), QString::number(window.winId())});
}

bool waitFor(const std::function<bool()>& ready) { return QTest::qWaitFor(ready, 10000); }

BoxAnswerer::BoxAnswerer() {
    poller_.setInterval(20);
    QObject::connect(&poller_, &QTimer::timeout, [this] { poll(); });
    watchdog_.setSingleShot(true);
    watchdog_.setInterval(kGiveUpAfter);
    QObject::connect(&watchdog_, &QTimer::timeout, [this] {
        poller_.stop();
        gaveUp_ = true;
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) box->done(0);
    });
}

void BoxAnswerer::arm(Answer answer, std::function<void(QMessageBox&)> look) {
    answer_ = answer;
    look_ = std::move(look);
    seen_.reset();
    sent_ = false;
    gaveUp_ = false;
    poller_.start();
    watchdog_.start();
}

bool BoxAnswerer::closed() const { return sent_ && !gaveUp_ && !QApplication::activeModalWidget(); }

// Runs inside the box's own event loop, while the test waits for the key
// that brought the box up.
void BoxAnswerer::poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (sent_) {
        if (!box) {
            poller_.stop();
            watchdog_.stop();
        }
        return;
    }
    if (!box || !box->isVisible() || QApplication::activeWindow() != box) return;
    seen_ = SeenBox{box->windowTitle(), box->text(), box->icon()};
    if (look_) look_(*box);
    // The look may wait; should the box have gone meanwhile, a key sent now
    // would land in the window below and could open a box nobody answers.
    if (gaveUp_ || QApplication::activeModalWidget() != box || QApplication::activeWindow() != box) return;
    QAbstractButton* ok = box->button(QMessageBox::Ok);
    switch (answer_) {
        case Answer::Enter: sent_ = pressKeys({QStringLiteral("Return")}); break;
        case Answer::Space: sent_ = pressKeys({QStringLiteral("space")}); break;
        case Answer::Escape: sent_ = pressKeys({QStringLiteral("Escape")}); break;
        case Answer::Click: sent_ = ok && clickAt(*ok, ok->rect().center()); break;
    }
}

// The watched widget is the parent and deletes the log, so a log not made with new must be gone
// before the widget.
FocusLog::FocusLog(QWidget& watched) : QObject(&watched) { watched.installEventFilter(this); }

bool FocusLog::eventFilter(QObject*, QEvent* event) {
    if (event->type() == QEvent::FocusIn) in.append(static_cast<QFocusEvent*>(event)->reason());
    if (event->type() == QEvent::FocusOut) out.append(static_cast<QFocusEvent*>(event)->reason());
    // False passes the event on, so the widget handles its focus changes as if unwatched.
    return false;
}

}  // namespace kestrune::desktop
