/*
 * Drives a real Form1 with simulated keys, clicks and input method events, and checks its layout,
 * fonts, focus order, key filter, calculation, clearing and messages. Every test and every data
 * row gets a new window and a new FakeServices from init(), and cleanup() deletes both, so field
 * texts and recorded messages never carry over. The fake services collect messages and end calls,
 * which the tests read where a modal box would otherwise block them; only the last test opens a
 * real one. The clipboard belongs to the whole process, so tests that depend on its content put it
 * there first.
 */
#include <QApplication>
#include <QClipboard>
#include <QIcon>
#include <QFontInfo>
#include <QInputMethodEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <QTimer>
#include <algorithm>
#include <cstdlib>

#include "build_settings.h"
#include "fake_services.h"
#include "form1.h"
#include "image_box.h"
#include "layout_pixels.h"
#include "qt_layout.h"
#include "shape_frame.h"
#include "text_box.h"
#include "worked_example.h"

using namespace kestrune;

class Form1Test : public QObject {
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void controlGeometry_data();
    void controlGeometry();
    void window();
    void windowIcon();
    void fontsAndColours_data();
    void fontsAndColours();
    void captionsFitAndLabelsKeepClearOfFields();
    void accessibleNames();
    void tabOrder();
    void accessKeys_data();
    void accessKeys();
    void enterClicksCalculateFromAnyTextBox();
    void enterClicksTheFocusedButton_data();
    void enterClicksTheFocusedButton();
    void escapeNeverClosesTheWindow();
    void keyFilter_data();
    void keyFilter();
    void inputMethodCommitsAreFiltered();
    void pasteIsNotFiltered();
    void lockedFieldsTakeFocusAndCopyButRefuseTyping();
    void selectOnFocus();
    void calculateFillsTheLevelFields();
    void clearEmptiesEveryBoxInOrder();
    void helpText();
    void realMessageBoxCarriesTitleIconAndText();

private:
    // Stops the whole run through qFatal when the name or the type does not match, so callers use
    // the result without a null check. The name is printed with an explicit length because a
    // string_view need not end in a null character.
    template <typename T = QWidget>
    T* control(std::string_view name) const {
        T* widget = form->findChild<T*>(toQString(name));
        if (!widget) qFatal("no control %.*s", static_cast<int>(name.size()), name.data());
        return widget;
    }
    TextBox* box(std::string_view name) const { return control<TextBox>(name); }
    // Gives the reason Qt uses for the Tab key, so the widget reacts as if reached from the
    // keyboard. Handling the pending events lets queued work finish before the test goes on.
    void focus(QWidget* widget) {
        widget->setFocus(Qt::TabFocusReason);
        QCoreApplication::processEvents();
    }

    // Plain pointers, owned by the init() and cleanup() pair and valid only between the two.
    FakeServices* services = nullptr;
    Form1* form = nullptr;
};

void Form1Test::init() {
    services = new FakeServices;
    form = new Form1(*services);
    form->showCentred();
    // The window has to be active, not just visible: QApplication::focusWidget() is null while no
    // window of the application has the focus, and many tests read it.
    QVERIFY(QTest::qWaitForWindowActive(form));
}

void Form1Test::cleanup() {
    // The form was built on a reference to the services, so it must go first.
    delete form;
    delete services;
}

void Form1Test::controlGeometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("pixels");
    for (const auto& place : testing_data::kControlPixels) {
        const QString name = toQString(place.name);
        QTest::newRow(name.toLatin1()) << name << QRect(place.x, place.y, place.width, place.height);
    }
}

void Form1Test::controlGeometry() {
    QFETCH(QString, name);
    QFETCH(QRect, pixels);
    QWidget* widget = form->findChild<QWidget*>(name);
    QVERIFY(widget);
    // Compared without tolerance and relative to the parent, so moving or resizing a control means
    // changing its entry in kControlPixels too.
    QCOMPARE(widget->geometry(), pixels);
}

