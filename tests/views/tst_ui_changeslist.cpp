/*
 * Exercises the changes list widget and the model behind it: a height computed from the row count
 * and text scale, scrolling, the texts and check states each row exposes, mouse and keyboard input
 * that emits toggled or opened, and a busy state that ignores both. Further tests send a new list
 * and check that it is merged into the existing rows without a model reset, that twenty thousand
 * rows stay one view, and that names are drawn on one line. They also cover the mark for names
 * that are not UTF-8 and texts that follow the locale.
 */
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"
#include "views/changes/ChangesList.h"
#include "views/changes/ChangesModel.h"

#include <QAbstractItemModelTester>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace corvant;
using namespace Qt::StringLiterals;

namespace {

// Builds count changes with paths dir/file0.txt, dir/file1.txt and so on, each with status " M":
// blank index column, letter in the worktree column, so every row starts unchecked.
QList<GitChange> changes(int count) {
    QList<GitChange> result;
    for (int i = 0; i < count; ++i)
        result.append(GitChange{u"dir/file%1.txt"_s.arg(i), u" M"_s, std::nullopt});
    return result;
}

} // namespace

class ChangesListTest : public QObject {
    Q_OBJECT
private slots:
    // Runs once before any widget is built, so sizes and check states are read without waiting on
    // transitions.
    void initTestCase() { Theme::setAnimationsEnabled(false); }

