/*
 * Checks how key events become tiling shortcuts, in data-driven QtTest cases. Each activator type
 * gets a table of hand-built KeyEventData values: a prefix key plus a fixed letter position, a
 * toolbar binding by logical key and modifiers, and Control plus an arrow for canvas panning.
 * Acceptance depends on the event kind, the held keys and the text-editing flag. Further cases
 * cover the scan-code and Qt-key tables that produce Physical and Logical values. Other cases feed
 * QKeyEvents through platform::KeyTracker in sequence, and each call there updates the tracker's
 * held set, so their order matters. A last case covers which widgets count as editing text.
 */
#include "platform/ScanCodes.h"
#include "platform/desktop/KeyEventTranslation.h"
#include "tiling/model/TilingActivators.h"
#include "tiling/model/TilingShortcuts.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QtTest>

using namespace corvant;
using namespace corvant::keys;
using Kind = KeyEventData::Kind;

// Lets KeyEventData serve as a QTest column type; addColumn and QFETCH need the metatype
// declaration to compile.
Q_DECLARE_METATYPE(corvant::KeyEventData)

namespace {

// Callers pass uppercase letters only, so the offset lands on the key's position in the alphabet:
// letter('D') hands 3 to physical::letter.
Physical letter(char c) {
    return physical::letter(c - 'A');
}

// A key event with these keys held down (the key itself included unless released).
KeyEventData keyEvent(Kind kind, Logical logicalKey, Physical physicalKey,
                      QList<Physical> alsoHeld = {}, bool editing = false) {
    KeyEventData data;
    data.kind = kind;
    data.logicalKey = logicalKey;
    data.physicalKey = physicalKey;
    // Press and Repeat events list their own key among the held keys, as they would be while the
    // key is down; a Release leaves it out. So pressD({rightAlt}) holds both Right Alt and D.
    if (kind != Kind::Release)
        alsoHeld << physicalKey;
    data.setHeld(alsoHeld);
    // Marks that focus is in a text field; several activators refuse events with this set.
    data.editingText = editing;
    return data;
}

// A press of D by both meaning ('d') and position, the probe most matcher rows use; only the held
// keys and the editing flag vary.
KeyEventData pressD(QList<Physical> held, bool editing = false) {
    return keyEvent(Kind::Press, 'd', letter('D'), std::move(held), editing);
}

} // namespace

// Each *_data slot fills a table, and QtTest runs the slot of the same name without the suffix
// once per row.
class TilingKeysTest : public QObject {
    Q_OBJECT

private slots:
    // Rows probe a prefix activator for the D position under several prefixes. The expected values
    // show which extra keys each prefix tolerates, that Repeat and Release are refused, and that
    // the held list must contain the prefix itself.
    void prefixMatcher_data() {
        QTest::addColumn<Physical>("prefix");
        QTest::addColumn<KeyEventData>("event");
        QTest::addColumn<bool>("accepted");
        const Physical rightAlt = physical::altRight;
        QTest::newRow("Right Alt + D") << rightAlt << pressD({rightAlt}) << true;
        // Right Alt alone tolerates an extra Left Control, which is how AltGr can arrive; the Left
        // Alt row further down refuses the same extra key.
        QTest::newRow("AltGr reported with Left Control")
            << rightAlt << pressD({rightAlt, physical::controlLeft}) << true;
        QTest::newRow("with Right Control")
            << rightAlt << pressD({rightAlt, physical::controlRight}) << false;
        QTest::newRow("Right Alt + Shift + D")
            << rightAlt << pressD({rightAlt, physical::shiftLeft}) << false;
        QTest::newRow("Left Alt is another key")
            << rightAlt << pressD({physical::altLeft}) << false;
        QTest::newRow("without the prefix") << rightAlt << pressD({}) << false;
        // Whether a prefix still works in a text field depends on the key: Right Alt, Left Control
        // and Right Meta are refused there, while Left Alt and F13 are accepted.
        QTest::newRow("in a text field") << rightAlt << pressD({rightAlt}, true) << false;
        QTest::newRow("auto-repeat")
            << rightAlt << keyEvent(Kind::Repeat, 'd', letter('D'), {rightAlt}) << false;
        QTest::newRow("release") << rightAlt
                                 << keyEvent(Kind::Release, 'd', letter('D'), {rightAlt}) << false;
        QTest::newRow("another letter")
            << rightAlt << keyEvent(Kind::Press, 's', letter('S'), {rightAlt}) << false;
        // The logical key here is not 'd', yet the row is accepted: only the physical D position
        // takes part in matching.
        QTest::newRow("matched by position, whatever the layout")
            << rightAlt << keyEvent(Kind::Press, 0x432, letter('D'), {rightAlt}) << true;
        QTest::newRow("Left Alt prefix does not tolerate Control")
            << physical::altLeft << pressD({physical::altLeft, physical::controlLeft}) << false;
        QTest::newRow("Left Control prefix")
            << physical::controlLeft << pressD({physical::controlLeft}) << true;
        QTest::newRow("Left Control prefix in a text field")
            << physical::controlLeft << pressD({physical::controlLeft}, true) << false;
        QTest::newRow("Right Meta prefix in a text field")
            << physical::metaRight << pressD({physical::metaRight}, true) << false;
        QTest::newRow("Left Alt prefix in a text field")
            << physical::altLeft << pressD({physical::altLeft}, true) << true;
        QTest::newRow("F13 prefix in a text field")
            << physical::f13 << pressD({physical::f13}, true) << true;
        QTest::newRow("F13 prefix with Control")
            << physical::f13 << pressD({physical::f13, physical::controlLeft}) << false;
        // Any physical key can act as the prefix, here a numpad digit.
        QTest::newRow("numpad prefix")
            << physical::numpadDigit(5) << pressD({physical::numpadDigit(5)}) << true;
    }