void Form1Test::window() {
    QCOMPARE(form->windowTitle(), QStringLiteral("Orvanta - Dunsterholm - By Zarevik"));
    QCOMPARE(form->size(), QSize(593, 480));
    // Equal minimum and maximum sizes are what keep the user from resizing the window.
    QCOMPARE(form->minimumSize(), form->maximumSize());
    QVERIFY(!(form->windowFlags() & Qt::WindowMaximizeButtonHint));
    QVERIFY(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    QCOMPARE(form->palette().color(QPalette::Window), QColor(Qt::white));
    // No key has been sent yet, so this is the focus the window starts with. tabOrder() relies on
    // it as its first stop.
    QCOMPARE(QApplication::focusWidget(), box("txtOpen"));
    for (const TextBoxPlace& place : kTextBoxes) QVERIFY(form->field(place.field)->text().isEmpty());
    QVERIFY(!form->shape1()->isVisible());
    QVERIFY(form->imgAd(0)->isVisible());
    // Of the banner elements only number 0 shows at the start; the others exist but stay hidden.
    for (std::size_t element = 1; element < kBannerElements; ++element) QVERIFY(!form->imgAd(element)->isVisible());
    // Compared as QImage, whose equality looks at the pixels, so two separately loaded copies of
    // one picture are equal.
    QCOMPARE(form->imgAd(0)->picture().toImage(), form->imgAd(1)->picture().toImage());
    QCOMPARE(form->imgAd(1)->picture().size(), QSize(550, 130));
    QCOMPARE(form->image1()->picture().size(), QSize(164, 254));
    QVERIFY(form->timer1()->isActive());
    QCOMPARE(form->timer1()->interval(), 1000);
}

// The icon holds a 32 and a 16 pixel picture of 16 colours at most, each
// drawn at its own size rather than scaled from the other.
void Form1Test::windowIcon() {
    const QIcon icon = form->windowIcon();
    QList<QSize> sizes = icon.availableSizes();
    // Sorted by width so that the check does not depend on the order in which the icon lists its
    // sizes.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return a.width() < b.width(); });
    QCOMPARE(sizes, QList<QSize>({QSize(16, 16), QSize(32, 32)}));
    QList<QImage> pictures;
    // The order matters below: pictures[0] is the 32 pixel picture and pictures[1] the 16 pixel
    // one.
    for (const int side : {32, 16}) {
        const QImage picture = icon.pixmap(QSize(side, side)).toImage();
        QCOMPARE(picture.size(), QSize(side, side));
        QSet<QRgb> colours;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) colours.insert(picture.pixel(x, y));
        // More than one colour is asked for because a blank or wholly transparent picture would
        // otherwise pass the upper limit.
        QVERIFY2(colours.size() > 1 && colours.size() <= 16, qPrintable(QString::number(colours.size())));
        pictures.append(picture);
    }
    // An icon that held only the larger picture and shrank it would give a result like this scaled
    // one.
    QVERIFY(pictures[1] != pictures[0].scaled(16, 16, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
}

void Form1Test::fontsAndColours_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("families");  // the face asked for, then its stand-in
    QTest::addColumn<double>("points");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<QColor>("colour");  // invalid: the default colour
    QTest::addColumn<int>("captionTwips");  // a label's width in the layout; 0 for the others
    const QStringList verdana{QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans")};
    const QStringList tahoma{QStringLiteral("Tahoma"), QStringLiteral("DejaVu Sans")};
    // A default-constructed QColor is invalid, which fontsAndColours() reads as the palette's own
    // colour.
    const QColor none, red(255, 0, 0), green(0, 128, 0), blue(0, 0, 192);
    QTest::newRow("Command1") << "Command1" << verdana << 9.75 << false << none << 0;
    QTest::newRow("cmdExit") << "cmdExit" << verdana << 9.75 << false << none << 0;
    QTest::newRow("cmdCalc") << "cmdCalc" << tahoma << 8.25 << true << none << 0;
    QTest::newRow("cmdClear") << "cmdClear" << tahoma << 8.25 << true << none << 0;
    QTest::newRow("txtStatus") << "txtStatus" << tahoma << 8.25 << true << none << 0;
    // Widths are in twips, 1440 to the inch. At 96 DPI, 15 twips make a pixel, so 390 stands for
    // 26 pixels.
    for (const char* name : {"lblH4", "lblH3", "lblH2", "lblH1"})
        QTest::newRow(name) << name << verdana << 14.25 << false << red << 390;
    for (const char* name : {"lblL1", "lblL2", "lblL3", "lblL4"})
        QTest::newRow(name) << name << verdana << 14.25 << false << green << 345;
    for (const char* name : {"lblR3", "lblR2", "lnlR1"})
        QTest::newRow(name) << name << tahoma << 9.75 << true << red << 1245;
    for (const char* name : {"lblS1", "lblS2", "lblS3"})
        QTest::newRow(name) << name << tahoma << 9.75 << true << green << 960;
    QTest::newRow("lblPivot") << "lblPivot" << tahoma << 9.75 << true << blue << 1050;
    const QList<std::pair<const char*, int>> headings = {
        {"lblOpen", 480}, {"lblHigh", 465}, {"lblLow", 435}, {"lblClose", 585}, {"lblStatus", 645}};
    for (const auto& [name, twips] : headings) QTest::newRow(name) << name << tahoma << 9.75 << true << none << twips;
}

void Form1Test::fontsAndColours() {
    QFETCH(QString, name);
    QFETCH(QStringList, families);
    QFETCH(double, points);
    QFETCH(bool, bold);
    QFETCH(QColor, colour);
    QFETCH(int, captionTwips);
    QWidget* widget = form->findChild<QWidget*>(name);
    QVERIFY(widget);
    // The face drawn is the one asked for or its stand-in; Tahoma's is the
    // condensed DejaVu face, as narrow as Tahoma.
    const QFontInfo resolved(widget->font());
    QVERIFY2(families.contains(resolved.family()), qPrintable(resolved.family()));
    if (families.value(0) == QStringLiteral("Tahoma") && resolved.family() != QStringLiteral("Tahoma"))
        QVERIFY2(resolved.styleName().contains(QStringLiteral("Condensed")), qPrintable(resolved.styleName()));
    // A label's caption comes out about as wide as the original font made it.
    if (captionTwips > 0) {
        // Only label rows carry a width above 0, and that is what makes the static_cast to QLabel
        // valid. A new row for another kind of control must keep 0 here.
        const int width = QFontMetrics(widget->font()).horizontalAdvance(static_cast<QLabel*>(widget)->text());
        // Four pixels either way are allowed for the different fonts: a caption laid out at 26
        // pixels may measure 22 to 30.
        QVERIFY2(std::abs(width - twipsToPixels(captionTwips)) <= 4,
                 qPrintable(QStringLiteral("%1 px against %2").arg(width).arg(twipsToPixels(captionTwips))));
    }
    QCOMPARE(widget->font().pointSizeF(), points);
    QCOMPARE(resolved.bold(), bold);
    QVERIFY(!resolved.italic());
    const QColor shown = widget->palette().color(QPalette::WindowText);
    // A row without a colour is compared with the application's palette for this kind of widget,
    // so it follows the style in use instead of a fixed black.
    QCOMPARE(shown, colour.isValid() ? colour : QApplication::palette(widget).color(QPalette::WindowText));
    // A label that filled its own background would paint a box over the form behind it.
    if (auto* label = qobject_cast<QLabel*>(widget)) QVERIFY(!label->autoFillBackground());
}

void Form1Test::captionsFitAndLabelsKeepClearOfFields() {
    // Collects what a label must not overlap. Text boxes are found through their base class
    // QLineEdit; of the pictures, only Image1 and the first banner element are taken.
    const QList<QWidget*> solid = [this] {
        QList<QWidget*> widgets;
        for (auto* w : form->findChildren<QLineEdit*>()) widgets.append(w);
        for (auto* w : form->findChildren<QPushButton*>()) widgets.append(w);
        widgets.append(form->image1());
        widgets.append(form->imgAd(0));
        return widgets;
    }();
    for (const auto& place : testing_data::kLabelPixels) {
        QLabel* label = control<QLabel>(place.name);
        // The position has to match exactly, while the size only has to hold the caption, because
        // the label's width may follow the font in use.
        QCOMPARE(label->pos(), QPoint(place.x, place.y));
        const QFontMetrics metrics(label->font());
        QVERIFY2(label->width() >= metrics.horizontalAdvance(label->text()), place.name.data());
        QVERIFY2(label->height() >= metrics.height(), place.name.data());
        QVERIFY2(form->rect().contains(label->geometry()), place.name.data());
        for (QWidget* other : solid) {
            // QRect::intersects() asks for a shared pixel, so a label may touch a neighbour here
            // without failing.
            QVERIFY2(!label->geometry().intersects(other->geometry()),
                     qPrintable(QStringLiteral("%1 runs into %2").arg(toQString(place.name), other->objectName())));
        }
    }
    for (QPushButton* button : form->findChildren<QPushButton*>()) {
        const QFontMetrics metrics(button->font());
        // The ampersand marks the access key and is not drawn as a character, so it would make the
        // caption measure too wide.
        const QString caption = QString(button->text()).remove(QLatin1Char('&'));
        // Eight pixels in width and two in height are kept for the button's border: a caption of
        // 60 pixels needs a button of at least 68.
        QVERIFY2(metrics.horizontalAdvance(caption) + 8 <= button->width(), qPrintable(button->objectName()));
        QVERIFY2(metrics.height() + 2 <= button->height(), qPrintable(button->objectName()));
    }
    const QFontMetrics statusMetrics(box("txtStatus")->font());
    // The new form's status field is empty, so its text is measured from a literal, in the field's
    // own font.
    QVERIFY(statusMetrics.horizontalAdvance(QStringLiteral("Close > Pivot Point")) + 6 <= box("txtStatus")->width());
}

void Form1Test::accessibleNames() {
    const QList<std::pair<const char*, const char*>> names = {
        {"txtOpen", "OPEN"}, {"txtStatus", "Status"}, {"txtR1", "Resistance 1"}, {"txtPivot", "Pivot Point"},
        {"txtS3", "Support 3"}, {"txtH4", "H4"}, {"txtL1", "L1"}};
    // A sample of the spoken names is compared word for word; the loop after it only asks that no
    // box is left without one.
    for (const auto& [name, spoken] : names) QCOMPARE(box(name)->accessibleName(), QString::fromLatin1(spoken));
    for (const TextBoxPlace& place : kTextBoxes) QVERIFY(!form->field(place.field)->accessibleName().isEmpty());
}

void Form1Test::tabOrder() {
    // The list ends with the box it begins with, so the forward pass also proves that Tab wraps
    // round from the last control.
    const QStringList order = {"txtOpen", "txtHigh", "txtLow", "txtClose", "txtR3", "txtR2", "txtR1", "txtPivot",
                               "txtS1", "txtS2", "txtS3", "txtH4", "txtH3", "txtH2", "txtH1", "txtL1", "txtL2",
                               "txtL3", "txtL4", "cmdCalc", "cmdClear", "txtStatus", "cmdExit", "Command1", "txtOpen"};
    // Starts at 1 because order[0] already has the focus. Each key goes to whichever widget has
    // the focus by then, so the chain is walked as a user would.
    for (qsizetype i = 1; i < order.size(); ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
    // The forward pass ended on txtOpen, the last entry. The way back therefore starts one before
    // it, at Command1, and ends on txtOpen again.
    for (qsizetype i = order.size() - 2; i >= 0; --i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(QApplication::focusWidget()->objectName(), order[i]);
    }
    // Tab and Shift+Tab pass through the price boxes, so this also shows that their key filter
    // does not warn about them.
    QVERIFY(services->messages.isEmpty());
}

void Form1Test::accessKeys_data() {
    QTest::addColumn<QString>("focused");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("effect");
    // The three places differ in how they treat keys: a price box that filters them, a locked
    // result box and a button. The access keys must work from each.
    for (const char* focused : {"txtHigh", "txtPivot", "cmdClear"}) {
        QTest::addRow("Alt+C in %s", focused) << focused << int(Qt::Key_C) << "calculate";
        QTest::addRow("Alt+L in %s", focused) << focused << int(Qt::Key_L) << "clear";
        QTest::addRow("Alt+H in %s", focused) << focused << int(Qt::Key_H) << "help";
        QTest::addRow("Alt+X in %s", focused) << focused << int(Qt::Key_X) << "exit";
    }
}

void Form1Test::accessKeys() {
    QFETCH(QString, focused);
    QFETCH(int, key);
    QFETCH(QString, effect);
    // All four boxes are filled so that calculating has its prices and clearing has something to
    // remove.
    box("txtHigh")->setText("1.2345");
    box("txtLow")->setText("1.2000");
    box("txtClose")->setText("1.2172");
    box("txtOpen")->setText("1.2100");
    QWidget* target = form->findChild<QWidget*>(focused);
    focus(target);
    // Through the window, so that the shortcut machinery sees the key.
    QTest::keyClick(form->windowHandle(), static_cast<Qt::Key>(key), Qt::AltModifier);
    // An access key presses the button visibly before it clicks.
    const auto happened = [&] {
        // Looks at one sign for each effect, just enough to end the wait; the checks after it
        // cover the rest. The last return serves the exit rows.
        if (effect == "calculate") return !box("txtPivot")->text().isEmpty();
        if (effect == "clear") return box("txtOpen")->text().isEmpty();
        if (effect == "help") return !services->messages.isEmpty();
        return services->endCalls > 0;
    };
    // The click comes some time after the key, so the result has to be waited for, not read at
    // once.
    QVERIFY(QTest::qWaitFor(happened, 10000));
    // The sum 1.2345 + 1.2000 + 1.2172 is 3.6517; a third of it is 1.21723, shown with four
    // decimals.
    if (effect == "calculate") QCOMPARE(box("txtPivot")->text(), QStringLiteral("1.2172"));
    if (effect == "clear") QVERIFY(box("txtOpen")->text().isEmpty() && box("txtClose")->text().isEmpty());
    if (effect == "help") {
        QCOMPARE(services->messages.size(), 1);
        QCOMPARE(services->messages[0].title, QStringLiteral("Help"));
    } else {
        // Also catches the letter of the access key reaching the price box as typed text, which
        // would bring up the filter's warning.
        QVERIFY(services->messages.isEmpty());
    }
    QCOMPARE(services->endCalls, effect == "exit" ? 1 : 0);
    // Ending the program stops the banner's timer as well; the other three effects leave it
    // running.
    QCOMPARE(form->timer1()->isActive(), effect != "exit");
    QCOMPARE(box("txtHigh")->text(), effect == "clear" ? QString() : QStringLiteral("1.2345"));
}

void Form1Test::enterClicksCalculateFromAnyTextBox() {
    for (const TextBoxPlace& place : kTextBoxes) {
        // Clears the last round's results, so that the pivot checked below can only come from this
        // round's key.
        form->findChild<QPushButton*>("cmdClear")->click();
        box("txtHigh")->setText("109.50");
        box("txtLow")->setText("108.625");
        box("txtClose")->setText("109.25");
        TextBox* focused = form->field(place.field);
        focus(focused);
        const QString before = focused->text();
        QTest::keyClick(focused, Qt::Key_Return);
        // The prices add up to 327.375, and a third of that is 109.125. The field shows it as
        // 109.12, so a change in the rounding shows up here.
        QVERIFY2(box("txtPivot")->text() == QStringLiteral("109.12"), place.name.data());
        QCOMPARE(box("txtStatus")->text(), QStringLiteral("Close > Pivot Point"));
        // Only txtOpen is compared, as the calculation neither reads nor fills it; a result box
        // changes its text by design.
        if (place.field == Field::Open) QCOMPARE(focused->text(), before);  // the box got no key
        // The Enter key of the number pad has a key code of its own and must be accepted as well.
        QTest::keyClick(focused, Qt::Key_Enter, Qt::KeypadModifier);
        // Pivot plus range: 109.125 + (109.50 - 108.625) is exactly 110, shown without a decimal
        // point.
        QCOMPARE(box("txtR2")->text(), QStringLiteral("110"));
    }
    QVERIFY(services->messages.isEmpty());
}

void Form1Test::enterClicksTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    // Both keys are tried on each of the four buttons, eight rows in all.
    for (const int key : {int(Qt::Key_Return), int(Qt::Key_Space)}) {
        const char* keyName = key == Qt::Key_Return ? "Enter" : "Space";
        for (const char* button : {"cmdClear", "Command1", "cmdExit", "cmdCalc"})
            QTest::addRow("%s on %s", keyName, button) << button << key;
    }
}

void Form1Test::enterClicksTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    // With the three prices in place, cmdCalc can fill the status without a message about missing
    // input, and cmdClear has a text to remove.
    box("txtHigh")->setText("1.3");
    box("txtLow")->setText("1.1");
    box("txtClose")->setText("1.2");
    QWidget* focused = form->findChild<QWidget*>(button);
    focus(focused);
    QTest::keyClick(focused, static_cast<Qt::Key>(key));
    // Each line from here on ties one effect to its button and denies it to the other three, so a
    // key that reached the wrong button fails as well.
    QCOMPARE(box("txtHigh")->text().isEmpty(), button == "cmdClear");
    QCOMPARE(box("txtStatus")->text().isEmpty(), button != "cmdCalc");
    QCOMPARE(services->messages.size(), button == "Command1" ? 1 : 0);
    QCOMPARE(services->endCalls, button == "cmdExit" ? 1 : 0);
    QCOMPARE(form->timer1()->isActive(), button != "cmdExit");
}

void Form1Test::escapeNeverClosesTheWindow() {
    // Locked boxes and buttons: here Escape does nothing at all, not even warn.
    for (const char* name : {"txtPivot", "txtStatus", "cmdCalc", "Command1"}) {
        QWidget* widget = form->findChild<QWidget*>(name);
        focus(widget);
        QTest::keyClick(widget, Qt::Key_Escape);
        QVERIFY(form->isVisible());
    }
    QVERIFY(services->messages.isEmpty());
    // In a price box Escape counts as a typed character that is not allowed. It brings up the
    // warning, but changes neither the text nor the window.
    box("txtLow")->setText("1.5");
    focus(box("txtLow"));
    QTest::keyClick(box("txtLow"), Qt::Key_Escape);
    QCOMPARE(services->messages.size(), 1);
    QCOMPARE(services->messages[0].prompt, QStringLiteral("Only Numbers Allowed"));
    QCOMPARE(box("txtLow")->text(), QStringLiteral("1.5"));
    QVERIFY(form->isVisible());
    QCOMPARE(services->endCalls, 0);
}

void Form1Test::keyFilter_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");  // what the platform reports as typed
    QTest::addColumn<QString>("after");  // field text after the key, from "12"
    QTest::addColumn<bool>("warned");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    // Qt's key codes for 0 to 9 equal the ASCII codes of the digits, so the character serves as
    // key and as text.
    for (char digit = '0'; digit <= '9'; ++digit)
        QTest::addRow("digit %c", digit) << int(digit) << none << QString(QChar(digit)) << QString("12") + digit << false;
    QTest::newRow("point") << int(Qt::Key_Period) << none << "." << "12." << false;
    QTest::newRow("backspace") << int(Qt::Key_Backspace) << none << "\b" << "1" << false;
    QTest::newRow("Shift+Backspace") << int(Qt::Key_Backspace) << shift << "\b" << "1" << false;
    // Ctrl+H types the same control character as Backspace and is let through to delete, although
    // its key is a letter.
    QTest::newRow("Ctrl+H") << int(Qt::Key_H) << ctrl << "\b" << "1" << false;
    // Ctrl+Backspace is refused whether the platform reports character 127 or no text at all, so
    // the row after this one expects the same outcome.
    QTest::newRow("Ctrl+Backspace") << int(Qt::Key_Backspace) << ctrl << QString(QChar(127)) << "12" << true;
    QTest::newRow("Ctrl+Backspace, no text") << int(Qt::Key_Backspace) << ctrl << QString() << "12" << true;
    QTest::newRow("letter a") << int(Qt::Key_A) << none << "a" << "12" << true;
    QTest::newRow("letter E") << int(Qt::Key_E) << shift << "E" << "12" << true;
    QTest::newRow("comma") << int(Qt::Key_Comma) << none << "," << "12" << true;
    QTest::newRow("minus") << int(Qt::Key_Minus) << none << "-" << "12" << true;
    QTest::newRow("plus") << int(Qt::Key_Plus) << shift << "+" << "12" << true;
    QTest::newRow("space") << int(Qt::Key_Space) << none << " " << "12" << true;
    // These two are digits to Unicode, and QChar::isDigit() would accept them; the filter must
    // take only 0 to 9.
    QTest::newRow("full-width 1") << int(Qt::Key_unknown) << none << QString(QChar(0xFF11)) << "12" << true;
    QTest::newRow("Arabic-Indic 3") << int(Qt::Key_unknown) << none << QString(QChar(0x0663)) << "12" << true;
    // Copy, paste and cut by keyboard are refused like any other character in a price box.
    // keyFilter() checks the clipboard as well, so a cut or copy that slipped through would be
    // noticed.
    QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << QString(QChar(3)) << "12" << true;
    QTest::newRow("Ctrl+V") << int(Qt::Key_V) << ctrl << QString(QChar(22)) << "12" << true;
    QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << QString(QChar(24)) << "12" << true;
    QTest::newRow("Ctrl+A, no text") << int(Qt::Key_A) << ctrl << QString() << "12" << true;
    QTest::newRow("Escape") << int(Qt::Key_Escape) << none << QString(QChar(27)) << "12" << true;
    // Keys that type no character pass untouched.
    QTest::newRow("Left") << int(Qt::Key_Left) << none << QString() << "12" << false;
    QTest::newRow("Home") << int(Qt::Key_Home) << none << QString() << "12" << false;
    // Carries the same character 127 as Ctrl+Backspace above, yet must pass: the text alone does
    // not decide, the key counts too.
    QTest::newRow("Delete") << int(Qt::Key_Delete) << none << QString(QChar(127)) << "12" << false;
    QTest::newRow("Shift") << int(Qt::Key_Shift) << shift << QString() << "12" << false;
    QTest::newRow("F2") << int(Qt::Key_F2) << none << QString() << "12" << false;
}

