/*
 * Checks the shell's command table against its invariants: ids, keys and ShellCommands slots are
 * each used once, findCommand returns the table's own entry, bindCommands fills a slot exactly
 * when its command has a run function, keyboard help mirrors the table's shortcut order, no
 * command key collides with a workspace binding, and canCommit follows a real repository's index.
 * Every test walks flows::commands() in table order, so that order is itself checked.
 */
#include "shell/flows/CommandTable.h"
#include "shell/screens/KeyboardHelp.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"

#include <QSet>
#include <QtTest>

using namespace corvant;

class CommandTableTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { test::isolateEnvironment(); }

    // A duplicate id, key or slot fails with the offending id or key text. Slots are pointers to
    // members, which have no qHash, so they go in a list that is searched linearly.
    void eachCommandAndFieldOnce() {
        QSet<QString> ids;
        QSet<QKeySequence> keys;
        QList<std::function<void()> ShellCommands::*> fields;
        for (const flows::Command& command : flows::commands()) {
            QVERIFY2(!ids.contains(command.id), qPrintable(command.id));
            ids.insert(command.id);
            QVERIFY2(command.enabled, qPrintable(command.id));
            QVERIFY2(!command.titleKey.isEmpty(), qPrintable(command.id));
            for (const QKeySequence& key : command.keys) {
                QVERIFY2(!keys.contains(key), qPrintable(key.toString()));
                keys.insert(key);
            }
            if (command.slot) {
                QVERIFY2(!fields.contains(command.slot), qPrintable(command.id));
                fields.append(command.slot);
            }
            // Comparing addresses checks that findCommand returns the entry inside the table, not
            // a copy of it.
            QCOMPARE(flows::findCommand(command.id), &command);
        }
        // An unknown id yields nullptr rather than some default command.
        QCOMPARE(flows::findCommand(u"no-such-command"), nullptr);
    }

    void bindingFillsEveryCommandThatRunsItself() {
        AppController controller;
        QWidget parent;
        const ShellCommands bound = flows::bindCommands(controller, &parent);
        for (const flows::Command& command : flows::commands()) {
            // Commands without a slot have nothing to bind and are skipped. For the rest, the
            // bound slot is set exactly when the command has a run function.
            if (command.slot)
                QCOMPARE(static_cast<bool>(bound.*command.slot), static_cast<bool>(command.run));
        }
        // What the user picks is bound too; the window fills what only it can do.
        QVERIFY(bound.checkout && bound.deleteBranch && bound.openDiff && bound.toggleStage);
        QVERIFY(!bound.help && !bound.focusCommitMessage && !bound.errorLog && !bound.palette);
    }

    void keyboardHelpListsTheTableKeysInOrder() {
        QStringList fromTable;
        for (const flows::Command& command : flows::commands()) {
            // Only commands with shortcut text appear in the help, and the help shows their
            // titleKey as its description text.
            if (!command.shortcutText.isEmpty())
                fromTable << command.titleKey;
        }
        QStringList listed;
        for (const ShortcutRow& row : applicationShortcutRows())
            listed << row.descriptionText;
        // Comparing whole lists checks both membership and order, and the first four entries then
        // pin how the list begins.
        QCOMPARE(listed, fromTable);
        QCOMPARE(listed.mid(0, 4),
                 (QStringList{"openRepositoryShortcut", "refreshRepositoryShortcut",
                              "focusCommitShortcut", "createCommit"}));
    }

    // Every classic command has a key of its own, and none takes a key the workspace binds by
    // default (Alt + letter is the tool prefix; Alt + arrows move windows; Ctrl + Page Up/Down
    // switch windows; Ctrl + Shift + D, N, F and Space are window actions; Ctrl + arrows pan).
    void everyCommandHasAFreeKey() {
        QList<QKeySequence> workspace;
        // Qt::Key_A to Qt::Key_Z are consecutive codes, so this yields 26 Alt+letter sequences.
        for (int letter = Qt::Key_A; letter <= Qt::Key_Z; ++letter)
            workspace << QKeySequence(Qt::ALT | Qt::Key(letter));
        for (Qt::Key arrow : {Qt::Key_Left, Qt::Key_Right, Qt::Key_Up, Qt::Key_Down}) {
            workspace << QKeySequence(Qt::ALT | arrow);
            workspace << QKeySequence(Qt::CTRL | arrow);
        }
        workspace << QKeySequence(Qt::CTRL | Qt::Key_PageUp)
                  << QKeySequence(Qt::CTRL | Qt::Key_PageDown);
        for (Qt::Key key : {Qt::Key_D, Qt::Key_N, Qt::Key_F, Qt::Key_Space})
            workspace << QKeySequence(Qt::CTRL | Qt::SHIFT | key);
        // Ctrl+Q, Ctrl+W and their Meta forms are reserved as well.
        for (Qt::Key key : {Qt::Key_Q, Qt::Key_W})
            workspace << QKeySequence(Qt::CTRL | key) << QKeySequence(Qt::META | key);
        for (const flows::Command& command : flows::commands()) {
            // This test is stricter than the table test: each command must have at least one key
            // and non-empty shortcut text.
            QVERIFY2(!command.keys.isEmpty(), qPrintable(command.id));
            QVERIFY2(!command.shortcutText.isEmpty(), qPrintable(command.id));
            for (const QKeySequence& key : command.keys)
                QVERIFY2(!workspace.contains(key), qPrintable(command.id + u' ' + key.toString()));
        }
    }
    // Starts with one commit and nothing staged, then stages a change and refreshes, so canCommit
    // must go from false to true.
    void commitRuleFollowsTheIndex() {
        test::RepoFixture repo;
        repo.commitFile("a.txt", "one\n", "first");
        AppController controller;
        bool opened = false;
        controller.openRepository(repo.path(), false, [&] { opened = true; });
        // openRepository finishes asynchronously, so both the callback flag and the snapshot are
        // polled for up to 10 seconds.
        QTRY_VERIFY_WITH_TIMEOUT(opened && controller.snapshot(), 10000);
        QVERIFY(!flows::canCommit(controller)); // nothing staged
        // The index changes on disk behind the controller, and canCommit only sees it once refresh
        // has completed.
        repo.write("a.txt", "two\n");
        repo.git({"add", "a.txt"});
        opened = false;
        controller.refresh([&] { opened = true; });
        QTRY_VERIFY_WITH_TIMEOUT(opened, 10000);
        QVERIFY(flows::canCommit(controller));
    }
};

// This uses a full application main rather than a GUI-less one, because
// bindingFillsEveryCommandThatRunsItself creates a QWidget.
QTEST_MAIN(CommandTableTest)
#include "tst_command_table.moc"
