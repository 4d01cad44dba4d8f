/*
 * Exercises the command palette at three levels: the fuzzy matcher alone, PaletteModel filtering
 * and ranking entries for a query, and CommandPalette driven by real keystrokes. fuzzyMatch
 * returns an optional result. Its positions index the matched characters of the text, and its
 * score ranks candidates. The model builds on that to order titles and aliases and to report
 * positions through a role. The widget tests see whether an entry ran through the callback each
 * entry carries.
 */
#include "ui/theme/Theme.h"
#include "ui/widgets/CommandPalette.h"
#include "ui/widgets/FuzzyMatch.h"
#include "ui/widgets/PaletteModel.h"

#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace corvant;

namespace {

// Reads the display text of every row in model order, so one comparison checks both which entries
// passed the filter and how they were ranked.
QStringList titles(const PaletteModel& model) {
    QStringList result;
    for (int row = 0; row < model.rowCount(); ++row)
        result << model.data(model.index(row), Qt::DisplayRole).toString();
    return result;
}

// Builds an entry from id, title and alias, leaving the two further text fields empty; the default
// callback does nothing, so only tests that watch execution pass their own.
PaletteEntry entry(
    const QString& id, const QString& title, const QString& alias = {},
    std::function<void()> run = [] {}) {
    return {id, title, alias, QString(), QString(), std::move(run)};
}

} // namespace

class PaletteTest : public QObject {
    Q_OBJECT
private slots:
    // Turns off theme animations once, before any palette in this class is shown.
    void initTestCase() { Theme::setAnimationsEnabled(false); }

