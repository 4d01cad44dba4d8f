// The classic screen driven as a user drives it, against a real repository with a bare remote:
// fetch and pull (through its dialog), stage a file with its check box, commit from the message
// field, stage and unstage all, switch branches with a chip. Each step is checked in git and in the
// status line.

#include "git/GitService.h"
#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "views/branches/BranchChips.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace corvant;
using namespace corvant::test;

namespace {

QString gitIn(const QString& folder, const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(folder);
    process.start(QStringLiteral("git"), args);
    process.waitForFinished(30000);
    if (process.exitCode() != 0)
        qWarning("git %s failed: %s", qPrintable(args.join(u' ')),
                 process.readAllStandardError().constData());
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class ClassicFlowsTest : public QObject {
    Q_OBJECT

private:
    AppController* m_controller = nullptr;
    std::unique_ptr<MainWindow> m_window;

    // Waits for the command to end with `status` in the status line, then renders.
    bool endsWith(const QString& status, bool isError = false) {
        const bool ended = QTest::qWaitFor(
            [&] {
                return !m_controller->busy() && m_controller->statusMessage() == status &&
                       m_controller->statusIsError() == isError;
            },
            30000);
        if (!ended)
            qWarning("status: %s", qPrintable(m_controller->statusMessage()));
        m_window->renderNow();
        settle();
        return ended;
    }

    QString shownStatus() const {
        auto* label = m_window->findChild<QLabel*>(QStringLiteral("status-text"));
        return label ? label->text() : QString();
    }

    QString local(const QString& key) const { return localize(key, m_window->locale()); }

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        Theme::setAnimationsEnabled(false);
    }

    void aDayOfWork() {
        // A remote with main, a clone of it that is ours, and another clone that moves on.
        QTemporaryDir place;
        const QString remote = place.filePath(QStringLiteral("origin.git"));
        gitIn(place.path(), {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("--bare"),
                             QStringLiteral("-b"), QStringLiteral("main"), remote});
        test::RepoFixture repo;
        repo.commitFile(QStringLiteral("readme.txt"), "hello\n", QStringLiteral("start"));
        repo.git(
            {QStringLiteral("remote"), QStringLiteral("add"), QStringLiteral("origin"), remote});
        repo.git({QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("-u"),
                  QStringLiteral("origin"), QStringLiteral("main")});
        repo.git({QStringLiteral("branch"), QStringLiteral("topic")});
        const QString other = place.filePath(QStringLiteral("other"));
        gitIn(place.path(), {QStringLiteral("clone"), QStringLiteral("-q"), remote, other});
        QFile upstream(other + QStringLiteral("/upstream.txt"));
        QVERIFY(upstream.open(QIODevice::WriteOnly));
        upstream.write("from elsewhere\n");
        upstream.close();
        gitIn(other, {QStringLiteral("add"), QStringLiteral("upstream.txt")});
        gitIn(other, {QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                      QStringLiteral("upstream work")});
        gitIn(other, {QStringLiteral("push"), QStringLiteral("-q"), QStringLiteral("origin"),
                      QStringLiteral("main")});
        const QString upstreamHead =
            gitIn(other, {QStringLiteral("rev-parse"), QStringLiteral("HEAD")});

        repo.write(QStringLiteral("readme.txt"), "hello again\n");
        repo.write(QStringLiteral("notes.txt"), "new file\n");

        m_controller = new AppController;
        m_window = std::make_unique<MainWindow>(m_controller);
        m_window->resize(1280, 900);
        m_window->show();
        m_controller->initializeApp();
        QVERIFY(QTest::qWaitFor([&] { return m_controller->startupReady(); }, 30000));
        bool opened = false;
        m_controller->openRepository(repo.path(), true, [&] { opened = true; });
        QVERIFY(QTest::qWaitFor([&] { return opened; }, 30000));
        m_window->renderNow();
        settle();

        // Fetch: one commit behind, shown in the summary.
        QPushButton* fetch = buttonWithText(*m_window, QStringLiteral("Fetch"));
        QVERIFY(fetch);
        fetch->click();
        QVERIFY(endsWith(QStringLiteral("updatesFetched")));
        QCOMPARE(m_controller->snapshot()->behind, 1);
        QCOMPARE(m_controller->snapshot()->ahead, 0);

        // Pull, confirmed in its dialog: fast-forwards to the upstream commit; the uncommitted
        // changes stay.
        QPushButton* pull = buttonWithText(*m_window, QStringLiteral("Pull"));
        QVERIFY(pull);
        pull->click();
        QPushButton* confirm = nullptr;
        QVERIFY(QTest::qWaitFor([&] {
            confirm = shown<QPushButton>(*m_window, QStringLiteral("pull-button"));
            return confirm != nullptr;
        }));
        QVERIFY(confirm->hasFocus() || confirm->window()->focusWidget() == confirm);
        confirm->click();
        QVERIFY(endsWith(QStringLiteral("branchUpdated")));
        QCOMPARE(m_controller->snapshot()->behind, 0);
        QCOMPARE(repo.git({QStringLiteral("merge-base"), QStringLiteral("--is-ancestor"),
                           upstreamHead, QStringLiteral("HEAD")}),
                 QString());
        QCOMPARE(repo.lastExitCode(), 0);
        QVERIFY(QFileInfo::exists(repo.filePath(QStringLiteral("upstream.txt"))));
        QCOMPARE(m_controller->snapshot()->changes.size(), 2);

        // Stage one new file with its check mark.
        bool wasChecked = true;
        QVERIFY(clickChange(*m_window, QStringLiteral("notes.txt"), true, &wasChecked));
        QVERIFY(!wasChecked);
        QVERIFY(endsWith(QStringLiteral("fileStaged")));
        QCOMPARE(shownStatus(), local(QStringLiteral("fileStaged")));
        QCOMPARE(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"),
                           QStringLiteral("--name-only")})
                     .trimmed(),
                 QStringLiteral("notes.txt"));

