/*
 * Drives KeyboardDialog with real key presses on shown windows. It covers which button gets the
 * first focus, Escape and the close guard, Enter on the focused or the last button, arrow keys
 * between buttons, and a text field that keeps its own keys. A Fixture owns a parent window and a
 * dialog inside it, and its add records the name of each pressed button, so tests compare that
 * list. Every test adds its buttons before calling open, which waits for exposure and activates
 * the dialog. The file also checks the confirmation helper and the keyboard help screen built on
 * the same dialog.
 */
#include "shell/screens/KeyboardHelp.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ConfirmFeatureAction.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QVBoxLayout>
#include <QtTest>

#include <optional>

using namespace corvant;
using namespace Qt::StringLiterals;

namespace {

// A dialog with buttons "a", "b", "c" (text buttons unless told) that records presses.
struct Fixture {
    // The parent, shown at 600x400, so the dialog is sized and placed against a real window.
    QWidget window;
    // Parented to window, so it is destroyed with the fixture.
    KeyboardDialog* dialog = nullptr;
    // Names in press order, with repeats kept: two presses of "b" give two entries.
    QStringList pressed;

    // Content given here is set before any button is added; null leaves the dialog without
    // content.
    explicit Fixture(QWidget* content = nullptr) {
        window.resize(600, 400);
        window.show();
        dialog = new KeyboardDialog(u"title"_s, &window);
        if (content)
            dialog->setContent(content);
    }
    // autofocus marks the button that the dialog prefers for first focus, as the initialFocus rows
    // show.
    QPushButton* add(const QString& name, ButtonStyle style = ButtonStyle::Text,
                     bool autofocus = false) {
        // The callback captures this, so presses must happen while the Fixture is alive.
        return dialog->addButton(
            name, style, [this, name] { pressed.append(name); }, autofocus);
    }
    void open() {
        dialog->open();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // Key clicks go to QApplication::focusWidget, which follows the active window, so the
        // dialog is made active before any key is sent.
        QApplication::setActiveWindow(dialog);
    }
};

} // namespace

class KeyboardDialogTest : public QObject {
    Q_OBJECT
private slots:
    // With animations off, geometry and focus settle at once instead of after a transition.
    void initTestCase() { Theme::setAnimationsEnabled(false); }

    // Each row gives one character per button, so styles and enabled must be the same length.
    // autofocus and expected are indexes into those buttons. For example "ttt", "110", -1: c is
    // disabled, so b, index 1, gets the focus.
    void initialFocus_data() {
        QTest::addColumn<QString>("styles");  // per button: t text, n tonal, f filled
        QTest::addColumn<QString>("enabled"); // per button: 1 or 0
        QTest::addColumn<int>("autofocus");   // index marked, or -1
        QTest::addColumn<int>("expected");    // index with the focus, or -1
        // Three enabled text buttons and no mark: the last one, index 2, is chosen.
        QTest::newRow("last text button") << "ttt"
                                          << "111" << -1 << 2;
        QTest::newRow("last disabled: the last enabled one") << "ttt"
                                                             << "110" << -1 << 1;
        QTest::newRow("marked button wins") << "tn"
                                            << "11" << 1 << 1;
        // Only "a" is a Text button, so it is chosen even though it comes first.
        QTest::newRow("tonal and filled are not chosen") << "tnf"
                                                         << "111" << -1 << 0;
        // With no Text button and no mark, no button is chosen, and expected -1 is compared
        // against nullptr.
        QTest::newRow("no text button") << "nf"
                                        << "11" << -1 << -1;
        QTest::newRow("marked even when first") << "tt"
                                                << "11" << 0 << 0;
    }
    void initialFocus() {
        QFETCH(QString, styles);
        QFETCH(QString, enabled);
        QFETCH(int, autofocus);
        QFETCH(int, expected);
        Fixture f;
        QList<QPushButton*> buttons;
        for (int i = 0; i < styles.size(); ++i) {
            // Any character other than t or n falls through to Filled.
            const ButtonStyle style = styles[i] == u't'   ? ButtonStyle::Text
                                      : styles[i] == u'n' ? ButtonStyle::Tonal
                                                          : ButtonStyle::Filled;
            // u'a' + i names the buttons a, b, c in order; i == autofocus holds for at most one
            // button, and for none when autofocus is -1.
            buttons.append(f.add(QString(QChar(u'a' + i)), style, i == autofocus));
            // The enabled state is set before open, so it is in place when the first focus is
            // chosen.
            buttons.last()->setEnabled(enabled[i] == u'1');
        }
        f.open();
        QPushButton* want = expected < 0 ? nullptr : buttons[expected];
        QCOMPARE(f.dialog->initialFocusButton(), want);
        // Focus arrives through the event loop, hence QTRY; it is checked only when a button is
        // expected.
        if (want)
            QTRY_COMPARE(QApplication::focusWidget(), want);
    }

