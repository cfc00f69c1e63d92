// The price fields and the boxes on a real X server with a window manager:
// the boxes are the real ones, the keys and clicks real X input, and the
// focus really leaves the window and comes back.
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <memory>

#include "build_settings.h"
#include "commands.h"
#include "desktop_input.h"
#include "form1.h"
#include "key_filter.h"
#include "recording_services.h"
#include "text_box.h"

using namespace kestrune;
using namespace kestrune::desktop;

namespace {

// Six characters, so the caret stands at 6 after End and at 4 after two steps left.
const QString kTyped = QStringLiteral("1.2345");
// Typed after End, Left, Left: the digit lands between the 3 and the 4.
const QString kTypedOn = QStringLiteral("1.23945");
constexpr int kCaret = 4;

// Counts the mouse buttons let go over a widget: a click or a drag is over
// for the widget once its release has come.
class ReleaseCount : public QObject {
public:
    // The filter sees events before the watched widget does. Make the counter before the click it
    // is to count.
    explicit ReleaseCount(QWidget& watched) { watched.installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::MouseButtonRelease) ++count;
        // Returning false lets the release go on to the widget, whose own handling is what the
        // test looks at.
        return false;
    }
};

}  // namespace

// Drives one Form1 with real keys and clicks. Qt Test runs init and cleanup around each test
// function and each data row, so every run starts with a new form and an empty list of prompts.
// Input arrives through the X server some time after it is sent, so the tests wait for a state
// with waitFor before they compare details.
class Form1DesktopTest : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void theStartEntersTxtOpen();
    void refusedKeyLeavesTextAndCaret_data();
    void refusedKeyLeavesTextAndCaret();
    void refusedKeyLeavesTheSelection();
    void ctrlBackspaceIsRefusedAndCtrlHDeletesOneCharacter();
    void typingGoesOnAfterTheFocusComesBack_data();
    void typingGoesOnAfterTheFocusComesBack();
    void tabEntrySelectsAll();
    void clickEntrySelectsAll();
    void helpBoxLinesNeverWrap();

private:
    // A wrong name ends the whole program through qFatal, so callers may use the pointer without a
    // null check.
    TextBox* box(const char* name) const {
        auto* field = form->findChild<TextBox*>(QString::fromLatin1(name));
        if (!field) qFatal("no text box %s", name);
        return field;
    }
    void openForm();
    // Types the sample price into the focused field and puts the caret
    // before its last two characters.
    bool typeSample() { return type(kTyped) && pressKeys({"End", "Left", "Left"}); }
    // The focus left `field` and came back: its text and caret are as they
    // were, and the next digit lands at the caret.
    void typingGoesOnAtTheOldCaret(TextBox& field, const FocusLog& focus);
    // True once no modal box or popup is open, the window is active and the field has the focus.
    // Waiting for all four at once keeps the next key from going to a box or menu that is still
    // closing.
    bool hasFocusBack(const TextBox* field) const {
        return !QApplication::activeModalWidget() && !QApplication::activePopupWidget() && form->isActiveWindow() &&
               QApplication::focusWidget() == field;
    }

    // Declared before form, so that it is destroyed after the form that was built on it.
    std::unique_ptr<RecordingServices> services;
    std::unique_ptr<Form1> form;
    // Armed before the key that opens a box; afterwards closed() tells that the box is gone and
    // seen() holds what it showed.
    BoxAnswerer answerer;
};

void Form1DesktopTest::openForm() {
    // The window manager makes the window active in its own time. Keys sent before that could go
    // elsewhere, so wait here.
    form->showCentred();
    QVERIFY(QTest::qWaitForWindowActive(form.get(), desktop::kShownWithinMs));
}

void Form1DesktopTest::typingGoesOnAtTheOldCaret(TextBox& field, const FocusLog& focus) {
    // Without an entry for both leaving and coming back, the checks below would pass although
    // nothing had interrupted the field.
    QVERIFY2(!focus.out.isEmpty() && !focus.in.isEmpty(), "the focus never left the field");
    QCOMPARE(field.text(), kTyped);
    QCOMPARE(field.cursorPosition(), kCaret);
    QVERIFY(!field.hasSelectedText());
    // The digit shows where typing really lands: at caret 4 the text becomes 1.23, 9, 45. At the
    // end it would be 1.23459, and with all selected just 9.
    QVERIFY(type(QStringLiteral("9")));
    QVERIFY(waitFor([&] { return field.text() == kTypedOn; }));
}

void Form1DesktopTest::init() {
    services = std::make_unique<RecordingServices>();
    form = std::make_unique<Form1>(*services);
    form->timer1()->stop();  // the banner has no part here
    openForm();
}

