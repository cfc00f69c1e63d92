// Shows a fixed-size top-level window centred on its screen, its frame
// included, in its final place from the first moment it is seen; and keeps
// it at its fixed size, in its place and out of the maximized and
// full-screen states, whatever the window manager does to it.
#pragma once

#include <QMarginsF>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace kestrune {

class FrameExtents;

class FixedPlacement final : public QObject {
public:
    // `window` has its fixed size (minimum = maximum) and its flags
    // already. The window manager is asked about its frame at once, so that
    // the answer is there by the time the window is shown.
    explicit FixedPlacement(QWidget& window);
    ~FixedPlacement() override;

    void showCentred();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPoint centredTopLeft(QSizeF framedSize, QPointF clientOffset) const;
    void takenOn();
    void finishShowing(std::optional<QMarginsF> frame);
    void showFramed(std::optional<QMarginsF> frame);
    void centreOnceFramed();
    void takeAnySizeOnWayland();
    Qt::WindowStates windowStates() const;
    bool inForcedState() const;
    void leaveForcedState();
    void disturbed();
    void restoreSoon();
    void restore();

    QWidget& window_;
    const QSize fixedSize_;
    std::unique_ptr<FrameExtents> frameExtents_;
    // Running while the window manager is given time to answer.
    QTimer* lettingGo_;
    // Running while the window has not yet stood still in a new place.
    QTimer* settling_;
    // Running while a window taken on minimized waits for its frame.
    QTimer* frameOverdue_;
    // Where the client area belongs: where it was shown, or where the user
    // last left it.
    QRect home_;
    bool askedBeforeShowing_ = false;
    // Shown minimized, until the window manager has taken the window on.
    bool awaitingTakeOn_ = false;
    bool placedWithFrame_ = false;
    bool shownOnce_ = false;
    bool restorePending_ = false;
    bool disturbed_ = false;
};

}  // namespace kestrune