    void prefixMatcher() {
        QFETCH(Physical, prefix);
        QFETCH(KeyEventData, event);
        QFETCH(bool, accepted);
        // Whatever the prefix, trigger() is expected to yield no key for this activator type.
        const RightAltToolActivator matcher{letter('D'), prefix};
        QCOMPARE(matcher.accepts(event), accepted);
        QVERIFY(!matcher.trigger());
    }

    // Rows probe a TilingBinding wrapped in an activator. Unlike the prefix matcher, it matches
    // the logical key, either side of a modifier satisfies it, and any modifier beyond the
    // binding's own makes it fail.
    void bindingMatcher_data() {
        QTest::addColumn<TilingBinding>("binding");
        QTest::addColumn<KeyEventData>("event");
        QTest::addColumn<bool>("accepted");
        const TilingBinding ctrlAltD('d', true, true);
        QTest::newRow("Ctrl+Alt+D")
            << ctrlAltD << pressD({physical::controlLeft, physical::altLeft}) << true;
        QTest::newRow("either side counts")
            << ctrlAltD << pressD({physical::controlRight, physical::altRight}) << true;
        // Left Control with Right Alt counts as Ctrl+Alt outside text fields; the next row refuses
        // the same keys while editing, and the row after it still accepts Left Alt there.
        QTest::newRow("AltGr outside a text field")
            << ctrlAltD << pressD({physical::controlLeft, physical::altRight}) << true;
        QTest::newRow("AltGr in a text field")
            << ctrlAltD << pressD({physical::controlLeft, physical::altRight}, true) << false;
        QTest::newRow("Left Alt in a text field")
            << ctrlAltD << pressD({physical::controlLeft, physical::altLeft}, true) << true;
        QTest::newRow("extra Shift")
            << ctrlAltD << pressD({physical::controlLeft, physical::altLeft, physical::shiftLeft})
            << false;
        QTest::newRow("auto-repeat")
            << ctrlAltD
            << keyEvent(Kind::Repeat, 'd', letter('D'), {physical::controlLeft, physical::altLeft})
            << false;
        // The physical key is E while the logical key is 'd', and the row is accepted: bindings
        // follow what the key means, not where it sits.
        QTest::newRow("by meaning, not position")
            << ctrlAltD
            << keyEvent(Kind::Press, 'd', letter('E'), {physical::controlLeft, physical::altLeft})
            << true;
        // A numpad-digit binding is satisfied by the numpad 7 position whether Num Lock yields the
        // digit or Home, but not by the separate Home key.
        const TilingBinding numpad7(logical::numpadDigit(7));
        QTest::newRow("numpad 7 with Num Lock on")
            << numpad7 << keyEvent(Kind::Press, logical::numpadDigit(7), physical::numpadDigit(7))
            << true;
        QTest::newRow("numpad 7 with Num Lock off")
            << numpad7 << keyEvent(Kind::Press, logical::home, physical::numpadDigit(7)) << true;
        QTest::newRow("Home key is not numpad 7")
            << numpad7 << keyEvent(Kind::Press, logical::home, physical::home) << false;
        QTest::newRow("numpad 7 with Shift")
            << numpad7
            << keyEvent(Kind::Press, logical::home, physical::numpadDigit(7), {physical::shiftLeft})
            << false;
        QTest::newRow("numpad 7 repeat")
            << numpad7 << keyEvent(Kind::Repeat, logical::home, physical::numpadDigit(7)) << false;
        QTest::newRow("Ctrl+numpad enter")
            << TilingBinding(logical::numpadEnter, false, true)
            << keyEvent(Kind::Press, logical::numpadEnter, physical::numpadEnter,
                        {physical::controlRight})
            << true;
        QTest::newRow("bare F5") << TilingBinding(logical::function(5))
                                 << keyEvent(Kind::Press, logical::function(5),
                                             physical::function(5))
                                 << true;
        // A binding without modifiers refuses an event with Control held, so bare keys never
        // swallow Control shortcuts.
        QTest::newRow("bare F5 with Control")
            << TilingBinding(logical::function(5))
            << keyEvent(Kind::Press, logical::function(5), physical::function(5),
                        {physical::controlLeft})
            << false;
    }