void Form1DesktopTest::cleanup() {
    // The form goes first, while the services it was given still exist.
    form.reset();
    services.reset();
}

void Form1DesktopTest::theStartEntersTxtOpen() {
    // Replaces the form that init has already shown, so that txtOpen holds text before its window
    // first appears. Only then can the selection made at the start be seen.
    form = std::make_unique<Form1>(*services);
    box("txtOpen")->setText(kTyped);
    openForm();
    QVERIFY(waitFor([this] { return hasFocusBack(box("txtOpen")); }));
    // The start counts as an entry: the whole text is selected and the caret stands at its end,
    // position 6.
    QCOMPARE(box("txtOpen")->selectedText(), kTyped);
    QCOMPARE(box("txtOpen")->cursorPosition(), kTyped.size());
}

void Form1DesktopTest::refusedKeyLeavesTextAndCaret_data() {
    // Enter, Space and Escape are keys that the field could get as well. The checks of text, caret
    // and prompts after the box would show one that reached the field and changed something there.
    QTest::addColumn<Answer>("answer");
    QTest::newRow("closed by Enter") << Answer::Enter;
    QTest::newRow("closed by Space") << Answer::Space;
    QTest::newRow("closed by Escape") << Answer::Escape;
    QTest::newRow("closed by a click on OK") << Answer::Click;
}

void Form1DesktopTest::refusedKeyLeavesTextAndCaret() {
    QFETCH(Answer, answer);
    TextBox* field = box("txtOpen");
    QVERIFY(waitFor([&] { return hasFocusBack(field); }));
    QVERIFY(typeSample());
    // The keys have been sent but perhaps not yet handled. The letter must not go out before the
    // sample stands and the caret is at 4.
    QVERIFY(waitFor([&] { return field->text() == kTyped && field->cursorPosition() == kCaret; }));
    // Made after the typing, so that it holds the focus changes around the box and not those of
    // the window's start.
    const FocusLog focus(*field);

    answerer.arm(answer);
    QVERIFY(type(QStringLiteral("a")));
    QVERIFY(waitFor([&] { return answerer.closed() && hasFocusBack(field); }));
    // Must come before the lines below, which read through seen().
    QVERIFY(answerer.seen());
    QCOMPARE(answerer.seen()->title, QStringLiteral("Kestrune"));
    QCOMPARE(answerer.seen()->text, QStringLiteral("Only Numbers Allowed"));
    QCOMPARE(answerer.seen()->icon, QMessageBox::Warning);
    typingGoesOnAtTheOldCaret(*field, focus);
    // A failed check in the helper returns from the helper alone, so this function has to stop by
    // itself.
    if (QTest::currentTestFailed()) return;
    // Comparing the whole list also shows that the refused letter brought one prompt and not two.
    QCOMPARE(services->prompts, QStringList{QStringLiteral("Only Numbers Allowed")});
}

void Form1DesktopTest::refusedKeyLeavesTheSelection() {
    TextBox* high = box("txtHigh");
    // Set before Tab enters the field, so that the entry has a text to select.
    high->setText(kTyped);
    QVERIFY(waitFor([this] { return hasFocusBack(box("txtOpen")); }));
    QVERIFY(pressKeys({"Tab"}));
    QVERIFY(waitFor([&] { return QApplication::focusWidget() == high && high->selectedText() == kTyped; }));
    // Tab left the caret at the end of the selection, so one step back with Shift leaves the first
    // five characters, 1.234, selected.
    QVERIFY(pressKeys({"shift+Left"}));
    QVERIFY(waitFor([&] { return high->selectedText() == kTyped.left(5); }));

    answerer.arm(Answer::Enter);
    QVERIFY(type(QStringLiteral("-")));
    QVERIFY(waitFor([&] { return answerer.closed() && hasFocusBack(high); }));
    QCOMPARE(high->text(), kTyped);
    QCOMPARE(high->selectionStart(), 0);
    QCOMPARE(high->selectedText(), kTyped.left(5));
    // The digit replaces the five selected characters and leaves the last 5, which makes 75. Had
    // the refused key dropped the selection with the caret at 5, the text would be 1.23475.
    QVERIFY(type(QStringLiteral("7")));
    QVERIFY(waitFor([&] { return high->text() == QStringLiteral("75"); }));
}

