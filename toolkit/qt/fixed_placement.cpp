#include "fixed_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>

#include "frame_extents.h"
#include "startup_marks.h"
#include "window_placement.h"

namespace kestrune {
namespace {

// A window manager that answers frame requests does so within a round trip
// or two; some say they do and never answer.
constexpr std::chrono::milliseconds kFrameAnswerPatience{50};
// A window manager takes a window on within a few milliseconds: the
// start-up waits this long for it, and the rest is done once it has, however
// long it takes.
constexpr std::chrono::milliseconds kFramingPatience{500};
// Only bounds the wait for the frame of a window manager that has taken the
// window on but never tells it.
constexpr std::chrono::milliseconds kFrameOverdue{5000};

// Time for the window manager to answer the end of a forced state, or to
// tell the state that came with a new size.
constexpr std::chrono::milliseconds kLetGoPatience{300};
// A place the window keeps this long is one the user chose.
constexpr std::chrono::milliseconds kSettlePatience{300};

constexpr Qt::WindowStates kForcedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

bool onWayland() { return QGuiApplication::platformName() == QLatin1String("wayland"); }

}  // namespace

FixedPlacement::FixedPlacement(QWidget& window)
    : QObject(&window),
      window_(window),
      fixedSize_(window.minimumSize()),
      frameExtents_(std::make_unique<FrameExtents>(window)),
      lettingGo_(new QTimer(this)),
      settling_(new QTimer(this)),
      frameOverdue_(new QTimer(this)) {
    frameOverdue_->setSingleShot(true);
    frameOverdue_->setInterval(kFrameOverdue);
    connect(frameOverdue_, &QTimer::timeout, this, [this] { finishShowing(std::nullopt); });
    lettingGo_->setSingleShot(true);
    lettingGo_->setInterval(kLetGoPatience);
    connect(lettingGo_, &QTimer::timeout, this, &FixedPlacement::restoreSoon);
    settling_->setSingleShot(true);
    settling_->setInterval(kSettlePatience);
    connect(settling_, &QTimer::timeout, this, [this] {
        if (!disturbed_ && window_.size() == fixedSize_ && !inForcedState()) home_ = window_.geometry();
    });
    window_.installEventFilter(this);
    frameExtents_->watchStates([this] { restoreSoon(); });
    // Acted on from the event loop, not inside the window manager's change.
    frameExtents_->watchTakingOn([this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                takenOn();
                centreOnceFramed();
            },
            Qt::QueuedConnection);
    });
    takeAnySizeOnWayland();
    askedBeforeShowing_ = frameExtents_->askBeforeShowing();
}

FixedPlacement::~FixedPlacement() = default;

// Where the client area must stand for a window of `framedSize`, whose
// client area lies `clientOffset` inside its frame, to stand in the middle
// of the screen. The frame may come in fractions of a pixel when the
// toolkit is scaled; only the result is rounded.
QPoint FixedPlacement::centredTopLeft(QSizeF framedSize, QPointF clientOffset) const {
    const QScreen* shownOn = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    const QRectF area = shownOn->availableGeometry();
    const Origin origin = centredClientOrigin({area.left(), area.top(), area.width(), area.height()},
                                              framedSize.width(), framedSize.height(), clientOffset.x(),
                                              clientOffset.y());
    return {origin.x, origin.y};
}

// The window manager's frame, before the window is seen. A window that
// starts minimized is taken on and framed, but not shown: where the window
// manager does not tell beforehand, the frame is learnt so, and the window is
// then moved into place while still minimized. However long the window
// manager takes over it, the window is restored only once it has been taken
// on: a restore sent while the window manager is still at it can be lost.
void FixedPlacement::showCentred() {
    if (askedBeforeShowing_) {
        if (const std::optional<QMarginsF> told = frameExtents_->await(kFrameAnswerPatience)) {
            showFramed(told);
            return;
        }
    }
    if (!frameExtents_->windowManagerRunning()) {
        showFramed(std::nullopt);
        return;
    }
    // Some window managers show the window for a moment before minimizing
    // it: then at least about where it will stay.
    window_.setGeometry(QRect(centredTopLeft(window_.size(), {}), window_.size()));
    window_.setWindowState(Qt::WindowMinimized);
    awaitingTakeOn_ = true;
    window_.show();
    // Where the window manager is slower than this, the rest is done once
    // it has taken the window on and framed it, from the event loop.
    frameExtents_->awaitTakenOnFramed(kFramingPatience);
    takenOn();
}

// Each time the window manager may have got further with the window shown
// minimized.
void FixedPlacement::takenOn() {
    if (!awaitingTakeOn_ || frameExtents_->takenOn() == FrameExtents::TakenOn::NotYet) return;
    if (const std::optional<QMarginsF> frame = frameExtents_->await(std::chrono::milliseconds(0))) {
        finishShowing(frame);
    } else if (!frameOverdue_->isActive()) {
        frameOverdue_->start();
    }
}

