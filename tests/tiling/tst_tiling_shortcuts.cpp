/*
 * Tests TilingShortcuts and TilingBinding: reading the JSON form section by section with fallbacks
 * on bad input, the fixed member order of the written form, tool letter and override conflict
 * rules, prefix key acceptance, binding usability, labels and signatures. Helpers build bindings
 * and JSON objects; customJson() is a valid value that differs from the defaults in every section,
 * so a fallback shows up as a return to the defaults. Reads go through read(), which records
 * invariant violations in a file-level list that cleanup() checks after every test function, so
 * each such test is also an invariant check.
 */
#include "support/TilingInvariants.h"

#include "tiling/model/TilingShortcuts.h"

#include <QJsonObject>
#include <QtTest>

using namespace corvant;
using namespace corvant::keys;

namespace {

// Takes an uppercase letter: 'A' gives index 0 and 'M' gives 12.
Physical letter(char c) {
    return physical::letter(c - 'A');
}

// Constructor arguments are key, alt, control, shift, meta. The signature order matches:
// ctrl(arrowLeft) signs as the key followed by false:true:false:false.
TilingBinding alt(Logical key) {
    return TilingBinding(key, true);
}
TilingBinding ctrl(Logical key) {
    return TilingBinding(key, false, true);
}
TilingBinding ctrlShift(Logical key) {
    return TilingBinding(key, false, true, true);
}
TilingBinding ctrlAlt(Logical key) {
    return TilingBinding(key, true, true);
}

// Unwraps OrderedJson so a written binding can be placed in a QJsonObject.
QJsonValue toValue(const OrderedJson& json) {
    return json.toJsonValue();
}

// Tests start from the defaults' own written form, so only the members a test edits differ from
// the defaults.
QJsonObject defaultsJson() {
    return TilingShortcuts().toJson().toJsonValue().toObject();
}

// Replaces one member of a nested map of the JSON form.
void setIn(QJsonObject& object, const QString& map, const QString& name, const QJsonValue& value) {
    // value() returns a copy, so the inner map is edited and written back. A missing or non-object
    // map becomes an object holding just this member.
    QJsonObject inner = object.value(map).toObject();
    inner.insert(name, value);
    object.insert(map, inner);
}

void removeIn(QJsonObject& object, const QString& map, const QString& name) {
    // Same copy-edit-reinsert pattern; a missing map is written back as an empty object.
    QJsonObject inner = object.value(map).toObject();
    inner.remove(name);
    object.insert(map, inner);
}

// A value with every section changed from the defaults (all valid).
QJsonObject customJson() {
    // Movement becomes Ctrl+Alt arrows, navigation Ctrl+Shift PageUp and PageDown, duplicate
    // Ctrl+Shift+2, diff the letter M, the prefix F13 and push gets a bare F9 override.
    QJsonObject json = defaultsJson();
    json.insert(QStringLiteral("left"), toValue(ctrlAlt(logical::arrowLeft).toJson()));
    json.insert(QStringLiteral("up"), toValue(ctrlAlt(logical::arrowUp).toJson()));
    json.insert(QStringLiteral("down"), toValue(ctrlAlt(logical::arrowDown).toJson()));
    json.insert(QStringLiteral("right"), toValue(ctrlAlt(logical::arrowRight).toJson()));
    setIn(json, QStringLiteral("navigation"), QStringLiteral("previous"),
          toValue(ctrlShift(logical::pageUp).toJson()));
    setIn(json, QStringLiteral("navigation"), QStringLiteral("next"),
          toValue(ctrlShift(logical::pageDown).toJson()));
    setIn(json, QStringLiteral("windowActions"), QStringLiteral("duplicate"),
          toValue(ctrlShift('2').toJson()));
    setIn(json, QStringLiteral("tools"), QStringLiteral("diff"), static_cast<qint64>(letter('M')));
    json.insert(QStringLiteral("toolModifier"), static_cast<qint64>(physical::f13));
    setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("push"),
          toValue(TilingBinding(logical::function(9)).toJson()));
    return json;
}

// Invalid results met by read() in the current test function; cleanup() fails on any.
QStringList problems;

TilingShortcuts read(const QJsonObject& json) {
    // Invariant problems are recorded rather than thrown, so the test can still check the returned
    // value.
    const TilingShortcuts shortcuts = TilingShortcuts::fromJson(json);
    const QString problem = test::shortcutsProblem(shortcuts);
    if (!problem.isEmpty())
        problems << problem;
    return shortcuts;
}

} // namespace

