// The X window manager's frame around a top-level window: asked for before
// the window is first shown, so that the framed window can be placed at
// once, and what to do where the window manager does not answer beforehand.
#pragma once

#include <QMargins>
#include <QRect>
#include <chrono>
#include <memory>
#include <optional>

class QWidget;

namespace kestrune {

class FrameExtents {
public:
    // Creates the native window of `window` if need be, but does not show
    // it. Off X11 nothing is asked and nothing is known.
    explicit FrameExtents(QWidget& window);
    ~FrameExtents();
    FrameExtents(const FrameExtents&) = delete;
    FrameExtents& operator=(const FrameExtents&) = delete;

    // Whether a window manager that frames windows and tells their frame is
    // running.
    bool windowManagerRunning() const;

    // Asks the window manager what frame it will give the window before it
    // is shown. False where it does not answer such questions.
    bool askBeforeShowing();

    // Waits at most `patience` for the frame: the answer to the question
    // above, or the frame of a window it manages.
    std::optional<QMargins> await(std::chrono::milliseconds patience);

    // Asks the window manager to put the client area of the window, which
    // it manages, shown or not, at `clientGeometry`, and waits at most
    // `patience` until it stands there. False where it did not in time.
    bool moveManaged(QRect clientGeometry, std::chrono::milliseconds patience);

private:
    struct X11;
    std::unique_ptr<X11> x11_;
};

}  // namespace kestrune
