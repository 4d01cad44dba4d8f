// The history dialog (paging, failures, the rewrite note and the per-commit menu) and the commit
// details dialog (parent choice, file choice, patch), against real repositories where git's
// answer matters and against a counted page loader where only the paging does.

#include "git/GitService.h"
#include "shell/flows/CommandFlows.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/widgets/ActionMenu.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/KeyboardDialog.h"
#include "ui/widgets/Ui.h"
#include "views/diff/DiffTextView.h"
#include "views/diff/PatchView.h"
#include "views/history/CommitDetailsDialog.h"
#include "views/history/CommitHistoryDialog.h"
#include "views/history/CommitListView.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QToolTip>
#include <QtTest>

#include <atomic>

using namespace corvant;
using namespace corvant::test;

namespace {

// The rows the dialog shows: its list's, when the list is on screen.
int shownRows(CommitHistoryDialog& dialog) {
    // A list that is neither on screen nor about to be counts as zero rows, so a page that reached
    // the model but never showed fails the row checks.
    settle();
    return ui::shownOrAboutTo(dialog.list(), &dialog) ? dialog.list()->model()->rowCount() : 0;
}

// The menu entry `name` ("history-revert", "history-reset") for the commit of `row`.
QAction* rowAction(CommitHistoryDialog& dialog, int row, const QString& name) {
    // A row without a menu yields null instead of a lookup, and callers that go on to dereference
    // the result fail there.
    ui::ActionMenu* menu = dialog.actionsFor(row);
    return menu ? menu->findChild<QAction*>(name) : nullptr;
}

// Clicks a part of a row with the mouse.
void clickPart(CommitHistoryDialog& dialog, int row, CommitListView::Part part) {
    CommitListView* list = dialog.list();
    // Scrolls first because the click lands at the centre of partRect in viewport coordinates, and
    // a row scrolled out of the viewport would not receive it.
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(row, part).center());
}

// A page loader over `total` made-up commits that can be told to fail.
struct CountedHistory {
    // Number of made-up commits; each page is clipped to it.
    int total = 0;
    // Held through shared pointers so the copy captured by the loader and the test see one flag,
    // which the test flips after the dialog already holds the loader.
    std::shared_ptr<std::atomic<bool>> failing = std::make_shared<std::atomic<bool>>(false);
    // Counts every call, failed ones included, because the increment comes before the failure
    // check.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);

    CommitHistoryDialog::PageLoader loader() const {
        // Captures by value; the shared pointers keep the flag and counter alive and shared for as
        // long as the dialog keeps the loader, and the atomics let the test change them while a
        // call is under way.
        return [total = total, failing = failing, calls = calls](qint64 offset, qint64 count) {
            ++*calls;
            if (*failing)
                throw GitError(QStringLiteral("disk on fire"));
            QList<GitCommit> page;
            // Stops at whichever comes first, the end of the page or total: with total 150, offset
            // 100 and count 100 it yields commits 100 to 149, and an offset at or past total
            // yields an empty page.
            for (qint64 i = offset; i < std::min<qint64>(total, offset + count); ++i) {
                GitCommit commit;
                // The index left-padded with zeros to 40 characters, e.g. 7 becomes 39 zeros then
                // "7", so every made-up hash is distinct.
                commit.hash = QString::number(i).rightJustified(40, QLatin1Char('0'));
                // The subject carries the index, which lets tests check that the last loaded
                // commit is total - 1.
                commit.subject = QStringLiteral("commit %1").arg(i);
                commit.author = QStringLiteral("Ann");
                page << commit;
            }
            return page;
        };
    }
};

bool waitPage(CommitHistoryDialog& dialog) {
    // Polls up to 30 seconds for the dialog to stop loading and returns false on timeout, which
    // the QVERIFY around each call turns into a failure.
    return QTest::qWaitFor([&] { return !dialog.loading(); }, 30000);
}

QPushButton* loadMoreButton(const QWidget& dialog) {
    // Null when the dialog does not offer another page.
    return shown<QPushButton>(dialog, QStringLiteral("history-load-more"));
}

