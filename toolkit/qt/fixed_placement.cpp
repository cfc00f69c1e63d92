#include "fixed_placement.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <chrono>

#include "frame_extents.h"

namespace kestrune {
namespace {

// A window manager that answers frame requests does so within a round trip
// or two; some say they do and never answer.
constexpr std::chrono::milliseconds kFrameAnswerPatience{50};
// A window manager takes a window on within a few milliseconds; this only
// bounds the wait for one that never does.
constexpr std::chrono::milliseconds kFramingPatience{500};

// Time for the window manager to answer the end of a forced state.
constexpr std::chrono::milliseconds kLetGoPatience{300};

constexpr Qt::WindowStates kForcedStates = Qt::WindowMaximized | Qt::WindowFullScreen;

}  // namespace

FixedPlacement::FixedPlacement(QWidget& window)
    : QObject(&window),
      window_(window),
      fixedSize_(window.minimumSize()),
      frameExtents_(std::make_unique<FrameExtents>(window)),
      lettingGo_(new QTimer(this)) {
    lettingGo_->setSingleShot(true);
    lettingGo_->setInterval(kLetGoPatience);
    connect(lettingGo_, &QTimer::timeout, this, &FixedPlacement::restoreSoon);
    window_.installEventFilter(this);
    takeAnySizeOnWayland();
    askedBeforeShowing_ = frameExtents_->askBeforeShowing();
}

FixedPlacement::~FixedPlacement() = default;

// Where a window of `framedSize` must stand for the middle of the screen.
QPoint FixedPlacement::centredTopLeft(QSize framedSize) const {
    const QScreen* shownOn = window_.screen() ? window_.screen() : QGuiApplication::primaryScreen();
    return shownOn->availableGeometry().center() - QPoint(framedSize.width() / 2, framedSize.height() / 2) +
           QPoint(1, 1);
}

// The window manager's frame, before the window is seen. A window that
// starts minimized is taken on and framed, but not shown: where the window
// manager does not tell beforehand, the frame is learnt so, and the window is
// then moved into place while still minimized.
std::optional<QMargins> FixedPlacement::frameBeforeSeen() {
    if (askedBeforeShowing_) {
        if (const std::optional<QMargins> told = frameExtents_->await(kFrameAnswerPatience)) return told;
    }
    if (!frameExtents_->windowManagerRunning()) return std::nullopt;
    window_.setWindowState(Qt::WindowMinimized);
    window_.show();
    return frameExtents_->await(kFramingPatience);
}

void FixedPlacement::showCentred() {
    const std::optional<QMargins> frame = frameBeforeSeen();
    placedWithFrame_ = frame.has_value();
    // The client area goes where it will stay inside the centred frame.
    const QMargins margins = frame.value_or(QMargins());
    const QRect client(centredTopLeft(window_.size().grownBy(margins)) + QPoint(margins.left(), margins.top()),
                       window_.size());
    window_.setGeometry(client);
    if (window_.isMinimized()) frameExtents_->moveManaged(client, kFramingPatience);
    window_.setWindowState(Qt::WindowNoState);
    window_.show();
    window_.activateWindow();
}

// A Wayland compositor that maximizes a window, or puts it full screen,
// insists on the size it gives and cuts off a client that keeps another, and
// Qt's own title bar there always has a maximize button: on Wayland the
// window takes any size it is given, and goes back to its own at once.
void FixedPlacement::takeAnySizeOnWayland() {
    if (QGuiApplication::platformName() == QLatin1String("wayland")) {
        window_.setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }
}

// For a window manager that cannot tell its frame beforehand: centre the
// framed window once the frame is there.
void FixedPlacement::centreOnceFramed() {
    QTimer::singleShot(100, this, [this] {
        const QPoint framedTopLeft = centredTopLeft(window_.frameGeometry().size());
        if (window_.frameGeometry().topLeft() != framedTopLeft) window_.move(framedTopLeft);
    });
}

bool FixedPlacement::eventFilter(QObject* watched, QEvent* event) {
    if (watched != &window_) return false;
    switch (event->type()) {
        case QEvent::Show:
            if (!shownOnce_ && !placedWithFrame_) centreOnceFramed();
            shownOnce_ = true;
            break;
        case QEvent::Resize:
            if (window_.size() != fixedSize_) restoreSoon();
            break;
        case QEvent::WindowStateChange:
            if (window_.windowState() & kForcedStates) restoreSoon();
            break;
        default:
            break;
    }
    return false;
}

// Undone from the event loop, not inside the window manager's own change.
void FixedPlacement::restoreSoon() {
    if (restorePending_) return;
    restorePending_ = true;
    QMetaObject::invokeMethod(this, &FixedPlacement::restore, Qt::QueuedConnection);
}

// Out of a maximized or full-screen state first. The window manager lets go
// of the state only when it answers, and a Wayland compositor cuts off a
// client that takes another size before: the size is undone once it has had
// the time to answer.
void FixedPlacement::restore() {
    restorePending_ = false;
    if (window_.windowState() & kForcedStates) {
        window_.setWindowState(window_.windowState() & ~kForcedStates);
        lettingGo_->start();
        return;
    }
    if (lettingGo_->isActive()) return;
    if (window_.size() != fixedSize_) window_.resize(fixedSize_);
}

}  // namespace kestrune