    // Positions index the text. For "нв" the expected result is 0 and 6, not the earlier в at 2,
    // so a letter at a word start wins over an earlier one inside a word. A space in the query
    // matches nothing, which is why 7, the slash in "feature/area-7", is absent.
    void fuzzyMatching_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<QList<int>>("positions");
        QTest::newRow("initials") << "nb"
                                  << "New branch" << true << QList<int>{0, 4};
        QTest::newRow("case ignored") << "FETCH"
                                      << "Fetch" << true << QList<int>{0, 1, 2, 3, 4};
        QTest::newRow("out of order") << "hn"
                                      << "New branch" << false << QList<int>{};
        QTest::newRow("Cyrillic") << "нв"
                                  << "Новая ветка" << true << QList<int>{0, 6};
        QTest::newRow("camel case start") << "cm"
                                          << "createMerge" << true << QList<int>{0, 6};
        QTest::newRow("spaces in the query")
            << "feature area"
            << "feature/area-7" << true << QList<int>{0, 1, 2, 3, 4, 5, 6, 8, 9, 10, 11};
        QTest::newRow("longer than text") << "pushes"
                                          << "Push" << false << QList<int>{};
    }
    void fuzzyMatching() {
        QFETCH(QString, query);
        QFETCH(QString, text);
        QFETCH(bool, matches);
        QFETCH(QList<int>, positions);
        const std::optional<FuzzyMatch> match = fuzzyMatch(query, text);
        // Positions are compared only when a match is expected; for a miss the empty list in the
        // data row is never read.
        QCOMPARE(match.has_value(), matches);
        if (matches)
            QCOMPARE(match->positions, positions);
    }

    void betterMatchesScoreHigher() {
        // Dereferences the optional without checking it, so every query and text pair passed below
        // must match.
        const auto score = [](const char* query, const char* text) {
            return fuzzyMatch(QString::fromUtf8(query), QString::fromUtf8(text))->score;
        };
        // Only the order of scores is checked, never their values.
        QVERIFY(score("fetch", "Fetch") > score("fetch", "Fetch tags"));             // whole text
        QVERIFY(score("push", "Push tag") > score("push", "Stash push"));            // prefix
        QVERIFY(score("his", "Open history") > score("his", "Highlight in search")); // a run
    }

    void rankingAndAliases() {
        PaletteModel model;
        // Each entry has a title and an English alias, and matching either admits the entry; "d"
        // matches neither for "push", so it stays out of that result.
        model.setEntries({entry("a", "Новая ветка", "New branch"),
                          entry("b", "Отправить тег", "Push tag"), entry("c", "Push", "Push"),
                          entry("d", "Получить (Fetch)", "Fetch")});
        // The English name finds the Russian title.
        model.setQuery("new branch");
        QCOMPARE(titles(model), QStringList{"Новая ветка"});
        // An exact title is first, a prefix of another one after it.
        model.setQuery("push");
        QCOMPARE(titles(model), (QStringList{"Push", "Отправить тег"}));
        // Matched letters are reported on the title only.
        model.setQuery("нов");
        // Row 0 here is "Новая ветка", the only title holding н, о, в in that order.
        QCOMPARE(model.data(model.index(0), PaletteModel::MatchPositionsRole).value<QList<int>>(),
                 (QList<int>{0, 1, 2}));
        // Nothing typed: every entry, recently used ones first, the rest in order.
        model.setQuery(QString());
        // Recent ids set after the query was cleared still reorder the current rows; they come
        // first in the order given, and the unlisted entries keep their setEntries order.
        model.setRecent({"d", "b"});
        QCOMPARE(titles(model),
                 (QStringList{"Получить (Fetch)", "Отправить тег", "Новая ветка", "Push"}));
    }

    void disabledEntriesSayWhyAndDoNotRun() {
        bool ran = false;
        PaletteEntry blocked = entry("x", "Push", "Push", [&] { ran = true; });
        blocked.disabledWhy = "Open a repository first";
        blocked.detail = "Ctrl + Shift + U";
        // The second constructor argument, a list of ids, is left empty here.
        CommandPalette palette({blocked}, {});
        palette.show();
        QCOMPARE(palette.model().rowCount(), 1);
        const QModelIndex first = palette.model().index(0);
        // Title and detail are joined by a comma and the reason why the entry is disabled follows
        // in parentheses, so assistive tools also report why it cannot run.
        QCOMPARE(first.data(Qt::AccessibleTextRole).toString(),
                 QString("Push, Ctrl + Shift + U (Open a repository first)"));
        // activate returns false for a disabled row, leaves the palette open and does not call the
        // callback.
        QVERIFY(!palette.activate(0));
        QVERIFY(palette.isVisible());
        QVERIFY(!ran);
    }

    void typingAndEnterRunTheFirstResult() {
        QStringList ran;
        QString remembered;
        auto* palette =
            new CommandPalette({entry("fetch", "Fetch", "Fetch", [&] { ran << "fetch"; }),
                                entry("tags", "Fetch tags", "Fetch tags", [&] { ran << "tags"; }),
                                entry("push", "Push", "Push", [&] { ran << "push"; })},
                               {"push"});
        // entryRun carries the id of the entry that ran; recording it confirms the signal
        // accompanies the callback.
        connect(palette, &CommandPalette::entryRun, this,
                [&](const QString& id) { remembered = id; });
        palette->show();
        // QTRY keeps processing events, since focus reaches the search field only once the show
        // has been handled.
        QTRY_VERIFY(palette->searchField()->hasFocus());
        QTest::keyClicks(palette->searchField(), "fetch");
        // Typing "fetch" leaves Fetch and Fetch tags, and the current row is the top result even
        // though "push" was in the id list.
        QCOMPARE(palette->list()->currentIndex().row(), 0);
        // Down then Up, pressed in the search field, move the list's current row to the second
        // result and back, so Return acts on row 0.
        QTest::keyClick(palette->searchField(), Qt::Key_Down);
        QTest::keyClick(palette->searchField(), Qt::Key_Up);
        QTest::keyClick(palette->searchField(), Qt::Key_Return);
        // QTRY allows the callback to run after the key event has returned.
        QTRY_COMPARE(ran, QStringList{"fetch"});
        QCOMPARE(remembered, QString("fetch"));
    }
};

QTEST_MAIN(PaletteTest)
#include "tst_palette.moc"