    void bindingMatcher() {
        QFETCH(TilingBinding, binding);
        QFETCH(KeyEventData, event);
        QFETCH(bool, accepted);
        // The binding goes through ToolbarBindingActivator here; bindingOwnMatcher below checks
        // TilingBinding::accepts directly.
        QCOMPARE(ToolbarBindingActivator{binding}.accepts(event), accepted);
    }

    // trigger() returns the key an activator replays: a toolbar binding on 's' gives 's', one on
    // numpad plus gives nothing, and a canvas pan gives its arrow.
    void triggers() {
        QCOMPARE(ToolbarBindingActivator{TilingBinding('s', false, true, true)}.trigger(),
                 std::optional<Logical>('s'));
        QVERIFY(!ToolbarBindingActivator{TilingBinding(logical::numpadAdd)}.trigger());
        QCOMPARE(CanvasPanActivator{logical::arrowLeft}.trigger(),
                 std::optional<Logical>(logical::arrowLeft));
    }

    // Rows for Control plus Left Arrow. Unlike the toolbar bindings, auto-repeat is accepted here.
    // A release, a text field, Shift, the Control-plus-Right-Alt pair, a missing Control and
    // another arrow are all refused.
    void canvasPan_data() {
        QTest::addColumn<KeyEventData>("event");
        QTest::addColumn<bool>("accepted");
        const Logical left = logical::arrowLeft;
        const Physical leftKey = physical::arrowLeft;
        QTest::newRow("Ctrl+Left")
            << keyEvent(Kind::Press, left, leftKey, {physical::controlLeft}) << true;
        QTest::newRow("repeat") << keyEvent(Kind::Repeat, left, leftKey, {physical::controlRight})
                                << true;
        QTest::newRow("release") << keyEvent(Kind::Release, left, leftKey, {physical::controlLeft})
                                 << false;
        QTest::newRow("in a text field")
            << keyEvent(Kind::Press, left, leftKey, {physical::controlLeft}, true) << false;
        QTest::newRow("Ctrl+Shift+Left")
            << keyEvent(Kind::Press, left, leftKey, {physical::controlLeft, physical::shiftLeft})
            << false;
        QTest::newRow("AltGr+Left")
            << keyEvent(Kind::Press, left, leftKey, {physical::controlLeft, physical::altRight})
            << false;
        QTest::newRow("Left alone") << keyEvent(Kind::Press, left, leftKey) << false;
        QTest::newRow("Ctrl+Right") << keyEvent(Kind::Press, logical::arrowRight,
                                                physical::arrowRight, {physical::controlLeft})
                                    << false;
    }

    void canvasPan() {
        QFETCH(KeyEventData, event);
        QFETCH(bool, accepted);
        QCOMPARE(CanvasPanActivator{logical::arrowLeft}.accepts(event), accepted);
    }

