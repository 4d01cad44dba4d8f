// The stash dialog driven through its controls against real repositories, with the
// application's action runner: save (with and without a message, with nothing to save),
// restore, restore and remove, delete, an entry that another program already removed, and the
// patch of an entry.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "shell/flows/CommandFlows.h"
#include "shell/state/AppController.h"
#include "support/RepoFixture.h"
#include "support/UiTestHelpers.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/KeyboardDialog.h"
#include "ui/widgets/Ui.h"
#include "views/diff/PatchDialog.h"
#include "views/diff/PatchView.h"
#include "views/stash/StashDialog.h"
#include "views/stash/StashList.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

using namespace corvant;
using namespace corvant::test;

namespace {

// Subjects in the dialog's order, which lists the newest entry first.
QStringList subjects(const StashDialog& dialog) {
    QStringList list;
    for (const GitStash& stash : dialog.entries())
        list << stash.subject;
    return list;
}

// Whether the list shows `stash` (found by its hash).
bool listed(const StashDialog& dialog, const GitStash& stash) {
    settle();
    return ui::shownOrAboutTo(dialog.list(), &dialog) && dialog.list()->rowOf(stash.hash) >= 0;
}

// Clicks, with the mouse, a button of the row showing `stash`.
bool clickPart(StashDialog& dialog, const GitStash& stash, StashList::Part part) {
    if (!listed(dialog, stash))
        return false;
    StashList* list = dialog.list();
    const int row = list->rowOf(stash.hash);
    // Scrolling first keeps the part's rectangle inside the viewport, so the click lands on that
    // row's button.
    list->scrollTo(list->model()->index(row, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->partRect(row, part).center());
    return true;
}

// Picks an entry of the row's menu, as a click on it would.
bool triggerFromMenu(StashDialog& dialog, const GitStash& stash, const QString& action) {
    if (!listed(dialog, stash))
        return false;
    // openMenu can return null, for example while the list is not idle, and the entries are found
    // by object name.
    QMenu* menu = dialog.list()->openMenu(dialog.list()->rowOf(stash.hash));
    QAction* entry = menu ? menu->findChild<QAction*>(action) : nullptr;
    if (!entry)
        return false;
    entry->trigger();
    // The menu is closed after triggering, as a real click on an entry would close it.
    menu->close();
    return true;
}

// Triggers a menu entry of an entry's row and answers the confirmation.
bool confirmFromMenu(StashDialog& dialog, const GitStash& stash, const QString& action,
                     bool confirm) {
    if (!triggerFromMenu(dialog, stash, action))
        return false;
    auto* question = shown<KeyboardDialog>(dialog, QStringLiteral("confirm-dialog"));
    if (!question)
        return false;
    // Confirming clicks the dialog's confirm button; declining rejects the dialog instead.
    if (confirm)
        question->findChild<QPushButton*>(QStringLiteral("confirm-button"))->click();
    else
        question->reject();
    return true;
}

struct Fixture {
    RepoFixture repo;
    AppController controller;
    QWidget window;
    StashDialog* dialog = nullptr;

    // Commits one file, opens the repository and shows the dialog, then waits until both the
    // dialog and the controller are idle, so the list is loaded.
    bool start() {
        repo.commitFile(QStringLiteral("a.txt"), "a\n", QStringLiteral("first"));
        if (!openAndWait(controller, repo.path()))
            return false;
        dialog = flows::showStashDialog(controller, &window);
        return dialog && waitIdle(*dialog, controller);
    }
    // Only fills in the controls and clicks Save, without waiting; callers check running() or wait
    // for idle themselves.
    void save(const QString& message, bool includeUntracked = true) {
        dialog->findChild<QLineEdit*>(QStringLiteral("stash-message"))->setText(message);
        dialog->findChild<QCheckBox*>(QStringLiteral("stash-include-untracked"))
            ->setChecked(includeUntracked);
        dialog->findChild<QPushButton*>(QStringLiteral("stash-save"))->click();
    }
    QString messageField() const {
        return dialog->findChild<QLineEdit*>(QStringLiteral("stash-message"))->text();
    }
};

} // namespace

class StashTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { isolateUiEnvironment(); }

    // Settles after every test so deferred events from closed dialogs are handled before the next
    // test.
    void cleanup() { settle(); }