void Form1Test::keyFilter() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QString, after);
    QFETCH(bool, warned);
    for (const char* name : {"txtOpen", "txtHigh", "txtLow", "txtClose"}) {
        // The four boxes share one services object within a row, so each must start without the
        // messages of the one before.
        services->messages.clear();
        // A known content makes both leaks visible: a paste would put 99 into the field, a copy or
        // cut would replace it.
        QApplication::clipboard()->setText(QStringLiteral("99"));
        TextBox* field = box(name);
        field->setText(QStringLiteral("12"));
        focus(field);
        // Gaining the focus selects the whole text, as selectOnFocus() shows. Setting the cursor
        // drops the selection and puts it at the end; without this a digit would replace 12
        // instead of following it.
        field->setCursorPosition(2);
        // The events are built by hand because each row fixes the exact text that goes with its
        // key, which QTest::keyClick would choose itself.
        QKeyEvent press(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), text);
        QKeyEvent release(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers), text);
        // Through the shortcut machinery first, as a real key press goes.
        QKeyEvent shortcutOverride(QEvent::ShortcutOverride, key, Qt::KeyboardModifiers(modifiers), text);
        QApplication::sendEvent(field, &shortcutOverride);
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
        QCOMPARE(field->text(), after);
        // Three events are sent for one key, yet exactly one warning may come of them, so neither
        // the shortcut step nor the release may add a second.
        QCOMPARE(services->messages.size(), warned ? 1 : 0);
        if (warned) {
            QCOMPARE(services->messages[0].prompt, QStringLiteral("Only Numbers Allowed"));
            QCOMPARE(services->messages[0].icon, BoxIcon::Warning);
            QCOMPARE(services->messages[0].title, QStringLiteral("Kestrune"));
        }
        QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("99"));
    }
}

