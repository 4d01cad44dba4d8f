// What the two capture dialogs make of each key press: accepted bindings and letters, refusals
// (reserved keys, modifiers alone, combinations already taken) and Escape.

#include "setup/settings/CaptureRules.h"
#include "tiling/model/TilingToolKeys.h"

#include <QtTest>

using namespace corvant;
namespace logical = keys::logical;
namespace physical = keys::physical;

namespace {

enum Mod { None = 0, Alt = 1, Ctrl = 2, Shift = 4, Meta = 8 };

KeyEventData keyPress(keys::Logical logicalKey, keys::Physical physicalKey, int mods,
                      KeyEventData::Kind kind = KeyEventData::Kind::Press) {
    KeyEventData e;
    e.kind = kind;
    e.logicalKey = logicalKey;
    e.physicalKey = physicalKey;
    e.alt = mods & Alt;
    e.control = mods & Ctrl;
    e.shift = mods & Shift;
    e.meta = mods & Meta;
    return e;
}

QString sig(keys::Logical key, int mods) {
    return TilingBinding(key, mods & Alt, mods & Ctrl, mods & Shift, mods & Meta).signature();
}

const keys::Logical letterD = logical::letter(3);
const keys::Physical keyD = physical::letter(3);
const keys::Logical letterA = logical::letter(0);
const keys::Physical keyA = physical::letter(0);

} // namespace

Q_DECLARE_METATYPE(KeyEventData)
Q_DECLARE_METATYPE(capture::Outcome::Kind)

