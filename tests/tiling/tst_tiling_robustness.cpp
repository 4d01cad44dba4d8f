// Thousands of generated malformed values through the three readers: reading never fails,
// every result keeps the invariants, and what is written reads back as the same value.

#include "support/TilingInvariants.h"

#include "platform/JsonRead.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QtTest>

#include <limits>

using namespace corvant;

namespace {

// Every run draws the same values from this fixed seed, so a case reported through describe() can
// be reproduced. Each test function offsets it (seed, seed + 1, seed + 2), which gives the three
// readers different streams.
constexpr quint32 seed = 20261215;
// Inputs per test function. layouts() and shortcuts() compare counters against valuesPerReader /
// 10, so changing it scales those coverage thresholds too.
constexpr int valuesPerReader = 12000;

// Builds random JSON values from one seeded generator: scalar, number, ratio, text and binding
// make leaves, any nests them, and mutate damages an existing value. Every call draws from the
// same m_random, so adding or reordering a call shifts every value generated after it.
class ValueGenerator {
public:
    explicit ValueGenerator(quint32 seed)
        : m_random(seed) {}

    // Returns an int from 0 to n - 1 taken from the shared generator; every caller passes a
    // positive n.
    int below(int n) { return static_cast<int>(m_random.bounded(n)); }
    // True when the draw 0..99 is below percent, so chance(40) holds for 40 of the 100 equally
    // likely draws, chance(0) never and chance(100) always.
    bool chance(int percent) { return below(100) < percent; }

    // Nine equally likely cases. number and text each own two of them, so they come up twice as
    // often as null, a bool, a ratio, a binding or a raw 32-bit integer.
    QJsonValue scalar() {
        switch (below(9)) {
        case 0:
            return QJsonValue();
        case 1:
            return chance(50);
        case 2:
            return number();
        case 3:
            return number();
        case 4:
            return ratio();
        case 5:
            return text();
        case 6:
            return text();
        case 7:
            return binding();
        default:
            // generate() gives an unsigned 32-bit value; widening it to qint64 keeps it
            // non-negative, so 0xFFFFFFFF stays 4294967295.
            return static_cast<qint64>(m_random.generate());
        }
    }

    QJsonValue number() {
        static const qint64 fixed[] = {0,
                                       1,
                                       2,
                                       3,
                                       4,
                                       -1,
                                       7,
                                       32,
                                       44,
                                       97,
                                       100,
                                       122,
                                       48,
                                       0x00100000302,
                                       0x00100000303,
                                       0x0010000001b,
                                       0x00100000308,
                                       0x00100000307,
                                       0x00100000809,
                                       0x00200000237,
                                       0x0020000022b,
                                       0x00200000105,
                                       0x700E6,
                                       0x700E0,
                                       0x700E2,
                                       0x700E4,
                                       0x700E3,
                                       0x700E7,
                                       0x70068,
                                       0x70073,
                                       0x70039,
                                       0x70046,
                                       0x6005F,
                                       0x7005F,
                                       0x7001E,
                                       0x70099,
                                       0xFF000000,
                                       0xFFFFFFFF,
                                       0x100000000,
                                       0x00FF0000,
                                       0xFFC62828,
                                       0xFFFFFFFF00,
                                       -0x7FFFFFFFFFFFFFFF};
        // Each source has probability 1/4. The default branch draws uniformly from the fixed
        // table, which also holds negative values and values wider than 32 bits.
        switch (below(4)) {
        case 0:
            return 0x70004 + below(26); // a letter key
        case 1:
            return 97 + below(26); // a letter
        case 2:
            // bounded(0x1000000u) yields 0..0xFFFFFF, so the sum spans 0xFF000000..0xFFFFFFFF and
            // fits in quint32 before the cast.
            return static_cast<qint64>(0xFF000000u + m_random.bounded(0x1000000u));
        default:
            return fixed[below(static_cast<int>(std::size(fixed)))];
        }
    }

    QJsonValue ratio() {
        static const double fixed[] = {0.5,
                                       0.25,
                                       0.75,
                                       0.1,
                                       0.9,
                                       0.35,
                                       0.95,
                                       -0.0,
                                       1e300,
                                       -1e300,
                                       std::numeric_limits<double>::quiet_NaN(),
                                       std::numeric_limits<double>::infinity(),
                                       4294968066.5};
        // 40 percent of the time this is uniform in [-0.2, 1.2): generateDouble() is in [0, 1),
        // times 1.4 gives [0, 1.4), minus 0.2 shifts it. Otherwise a fixed edge value is used,
        // including negative zero, huge magnitudes, NaN and infinity.
        if (chance(40))
            return m_random.generateDouble() * 1.4 - 0.2;
        return fixed[below(static_cast<int>(std::size(fixed)))];
    }