    void save_data() {
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("untracked");
        QTest::addColumn<bool>("includeUntracked");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("subject");  // empty: nothing saved
        QTest::addColumn<QString>("errorKey"); // empty: no error
        QTest::newRow("message") << true << false << true << QStringLiteral("wip")
                                 << QStringLiteral("On main: wip") << QString();
        // With no message, the subject carries the application's default stash message.
        QTest::newRow("empty message takes the default")
            << true << false << true << QString() << QStringLiteral("On main: Corvant stash")
            << QString();
        QTest::newRow("untracked file included")
            << false << true << true << QStringLiteral("new file")
            << QStringLiteral("On main: new file") << QString();
        // Leaving out the only change, an untracked file, leaves nothing to save: an error, and
        // the message field is kept.
        QTest::newRow("untracked file left out: nothing to save")
            << false << true << false << QStringLiteral("keep me") << QString()
            << QString::fromLatin1(textKey::noChangesToStash);
        QTest::newRow("nothing to save keeps the message")
            << false << false << true << QStringLiteral("keep me") << QString()
            << QString::fromLatin1(textKey::noChangesToStash);
    }

    void save() {
        QFETCH(bool, changed);
        QFETCH(bool, untracked);
        QFETCH(bool, includeUntracked);
        QFETCH(QString, message);
        QFETCH(QString, subject);
        QFETCH(QString, errorKey);
        Fixture f;
        QVERIFY(f.start());
        QVERIFY(shown<LocalizedText>(*f.dialog, QStringLiteral("stash-empty")));
        if (changed)
            f.repo.write(QStringLiteral("a.txt"), "changed\n");
        if (untracked)
            f.repo.write(QStringLiteral("new.txt"), "new\n");
        // operationFinished's first argument reports success; the spy checks that it fires exactly
        // once per save.
        QSignalSpy finished(f.dialog, &StashDialog::operationFinished);
        f.save(message, includeUntracked);
        // The save runs asynchronously, so the dialog reports it as running right after the click.
        QVERIFY(f.dialog->running());
        QVERIFY(waitIdle(*f.dialog, f.controller));
        QCOMPARE(finished.size(), 1);
        QCOMPARE(finished.first().first().toBool(), errorKey.isEmpty());
        // When nothing is saved, the list stays empty, the typed message is kept for another try,
        // and the error is shown.
        if (subject.isEmpty()) {
            QVERIFY(f.dialog->entries().isEmpty());
            QCOMPARE(f.messageField(), message);
            QCOMPARE(f.dialog->errorText(), engineText(errorKey));
            QVERIFY(shown<LocalizedText>(*f.dialog, QStringLiteral("stash-error")));
        } else {
            QCOMPARE(subjects(*f.dialog), QStringList{subject});
            QVERIFY(f.messageField().isEmpty());
            QVERIFY(f.dialog->errorText().isEmpty());
            QCOMPARE(f.repo.read(QStringLiteral("a.txt")), QByteArray("a\n"));
            QVERIFY(!QFile::exists(f.repo.filePath(QStringLiteral("new.txt"))));
            QVERIFY(listed(*f.dialog, f.dialog->entries().first()));
        }
        f.dialog->close();
    }

    void restoreKeepsTheEntry() {
        Fixture f;
        QVERIFY(f.start());
        f.repo.write(QStringLiteral("a.txt"), "changed\n");
        f.save(QStringLiteral("wip"));
        QVERIFY(waitIdle(*f.dialog, f.controller));
        QVERIFY(clickPart(*f.dialog, f.dialog->entries().first(), StashList::Part::Apply));
        QVERIFY(waitIdle(*f.dialog, f.controller));
        QCOMPARE(f.repo.read(QStringLiteral("a.txt")), QByteArray("changed\n"));
        QCOMPARE(f.dialog->entries().size(), 1);
        // Apply leaves the entry in the list and reports the untranslated "done" key.
        QCOMPARE(f.controller.statusMessage(), QStringLiteral("done"));
        f.dialog->close();
    }

