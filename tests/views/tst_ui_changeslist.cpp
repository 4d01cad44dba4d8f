#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"
#include "views/changes/ChangeRow.h"
#include "views/changes/ChangesList.h"

#include <QCheckBox>
#include <QScrollBar>
#include <QSignalSpy>
#include <QtTest>

using namespace corvant;
using namespace Qt::StringLiterals;

namespace {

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
    void initTestCase() { Theme::setAnimationsEnabled(false); }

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
        QCOMPARE(ChangesList::listHeight(count, scale), expected);
        ChangesList list;
        list.setTextScale(scale);
        list.setChanges(changes(count));
        QCOMPARE(list.height(), expected);
        QCOMPARE(list.rows().size(), count);
    }

    void twentyChangesScroll() {
        ChangesList list;
        list.resize(400, 420);
        list.setChanges(changes(20));
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        QVERIFY(list.verticalScrollBar()->isVisible());
        QVERIFY(list.verticalScrollBar()->maximum() > 0);
    }

    void rowSemantics() {
        ChangesList list;
        list.setLocale(QLocale(QLocale::English));
        list.setChanges({GitChange{u"a.txt"_s, u"M "_s, std::nullopt},
                         GitChange{u"b.txt"_s, u"UU"_s, std::nullopt},
                         GitChange{u"c.txt"_s, u"??"_s, std::nullopt}});
        list.show();
        const QList<ChangeRow*> rows = list.rows();
        QVERIFY(rows[0]->checkBox()->isChecked());
        QVERIFY(!rows[2]->checkBox()->isChecked());
        QCOMPARE(rows[0]->checkBox()->toolTip(), u"Include file in commit"_s);
        QCOMPARE(rows[1]->checkBox()->toolTip(), u"Resolve conflict"_s);
        QCOMPARE(rows[0]->checkBox()->accessibleName(), u"Include file in commit: a.txt"_s);
        QCOMPARE(rows[0]->openButton()->accessibleName(), u"View file diff: a.txt"_s);
        QCOMPARE(rows[1]->openButton()->accessibleName(), u"Resolve conflict: b.txt"_s);
        QCOMPARE(ChangeOpenButton::statusText(rows[1]->change()), u"conflict"_s);
        QCOMPARE(ChangeOpenButton::statusText(rows[0]->change()), u"M"_s);
        QCOMPARE(ChangeOpenButton::statusText(rows[2]->change()), u"??"_s);

        QSignalSpy toggled(&list, &ChangesList::toggled);
        QSignalSpy opened(&list, &ChangesList::opened);
        rows[0]->checkBox()->click();
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(toggled.first().at(0).value<GitChange>().path, u"a.txt"_s);
        QCOMPARE(toggled.first().at(1).toBool(), false);
        rows[1]->openButton()->click();
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened.first().at(0).value<GitChange>().status, u"UU"_s);

        // A refused toggle: the same list comes back and the mark returns.
        list.setChanges(list.changes());
        QVERIFY(list.rows()[0]->checkBox()->isChecked());

        // Busy: nothing reacts.
        list.setBusy(true);
        QTest::mouseClick(list.rows()[2]->checkBox(), Qt::LeftButton);
        QTest::mouseClick(list.rows()[2]->openButton(), Qt::LeftButton);
        QCOMPARE(toggled.size(), 1);
        QCOMPARE(opened.size(), 1);
    }

    // A name is shown on one line with its invisible characters made visible.
    void oneLineName_data() {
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
        QTEST(ui::oneLineName(name), "shown");
    }

    void rowNamesAndNonUtf8Mark() {
        ChangesList list;
        list.setLocale(QLocale(QLocale::English));
        GitChange latin1{u"caf\ufffd.txt"_s, u"??"_s, std::nullopt};
        latin1.nameNotUtf8 = true;
        list.setChanges({GitChange{u"two\nlines.txt"_s, u" M"_s, std::nullopt}, latin1});
        list.show();
        const QList<ChangeRow*> rows = list.rows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0]->openButton()->accessibleName(), u"View file diff: two⏎lines.txt"_s);
        QCOMPARE(rows[0]->checkBox()->accessibleName(), u"Include file in commit: two⏎lines.txt"_s);
        QVERIFY(rows[0]->openButton()->toolTip().contains(u"two⏎lines.txt"_s));
        QVERIFY(rows[0]->openButton()->accessibleDescription().isEmpty());

        const QString why = localize(u"nameIsNotUtf8"_s, QLocale(QLocale::English));
        QVERIFY(why.contains(u"not valid UTF-8"_s));
        QCOMPARE(rows[1]->openButton()->accessibleDescription(), why);
        QVERIFY(rows[1]->openButton()->toolTip().contains(why.toHtmlEscaped()));
        QVERIFY(rows[1]->checkBox()->toolTip().endsWith(why));
        QCOMPARE(rows[1]->openButton()->accessibleName(), u"View file diff: caf\ufffd.txt"_s);
    }
};

QTEST_MAIN(ChangesListTest)
#include "tst_ui_changeslist.moc"