    QJsonValue text() {
        static const char* fixed[] = {"diff",
                                      "graph",
                                      "notes#2",
                                      "diff#1",
                                      "changes",
                                      "photo",
                                      "conflicts#7",
                                      "tags#",
                                      "#",
                                      "",
                                      "bogus",
                                      "Diff",
                                      "history",
                                      "stash",
                                      "branches",
                                      "notes",
                                      "/tmp/wallpaper-12",
                                      "0.5",
                                      "true",
                                      "4294968066"};
        // One in ten strings is random with 0 to 5 characters. The count comes from below(6), and
        // the loop runs zero times on 0, so empty strings occur.
        if (chance(10)) {
            QString random;
            for (int i = below(6); i > 0; --i)
                random += QChar(static_cast<char16_t>(0x20 + below(0x3000)));
            return random;
        }
        return QString::fromUtf8(fixed[below(static_cast<int>(std::size(fixed)))]);
    }

    // A binding object, usually with a known key.
    QJsonValue binding() {
        // Table entries are used as given; the object is built up member by member from the draws
        // below.
        QJsonObject object;
        static const qint64 keys[] = {0x00100000302,
                                      0x00100000303,
                                      0x00100000304,
                                      0x00100000301,
                                      0x00100000308,
                                      0x00100000307,
                                      0x0010000001b,
                                      0x00100000009,
                                      0x00100000804,
                                      0x00100000805,
                                      0x00200000237,
                                      0x0020000020d,
                                      0x00200000105,
                                      0x00100000608,
                                      32,
                                      44,
                                      100,
                                      111,
                                      119};
        // 95 percent of bindings get a key. Of those, 70 percent take a table entry and the rest
        // an integer 97..122.
        if (!chance(5))
            object.insert(QStringLiteral("key"),
                          chance(70) ? QJsonValue(keys[below(static_cast<int>(std::size(keys)))])
                                     : QJsonValue(97 + below(26)));
        // Each flag is present 90 percent of the time. When present, it is the integer 1 in 5
        // percent of cases instead of a bool, otherwise true with 40 percent. The second chance()
        // is drawn only when the first fails.
        for (const char* flag : {"alt", "control", "shift", "meta"}) {
            if (chance(90))
                object.insert(QString::fromLatin1(flag),
                              chance(5) ? QJsonValue(1) : QJsonValue(chance(40)));
        }
        return object;
    }

    // At depth <= 0 the result is always a scalar, so any(3) nests at most three containers.
    // Otherwise it is a scalar with 0.4, an array of 0..8 items with 0.6 × 0.3 = 0.18, or an
    // object of 0..7 members with 0.42.
    QJsonValue any(int depth) {
        if (depth <= 0 || chance(40))
            return scalar();
        if (chance(30)) {
            QJsonArray list;
            for (int i = below(9); i > 0; --i)
                list.append(any(depth - 1));
            return list;
        }
        QJsonObject object;
        // key() can repeat a name, and insert overwrites it, so an object may end with fewer
        // members than the loop count.
        for (int i = below(8); i > 0; --i)
            object.insert(key(), any(depth - 1));
        return object;
    }

    QString key() {
        // Built once on first use, from the fixed words plus every toolbar name, so generated
        // objects often use member names the readers know.
        static const QStringList vocabulary = [] {
            QStringList words;
            for (const char* word : {"version",
                                     "rows",
                                     "slots",
                                     "joined",
                                     "horizontal",
                                     "vertical",
                                     "toolModifier",
                                     "toolOverrides",
                                     "left",
                                     "up",
                                     "down",
                                     "right",
                                     "windowActions",
                                     "navigation",
                                     "tools",
                                     "key",
                                     "alt",
                                     "control",
                                     "shift",
                                     "meta",
                                     "previous",
                                     "next",
                                     "duplicate",
                                     "newGroup",
                                     "maximize",
                                     "actions",
                                     "backgroundImage",
                                     "accent",
                                     "windowOpacity",
                                     "recentAccents",
                                     "other"})
                words << QString::fromLatin1(word);
            for (const QString& name : TilingToolKeys::toolbarNames())
                words << name;
            return words;
        }();
        // Uniform pick over the whole vocabulary.
        return vocabulary.at(below(static_cast<int>(vocabulary.size())));
    }

