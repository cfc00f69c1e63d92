// A single-line text box. Enter is the window's, not the box's: it is
// reported through enterPressed(). A box may be locked (focus, selection and
// copy, no typing), and may screen every typed character through onKeyPress,
// which sets the code to 0 to drop it.
//
// onFocusIn tells how the focus came in: by Tab or Shift+Tab, a click, as
// the window's first focus, or back after a message box, a popup menu or
// another window had it.
#pragma once

#include <QLineEdit>
#include <functional>
#include <optional>

namespace kestrune {

enum class FocusCause { Tab, Click, First, Return };

class TextBox : public QLineEdit {
    Q_OBJECT

public:
    explicit TextBox(QWidget* parent = nullptr);

    void setLocked(bool locked) { setReadOnly(locked); }
    bool isLocked() const { return isReadOnly(); }

    // Called with the UTF-16 code of each typed character before the box
    // inserts it; a code of 0 on return drops the character.
    std::function<void(int& keyCode)> onKeyPress;
    std::function<void(FocusCause cause)> onFocusIn;

    // Selection start 0 and the whole text selected, the caret at its end.
    // Called as the focus comes in by a click, the click that brought it
    // (and its drag) leaves the selection alone.
    void selectWholeText();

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
    FocusCause causeOf(Qt::FocusReason reason) const;
    bool passesFilter(char16_t character);

    // The focus left for a box, a popup or another window, and this box
    // stayed the window's focus: its return is no entry.
    bool awayWithFocus_ = false;
    // The focus is coming in by a press of the pointer.
    bool focusByPress_ = false;
    // The press that brought the focus in selected the text; it and the
    // drag that follows it leave that selection alone.
    bool enteringPress_ = false;
};

}  // namespace kestrune