void Form1Test::inputMethodCommitsAreFiltered() {
    TextBox* field = box("txtClose");
    focus(field);
    QInputMethodEvent commit(QString(), {});
    // The escape takes four hex digits, so the string is 1, a, point, full-width 2 and an ordinary
    // 5. The filter judges each character by itself: 1, point and 5 stay, and the other two bring
    // one warning each.
    commit.setCommitString(QStringLiteral("1a.\uFF125"));
    QApplication::sendEvent(field, &commit);
    QCOMPARE(field->text(), QStringLiteral("1.5"));
    QCOMPARE(services->messages.size(), 2);
}

void Form1Test::pasteIsNotFiltered() {
    QApplication::clipboard()->setText(QStringLiteral("1,5 abc"));
    // No key event is involved, so the text arrives whole, with the comma, space and letters that
    // typing would have refused.
    box("txtHigh")->paste();  // what the context menu's Paste does
    QCOMPARE(box("txtHigh")->text(), QStringLiteral("1,5 abc"));
    QVERIFY(services->messages.isEmpty());
}

void Form1Test::lockedFieldsTakeFocusAndCopyButRefuseTyping() {
    box("txtHigh")->setText("1.2345");
    box("txtLow")->setText("1.2000");
    box("txtClose")->setText("1.2172");
    // Return in a price box calculates, which is how the locked field gets its text.
    QTest::keyClick(box("txtClose"), Qt::Key_Return);
    TextBox* pivot = box("txtPivot");
    QTest::mouseClick(pivot, Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), pivot);
    // A locked box ignores typing silently, whereas a price box would warn about the letter; the
    // empty message list below depends on that.
    QTest::keyClicks(pivot, "9a");
    QTest::keyClick(pivot, Qt::Key_Backspace);
    QCOMPARE(pivot->text(), QStringLiteral("1.2172"));
    QVERIFY(services->messages.isEmpty());
    pivot->selectAll();
    // Ctrl+C has to work here although keyFilter() expects the price boxes to refuse it, so the
    // filter must not be applied to locked boxes.
    QTest::keyClick(pivot, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("1.2172"));
}