    // The value with a few members somewhere inside replaced, removed or added.
    QJsonValue mutate(const QJsonValue& value, int depth) {
        // Objects get 1 to 3 edits. On an existing name, what 0..9 gives: 0 adds a random member
        // (10 percent), 1 removes it, 2 replaces it with any(2), and 3..9 recurse into it (70
        // percent) while depth remains; an empty object always gets an addition.
        if (value.isObject()) {
            QJsonObject object = value.toObject();
            // names is captured before editing, so a later edit can hit a member an earlier edit
            // removed. remove then changes nothing, and value() returns undefined, which mutate
            // turns into a fresh value.
            const QStringList names = object.keys();
            for (int i = 1 + below(3); i > 0; --i) {
                const int what = below(10);
                if (what == 0 || names.isEmpty()) {
                    object.insert(key(), any(2));
                } else {
                    const QString name = names.at(below(static_cast<int>(names.size())));
                    if (what == 1)
                        object.remove(name);
                    else if (what == 2 || depth <= 0)
                        object.insert(name, any(2));
                    else
                        object.insert(name, mutate(object.value(name), depth - 1));
                }
            }
            return object;
        }
        if (value.isArray()) {
            QJsonArray list = value.toArray();
            // Arrays get exactly one edit. what 0 appends (1/6), 1 removes a random item from a
            // non-empty list, and anything else replaces a random item. An empty list with what !=
            // 0 comes back unchanged.
            const int what = below(6);
            if (what == 0)
                list.append(any(1));
            else if (what == 1 && !list.isEmpty())
                list.removeAt(below(static_cast<int>(list.size())));
            else if (!list.isEmpty()) {
                const int at = below(static_cast<int>(list.size()));
                list.replace(at,
                             depth > 0 && chance(50) ? mutate(list.at(at), depth - 1) : scalar());
            }
            return list;
        }
        // A scalar (or undefined) is replaced outright: half the time by a scalar, half by a value
        // up to two levels deep.
        return chance(50) ? scalar() : any(2);
    }

private:
    // The only state; every method above advances it.
    QRandomGenerator m_random;
};

// Reads, checks the invariants, writes, reads the written text back; any failure is returned.
template <typename Model, typename Problem>
QString check(const QJsonValue& input, Problem problem, Model* out = nullptr) {
    // Model needs a static fromJson, a toJson() whose result has toJson() returning bytes,
    // operator== and assignment. problem returns an empty string when the invariants hold.
    const Model first = Model::fromJson(input);
    // Invariants are checked on the first read before the round trip, so a bad read is reported as
    // that problem rather than as a difference after writing.
    if (const QString found = problem(first); !found.isEmpty())
        return found;
    const QByteArray written = first.toJson().toJson();
    // Reads back from the written bytes, not from an in-memory value, so the text form itself is
    // tested.
    const Model again = Model::fromJson(json::parse(written));
    if (!(again == first))
        return QStringLiteral("written value reads back differently: ") +
               QString::fromUtf8(written);
    // The second write must match the first byte for byte, so the writer has to be deterministic,
    // member order included.
    if (again.toJson().toJson() != written)
        return QStringLiteral("second write differs");
    // out is assigned only after every check passes; an early return leaves it unchanged.
    if (out)
        *out = first;
    return {};
}

// Renders the generated input for failure messages so a failing case can be inspected and
// reproduced.
QString describe(const QJsonValue& value) {
    return QString::fromUtf8(OrderedJson::fromJsonValue(value).toJson());
}

} // namespace

