// The branch chips: what a click, a key and the busy flag do, the names and tooltips a user and
// assistive technology get, and that any number of branches is one view.

#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"
#include "views/branches/BranchChips.h"

#include <QHelpEvent>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace corvant;
using namespace Qt::StringLiterals;

namespace {

// Sets only the name and the current flag; every other field keeps its default.
GitBranch branch(const QString& name, bool current = false) {
    GitBranch b;
    b.name = name;
    b.current = current;
    return b;
}

// A point 12 pixels inside the chip's left edge, at its vertical centre, used as the click target
// for switching to a branch.
QPoint chipPoint(const BranchChips& chips, int row) {
    const QRect chip = chips.partRect(row, BranchChips::Part::Chip);
    return {chip.left() + 12, chip.center().y()};
}

} // namespace

class BranchChipsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { Theme::setAnimationsEnabled(false); }

    // The remote branch is flagged so it gets no chip, leaving two rows. A click on a chip asks
    // for a checkout and a click on its Remove part asks for a delete, each carrying the branch
    // name. The current branch, busy mode and keys are then checked against these counts.
    void clicksKeysAndBusy() {
        BranchChips chips;
        chips.setLocale(QLocale(QLocale::English));
        GitBranch remote = branch(u"remotes/origin/x"_s);
        remote.remote = true;
        chips.setBranches({branch(u"main"_s, true), branch(u"topic"_s), remote});
        chips.resize(600, 200);
        chips.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chips));
        QCOMPARE(chips.model()->rowCount(), 2); // remote branches are not chips
        QSignalSpy checkout(&chips, &BranchChips::checkoutRequested);
        QSignalSpy remove(&chips, &BranchChips::deleteRequested);

        QTest::mouseClick(chips.viewport(), Qt::LeftButton, {}, chipPoint(chips, 1));
        QCOMPARE(checkout.size(), 1);
        QCOMPARE(checkout.first().first().toString(), u"topic"_s);
        QTest::mouseClick(chips.viewport(), Qt::LeftButton, {},
                          chips.partRect(1, BranchChips::Part::Remove).center());
        QCOMPARE(remove.size(), 1);
        QCOMPARE(remove.first().first().toString(), u"topic"_s);
        QCOMPARE(checkout.size(), 1); // the mark does not also switch

        // The current branch can be neither switched to nor deleted.
        QVERIFY(!chips.actionable(0));
        QTest::mouseClick(chips.viewport(), Qt::LeftButton, {}, chipPoint(chips, 0));
        QTest::mouseClick(chips.viewport(), Qt::LeftButton, {},
                          chips.partRect(0, BranchChips::Part::Remove).center());
        QCOMPARE(checkout.size(), 1);
        QCOMPARE(remove.size(), 1);

        // Keys: Enter switches, Delete deletes the current chip's branch.
        chips.setFocus();
        // The keys act on the current index, row 1 ("topic"), so Return adds one checkout and
        // Delete adds one delete.
        chips.setCurrentIndex(chips.model()->index(1, 0));
        QTest::keyClick(&chips, Qt::Key_Return);
        QTest::keyClick(&chips, Qt::Key_Delete);
        QCOMPARE(checkout.size(), 2);
        QCOMPARE(remove.size(), 2);

        // Busy: nothing acts.
        chips.setBusy(true);
        QTest::mouseClick(chips.viewport(), Qt::LeftButton, {}, chipPoint(chips, 1));
        QTest::keyClick(&chips, Qt::Key_Return);
        QTest::keyClick(&chips, Qt::Key_Delete);
        QCOMPARE(checkout.size(), 2);
        QCOMPARE(remove.size(), 2);
    }

    // The current branch is shown with a "● " prefix and gets a "currentBranch" accessible label.
    // A name flagged nameNotUtf8 is shown with a "⚠ " prefix. The descriptions and tooltips are
    // compared with localize's English output.
    void namesAndTooltips() {
        BranchChips chips;
        chips.setLocale(QLocale(QLocale::English));
        GitBranch latin1 = branch(u"caf\ufffd"_s);
        latin1.nameNotUtf8 = true;
        chips.setBranches({branch(u"main"_s, true), branch(u"topic"_s), latin1});
        chips.resize(600, 200);
        chips.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chips));
        const QLocale english(QLocale::English);
        const auto at = [&](int row, int role) {
            return chips.model()->index(row, 0).data(role).toString();
        };
        QCOMPARE(at(0, Qt::DisplayRole), u"● main"_s);
        QCOMPARE(at(0, Qt::AccessibleTextRole),
                 localize(u"currentBranch"_s, english) + u": main"_s);
        QCOMPARE(at(1, Qt::AccessibleTextRole), u"topic"_s);
        QCOMPARE(at(0, Qt::AccessibleDescriptionRole),
                 localize(u"cannotDeleteTheCurrentBranch"_s, english));
        QCOMPARE(at(1, Qt::AccessibleDescriptionRole), localize(u"Удалить ветку topic"_s, english));
        QCOMPARE(at(2, Qt::DisplayRole), u"⚠ caf\ufffd"_s);

        // Sends a tooltip help event to the viewport at the point, then reads whatever QToolTip is
        // showing.
        const auto tooltipAt = [&](const QPoint& point) {
            QHelpEvent help(QEvent::ToolTip, point, chips.viewport()->mapToGlobal(point));
            QCoreApplication::sendEvent(chips.viewport(), &help);
            return QToolTip::text();
        };
        QCOMPARE(tooltipAt(chips.partRect(0, BranchChips::Part::Remove).center()),
                 ui::plainToolTip(localize(u"cannotDeleteTheCurrentBranch"_s, english)));
        // The non-UTF-8 warning sits inside the tooltip's HTML, so it is compared in its escaped
        // form.
        QVERIFY(tooltipAt(chipPoint(chips, 2))
                    .contains(localize(u"nameIsNotUtf8"_s, english).toHtmlEscaped()));
    }

    // A chip is as wide as its name: short names are drawn whole, whatever their glyphs' fractions
    // of a pixel add up to.
    void namesAreNotElided() {
        // For each row, if eliding to the Name part's width returns the text unchanged, the shown
        // text fits. Row 1 is measured in bold because "main" is the current branch there.
        BranchChips chips;
        chips.setLocale(QLocale(QLocale::English));
        const QStringList names = {u"topic"_s, u"main"_s, u"feature/search"_s, u"a"_s,
                                   u"iiiii"_s, u"WWW"_s,  u"release-1.2"_s,    u"fix_it"_s};
        QList<GitBranch> branches;
        for (const QString& name : names)
            branches << branch(name, name == u"main"_s);
        chips.setBranches(branches);
        chips.resize(900, 300);
        chips.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chips));
        for (int row = 0; row < names.size(); ++row) {
            const QString shown = chips.model()->index(row, 0).data(Qt::DisplayRole).toString();
            const QFontMetrics metrics(
                Theme::uiFont(style::fontBody, row == 1 ? QFont::Bold : QFont::Normal));
            const int room = chips.partRect(row, BranchChips::Part::Name).width();
            QCOMPARE(metrics.elidedText(shown, Qt::ElideMiddle, room), shown);
        }
    }

    // Two thousand branches: one view, a few rows of chips high, the rest scrolled to; the same
    // names again keep the current chip.
    void manyBranchesAreOneView() {
        // 2001 rows with fewer than 20 child widgets means the chips are painted items, not one
        // widget each. The height is kept to at most maxRows rows of 40 pixels.
        QList<GitBranch> many{branch(u"main"_s, true)};
        for (int i = 0; i < 2000; ++i)
            many << branch(u"feature/topic-%1"_s.arg(i));
        BranchChips chips;
        chips.resize(800, 100);
        chips.setBranches(many);
        chips.show();
        QVERIFY(QTest::qWaitForWindowExposed(&chips));
        QCOMPARE(chips.model()->rowCount(), 2001);
        QVERIFY(chips.findChildren<QWidget*>().size() < 20);
        QVERIFY(chips.height() <= BranchChips::maxRows * 40);
        chips.setCurrentIndex(chips.model()->index(1500, 0));
        chips.scrollTo(chips.currentIndex());
        QVERIFY(chips.viewport()->rect().intersects(chips.visualRect(chips.currentIndex())));
        many[0].current = false;
        many[1].current = true;
        // With the same names but the current flag moved to row 1, the current index stays on row
        // 1500. Row 1 becomes the only one that cannot act, and row 0 now can.
        chips.setBranches(many);
        QCOMPARE(chips.currentIndex().row(), 1500);
        QVERIFY(!chips.actionable(1));
        QVERIFY(chips.actionable(0));
    }
};

QTEST_MAIN(BranchChipsTest)
#include "tst_ui_branchchips.moc"