class TilingShortcutsTest : public QObject {
    Q_OBJECT

private slots:
    void cleanup() {
        // Clears before verifying, because a failed QVERIFY2 returns early and would otherwise
        // carry the problems into the next test function.
        const QString found = problems.join(QStringLiteral("; "));
        problems.clear();
        QVERIFY2(found.isEmpty(), qPrintable(found));
    }

    void defaults() {
        const TilingShortcuts s;
        QCOMPARE(test::shortcutsProblem(s), QString());
        QCOMPARE(s.toolModifier(), physical::altRight);
        QCOMPARE(s.tool(QStringLiteral("diff")), letter('D'));
        QCOMPARE(s.tool(QStringLiteral("fetch")), letter('F'));
        QCOMPARE(s.movement()[TilingShortcuts::Left], alt(logical::arrowLeft));
        QCOMPARE(s.navigation()[TilingShortcuts::Next], ctrl(logical::pageDown));
        QCOMPARE(s.windowActions()[TilingShortcuts::Actions], ctrlShift(logical::space));
        // Toolbar names run from settings first to fetch last, the same ends the written tools map
        // shows.
        QCOMPARE(TilingToolKeys::toolbarNames().front(), QStringLiteral("settings"));
        QCOMPARE(TilingToolKeys::toolbarNames().back(), QStringLiteral("fetch"));
    }

    void jsonFormKeepsItsOrder() {
        // Compares against literal text, so changing member order, flag order or numeric key
        // values breaks it. Expected order: toolModifier, toolOverrides, left..right,
        // windowActions, navigation, then tools from settings to fetch.
        const QByteArray text = TilingShortcuts().toJson().toJson();
        QVERIFY(text.startsWith(
            R"({"toolModifier":458982,"toolOverrides":{},"left":{"key":4294968066,"alt":true,"control":false,"shift":false,"meta":false},"up":)"));
        const qsizetype actions = text.indexOf(R"("windowActions":{"duplicate":)");
        const qsizetype navigation = text.indexOf(R"("navigation":{"previous":)");
        const qsizetype tools = text.indexOf(R"("tools":{"settings":458774,"close":458778,)");
        QVERIFY(text.indexOf(R"("right":)") < actions);
        QVERIFY(actions > 0 && actions < navigation && navigation < tools);
        QVERIFY(text.endsWith(R"("push":458771,"fetch":458761}})"));
    }