// A merge whose two sides both changed z.txt; "feature" also added f.txt and "main" m.txt.
QString makeMerge(RepoFixture& repo) {
    repo.commitFile(QStringLiteral("z.txt"), "1\n2\n3\n4\n5\n6\n7\n8\n", QStringLiteral("base"));
    // feature starts from base.
    repo.git({QStringLiteral("switch"), QStringLiteral("-c"), QStringLiteral("feature")});
    repo.write(QStringLiteral("z.txt"), "one\n2\n3\n4\n5\n6\n7\n8\n");
    repo.write(QStringLiteral("f.txt"), "f\n");
    repo.commit(QStringLiteral("feature"));
    // Back on main, whose next commit makes the two sides diverge.
    repo.git({QStringLiteral("switch"), QStringLiteral("main")});
    repo.write(QStringLiteral("z.txt"), "1\n2\n3\n4\n5\n6\n7\neight\n");
    repo.write(QStringLiteral("m.txt"), "m\n");
    repo.commit(QStringLiteral("main side"));
    repo.git({QStringLiteral("merge"), QStringLiteral("--no-ff"), QStringLiteral("-m"),
              QStringLiteral("merge feature"), QStringLiteral("feature")});
    // The merge commit's hash.
    return repo.head();
}

// Paths in the order the dialog lists its files.
QStringList filePaths(const CommitDetailsDialog& dialog) {
    QStringList paths;
    for (const GitCommitFile& file : dialog.files())
        paths << file.path;
    return paths;
}

bool waitPatch(CommitDetailsDialog& dialog) {
    // Also waits for a patch view, so it only suits commits that have files; a commit without
    // changes would time out here.
    return QTest::qWaitFor([&] { return !dialog.loading() && dialog.patchView(); }, 30000);
}

} // namespace

