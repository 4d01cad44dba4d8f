#include "git/ConflictFile.h"
#include "git/ConflictText.h"
#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

const QString kPath = QStringLiteral("dir/file.txt");
const QString kExec = QStringLiteral("100755");
const QString kPlain = QStringLiteral("100644");

enum class Origin { Merge, Revert, StashPop };

void setExecutable(RepoFixture& repo, const QString& path, bool executable) {
    QFile::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (executable)
        permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QVERIFY(QFile::setPermissions(repo.filePath(path), permissions));
}

// Writes the side (or deletes the file for a missing one) and commits it.
void commitSide(RepoFixture& repo, const QString& path, const std::optional<QByteArray>& bytes,
                bool executable, const QString& message) {
    if (bytes) {
        repo.write(path, *bytes);
        setExecutable(repo, path, executable);
    } else {
        repo.remove(path);
    }
    repo.commit(message);
}

// main gets `ours`, branch "feature" gets `theirs`, both from `base`; then feature is merged
// into main and stops with a conflict on `path`.
void mergeConflict(RepoFixture& repo, const QString& path, const QByteArray& base,
                   const std::optional<QByteArray>& ours, const std::optional<QByteArray>& theirs,
                   bool oursExecutable = false, bool theirsExecutable = false) {
    commitSide(repo, path, base, false, QStringLiteral("base"));
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
              QStringLiteral("feature")});
    commitSide(repo, path, theirs, theirsExecutable, QStringLiteral("theirs"));
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
    commitSide(repo, path, ours, oursExecutable, QStringLiteral("ours"));
    repo.git({QStringLiteral("merge"), QStringLiteral("feature")});
}

