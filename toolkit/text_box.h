// A single-line text box. Enter is the window's, not the box's: it is
// reported through enterPressed(). A box may be locked (focus, selection and
// copy, no typing), and may screen every typed character through onKeyPress,
// which sets the code to 0 to drop it.
//
// onGotFocus runs when the box is entered: by Tab, Shift+Tab, a click, or
// as the window's first focus. The focus coming back after a message box,
// a popup menu or another window had it is no entry: the text and the
// selection stay as they were.
#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

namespace kestrune {

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    void setLocked(bool locked) { setReadOnly(locked); }
    bool isLocked() const { return isReadOnly(); }

    // Called with the UTF-16 code of each typed character before the box
    // inserts it; a code of 0 on return drops the character.
    std::function<void(int& keyCode)> onKeyPress;
    std::function<void()> onGotFocus;

    // The character a key event types, if any: printable text, and the
    // control codes of Escape, Backspace (8; 127 with Ctrl) and Ctrl+letter.
    // Keys that type nothing (arrows, Home, Delete, function keys) give none.
    static std::optional<char16_t> typedCharacter(const QKeyEvent& event);

signals:
    void enterPressed();

protected:
    bool event(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool passesFilter(char16_t character);

    // The focus left for a box, a popup or another window, and this box
    // stayed the window's focus: its return is no entry.
    bool awayWithFocus_ = false;
    // The press that brought the focus in entered the box; it and the drag
    // that follows it leave onGotFocus's selection alone.
    bool enteringPress_ = false;
};

}  // namespace kestrune