void Form1DesktopTest::ctrlBackspaceIsRefusedAndCtrlHDeletesOneCharacter() {
    TextBox* field = box("txtOpen");
    QVERIFY(waitFor([&] { return hasFocusBack(field); }));
    QVERIFY(typeSample());
    answerer.arm(Answer::Enter);
    // Refused like a letter: it brings the box, and neither a word nor a character is deleted.
    QVERIFY(pressKeys({"ctrl+BackSpace"}));
    QVERIFY(waitFor([&] { return answerer.closed() && hasFocusBack(field); }));
    QCOMPARE(answerer.seen()->text, QStringLiteral("Only Numbers Allowed"));
    QCOMPARE(field->text(), kTyped);
    QCOMPARE(field->cursorPosition(), kCaret);

    // With the caret at 4 this deletes the 3 before it: 1.2345 becomes 1.245 and the caret moves
    // to 3. Backspace then takes the 2 and leaves 1.45.
    QVERIFY(pressKeys({"ctrl+h"}));
    QVERIFY(waitFor([&] { return field->text() == QStringLiteral("1.245"); }));
    QCOMPARE(field->cursorPosition(), kCaret - 1);
    QVERIFY(pressKeys({"BackSpace"}));
    QVERIFY(waitFor([&] { return field->text() == QStringLiteral("1.45"); }));
    // Still the one prompt from Ctrl+Backspace, so neither deletion was refused.
    QCOMPARE(services->prompts.size(), 1);
}

void Form1DesktopTest::typingGoesOnAfterTheFocusComesBack_data() {
    // The text in this column picks the branch in the test function, so a new row needs a branch
    // there. The second column names the field that is typed in and must get the focus back.
    QTest::addColumn<QString>("interruption");
    QTest::addColumn<QString>("field");
    QTest::newRow("missing-price box") << "missing price" << "txtClose";
    QTest::newRow("too-large box") << "too large" << "txtClose";
    QTest::newRow("Help box") << "help" << "txtLow";
    QTest::newRow("context menu") << "context menu" << "txtHigh";
    QTest::newRow("another window active") << "another window" << "txtOpen";
}

void Form1DesktopTest::typingGoesOnAfterTheFocusComesBack() {
    QFETCH(QString, interruption);
    QFETCH(QString, field);
    TextBox* const entered = box(field.toLatin1().constData());
    QVERIFY(waitFor([this] { return hasFocusBack(box("txtOpen")); }));
    // Goes on with Tab as a user would, one field at a time. Waiting for the focus to move after
    // each Tab keeps a second one from being sent too early; if it does not move, the check fails
    // and the loop ends. For txtOpen no Tab is needed.
    while (QApplication::focusWidget() != entered) {
        QWidget* const before = QApplication::focusWidget();
        QVERIFY(pressKeys({"Tab"}));
        QVERIFY(waitFor([before] { return QApplication::focusWidget() != before; }));
    }
    QVERIFY(typeSample());
    QVERIFY(waitFor([&] { return entered->text() == kTyped && entered->cursorPosition() == kCaret; }));
    const FocusLog focus(*entered);

    // 400 nines are more than a double can hold, about 1.8 x 10^308. With low and close filled
    // too, no price is missing, so the other warning is due. In the missing-price row txtHigh and
    // txtLow stay empty.
    if (interruption == "too large") {
        box("txtHigh")->setText(QString(400, QLatin1Char('9')));
        box("txtLow")->setText(QStringLiteral("1"));
    }
    if (interruption != "context menu" && interruption != "another window") {
        answerer.arm(Answer::Enter);
        // Return asks for the calculation from inside the field, and Alt+H for Help, so the focus
        // moves because of the box and not because a button was clicked.
        QVERIFY(pressKeys({interruption == "help" ? "alt+h" : "Return"}));
        QVERIFY(waitFor([&] { return answerer.closed() && hasFocusBack(entered); }));
        QVERIFY(answerer.seen());
        if (interruption == "help") {
            QCOMPARE(answerer.seen()->title, QStringLiteral("Help"));
            QCOMPARE(answerer.seen()->icon, QMessageBox::Information);
        } else {
            const QString warning = interruption == "too large"
                                        ? QStringLiteral("The prices are too large to calculate. Enter smaller prices.")
                                        : QStringLiteral("You Must specify High,Low and Close Prices ");
            QCOMPARE(answerer.seen()->text, warning);
            QCOMPARE(answerer.seen()->icon, QMessageBox::Warning);
            // A refused calculation must leave the result fields empty and the window open.
            QVERIFY(box("txtPivot")->text().isEmpty() && box("txtStatus")->text().isEmpty());
            QVERIFY(form->isVisible());
        }
    } else if (interruption == "context menu") {
        // Button 3 is the right one in X. The click lands in the middle of the field, yet the
        // caret must still be at 4 when the menu has gone.
        QVERIFY(clickAt(*entered, entered->rect().center(), 3));
        QVERIFY(waitFor([] { return qobject_cast<QMenu*>(QApplication::activePopupWidget()) != nullptr; }));
        QVERIFY(pressKeys({"Escape"}));
        QVERIFY(waitFor([&] { return hasFocusBack(entered); }));
    } else {
        // A second window of the same program takes the activation, with no box or menu involved.
        // It lives to the end of this block, so the form is active again before it is destroyed.
        QWidget other;
        other.setWindowTitle(QStringLiteral("Another window"));
        other.resize(240, 120);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other, desktop::kShownWithinMs));
        QVERIFY(activate(other));
        // Waits for both sides, so that the form is not activated again before it has really lost
        // the activation.
        QVERIFY(waitFor([&] { return other.isActiveWindow() && !form->isActiveWindow(); }));
        QVERIFY(activate(*form));
        QVERIFY(waitFor([&] { return hasFocusBack(entered); }));
    }
    typingGoesOnAtTheOldCaret(*entered, focus);
}

