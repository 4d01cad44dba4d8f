// The first-run dialogs on their own: the consent to the legal documents, the git identity, the
// set-up guides and the repository creation dialog, driven as a user would.

#include "git/GitInit.h"
#include "git/GitService.h"
#include "setup/guides/CommandText.h"
#include "setup/guides/GitIdentityDialog.h"
#include "setup/guides/StartupSetupDialog.h"
#include "setup/init/InitRepositoryDialog.h"
#include "setup/onboarding/ConsentDialog.h"
#include "support/RepoFixture.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Pickers.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QtTest>

#include <atomic>

using namespace corvant;

namespace {

// Answers every folder or file request at once, inside the call, with whatever `next` holds. Set
// `next` before the click that opens a picker, and the dialog's callback runs before the click
// returns.
class ScriptedPickers : public Pickers {
public:
    // Used as a pair of an optional folder and an error text. An empty folder with no error is a
    // cancel, and an error text is a failure.
    PickResult next;
    void chooseFolder(QWidget*, const QString&, const std::optional<QString>&,
                      std::function<void(PickResult)> done) override {
        done(next);
    }
    void openFile(QWidget*, const QList<FileTypeGroup>&,
                  std::function<void(PickResult)> done) override {
        done(next);
    }
};

// Returns git's raw output, so a set value keeps its trailing newline, as in "Ann Lee\n".
QString globalValue(const QString& key) {
    GitService git;
    return git.run(QDir::tempPath(), {"config", "--global", "--get", key}).stdOut;
}

// QVERIFY here returns only from this helper: a failed write is recorded, but the calling test
// goes on.
void setGlobalValue(const QString& key, const QString& value) {
    GitService git;
    QVERIFY(git.run(QDir::tempPath(), {"config", "--global", key, value}).ok());
}

// Deletes the whole global config file under HOME, so every global key goes, not just the name and
// email.
void clearGlobalIdentity() {
    QFile::remove(QDir(qEnvironmentVariable("HOME")).filePath(".gitconfig"));
}

// Opens the dialog as the active window, as it is on a screen, so that keys and focus behave.
bool openActive(QDialog& dialog) {
    // open() returns at once, so the test keeps control while the dialog shows; the wait fails if
    // activation never comes.
    dialog.open();
    QApplication::setActiveWindow(&dialog);
    return QTest::qWaitForWindowActive(&dialog);
}

// A missing label or one hidden by its own flag gives an empty string, so "not shown" and "empty"
// compare the same way.
QString shownText(const QWidget& root, const QString& name) {
    const auto* label = root.findChild<QLabel*>(name);
    return label && !label->isHidden() ? label->text() : QString();
}

} // namespace

class SetupDialogsTest : public QObject {
    Q_OBJECT

private slots:
    // Locale, language and theme are fixed before any dialog exists, so every expected English
    // string below matches. Animations are turned off beforehand too.
    void initTestCase() {
        test::isolateEnvironment();
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        setActiveLanguage(true, false);
        Theme::setAnimationsEnabled(false);
        Theme::apply(false);
        ui::installAccessibleNames();
    }