    // A 1200x900 request inside an 800x500 window must shrink to at most 768x468, which is 32
    // pixels less than the window on each axis.
    void fitsInsideItsWindow() {
        QWidget window;
        window.resize(800, 500);
        window.show();
        KeyboardDialog dialog(QStringLiteral("done"), &window);
        auto* content = new QLabel(QStringLiteral("content"));
        dialog.setContent(content);
        dialog.addCloseButton();
        dialog.resize(1200, 900);
        dialog.show();
        QVERIFY(dialog.width() <= 800 - 32 && dialog.height() <= 500 - 32);
        // A dialog that fits keeps its size.
        KeyboardDialog small(QStringLiteral("done"), &window);
        small.setContent(new QLabel(QStringLiteral("content")));
        small.resize(400, 300);
        small.show();
        // 400x300 is already within 768x468, so the size requested is kept.
        QCOMPARE(small.size(), QSize(400, 300));
    }

    // Escape closes with Rejected: finished fires once, no button callback runs, and the dialog
    // hides.
    void escapeDismisses() {
        Fixture f;
        f.add(u"a"_s);
        QSignalSpy finished(f.dialog, &QDialog::finished);
        f.open();
        // Sent to the focused widget, here the only button, so Escape reaches the dialog from a
        // child.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toInt(), int(QDialog::Rejected));
        QVERIFY(f.pressed.isEmpty());
        QVERIFY(!f.dialog->isVisible());
    }

    void escapeRespectsTheCloseGuard() {
        Fixture f;
        f.add(u"a"_s);
        int asked = 0;
        // A guard that returns false vetoes the close. It is asked exactly once, and the dialog
        // stays visible.
        f.dialog->setCloseGuard([&asked] {
            ++asked;
            return false;
        });
        f.open();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(asked, 1);
        QVERIFY(f.dialog->isVisible());
    }