void Form1DesktopTest::tabEntrySelectsAll() {
    box("txtHigh")->setText(kTyped);
    box("txtLow")->setText(QStringLiteral("1.2000"));
    QVERIFY(waitFor([this] { return hasFocusBack(box("txtOpen")); }));
    // Entered with everything selected means focus, a selection from 0 over the whole text, and
    // the caret at its end. All of it is awaited together, as the focus may arrive before the
    // selection.
    const auto entersWithAllSelected = [](TextBox* field) {
        return waitFor([field] {
            return QApplication::focusWidget() == field && field->selectionStart() == 0 &&
                   field->selectedText() == field->text() && field->cursorPosition() == field->text().size();
        });
    };
    QVERIFY(pressKeys({"Tab"}));
    QVERIFY(entersWithAllSelected(box("txtHigh")));
    // Drops the selection in txtHigh before leaving it. When Shift+Tab comes back, a full
    // selection must then be a new one and not the old one kept.
    QVERIFY(pressKeys({"End", "Left"}));
    QVERIFY(waitFor([this] { return !box("txtHigh")->hasSelectedText(); }));
    QVERIFY(pressKeys({"Tab"}));
    QVERIFY(entersWithAllSelected(box("txtLow")));
    QVERIFY(pressKeys({"shift+Tab"}));
    QVERIFY(entersWithAllSelected(box("txtHigh")));
    // One digit replacing the whole text shows that the selection also holds for typing.
    QVERIFY(type(QStringLiteral("7")));
    QVERIFY(waitFor([this] { return box("txtHigh")->text() == QStringLiteral("7"); }));
    QVERIFY(services->prompts.isEmpty());
}

void Form1DesktopTest::clickEntrySelectsAll() {
    TextBox* high = box("txtHigh");
    TextBox* low = box("txtLow");
    high->setText(kTyped);
    low->setText(QStringLiteral("1.2000"));
    QVERIFY(waitFor([this] { return hasFocusBack(box("txtOpen")); }));
    // Points 4 pixels inside the left and right edges at half height. They are measured on txtHigh
    // but used on txtLow too, which relies on both fields having the same size.
    const QPoint nearLeft(4, high->height() / 2);
    const QPoint nearRight(high->width() - 4, high->height() / 2);
    // Time itself is what a click must wait for here: one too soon after
    // the last would be a double click.
    const auto pause = [] { QTest::qWait(QApplication::doubleClickInterval() + 150); };
    ReleaseCount highReleases(*high);
    ReleaseCount lowReleases(*low);

    // The click that enters selects everything, caret at the end, also
    // once the button is let go.
    QVERIFY(clickAt(*high, nearLeft));
    // Waits for the release as well as the focus, since letting the button go could still undo the
    // selection made by the press.
    QVERIFY(waitFor([&] { return QApplication::focusWidget() == high && highReleases.count == 1; }));
    QCOMPARE(high->selectedText(), kTyped);
    QCOMPARE(high->cursorPosition(), kTyped.size());
    // A click in the field that has the focus puts the caret under it.
    pause();
    QVERIFY(clickAt(*high, nearLeft));
    QVERIFY(waitFor([&] { return !high->hasSelectedText(); }));
    // So near the left edge the caret goes before the first character.
    QCOMPARE(high->cursorPosition(), 0);

    // A drag that enters keeps the whole text selected; a drag in the
    // focused field selects what it covers.
    pause();
    // Runs from the right edge to the middle: nearLeft is at x 4, and width / 2 - 4 is added to
    // it. In a field that had the focus already, this would select a part of the text.
    QVERIFY(dragAcross(*low, nearRight, nearLeft + QPoint(low->width() / 2 - 4, 0)));
    QVERIFY(waitFor([&] { return QApplication::focusWidget() == low && lowReleases.count == 1; }));
    QCOMPARE(low->selectedText(), QStringLiteral("1.2000"));
    QCOMPARE(low->cursorPosition(), 6);
    pause();
    QVERIFY(dragAcross(*low, nearRight, QPoint(low->width() / 2, low->height() / 2)));
    // How many characters the drag covers depends on the font, so the test asks for some but not
    // all, and below for the end of the text.
    QVERIFY(waitFor([&] { return low->hasSelectedText() && low->selectedText() != low->text(); }));
    QVERIFY(low->text().endsWith(low->selectedText()));

    QVERIFY(type(QStringLiteral("5")));
    // The 5 replaces the selected end. Fewer than six characters remain only if at least two were
    // selected: 6 - 2 + 1 = 5.
    QVERIFY(waitFor([&] { return low->text().endsWith(QLatin1Char('5')) && low->text().size() < 6; }));
    QVERIFY(services->prompts.isEmpty());
}