void FixedPlacement::finishShowing(std::optional<QMarginsF> frame) {
    if (!awaitingTakeOn_) return;
    awaitingTakeOn_ = false;
    frameOverdue_->stop();
    showFramed(frame);
}

void FixedPlacement::showFramed(std::optional<QMarginsF> frame) {
    markStartup("frame told");
    placedWithFrame_ = frame.has_value();
    // The client area goes where it will stay inside the centred frame.
    const QMarginsF margins = frame.value_or(QMarginsF());
    const QSizeF framedSize = QSizeF(window_.size()).grownBy(margins);
    home_ = QRect(centredTopLeft(framedSize, QPointF(margins.left(), margins.top())), window_.size());
    window_.setGeometry(home_);
    if (window_.isMinimized()) frameExtents_->moveManaged(home_, kFramingPatience);
    window_.setWindowState(Qt::WindowNoState);
    window_.show();
    window_.activateWindow();
    shownOnce_ = true;
}

// For a window manager that does not tell its frame before the window is
// shown: the framed window is centred once the frame is told.
void FixedPlacement::centreOnceFramed() {
    if (placedWithFrame_ || awaitingTakeOn_ || !shownOnce_ || disturbed_) return;
    const std::optional<QMarginsF> frame = frameExtents_->await(std::chrono::milliseconds(0));
    if (!frame) return;
    placedWithFrame_ = true;
    const QSizeF framedSize = QSizeF(fixedSize_).grownBy(*frame);
    home_ = QRect(centredTopLeft(framedSize, QPointF(frame->left(), frame->top())), fixedSize_);
    if (window_.geometry() != home_) window_.setGeometry(home_);
}

// A Wayland compositor that maximizes a window, or puts it full screen,
// insists on the size it gives and cuts off a client that keeps another, and
// Qt's own title bar there always has a maximize button: on Wayland the
// window takes any size it is given, and goes back to its own at once.
void FixedPlacement::takeAnySizeOnWayland() {
    if (onWayland()) {
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// The state the window itself holds. The widget's own copy forgets a
// forced state whenever the widget is moved or resized by code, though the
// window manager or compositor still holds the window in it.
Qt::WindowStates FixedPlacement::windowStates() const {
    const QWindow* handle = window_.windowHandle();
    return handle ? handle->windowStates() : window_.windowState();
}

// On X the server's word: the toolkit's own can be stale.
bool FixedPlacement::inForcedState() const {
    return frameExtents_->forcedState().value_or((windowStates() & kForcedStates) != 0);
}

void FixedPlacement::leaveForcedState() {
    window_.setWindowState(window_.windowState() & ~kForcedStates);
    if (QWindow* handle = window_.windowHandle(); handle && (handle->windowStates() & kForcedStates)) {
        handle->setWindowStates(handle->windowStates() & ~kForcedStates);
    }
    frameExtents_->leaveForcedState();
}

bool FixedPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::Move:
            if (!disturbed_) settling_->start();
            break;
        case QEvent::Resize:
            // A window manager can tell the size of a forced state before
            // the state itself: the size is put back only once it has said.
            if (window_.size() != fixedSize_) disturbed();
            break;
        case QEvent::WindowStateChange:
            if (windowStates() & kForcedStates) restoreSoon();
            break;
        default:
            break;
    }
    return false;
}

void FixedPlacement::disturbed() {
    disturbed_ = true;
    settling_->stop();
    if (!lettingGo_->isActive()) lettingGo_->start();
}

// Undone from the event loop, not inside the window manager's own change.
void FixedPlacement::restoreSoon() {
    if (restorePending_) return;
    restorePending_ = true;
    QMetaObject::invokeMethod(this, &FixedPlacement::restore, Qt::QueuedConnection);
}

// Out of a maximized or full-screen state first. The window manager lets go
// of the state only when it answers, and a Wayland compositor cuts off a
// client that takes another size before; and a size asked for while the
// state holds is taken by some window managers for the place to go back to
// afterwards. Size and place are put back once it has had the time to answer.
void FixedPlacement::restore() {
    restorePending_ = false;
    if (inForcedState()) {
        disturbed();
        leaveForcedState();
        lettingGo_->start();
        return;
    }
    if (lettingGo_->isActive() || !disturbed_) return;
    disturbed_ = false;
    if (!frameExtents_->onX11()) {
        // A Wayland client cannot place itself.
        if (window_.size() != fixedSize_) window_.resize(fixedSize_);
    } else if (window_.geometry() != home_) {
        window_.setGeometry(home_);
    }
}

}  // namespace kestrune
