/*
 * Exercises the stash operations of GitService (save, list, diff, apply, pop and drop) against
 * throwaway repositories built by RepoFixture. Each slot sets up a repository with plain git
 * commands, calls the service, and checks the outcome through git's own output. A refusal is
 * checked two ways: the result must carry exit code 1 and the exact message from text(), and a
 * state() snapshot taken before the call must equal one taken after. Entries are GitStash values
 * read through loadStashes, and several slots keep one across later changes to the list.
 */
#include "git/GitError.h"
#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

class StashTest : public QObject {
    Q_OBJECT

private:
    // One service is shared by every slot; each slot passes the path of its own fixture.
    GitService m_service;

    // Maps a message key to the exact text the service is expected to report. The ignored-file
    // text ends in ": " because the test appends the file path to it. An unknown key returns a
    // null pointer, the default of QHash::value.
    static const char* text(const char* key) {
        // Function-local static, so the table is built once, on the first call.
        static const QHash<QByteArray, const char*> texts = {
            {"noChangesToStash", "Нет изменений для сохранения в stash."},
            {"stashNeedsFirstCommit", "Для stash нужен хотя бы один коммит."},
            {"stashNoLongerExists", "Этот stash больше не существует. Обновите список."},
            {"stashAppliedButRetained", "Изменения восстановлены, но запись stash удалить не "
                                        "удалось. Она сохранена в списке."},
            {"finishGitOperationFirst", "Сначала завершите или отмените текущую операцию Git."},
            {"cleanWorkingTreeRequired", "Сначала сделайте коммит или сохраните изменения в "
                                         "stash. Рабочая папка должна быть чистой."},
            {"ignoredFileWouldBeOverwritten",
             "Операция отменена: локальный игнорируемый файл может быть перезаписан: "},
        };
        return texts.value(key);
    }

    // Everything a refused operation must leave as it was.
    static QString state(RepoFixture& repo) {
        // Porcelain status with -z, all untracked files and ignored files, the stash list with
        // hashes and refs, HEAD, then the staged and unstaged diffs, joined with "|". Because of
        // --quiet, HEAD is empty before the first commit. Comparing two such strings detects any
        // change to these parts.
        return repo.git({"status", "--porcelain=v1", "-z", "--untracked-files=all", "--ignored"}) +
               "|" + repo.git({"stash", "list", "--format=%H %gd"}) + "|" +
               repo.git({"rev-parse", "--verify", "--quiet", "HEAD"}) + "|" +
               repo.git({"diff", "--cached"}) + "|" + repo.git({"diff"});
    }

    QList<GitStash> stashes(RepoFixture& repo) { return m_service.loadStashes(repo.path()); }