    // The default shortcuts end to end: Right Alt + D opens the diff window.
    void defaultDiffShortcut() {
        const TilingToolActivator diff = TilingShortcuts().toolActivator(QStringLiteral("diff"));
        QVERIFY(diff.accepts(pressD({physical::altRight})));
        QVERIFY(!diff.accepts(pressD({physical::altRight}, true)));
        // Default bindings too reject an extra Shift; the next check confirms another tool does
        // not claim the same combination.
        QVERIFY(!diff.accepts(pressD({physical::altRight, physical::shiftRight})));
        QVERIFY(!TilingShortcuts()
                     .toolActivator(QStringLiteral("graph"))
                     .accepts(pressD({physical::altRight})));
    }

    // TilingBinding on its own also refuses auto-repeat and any extra modifier, here Left Meta.
    void bindingOwnMatcher() {
        const TilingBinding ctrlPageUp(logical::pageUp, false, true);
        QVERIFY(ctrlPageUp.accepts(
            keyEvent(Kind::Press, logical::pageUp, physical::pageUp, {physical::controlRight})));
        QVERIFY(!ctrlPageUp.accepts(
            keyEvent(Kind::Repeat, logical::pageUp, physical::pageUp, {physical::controlRight})));
        QVERIFY(!ctrlPageUp.accepts(keyEvent(Kind::Press, logical::pageUp, physical::pageUp,
                                             {physical::controlRight, physical::metaLeft})));
    }

    // Two tables are probed through one column set: false rows use X11 key codes, true rows use
    // Windows scan codes. The Windows rows show extended keys carrying the 0x100 bit, as with Left
    // Control 0x1D against Right Control 0x11D, and Enter 0x1C against keypad Enter 0x11C. Num
    // Lock is 0x145 while Pause is 0x45. Codes outside either table give Physical(0).
    void scanCodeTables_data() {
        QTest::addColumn<bool>("windows");
        QTest::addColumn<quint32>("code");
        QTest::addColumn<Physical>("expected");
        // X11/Wayland key codes are evdev codes + 8.
        QTest::newRow("xkb A") << false << 38u << letter('A');
        QTest::newRow("xkb D") << false << 40u << letter('D');
        QTest::newRow("xkb Z") << false << 52u << letter('Z');
        QTest::newRow("xkb 1") << false << 10u << physical::digit1;
        QTest::newRow("xkb left control") << false << 37u << physical::controlLeft;
        QTest::newRow("xkb right control") << false << 105u << physical::controlRight;
        QTest::newRow("xkb right alt") << false << 108u << physical::altRight;
        QTest::newRow("xkb left meta") << false << 133u << physical::metaLeft;
        QTest::newRow("xkb keypad 7") << false << 79u << physical::numpadDigit(7);
        QTest::newRow("xkb keypad 0") << false << 90u << physical::numpad0;
        QTest::newRow("xkb keypad enter") << false << 104u << physical::numpadEnter;
        QTest::newRow("xkb print") << false << 107u << physical::printScreen;
        QTest::newRow("xkb F13") << false << 191u << physical::f13;
        QTest::newRow("xkb F24") << false << 202u << physical::f24;
        QTest::newRow("xkb caps lock") << false << 66u << physical::capsLock;
        QTest::newRow("xkb arrow left") << false << 113u << physical::arrowLeft;
        QTest::newRow("xkb unknown") << false << 3u << Physical(0);
        QTest::newRow("win A") << true << 0x1Eu << letter('A');
        QTest::newRow("win D") << true << 0x20u << letter('D');
        QTest::newRow("win left control") << true << 0x1Du << physical::controlLeft;
        QTest::newRow("win right control") << true << 0x11Du << physical::controlRight;
        QTest::newRow("win left alt") << true << 0x38u << physical::altLeft;
        QTest::newRow("win right alt") << true << 0x138u << physical::altRight;
        QTest::newRow("win left meta") << true << 0x15Bu << physical::metaLeft;
        QTest::newRow("win keypad 7") << true << 0x47u << physical::numpadDigit(7);
        QTest::newRow("win home") << true << 0x147u << physical::home;
        QTest::newRow("win keypad enter") << true << 0x11Cu << physical::numpadEnter;
        QTest::newRow("win enter") << true << 0x1Cu << physical::enter;
        QTest::newRow("win num lock") << true << 0x145u << physical::numLock;
        QTest::newRow("win pause") << true << 0x45u << physical::pause;
        QTest::newRow("win print") << true << 0x137u << physical::printScreen;
        QTest::newRow("win F13") << true << 0x64u << physical::f13;
        QTest::newRow("win F24") << true << 0x76u << physical::f24;
        QTest::newRow("win unknown") << true << 0x7Fu << Physical(0);
    }

