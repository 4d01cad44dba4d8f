// The first start as a newcomer meets it, in the main window with an empty settings folder:
// the consent, then the identity, then the welcome screen, from which a new repository is
// created and opened; and the creation's refusals, which leave nothing on disk.

#include "git/GitService.h"
#include "setup/guides/GitIdentityDialog.h"
#include "setup/guides/StartupSetupDialog.h"
#include "setup/init/InitRepositoryDialog.h"
#include "setup/onboarding/ConsentDialog.h"
#include "shell/flows/InitFlows.h"
#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"

#include <QCheckBox>
#include <QDirIterator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace corvant;
using namespace corvant::test;

namespace {

// Reads a global git setting from the temporary folder. The output is trimmed, so the trailing
// newline is dropped, and an unset key gives an empty string.
QString globalValue(const QString& key) {
    GitService git;
    return git.run(QDir::tempPath(), {"config", "--global", "--get", key}).stdOut.trimmed();
}

// Every file and folder under `root`, relative, sorted: what a refusal must leave as it was.
QStringList tree(const QString& root) {
    // Hidden and system entries are included, so files inside ".git" count too. Sorting makes the
    // comparison independent of iteration order.
    QStringList entries;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        entries << QDir(root).relativeFilePath(it.next());
    entries.sort();
    return entries;
}

template <typename T>
T* waitForChild(const QWidget& root, const QString& name) {
    T* found = nullptr;
    const bool appeared = QTest::qWaitFor(
        [&] {
            found = shown<T>(root, name);
            return found && found->isVisible();
        },
        20000);
    return appeared ? found : nullptr;
}

} // namespace

class OnboardingTest : public QObject {
    Q_OBJECT

private:
    // Parent of each test's settings folders, removed when the test object is destroyed.
    QTemporaryDir m_folders;
    // The settings folder in effect at start, restored after every test by cleanup.
    QByteArray m_acceptedSettings;

    // A settings folder of its own, empty: the program starts for the first time.
    void freshSettings(const QString& name) {
        const QString folder = m_folders.filePath(name);
        QVERIFY(QDir().mkpath(folder));
        // Set before an AppController is created, so the next start sees an empty folder.
        qputenv("CORVANT_SETTINGS_DIR", folder.toUtf8());
    }

private slots:
    void initTestCase() {
        isolateUiEnvironment();
        m_acceptedSettings = qgetenv("CORVANT_SETTINGS_DIR");
    }

    void cleanup() {
        qputenv("CORVANT_SETTINGS_DIR", m_acceptedSettings);
        // Removes the global gitconfig under HOME, so each test begins with git having no
        // identity.
        QFile::remove(QDir(qEnvironmentVariable("HOME")).filePath(".gitconfig"));
    }