    void roundTrip() {
        QJsonObject json = customJson();
        // Adds a second override beyond customJson, so the round trip covers a map with two
        // entries.
        setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("settings"),
              toValue(ctrlShift('s').toJson()));
        const TilingShortcuts first = read(json);
        QCOMPARE(first.toolModifier(), physical::f13);
        // Both reads go through read(); equality and byte-identical output are both required.
        const TilingShortcuts second = read(first.toJson().toJsonValue().toObject());
        QVERIFY(first == second);
        QCOMPARE(second.toJson().toJson(), first.toJson().toJson());
    }

    void notAMap() {
        // A number and a null both yield the full defaults.
        QVERIFY(TilingShortcuts::fromJson(QJsonValue(42)) == TilingShortcuts());
        QVERIFY(TilingShortcuts::fromJson(QJsonValue()) == TilingShortcuts());
    }

    void customValueIsRead() {
        const TilingShortcuts s = read(customJson());
        QCOMPARE(s.movement()[TilingShortcuts::Up], ctrlAlt(logical::arrowUp));
        QCOMPARE(s.navigation()[TilingShortcuts::Previous], ctrlShift(logical::pageUp));
        QCOMPARE(s.windowActions()[TilingShortcuts::Duplicate], ctrlShift('2'));
        QCOMPARE(s.tool(QStringLiteral("diff")), letter('M'));
        QCOMPARE(s.toolModifier(), physical::f13);
        QCOMPARE(s.toolOverride(QStringLiteral("push")), TilingBinding(logical::function(9)));
    }

    // A broken movement section discards everything else in the value.
    void brokenMovement_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonValue>("binding");
        // Each row breaks one movement member of the otherwise valid customJson, and the whole
        // result must equal the defaults. "repeats an earlier one" gives down Ctrl+Alt+Left, which
        // customJson already gives to left.
        QTest::newRow("Alt+Escape") << "left" << toValue(alt(logical::escape).toJson());
        QTest::newRow("repeats an earlier one")
            << "down" << toValue(ctrlAlt(logical::arrowLeft).toJson());
        QTest::newRow("Shift alone")
            << "up" << toValue(TilingBinding(logical::arrowUp, false, false, true).toJson());
        QTest::newRow("unknown key") << "right"
                                     << QJsonValue(QJsonObject{{QStringLiteral("key"), 123456},
                                                               {QStringLiteral("alt"), true}});
        // A numeric key written as text is not accepted, even when its digits form a valid number.
        QTest::newRow("key as text")
            << "right"
            << QJsonValue(QJsonObject{{QStringLiteral("key"), QStringLiteral("4294968067")},
                                      {QStringLiteral("alt"), true}});
        // A key number with a fractional part is rejected, not truncated.
        QTest::newRow("key with fraction")
            << "right"
            << QJsonValue(QJsonObject{{QStringLiteral("key"), 4294968067.5},
                                      {QStringLiteral("alt"), true}});
        // Undefined marks a row where brokenMovement removes the member instead of setting it.
        QTest::newRow("missing") << "left" << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("not a map") << "left" << QJsonValue(QStringLiteral("Alt+Left"));
    }

    void brokenMovement() {
        QFETCH(QString, name);
        QFETCH(QJsonValue, binding);
        QJsonObject json = customJson();
        // Undefined cannot be stored as a member value, so it selects removal.
        if (binding.isUndefined())
            json.remove(name);
        else
            json.insert(name, binding);
        QVERIFY(read(json) == TilingShortcuts());
    }

    void navigation_data() {
        QTest::addColumn<QJsonValue>("previous");
        QTest::addColumn<QJsonValue>("next");
        QTest::addColumn<bool>("taken");
        // taken means both bindings are read. Any rejected member resets the whole navigation
        // section, not just that member.
        const QJsonValue good1 = toValue(ctrlShift(logical::pageUp).toJson());
        const QJsonValue good2 = toValue(ctrlShift(logical::pageDown).toJson());
        QTest::newRow("both valid") << good1 << good2 << true;
        QTest::newRow("only next valid") << QJsonValue(QJsonValue::Undefined) << good2 << false;
        QTest::newRow("previous not usable")
            << toValue(TilingBinding(logical::pageUp).toJson()) << good2 << false;
        QTest::newRow("same binding twice") << good1 << good1 << false;
        QTest::newRow("equal to a movement binding")
            << good1 << toValue(ctrlAlt(logical::arrowRight).toJson()) << false;
    }

    void navigation() {
        QFETCH(QJsonValue, previous);
        QFETCH(QJsonValue, next);
        QFETCH(bool, taken);
        QJsonObject json = customJson();
        // A fresh map replaces customJson's navigation, so an omitted previous really is missing.
        QJsonObject map;
        if (!previous.isUndefined())
            map.insert(QStringLiteral("previous"), previous);
        map.insert(QStringLiteral("next"), next);
        json.insert(QStringLiteral("navigation"), map);
        const TilingShortcuts s = read(json);
        if (taken) {
            // Index 0 is previous and index 1 is next, matching the map members set in the data.
            QCOMPARE(s.navigation()[0], ctrlShift(logical::pageUp));
            QCOMPARE(s.navigation()[1], ctrlShift(logical::pageDown));
        } else {
            QVERIFY(s.navigation() == TilingShortcuts::defaultNavigation());
        }
        // The rest of the value is read either way.
        QCOMPARE(s.movement()[0], ctrlAlt(logical::arrowLeft));
        QCOMPARE(s.tool(QStringLiteral("diff")), letter('M'));
    }

    void windowActions_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonValue>("binding");
        // taken means customJson's duplicate Ctrl+Shift+2 and the new member both survive; any
        // rejection resets all window actions.
        QTest::addColumn<bool>("taken");
        QTest::newRow("valid") << "maximize" << toValue(ctrlShift('m').toJson()) << true;
        QTest::newRow("equal to a movement binding")
            << "duplicate" << toValue(ctrlAlt(logical::arrowLeft).toJson()) << false;
        QTest::newRow("equal to a navigation binding")
            << "newGroup" << toValue(ctrlShift(logical::pageUp).toJson()) << false;
        QTest::newRow("equal to another action")
            << "actions" << toValue(ctrlShift('2').toJson()) << false;
        // Plain Ctrl+letter is rejected, in line with usable() returning false for Ctrl+O.
        QTest::newRow("Ctrl+W") << "actions" << toValue(ctrl('w').toJson()) << false;
    }

    void windowActions() {
        QFETCH(QString, name);
        QFETCH(QJsonValue, binding);
        QFETCH(bool, taken);
        QJsonObject json = customJson();
        setIn(json, QStringLiteral("windowActions"), name, binding);
        const TilingShortcuts s = read(json);
        if (taken) {
            QCOMPARE(s.windowActions()[TilingShortcuts::Duplicate], ctrlShift('2'));
            QCOMPARE(s.windowActions()[TilingShortcuts::Maximize], ctrlShift('m'));
        } else {
            QVERIFY(s.windowActions() == TilingShortcuts::defaultWindowActions());
        }
    }

    // The movement default Alt+Left as a window action: all four actions stay default.
    void windowActionEqualToDefaultMovement() {
        // In the defaults, left is Alt+Left, so duplicate collides with a default movement binding
        // even though maximize is valid.
        QJsonObject json = defaultsJson();
        setIn(json, QStringLiteral("windowActions"), QStringLiteral("duplicate"),
              toValue(alt(logical::arrowLeft).toJson()));
        setIn(json, QStringLiteral("windowActions"), QStringLiteral("maximize"),
              toValue(ctrlShift('m').toJson()));
        QVERIFY(read(json).windowActions() == TilingShortcuts::defaultWindowActions());
    }

    void optionalToolNames() {
        QJsonObject json = defaultsJson();
        // A missing optional name is filled with its default letter, K for photo.
        removeIn(json, QStringLiteral("tools"), QStringLiteral("photo"));
        QCOMPARE(read(json).tool(QStringLiteral("photo")), letter('K'));

        // K taken by diff: photo gets the first letter no entry uses (D, freed by diff).
        setIn(json, QStringLiteral("tools"), QStringLiteral("diff"),
              static_cast<qint64>(letter('K')));
        const TilingShortcuts moved = read(json);
        QCOMPARE(moved.tool(QStringLiteral("diff")), letter('K'));
        QCOMPARE(moved.tool(QStringLiteral("photo")), letter('D'));

        // All six optional names missing, two of their letters taken.
        QJsonObject old = defaultsJson();
        for (const char* name : {"close", "windowMenu", "errorLog", "notes", "photo", "conflicts"})
            removeIn(old, QStringLiteral("tools"), QString::fromLatin1(name));
        // settings takes W and open takes Z, freeing A and taking two of the optional names'
        // default letters.
        setIn(old, QStringLiteral("tools"), QStringLiteral("settings"),
              static_cast<qint64>(letter('W')));
        setIn(old, QStringLiteral("tools"), QStringLiteral("open"),
              static_cast<qint64>(letter('Z')));
        const TilingShortcuts filled = read(old);
        // Each taken default moves to the first free letter, which may be the default letter of
        // a later name: W -> A, A -> E, E -> J, J -> K, K -> M, Z -> O.
        QCOMPARE(filled.tool(QStringLiteral("close")), letter('A'));
        QCOMPARE(filled.tool(QStringLiteral("windowMenu")), letter('E'));
        QCOMPARE(filled.tool(QStringLiteral("errorLog")), letter('J'));
        QCOMPARE(filled.tool(QStringLiteral("notes")), letter('K'));
        QCOMPARE(filled.tool(QStringLiteral("photo")), letter('M'));
        QCOMPARE(filled.tool(QStringLiteral("conflicts")), letter('O'));
    }

    // A failure in "tools" stops the reading: what came before stays, the rest is default.
    void toolsStopTheReading_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QJsonValue>("key");
        // Each row breaks one tools entry; digits are not accepted as tool letters.
        QTest::newRow("digit key") << "diff" << QJsonValue(static_cast<qint64>(physical::digit1));
        // A number that is not a known physical key stops the reading.
        QTest::newRow("unknown physical key") << "diff" << QJsonValue(0x70099);
        QTest::newRow("text") << "diff" << QJsonValue(QStringLiteral("D"));
        QTest::newRow("required name missing") << "diff" << QJsonValue(QJsonValue::Undefined);
        // An optional name may be absent, as optionalToolNames shows, but present as null it is
        // malformed and stops the reading.
        QTest::newRow("optional name malformed") << "photo" << QJsonValue(QJsonValue::Null);
        QTest::newRow("shared letter without override")
            << "history" << QJsonValue(static_cast<qint64>(letter('G')));
    }

    void toolsStopTheReading() {
        QFETCH(QString, name);
        QFETCH(QJsonValue, key);
        QJsonObject json = customJson();
        if (key.isUndefined())
            removeIn(json, QStringLiteral("tools"), name);
        else
            setIn(json, QStringLiteral("tools"), name, key);
        const TilingShortcuts s = read(json);
        // Movement, navigation and window actions keep customJson's values. toolModifier and
        // toolOverrides come first in the written form yet still come back as defaults, so written
        // order does not decide what survives.
        QCOMPARE(s.movement()[0], ctrlAlt(logical::arrowLeft));
        QCOMPARE(s.navigation()[0], ctrlShift(logical::pageUp));
        QCOMPARE(s.windowActions()[0], ctrlShift('2'));
        QVERIFY(s.tools() == TilingShortcuts::defaultTools());
        QCOMPARE(s.toolModifier(), physical::altRight);
        QVERIFY(s.toolOverrides() == TilingShortcuts::Overrides());
    }

    void sharedLetters() {
        // Accepted when one of the two has an override.
        QJsonObject json = defaultsJson();
        // settings takes diff's letter D and is allowed because settings also has an override.
        setIn(json, QStringLiteral("tools"), QStringLiteral("settings"),
              static_cast<qint64>(letter('D')));
        setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("settings"),
              toValue(ctrlShift('s').toJson()));
        const TilingShortcuts shared = read(json);
        QCOMPARE(shared.tool(QStringLiteral("settings")), letter('D'));
        QCOMPARE(shared.toolOverride(QStringLiteral("settings")), ctrlShift('s'));

        // The override named in the map turns out unreadable: the letters collide among the
        // entries without override, so the letters go back to their defaults.
        setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("settings"),
              QJsonObject{{QStringLiteral("key"), QStringLiteral("s")}});
        const TilingShortcuts reset = read(json);
        QVERIFY(reset.tools() == TilingShortcuts::defaultTools());
        QVERIFY(!reset.toolOverride(QStringLiteral("settings")));
    }

    void overrideAltDAgainstPrefix() {
        QJsonObject json = defaultsJson();
        setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("settings"),
              toValue(alt('d').toJson()));
        // Right Alt + D (the diff window) looks like Alt + D.
        QVERIFY(!read(json).toolOverride(QStringLiteral("settings")));
        // An ordinary prefix key collides with nothing.
        json.insert(QStringLiteral("toolModifier"), static_cast<qint64>(physical::f13));
        // F13 makes no modifier-based prefix shortcut (prefixBinding returns none for it), so
        // Alt+D no longer collides and is kept.
        QCOMPARE(read(json).toolOverride(QStringLiteral("settings")), alt('d'));
    }

    // Dropping an override that collides with a prefix shortcut can leave two entries on one
    // letter; the letters then go back to their defaults.
    void droppedOverrideLeavesSharedLetter() {
        QJsonObject json = defaultsJson();
        setIn(json, QStringLiteral("tools"), QStringLiteral("settings"),
              static_cast<qint64>(letter('D')));
        setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("settings"),
              toValue(alt('d').toJson()));
        // The Alt+D override is dropped for matching diff's prefix shortcut; settings then shares
        // D without an override, so the tools reset too.
        const TilingShortcuts s = read(json);
        QVERIFY(!s.toolOverride(QStringLiteral("settings")));
        QVERIFY(s.tools() == TilingShortcuts::defaultTools());
    }

    void overridesCascade() {
        // Prefix Left Control: photo's override equals diff's prefix shortcut Ctrl+D and goes;
        // then open's override equals photo's own prefix shortcut Ctrl+K and goes too.
        QJsonObject json = defaultsJson();
        json.insert(QStringLiteral("toolModifier"), static_cast<qint64>(physical::controlLeft));
        setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("photo"),
              toValue(ctrl('d').toJson()));
        setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("open"),
              toValue(ctrl('k').toJson()));
        // Prefix shortcuts under a Control prefix carry no Shift, as prefixBinding(controlRight,
        // Z) gives Ctrl+Z, so Ctrl+Shift+P collides with none and survives.
        setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("push"),
              toValue(ctrlShift('p').toJson()));
        const TilingShortcuts s = read(json);
        QVERIFY(!s.toolOverride(QStringLiteral("photo")));
        QVERIFY(!s.toolOverride(QStringLiteral("open")));
        QCOMPARE(s.toolOverride(QStringLiteral("push")), ctrlShift('p'));
    }

    void overrideRules_data() {
        // fetch's override is tested against a fixed settings override of Ctrl+Shift+1, which must
        // always survive.
        QTest::addColumn<QJsonValue>("binding");
        QTest::addColumn<bool>("taken");
        // Bare F5 and numpad 7 are accepted as overrides; usable_data lists them as toolbar-usable
        // though not generally usable.
        QTest::newRow("bare F5") << toValue(TilingBinding(logical::function(5)).toJson()) << true;
        QTest::newRow("bare numpad 7")
            << toValue(TilingBinding(logical::numpadDigit(7)).toJson()) << true;
        QTest::newRow("bare letter") << toValue(TilingBinding('a').toJson()) << false;
        QTest::newRow("a movement binding") << toValue(alt(logical::arrowUp).toJson()) << false;
        QTest::newRow("a navigation binding") << toValue(ctrl(logical::pageUp).toJson()) << false;
        QTest::newRow("a window action") << toValue(ctrlShift('n').toJson()) << false;
        // Ctrl+Right is refused as an override.
        QTest::newRow("canvas pan") << toValue(ctrl(logical::arrowRight).toJson()) << false;
        // The bare prefix key itself cannot be an override.
        QTest::newRow("the bare prefix key")
            << toValue(TilingBinding(logical::altRight).toJson()) << false;
        QTest::newRow("taken by an earlier override") << toValue(ctrlShift('1').toJson()) << false;
    }

    void overrideRules() {
        QFETCH(QJsonValue, binding);
        QFETCH(bool, taken);
        QJsonObject json = defaultsJson();
        setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("settings"),
              toValue(ctrlShift('1').toJson()));
        setIn(json, QStringLiteral("toolOverrides"), QStringLiteral("fetch"), binding);
        const TilingShortcuts s = read(json);
        QCOMPARE(s.toolOverride(QStringLiteral("settings")), ctrlShift('1'));
        QCOMPARE(s.toolOverride(QStringLiteral("fetch")).has_value(), taken);
    }

    void prefixKey_data() {
        QTest::addColumn<qint64>("key");
        QTest::addColumn<qint64>("expected");
        // Rejected prefix keys fall back to right Alt, the default.
        const auto rightAlt = static_cast<qint64>(physical::altRight);
        QTest::newRow("F13") << static_cast<qint64>(physical::f13)
                             << static_cast<qint64>(physical::f13);
        QTest::newRow("F24") << static_cast<qint64>(physical::f24)
                             << static_cast<qint64>(physical::f24);
        QTest::newRow("numpad 0") << static_cast<qint64>(physical::numpad0)
                                  << static_cast<qint64>(physical::numpad0);
        QTest::newRow("caps lock")
            << static_cast<qint64>(physical::capsLock) << static_cast<qint64>(physical::capsLock);
        QTest::newRow("right meta")
            << static_cast<qint64>(physical::metaRight) << static_cast<qint64>(physical::metaRight);
        // Letters, F12, Shift, numpad add and negative numbers are not accepted as prefixes;
        // F13..F24, numpad 0, caps lock and right Meta are.
        QTest::newRow("a letter") << static_cast<qint64>(letter('A')) << rightAlt;
        QTest::newRow("F12") << static_cast<qint64>(physical::function(12)) << rightAlt;
        QTest::newRow("shift") << static_cast<qint64>(physical::shiftLeft) << rightAlt;
        QTest::newRow("numpad add") << static_cast<qint64>(physical::numpadAdd) << rightAlt;
        QTest::newRow("negative") << qint64(-5) << rightAlt;
    }

    void prefixKey() {
        QFETCH(qint64, key);
        QFETCH(qint64, expected);
        QJsonObject json = defaultsJson();
        json.insert(QStringLiteral("toolModifier"), key);
        QCOMPARE(static_cast<qint64>(read(json).toolModifier()), expected);
    }

    void usable_data() {
        // usable and toolbarUsable differ only for unmodified F-keys, numpad keys and Print
        // Screen, which only the toolbar accepts. Adding Shift alone makes them unusable for both.
        QTest::addColumn<TilingBinding>("binding");
        QTest::addColumn<bool>("usable");
        QTest::addColumn<bool>("toolbarUsable");
        QTest::newRow("Ctrl+Shift+O") << ctrlShift('o') << true << true;
        QTest::newRow("Ctrl+O") << ctrl('o') << false << false;
        QTest::newRow("Meta+W") << TilingBinding('w', false, false, false, true) << false << false;
        QTest::newRow("Meta+Shift+Q")
            << TilingBinding('q', false, false, true, true) << true << true;
        QTest::newRow("Ctrl+Enter") << ctrl(logical::enter) << false << false;
        QTest::newRow("Ctrl+Shift+Enter") << ctrlShift(logical::enter) << true << true;
        QTest::newRow("Alt+O") << alt('o') << true << true;
        QTest::newRow("Alt+Tab") << alt(logical::tab) << false << false;
        QTest::newRow("Alt+F4") << alt(logical::function(4)) << false << false;
        QTest::newRow("Ctrl+F4") << ctrl(logical::function(4)) << true << true;
        QTest::newRow("Shift+F5") << TilingBinding(logical::function(5), false, false, true)
                                  << false << false;
        QTest::newRow("F5") << TilingBinding(logical::function(5)) << false << true;
        QTest::newRow("F24") << TilingBinding(logical::f24) << false << true;
        QTest::newRow("numpad 7") << TilingBinding(logical::numpadDigit(7)) << false << true;
        QTest::newRow("numpad enter") << TilingBinding(logical::numpadEnter) << false << true;
        QTest::newRow("Shift+numpad 7")
            << TilingBinding(logical::numpadDigit(7), false, false, true) << false << false;
        QTest::newRow("Print Screen") << TilingBinding(logical::printScreen) << false << true;
        QTest::newRow("bare letter") << TilingBinding('a') << false << false;
        QTest::newRow("Ctrl+Escape") << ctrl(logical::escape) << false << false;
        QTest::newRow("Ctrl+Shift") << ctrl(logical::shiftLeft) << false << false;
        QTest::newRow("Alt+Right Alt") << alt(logical::altRight) << false << false;
    }

    void usable() {
        QFETCH(TilingBinding, binding);
        QFETCH(bool, usable);
        QFETCH(bool, toolbarUsable);
        // Both predicates are checked on the same binding, so each row pins the difference between
        // them.
        QCOMPARE(binding.usable(), usable);
        QCOMPARE(binding.toolbarUsable(), toolbarUsable);
    }

    void labels_data() {
        QTest::addColumn<TilingBinding>("binding");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("signature");
        // Labels list modifiers as Ctrl, Alt, Shift, Meta joined by " + ". Signatures give the
        // numeric key, then alt:control:shift:meta flags.
        QTest::newRow("Ctrl+Left") << ctrl(logical::arrowLeft) << "Ctrl + ←"
                                   << "4294968066:false:true:false:false";
        // A char key signs as its code: 'd' is 100, ',' is 44 and space is 32.
        QTest::newRow("Ctrl+Shift+D") << ctrlShift('d') << "Ctrl + Shift + D"
                                      << "100:false:true:true:false";
        QTest::newRow("all modifiers") << TilingBinding(logical::pageUp, true, true, true, true)
                                       << "Ctrl + Alt + Shift + Meta + PAGE UP"
                                       << "4294968072:true:true:true:true";
        QTest::newRow("arrows") << alt(logical::arrowDown) << "Alt + ↓"
                                << "4294968065:true:false:false:false";
        QTest::newRow("F5") << TilingBinding(logical::function(5)) << "F5"
                            << "4294969349:false:false:false:false";
        QTest::newRow("numpad") << TilingBinding(logical::numpadDigit(7)) << "NUMPAD 7"
                                << "8589935159:false:false:false:false";
        QTest::newRow("space") << ctrlShift(logical::space) << "Ctrl + Shift + SPACE"
                               << "32:false:true:true:false";
        QTest::newRow("punctuation") << ctrl(',') << "Ctrl + ,"
                                     << "44:false:true:false:false";
        // A key with no name labels as "?"; its signature still holds the number, 0x1234567 as
        // decimal 19088743.
        QTest::newRow("unknown key") << ctrl(0x1234567) << "Ctrl + ?"
                                     << "19088743:false:true:false:false";
    }

    void labels() {
        QFETCH(TilingBinding, binding);
        QFETCH(QString, label);
        QFETCH(QString, signature);
        QCOMPARE(binding.label(), label);
        QCOMPARE(binding.signature(), signature);
    }

    void toolLabels() {
        TilingShortcuts s;
        // Right Alt has a name; Left Control is shown as "Key" plus its number; an override
        // replaces the whole label with its own.
        QCOMPARE(s.toolLabel(QStringLiteral("diff")), QStringLiteral("Right Alt + D"));
        s.setToolModifier(physical::controlLeft);
        QCOMPARE(s.toolLabel(QStringLiteral("diff")), QStringLiteral("Key 458976 + D"));
        s.setToolModifier(physical::altLeft);
        QCOMPARE(s.toolLabel(QStringLiteral("fetch")), QStringLiteral("Left Alt + F"));
        s.setToolOverride(QStringLiteral("diff"), TilingBinding(logical::function(8)));
        QCOMPARE(s.toolLabel(QStringLiteral("diff")), QStringLiteral("F8"));
    }

    void toolActivators() {
        TilingShortcuts s;
        // Without an override the activator holds a prefix part with the letter and prefix key;
        // with an override it holds the binding instead.
        const TilingToolActivator prefix = s.toolActivator(QStringLiteral("diff"));
        QVERIFY(prefix.prefix());
        QCOMPARE(prefix.prefix()->letter, letter('D'));
        QCOMPARE(prefix.prefix()->prefix, physical::altRight);
        s.setToolOverride(QStringLiteral("diff"), ctrlShift('y'));
        const TilingToolActivator binding = s.toolActivator(QStringLiteral("diff"));
        QVERIFY(binding.binding());
        QCOMPARE(binding.binding()->binding, ctrlShift('y'));
    }

    void prefixBindings() {
        // Modifier prefixes map to that modifier plus the lowercase letter, with left and right
        // sides alike. Non-modifier prefixes such as F13 or numpad 3 give no binding, and their
        // signature is that of the bare key.
        QCOMPARE(TilingToolKeys::prefixBinding(physical::altLeft, letter('D')), alt('d'));
        QCOMPARE(TilingToolKeys::prefixBinding(physical::controlRight, letter('Z')), ctrl('z'));
        QCOMPARE(TilingToolKeys::prefixBinding(physical::metaLeft, letter('A')),
                 TilingBinding('a', false, false, false, true));
        QVERIFY(!TilingToolKeys::prefixBinding(physical::f13, letter('A')));
        QVERIFY(!TilingToolKeys::prefixBinding(physical::numpadDigit(3), letter('A')));
        QCOMPARE(TilingToolKeys::prefixSignature(physical::numpadDigit(3)),
                 TilingBinding(logical::numpadDigit(3)).signature());
        QCOMPARE(TilingToolKeys::prefixSignature(physical::f13),
                 TilingBinding(logical::function(13)).signature());
        QCOMPARE(TilingToolKeys::keyLabel(physical::altLeft), QStringLiteral("Left Alt"));
        // Keys without a name are labelled "Key" plus their number.
        QCOMPARE(TilingToolKeys::keyLabel(physical::f13), QStringLiteral("Key 458856"));
    }

    void toolbarSignatures() {
        TilingShortcuts s;
        // 26 signatures by default, the first for the bare prefix key and one containing diff's
        // Alt+D. Naming an entry leaves out that entry's signature, giving 25.
        const QStringList all = s.toolbarSignatures();
        QCOMPARE(all.size(), 26);
        QCOMPARE(all.first(), TilingBinding(logical::altRight).signature());
        QVERIFY(all.contains(alt('d').signature()));
        const QStringList exceptDiff = s.toolbarSignatures(QStringLiteral("diff"));
        QCOMPARE(exceptDiff.size(), 25);
        QVERIFY(!exceptDiff.contains(alt('d').signature()));

        s.setToolModifier(physical::f13);
        s.setToolOverride(QStringLiteral("push"), ctrlShift('p'));
        // An ordinary prefix key: the bare key and the one override.
        QCOMPARE(s.toolbarSignatures(),
                 QStringList({TilingBinding(logical::function(13)).signature(),
                              ctrlShift('p').signature()}));
    }

    void canUsePrefix() {
        TilingShortcuts s;
        QVERIFY(s.canUsePrefix(physical::altRight));
        // Left Control is accepted against the defaults.
        QVERIFY(s.canUsePrefix(physical::controlLeft));
        // An override on the bare prefix key.
        s.setToolOverride(QStringLiteral("settings"), TilingBinding(logical::function(13)));
        // settings' override is bare F13, so F13 as prefix would collide with it; F14 does not.
        QVERIFY(!s.canUsePrefix(physical::f13));
        QVERIFY(s.canUsePrefix(physical::function(14)));
        // A prefix shortcut that would equal a window action.
        s.setWindowAction(TilingShortcuts::NewGroup, ctrl('d'));
        // Under Right Control, diff's prefix shortcut would be Ctrl+D, which newGroup now uses.
        QVERIFY(!s.canUsePrefix(physical::controlRight));
        // ...unless that entry has an override of its own.
        s.setToolOverride(QStringLiteral("diff"), ctrlShift('y'));
        QVERIFY(s.canUsePrefix(physical::controlRight));
        // A prefix shortcut that would equal an override.
        s.setToolOverride(QStringLiteral("push"), TilingBinding('g', false, false, false, true));
        // Some entry's default letter is G, as the shared-letter row of toolsStopTheReading shows,
        // so Left Meta would make Meta+G, which equals push's override.
        QVERIFY(!s.canUsePrefix(physical::metaLeft));
    }
};

// As in the robustness test, the moc include below is needed for the Q_OBJECT class declared in
// this file.
QTEST_GUILESS_MAIN(TilingShortcutsTest)
#include "tst_tiling_shortcuts.moc"
