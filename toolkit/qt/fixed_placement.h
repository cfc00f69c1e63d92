// Shows a fixed-size top-level window centred on its screen, its frame
// included, in its final place from the first moment it is seen; and keeps
// it at its fixed size and out of the maximized state, whatever the window
// manager does to it.
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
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
    QPoint centredTopLeft(QSize framedSize) const;
    std::optional<QMargins> frameBeforeSeen();
    void centreOnceFramed();
    void takeAnySizeOnWayland();
    void restoreSoon();
    void restore();

    QWidget& window_;
    const QSize fixedSize_;
    std::unique_ptr<FrameExtents> frameExtents_;
    QTimer* lettingGo_;
    bool askedBeforeShowing_ = false;
    bool placedWithFrame_ = false;
    bool shownOnce_ = false;
    bool restorePending_ = false;
};

}  // namespace kestrune
