// The X window manager's frame around a top-level window: asked for before
// the window is first shown, so that the framed window can be placed at
// once, and what to do where the window manager does not answer beforehand.
// Also the states the window manager puts the window in, read from the X
// server itself, since the toolkit's own idea of them can be stale.
//
// The X server counts in device pixels, the toolkit in its own (logical)
// ones, which differ when the toolkit is scaled; everything here is in the
// toolkit's pixels.
#pragma once

#include <QMarginsF>
#include <QRect>
#include <chrono>
#include <functional>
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

    // Whether the window is on an X server, where all below is known.
    bool onX11() const { return x11_ != nullptr; }

    // Whether a window manager that frames windows and tells their frame is
    // running.
    bool windowManagerRunning() const;

    // Asks the window manager what frame it will give the window before it
    // is shown. False where it does not answer such questions.
    bool askBeforeShowing();

    // Waits at most `patience` for the frame: the answer to the question
    // above, or the frame of a window it manages.
    std::optional<QMarginsF> await(std::chrono::milliseconds patience);

    // How far the window manager has got with a window mapped minimized:
    // not yet taken on; taken on, minimized and unmapped, so that a map
    // reaches it as the request to restore the window; or taken on shown.
    // A window it is still taking on can be mapped for a moment before it
    // is minimized: a map then would be lost, and the window never shown.
    enum class TakenOn { NotYet, Minimized, Shown };
    TakenOn takenOn() const;
    // Waits at most `patience` until the window is taken on and framed.
    bool awaitTakenOnFramed(std::chrono::milliseconds patience);
    // `changed` runs each time the window manager may have taken the
    // window on further or told its frame, from within the toolkit's
    // reading of X events.
    void watchTakingOn(std::function<void()> changed);

    // Asks the window manager to put the client area of the window, which
    // it manages, shown or not, at `clientGeometry`, and waits at most
    // `patience` until it stands there. False where it did not in time.
    bool moveManaged(QRect clientGeometry, std::chrono::milliseconds patience);

    // Whether the window manager holds the window maximized, in either
    // direction, or full screen; nullopt off X11.
    std::optional<bool> forcedState() const;
    // Asks the window manager to take the window out of those states.
    void leaveForcedState();
    // `changed` runs each time the window manager changes the window's
    // states, from within the toolkit's reading of X events.
    void watchStates(std::function<void()> changed);

private:
    void installFilter();

    struct X11;
    std::unique_ptr<X11> x11_;
};

}  // namespace kestrune