    // The expected values fit 48 per row times the scale: 5 × 48 = 240 and 240 × 1.3 = 312. Zero
    // changes still take one row, and twenty rows (960) are held at 420.
    void height_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("scale");
        QTest::addColumn<int>("expected");
        QTest::newRow("one") << 1 << 1.0 << 48;
        QTest::newRow("none is one row high") << 0 << 1.0 << 48;
        QTest::newRow("five") << 5 << 1.0 << 240;
        QTest::newRow("five at 1.3") << 5 << 1.3 << 312;
        QTest::newRow("twenty is capped") << 20 << 1.0 << 420;
    }
    void height() {
        QFETCH(int, count);
        QFETCH(double, scale);
        QFETCH(int, expected);
        // The static listHeight and the height of a real list must agree, while rowCount stays the
        // true count even when the height is capped or the list is empty.
        QCOMPARE(ChangesList::listHeight(count, scale), expected);
        ChangesList list;
        list.setTextScale(scale);
        list.setChanges(changes(count));
        QCOMPARE(list.height(), expected);
        QCOMPARE(list.model()->rowCount(), count);
    }

    // Twenty rows in a 420-high list overflow it, so the vertical scroll bar must show and have
    // range.
    void twentyChangesScroll() {
        ChangesList list;
        list.resize(400, 420);
        list.setChanges(changes(20));
        list.show();
        // Scroll bar visibility and range are only settled once the window is shown and exposed.
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(list.verticalScrollBar()->isVisible());
        QVERIFY(list.verticalScrollBar()->maximum() > 0);
    }

    void rowSemantics() {
        ChangesList list;
        // The English locale fixes the texts compared below.
        list.setLocale(QLocale(QLocale::English));
        list.resize(400, 200);
        list.setChanges({GitChange{u"a.txt"_s, u"M "_s, std::nullopt},
                         GitChange{u"b.txt"_s, u"UU"_s, std::nullopt},
                         GitChange{u"c.txt"_s, u"??"_s, std::nullopt}});
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        const QAbstractItemModel& model = *list.model();
        const auto at = [&](int row, int role) { return model.index(row, 0).data(role); };
        QCOMPARE(at(0, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(at(2, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
        QCOMPARE(at(0, ChangesModel::CheckToolTipRole).toString(), u"Include file in commit"_s);
        // The "UU" row is a conflict, so its check mark resolves instead of including the file.
        QCOMPARE(at(1, ChangesModel::CheckToolTipRole).toString(), u"Resolve conflict"_s);
        QCOMPARE(at(0, ChangesModel::CheckLabelRole).toString(),
                 u"Include file in commit: a.txt"_s);
        QCOMPARE(at(0, Qt::AccessibleTextRole).toString(), u"View file diff: a.txt"_s);
        QCOMPARE(at(1, Qt::AccessibleTextRole).toString(), u"Resolve conflict: b.txt"_s);
        QVERIFY(model.flags(model.index(0, 0)) & Qt::ItemIsUserCheckable);
        QCOMPARE(ChangesModel::statusText(list.changes()[1]), u"conflict"_s);
        QCOMPARE(ChangesModel::statusText(list.changes()[0]), u"M"_s);
        QCOMPARE(ChangesModel::statusText(list.changes()[2]), u"??"_s);

        // A click on the check mark stages or unstages; anywhere else on the row opens.
        QSignalSpy toggled(&list, &ChangesList::toggled);
        QSignalSpy opened(&list, &ChangesList::opened);
        // A click on the check mark of checked row 0 emits toggled with that change and the new
        // state false; it must not also emit opened.
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.checkRect(0).center());
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.first().at(0).value<GitChange>().path, u"a.txt"_s);
        QCOMPARE(toggled.first().at(1).toBool(), false);
        // The model shows the new state before any new list arrives from outside.
        QCOMPARE(at(0, Qt::CheckStateRole).toInt(), int(Qt::Unchecked)); // shown at once
        QCOMPARE(opened.size(), 0);
        // The centre of the row lies off the check mark, so this click opens row 1 rather than
        // toggling it.
        const QRect second = list.visualRect(model.index(1, 0));
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          QPoint(second.center().x(), second.center().y()));
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(0).value<GitChange>().status, u"UU"_s);

        // The keyboard: Space sets the mark of the current row, Enter opens it.
        list.setFocus();
        // Row 2 (c.txt) is unchecked, so Space on it asks for true.
        list.setCurrentIndex(model.index(2, 0));
        QTest::keyClick(&list, Qt::Key_Space);
        QCOMPARE(toggled.size(), 2);
        QCOMPARE(toggled.last().at(0).value<GitChange>().path, u"c.txt"_s);
        QCOMPARE(toggled.last().at(1).toBool(), true);
        // Up moves the current row to b.txt, and Return opens it.
        QTest::keyClick(&list, Qt::Key_Up);
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(opened.last().at(0).value<GitChange>().path, u"b.txt"_s);

        // A refused toggle: the same list comes back and the marks return.
        list.setChanges(list.changes());
        QCOMPARE(at(0, Qt::CheckStateRole).toInt(), int(Qt::Checked));
        QCOMPARE(at(2, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));

        // Busy: nothing reacts.
        list.setBusy(true);
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, list.checkRect(2).center());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualRect(model.index(2, 0)).center());
        QTest::keyClick(&list, Qt::Key_Space);
        QTest::keyClick(&list, Qt::Key_Return);
        QCOMPARE(toggled.size(), 2);
        QCOMPARE(opened.size(), 2);
        QCOMPARE(at(2, Qt::CheckStateRole).toInt(), int(Qt::Unchecked));
    }

    // A new list is merged into the rows: the current row follows its file through removals,
    // insertions and reordering, and the model stays consistent (checked by Qt's model tester).
    void newListUpdatesRowsInPlace_data() {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<QString>("current");
        const auto l = [](const char* text) { return QString::fromLatin1(text).split(u' '); };
        QTest::newRow("one removed above") << l("?a M:b ?c") << l("M:b ?c") << u"c"_s;
        QTest::newRow("inserted above") << l("M:b ?c") << l("?a M:b ?c ?d") << u"c"_s;
        QTest::newRow("staged: moves among tracked")
            << l("M:b M:d ?a ?c") << l("A:a M:b M:d ?c") << u"a"_s;
        QTest::newRow("status changes in place") << l("M:a M:b") << l("A:a M:b") << u"a"_s;
        QTest::newRow("everything new") << l("M:a M:b") << l("?x ?y") << QString();
        // The same path a appears as a deleted row and as an untracked row; the current row must
        // still show a.
        QTest::newRow("deleted and untracked: two rows") << l("D:a") << l("D:a ?a ?b") << u"a"_s;
        QTest::newRow("reversed") << l("M:a M:b M:c M:d") << l("M:d M:c M:b M:a") << u"b"_s;
    }
    void newListUpdatesRowsInPlace() {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(QString, current);
        // "?x" is untracked x, "M:x" is x with status "M " (one letter: the index column).
        const auto build = [](const QStringList& specs) {
            QList<GitChange> result;
            for (const QString& spec : specs) {
                if (spec.startsWith(u'?'))
                    result.append(GitChange{spec.mid(1), u"??"_s, std::nullopt});
                else
                    result.append(GitChange{spec.mid(2), spec.left(1) + u" "_s, std::nullopt});
            }
            return result;
        };
        ChangesList list;
        // The tester is attached before any data, so it checks every signal the model emits during
        // both setChanges calls.
        QAbstractItemModelTester tester(list.model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        list.setChanges(build(before));
        // With no expected file, the current row starts on a, which the "everything new" list
        // removes, so the current index must end invalid.
        const int start = list.rowOf(current.isEmpty() ? u"a"_s : current);
        list.setCurrentIndex(list.model()->index(start, 0));
        // The spy is created after the first fill, so only the merge is counted; zero resets means
        // rows were inserted, removed or moved instead.
        QSignalSpy reset(list.model(), &QAbstractItemModel::modelReset);
        list.setChanges(build(after));
        // changes() must return the new list exactly, in its own order.
        QCOMPARE(list.changes(), build(after));
        QCOMPARE(reset.size(), 0);
        if (!current.isEmpty())
            QCOMPARE(list.currentIndex().data(Qt::DisplayRole).toString(), current);
        else
            QVERIFY(!list.currentIndex().isValid());
    }

    // Thousands of rows cost one model update, not a widget each.
    void manyRowsAreOneView() {
        ChangesList list;
        list.resize(400, 420);
        list.setChanges(changes(20000));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QCOMPARE(list.model()->rowCount(), 20000);
        // With 20000 rows, fewer than 20 child widgets shows the rows are painted by the view
        // rather than built as widgets.
        QVERIFY(list.findChildren<QWidget*>().size() < 20);
        list.scrollToBottom();
        // bottomLeft() - QPoint(-10, 10) is 10 right of and 10 above the viewport's bottom-left
        // corner, which after scrolling to the bottom lies on the last row, 19999.
        QCOMPARE(list.indexAt(list.viewport()->rect().bottomLeft() - QPoint(-10, 10)).row(), 19999);
    }

    // A name is shown on one line with its invisible characters made visible.
    void oneLineName_data() {
        // Each control character is replaced by a visible symbol; U+2028 is shown as ⏎, the same
        // as \n.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("shown");
        QTest::newRow("plain") << u"dir/ünï.txt"_s << u"dir/ünï.txt"_s;
        QTest::newRow("line break") << u"two\nlines"_s << u"two⏎lines"_s;
        QTest::newRow("line break last") << u"name\n"_s << u"name⏎"_s;
        QTest::newRow("carriage return") << u"a\rb"_s << u"a␍b"_s;
        QTest::newRow("tab") << u"a\tb"_s << u"a␉b"_s;
        QTest::newRow("other control") << u"a"_s + QChar(0x1b) << u"a␛"_s;
        QTest::newRow("delete") << u"a"_s + QChar(0x7f) << u"a␡"_s;
        QTest::newRow("line separator") << u"a"_s + QChar(0x2028) + u"b"_s << u"a⏎b"_s;
    }
    void oneLineName() {
        QFETCH(QString, name);
        // QTEST compares the result with the "shown" column of the current data row.
        QTEST(ui::oneLineName(name), "shown");
    }

    void rowNamesAndNonUtf8Mark() {
        ChangesList list;
        list.setLocale(QLocale(QLocale::English));
        // The path holds U+FFFD, and nameNotUtf8 is set separately; that flag, not the character,
        // drives the mark checked below.
        GitChange latin1{u"caf\ufffd.txt"_s, u"??"_s, std::nullopt};
        latin1.nameNotUtf8 = true;
        list.setChanges({GitChange{u"two\nlines.txt"_s, u" M"_s, std::nullopt}, latin1});
        const QAbstractItemModel& model = *list.model();
        const auto at = [&](int row, int role) {
            return model.index(row, 0).data(role).toString();
        };
        QCOMPARE(model.rowCount(), 2);
        QCOMPARE(at(0, Qt::DisplayRole), u"two⏎lines.txt"_s);
        QCOMPARE(at(0, Qt::AccessibleTextRole), u"View file diff: two⏎lines.txt"_s);
        QCOMPARE(at(0, ChangesModel::CheckLabelRole), u"Include file in commit: two⏎lines.txt"_s);
        QVERIFY(at(0, Qt::ToolTipRole).contains(u"two⏎lines.txt"_s));
        // A name that is valid UTF-8 gets no accessible description.
        QVERIFY(at(0, Qt::AccessibleDescriptionRole).isEmpty());

        // The reason text is looked up by its key; only a phrase of it is checked, so the full
        // wording can change.
        const QString why = localize(u"nameIsNotUtf8"_s, QLocale(QLocale::English));
        QVERIFY(why.contains(u"not valid UTF-8"_s));
        QCOMPARE(at(1, Qt::AccessibleDescriptionRole), why);
        // The tooltip holds the reason in its HTML-escaped form, while the check tooltip ends with
        // the plain text.
        QVERIFY(at(1, Qt::ToolTipRole).contains(why.toHtmlEscaped()));
        QVERIFY(at(1, ChangesModel::CheckToolTipRole).endsWith(why));
        QCOMPARE(at(1, Qt::AccessibleTextRole), u"View file diff: caf\ufffd.txt"_s);

        // The texts follow the language.
        list.setLocale(QLocale(QLocale::Russian));
        QCOMPARE(at(0, Qt::AccessibleTextRole),
                 localize(u"viewFileDiff"_s, QLocale(QLocale::Russian)) + u": two⏎lines.txt"_s);
    }
};

QTEST_MAIN(ChangesListTest)
#include "tst_ui_changeslist.moc"