    // A refusal means exit code 1 and a stdErr equal to the whole message, with nothing before or
    // after it.
    static void verifyRefused(const GitResult& result, const char* key) {
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.stdErr, QString::fromUtf8(text(key)));
    }

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    void saveListShowAndPop() {
        RepoFixture repo;
        repo.commitFile("a.txt", "one\n", "first");
        repo.commitFile("b.txt", "bee\n", "second");
        QVERIFY(stashes(repo).isEmpty());

        repo.write("a.txt", "two\n");
        repo.git({"add", "a.txt"});
        repo.write("b.txt", "bee, changed\n");
        // The test expects the surrounding spaces to be trimmed, so the subject becomes "On main:
        // my work".
        QVERIFY(m_service.saveStash(repo.path(), "  my work  ", false).ok());
        repo.write("b.txt", "bee again\n");
        // After the first save, b.txt is back at "bee\n", so this entry holds only the new b.txt
        // edit. A message of blanks gives the default subject checked below.
        QVERIFY(m_service.saveStash(repo.path(), "   ", false).ok());
        QCOMPARE(repo.git({"status", "--porcelain"}), QString());

        // The newest entry comes first: the blank-message save is stash@{0} and "my work" is
        // stash@{1}.
        const QList<GitStash> list = stashes(repo);
        QCOMPARE(list.size(), 2);
        QCOMPARE(list.at(0).ref, "stash@{0}");
        QCOMPARE(list.at(0).subject, "On main: Corvant stash");
        QCOMPARE(list.at(1).ref, "stash@{1}");
        QCOMPARE(list.at(1).subject, "On main: my work");
        QCOMPARE(list.at(1).hash, repo.git({"rev-parse", "stash@{1}"}).trimmed());

        // The older entry's patch must hold both the staged a.txt change and the unstaged b.txt
        // change.
        const GitPatch patch = m_service.stashDiff(repo.path(), list.at(1));
        QVERIFY(!patch.truncated);
        QVERIFY2(patch.text.contains("+two") && patch.text.contains("+bee, changed"),
                 qPrintable(patch.text));

        // The restore brings the staged state back with the changes, then removes the entry.
        const GitResult popped = m_service.popStash(repo.path(), list.at(1));
        QVERIFY2(popped.ok(), qPrintable(popped.message()));
        // "M  a.txt" has its mark in the index column and " M b.txt" in the worktree column, so
        // a.txt comes back staged and b.txt unstaged.
        QCOMPARE(repo.git({"status", "--porcelain"}), "M  a.txt\n M b.txt\n");
        const QList<GitStash> left = stashes(repo);
        QCOMPARE(left.size(), 1);
        // Refs renumber after the pop, so the remaining entry is matched by hash instead of by
        // ref.
        QCOMPARE(left.at(0).hash, list.at(0).hash);
    }

    void stashPatchIsCapped() {
        RepoFixture repo;
        repo.commitFile("big.txt", "x\n", "first");
        // 700 KiB of 'y' in one file makes the patch longer than stashPatchLimit. The test expects
        // the text cut to exactly that many UTF-8 bytes.
        repo.write("big.txt", QByteArray(700 * 1024, 'y'));
        QVERIFY(m_service.saveStash(repo.path(), "big", false).ok());
        const GitPatch patch = m_service.stashDiff(repo.path(), stashes(repo).at(0));
        QVERIFY(patch.truncated);
        QCOMPARE(patch.text.toUtf8().size(), GitService::stashPatchLimit);
    }

    void untrackedFilesNeedTheFlag() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.write("new.txt", "new\n");
        const QString before = state(repo);
        // With only an untracked file and includeUntracked false there is nothing to stash, so the
        // call is refused.
        verifyRefused(m_service.saveStash(repo.path(), "x", false), "noChangesToStash");
        QCOMPARE(state(repo), before);

        QVERIFY(m_service.saveStash(repo.path(), "with untracked", true).ok());
        // With the flag set, the untracked file is moved into the entry and removed from the
        // working tree.
        QVERIFY(!QFile::exists(repo.filePath("new.txt")));
        QCOMPARE(stashes(repo).size(), 1);

        // With an older entry in the list, "nothing new" is still recognised.
        repo.write("other.txt", "other\n");
        const QString withEntry = state(repo);
        // The refusal must still happen when an older entry already exists, and the existing list
        // must stay unchanged.
        verifyRefused(m_service.saveStash(repo.path(), "x", false), "noChangesToStash");
        QCOMPARE(state(repo), withEntry);
    }

    void saveNeedsAFirstCommit() {
        RepoFixture repo;
        repo.write("a.txt", "a\n");
        repo.git({"add", "a.txt"});
        const QString before = state(repo);
        // The repository has a staged file but no commit. The call is refused even with
        // includeUntracked true, and the state keeps its empty HEAD part.
        verifyRefused(m_service.saveStash(repo.path(), "x", true), "stashNeedsFirstCommit");
        QCOMPARE(state(repo), before);
    }

    void saveRefusedDuringMerge() {
        RepoFixture repo;
        repo.makeConflict();
        const QString before = state(repo);
        verifyRefused(m_service.saveStash(repo.path(), "x", true), "finishGitOperationFirst");
        QCOMPARE(state(repo), before);
        // Checks that the merge in progress was not aborted as a side effect of the refusal.
        QVERIFY(QFile::exists(repo.filePath(".git/MERGE_HEAD")));
    }

    void restoreNeedsACleanTree() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.write("a.txt", "changed\n");
        QVERIFY(m_service.saveStash(repo.path(), "x", false).ok());
        const GitStash entry = stashes(repo).at(0);
        // A single untracked file already counts as an unclean tree for both apply and pop.
        repo.write("stray.txt", "untracked\n");
        const QString before = state(repo);
        verifyRefused(m_service.applyStash(repo.path(), entry), "cleanWorkingTreeRequired");
        verifyRefused(m_service.popStash(repo.path(), entry), "cleanWorkingTreeRequired");
        QCOMPARE(state(repo), before);
    }

    // Dropping the entry chosen as stash@{1} after another program dropped stash@{0} drops the
    // chosen one, now stash@{0}.
    void dropFindsTheEntryByHash() {
        RepoFixture repo;
        repo.commitFile("a.txt", "0\n", "first");
        // This saves three entries. Afterwards shown.at(0) holds "3", at(1) holds "2" and at(2)
        // holds "1".
        for (const char* content : {"1\n", "2\n", "3\n"}) {
            repo.write("a.txt", content);
            QVERIFY(m_service.saveStash(repo.path(), content, false).ok());
        }
        const QList<GitStash> shown = stashes(repo);
        QCOMPARE(shown.size(), 3);
        const GitStash chosen = shown.at(1);
        QCOMPARE(chosen.ref, "stash@{1}");
        // Another program drops the newest entry, so the chosen "2" entry becomes stash@{0} and
        // "1" becomes stash@{1}.
        repo.git({"stash", "drop", "-q", "stash@{0}"});

        QVERIFY(m_service.dropStash(repo.path(), chosen).ok());
        const QList<GitStash> left = stashes(repo);
        QCOMPARE(left.size(), 1);
        // If the service dropped by the old ref stash@{1}, it would remove "1" and leave "2". Only
        // a lookup by hash leaves shown.at(2).
        QCOMPARE(left.at(0).hash, shown.at(2).hash);

        // The entry is gone now: every operation on it says so and changes nothing.
        const QString before = state(repo);
        verifyRefused(m_service.dropStash(repo.path(), chosen), "stashNoLongerExists");
        verifyRefused(m_service.applyStash(repo.path(), chosen), "stashNoLongerExists");
        verifyRefused(m_service.popStash(repo.path(), chosen), "stashNoLongerExists");
        QCOMPARE(state(repo), before);
        // stashDiff reports the missing entry by throwing a GitError rather than by returning a
        // result.
        try {
            m_service.stashDiff(repo.path(), chosen);
            QFAIL("no error for a vanished entry");
        } catch (const GitError& error) {
            QCOMPARE(error.message(), QString::fromUtf8(text("stashNoLongerExists")));
        }
    }

    void restoreProtectsIgnoredFiles() {
        RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.write("gen/cache.txt", "from the stash\n");
        // The untracked gen/cache.txt goes into the entry, then gen/ becomes ignored and a local
        // file takes the same path.
        QVERIFY(m_service.saveStash(repo.path(), "generated", true).ok());
        const GitStash entry = stashes(repo).at(0);
        repo.commitFile(".gitignore", "gen/\n", "ignore gen");
        repo.write("gen/cache.txt", "local, ignored\n");

        const QString before = state(repo);
        // The braced list evaluates left to right, so apply runs first and then pop, both before
        // any check. Each result must name the file that would be overwritten.
        for (const GitResult& refused :
             {m_service.applyStash(repo.path(), entry), m_service.popStash(repo.path(), entry)}) {
            QCOMPARE(refused.exitCode, 1);
            QCOMPARE(refused.stdErr,
                     QString::fromUtf8(text("ignoredFileWouldBeOverwritten")) + "gen/cache.txt");
        }
        QCOMPARE(state(repo), before);
        // The local ignored content must survive both attempts.
        QCOMPARE(repo.read("gen/cache.txt"), "local, ignored\n");
    }

    void conflictingPopKeepsTheEntry() {
        RepoFixture repo;
        repo.commitFile("a.txt", "base\n", "first");
        repo.write("a.txt", "stashed\n");
        QVERIFY(m_service.saveStash(repo.path(), "x", false).ok());
        const GitStash entry = stashes(repo).at(0);
        // The committed content differs from the stashed content on the same line, so restoring
        // the entry conflicts in a.txt.
        repo.commitFile("a.txt", "committed\n", "second");

        const GitResult popped = m_service.popStash(repo.path(), entry);
        QVERIFY(!popped.ok());
        // git names the conflict on stdout only; the message carries it.
        QVERIFY2(popped.message().contains("CONFLICT (content): Merge conflict in a.txt"),
                 qPrintable(popped.message()));
        // A failed pop must leave the entry in the list, equal to the value read before.
        QCOMPARE(stashes(repo), QList<GitStash>{entry});
    }

    // The restore worked but the entry could not be removed (its ref is locked).
    void popReportsAnEntryItCouldNotRemove() {
        RepoFixture repo;
        repo.commitFile("a.txt", "base\n", "first");
        repo.write("a.txt", "stashed\n");
        QVERIFY(m_service.saveStash(repo.path(), "x", false).ok());
        const GitStash entry = stashes(repo).at(0);
        // An existing stash.lock keeps git from updating the stash ref. The restore can then
        // succeed while removing the entry fails.
        QFile lock(repo.filePath(".git/refs/stash.lock"));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.close();

        verifyRefused(m_service.popStash(repo.path(), entry), "stashAppliedButRetained");
        // The stashed content is in the working tree even though the call reports a refusal.
        QCOMPARE(repo.read("a.txt"), "stashed\n");
        QFile::remove(lock.fileName());
        // With the lock removed, the entry is still listed unchanged.
        QCOMPARE(stashes(repo), QList<GitStash>{entry});
    }
};

QTEST_GUILESS_MAIN(StashTest)
#include "tst_stash.moc"