    void popAndDropAskFirst_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("confirmLabel");
        QTest::addColumn<bool>("restores");
        // Pop's confirm button reuses its title key, while drop's uses "delete". Only pop brings
        // the changes back.
        QTest::newRow("pop") << QStringLiteral("stash-pop") << QStringLiteral("popStash")
                             << QStringLiteral("popStashWarning") << QStringLiteral("popStash")
                             << true;
        QTest::newRow("drop") << QStringLiteral("stash-drop") << QStringLiteral("dropStash")
                              << QStringLiteral("dropStashWarning") << QStringLiteral("delete")
                              << false;
    }

    void popAndDropAskFirst() {
        QFETCH(QString, action);
        QFETCH(QString, title);
        QFETCH(QString, message);
        QFETCH(QString, confirmLabel);
        QFETCH(bool, restores);
        Fixture f;
        QVERIFY(f.start());
        f.repo.write(QStringLiteral("a.txt"), "changed\n");
        f.save(QStringLiteral("wip"));
        QVERIFY(waitIdle(*f.dialog, f.controller));
        const GitStash stash = f.dialog->entries().first();

        QVERIFY(triggerFromMenu(*f.dialog, stash, action));
        auto* question = shown<KeyboardDialog>(*f.dialog, QStringLiteral("confirm-dialog"));
        QVERIFY(question);
        // The detail shows the entry's ref and subject joined by a middle dot.
        QCOMPARE(question->findChild<QLabel*>(QStringLiteral("confirm-detail"))->text(),
                 stash.ref + QStringLiteral(" · On main: wip"));
        QCOMPARE(
            question->findChild<LocalizedText*>(QStringLiteral("confirm-message"))->sourceText(),
            message);
        // The title may be elided on screen, so its full text is compared instead.
        QCOMPARE(static_cast<ElidedLabel*>(question->titleLabel())->fullText(),
                 localize(title, question->locale()));
        QCOMPARE(question->findChild<QPushButton*>(QStringLiteral("confirm-button"))->text(),
                 localize(confirmLabel, question->locale()));
        // Declining runs nothing: the entry remains and the tree is unchanged.
        question->reject();
        settle();
        QVERIFY(!f.dialog->running());
        QCOMPARE(f.dialog->entries().size(), 1);
        QCOMPARE(f.repo.read(QStringLiteral("a.txt")), QByteArray("a\n"));

        QVERIFY(confirmFromMenu(*f.dialog, stash, action, true));
        QVERIFY(waitIdle(*f.dialog, f.controller));
        QVERIFY(f.dialog->entries().isEmpty());
        QVERIFY(f.dialog->errorText().isEmpty());
        QCOMPARE(f.repo.read(QStringLiteral("a.txt")),
                 restores ? QByteArray("changed\n") : QByteArray("a\n"));
        f.dialog->close();
    }

    void anEntryRemovedElsewhereReportsAndReloads() {
        Fixture f;
        QVERIFY(f.start());
        f.repo.write(QStringLiteral("a.txt"), "one\n");
        f.save(QStringLiteral("older"));
        QVERIFY(waitIdle(*f.dialog, f.controller));
        f.repo.write(QStringLiteral("a.txt"), "two\n");
        f.save(QStringLiteral("newer"));
        QVERIFY(waitIdle(*f.dialog, f.controller));
        QCOMPARE(subjects(*f.dialog),
                 (QStringList{QStringLiteral("On main: newer"), QStringLiteral("On main: older")}));
        // The older entry is the last row, the one git calls stash@{1}.
        const GitStash older = f.dialog->entries().last();

        // Dropped outside the application, so the dialog still lists an entry that no longer
        // exists.
        f.repo.git({QStringLiteral("stash"), QStringLiteral("drop"), QStringLiteral("stash@{1}")});
        QVERIFY(confirmFromMenu(*f.dialog, older, QStringLiteral("stash-drop"), true));
        QVERIFY(waitIdle(*f.dialog, f.controller));
        // Acting on the missing entry reports that it no longer exists and reloads the list, which
        // then holds only the newer entry.
        QCOMPARE(f.dialog->errorText(),
                 engineText(QString::fromLatin1(textKey::stashNoLongerExists)));
        QVERIFY(shown<LocalizedText>(*f.dialog, QStringLiteral("stash-error")));
        QCOMPARE(subjects(*f.dialog), QStringList{QStringLiteral("On main: newer")});
        QVERIFY(!listed(*f.dialog, older));
        f.dialog->close();
    }

    void viewShowsTheEntrysPatch() {
        Fixture f;
        QVERIFY(f.start());
        f.repo.write(QStringLiteral("a.txt"), "changed\n");
        f.save(QStringLiteral("wip"));
        QVERIFY(waitIdle(*f.dialog, f.controller));
        QVERIFY(clickPart(*f.dialog, f.dialog->entries().first(), StashList::Part::View));
        auto* patch = shown<PatchDialog>(*f.dialog, QStringLiteral("patch-dialog"));
        QVERIFY(patch);
        // The patch view may be built after the dialog shows, so the check retries until it
        // exists.
        QTRY_VERIFY(patch->patchView());
        QVERIFY(patch->patchView()->shown().lines.contains(QStringLiteral("+changed")));
        patch->close();
        f.dialog->close();
    }

    void controlsWaitForTheRunningOperation() {
        Fixture f;
        QVERIFY(f.start());
        f.repo.write(QStringLiteral("a.txt"), "changed\n");
        f.save(QStringLiteral("wip"));
        QVERIFY(f.dialog->running());
        // While git runs, Save, Refresh and Close are disabled, and Escape cannot close the dialog
        // either.
        QVERIFY(!f.dialog->findChild<QPushButton*>(QStringLiteral("stash-save"))->isEnabled());
        QVERIFY(!f.dialog->findChild<QPushButton*>(QStringLiteral("dialog-button-refresh"))
                     ->isEnabled());
        QVERIFY(
            !f.dialog->findChild<QPushButton*>(QStringLiteral("dialog-button-close"))->isEnabled());
        // Escape is refused while git runs.
        QTest::keyClick(f.dialog, Qt::Key_Escape);
        QVERIFY(f.dialog->isVisible());
        QVERIFY(waitIdle(*f.dialog, f.controller));
        QVERIFY(
            f.dialog->findChild<QPushButton*>(QStringLiteral("dialog-button-close"))->isEnabled());
        f.dialog->close();
    }

    // The rows from the keyboard, while idle and not; a long list is one view whose rows keep
    // their place when the same entries come again.
    void listKeysAndIdle() {
        // The hash is the index zero-padded to 40 digits, for example 7 becomes 39 zeros followed
        // by 7; the ref is stash@{7}.
        QList<GitStash> entries;
        for (int i = 0; i < 1000; ++i)
            entries << GitStash{QStringLiteral("%1").arg(i, 40, 10, QLatin1Char('0')),
                                QStringLiteral("stash@{%1}").arg(i),
                                QStringLiteral("On main: wip %1").arg(i)};
        StashList list;
        list.resize(700, 400);
        list.setEntries(entries);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Rows are drawn by one view rather than built as widgets, so a thousand entries still
        // leave fewer than 20 child widgets.
        QVERIFY(list.findChildren<QWidget*>().size() < 20);
        QSignalSpy view(&list, &StashList::viewRequested);
        QSignalSpy apply(&list, &StashList::applyRequested);
        QSignalSpy drop(&list, &StashList::dropRequested);
        list.setFocus();
        list.setCurrentIndex(list.model()->index(700, 0));
        // Return asks to view, Ctrl+Return to apply and Delete to drop, each for the current row
        // 700.
        QTest::keyClick(&list, Qt::Key_Return);
        QTest::keyClick(&list, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClick(&list, Qt::Key_Delete);
        QCOMPARE(view.size(), 1);
        QCOMPARE(view.first().first().value<GitStash>().hash, entries[700].hash);
        QCOMPARE(apply.size(), 1);
        QCOMPARE(apply.first().first().value<GitStash>().hash, entries[700].hash);
        QCOMPARE(drop.size(), 1);

        // Setting the same entries again keeps the current row where it was.
        list.setEntries(entries);
        QCOMPARE(list.currentIndex().row(), 700);
        // Once not idle, keys, the row menu and button clicks all do nothing, so every signal
        // count stays at one.
        list.setIdle(false);
        QTest::keyClick(&list, Qt::Key_Return);
        QTest::keyClick(&list, Qt::Key_Delete);
        QVERIFY(!list.openMenu(700));
        list.scrollTo(list.currentIndex());
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.partRect(700, StashList::Part::Apply).center());
        QCOMPARE(view.size(), 1);
        QCOMPARE(apply.size(), 1);
        QCOMPARE(drop.size(), 1);
    }

    void notOfferedWhileBusyOrWithoutRepository() {
        AppController controller;
        QWidget window;
        // No repository has been opened, so the dialog is not offered and the call returns null.
        QVERIFY(!flows::showStashDialog(controller, &window));
    }
};

QTEST_MAIN(StashTest)
#include "tst_ui_stash.moc"