    // The first start shows consent, where Escape is ignored and Accept waits for the box. Then
    // comes the identity dialog, and only then is start-up ready. From the welcome screen a
    // repository is created with a README and an initial commit, and it becomes the open snapshot.
    void aFirstStartAsksThenCreatesARepository() {
        freshSettings("first");
        QFile::remove(QDir(qEnvironmentVariable("HOME")).filePath(".gitconfig"));
        auto* controller = new AppController;
        MainWindow window(controller);
        window.resize(1280, 800);
        window.show();
        controller->initializeApp();

        auto* consent = waitForChild<ConsentDialog>(window, "consent-dialog");
        QVERIFY(consent);
        QTRY_VERIFY(consent->documentsLoaded());
        QTest::keyClick(consent, Qt::Key_Escape);
        // A short wait shows that Escape left the consent dialog open and start-up unfinished.
        QTest::qWait(100);
        QVERIFY(consent->isVisible());
        QVERIFY(!controller->startupReady());
        QVERIFY(!consent->acceptButton()->isEnabled());
        consent->checkBox()->click();
        consent->acceptButton()->click();

        // A first acceptance, and git has no identity: the identity dialog comes next, before
        // start-up is done.
        auto* identity = waitForChild<GitIdentityDialog>(window, "git-identity-dialog");
        QVERIFY(identity);
        // The acceptance is stored before the identity is saved.
        QVERIFY(OnboardingStore().isAccepted(LegalDocuments::builtInRevision()));
        QVERIFY(!controller->startupReady());
        QTRY_VERIFY(!identity->busy());
        identity->nameField()->setText("Ann Lee");
        identity->emailField()->setText("ann@example.com");
        identity->findChild<QPushButton*>("save-git-identity")->click();
        QTRY_VERIFY_WITH_TIMEOUT(controller->startupReady(), 20000);
        QCOMPARE(globalValue("user.name"), QStringLiteral("Ann Lee"));
        // Start-up is done, but no repository is open yet.
        QVERIFY(!controller->snapshot());

        // The welcome screen's "Create repository" opens the dialog.
        window.renderNow();
        QPushButton* create =
            buttonWithText(window, localize(QStringLiteral("createRepository"), window.locale()));
        QVERIFY(create);
        QVERIFY(create->isEnabled());
        create->click();
        // The dialog deletes itself when it closes.
        QPointer<InitRepositoryDialog> dialog =
            waitForChild<InitRepositoryDialog>(window, "init-dialog");
        QVERIFY(dialog);
        // The path contains a space, and its parent folder "projects" does not exist yet.
        const QString path = m_folders.filePath("projects/brand new");
        dialog->folderField()->setText(path);
        dialog->readmeBox()->setChecked(true);
        dialog->initialCommitBox()->setChecked(true);
        dialog->createButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(controller->snapshot().has_value(), 30000);
        // A null pointer counts as closed, because the dialog deletes itself.
        QTRY_VERIFY(!dialog || !dialog->isVisible());
        QVERIFY(waitIdle(*controller));

        const RepositorySnapshot& snapshot = *controller->snapshot();
        // Canonical paths are compared, so symlinks in the temporary path do not cause a mismatch.
        QCOMPARE(QFileInfo(snapshot.path).canonicalFilePath(), QFileInfo(path).canonicalFilePath());
        QCOMPARE(snapshot.branch, QStringLiteral("main"));
        QCOMPARE(snapshot.recentCommits.size(), 1);
        QCOMPARE(snapshot.recentCommits.first().subject, QStringLiteral("Initial commit"));
        QVERIFY(snapshot.changes.isEmpty());
        // The new repository heads the recent list.
        QCOMPARE(controller->recentRepositories().value(0), snapshot.path);
        QVERIFY(controller->statusMessage().isEmpty());
        QVERIFY(!controller->busy());
    }

    void aLaterStartAsksNothing() {
        freshSettings("later");
        // An empty string from accept means the consent was stored, so this start finds it already
        // given.
        QCOMPARE(OnboardingStore().accept(LegalDocuments::builtInRevision()), QString());
        auto* controller = new AppController;
        MainWindow window(controller);
        window.show();
        controller->initializeApp();
        QTRY_VERIFY_WITH_TIMEOUT(controller->startupReady(), 20000);
        QTest::qWait(100);
        QVERIFY(!shown<ConsentDialog>(window, "consent-dialog"));
        // Not a first acceptance: no identity dialog, though git has none.
        QVERIFY(!shown<GitIdentityDialog>(window, "git-identity-dialog"));
    }

    void withoutGitTheInstallGuideOpens() {
        const QByteArray path = qgetenv("PATH");
        QTemporaryDir empty;
        // PATH points to an empty folder during start-up, so git cannot be found. PATH is restored
        // once start-up is ready.
        qputenv("PATH", empty.path().toUtf8());
        auto* controller = new AppController;
        MainWindow window(controller);
        window.show();
        controller->initializeApp();
        QTRY_VERIFY_WITH_TIMEOUT(controller->startupReady(), 20000);
        qputenv("PATH", path);
        QCOMPARE(controller->statusMessage(), QStringLiteral("gitIsNotInstalledOrWasNotFound"));
        auto* guide = waitForChild<StartupSetupDialog>(window, "git-install-guide");
        QVERIFY(guide);
        QVERIFY(!shown<StartupSetupDialog>(window, "ssh-guide"));
    }

    // "*" means the error only has to mention the bad branch name; any other message is a
    // localisation key compared against the shown text.
    void refusalsLeaveNothingOnDisk_data() {
        QTest::addColumn<QString>("folder"); // relative to a fresh scratch folder
        QTest::addColumn<QString>("branch");
        QTest::addColumn<bool>("readme");
        QTest::addColumn<QString>("message");
        // The "outer/" prefix places the target inside the RepoFixture's repository.
        QTest::newRow("inside another repository") << "outer/inner/new"
                                                   << "main" << false << "repositoryAlreadyExists";
        QTest::newRow("a bad branch name") << "fresh"
                                           << "main..x" << false << "*";
        QTest::newRow("an existing README") << "existing"
                                            << "main" << true << "starterFileExists: README.md";
    }