class CaptureRulesTest : public QObject {
    Q_OBJECT

private slots:
    void keys_data() {
        QTest::addColumn<bool>("toolDialog");
        QTest::addColumn<KeyEventData>("press");
        QTest::addColumn<QList<keys::Physical>>("takenLetters");
        QTest::addColumn<QStringList>("takenSignatures");
        QTest::addColumn<capture::Outcome::Kind>("expected");
        // The signature of the binding, or the letter's usage in decimal.
        QTest::addColumn<QString>("value");

        using K = capture::Outcome;
        const QList<keys::Physical> noLetters;
        const QStringList none;
        const QString arrowCtrlAlt = sig(logical::arrowLeft, Ctrl | Alt);
        const QString numpad5 = sig(logical::numpadDigit(5), None);

        // Shortcut dialog.
        QTest::newRow("shortcut: Ctrl alone waits")
            << false << keyPress(logical::controlLeft, physical::controlLeft, Ctrl) << noLetters
            << none << K::Ignore << QString();
        QTest::newRow("shortcut: Right Alt alone waits")
            << false << keyPress(logical::altRight, physical::altRight, Alt) << noLetters << none
            << K::Ignore << QString();
        QTest::newRow("shortcut: Ctrl + Alt + left")
            << false << keyPress(logical::arrowLeft, physical::arrowLeft, Ctrl | Alt) << noLetters
            << none << K::Binding << arrowCtrlAlt;
        QTest::newRow("shortcut: Ctrl + Alt + left taken")
            << false << keyPress(logical::arrowLeft, physical::arrowLeft, Ctrl | Alt) << noLetters
            << QStringList{arrowCtrlAlt} << K::Refuse << QString();
        QTest::newRow("shortcut: Shift alone is not enough")
            << false << keyPress(letterA, keyA, Shift) << noLetters << none << K::Refuse
            << QString();
        QTest::newRow("shortcut: Ctrl + Shift + A")
            << false << keyPress(letterA, keyA, Ctrl | Shift) << noLetters << none << K::Binding
            << sig(letterA, Ctrl | Shift);
        QTest::newRow("shortcut: F7 alone refused")
            << false << keyPress(logical::function(7), physical::f1 + 6, None) << noLetters << none
            << K::Refuse << QString();
        QTest::newRow("shortcut: numpad 5 alone refused")
            << false << keyPress(logical::numpadDigit(5), physical::numpad1 + 4, None) << noLetters
            << none << K::Refuse << QString();
        QTest::newRow("shortcut: reserved Ctrl + W")
            << false << keyPress(logical::letter(22), physical::letter(22), Ctrl) << noLetters
            << none << K::Refuse << QString();
        QTest::newRow("shortcut: Escape cancels")
            << false << keyPress(logical::escape, physical::escape, None) << noLetters << none
            << K::Cancel << QString();
        QTest::newRow("shortcut: Escape with a modifier cancels too")
            << false << keyPress(logical::escape, physical::escape, Ctrl) << noLetters << none
            << K::Cancel << QString();
        QTest::newRow("shortcut: a release is ignored")
            << false
            << keyPress(logical::arrowLeft, physical::arrowLeft, Ctrl | Alt,
                        KeyEventData::Kind::Release)
            << noLetters << none << K::Ignore << QString();
        QTest::newRow("shortcut: a repeat is ignored")
            << false
            << keyPress(logical::arrowLeft, physical::arrowLeft, Ctrl | Alt,
                        KeyEventData::Kind::Repeat)
            << noLetters << none << K::Ignore << QString();

        // Tool-key dialog.
        QTest::newRow("tool: free letter D") << true << keyPress(letterD, keyD, None) << noLetters
                                             << none << K::Letter << QString::number(keyD);
        QTest::newRow("tool: taken letter D")
            << true << keyPress(letterD, keyD, None) << QList<keys::Physical>{keyD} << none
            << K::Refuse << QString();
        QTest::newRow("tool: Shift + D is not a plain letter")
            << true << keyPress(letterD, keyD, Shift) << noLetters << none << K::Refuse
            << QString();
        QTest::newRow("tool: Ctrl + Alt + D")
            << true << keyPress(letterD, keyD, Ctrl | Alt) << noLetters << none << K::Binding
            << sig(letterD, Ctrl | Alt);
        QTest::newRow("tool: Alt + D looks like the diff entry's prefix shortcut")
            << true << keyPress(letterD, keyD, Alt) << noLetters
            << QStringList{TilingToolKeys::prefixBinding(physical::altRight, keyD)->signature()}
            << K::Refuse << QString();
        QTest::newRow("tool: F7 alone")
            << true << keyPress(logical::function(7), physical::f1 + 6, None) << noLetters << none
            << K::Binding << sig(logical::function(7), None);
        QTest::newRow("tool: numpad 5 with Num Lock on")
            << true << keyPress(logical::numpadDigit(5), physical::numpad1 + 4, None) << noLetters
            << none << K::Binding << numpad5;
        // Without Num Lock the key reports another meaning; the physical key decides.
        QTest::newRow("tool: numpad 5 with Num Lock off")
            << true << keyPress(logical::home, physical::numpad1 + 4, None) << noLetters << none
            << K::Binding << numpad5;
        QTest::newRow("tool: AltGr alone waits")
            << true << keyPress(logical::altGraph, physical::altRight, None) << noLetters << none
            << K::Ignore << QString();
        QTest::newRow("tool: Ctrl + Right arrow reserved")
            << true << keyPress(logical::arrowRight, physical::arrowRight, Ctrl) << noLetters
            << QStringList{sig(logical::arrowRight, Ctrl)} << K::Refuse << QString();
        QTest::newRow("tool: Home alone refused")
            << true << keyPress(logical::home, physical::home, None) << noLetters << none
            << K::Refuse << QString();
        QTest::newRow("tool: Escape cancels")
            << true << keyPress(logical::escape, physical::escape, None) << noLetters << none
            << K::Cancel << QString();
    }

    void keys() {
        QFETCH(bool, toolDialog);
        QFETCH(KeyEventData, press);
        QFETCH(QList<keys::Physical>, takenLetters);
        QFETCH(QStringList, takenSignatures);
        QFETCH(capture::Outcome::Kind, expected);
        QFETCH(QString, value);
        const capture::Outcome outcome =
            toolDialog ? capture::toolKey(press, takenLetters, takenSignatures)
                       : capture::shortcutKey(press, takenSignatures);
        QCOMPARE(outcome.kind, expected);
        if (expected == capture::Outcome::Binding)
            QCOMPARE(outcome.binding.signature(), value);
        if (expected == capture::Outcome::Letter)
            QCOMPARE(QString::number(outcome.letter), value);
    }
};

QTEST_GUILESS_MAIN(CaptureRulesTest)
#include "tst_capture_rules.moc"