        // Commit it: type the message and press Enter in the field.
        auto* field = m_window->findChild<QLineEdit*>(QStringLiteral("commit-message"));
        QVERIFY(field);
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("Add notes"));
        QTest::keyClick(field, Qt::Key_Return);
        QVERIFY(endsWith(QStringLiteral("commitCreated")));
        QCOMPARE(
            repo.git({QStringLiteral("log"), QStringLiteral("-1"), QStringLiteral("--format=%s")})
                .trimmed(),
            QStringLiteral("Add notes"));
        QVERIFY(field->text().isEmpty());
        QCOMPARE(m_controller->snapshot()->changes.size(), 1); // readme.txt is still changed

        // Stage all, then unstage all, with the card's buttons.
        auto* stageAll = m_window->findChild<QPushButton*>(QStringLiteral("stage-all"));
        QVERIFY(stageAll && stageAll->isEnabled());
        stageAll->click();
        QVERIFY(endsWith(QStringLiteral("changesStaged")));
        QCOMPARE(m_controller->snapshot()->changes.first().staged(), true);
        auto* unstageAll = m_window->findChild<QPushButton*>(QStringLiteral("unstage-all"));
        QVERIFY(unstageAll && unstageAll->isEnabled());
        unstageAll->click();
        QVERIFY(endsWith(QStringLiteral("indexCleared")));
        QVERIFY(repo.git({QStringLiteral("diff"), QStringLiteral("--cached"),
                          QStringLiteral("--name-only")})
                    .trimmed()
                    .isEmpty());

        // Switch to "topic" with its chip, and back to main.
        for (const QString& target : {QStringLiteral("topic"), QStringLiteral("main")}) {
            QVERIFY(clickBranch(*m_window, target, false));
            QVERIFY(endsWith(QStringLiteral("branchSwitched")));
            QCOMPARE(
                repo.git({QStringLiteral("branch"), QStringLiteral("--show-current")}).trimmed(),
                target);
        }
        // The current branch's chip cannot be tapped.
        auto* chips = m_window->findChild<BranchChips*>();
        QVERIFY(chips && !chips->actionable(chips->rowOf(QStringLiteral("main"))));

        m_window.reset();
    }
};

QTEST_MAIN(ClassicFlowsTest)
#include "tst_ui_classic_flows.moc"