void Form1Test::selectOnFocus() {
    box("txtHigh")->setText("1.2345");
    focus(box("txtOpen"));
    // The focus moves by a real Tab key this time, so the selection comes about as it does for a
    // user.
    QTest::keyClick(box("txtOpen"), Qt::Key_Tab);
    TextBox* high = box("txtHigh");
    QCOMPARE(QApplication::focusWidget(), high);
    QCOMPARE(high->selectionStart(), 0);
    QCOMPARE(high->selectedText().size(), 6);
    // The text 1.2345 has six characters: all are selected and the cursor stands after the last,
    // so the next key replaces the lot.
    QCOMPARE(high->cursorPosition(), 6);
    QTest::keyClick(high, Qt::Key_7);
    QCOMPARE(high->text(), QStringLiteral("7"));
    focus(box("txtLow"));
    // QLineEdit reports -1 as the start when nothing is selected.
    QCOMPARE(box("txtLow")->selectionStart(), -1);  // empty: nothing to select
    QCOMPARE(box("txtLow")->cursorPosition(), 0);
}

void Form1Test::calculateFillsTheLevelFields() {
    const testing_data::WorkedExample example = testing_data::workedExample();
    // The prices are typed key by key and the boxes changed with Tab, so this test passes through
    // the key filter, the select-on-focus and the tab order on its way to the result.
    QTest::keyClicks(box("txtOpen"), "1.2100");
    QTest::keyClick(box("txtOpen"), Qt::Key_Tab);
    QTest::keyClicks(box("txtHigh"), toQString(example.high));
    QTest::keyClick(box("txtHigh"), Qt::Key_Tab);
    QTest::keyClicks(box("txtLow"), toQString(example.low));
    QTest::keyClick(box("txtLow"), Qt::Key_Tab);
    QTest::keyClicks(box("txtClose"), toQString(example.close));
    QTest::keyClick(box("txtClose"), Qt::Key_Return);
    for (const auto& [level, text] : example.shown) {
        // Level names map straight to box names, R1 to txtR1 for example; only P has a box with a
        // different name.
        const std::string name = level == "P" ? "txtPivot" : "txt" + level;
        QCOMPARE(box(name)->text(), toQString(text));
    }
    QVERIFY(services->messages.isEmpty());

    // With one price missing, the click must warn and leave the earlier results alone.
    box("txtLow")->clear();
    QTest::mouseClick(form->cmdCalc(), Qt::LeftButton);
    QCOMPARE(services->messages.size(), 1);
    QCOMPARE(services->messages[0].prompt, QStringLiteral("You Must specify High,Low and Close Prices "));
    QCOMPARE(services->messages[0].title, QStringLiteral("Kestrune"));
    // Relies on the pivot being the first entry of example.shown, so that order must be kept in
    // the example data.
    QCOMPARE(box("txtPivot")->text(), toQString(example.shown.front().second));
}