// A conflict on `path` made by a merge, a revert or a stash pop.
void makeConflict(RepoFixture& repo, Origin origin, const QString& path) {
    switch (origin) {
    case Origin::Merge:
        mergeConflict(repo, path, "base\n", QByteArray("ours\n"), QByteArray("theirs\n"));
        break;
    case Origin::Revert: {
        repo.commitFile(path, "one\n", QStringLiteral("one"));
        const QString two = repo.commitFile(path, "two\n", QStringLiteral("two"));
        repo.commitFile(path, "three\n", QStringLiteral("three"));
        repo.git({QStringLiteral("revert"), QStringLiteral("--no-edit"), two});
        break;
    }
    case Origin::StashPop:
        repo.commitFile(path, "base\n", QStringLiteral("base"));
        repo.write(path, "stashed\n");
        repo.git({QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-q")});
        repo.commitFile(path, "committed\n", QStringLiteral("committed"));
        repo.git({QStringLiteral("stash"), QStringLiteral("pop")});
        break;
    }
}

} // namespace

Q_DECLARE_METATYPE(Origin)

class ConflictResolveTest : public QObject {
    Q_OBJECT

private:
    GitService m_service;

    QByteArray indexBlob(RepoFixture& repo, const QString& path) {
        GitRunOptions raw;
        raw.rawOutput = true;
        const GitResult result = m_service.git(
            repo.path(), {QStringLiteral("cat-file"), QStringLiteral("blob"), u':' + path}, raw);
        if (!result.ok() || !result.bytes)
            return QByteArray("<no index entry>");
        return *result.bytes;
    }
    // The stage-0 mode of the path in the index, or empty.
    static QString indexMode(RepoFixture& repo, const QString& path) {
        return repo
            .git({QStringLiteral("ls-files"), QStringLiteral("-s"), QStringLiteral("--"), path})
            .section(u' ', 0, 0);
    }
    static QString unmerged(RepoFixture& repo) {
        return repo.git({QStringLiteral("ls-files"), QStringLiteral("--unmerged")});
    }
    static QString status(RepoFixture& repo, const QString& path) {
        return repo.git({QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                         QStringLiteral("--"), path});
    }
    static bool executableOnDisk(RepoFixture& repo, const QString& path) {
        struct stat info {};
        if (::lstat(QFile::encodeName(repo.filePath(path)).constData(), &info) != 0)
            return false;
        return (info.st_mode & S_IXUSR) != 0;
    }
    // Fails the test when any temporary file of a resolution is left in the working tree.
    static void verifyNoTemporaryFiles(RepoFixture& repo) {
        QDirIterator it(repo.path(), QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString file = it.next();
            QVERIFY2(!QFileInfo(file).fileName().contains(QLatin1String(".corvant-")),
                     qPrintable(file));
        }
    }
    // Index and working file as they are now, to show that a refusal changed nothing.
    struct State {
        QString entries;
        QByteArray working;
        bool exists = false;
        bool operator==(const State&) const = default;
    };
    static State stateOf(RepoFixture& repo, const QString& path) {
        return {repo.git(
                    {QStringLiteral("ls-files"), QStringLiteral("-s"), QStringLiteral("--"), path}),
                repo.read(path), QFileInfo::exists(repo.filePath(path))};
    }

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    void loadsAMergeConflict() {
        RepoFixture repo;
        makeConflict(repo, Origin::Merge, kPath);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        QCOMPARE(file.path, kPath);
        QVERIFY(file.ours && file.theirs);
        QCOMPARE(file.ours->bytes, QByteArray("ours\n"));
        QCOMPARE(file.theirs->bytes, QByteArray("theirs\n"));
        QCOMPARE(file.ours->mode, kPlain);
        QCOMPARE(file.indexEntries.count(QChar(0)), 3); // base, ours, theirs
        QVERIFY(file.workingBytes);
        QVERIFY(file.editable());
        const auto block = firstConflictBlock(*file.workingText());
        QVERIFY(block);
        QCOMPARE(block->ours, QStringLiteral("ours\n"));
        QCOMPARE(block->theirs, QStringLiteral("theirs\n"));
    }

    void resolvesWithChosenBytes_data() {
        QTest::addColumn<Origin>("origin");
        QTest::addColumn<int>("choice"); // 0 ours, 1 theirs, 2 other bytes
        for (auto [origin, name] :
             {std::pair{Origin::Merge, "merge"}, std::pair{Origin::Revert, "revert"},
              std::pair{Origin::StashPop, "stash pop"}}) {
            for (int choice : {0, 1, 2}) {
                const char* what = choice == 0 ? "ours" : choice == 1 ? "theirs" : "other";
                QTest::addRow("%s, %s", name, what) << origin << choice;
            }
        }
    }
    void resolvesWithChosenBytes() {
        QFETCH(Origin, origin);
        QFETCH(int, choice);
        RepoFixture repo;
        makeConflict(repo, origin, kPath);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        QVERIFY(file.ours && file.theirs);
        // Binary, CR LF and no final line feed: all must land exactly.
        const QByteArray other("x\r\ny\0<<<<<<< z\r\n\xff", 17);
        const QByteArray bytes = choice == 0   ? file.ours->bytes
                                 : choice == 1 ? file.theirs->bytes
                                               : other;
        const std::optional<QString> mode =
            choice == 2 ? std::nullopt : std::optional(file.ours->mode);

        const GitResult result = m_service.resolveConflict(repo.path(), file, bytes, mode);
        QCOMPARE(result.stdErr, QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(repo.read(kPath), bytes);
        QCOMPARE(indexBlob(repo, kPath), bytes);
        QCOMPARE(unmerged(repo), QString());
        QCOMPARE(indexMode(repo, kPath), kPlain);
        verifyNoTemporaryFiles(repo);
    }

    void keepsTheExecutableMode_data() {
        QTest::addColumn<bool>("takeTheirs");
        QTest::newRow("theirs, 100755") << true;
        QTest::newRow("ours, 100644") << false;
    }
    void keepsTheExecutableMode() {
        QFETCH(bool, takeTheirs);
        RepoFixture repo;
        mergeConflict(repo, kPath, "base\n", QByteArray("ours\n"), QByteArray("#!/bin/sh\n"), false,
                      true);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        QVERIFY(file.ours && file.theirs);
        QCOMPARE(file.theirs->mode, kExec);
        const ConflictVersion& side = takeTheirs ? *file.theirs : *file.ours;

        const GitResult result =
            m_service.resolveConflict(repo.path(), file, side.bytes, side.mode);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(indexMode(repo, kPath), side.mode);
        QCOMPARE(executableOnDisk(repo, kPath), takeTheirs);
        QCOMPARE(repo.read(kPath), side.bytes);
        // Staged, and nothing left between the index and the disk (no mode change either);
        // our side is what HEAD already holds.
        QCOMPARE(status(repo, kPath),
                 takeTheirs ? QStringLiteral("M  ") + kPath + u'\n' : QString());
        verifyNoTemporaryFiles(repo);
    }

    void resolvesWithEditedText() {
        RepoFixture repo;
        mergeConflict(repo, kPath, "base\n", QByteArray("ours\n"), QByteArray("theirs\n"), true,
                      true);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        QString text = *file.workingText();
        const auto block = firstConflictBlock(text);
        QVERIFY(block);
        text.replace(block->start, block->end - block->start,
                     block->ours + QStringLiteral("и ещё строка\n"));
        const QByteArray bytes = text.toUtf8();

        const GitResult result = m_service.resolveConflict(repo.path(), file, bytes, std::nullopt);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(repo.read(kPath),
                 QByteArray("ours\n\xd0\xb8 \xd0\xb5\xd1\x89\xd1\x91 "
                            "\xd1\x81\xd1\x82\xd1\x80\xd0\xbe\xd0\xba\xd0\xb0\n"));
        QCOMPARE(indexBlob(repo, kPath), bytes);
        // Without a chosen mode the file keeps the executable bit it had.
        QCOMPARE(indexMode(repo, kPath), kExec);
        QVERIFY(executableOnDisk(repo, kPath));
        QCOMPARE(unmerged(repo), QString());
        verifyNoTemporaryFiles(repo);
    }

    void resolvesByDeletion_data() {
        QTest::addColumn<bool>("oursDeleted");
        QTest::addColumn<QString>("expectedStatus");
        QTest::newRow("deleted on our side") << true << QString();
        QTest::newRow("deleted on their side") << false << QStringLiteral("D  ") + kPath + u'\n';
    }
    void resolvesByDeletion() {
        QFETCH(bool, oursDeleted);
        QFETCH(QString, expectedStatus);
        RepoFixture repo;
        const std::optional<QByteArray> changed = QByteArray("changed\n");
        mergeConflict(repo, kPath, "base\n", oursDeleted ? std::nullopt : changed,
                      oursDeleted ? changed : std::nullopt);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        QCOMPARE(file.ours.has_value(), !oursDeleted);
        QCOMPARE(file.theirs.has_value(), oursDeleted);
        QVERIFY(file.workingBytes);

        const GitResult result =
            m_service.resolveConflict(repo.path(), file, std::nullopt, std::nullopt);
        QCOMPARE(result.exitCode, 0);
        QVERIFY(!QFileInfo::exists(repo.filePath(kPath)));
        QCOMPARE(unmerged(repo), QString());
        QCOMPARE(status(repo, kPath), expectedStatus);
    }

    // Taking the side that kept the file writes it back, creating the folder that the
    // deletion removed.
    void recreatesAFileWhoseFolderWasRemoved() {
        RepoFixture repo;
        const QString path = QStringLiteral("deep/er/gone.txt");
        mergeConflict(repo, path, "base\n", std::nullopt, QByteArray("kept\n"));
        repo.remove(path);
        QDir(repo.filePath(QStringLiteral("deep"))).removeRecursively();
        const ConflictFile file = m_service.loadConflict(repo.path(), path);
        QVERIFY(!file.workingBytes);
        QCOMPARE(*file.workingText(), QString());

        const GitResult result =
            m_service.resolveConflict(repo.path(), file, file.theirs->bytes, file.theirs->mode);
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(repo.read(path), QByteArray("kept\n"));
        QCOMPARE(indexBlob(repo, path), QByteArray("kept\n"));
        verifyNoTemporaryFiles(repo);
    }

    void refusesBeforeWriting_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("kind");
        QTest::newRow("markers left")
            << QByteArray("fixed\n>>>>>>> feature\n") << QString() << QStringLiteral("markers");
        QTest::newRow("markers with CR LF")
            << QByteArray("a\r\n<<<<<<< HEAD\r\n") << QString() << QStringLiteral("markers");
        QTest::newRow("result over 1 MiB")
            << QByteArray(1048577, 'a') << QString() << QStringLiteral("large");
        QTest::newRow("symbolic link mode")
            << QByteArray("x\n") << QStringLiteral("120000") << QStringLiteral("unsupported");
    }
    void refusesBeforeWriting() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, mode);
        QFETCH(QString, kind);
        RepoFixture repo;
        makeConflict(repo, Origin::Merge, kPath);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        const State before = stateOf(repo, kPath);
        const GitResult result = m_service.resolveConflict(
            repo.path(), file, bytes, mode.isEmpty() ? std::nullopt : std::optional(mode));
        QCOMPARE(result.exitCode, 1);
        QCOMPARE(result.stdErr, kind);
        QVERIFY(stateOf(repo, kPath) == before);
        verifyNoTemporaryFiles(repo);
    }

    // Both sides document the marker syntax itself; only lines that were in no side (or more
    // of them than the sides hold together) are left-over markers.
    void markerLikeLinesOfTheSides_data() {
        QTest::addColumn<int>("choice"); // 0 ours, 1 theirs, 2 the text below
        QTest::addColumn<QByteArray>("edited");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("ours") << 0 << QByteArray() << true;
        QTest::newRow("theirs") << 1 << QByteArray() << true;
        QTest::newRow("edited, the documented line kept")
            << 2 << QByteArray("Merge markers look like this:\n>>>>>>> example\nboth\r\n") << true;
        QTest::newRow("edited, the line of each side kept")
            << 2 << QByteArray(">>>>>>> example\n>>>>>>> example\n") << true;
        QTest::newRow("edited, more such lines than the sides hold")
            << 2 << QByteArray(">>>>>>> example\n>>>>>>> example\n>>>>>>> example\n") << false;
        QTest::newRow("edited, git's own marker left")
            << 2 << QByteArray(">>>>>>> example\nboth\n>>>>>>> feature\n") << false;
    }
    void markerLikeLinesOfTheSides() {
        QFETCH(int, choice);
        QFETCH(QByteArray, edited);
        QFETCH(bool, accepted);
        RepoFixture repo;
        mergeConflict(repo, kPath, "Merge markers look like this:\n>>>>>>> example\nbase\n",
                      QByteArray("Merge markers look like this:\n>>>>>>> example\nours\n"),
                      QByteArray("Merge markers look like this:\n>>>>>>> example\ntheirs\n"));
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        QVERIFY(file.ours && file.theirs);
        const QByteArray bytes = choice == 0   ? file.ours->bytes
                                 : choice == 1 ? file.theirs->bytes
                                               : edited;
        const State before = stateOf(repo, kPath);

        const GitResult result = m_service.resolveConflict(repo.path(), file, bytes, std::nullopt);
        if (!accepted) {
            QCOMPARE(result.stdErr, QStringLiteral("markers"));
            QVERIFY(stateOf(repo, kPath) == before);
            return;
        }
        QCOMPARE(result.stdErr, QString());
        QCOMPARE(result.exitCode, 0);
        QCOMPARE(indexBlob(repo, kPath), bytes);
        QCOMPARE(unmerged(repo), QString());
    }

    void binaryResultsAreNotTestedForMarkers() {
        RepoFixture repo;
        makeConflict(repo, Origin::Merge, kPath);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        const QByteArray bytes("<<<<<<< a\n\0\n", 12);
        QCOMPARE(m_service.resolveConflict(repo.path(), file, bytes, std::nullopt).exitCode, 0);
        QCOMPARE(indexBlob(repo, kPath), bytes);
    }

    void staleAfterAnotherProgramWroteTheFile() {
        RepoFixture repo;
        makeConflict(repo, Origin::Merge, kPath);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        repo.write(kPath, "edited elsewhere\n");
        const State before = stateOf(repo, kPath);

        const GitResult result =
            m_service.resolveConflict(repo.path(), file, file.ours->bytes, file.ours->mode);
        QCOMPARE(result.stdErr, QStringLiteral("stale"));
        QVERIFY(stateOf(repo, kPath) == before);
        QCOMPARE(repo.read(kPath), QByteArray("edited elsewhere\n"));
        verifyNoTemporaryFiles(repo);

        // A deletion is refused the same way.
        QCOMPARE(m_service.resolveConflict(repo.path(), file, std::nullopt, std::nullopt).stdErr,
                 QStringLiteral("stale"));
        QVERIFY(stateOf(repo, kPath) == before);
    }

    void staleAfterTheIndexChanged() {
        RepoFixture repo;
        makeConflict(repo, Origin::Merge, kPath);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        // Another program replaces their side in the index; the file stays conflicted.
        repo.write(QStringLiteral("other.txt"), "other side\n");
        const QString hash = repo.git({QStringLiteral("hash-object"), QStringLiteral("-w"),
                                       QStringLiteral("other.txt")})
                                 .trimmed();
        repo.remove(QStringLiteral("other.txt"));
        QProcess process;
        process.setWorkingDirectory(repo.path());
        process.start(QStringLiteral("git"),
                      {QStringLiteral("update-index"), QStringLiteral("--index-info")});
        process.write(QStringLiteral("100644 %1 3\t%2\n").arg(hash, kPath).toUtf8());
        process.closeWriteChannel();
        QVERIFY(process.waitForFinished());
        QCOMPARE(process.exitCode(), 0);
        const State before = stateOf(repo, kPath);
        QVERIFY(before.entries != QString());

        const GitResult result =
            m_service.resolveConflict(repo.path(), file, file.ours->bytes, file.ours->mode);
        QCOMPARE(result.stdErr, QStringLiteral("stale"));
        QVERIFY(stateOf(repo, kPath) == before);

        // Resolved by another program meanwhile: stale as well, on load and on resolve.
        repo.git({QStringLiteral("add"), QStringLiteral("--"), kPath});
        const State resolved = stateOf(repo, kPath);
        QCOMPARE(
            m_service.resolveConflict(repo.path(), file, file.ours->bytes, std::nullopt).stdErr,
            QStringLiteral("stale"));
        QVERIFY(stateOf(repo, kPath) == resolved);
        try {
            m_service.loadConflict(repo.path(), kPath);
            QFAIL("loaded a path that is no longer conflicted");
        } catch (const ConflictException& error) {
            QCOMPARE(error.kind(), QStringLiteral("stale"));
        }
        verifyNoTemporaryFiles(repo);
    }

    // A link planted on the way after loading must not lead the write out of the repository.
    void refusesALinkPlantedAfterLoading() {
        RepoFixture repo;
        QTemporaryDir outside;
        makeConflict(repo, Origin::Merge, kPath);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        QVERIFY(QDir(repo.filePath(QStringLiteral("dir"))).removeRecursively());
        QVERIFY(QFile::link(outside.path(), repo.filePath(QStringLiteral("dir"))));

        const GitResult result =
            m_service.resolveConflict(repo.path(), file, file.ours->bytes, file.ours->mode);
        QCOMPARE(result.stdErr, QStringLiteral("unsupported"));
        QVERIFY(QDir(outside.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
    }

    void savedButNotStagedWhenTheIndexIsLocked() {
        RepoFixture repo;
        makeConflict(repo, Origin::Merge, kPath);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        const QString lock = repo.filePath(QStringLiteral(".git/index.lock"));
        QFile lockFile(lock);
        QVERIFY(lockFile.open(QIODevice::WriteOnly));
        lockFile.close();

        const GitResult result =
            m_service.resolveConflict(repo.path(), file, file.theirs->bytes, file.theirs->mode);
        QCOMPARE(result.stdErr, QStringLiteral("savedNotStaged"));
        QCOMPARE(repo.read(kPath), QByteArray("theirs\n"));
        QVERIFY(QFile::remove(lock));
        QVERIFY(unmerged(repo) != QString());
        verifyNoTemporaryFiles(repo);
    }

    void writeFailureChangesNothing() {
        if (::geteuid() == 0)
            QSKIP("folder permissions do not stop the super-user");
        RepoFixture repo;
        makeConflict(repo, Origin::Merge, kPath);
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        const State before = stateOf(repo, kPath);
        const QString folder = repo.filePath(QStringLiteral("dir"));
        QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        const GitResult result =
            m_service.resolveConflict(repo.path(), file, file.ours->bytes, file.ours->mode);
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QCOMPARE(result.stdErr, QStringLiteral("write"));
        QVERIFY(stateOf(repo, kPath) == before);
        verifyNoTemporaryFiles(repo);
    }

    void unsupportedEntries_data() {
        QTest::addColumn<int>("kind"); // 0 symbolic link, 1 submodule
        QTest::newRow("symbolic link") << 0;
        QTest::newRow("submodule") << 1;
    }
    void unsupportedEntries() {
        QFETCH(int, kind);
        RepoFixture repo;
        const QString path = QStringLiteral("entry");
        if (kind == 0) {
            auto linkTo = [&](const char* target, const QString& message) {
                repo.remove(path);
                QVERIFY(QFile::link(QString::fromLatin1(target), repo.filePath(path)));
                repo.commit(message);
            };
            linkTo("base", QStringLiteral("base"));
            repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
                      QStringLiteral("feature")});
            linkTo("theirs", QStringLiteral("theirs"));
            repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
            linkTo("ours", QStringLiteral("ours"));
        } else {
            const QString a = repo.commitFile(QStringLiteral("a"), "1", QStringLiteral("a"));
            const QString b = repo.commitFile(QStringLiteral("a"), "2", QStringLiteral("b"));
            const QString c = repo.commitFile(QStringLiteral("a"), "3", QStringLiteral("c"));
            auto pointAt = [&](const QString& commit, const QString& message) {
                repo.git({QStringLiteral("update-index"), QStringLiteral("--add"),
                          QStringLiteral("--cacheinfo"),
                          QStringLiteral("160000,%1,%2").arg(commit, path)});
                repo.git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                          message});
            };
            pointAt(a, QStringLiteral("base"));
            repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
                      QStringLiteral("feature")});
            pointAt(b, QStringLiteral("theirs"));
            repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
            pointAt(c, QStringLiteral("ours"));
        }
        repo.git({QStringLiteral("merge"), QStringLiteral("feature")});
        QVERIFY(
            unmerged(repo).contains(kind == 0 ? QLatin1String("120000") : QLatin1String("160000")));
        try {
            m_service.loadConflict(repo.path(), path);
            QFAIL("loaded an unsupported conflict");
        } catch (const ConflictException& error) {
            QCOMPARE(error.kind(), QStringLiteral("unsupported"));
        }
    }

    void unsafePaths_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("dot dot") << QStringLiteral("a/../b");
        QTest::newRow("git folder, other case") << QStringLiteral(".GIT/config");
        QTest::newRow("git folder deeper") << QStringLiteral("sub/.Git/HEAD");
        QTest::newRow("dot") << QStringLiteral("./a");
        QTest::newRow("trailing dot") << QStringLiteral("a/.");
        QTest::newRow("empty component") << QStringLiteral("a//b");
        QTest::newRow("absolute") << QStringLiteral("/etc/passwd");
        QTest::newRow("trailing slash") << QStringLiteral("a/");
        QTest::newRow("backslash") << QStringLiteral("a\\b");
        QTest::newRow("colon") << QStringLiteral("c:x");
        QTest::newRow("NUL") << QString(QStringLiteral("a") + QChar(0) + QStringLiteral("b"));
    }
    void unsafePaths() {
        QFETCH(QString, path);
        RepoFixture repo;
        makeConflict(repo, Origin::Merge, kPath);
        for (int step = 0; step < 2; ++step) {
            try {
                if (step == 0)
                    GitService::conflictFile(repo.path(), path);
                else
                    m_service.loadConflict(repo.path(), path);
                QFAIL("accepted an unsafe path");
            } catch (const ConflictException& error) {
                QCOMPARE(error.kind(), QStringLiteral("unsafe"));
            }
        }
        // A resolution of a record with such a path writes nothing.
        ConflictFile forged = m_service.loadConflict(repo.path(), kPath);
        forged.path = path;
        const State before = stateOf(repo, kPath);
        QCOMPARE(
            m_service.resolveConflict(repo.path(), forged, QByteArray("x"), std::nullopt).stdErr,
            QStringLiteral("unsafe"));
        QVERIFY(stateOf(repo, kPath) == before);
    }

    void pathsOnDisk_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("kind"); // empty: accepted
        QTest::newRow("existing file") << QStringLiteral("dir/file") << QString();
        QTest::newRow("missing file") << QStringLiteral("dir/none") << QString();
        QTest::newRow("missing folders") << QStringLiteral("x/y/z") << QString();
        QTest::newRow("link to a folder on the way")
            << QStringLiteral("link/file") << QStringLiteral("unsupported");
        QTest::newRow("link at the end")
            << QStringLiteral("filelink") << QStringLiteral("unsupported");
        QTest::newRow("dangling link at the end")
            << QStringLiteral("dangling") << QStringLiteral("unsupported");
        QTest::newRow("file where a folder is needed")
            << QStringLiteral("dir/file/x") << QStringLiteral("unsupported");
        QTest::newRow("folder at the end")
            << QStringLiteral("dir") << QStringLiteral("unsupported");
        QTest::newRow("pipe at the end") << QStringLiteral("fifo") << QStringLiteral("unsupported");
    }
    void pathsOnDisk() {
        QFETCH(QString, path);
        QFETCH(QString, kind);
        RepoFixture repo;
        repo.write(QStringLiteral("dir/file"), "x");
        QVERIFY(QFile::link(repo.filePath(QStringLiteral("dir")),
                            repo.filePath(QStringLiteral("link"))));
        QVERIFY(QFile::link(repo.filePath(QStringLiteral("dir/file")),
                            repo.filePath(QStringLiteral("filelink"))));
        QVERIFY(QFile::link(repo.filePath(QStringLiteral("nowhere")),
                            repo.filePath(QStringLiteral("dangling"))));
        QCOMPARE(
            ::mkfifo(QFile::encodeName(repo.filePath(QStringLiteral("fifo"))).constData(), 0600),
            0);
        try {
            const QString file = GitService::conflictFile(repo.path(), path);
            QVERIFY2(kind.isEmpty(), "accepted");
            QCOMPARE(file, QFileInfo(repo.path()).canonicalFilePath() + u'/' + path);
        } catch (const ConflictException& error) {
            QCOMPARE(error.kind(), kind);
        }
    }

    // The repository folder itself may be reached through a link.
    void rootBehindALink() {
        RepoFixture repo;
        QTemporaryDir holder;
        const QString alias = holder.filePath(QStringLiteral("alias"));
        QVERIFY(QFile::link(repo.path(), alias));
        makeConflict(repo, Origin::Merge, kPath);
        const ConflictFile file = m_service.loadConflict(alias, kPath);
        QCOMPARE(
            m_service.resolveConflict(alias, file, file.theirs->bytes, file.theirs->mode).exitCode,
            0);
        QCOMPARE(repo.read(kPath), QByteArray("theirs\n"));
    }

    void sizeLimit_data() {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("large");
        QTest::newRow("exactly 1 MiB") << qint64(1048576) << false;
        QTest::newRow("1 MiB + 1") << qint64(1048577) << true;
    }
    void sizeLimit() {
        QFETCH(qint64, size);
        QFETCH(bool, large);
        RepoFixture repo;
        QByteArray ours(size, 'o');
        QByteArray theirs(size, 't');
        ours.back() = '\n';
        theirs.back() = '\n';
        mergeConflict(repo, kPath, "base\n", ours, theirs);
        QVERIFY(!unmerged(repo).isEmpty());
        // The working file with markers holds both sides; keep it small to reach the blobs.
        repo.write(kPath, "small\n");
        try {
            const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
            QVERIFY(!large);
            QCOMPARE(file.ours->bytes.size(), size);
            QCOMPARE(file.theirs->bytes, theirs);
        } catch (const ConflictException& error) {
            QVERIFY(large);
            QCOMPARE(error.kind(), QStringLiteral("large"));
        }

        repo.write(kPath, QByteArray(size, 'w'));
        try {
            const auto bytes = GitService::conflictWorkingBytes(repo.filePath(kPath));
            QVERIFY(!large);
            QCOMPARE(bytes->size(), size);
        } catch (const ConflictException& error) {
            QVERIFY(large);
            QCOMPARE(error.kind(), QStringLiteral("large"));
        }
    }

    void workingBytesOfAMissingFile() {
        QTemporaryDir dir;
        QVERIFY(!GitService::conflictWorkingBytes(dir.filePath(QStringLiteral("none"))));
        QFile empty(dir.filePath(QStringLiteral("empty")));
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        const auto bytes = GitService::conflictWorkingBytes(empty.fileName());
        QVERIFY(bytes && bytes->isEmpty());
    }

    // An emptied side is a valid version, not a failed read.
    void emptySide() {
        RepoFixture repo;
        mergeConflict(repo, kPath, "base\n", QByteArray(), QByteArray("theirs\n"));
        const ConflictFile file = m_service.loadConflict(repo.path(), kPath);
        QVERIFY(file.ours);
        QCOMPARE(file.ours->bytes, QByteArray());
        QVERIFY(file.editable());
        QCOMPARE(m_service.resolveConflict(repo.path(), file, file.ours->bytes, file.ours->mode)
                     .exitCode,
                 0);
        QCOMPARE(repo.read(kPath), QByteArray());
        QCOMPARE(indexBlob(repo, kPath), QByteArray());
    }
};

QTEST_GUILESS_MAIN(ConflictResolveTest)
#include "tst_conflict_resolve.moc"