// Qt Test runs these slots in declaration order, with initTestCase once before all and cleanup
// after each.
class HistoryTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { isolateUiEnvironment(); }

    // Runs settle() after every test so work left pending by one test does not spill into the
    // next.
    void cleanup() { settle(); }

    // ---- Paging ------------------------------------------------------------------------------

    void pagesUntilAShortPage_data() {
        // Pages hold 100 commits: a full page offers "load more", a shorter one, even an empty
        // one, ends paging.
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("loadMorePresses");
        QTest::addColumn<int>("pageLoads");
        // Each row reads total, presses and loads; 100 commits take two loads because the second
        // returns an empty short page, and 200 take three (100, 100, then 0).
        QTest::newRow("empty history") << 0 << 0 << 1;
        QTest::newRow("one short page") << 99 << 0 << 1;
        QTest::newRow("exactly one page") << 100 << 1 << 2;
        QTest::newRow("a page and a half") << 150 << 1 << 2;
        QTest::newRow("exactly two pages") << 200 << 2 << 3;
    }

    void pagesUntilAShortPage() {
        QFETCH(int, total);
        QFETCH(int, loadMorePresses);
        QFETCH(int, pageLoads);
        QWidget window;
        CountedHistory history{total};
        // Parented to the stack window, so the dialog is destroyed with it when the test returns.
        auto* dialog = new CommitHistoryDialog(history.loader(), true, {}, {}, {}, &window);
        dialog->open();
        // Opening requests the first page.
        QVERIFY(waitPage(*dialog));
        // Each press asks for exactly one more page; the button must reappear after every full
        // page.
        for (int i = 0; i < loadMorePresses; ++i) {
            QPushButton* more = loadMoreButton(*dialog);
            QVERIFY2(more, "load more is offered after a full page");
            more->click();
            QVERIFY(waitPage(*dialog));
        }
        // After the short page there is nothing more to offer.
        QVERIFY(!loadMoreButton(*dialog));
        // An exact count, so any extra or repeated page request fails the row.
        QCOMPARE(history.calls->load(), pageLoads);
        QCOMPARE(dialog->commits().size(), total);
        QCOMPARE(shownRows(*dialog), total);
        if (total > 0)
            QCOMPARE(dialog->commits().last().subject, QStringLiteral("commit %1").arg(total - 1));
        // The empty text appears only when no commit loaded at all.
        QCOMPARE(static_cast<bool>(shown<LocalizedText>(*dialog, QStringLiteral("history-empty"))),
                 total == 0);
        dialog->close();
    }

    void aFailingPageKeepsTheLoadedCommitsAndOffersRetry() {
        QWidget window;
        // A full first page of 100 and a second of 30.
        CountedHistory history{130};
        auto* dialog = new CommitHistoryDialog(history.loader(), true, {}, {}, {}, &window);
        dialog->open();
        QVERIFY(waitPage(*dialog));
        *history.failing = true;
        loadMoreButton(*dialog)->click();
        QVERIFY(waitPage(*dialog));
        // The failed page leaves the loaded 100 commits in the list.
        QCOMPARE(dialog->commits().size(), 100);
        QCOMPARE(shownRows(*dialog), 100);
        auto* error = shown<LocalizedText>(*dialog, QStringLiteral("history-error"));
        QVERIFY(error);
        // sourceText is the untranslated message, with the GitError's text after the colon.
        QCOMPARE(error->sourceText(), QStringLiteral("Не удалось загрузить историю: disk on fire"));
        // While the error shows, retry replaces "load more".
        QVERIFY(!loadMoreButton(*dialog));

        *history.failing = false;
        shown<QPushButton>(*dialog, QStringLiteral("history-retry"))->click();
        QVERIFY(waitPage(*dialog));
        QCOMPARE(dialog->commits().size(), 130);
        // A successful page clears the stored error.
        QVERIFY(dialog->lastError().isEmpty());
        QVERIFY(!shown<LocalizedText>(*dialog, QStringLiteral("history-error")));
        QVERIFY(!loadMoreButton(*dialog));
        dialog->close();
    }

    // Every page fails from the start, so nothing loads: the error must win over the empty-history
    // text.
    void aFailingFirstPageShowsTheErrorNotTheEmptyText() {
        QWidget window;
        CountedHistory history{10};
        *history.failing = true;
        auto* dialog = new CommitHistoryDialog(history.loader(), true, {}, {}, {}, &window);
        dialog->open();
        QVERIFY(waitPage(*dialog));
        QVERIFY(shown<LocalizedText>(*dialog, QStringLiteral("history-error")));
        QVERIFY(!shown<LocalizedText>(*dialog, QStringLiteral("history-empty")));
        dialog->close();
    }

    // A confirmation opened while a page is loading must survive the row rebuild that the page
    // causes when it lands.
    void aConfirmationOutlivesTheRowsRebuiltByALatePage() {
        QWidget window;
        // Starts with no permits, so the first acquire blocks until release below.
        auto gate = std::make_shared<QSemaphore>();
        CountedHistory counted{150};
        auto pages = counted.loader();
        // Only later pages wait on the gate; because the test releases it later from its own
        // thread, the blocked loader cannot be running on that thread.
        auto loader = [pages, gate](qint64 offset, qint64 count) {
            if (offset > 0)
                gate->acquire();
            return pages(offset, count);
        };
        // A QPointer turns null if the confirmation is destroyed, which the checks after the page
        // rely on.
        QPointer<QDialog> confirmation;
        auto* dialog = new CommitHistoryDialog(
            loader, true, {}, {},
            [&](const GitCommit&, QWidget* asking) {
                confirmation = new QDialog(asking);
                confirmation->open();
            },
            &window);
        dialog->open();
        QVERIFY(waitPage(*dialog));
        loadMoreButton(*dialog)->click();
        // The second page is held at the gate, so loading is still under way.
        QVERIFY(dialog->loading());
        // Reset is triggered for row 0 while its rows are about to be rebuilt.
        rowAction(*dialog, 0, QStringLiteral("history-reset"))->trigger();
        QVERIFY(confirmation);
        // Lets the held page finish.
        gate->release();
        QVERIFY(waitPage(*dialog));
        // Lets the rebuild caused by the late page run before the confirmation is checked.
        settle();
        QCOMPARE(dialog->commits().size(), 150);
        // Still alive and visible, so its parent was not among the widgets the rebuild removed.
        QVERIFY(confirmation);
        QVERIFY(confirmation->isVisible());
        confirmation->reject();
        dialog->close();
    }

    // ---- The dialog over a real repository ---------------------------------------------------

    void localChangesDisableRevertAndReset_data() {
        // Whether a.txt carries an uncommitted change when the history opens.
        QTest::addColumn<bool>("dirty");
        QTest::newRow("clean") << false;
        QTest::newRow("local changes") << true;
    }

    void localChangesDisableRevertAndReset() {
        QFETCH(bool, dirty);
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("one"));
        const QString second =
            repo.commitFile(QStringLiteral("a.txt"), "two\n", QStringLiteral("two"));
        // Overwrites the committed a.txt without committing, leaving local changes.
        if (dirty)
            repo.write(QStringLiteral("a.txt"), "local\n");
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        // Builds the history dialog from the controller's open repository.
        CommitHistoryDialog* dialog = flows::showHistoryDialog(controller, &window);
        QVERIFY(dialog);
        QVERIFY(waitPage(*dialog));
        QCOMPARE(dialog->commits().size(), 2);
        // Newest commit first.
        QCOMPARE(dialog->commits().first().hash, second);
        QCOMPARE(dialog->commits().first().subject, QStringLiteral("two"));
        // The rewrite note appears only when there are local changes.
        QCOMPARE(static_cast<bool>(
                     shown<LocalizedText>(*dialog, QStringLiteral("history-rewrite-note"))),
                 dirty);
        QCOMPARE(shownRows(*dialog), 2);
        // Both entries of both rows follow the same rule.
        for (int row = 0; row < 2; ++row) {
            QCOMPARE(rowAction(*dialog, row, QStringLiteral("history-revert"))->isEnabled(),
                     !dirty);
            QCOMPARE(rowAction(*dialog, row, QStringLiteral("history-reset"))->isEnabled(), !dirty);
        }
        // A disabled entry does nothing even when triggered.
        rowAction(*dialog, 0, QStringLiteral("history-reset"))->trigger();
        // The rollback confirmation opens only in the clean case.
        QCOMPARE(
            static_cast<bool>(shown<KeyboardDialog>(*dialog, QStringLiteral("rollback-dialog"))),
            !dirty);
        dialog->close();
    }

    void menuEntriesOpenTheirConfirmations() {
        RepoFixture repo;
        // Two commits: "one" adds a.txt, "add b" adds b.txt.
        const QString first =
            repo.commitFile(QStringLiteral("a.txt"), "one\n", QStringLiteral("one"));
        const QString second =
            repo.commitFile(QStringLiteral("b.txt"), "two\n", QStringLiteral("add b"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        CommitHistoryDialog* dialog = flows::showHistoryDialog(controller, &window);
        QVERIFY(waitPage(*dialog));
        QCOMPARE(shownRows(*dialog), 2);

        // The newest commit's changes open against its first parent.
        clickPart(*dialog, 0, CommitListView::Part::View);
        // The details dialog opens as a child of the history dialog.
        auto* details =
            shown<CommitDetailsDialog>(*dialog, QStringLiteral("commit-details-dialog"));
        QVERIFY(details);
        QVERIFY(waitPatch(*details));
        // Against its first parent the newest commit changed b.txt alone.
        QCOMPARE(filePaths(*details), QStringList{QStringLiteral("b.txt")});
        QCOMPARE(details->parentIndex(), 0);
        details->close();

        rowAction(*dialog, 0, QStringLiteral("history-revert"))->trigger();
        // QTRY because the confirmation may appear only after events run.
        QTRY_VERIFY(shown<KeyboardDialog>(*dialog, QStringLiteral("revert-dialog")));
        auto* revert = shown<KeyboardDialog>(*dialog, QStringLiteral("revert-dialog"));
        // Short hash is the first 7 characters, then " · " and the subject.
        QCOMPARE(revert->findChild<QLabel*>(QStringLiteral("revert-commit"))->text(),
                 second.left(7) + QStringLiteral(" · add b"));
        // Rejecting cancels the revert without touching the repository.
        revert->reject();

        // Confirming the rollback closes the history and moves the branch.
        rowAction(*dialog, 1, QStringLiteral("history-reset"))->trigger();
        auto* rollback = shown<KeyboardDialog>(*dialog, QStringLiteral("rollback-dialog"));
        QVERIFY(rollback);
        // Confirming the reset to commit "one".
        rollback->findChild<QPushButton*>(QStringLiteral("confirm-button"))->click();
        // The history closes at once on confirmation, before the reset finishes.
        QVERIFY(!dialog->isVisible());
        // HEAD reaches the first commit only after the controller's work completes, hence QTRY.
        QTRY_COMPARE(repo.head(), first);
        // The test ends only once the controller is no longer busy.
        QTRY_VERIFY(!controller.busy());
    }

    // Narrow windows show "view changes" as an icon alone, wide ones with its label; either
    // way its tooltip names it, and a click, Enter or the menu key acts on the row.
    void viewChangesAndActionsByMouseAndKeys() {
        QWidget window;
        CountedHistory history{3};
        QStringList viewed;
        auto* dialog = new CommitHistoryDialog(
            history.loader(), true,
            [&](const GitCommit& commit, QWidget*) { viewed << commit.subject; }, {}, {}, &window);
        dialog->open();
        QVERIFY(waitPage(*dialog));
        CommitListView* list = dialog->list();
        // 820 wide turns the list compact.
        dialog->resize(820, 650);
        QTRY_VERIFY(list->compact());
        // Compact shows the entry as a 32-pixel icon.
        QCOMPARE(list->partRect(0, CommitListView::Part::View).width(), 32);
        const QPoint view = list->partRect(0, CommitListView::Part::View).center();
        // Hovering is not simulated, so a tooltip event is sent at the centre of the View part
        // directly.
        QHelpEvent help(QEvent::ToolTip, view, list->viewport()->mapToGlobal(view));
        QCoreApplication::sendEvent(list->viewport(), &help);
        QCOMPARE(QToolTip::text(), QStringLiteral("Показать изменения"));
        // 1200 wide leaves compact mode and the label widens the part past 100 pixels.
        dialog->resize(1200, 650);
        QTRY_VERIFY(!list->compact());
        QVERIFY(list->partRect(0, CommitListView::Part::View).width() > 100);

        // Clicking View passes row 1's commit to the view callback.
        clickPart(*dialog, 1, CommitListView::Part::View);
        QCOMPARE(viewed, QStringList{QStringLiteral("commit 1")});
        clickPart(*dialog, 1, CommitListView::Part::Row); // the row itself only selects
        QCOMPARE(viewed.size(), 1);
        list->setFocus();
        // Makes row 2 current so Return acts on it.
        list->setCurrentIndex(list->model()->index(2, 0));
        QTest::keyClick(list, Qt::Key_Return); // kept by the list, not the dialog's buttons
        QCOMPARE(viewed.last(), QStringLiteral("commit 2"));
        // Return opened the changes without closing the dialog.
        QVERIFY(dialog->isVisible());

        // One named menu serves both the menu key and the row's Actions part.
        auto* menu = dialog->findChild<ui::ActionMenu*>(QStringLiteral("history-actions-menu"));
        QVERIFY(menu);
        // The menu key opens it for the current row.
        QTest::keyClick(list, Qt::Key_Menu);
        QTRY_VERIFY(menu->isVisible());
        menu->close();
        // Clicking row 0's Actions part opens the same menu.
        clickPart(*dialog, 0, CommitListView::Part::Actions);
        QTRY_VERIFY(menu->isVisible());
        QCOMPARE(menu->findChild<QAction*>(QStringLiteral("history-reset"))->text(),
                 QStringLiteral("Откатить к этому коммиту"));
        menu->close();
        dialog->close();
    }

    // ---- Commit details ----------------------------------------------------------------------

    void aMergeComparesWithTheChosenParent() {
        RepoFixture repo;
        const QString merge = makeMerge(repo);
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        QList<QPair<QString, int>> selections;
        GitCommit commit;
        commit.hash = merge;
        // The commit carries only a hash; the title below shows the dialog loads the rest itself.
        // Arguments after it: parent index 0, no initial path, and a callback for each selection.
        auto* dialog = new CommitDetailsDialog(
            controller.gitShared(), repo.path(), commit, 0, std::nullopt,
            [&](const QString& path, int index) {
                // Records every (path, parent index) the dialog selects, in order.
                selections.append({path, index});
            },
            &window);
        dialog->open();
        QVERIFY(waitPatch(*dialog));
        QCOMPARE(static_cast<ElidedLabel*>(dialog->titleLabel())->fullText(),
                 QStringLiteral("merge feature"));
        auto* parents = shown<QComboBox>(*dialog, QStringLiteral("details-parent"));
        QVERIFY(parents);
        // A merge offers both parents; item 1 is "2 · " followed by feature's full hash.
        QCOMPARE(parents->count(), 2);
        QCOMPARE(parents->itemText(1),
                 QStringLiteral("2 · ") +
                     repo.git({QStringLiteral("rev-parse"), QStringLiteral("feature")}).trimmed());
        // Against the first parent (main side) the merge brought in f.txt and z.txt.
        QCOMPARE(filePaths(*dialog),
                 (QStringList{QStringLiteral("f.txt"), QStringLiteral("z.txt")}));
        // With no initial path the first file is selected.
        QCOMPARE(dialog->selectedFile()->path, QStringLiteral("f.txt"));

        // z.txt changed against both parents: it stays selected.
        shown<QComboBox>(*dialog, QStringLiteral("details-file"))->setCurrentIndex(1);
        QVERIFY(waitPatch(*dialog));
        // Against the first parent z.txt shows feature's line-1 change.
        QVERIFY(dialog->patchView()->shown().lines.contains(QStringLiteral("+one")));
        // Changing the parent reloads the files and the patch.
        parents->setCurrentIndex(1);
        QVERIFY(waitPatch(*dialog));
        QCOMPARE(dialog->parentIndex(), 1);
        // Against feature the merge brought in main's m.txt and z.txt.
        QCOMPARE(filePaths(*dialog),
                 (QStringList{QStringLiteral("m.txt"), QStringLiteral("z.txt")}));
        QCOMPARE(dialog->selectedFile()->path, QStringLiteral("z.txt"));
        // Now z.txt shows main's line-8 change.
        QVERIFY(dialog->patchView()->shown().lines.contains(QStringLiteral("+eight")));

        // Back to the first parent: z.txt is still selected.
        auto* files = shown<QComboBox>(*dialog, QStringLiteral("details-file"));
        // Each file item reads status letter, " · ", then the path.
        QCOMPARE(files->currentText(), QStringLiteral("M · z.txt"));
        shown<QComboBox>(*dialog, QStringLiteral("details-parent"))->setCurrentIndex(0);
        QVERIFY(waitPatch(*dialog));
        QCOMPARE(dialog->selectedFile()->path, QStringLiteral("z.txt"));
        // The callback saw f.txt first, z.txt under parent 1 along the way, and z.txt under parent
        // 0 last.
        QCOMPARE(selections.first(), qMakePair(QStringLiteral("f.txt"), 0));
        QCOMPARE(selections.last(), qMakePair(QStringLiteral("z.txt"), 0));
        QVERIFY(selections.contains(qMakePair(QStringLiteral("z.txt"), 1)));

        // f.txt did not change against the second parent and no path was asked for: the first.
        shown<QComboBox>(*dialog, QStringLiteral("details-file"))->setCurrentIndex(0);
        QVERIFY(waitPatch(*dialog));
        QCOMPARE(dialog->selectedFile()->path, QStringLiteral("f.txt"));
        // selectParent switches parents the same way the combo does.
        dialog->selectParent(1);
        QVERIFY(waitPatch(*dialog));
        // f.txt is absent against the second parent and there is no initial path, so the first
        // file, m.txt, is chosen.
        QCOMPARE(dialog->selectedFile()->path, QStringLiteral("m.txt"));
        dialog->close();
    }

    void aFileMissingAgainstTheNewParentFallsBackToTheInitialPath() {
        RepoFixture repo;
        const QString merge = makeMerge(repo);
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        GitCommit commit;
        commit.hash = merge;
        // The initial path z.txt is given this time.
        auto* dialog = new CommitDetailsDialog(controller.gitShared(), repo.path(), commit, 0,
                                               QStringLiteral("z.txt"), {}, &window);
        dialog->open();
        QVERIFY(waitPatch(*dialog));
        QCOMPARE(dialog->selectedFile()->path, QStringLiteral("z.txt")); // the initial path
        // Index 0 selects f.txt.
        shown<QComboBox>(*dialog, QStringLiteral("details-file"))->setCurrentIndex(0);
        QVERIFY(waitPatch(*dialog));
        QCOMPARE(dialog->selectedFile()->path, QStringLiteral("f.txt"));
        // Against feature f.txt is absent, so the initial path decides rather than the first file
        // (m.txt).
        dialog->selectParent(1);
        QVERIFY(waitPatch(*dialog));
        // f.txt did not change against the second parent; the initial path is taken.
        QCOMPARE(dialog->selectedFile()->path, QStringLiteral("z.txt"));
        dialog->close();
    }

    void aCommitWithoutChangesShowsNoFiles() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        // An empty commit on top of "first", changing nothing.
        repo.git({QStringLiteral("commit"), QStringLiteral("--allow-empty"), QStringLiteral("-m"),
                  QStringLiteral("nothing")});
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        GitCommit commit;
        commit.hash = repo.head();
        auto* dialog = new CommitDetailsDialog(controller.gitShared(), repo.path(), commit, 0,
                                               std::nullopt, {}, &window);
        dialog->open();
        // waitPatch would time out because no patch view appears, so only loading is awaited.
        QTRY_VERIFY(!dialog->loading());
        // An empty commit is not an error.
        QVERIFY(dialog->loadError().isEmpty());
        // The no-files text replaces the file choice, the patch and the parent choice.
        QVERIFY(shown<LocalizedText>(*dialog, QStringLiteral("details-no-files")));
        QVERIFY(!shown<QComboBox>(*dialog, QStringLiteral("details-file")));
        QVERIFY(!shown<QWidget>(*dialog, QStringLiteral("details-patch")));
        QVERIFY(!shown<QComboBox>(*dialog, QStringLiteral("details-parent")));
        const QString header = shown<QLabel>(*dialog, QStringLiteral("details-header"))->text();
        // The header starts with the full hash and a newline.
        QVERIFY2(header.startsWith(commit.hash + QLatin1Char('\n')), qPrintable(header));
        dialog->close();
    }

    void anUnknownCommitShowsTheErrorWithRetry() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        GitCommit commit;
        // 40 'e' characters, a hash the one-commit repository does not contain.
        commit.hash = QString(40, QLatin1Char('e'));
        auto* dialog = new CommitDetailsDialog(controller.gitShared(), repo.path(), commit, 0,
                                               std::nullopt, {}, &window);
        // Counts loadFailed emissions across the first load and the retry.
        QSignalSpy failed(dialog, &CommitDetailsDialog::loadFailed);
        dialog->open();
        QTRY_VERIFY(!dialog->loading());
        // Exactly one failure signal for the first load.
        QCOMPARE(failed.size(), 1);
        QVERIFY(!dialog->loadError().isEmpty());
        QVERIFY(shown<QWidget>(*dialog, QStringLiteral("details-error")));
        // The first button found inside the error widget is taken as retry.
        dialog->findChild<QWidget*>(QStringLiteral("details-error"))
            ->findChild<QPushButton*>()
            ->click();
        // Retry starts a new load at once.
        QVERIFY(dialog->loading());
        // The commit is still unknown, so the retry fails again and emits a second time.
        QTRY_COMPARE(failed.size(), 2);
        dialog->close();
    }

    void revertOfAMergeShowsTheChosenParentsChanges() {
        RepoFixture repo;
        const QString merge = makeMerge(repo);
        AppController controller;
        QVERIFY(openAndWait(controller, repo.path()));
        QWidget window;
        CommitHistoryDialog* history = flows::showHistoryDialog(controller, &window);
        QVERIFY(waitPage(*history));
        // The merge is the newest commit, row 0.
        QCOMPARE(history->commits().first().hash, merge);
        rowAction(*history, 0, QStringLiteral("history-revert"))->trigger();
        QTRY_VERIFY(shown<KeyboardDialog>(*history, QStringLiteral("revert-dialog")));
        auto* revert = shown<KeyboardDialog>(*history, QStringLiteral("revert-dialog"));
        // Chooses the merge's second parent in the revert confirmation.
        revert->findChild<QComboBox*>(QStringLiteral("revert-parent"))->setCurrentIndex(1);
        // Viewing changes opens the details dialog as a child of the revert dialog, carrying the
        // chosen parent.
        revert->findChild<QPushButton*>(QStringLiteral("revert-view-changes"))->click();
        auto* details =
            shown<CommitDetailsDialog>(*revert, QStringLiteral("commit-details-dialog"));
        QVERIFY(details);
        QVERIFY(waitPatch(*details));
        QCOMPARE(details->parentIndex(), 1);
        // Against feature, the second parent, the merge changed m.txt and z.txt.
        QCOMPARE(filePaths(*details),
                 (QStringList{QStringLiteral("m.txt"), QStringLiteral("z.txt")}));
        // Closed innermost first: details, revert confirmation, history.
        details->close();
        revert->reject();
        history->close();
    }
};

// The test class is declared in this .cpp, so its moc output is included below.
QTEST_MAIN(HistoryTest)
#include "tst_ui_history.moc"