void Form1Test::clearEmptiesEveryBoxInOrder() {
    QStringList cleared;
    for (TextBox* field : form->findChildren<TextBox*>()) {
        // Filled before the signal is connected, so that only the clearing is recorded.
        field->setText(QStringLiteral("x"));
        // The lambda refers to the local list. The connections last until cleanup() deletes the
        // fields, so nothing may change their texts between the end of this test and then.
        connect(field, &QLineEdit::textChanged, this, [&cleared, field] { cleared.append(field->objectName()); });
    }
    QWidget* focusedBefore = QApplication::focusWidget();
    form->cmdClear()->click();
    const QStringList order = {"txtPivot", "txtS1", "txtS2", "txtS3", "txtR1", "txtR2", "txtR3",
                               "txtH1", "txtH2", "txtH3", "txtH4", "txtL1", "txtL2", "txtL3",
                               "txtL4", "txtOpen", "txtLow", "txtHigh", "txtClose", "txtStatus"};
    // Compares the sequence as well as the set: txtLow comes before txtHigh, and the status is
    // emptied last.
    QCOMPARE(cleared, order);
    for (TextBox* field : form->findChildren<TextBox*>()) QVERIFY(field->text().isEmpty());
    // click() called from code does not move the focus, so a change here could only come from the
    // clear handler.
    QCOMPARE(QApplication::focusWidget(), focusedBefore);
    QVERIFY(services->messages.isEmpty());
    // textChanged is not emitted when the text stays the same, so clearing empty boxes adds no
    // names.
    form->cmdClear()->click();
    QCOMPARE(cleared.size(), order.size());
}