    // Return and keypad Enter both press b, the focused button, not c, the last one.
    void enterPressesTheFocusedButton() {
        Fixture f;
        f.add(u"a"_s);
        QPushButton* b = f.add(u"b"_s);
        f.add(u"c"_s);
        f.open();
        b->setFocus();
        QTest::keyClick(b, Qt::Key_Return);
        QCOMPARE(f.pressed, QStringList{u"b"_s});
        // Keypad Enter arrives as Key_Enter with KeypadModifier, which is a different key from
        // Return.
        QTest::keyClick(b, Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(f.pressed, (QStringList{u"b"_s, u"b"_s}));
    }

    // A label with StrongFocus can hold the focus, so no button is focused. Return then presses
    // the last button, b, even though it is Filled.
    void enterWithoutFocusedButtonPressesTheLast() {
        auto* label = new QLabel(u"body"_s);
        label->setFocusPolicy(Qt::StrongFocus);
        Fixture f(label);
        f.add(u"a"_s);
        QPushButton* last = f.add(u"b"_s, ButtonStyle::Filled);
        f.open();
        label->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), label);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(f.pressed, QStringList{u"b"_s});
        // A disabled last button is not pressed, and no other button is pressed instead.
        last->setEnabled(false);
        QTest::keyClick(label, Qt::Key_Return);
        QCOMPARE(f.pressed, QStringList{u"b"_s});
    }

    // Right moves the focus from a to b and Left moves it back. Neither arrow presses a button.
    void arrowsMoveBetweenButtons() {
        Fixture f;
        QPushButton* a = f.add(u"a"_s);
        QPushButton* b = f.add(u"b"_s);
        f.open();
        a->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), a);
        QTest::keyClick(a, Qt::Key_Right);
        QCOMPARE(QApplication::focusWidget(), b);
        QTest::keyClick(b, Qt::Key_Left);
        QCOMPARE(QApplication::focusWidget(), a);
        QVERIFY(f.pressed.isEmpty());
    }

    // Inside a line edit, Left moves the cursor from 3 to 2 instead of the focus. Return emits
    // returnPressed once and presses no button.
    void textFieldKeepsItsKeys() {
        auto* field = new QLineEdit(u"abc"_s);
        Fixture f(field);
        f.add(u"a"_s);
        f.add(u"b"_s);
        QSignalSpy submitted(field, &QLineEdit::returnPressed);
        f.open();
        field->setFocus();
        QTRY_COMPARE(QApplication::focusWidget(), field);
        field->setCursorPosition(3);
        QTest::keyClick(field, Qt::Key_Left);
        QCOMPARE(field->cursorPosition(), 2);
        QCOMPARE(QApplication::focusWidget(), field);
        QTest::keyClick(field, Qt::Key_Return);
        QCOMPARE(submitted.size(), 1);
        QVERIFY(f.pressed.isEmpty());
        // Escape still dismisses from inside the field.
        QTest::keyClick(field, Qt::Key_Escape);
        QVERIFY(!f.dialog->isVisible());
    }

    // The detail string contains markup, and the detail label must use PlainText so it is shown
    // literally. The confirm button takes the focus, and Return reports true.
    void confirmationEnterConfirms() {
        QWidget window;
        window.show();
        // The empty optional tells "callback not called" apart from a false answer.
        std::optional<bool> result;
        KeyboardDialog* dialog = confirmFeatureAction(
            &window, u"abortRevert"_s, u"abortRevertWarning"_s, u"abortRevert"_s,
            [&result](bool confirmed) { result = confirmed; }, u"stash@{0} · <b>wip</b>"_s);
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        auto* detail = dialog->findChild<QLabel*>(u"confirm-detail"_s);
        QVERIFY(detail);
        QCOMPARE(detail->textFormat(), Qt::PlainText);
        QTRY_COMPARE(QApplication::focusWidget(),
                     dialog->findChild<QPushButton*>(u"confirm-button"_s));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(result, std::optional<bool>(true));
    }

    void confirmationEscapeIsFalse() {
        QWidget window;
        window.show();
        std::optional<bool> result;
        // The dialog deletes itself after Escape, so a QPointer is used; it turns null when that
        // happens.
        QPointer<KeyboardDialog> dialog =
            confirmFeatureAction(&window, u"dropStash"_s, u"dropStashWarning"_s, u"delete"_s,
                                 [&result](bool confirmed) { result = confirmed; });
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QTest::keyClick(dialog, Qt::Key_Escape);
        QCOMPARE(result, std::optional<bool>(false));
        QTRY_VERIFY(dialog.isNull()); // deletes itself
    }

    void keyboardHelp_data() {
        QTest::addColumn<bool>("tiling");
        QTest::newRow("classic") << false;
        QTest::newRow("tiling") << true;
    }
    // Only the tiling layout adds the tiling paragraph, the diff window's key list and the
    // Shift+Delete text. Both layouts show one Close button, and Return on it deletes the dialog.
    void keyboardHelp() {
        QFETCH(bool, tiling);
        // Windows take the default locale, which the application sets for its language.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QWidget window;
        window.show();
        KeyboardDialog* help = showKeyboardHelp(&window, tiling);
        QVERIFY(QTest::qWaitForWindowExposed(help));
        QCOMPARE(help->titleLabel()->text(), u"Keyboard shortcuts"_s);
        QCOMPARE(help->buttons().size(), 1);
        QCOMPARE(help->buttons().first()->text(), u"Close"_s);
        const auto* commit = help->findChild<QLabel*>(u"shortcut-createCommit"_s);
        QVERIFY(commit);
        QCOMPARE(commit->text(), u"Create commit"_s);
        const auto* paragraph = help->findChild<QLabel*>(u"keyboard-help-tiling"_s);
        QCOMPARE(paragraph != nullptr, tiling);
        if (paragraph)
            QVERIFY(paragraph->text().startsWith(u"Ctrl + Page Up / Page Down — previous"_s));
        // The workspace lists each window's own keys, the diff window's line commands too.
        QCOMPARE(help->findChild<QLabel*>(u"pane-keys-diff"_s) != nullptr, tiling);
        // Shift+Delete is found by text across all labels, since no object name is given for it.
        QStringList texts;
        for (const QLabel* label : help->findChildren<QLabel*>())
            texts << label->text();
        QCOMPARE(texts.contains(u"Shift+Delete"_s), tiling);
        // Taken before Return, because the dialog deletes itself when it closes.
        QPointer<KeyboardDialog> guard(help);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QTRY_VERIFY(guard.isNull());
        // Resets the default locale so later code does not inherit English.
        QLocale::setDefault(QLocale::c());
    }
};

QTEST_MAIN(KeyboardDialogTest)
#include "tst_ui_keyboarddialog.moc"
