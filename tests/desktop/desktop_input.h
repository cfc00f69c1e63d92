// Real input on the test's own X server, sent through xdotool, and the
// answering of real message boxes: the box must have taken the focus from
// the window before the test's key or click reaches it.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QObject>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <optional>

class QWidget;

namespace kestrune::desktop {

// Runs xdotool with `arguments`; false when it could not run or failed.
bool xdotool(const QStringList& arguments);
// Keys by their X names ("Return", "ctrl+BackSpace", "Left").
bool pressKeys(const QStringList& keys);
// Types `text` as key presses.
bool type(const QString& text);
// Moves the pointer to `point` of `widget` and clicks `button` `count`
// times (1 left, 3 right).
bool clickAt(const QWidget& widget, QPoint point, int button = 1, int count = 1);
// Presses the left button at `from` of `widget`, drags to `to`, releases.
bool dragAcross(const QWidget& widget, QPoint from, QPoint to);
// Asks the window manager to make `window` the active window, and waits
// until it is.
bool activate(const QWidget& window);

// How long a window may take to be shown, exposed or activated: a window
// manager on a loaded machine can take seconds, and only a fault a minute.
constexpr int kShownWithinMs = 60000;

// Waits for `ready`, processing events, for up to ten seconds.
bool waitFor(const std::function<bool()>& ready);

enum class Answer { Enter, Space, Escape, Click };

// What the box showed, seen while it was open.
struct SeenBox {
    QString title;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
};

// Closes the next message box once it is up and has the focus, the way
// `answer` says; `look` sees the box first. A box still open a minute
// after arm() is closed from within, and counts as not answered, so that a
// test fails rather than hangs; once it has, no key is sent.
class BoxAnswerer {
public:
    static constexpr int kGiveUpAfter = 60000;  // milliseconds

    BoxAnswerer();
    void arm(Answer answer, std::function<void(QMessageBox&)> look = {});
    const std::optional<SeenBox>& seen() const { return seen_; }
    // The box has been answered and is gone.
    bool closed() const;

private:
    void poll();

    QTimer poller_;
    QTimer watchdog_;
    Answer answer_ = Answer::Enter;
    std::function<void(QMessageBox&)> look_;
    std::optional<SeenBox> seen_;
    bool sent_ = false;
    bool gaveUp_ = false;
};

// The focus changes of one widget, with their reasons.
class FocusLog : public QObject {
public:
    explicit FocusLog(QWidget& watched);
    QList<Qt::FocusReason> out;
    QList<Qt::FocusReason> in;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

}  // namespace kestrune::desktop