    void cleanup() {
        // Dialogs opened on a dialog of a test (the document reader) go with it; a stray one
        // would take the next test's keys.
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->isVisible())
                top->hide();
        }
    }

    // ---- Consent ------------------------------------------------------------------------------

    void consentNeedsTheBoxAndCannotBeDismissed() {
        // A fresh folder per test means the consent record starts absent.
        QTemporaryDir settings;
        ConsentDialog dialog{OnboardingStore(settings.path())};
        // Outer empty means onFinished never ran. Inner empty means it ended without a result, as
        // Exit does. An inner value is the decision.
        std::optional<std::optional<ConsentResult>> finished;
        dialog.onFinished = [&](std::optional<ConsentResult> result) { finished = result; };
        // Loading: nothing can be pressed yet.
        QVERIFY(dialog.busy());
        QVERIFY(!dialog.exitButton()->isEnabled());
        QVERIFY(!dialog.checkBox()->isEnabled());
        QVERIFY(openActive(dialog));
        // QTRY_ polls while processing events, which is how the load's answer arrives.
        QTRY_VERIFY(dialog.documentsLoaded());
        QVERIFY(!dialog.busy());
        QVERIFY(dialog.exitButton()->isEnabled());
        QVERIFY(!dialog.acceptButton()->isEnabled());

        // The box has the focus once the documents are in. Escape and the window's close
        // button leave the dialog open and undecided.
        QCOMPARE(dialog.focusWidget(), dialog.checkBox());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        // close() returns false when the close is refused.
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        QVERIFY(!finished);

        // The box, from the keyboard, enables acceptance; unticked again, it is off again.
        QTest::keyClick(dialog.checkBox(), Qt::Key_Space);
        QVERIFY(dialog.acceptButton()->isEnabled());
        QTest::keyClick(dialog.checkBox(), Qt::Key_Space);
        QVERIFY(!dialog.acceptButton()->isEnabled());
        QTest::keyClick(dialog.checkBox(), Qt::Key_Space);

        dialog.acceptButton()->click();
        // While the record is written, nothing can be pressed twice.
        QVERIFY(dialog.busy());
        QVERIFY(!dialog.acceptButton()->isEnabled());
        QVERIFY(!dialog.exitButton()->isEnabled());
        // The record is written in the background; the result comes through the event loop.
        QTRY_VERIFY(finished.has_value());
        QCOMPARE(*finished, std::optional(ConsentResult::Accepted));
        QVERIFY(!dialog.isVisible());
        // A new store on the same folder reads from disk, so this proves the acceptance was saved.
        QVERIFY(OnboardingStore(settings.path()).isAccepted(LegalDocuments::builtInRevision()));
    }

    void anEarlierAcceptanceClosesItByItself() {
        QTemporaryDir settings;
        OnboardingStore store(settings.path());
        // accept() returns an empty string when it succeeds.
        QCOMPARE(store.accept(LegalDocuments::builtInRevision()), QString());
        // With the built-in revision already accepted, the dialog finishes as Existing without any
        // input.
        ConsentDialog dialog{store};
        std::optional<std::optional<ConsentResult>> finished;
        dialog.onFinished = [&](std::optional<ConsentResult> result) { finished = result; };
        dialog.open();
        QTRY_VERIFY(finished.has_value());
        QCOMPARE(*finished, std::optional(ConsentResult::Existing));
        QVERIFY(!dialog.isVisible());
    }

    void documentsThatDoNotLoadOfferRetry() {
        QTemporaryDir settings;
        std::atomic<bool> broken = true;
        // The third argument replaces the loader; Retry calls it again, so clearing `broken` makes
        // the second load succeed.
        ConsentDialog dialog{OnboardingStore(settings.path()), nullptr, [&broken] {
                                 return broken ? LegalDocuments::parse("{}", "x")
                                               : LegalDocuments::load();
                             }};
        dialog.open();
        QTRY_VERIFY(dialog.failed());
        QVERIFY(!dialog.busy());
        QVERIFY(!dialog.documentsLoaded());
        QVERIFY(dialog.retryButton()->isVisibleTo(&dialog));
        QVERIFY(!dialog.checkBox()->isEnabled());
        QVERIFY(!dialog.acceptButton()->isEnabled());
        // The document buttons are off too while the documents are missing.
        QVERIFY(dialog.findChild<QPushButton*>("consent-document-rules")->isEnabled() == false);
        QCOMPARE(shownText(dialog, "consent-failure"),
                 QStringLiteral("Could not read the documents or save acceptance. Check access to "
                                "the local settings folder and try again."));
        dialog.checkBox()->setChecked(true); // even so, nothing is accepted without documents
        // Called directly to get past the disabled button; the store must still stay empty.
        dialog.acceptDocuments();
        QVERIFY(!OnboardingStore(settings.path()).isAccepted(LegalDocuments::builtInRevision()));

        broken = false;
        dialog.retryButton()->click();
        QTRY_VERIFY(dialog.documentsLoaded());
        QVERIFY(!dialog.failed());
        QVERIFY(!dialog.retryButton()->isVisibleTo(&dialog));
        QVERIFY(dialog.acceptButton()->isEnabled()); // the box stayed ticked
    }

    void aRecordThatCannotBeWrittenKeepsTheDialogOpen() {
        QTemporaryDir parent;
        // A plain file where the settings folder belongs makes writing the record fail.
        QFile blocker(parent.filePath("settings"));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // a file where the folder should be
        blocker.close();
        ConsentDialog dialog{OnboardingStore(parent.filePath("settings"))};
        std::optional<std::optional<ConsentResult>> finished;
        dialog.onFinished = [&](std::optional<ConsentResult> result) { finished = result; };
        dialog.open();
        QTRY_VERIFY(dialog.documentsLoaded());
        dialog.checkBox()->setChecked(true);
        dialog.acceptButton()->click();
        QTRY_VERIFY(dialog.failed());
        QVERIFY(dialog.isVisible());
        QVERIFY(!finished);
        // No "Retry": the documents are there; pressing "Accept" again is the retry.
        QVERIFY(!dialog.retryButton()->isVisibleTo(&dialog));
        QVERIFY(dialog.acceptButton()->isEnabled());
        // The blocking file is left as a file, not replaced with a folder.
        QVERIFY(QFileInfo(parent.filePath("settings")).isFile());
    }

    void exitEndsWithoutAResult() {
        QTemporaryDir settings;
        ConsentDialog dialog{OnboardingStore(settings.path())};
        std::optional<std::optional<ConsentResult>> finished;
        dialog.onFinished = [&](std::optional<ConsentResult> result) { finished = result; };
        dialog.open();
        QTRY_VERIFY(dialog.documentsLoaded());
        // Unlike accepting, Exit reports at once, without waiting for the event loop, and it
        // writes no consent file.
        dialog.exitButton()->click();
        QVERIFY(finished.has_value());
        QVERIFY(!finished->has_value());
        QVERIFY(dialog.exitChosen());
        QVERIFY(!dialog.isVisible());
        QVERIFY(!QFile::exists(OnboardingStore(settings.path()).consentPath()));
    }

    void aDocumentReadsInTheInterfaceLanguage() {
        QTemporaryDir settings;
        QWidget window;
        // Dialogs are windows of their own: they follow the default locale, which the controller
        // sets to the interface language.
        QLocale::setDefault(QLocale(QLocale::Ukrainian, QLocale::Ukraine));
        // The locale is Ukrainian only while the dialog is built. Reading Ukrainian after the
        // switch back shows the dialog takes its language at construction.
        auto* dialog = new ConsentDialog(OnboardingStore(settings.path()), &window);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        dialog->open();
        QTRY_VERIFY(dialog->documentsLoaded());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Вітаємо в Corvant"));
        QCOMPARE(dialog->findChild<QPushButton*>("consent-document-privacy")->text(),
                 QStringLiteral("Політика конфіденційності"));
        KeyboardDialog* reader = dialog->openDocument("privacy");
        QVERIFY(reader);
        QCOMPARE(reader->windowTitle(), QStringLiteral("Політика конфіденційності"));
        const auto* text = reader->findChild<QTextEdit*>("document-text");
        // The expected text comes from the same documents, keyed by "privacy" and "uk".
        QCOMPARE(text->toPlainText(), LegalDocuments::load().documents->text("privacy", "uk"));
        QVERIFY(text->isReadOnly());
        QTest::keyClick(reader, Qt::Key_Escape); // the reader, unlike the consent, closes
        QVERIFY(!reader->isVisible());
        QVERIFY(dialog->isVisible());
    }

    // ---- Identity -----------------------------------------------------------------------------

    void identityRefusals_data() {
        // Each row has a name and an email that must be refused with the one message below. The
        // rows cover an empty name, a blank email, angle brackets, a tab, a control character and
        // a ">" in the name.
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("email");
        QTest::newRow("empty name") << ""
                                    << "ann@example.com";
        QTest::newRow("blank email") << "Ann"
                                     << "   ";
        QTest::newRow("email in angle brackets") << "Ann"
                                                 << "<ann@example.com>";
        QTest::newRow("tab in the name") << "An\tn"
                                         << "ann@example.com";
        QTest::newRow("control character") << "Ann"
                                           << "ann@exa\x7fmple.com";
        QTest::newRow("bracket in the name") << "Ann > Bob"
                                             << "ann@example.com";
    }

    void identityRefusals() {
        QFETCH(QString, name);
        QFETCH(QString, email);
        // Starting without a global identity makes GitIdentity{} the proof that nothing was
        // written.
        clearGlobalIdentity();
        auto git = std::make_shared<GitService>();
        GitIdentityDialog dialog(git);
        dialog.open();
        QTRY_VERIFY(!dialog.busy());
        dialog.nameField()->setText(name);
        dialog.emailField()->setText(email);
        dialog.findChild<QPushButton*>("save-git-identity")->click();
        QCOMPARE(dialog.error(), QStringLiteral("Enter a name and email without line breaks or < > "
                                                "characters."));
        QVERIFY(!dialog.busy());
        QVERIFY(dialog.isVisible());
        QCOMPARE(git->globalIdentity(), GitIdentity{});
        // The refused text stays in the field as typed.
        QCOMPARE(dialog.nameField()->text(), name);
    }

    void aSavedIdentityIsStoredTrimmed() {
        clearGlobalIdentity();
        // The existing email must be read back into its field, while the name stays empty.
        setGlobalValue("user.email", "old@example.com");
        GitIdentityDialog dialog(std::make_shared<GitService>());
        // Locked while it reads; Escape does not close it then. Checked before any event
        // is processed: the read's answer arrives through the event loop.
        dialog.open();
        QVERIFY(dialog.busy());
        QVERIFY(!dialog.nameField()->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(dialog.isVisible());
        // Called after the locked-state checks, which need the state before any event runs.
        QVERIFY(openActive(dialog));
        QTRY_VERIFY(!dialog.busy());
        QCOMPARE(dialog.emailField()->text(), QStringLiteral("old@example.com"));
        QCOMPARE(dialog.nameField()->text(), QString());
        // Focus lands on the name field, which is the empty one here.
        QVERIFY(dialog.nameField()->hasFocus());

        // The trailing space typed here is trimmed, giving "Ann Lee\n" in git's output below.
        QTest::keyClicks(dialog.nameField(), "Ann Lee ");
        dialog.emailField()->setText("ann@example.com");
        dialog.emailField()->setFocus();
        QTest::keyClick(dialog.emailField(), Qt::Key_Return); // Enter in the e-mail saves
        QTRY_VERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QCOMPARE(globalValue("user.name"), QStringLiteral("Ann Lee\n"));
        QCOMPARE(globalValue("user.email"), QStringLiteral("ann@example.com\n"));
    }

    void theTerminalTabChecksTheConfiguration() {
        clearGlobalIdentity();
        // Only the name is set, so the first check must report the email as missing.
        setGlobalValue("user.name", "Ann");
        GitIdentityDialog dialog(std::make_shared<GitService>());
        dialog.open();
        QTRY_VERIFY(!dialog.busy());
        dialog.findChild<QRadioButton*>("git-identity-in-terminal")->click();
        QVERIFY(dialog.terminalMode());
        // In terminal mode saving is left to the user's own commands; only the check stays.
        QVERIFY(!dialog.findChild<QPushButton*>("save-git-identity")->isVisibleTo(&dialog));
        auto* check = dialog.findChild<QPushButton*>("git-identity-check");
        check->click();
        QTRY_VERIFY(!dialog.busy());
        QCOMPARE(dialog.error(), QStringLiteral("Name or email is still missing."));
        QVERIFY(!dialog.configured());
        QVERIFY(shownText(dialog, "git-identity-configured").isEmpty());

        setGlobalValue("user.email", "ann@example.com");
        check->click();
        QTRY_VERIFY(!dialog.busy());
        QVERIFY(dialog.configured());
        QCOMPARE(dialog.error(), QString());
        QCOMPARE(shownText(dialog, "git-identity-configured"),
                 QStringLiteral("Name and email are configured in Git."));
        QVERIFY(dialog.isVisible()); // it never closes by itself after a check

        dialog.findChild<QPushButton*>("git-identity-copy")->click();
        const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
        QCOMPARE(lines.size(), 5);
        QCOMPARE(lines.at(0), QStringLiteral("git config --global user.name \"Your name\""));
        QVERIFY(lines.at(1).startsWith("git config --global user.email \""));
        QCOMPARE(lines.at(2), QString());
        QCOMPARE(lines.at(4), QStringLiteral("git config --global --get user.email"));

        dialog.findChild<QPushButton*>("skip-git-identity")->click();
        QVERIFY(!dialog.isVisible());
    }

    void switchingTabsClearsTheMessage() {
        clearGlobalIdentity();
        GitIdentityDialog dialog(std::make_shared<GitService>());
        dialog.open();
        QTRY_VERIFY(!dialog.busy());
        // With both fields empty, saving leaves an error to be cleared by the switch.
        dialog.save(); // both empty
        QVERIFY(!dialog.error().isEmpty());
        dialog.setTerminalMode(true);
        QCOMPARE(dialog.error(), QString());
        QVERIFY(shownText(dialog, "git-identity-error").isEmpty());
    }

    // ---- Guides -------------------------------------------------------------------------------

    void theSshGuideNamesTheRemoteAndItsHost() {
        // A failed check for remote "origin" on host git.example.org: exit code 255 with ssh's
        // message.
        GitSshCheck check{"origin", "git.example.org",
                          GitResult::failure(255, "git@git.example.org: Permission denied "
                                                  "(publickey).")};
        StartupSetupDialog guide(check);
        QVERIFY(openActive(guide));
        QCOMPARE(guide.windowTitle(), QStringLiteral("Check your SSH connection"));
        QCOMPARE(shownText(guide, "ssh-guide-test"),
                 QStringLiteral("3. Test access with ssh -T git@git.example.org, then make sure "
                                "the remote uses an SSH URL."));
        // The detail line carries ssh's own message.
        QVERIFY(shownText(guide, "ssh-guide-detail").contains("Permission denied (publickey)."));
        const auto* command = guide.findChild<CommandText*>("ssh-test-command");
        QCOMPARE(command->commands(), QStringLiteral("ssh -T git@git.example.org"));
        command->copyButton()->click();
        QCOMPARE(QGuiApplication::clipboard()->text(), command->commands());
        // "Got it" holds the focus, so Return from wherever focus is closes the guide.
        QVERIFY(guide.findChild<QPushButton*>("startup-guide-got-it")->hasFocus());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QVERIFY(!guide.isVisible());

        // Without a message from ssh there is no detail line.
        check.result = GitResult::failure(255, QString());
        StartupSetupDialog quiet(check);
        QVERIFY(!quiet.findChild<QLabel*>("ssh-guide-detail"));
    }

    void theInstallGuideListsEverySystem() {
        // No SSH check means Git was not found, so the install guide is shown instead.
        StartupSetupDialog guide(std::nullopt);
        guide.open();
        QCOMPARE(guide.windowTitle(), QStringLiteral("Git not found"));
        QStringList commands;
        for (const CommandText* line : guide.findChildren<CommandText*>())
            commands << line->commands();
        // The comparison is ordered, so it also pins the order in which the command lines are
        // found.
        QCOMPARE(commands,
                 (QStringList{StartupSetupDialog::gitForWindowsPage(), "xcode-select --install",
                              "sudo apt install git", "sudo dnf install git"}));
        // Each line's object name is "install-" followed by the system's label.
        QVERIFY(guide.findChild<CommandText*>("install-Ubuntu / Debian"));
    }

    // ---- Create repository --------------------------------------------------------------------

    void starterFileChoicesShowWhatTheyNeed() {
        ScriptedPickers pickers;
        int calls = 0;
        // Counts calls to the controller; the second argument, its finished callback, is ignored
        // here.
        InitRepositoryDialog dialog(pickers, [&](const InitRequest&, auto) { ++calls; });
        QVERIFY(openActive(dialog));
        QVERIFY(dialog.folderField()->hasFocus());
        // With neither a licence nor a .gitignore chosen, there is nothing to preview and no
        // holder to ask for.
        QCOMPARE(dialog.branchField()->text(), QStringLiteral("main"));
        QVERIFY(!dialog.previewButton()->isVisibleTo(&dialog));
        QVERIFY(!dialog.holderField()->isVisibleTo(&dialog));

        // Items are chosen by their data, not their visible text.
        dialog.licenseBox()->setCurrentIndex(dialog.licenseBox()->findData("MIT"));
        QVERIFY(dialog.holderField()->isVisibleTo(&dialog));
        QVERIFY(dialog.previewButton()->isVisibleTo(&dialog));
        dialog.folderField()->setText("/tmp/x");
        dialog.holderField()->setText("Ann\tLee");
        dialog.create();
        // error() gives the message key, while the label shows its English text.
        QCOMPARE(dialog.error(), QStringLiteral("copyrightHolderRequired"));
        QCOMPARE(dialog.findChild<QLabel*>("init-error")->text(),
                 QStringLiteral("Enter the copyright holder on one line."));
        // Preview is refused too while the holder is invalid.
        QVERIFY(!dialog.preview());
        QCOMPARE(calls, 0);

        // No licence: the holder goes away and no longer counts.
        dialog.licenseBox()->setCurrentIndex(0);
        QVERIFY(!dialog.holderField()->isVisibleTo(&dialog));
        QVERIFY(!dialog.previewButton()->isVisibleTo(&dialog));
        dialog.gitignoreBox()->setCurrentIndex(dialog.gitignoreBox()->findData("Python"));
        QVERIFY(dialog.previewButton()->isVisibleTo(&dialog));
        KeyboardDialog* preview = dialog.preview();
        QVERIFY(preview);
        QVERIFY(dialog.busy()); // the creation waits while the preview is open
        QStringList names;
        for (const QLabel* name : preview->findChildren<QLabel*>("preview-name"))
            names << name->text();
        // The only starter file is .gitignore, since no README was ticked and no licence chosen.
        QCOMPARE(names, QStringList{".gitignore"});
        QVERIFY(preview->findChild<QTextEdit*>("preview-content")
                    ->toPlainText()
                    .startsWith("# Python\n__pycache__/\n"));
        QTest::keyClick(preview, Qt::Key_Escape);
        // Escape closes the preview; the dialog unlocks through the event loop.
        QTRY_VERIFY(!dialog.busy());

        dialog.branchField()->setText("  ");
        dialog.create();
        // A blank branch gives the error key shown here.
        QCOMPARE(dialog.error(), QStringLiteral("chooseRepositoryPath"));
        QCOMPARE(calls, 0);
    }

    void creationLocksTheDialogUntilTheAnswer() {
        ScriptedPickers pickers;
        std::optional<InitRequest> asked;
        InitRepositoryDialog::Finished answer;
        // Keeps the request and its finished callback, so the test can answer later as a slow
        // controller would.
        InitRepositoryDialog dialog(pickers, [&](const InitRequest& request, auto finished) {
            asked = request;
            answer = std::move(finished);
        });
        QVERIFY(openActive(dialog));
        // Surrounding spaces are trimmed in the request but stay in the field.
        dialog.folderField()->setText("  /work/new project  ");
        dialog.branchField()->setText(" trunk ");
        dialog.readmeBox()->setChecked(true);
        dialog.licenseBox()->setCurrentIndex(dialog.licenseBox()->findData("Apache-2.0"));
        dialog.holderField()->setText("Ann Lee");
        dialog.gitignoreBox()->setCurrentIndex(dialog.gitignoreBox()->findData("Go"));
        dialog.initialCommitBox()->setChecked(true);
        dialog.branchField()->setFocus();
        // Return in the branch field runs create.
        QTest::keyClick(dialog.branchField(), Qt::Key_Return); // Enter in the branch creates

        QVERIFY(asked);
        QCOMPARE(asked->folder, QStringLiteral("/work/new project"));
        QCOMPARE(asked->branch, QStringLiteral("trunk"));
        QVERIFY(asked->initialCommit);
        QStringList names;
        for (const StarterFile& file : asked->files)
            names << file.name;
        // The files come in this order: README, then licence, then .gitignore.
        QCOMPARE(names, (QStringList{"README.md", "LICENSE", ".gitignore"}));
        // The README heading is the last part of the folder path, "new project".
        QCOMPARE(asked->files.first().content, QStringLiteral("# new project\n"));
        QVERIFY(asked->files.at(1).content.contains("Ann Lee"));

        // Locked while the controller works.
        QVERIFY(dialog.busy());
        QCOMPARE(dialog.createButton()->text(), QStringLiteral("Running operation…"));
        // QVERIFY2 names whichever control is still enabled.
        for (QWidget* control : std::initializer_list<QWidget*>{
                 dialog.folderField(), dialog.branchField(), dialog.readmeBox(),
                 dialog.licenseBox(), dialog.holderField(), dialog.gitignoreBox(),
                 dialog.initialCommitBox(), dialog.createButton()})
            QVERIFY2(!control->isEnabled(), qPrintable(control->objectName()));
        QVERIFY(!dialog.findChild<QPushButton*>("init-cancel")->isEnabled());
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.close());
        QVERIFY(dialog.isVisible());
        dialog.create(); // a second press does nothing
        QCOMPARE(asked->branch, QStringLiteral("trunk"));

        // A refusal shows in place and keeps every input.
        answer(QStringLiteral("starterFileExists: README.md"));
        QVERIFY(!dialog.busy());
        QCOMPARE(dialog.findChild<QLabel*>("init-error")->text(),
                 QStringLiteral("File already exists. Disable its creation or choose another "
                                "folder: README.md"));
        // The field keeps its untrimmed text after a refusal.
        QCOMPARE(dialog.folderField()->text(), QStringLiteral("  /work/new project  "));
        QCOMPARE(dialog.holderField()->text(), QStringLiteral("Ann Lee"));
        QVERIFY(dialog.initialCommitBox()->isChecked());
        QCOMPARE(dialog.createButton()->text(), QStringLiteral("Create"));

        // Again, and this time it works: the dialog closes.
        dialog.createButton()->click();
        QVERIFY(dialog.busy());
        QCOMPARE(dialog.error(), QString());
        // An empty answer means success: the dialog accepts and closes.
        answer(QString());
        QVERIFY(!dialog.isVisible());
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
    }

    void theFolderPickerFillsTheField() {
        ScriptedPickers pickers;
        // No controller: this test never creates.
        InitRepositoryDialog dialog(pickers, {});
        dialog.open();
        // The scripted picker answers during the click, so the field can be read right after it.
        pickers.next = {QStringLiteral("/home/ann/project"), {}};
        dialog.findChild<QToolButton*>("init-choose-folder")->click();
        QCOMPARE(dialog.folderField()->text(), QStringLiteral("/home/ann/project"));
        pickers.next = {std::nullopt, {}}; // cancelled: nothing changes
        dialog.chooseFolder();
        QCOMPARE(dialog.folderField()->text(), QStringLiteral("/home/ann/project"));
        // A failure's text is appended to the shown message.
        pickers.next = {std::nullopt, QStringLiteral("no portal")};
        dialog.chooseFolder();
        QCOMPARE(dialog.findChild<QLabel*>("init-error")->text(),
                 QStringLiteral("Could not select folder: no portal"));
    }
};

QTEST_MAIN(SetupDialogsTest)
#include "tst_ui_setup_dialogs.moc"
