// The conflict resolver reached from the dashboard, driven through the main window against real
// repositories: a conflict left by a merge, a revert or a stash restore is resolved in the
// dialog and the operation completed from the dashboard; closing without saving keeps the
// status line; a file too large for the dialog is marked resolved as it is.

#include "views/ConflictRepos.h"

#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/KeyboardDialog.h"
#include "views/conflicts/ConflictDraft.h"
#include "views/conflicts/ConflictResolverDialog.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace corvant;
using namespace corvant::test;

namespace {

const QString kPath = QStringLiteral("notes.txt");
const QString kResolved =
    QStringLiteral("Conflict resolved and staged. Complete the current operation.");

} // namespace

class ConflictFlowTest : public QObject {
    Q_OBJECT

private:
    AppController* m_controller = nullptr;
    std::unique_ptr<MainWindow> m_window;

    bool start(const RepoFixture& repo) {
        m_controller = new AppController;
        m_window = std::make_unique<MainWindow>(m_controller);
        m_window->resize(1300, 900);
        m_window->show();
        m_controller->initializeApp();
        m_controller->setPathText(QString()); // the last test's repository does not reopen
        if (!QTest::qWaitFor([&] { return m_controller->startupReady() && !m_controller->busy(); },
                             30000))
            return false;
        m_controller->setLanguagePreference(QStringLiteral("en"));
        if (!openAndWait(*m_controller, repo.path()))
            return false;
        m_window->renderNow();
        settle();
        return true;
    }

    // Clicks the dashboard row of the conflicted file and waits for the resolver's versions.
    ConflictResolverDialog* openResolver() {
        m_window->renderNow();
        if (!clickChange(*m_window, kPath, false))
            return nullptr;
        auto* dialog = m_window->findChild<ConflictResolverDialog*>();
        if (!dialog || !QTest::qWaitFor([dialog] { return !dialog->draft().busy(); }, 30000))
            return nullptr;
        return dialog;
    }

    // Waits until the dialog is gone and the controller has reloaded, showing `status`.
    bool closedShowing(QPointer<ConflictResolverDialog> dialog, const QString& status) {
        const bool ended = QTest::qWaitFor(
            [&] {
                settle();
                return !dialog && !m_controller->busy() && statusText() == status;
            },
            30000);
        if (!ended)
            qWarning("status: %s", qPrintable(m_controller->statusMessage()));
        m_window->renderNow();
        settle();
        return ended;
    }

    QString statusText() const {
        return localize(m_controller->statusMessage(), QLocale(QLocale::English));
    }

private slots:
    void initTestCase() { isolateUiEnvironment(); }

    void cleanup() {
        m_window.reset();
        settle();
    }

    void resolvedAndCompleted_data() {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QString>("completion"); // the dashboard's button; empty: none needed
        QTest::newRow("merge") << QStringLiteral("merge") << QStringLiteral("Complete merge");
        QTest::newRow("revert") << QStringLiteral("revert")
                                << localize(QStringLiteral("continueRevert"), true, false);
        QTest::newRow("stash pop") << QStringLiteral("stash") << QString();
    }

    void resolvedAndCompleted() {
        QFETCH(QString, operation);
        QFETCH(QString, completion);
        RepoFixture repo;
        conflictBy(repo, operation, kPath);
        QVERIFY(start(repo));
        QVERIFY(m_controller->snapshot()->hasConflicts());

        QPointer<ConflictResolverDialog> dialog = openResolver();
        QVERIFY(dialog);
        const QString incoming = dialog->draft().firstBlock()->theirs;
        dialog->findChild<QPushButton*>(QStringLiteral("conflict-block-incoming"))->click();
        dialog->findChild<QPushButton*>(QStringLiteral("conflict-save"))->click();
        QVERIFY(closedShowing(dialog, kResolved));
        QVERIFY(!m_controller->statusIsError());
        QVERIFY(!m_controller->snapshot()->hasConflicts());
        QCOMPARE(QString::fromUtf8(repo.read(kPath)), incoming);
        QCOMPARE(unmerged(repo, kPath), QString());

        if (completion.isEmpty())
            return;
        QPushButton* complete = buttonWithText(*m_window, completion);
        QVERIFY(complete);
        QVERIFY(complete->isEnabled());
        const QString before = repo.head();
        complete->click();
        QVERIFY(QTest::qWaitFor([&] { return !m_controller->busy(); }, 30000));
        QVERIFY2(!m_controller->statusIsError(), qPrintable(m_controller->statusMessage()));
        QVERIFY(repo.head() != before);
        QVERIFY(!QFileInfo::exists(repo.filePath(QStringLiteral(".git/MERGE_HEAD"))));
        QVERIFY(!QFileInfo::exists(repo.filePath(QStringLiteral(".git/REVERT_HEAD"))));
        QCOMPARE(repo.git({QStringLiteral("show"), QStringLiteral("HEAD:") + kPath}),
                 incoming.trimmed() + u'\n');
        QVERIFY(!m_controller->snapshot()->mergeInProgress);
        QVERIFY(!m_controller->snapshot()->revertInProgress);
    }

    void closedWithoutSavingKeepsTheStatus() {
        RepoFixture repo;
        repo.makeConflict(kPath);
        QVERIFY(start(repo));
        m_controller->showStatus(QStringLiteral("updatesFetched"), false);
        QPointer<ConflictResolverDialog> dialog = openResolver();
        QVERIFY(dialog);
        // A file appears while the dialog is open; the reload after closing shows it.
        repo.write(QStringLiteral("other.txt"), "new\n");
        dialog->findChild<QPushButton*>(QStringLiteral("conflict-close"))->click();
        const auto shows = [this](const QString& path) {
            const QList<GitChange>& changes = m_controller->snapshot()->changes;
            return std::any_of(changes.cbegin(), changes.cend(),
                               [&path](const GitChange& change) { return change.path == path; });
        };
        QVERIFY(QTest::qWaitFor(
            [&] {
                settle();
                return !dialog && shows(QStringLiteral("other.txt"));
            },
            30000));
        QCOMPARE(m_controller->statusMessage(), QStringLiteral("updatesFetched"));
        QVERIFY(!m_controller->statusIsError());
        QVERIFY(m_controller->snapshot()->hasConflicts());
    }

    void tooLargeIsMarkedResolvedAsItIs() {
        RepoFixture repo;
        repo.makeConflict(kPath);
        const QByteArray large(kConflictByteLimit + 1, 'x');
        repo.write(kPath, large);
        QVERIFY(start(repo));
        QPointer<ConflictResolverDialog> dialog = openResolver();
        QVERIFY(dialog);
        QCOMPARE(dialog->draft().error(), conflictKind::large);
        auto* mark = dialog->findChild<QPushButton*>(QStringLiteral("conflict-mark-resolved"));
        QVERIFY(mark && mark->isVisible());
        mark->click();
        auto* question = shown<KeyboardDialog>(*dialog, QStringLiteral("conflict-mark-question"));
        QVERIFY(question);
        question->findChild<QPushButton*>(QStringLiteral("confirm-button"))->click();
        QVERIFY(closedShowing(dialog, kResolved));
        QVERIFY(!m_controller->snapshot()->hasConflicts());
        QCOMPARE(unmerged(repo, kPath), QString());
        QCOMPARE(repo.read(kPath), large);
        repo.git({QStringLiteral("diff"), QStringLiteral("--quiet"), QStringLiteral("--"), kPath});
        QCOMPARE(repo.lastExitCode(), 0);
    }
};

QTEST_MAIN(ConflictFlowTest)
#include "tst_ui_conflict_flow.moc"