    void scanCodeTables() {
        QFETCH(bool, windows);
        QFETCH(quint32, code);
        QFETCH(Physical, expected);
        // The row's flag picks which table function translates the code.
        QCOMPARE(windows ? platform::physicalFromWindowsScanCode(code)
                         : platform::physicalFromXkbKeycode(code),
                 expected);
    }

    // Rows for platform::logicalFromQtKey. Shift does not change the logical key: a shifted D
    // stays 'd', and Key_Exclam on the 1 position gives '1'. KeypadModifier selects numpad logical
    // keys, except that the Home reported without Num Lock stays Home. Control and AltGr are told
    // apart by their physical side. The last row shows a non-ASCII Qt key being mapped to a
    // different logical code rather than passed through unchanged.
    void logicalKeys_data() {
        QTest::addColumn<int>("qtKey");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<Physical>("physical");
        QTest::addColumn<Logical>("expected");
        QTest::newRow("letter") << int(Qt::Key_D) << 0 << letter('D') << Logical('d');
        QTest::newRow("shifted letter")
            << int(Qt::Key_D) << int(Qt::ShiftModifier) << letter('D') << Logical('d');
        QTest::newRow("shifted digit")
            << int(Qt::Key_Exclam) << int(Qt::ShiftModifier) << physical::digit1 << Logical('1');
        QTest::newRow("enter") << int(Qt::Key_Return) << 0 << physical::enter << logical::enter;
        QTest::newRow("F13") << int(Qt::Key_F13) << 0 << physical::f13 << logical::function(13);
        QTest::newRow("keypad 7") << int(Qt::Key_7) << int(Qt::KeypadModifier)
                                  << physical::numpadDigit(7) << logical::numpadDigit(7);
        QTest::newRow("keypad 7 without Num Lock") << int(Qt::Key_Home) << int(Qt::KeypadModifier)
                                                   << physical::numpadDigit(7) << logical::home;
        QTest::newRow("keypad plus") << int(Qt::Key_Plus) << int(Qt::KeypadModifier)
                                     << physical::numpadAdd << logical::numpadAdd;
        QTest::newRow("keypad enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier)
                                      << physical::numpadEnter << logical::numpadEnter;
        QTest::newRow("right control by side")
            << int(Qt::Key_Control) << 0 << physical::controlRight << logical::controlRight;
        QTest::newRow("AltGr") << int(Qt::Key_AltGr) << 0 << physical::altRight
                               << logical::altRight;
        QTest::newRow("Cyrillic letter") << 0x424 << 0 << letter('A') << Logical(0x444);
    }

    void logicalKeys() {
        QFETCH(int, qtKey);
        QFETCH(int, modifiers);
        QFETCH(Physical, physical);
        QFETCH(Logical, expected);
        QCOMPARE(platform::logicalFromQtKey(qtKey, Qt::KeyboardModifiers(modifiers), physical),
                 expected);
    }

#ifdef Q_OS_LINUX
    // A sequence of real-looking key events (X11 key codes) through the tracker.
    void trackerFollowsHeldKeys() {
        // Raw codes are X11 key codes, hence the Linux-only guard around this case and the next.
        // The tracker keeps held keys between calls, so each send builds on the previous one.
        platform::KeyTracker tracker;
        const auto send = [&](QEvent::Type type, int key, Qt::KeyboardModifiers modifiers,
                              quint32 scan, bool repeat = false) {
            // The scan code goes in QKeyEvent's native scan code slot; the false passed to
            // translate means no text field has focus.
            const QKeyEvent qt(type, key, modifiers, scan, 0, 0, QString(), repeat);
            return tracker.translate(qt, false);
        };
        // AltGr on code 108 becomes Right Alt, and with only it held the alt flag is already set.
        KeyEventData e = send(QEvent::KeyPress, Qt::Key_AltGr, Qt::NoModifier, 108);
        QCOMPARE(e.physicalKey, physical::altRight);
        QCOMPARE(e.held, QList<Physical>{physical::altRight});
        QVERIFY(e.alt);

        e = send(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, 40);
        QCOMPARE(e.kind, Kind::Press);
        QCOMPARE(e.logicalKey, Logical('d'));
        QCOMPARE(e.held, (QList<Physical>{letter('D'), physical::altRight}));
        // The first press with Right Alt held passes the default diff shortcut; the repeat that
        // follows, flagged by autorep, becomes Kind::Repeat and is refused.
        QVERIFY(TilingShortcuts().toolActivator(QStringLiteral("diff")).accepts(e));

        e = send(QEvent::KeyPress, Qt::Key_D, Qt::NoModifier, 40, true);
        QCOMPARE(e.kind, Kind::Repeat);
        QVERIFY(!TilingShortcuts().toolActivator(QStringLiteral("diff")).accepts(e));

        // Releases remove keys one at a time; once AltGr is up the held list is empty and alt
        // clears.
        e = send(QEvent::KeyRelease, Qt::Key_D, Qt::NoModifier, 40);
        QCOMPARE(e.kind, Kind::Release);
        QCOMPARE(e.held, QList<Physical>{physical::altRight});
        e = send(QEvent::KeyRelease, Qt::Key_AltGr, Qt::NoModifier, 108);
        QVERIFY(e.held.isEmpty());
        QVERIFY(!e.alt);

        // Right Control is told apart from Left Control by its key code.
        e = send(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 105);
        QCOMPARE(e.held, QList<Physical>{physical::controlRight});
        QVERIFY(e.control);
        // Right Control is still held from the previous call, so the arrow press qualifies for
        // panning.
        e = send(QEvent::KeyPress, Qt::Key_Left, Qt::ControlModifier, 113);
        QVERIFY(CanvasPanActivator{logical::arrowLeft}.accepts(e));
    }

    // A modifier seen only through Qt's flags, with no key event of its own, is added as the
    // left-side key. A later event without the flag removes it again, while D, never released,
    // stays held. clear() empties everything.
    void trackerRepairsLostModifiers() {
        platform::KeyTracker tracker;
        // Shift went down while another window had the focus: Qt still reports it.
        const QKeyEvent shifted(QEvent::KeyPress, Qt::Key_D, Qt::ShiftModifier, 40, 0, 0);
        KeyEventData e = tracker.translate(shifted, false);
        QVERIFY(e.shift);
        QVERIFY(e.isHeld(physical::shiftLeft));
        // Its release was missed: the next key without the flag drops it.
        const QKeyEvent plain(QEvent::KeyPress, Qt::Key_E, Qt::NoModifier, 26, 0, 0);
        e = tracker.translate(plain, true);
        QVERIFY(!e.shift);
        QVERIFY(e.editingText);
        QCOMPARE(e.held, (QList<Physical>{letter('D'), letter('E')}));
        tracker.clear();
        QVERIFY(tracker.held().isEmpty());
    }
#endif

    // With no scan code the physical key comes from the Qt key and KeypadModifier, here numpad 7,
    // so numpad bindings still match synthesized events.
    void keypadWithoutScanCode() {
        platform::KeyTracker tracker;
        // Synthesized events carry no scan code: the Qt key decides.
        const QKeyEvent home(QEvent::KeyPress, Qt::Key_7, Qt::KeypadModifier);
        const KeyEventData e = tracker.translate(home, false);
        QCOMPARE(e.physicalKey, physical::numpadDigit(7));
        QVERIFY(ToolbarBindingActivator{TilingBinding(logical::numpadDigit(7))}.accepts(e));
    }

    // Child widgets are owned by window and go with it. isEditingText is true only for writable
    // inputs, an editable combo box and QTextEdit's viewport, and false for null. The last check
    // shows a later setReadOnly changes the answer.
    void editingText() {
        QWidget window;
        auto* line = new QLineEdit(&window);
        auto* readOnly = new QLineEdit(&window);
        readOnly->setReadOnly(true);
        auto* text = new QTextEdit(&window);
        auto* button = new QPushButton(&window);
        auto* combo = new QComboBox(&window);
        combo->setEditable(true);
        QVERIFY(platform::isEditingText(line));
        QVERIFY(!platform::isEditingText(readOnly));
        QVERIFY(platform::isEditingText(text->viewport()));
        QVERIFY(!platform::isEditingText(button));
        QVERIFY(platform::isEditingText(combo));
        QVERIFY(!platform::isEditingText(&window));
        QVERIFY(!platform::isEditingText(nullptr));
        text->setReadOnly(true);
        QVERIFY(!platform::isEditingText(text->viewport()));
    }
};

// QTEST_MAIN creates a full application object, which the widgets in editingText require.
QTEST_MAIN(TilingKeysTest)
#include "tst_tiling_keys.moc"
