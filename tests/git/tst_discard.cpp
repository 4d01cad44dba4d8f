// Discarding changes on real repositories: the bytes go to the trash (or a dated folder) first,
// the undo brings files and staged entries back exactly, and nothing is discarded without a copy.

#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

// Reads a whole file. A path that cannot be opened, such as a deleted file, gives a null
// QByteArray, and the copy check in wholeFilesAndUndo relies on that null.
QByteArray contentOf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Lists git's porcelain status for only the given paths, with untracked files shown one by one. An
// empty result means every one of those paths matches HEAD and the index. The "--" keeps a path
// from being read as an option.
QString statusOf(RepoFixture& repo, const QStringList& paths) {
    QProcess process;
    process.setWorkingDirectory(repo.path());
    process.start(QStringLiteral("git"),
                  QStringList{QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                              QStringLiteral("--untracked-files=all"), QStringLiteral("--")} +
                      paths);
    // Waits at most 60000 ms; whatever git has written by then is returned.
    process.waitForFinished(60000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Points the data folder, and with it the trash, at a place that cannot be created, while alive.
class NoTrash {
public:
    // Saves XDG_DATA_HOME, then creates an empty regular file and points the variable at a folder
    // beneath it. No folder can be made under a file, so a trash derived from XDG_DATA_HOME cannot
    // be created while this object lives.
    explicit NoTrash(const QString& parent)
        : m_saved(qgetenv("XDG_DATA_HOME")) {
        const QString blocker = QDir(parent).filePath(QStringLiteral("not-a-folder"));
        QFile file(blocker);
        file.open(QIODevice::WriteOnly);
        qputenv("XDG_DATA_HOME", QDir(blocker).filePath(QStringLiteral("share")).toUtf8());
    }
    // Puts back the value read at construction, so later tests see the usual data folder again.
    ~NoTrash() { qputenv("XDG_DATA_HOME", m_saved); }

private:
    QByteArray m_saved;
};

} // namespace

class DiscardTest : public QObject {
    Q_OBJECT

private:
    GitService m_git;
    // One temporary folder for the whole test case. The fallback folders and blocker files of
    // every test are built inside it.
    QTemporaryDir m_scratch;

    // The folder passed to each discard call for copies when the trash cannot be used.
    QString fallback() const { return m_scratch.filePath(QStringLiteral("settings/discarded")); }
    // Where discarded files land in the trash of the current data folder. Copies in
    // wholeFilesAndUndo must start with this path.
    static QString trashFiles() {
        return QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath(QStringLiteral("Trash/files"));
    }

private slots:
    // Runs once before all tests. m_scratch must be valid, since fallback() and NoTrash build
    // paths inside it.
    void initTestCase() {
        test::isolateEnvironment();
        QVERIFY(m_scratch.isValid());
    }

    // Each kind of change goes back to HEAD, its bytes wait in the trash, and the undo restores
    // the repository exactly as it was (files, index, status).
    void wholeFilesAndUndo_data() {
        // kind selects how the repository is changed before the discard; paths is the list handed
        // to discardFiles.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("paths");
        QTest::newRow("modified") << "modified" << QStringList{"f.txt"};
        QTest::newRow("staged and modified again") << "staged" << QStringList{"f.txt"};
        QTest::newRow("staged new file") << "added" << QStringList{"n.txt"};
        QTest::newRow("untracked") << "untracked" << QStringList{"dir/u.txt"};
        QTest::newRow("intent to add") << "ita" << QStringList{"n.txt"};
        QTest::newRow("deleted") << "deleted" << QStringList{"f.txt"};
        QTest::newRow("executable bit") << "exec" << QStringList{"f.txt"};
        QTest::newRow("untracked symbolic link") << "link" << QStringList{"l"};
        // Both names are passed: after git mv, g.txt is added in the index and f.txt is deleted
        // from it.
        QTest::newRow("staged rename, both paths") << "renamed" << QStringList{"g.txt", "f.txt"};
        QTest::newRow("several at once") << "several" << QStringList{"f.txt", "n.txt", "u.txt"};
        QTest::newRow("one name in two folders") << "same name" << QStringList{"a/x", "b/x"};
    }

    void wholeFilesAndUndo() {
        QFETCH(QString, kind);
        QFETCH(QStringList, paths);
        RepoFixture repo;
        // keep.txt is committed first and never changed. It is checked after the discard to show
        // that only the given paths were touched.
        repo.commitFile(QStringLiteral("keep.txt"), "keep\n", QStringLiteral("base"));
        repo.commitFile(QStringLiteral("f.txt"), "head\n", QStringLiteral("f"));
        if (kind == u"modified" || kind == u"several") {
            // The CRLF ending makes the copy prove that it keeps the bytes exactly.
            repo.write(QStringLiteral("f.txt"), "work\r\n");
        } else if (kind == u"staged") {
            repo.write(QStringLiteral("f.txt"), "staged\n");
            repo.git({"add", "f.txt"});
            // Index and working tree now both differ from HEAD, so the undo must restore both.
            repo.write(QStringLiteral("f.txt"), "work\n");
        } else if (kind == u"added") {
            repo.write(QStringLiteral("n.txt"), "new\n");
            repo.git({"add", "n.txt"});
            repo.write(QStringLiteral("n.txt"), "newer\n");
        } else if (kind == u"untracked") {
            repo.write(QStringLiteral("dir/u.txt"), "untracked\n");
        } else if (kind == u"ita") {
            repo.write(QStringLiteral("n.txt"), "intent\n");
            // add -N records an intent-to-add entry for n.txt while its content stays unstaged.
            repo.git({"add", "-N", "n.txt"});
        } else if (kind == u"deleted") {
            // No working file is left, so contentOf gives null and no copy is expected for f.txt.
            repo.remove(QStringLiteral("f.txt"));
        } else if (kind == u"exec") {
            repo.write(QStringLiteral("f.txt"), "#!/bin/sh\n");
            QFile::setPermissions(repo.filePath("f.txt"),
                                  QFile::permissions(repo.filePath("f.txt")) | QFile::ExeOwner);
        } else if (kind == u"link") {
            // The target is relative, so it resolves to keep.txt next to the link.
            QVERIFY(QFile::link(QStringLiteral("keep.txt"), repo.filePath("l")));
        } else if (kind == u"renamed") {
            repo.git({"mv", "f.txt", "g.txt"});
            repo.write(QStringLiteral("g.txt"), "head\nmore\n");
        }
        // Two files named x in different folders: their copies must not overwrite each other.
        if (kind == u"same name") {
            repo.write(QStringLiteral("a/x"), "first\n");
            repo.write(QStringLiteral("b/x"), "second\n");
        }
        // "several" adds a staged new file and an untracked one to the modified f.txt from the
        // first branch.
        if (kind == u"several") {
            repo.write(QStringLiteral("n.txt"), "new\n");
            repo.git({"add", "n.txt"});
            repo.write(QStringLiteral("u.txt"), "untracked\n");
        }
        const QString before = repo.state();
        // Bytes of each path before the discard; a path with no file maps to a null array.
        QMap<QString, QByteArray> bytes;
        for (const QString& path : paths)
            bytes.insert(path, contentOf(repo.filePath(path)));

        const DiscardOutcome outcome = m_git.discardFiles(repo.path(), paths, fallback());
        QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.message()));
        QVERIFY(outcome.record);
        QCOMPARE(statusOf(repo, paths), QString());
        QCOMPARE(contentOf(repo.filePath("keep.txt")), QByteArray("keep\n"));
        for (const DiscardedFile& file : outcome.record->files) {
            // Only a path that had no file has no copy.
            QCOMPARE(file.copy.isEmpty(), !bytes.contains(file.path) ||
                                              (bytes.value(file.path).isNull() && kind != u"link"));
            if (file.copy.isEmpty())
                continue;
            QVERIFY(file.inTrash);
            QVERIFY2(file.copy.startsWith(trashFiles()), qPrintable(file.copy));
            // A link is kept as what git records for it: its target.
            QCOMPARE(contentOf(file.copy),
                     kind == u"link" ? QByteArray("keep.txt") : bytes.value(file.path));
        }

        const GitResult undone = m_git.undoDiscard(*outcome.record);
        QVERIFY2(undone.ok(), qPrintable(undone.message()));
        QCOMPARE(repo.state(), before);
        // Checked directly as well: the executable bit and the link target must come back, not
        // only the content.
        if (kind == u"exec")
            QVERIFY(QFileInfo(repo.filePath("f.txt")).isExecutable());
        if (kind == u"link")
            QCOMPARE(QFileInfo(repo.filePath("l")).symLinkTarget(), repo.filePath("keep.txt"));
    }

    void discardedLinesCanBeUndone() {
        RepoFixture repo;
        // HEAD holds a, b, c; the working file changes b to B and appends d.
        repo.commitFile(QStringLiteral("f.txt"), "a\nb\nc\n", QStringLiteral("base"));
        repo.write(QStringLiteral("f.txt"), "a\nB\nc\nd\n");
        const QString before = repo.state();
        // After the first hunk header: " a", "-b", "+B", " c", "+d".
        const LineChoice choice{QStringLiteral("f.txt"), std::nullopt, {5}, std::nullopt};
        const DiscardOutcome outcome = m_git.discardLines(repo.path(), choice, fallback());
        QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.message()));
        QCOMPARE(repo.read(QStringLiteral("f.txt")), QByteArray("a\nB\nc\n"));
        // The copy holds the whole working file as it was before the partial discard.
        QCOMPARE(contentOf(outcome.record->files.at(0).copy), QByteArray("a\nB\nc\nd\n"));
        QVERIFY(m_git.undoDiscard(*outcome.record).ok());
        QCOMPARE(repo.state(), before);
    }

    void withoutTrashTheCopyIsDated() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("sub/f.txt"), "head\n", QStringLiteral("base"));
        repo.write(QStringLiteral("sub/f.txt"), "work\n");
        const QString before = repo.state();
        // Lives until the end of the test, so the discard cannot use the trash and must fall back
        // to the given folder.
        const NoTrash noTrash(m_scratch.path());
        const DiscardOutcome outcome =
            m_git.discardFiles(repo.path(), {QStringLiteral("sub/f.txt")}, fallback());
        QVERIFY2(outcome.result.ok(), qPrintable(outcome.result.message()));
        const DiscardedFile& file = outcome.record->files.at(0);
        QVERIFY(!file.inTrash);
        // <fallback>/<yyyyMMdd-HHmmss-zzz>/sub/f.txt
        const QString relative = QDir(fallback()).relativeFilePath(file.copy);
        // Eight digits, a dash, six digits, a dash, three digits, then the path inside the
        // repository, so the sub folder is recreated under the dated folder.
        QVERIFY2(QRegularExpression(QStringLiteral("^\\d{8}-\\d{6}-\\d{3}/sub/f\\.txt$"))
                     .match(relative)
                     .hasMatch(),
                 qPrintable(file.copy));
        QCOMPARE(contentOf(file.copy), QByteArray("work\n"));
        // The file itself is back at the HEAD content.
        QCOMPARE(repo.read(QStringLiteral("sub/f.txt")), QByteArray("head\n"));
        QVERIFY(m_git.undoDiscard(*outcome.record).ok());
        QCOMPARE(repo.state(), before);
    }

    void nothingIsDiscardedWithoutACopy() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("f.txt"), "a\nb\n", QStringLiteral("base"));
        repo.write(QStringLiteral("f.txt"), "a\nB\n");
        repo.write(QStringLiteral("u.txt"), "untracked\n");
        const QString before = repo.state();
        const NoTrash noTrash(m_scratch.path());
        const QString blocked = m_scratch.filePath(QStringLiteral("blocked"));
        // blocked is a regular file, so noFolder below it can never be created. With the trash
        // also blocked, no copy can be written anywhere.
        QFile(blocked).open(QIODevice::WriteOnly);
        const QString noFolder = QDir(blocked).filePath(QStringLiteral("discarded"));

        const DiscardOutcome whole = m_git.discardFiles(
            repo.path(), {QStringLiteral("f.txt"), QStringLiteral("u.txt")}, noFolder);
        const LineChoice choice{QStringLiteral("f.txt"), std::nullopt, {2, 3}, std::nullopt};
        const DiscardOutcome lines = m_git.discardLines(repo.path(), choice, noFolder);
        // Both calls must fail without a record, and the error text starts with the key, a line
        // feed and the first path that could not be copied.
        for (const DiscardOutcome& outcome : {whole, lines}) {
            QVERIFY(!outcome.result.ok());
            QVERIFY(!outcome.record);
            QVERIFY2(outcome.result.stdErr.startsWith(QStringLiteral("discardCopyFailed:\nf.txt")),
                     qPrintable(outcome.result.stdErr));
        }
        // Nothing changed: f.txt keeps its edit and u.txt still exists.
        QCOMPARE(repo.state(), before);
    }

    void undoKeepsLaterWork() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("f.txt"), "head\n", QStringLiteral("base"));
        repo.write(QStringLiteral("f.txt"), "work\n");
        DiscardOutcome outcome =
            m_git.discardFiles(repo.path(), {QStringLiteral("f.txt")}, fallback());
        QVERIFY(outcome.result.ok());
        // New work in the discarded file after the discard.
        repo.write(QStringLiteral("f.txt"), "typed after the discard\n");
        const QString edited = repo.state();
        const GitResult changed = m_git.undoDiscard(*outcome.record);
        // The undo is refused with the key and the changed path, and the new work is left as it
        // is.
        QCOMPARE(changed.stdErr, QStringLiteral("undoFileChanged:\nf.txt"));
        QCOMPARE(repo.state(), edited);

        // The file again holds what the discard left, head\n. With the copy deleted, the undo must
        // report it missing and leave the file alone.
        repo.write(QStringLiteral("f.txt"), "head\n");
        QFile::remove(outcome.record->files.at(0).copy);
        const GitResult missing = m_git.undoDiscard(*outcome.record);
        QVERIFY(missing.stdErr.startsWith(QStringLiteral("undoCopyMissing:\n")));
        QCOMPARE(repo.read(QStringLiteral("f.txt")), QByteArray("head\n"));
    }

    void conflictsAndFoldersAreRefused() {
        RepoFixture repo;
        repo.makeConflict();
        repo.write(QStringLiteral("nested/inner.txt"), "x\n");
        const QString before = repo.state();
        // A conflicted file and a folder of untracked files are each refused, with no record and
        // no change to the repository.
        for (const QString& path : {QStringLiteral("conflict.txt"), QStringLiteral("nested")}) {
            const DiscardOutcome outcome = m_git.discardFiles(repo.path(), {path}, fallback());
            QVERIFY2(!outcome.result.ok(), qPrintable(path));
            QVERIFY(!outcome.record);
        }
        QCOMPARE(repo.state(), before);
    }
};

QTEST_MAIN(DiscardTest)
#include "tst_discard.moc"