void Form1Test::helpText() {
    // The literals and the two contact macros are joined at compile time, so both macros must
    // expand to plain string literals.
    const QString expected = QStringLiteral(
        "[HIGH] ---> Yesterday Highest Price\r\n"
        "\r\n"
        "[LOW] ---> Yesterday Lowest Price\r\n"
        "\r\n"
        "[OPEN] ---> Yesterday Open Price\r\n"
        "\r\n"
        "[CLOSE] ---> Yesterday Close Price\r\n"
        "=====================================\r\n"
        "To get these Prices just Open your Meta Trader 4 \r\n"
        "and Choose the Currency Pair you want and Choose Daily\r\n"
        "Timeline Then move mouse cursor to yesterday candle \r\n"
        "and you will see prices at the bottom status bar of MetaTrader\r\n"
        "=====================================\r\n"
        "\r\n"
        " Website : " KESTRUNE_CONTACT_WEBSITE " \r\n"
        " Email : " KESTRUNE_CONTACT_EMAIL);
    // Help is asked for twice, by the button and by its access key from a filled price box, and
    // both ways must give the same message.
    form->command1()->click();
    box("txtHigh")->setText("1.5");
    focus(box("txtHigh"));
    QTest::keyClick(form->windowHandle(), Qt::Key_H, Qt::AltModifier);
    // Waits for the second message only, since the first was recorded during the click. The exact
    // count comes after it, so a third would fail.
    QVERIFY(QTest::qWaitFor([&] { return services->messages.size() >= 2; }, 10000));
    QCOMPARE(services->messages.size(), 2);
    for (const auto& message : services->messages) {
        QCOMPARE(message.prompt, expected);
        QCOMPARE(message.icon, BoxIcon::Information);
        QCOMPARE(message.title, QStringLiteral("Help"));
    }
    // Eight breaks in the first block, four in the instructions, one after the second rule, one
    // for the blank line and one after the website. The contact texts must therefore hold no line
    // break of their own.
    QCOMPARE(expected.count(QStringLiteral("\r\n")), 15);
}

void Form1Test::realMessageBoxCarriesTitleIconAndText() {
    DesktopServices desktop;
    QString seenTitle, seenText;
    QMessageBox::Icon seenIcon = QMessageBox::NoIcon;
    // Queued before the message is shown, because showMessage() does not return until the box
    // closes. The timer fires inside the box's own event loop, reads it and presses OK; without
    // that the test would hang.
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // When the active modal widget is no message box, the variables keep their starting values
        // and the comparisons below fail.
        if (!box) return;
        seenTitle = box->windowTitle();
        seenText = box->text();
        seenIcon = box->icon();
        box->button(QMessageBox::Ok)->click();
    });
    desktop.showMessage(form, QStringLiteral("line 1\r\nline 2"), BoxIcon::Warning, QStringLiteral("Kestrune"));
    QCOMPARE(seenTitle, QStringLiteral("Kestrune"));
    QCOMPARE(seenIcon, QMessageBox::Warning);
    // The carriage returns of the prompt are dropped on the way to the real box; the fake services
    // keep them, as helpText() shows.
    QCOMPARE(seenText, QStringLiteral("line 1\nline 2"));
}

QTEST_MAIN(Form1Test)
#include "form1_test.moc"