void Form1DesktopTest::helpBoxLinesNeverWrap() {
    constexpr int kPlacedWithin = 20000;  // milliseconds
    // The test can be run at several scales. The check below makes sure that Qt took the factor
    // over, or a run would measure another scale than it was started for.
    const double scale = qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                             ? qEnvironmentVariable("QT_SCALE_FACTOR").toDouble()
                             : 1.0;
    QCOMPARE(form->devicePixelRatioF(), scale);
    // The label is found by its exact text, with LF as line end, so CR LF is replaced before
    // comparing.
    const QString help =
        QString::fromStdString(helpText(KESTRUNE_CONTACT_WEBSITE, KESTRUNE_CONTACT_EMAIL)).replace("\r\n", "\n");
    // Filled while the box is open and checked after it has closed. A labelWidth still at 0 means
    // that no label held the help text.
    int labelWidth = 0, labelHeight = 0, neededWidth = 0, oneLineEachHeight = 0, shownHeight = 0;
    bool onScreen = false;
    answerer.arm(Answer::Enter, [&](QMessageBox& shown) {
        for (const QLabel* label : shown.findChildren<QLabel*>()) {
            if (label->text() != help) continue;
            labelWidth = label->width();
            labelHeight = label->height();
            const QFontMetrics metrics(label->font());
            // The widest line in the label's own font gives the width that the label needs.
            for (const QString& line : help.split(QLatin1Char('\n')))
                neededWidth = std::max(neededWidth, metrics.horizontalAdvance(line));
            // What the label lays its text out in at its width, against the
            // text with no line broken.
            shownHeight = label->heightForWidth(label->width());
            // At a width of 100000 no line has to break, so this is the height with one row for
            // each line. A greater height at the real width would mean that a line wrapped.
            oneLineEachHeight = label->heightForWidth(100000);
        }
        // The window manager may place and frame the box a little after it
        // shows: wait for it to be on the screen, as a user sees it.
        onScreen = QTest::qWaitFor(
            [&] { return shown.screen()->availableGeometry().contains(shown.frameGeometry()); }, kPlacedWithin);
    });
    QVERIFY(waitFor([this] { return hasFocusBack(box("txtOpen")); }));
    QVERIFY(pressKeys({"alt+h"}));
    // The box's own wait for its place, and the answerer's for the box, run
    // inside this one: this one outlasts both, so that a late place or a
    // box given up on is told as such below.
    QVERIFY(QTest::qWaitFor([&] { return answerer.closed() && hasFocusBack(box("txtOpen")); },
                            BoxAnswerer::kGiveUpAfter + kPlacedWithin));
    QCOMPARE(answerer.seen()->title, QStringLiteral("Help"));
    // Comes first, because with no label found all the sizes are 0 and the comparisons below would
    // pass.
    QVERIFY2(labelWidth > 0, "no label holds the help text");
    QVERIFY2(labelWidth >= neededWidth, qPrintable(QStringLiteral("%1 < %2").arg(labelWidth).arg(neededWidth)));
    QCOMPARE(shownHeight, oneLineEachHeight);
    // Unwrapped lines are not enough: the label itself must be high enough to show them all.
    QVERIFY(labelHeight >= oneLineEachHeight);
    QVERIFY(onScreen);
}

// Supplies main with a QApplication and runs the slots. The moc file is included below because the
// class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(Form1DesktopTest)
#include "form1_desktop_test.moc"