    void refusalsLeaveNothingOnDisk() {
        QFETCH(QString, folder);
        QFETCH(QString, branch);
        QFETCH(bool, readme);
        QFETCH(QString, message);
        QTemporaryDir scratch;
        RepoFixture outer;
        QVERIFY(QDir().mkpath(scratch.filePath("existing")));
        QFile existing(scratch.filePath("existing/README.md"));
        QVERIFY(existing.open(QIODevice::WriteOnly));
        existing.write("mine\n");
        existing.close();
        const QString target = folder.startsWith("outer/")
                                   ? QDir(outer.path()).filePath(folder.mid(6))
                                   : scratch.filePath(folder);
        // Both trees are captured before the attempt and compared after it, to show that nothing
        // was created.
        const QStringList scratchBefore = tree(scratch.path());
        const QStringList outerBefore = tree(outer.path());

        auto* controller = new AppController;
        MainWindow window(controller);
        window.show();
        InitRepositoryDialog* dialog = flows::showInitDialog(*controller, &window);
        QVERIFY(dialog);
        dialog->folderField()->setText(target);
        dialog->branchField()->setText(branch);
        dialog->readmeBox()->setChecked(readme);
        dialog->initialCommitBox()->setChecked(true);
        dialog->createButton()->click();
        QTRY_VERIFY_WITH_TIMEOUT(!dialog->busy(), 30000);

        // A refusal keeps the dialog open with its error.
        QVERIFY(dialog->isVisible());
        if (message == u"*")
            QVERIFY2(dialog->error().contains("main..x"), qPrintable(dialog->error()));
        else // the engine's own text, shown in the interface language
            QCOMPARE(dialog->findChild<QLabel*>("init-error")->text(),
                     localize(message, dialog->locale()));
        QVERIFY(!controller->snapshot());
        QVERIFY(controller->statusMessage().isEmpty());
        QCOMPARE(tree(scratch.path()), scratchBefore);
        QCOMPARE(tree(outer.path()), outerBefore);
        // The target must not exist, except "existing", which was already there before the
        // attempt.
        QVERIFY(!QFileInfo::exists(target) || folder == u"existing");
    }

    // The dialog is opened while the controller is idle. After the controller turns busy, no
    // second dialog opens, and Create fails at once with a wait message, creating nothing.
    void aBusyControllerRefusesInTheDialog() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        QTemporaryDir scratch;
        auto* controller = new AppController;
        MainWindow window(controller);
        window.show();
        InitRepositoryDialog* dialog = flows::showInitDialog(*controller, &window);
        QVERIFY(dialog);
        dialog->folderField()->setText(scratch.filePath("new"));
        // The test asserts right away that opening leaves the controller busy.
        controller->openRepository(repo.path(), false); // busy from here on
        QVERIFY(controller->busy());
        QVERIFY(!flows::showInitDialog(*controller, &window));
        dialog->createButton()->click();
        QCOMPARE(dialog->error(), QStringLiteral("waitForTheCurrentOperationToFinish"));
        QCOMPARE(dialog->findChild<QLabel*>("init-error")->text(),
                 localize(QStringLiteral("waitForTheCurrentOperationToFinish"), dialog->locale()));
        QVERIFY(!dialog->busy());
        // Lets the opening finish before the test ends.
        QVERIFY(waitIdle(*controller));
        QVERIFY(!QFileInfo::exists(scratch.filePath("new")));
    }

    // Last: "Exit" asks the application to quit, which the test's own event loops would hear.
    void exitLeavesStartUpUnfinished() {
        freshSettings("exit");
        auto* controller = new AppController;
        MainWindow window(controller);
        window.show();
        controller->initializeApp();
        auto* consent = waitForChild<ConsentDialog>(window, "consent-dialog");
        QVERIFY(consent);
        QTRY_VERIFY(consent->exitButton()->isEnabled());
        consent->exitButton()->click();
        // A fixed wait, since there is no state to poll for. Start-up stays unfinished, no consent
        // file exists, and the placeholder remains visible.
        QTest::qWait(200);
        QVERIFY(!controller->startupReady());
        QVERIFY(!QFile::exists(OnboardingStore().consentPath()));
        QVERIFY(window.findChild<QWidget*>("placeholder")->isVisible());
    }
};

QTEST_MAIN(OnboardingTest)
#include "tst_ui_onboarding.moc"