class TilingRobustnessTest : public QObject {
    Q_OBJECT

private slots:
    // Even i gives an arbitrary nested value. Odd i gives a layout built through TilingLayout's
    // own API, written out, then damaged 80 percent of the time.
    void layouts() {
        ValueGenerator generator(seed);
        int withWindows = 0;
        int rows = 0;
        int wide = 0;
        for (int i = 0; i < valuesPerReader; ++i) {
            QJsonValue value;
            if (i % 2 == 0) {
                value = generator.any(3);
            } else {
                // A valid layout with windows, then broken in places.
                TilingLayout layout;
                const int windows = generator.below(8);
                for (int w = 0; w < windows; ++w) {
                    // Draws from the first ten tool ids only. 30 percent of placements use a
                    // newInstance of the tool instead of the id itself, with a slot index of
                    // 0..11.
                    const QString tool = TilingLayout::toolIds().at(generator.below(10));
                    layout.place(generator.chance(30) ? layout.newInstance(tool) : tool,
                                 generator.below(12));
                }
                layout.compact();
                QJsonObject object = layout.toJson().toJsonValue().toObject();
                // Overwrites version with 1, 2 or 3, so every written layout reaches the reader
                // with one of several versions.
                object.insert(QStringLiteral("version"), 1 + generator.below(3));
                value = generator.chance(80) ? generator.mutate(object, 2) : QJsonValue(object);
            }
            TilingLayout result;
            const QString problem = check<TilingLayout>(value, test::layoutProblem, &result);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(problem + QStringLiteral(" for ") + describe(value)));
            // Bools add as 0 or 1, so each counter counts the results that have that property.
            withWindows += !result.occupied().isEmpty();
            rows += result.rows();
            wide += result.groupCount() > 2;
        }
        // The generator reaches the interesting parts of the reader.
        QVERIFY(withWindows > valuesPerReader / 10);
        QVERIFY(rows > 0);
        QVERIFY(wide > 0);
    }

    void shortcuts() {
        // One value in four is arbitrary. The rest start from the default JSON form, computed once
        // before the loop, and add 0..5 overrides, sometimes a random prefix number, and 0..2 tool
        // entries, before mutate damages them to depth 3.
        ValueGenerator generator(seed + 1);
        int customMovement = 0;
        int withOverrides = 0;
        int otherPrefix = 0;
        int customTools = 0;
        const QJsonObject defaults = TilingShortcuts().toJson().toJsonValue().toObject();
        for (int i = 0; i < valuesPerReader; ++i) {
            QJsonValue value;
            if (i % 4 == 0) {
                value = generator.any(3);
            } else {
                QJsonObject object = defaults;
                // Plausible overrides and a prefix, then random damage.
                QJsonObject overrides;
                for (int n = generator.below(6); n > 0; --n)
                    overrides.insert(TilingToolKeys::toolbarNames()[generator.below(25)],
                                     generator.binding());
                object.insert(QStringLiteral("toolOverrides"), overrides);
                if (generator.chance(50))
                    object.insert(QStringLiteral("toolModifier"), generator.number());
                QJsonObject tools = object.value(QStringLiteral("tools")).toObject();
                for (int n = generator.below(3); n > 0; --n)
                    tools.insert(TilingToolKeys::toolbarNames()[generator.below(25)],
                                 0x70004 + generator.below(26));
                object.insert(QStringLiteral("tools"), tools);
                value = generator.mutate(object, 3);
            }
            TilingShortcuts result;
            const QString problem = check<TilingShortcuts>(value, test::shortcutsProblem, &result);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(problem + QStringLiteral(" for ") + describe(value)));
            // Each counter counts results whose section differs from its default, showing that
            // valid customisations survive the reader.
            customMovement += result.movement() != TilingShortcuts::defaultMovement();
            withOverrides += result.toolOverrides() != TilingShortcuts::Overrides();
            otherPrefix += result.toolModifier() != keys::physical::altRight;
            customTools += result.tools() != TilingShortcuts::defaultTools();
        }
        QVERIFY(customMovement > 0);
        // Overrides must survive in more than 1200 of the 12000 results.
        QVERIFY(withOverrides > valuesPerReader / 10);
        QVERIFY(otherPrefix > 0);
        QVERIFY(customTools > 0);
    }

    void appearances() {
        // Half the values are arbitrary; the other half hold all four members with generated
        // values, and half of those are then mutated.
        ValueGenerator generator(seed + 2);
        int withAccent = 0;
        int withRecent = 0;
        for (int i = 0; i < valuesPerReader; ++i) {
            QJsonValue value;
            if (i % 2 == 0) {
                value = generator.any(3);
            } else {
                QJsonArray recent;
                // The recent list gets 0 to 6 numbers.
                for (int n = generator.below(7); n > 0; --n)
                    recent.append(generator.number());
                const QJsonObject object{{QStringLiteral("backgroundImage"), generator.text()},
                                         {QStringLiteral("accent"), generator.number()},
                                         {QStringLiteral("windowOpacity"), generator.ratio()},
                                         {QStringLiteral("recentAccents"), recent}};
                value = generator.chance(50) ? generator.mutate(object, 2) : QJsonValue(object);
            }
            TilingAppearance result;
            const QString problem =
                check<TilingAppearance>(value, test::appearanceProblem, &result);
            QVERIFY2(problem.isEmpty(),
                     qPrintable(problem + QStringLiteral(" for ") + describe(value)));
            withAccent += result.accent().has_value();
            // Counts only results with exactly three recent accents; at least one such result must
            // occur.
            withRecent += result.recentAccents().size() == 3;
        }
        QVERIFY(withAccent > 0);
        QVERIFY(withRecent > 0);
    }
};

// The test class is declared in this .cpp file, so its moc output must be included here;
// QTEST_GUILESS_MAIN supplies a main without a GUI application.
QTEST_GUILESS_MAIN(TilingRobustnessTest)
#include "tst_tiling_robustness.moc"
