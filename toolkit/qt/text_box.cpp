#include "text_box.h"

#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>

namespace kestrune {
namespace {

constexpr char16_t kBackspace = 8;
constexpr char16_t kEscape = 27;
constexpr char16_t kDelete = 127;

bool isEnter(const QKeyEvent& event) {
    return event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter;
}

bool altWithoutCtrl(const QKeyEvent& event) {
    return (event.modifiers() & Qt::AltModifier) && !(event.modifiers() & Qt::ControlModifier);
}

// A message box, a popup menu or another window takes the focus for a while
// and gives it back to the same box.
bool isTemporary(Qt::FocusReason reason) {
    return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

TextBox::TextBox(QWidget* parent) : QLineEdit(parent) { setAlignment(Qt::AlignCenter); }

std::optional<char16_t> TextBox::typedCharacter(const QKeyEvent& event) {
    const int key = event.key();
    if (key == Qt::Key_Escape) return kEscape;
    const bool ctrl = event.modifiers() & Qt::ControlModifier;
    // Ctrl+Backspace types DEL, not backspace; Ctrl+H is the other backspace.
    if (key == Qt::Key_Backspace) return ctrl ? kDelete : kBackspace;
    if (ctrl && key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char16_t>(key - Qt::Key_A + 1);
    // Special keys (Tab, arrows, Delete, F1, Shift, ...) all lie from
    // Qt::Key_Escape on; they type nothing even where the platform gives
    // them a text.
    if (key >= Qt::Key_Escape && key != Qt::Key_unknown) return std::nullopt;
    const QString text = event.text();
    if (text.isEmpty()) return std::nullopt;
    return text.at(0).unicode();
}

bool TextBox::passesFilter(char16_t character) {
    if (!onKeyPress) return true;
    int keyCode = character;
    onKeyPress(keyCode);
    return keyCode != 0;
}

bool TextBox::event(QEvent* event) {
    // QLineEdit claims Ctrl+C, Ctrl+V and the like as its own shortcuts; a
    // screened box must see them as typed characters instead, and the
    // window's access keys (Alt+letter) must stay the window's.
    if (event->type() == QEvent::ShortcutOverride && onKeyPress && !isLocked()) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (!altWithoutCtrl(*keyEvent) && typedCharacter(*keyEvent)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    if (isEnter(*event)) {
        event->accept();
        emit enterPressed();
        return;
    }
    if (altWithoutCtrl(*event)) {
        event->ignore();  // an access key of the window, or nothing
        return;
    }
    if (!isLocked() && onKeyPress) {
        if (const std::optional<char16_t> character = typedCharacter(*event)) {
            if (!passesFilter(*character)) {
                event->accept();
                return;
            }
            if (*character == kBackspace) {
                // One character, whichever key typed it: QLineEdit would
                // take Ctrl+H for something else.
                event->accept();
                backspace();
                return;
            }
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TextBox::inputMethodEvent(QInputMethodEvent* event) {
    if (isLocked() || !onKeyPress || event->commitString().isEmpty()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QString kept;
    for (const QChar character : event->commitString()) {
        if (passesFilter(character.unicode())) kept.append(character);
    }
    QInputMethodEvent screened(event->preeditString(), event->attributes());
    screened.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&screened);
}

FocusCause TextBox::causeOf(Qt::FocusReason reason) const {
    if (awayWithFocus_ && isTemporary(reason)) return FocusCause::Return;
    if (reason == Qt::MouseFocusReason) return FocusCause::Click;
    if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason) return FocusCause::Tab;
    return FocusCause::First;
}

void TextBox::selectWholeText() {
    setCursorPosition(0);
    setSelection(0, static_cast<int>(text().size()));
    enteringPress_ = focusByPress_;
}

void TextBox::focusInEvent(QFocusEvent* event) {
    const FocusCause cause = causeOf(event->reason());
    awayWithFocus_ = false;
    QLineEdit::focusInEvent(event);
    if (!onFocusIn) return;
    focusByPress_ = cause == FocusCause::Click;
    onFocusIn(cause);
    focusByPress_ = false;
}

void TextBox::focusOutEvent(QFocusEvent* event) {
    awayWithFocus_ = isTemporary(event->reason());
    enteringPress_ = false;
    QLineEdit::focusOutEvent(event);
}

void TextBox::mousePressEvent(QMouseEvent* event) {
    if (enteringPress_) {
        event->accept();  // would put the caret under the pointer
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void TextBox::mouseMoveEvent(QMouseEvent* event) {
    if (enteringPress_ && event->buttons() != Qt::NoButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseMoveEvent(event);
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
    if (event->buttons() == Qt::NoButton) enteringPress_ = false;
    QLineEdit::mouseReleaseEvent(event);
}

}  // namespace kestrune
