// Diffs of working-tree files and the preview of new files.

#include "git/GitError.h"
#include "git/GitService.h"
#include "support/RepoFixture.h"

#include <QFile>
#include <QtTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

// Exact messages the service returns in place of a diff. The tests compare whole strings, so any
// change in wording must be matched here.
const QString kMoved = QStringLiteral("Файл уже перемещён или удалён.");
const QString kLink = QStringLiteral("Символическая ссылка — текстовый diff недоступен.");
const QString kLarge = QStringLiteral(
    "Файл больше 1 МБ. Для безопасности предпросмотр большого нового файла отключён.");
const QString kBinary = QStringLiteral("Бинарный файл — текстовый diff недоступен.");
const QString kLimit = QStringLiteral("… предпросмотр ограничен 1000 строками");

QByteArray numberedLines(int count) {
    QByteArray text;
    for (int i = 1; i <= count; ++i)
        text += "line " + QByteArray::number(i) + '\n';
    return text;
}

} // namespace

class FileDiffTest : public QObject {
    Q_OBJECT

private:
    GitService m_git;

private slots:
    void initTestCase() { test::isolateEnvironment(); }

    // content is written as the untracked new.txt; expected is the whole unstaged text. The
    // preview has a /dev/null header, a hunk header with the line count, and one "+" line per line
    // of content, with no line feed after the last. So "a\nb" and "a\nb\n" would both show +1,2,
    // "\n" shows one empty "+" line, and an empty file shows nothing.
    void newFilePreview_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("expected");

        QTest::newRow("empty") << QByteArray() << QString();
        QTest::newRow("one line") << QByteArray("hello\n")
                                  << QStringLiteral(
                                         "--- /dev/null\n+++ b/new.txt\n@@ -0,0 +1,1 @@\n+hello");
        QTest::newRow("no final line feed")
            << QByteArray("a\nb")
            << QStringLiteral("--- /dev/null\n+++ b/new.txt\n@@ -0,0 +1,2 @@\n+a\n+b");
        QTest::newRow("only a line feed")
            << QByteArray("\n")
            << QStringLiteral("--- /dev/null\n+++ b/new.txt\n@@ -0,0 +1,1 @@\n+");
        // Lines are split on line feeds only, so each carriage return stays at the end of its "+"
        // line.
        QTest::newRow("CRLF kept")
            << QByteArray("a\r\nb\r\n")
            << QStringLiteral("--- /dev/null\n+++ b/new.txt\n@@ -0,0 +1,2 @@\n+a\r\n+b\r");
        QTest::newRow("Cyrillic") << QStringLiteral("привет\n").toUtf8()
                                  << QStringLiteral(
                                         "--- /dev/null\n+++ b/new.txt\n@@ -0,0 +1,1 @@\n+привет");
        // Bytes that are not valid UTF-8, including a sequence cut off at the end, make the file
        // count as binary.
        QTest::newRow("invalid UTF-8") << QByteArray("ok\n\xff\xfe\n") << kBinary;
        QTest::newRow("UTF-8 cut at the end") << QByteArray("ok \xd0") << kBinary;
        // Valid UTF-8, but git takes a zero byte among the first 8000 for a binary file.
        QTest::newRow("zero byte") << QByteArray("text\n\0more\n", 11) << kBinary;
        // The zero byte sits at offset 7999, the last of the first 8000 bytes, and still counts.
        QTest::newRow("zero byte after 7999 bytes")
            << QByteArray(7999, 'a') + QByteArray(1, '\0') << kBinary;
        // Exactly 1048576 bytes are still previewed, as one line without a line feed; a single
        // byte more gives kLarge.
        QTest::newRow("1 MiB exactly") << QByteArray(1048576, 'a')
                                       << QStringLiteral("--- /dev/null\n+++ b/new.txt\n"
                                                         "@@ -0,0 +1,1 @@\n+") +
                                              QString(1048576, u'a');
        QTest::newRow("1 MiB and one byte") << QByteArray(1048577, 'a') << kLarge;
    }
    void newFilePreview() {
        QFETCH(QByteArray, content);
        QFETCH(QString, expected);
        RepoFixture repo;
        repo.write(QStringLiteral("new.txt"), content);
        const GitFileDiff diff =
            m_git.diffFile(repo.path(), QStringLiteral("new.txt"), QStringLiteral("??"));
        QVERIFY(diff.newFile);
        QCOMPARE(diff.stagedText, QString());
        QCOMPARE(diff.unstagedText, expected);
    }

    // Runs the cases just at, just over and far over the 1000-line cap, with and without a final
    // line feed.
    void previewStopsAt1000Lines_data() {
        QTest::addColumn<int>("lines");
        QTest::addColumn<bool>("finalLineFeed");
        QTest::newRow("1000") << 1000 << true;
        QTest::newRow("1001") << 1001 << true;
        QTest::newRow("1001 without final line feed") << 1001 << false;
        QTest::newRow("5000") << 5000 << true;
    }
    void previewStopsAt1000Lines() {
        QFETCH(int, lines);
        QFETCH(bool, finalLineFeed);
        RepoFixture repo;
        QByteArray content = numberedLines(lines);
        // Drops the final line feed; the line count stays the same.
        if (!finalLineFeed)
            content.chop(1);
        repo.write(QStringLiteral("dir/many.txt"), content);
        const QString preview =
            GitService::untrackedFileDiff(repo.path(), QStringLiteral("dir/many.txt"));
        const QStringList out = preview.split(u'\n');
        QCOMPARE(out.at(1), QStringLiteral("+++ b/dir/many.txt"));
        QCOMPARE(out.at(2), QStringLiteral("@@ -0,0 +1,%1 @@").arg(lines));
        const qsizetype shown = std::min(lines, 1000);
        QCOMPARE(out.size(), 3 + shown + (lines > 1000 ? 1 : 0));
        QCOMPARE(out.at(3), QStringLiteral("+line 1"));
        QCOMPARE(out.at(2 + shown), QStringLiteral("+line %1").arg(shown));
        if (lines > 1000)
            QCOMPARE(out.last(), kLimit);
    }

    void previewOfWhatIsNoTextFile() {
        RepoFixture repo;
        // A path with no file behind it gives kMoved.
        QCOMPARE(GitService::untrackedFileDiff(repo.path(), QStringLiteral("gone.txt")), kMoved);

        repo.write(QStringLiteral("target.txt"), "x\n");
        QVERIFY(QFile::link(QStringLiteral("target.txt"), repo.filePath(QStringLiteral("link"))));
        QCOMPARE(GitService::untrackedFileDiff(repo.path(), QStringLiteral("link")), kLink);
        // A link whose target does not exist still gives kLink, so the link is recognised without
        // following it.
        QVERIFY(QFile::link(QStringLiteral("nowhere"), repo.filePath(QStringLiteral("dangling"))));
        QCOMPARE(GitService::untrackedFileDiff(repo.path(), QStringLiteral("dangling")), kLink);

        // A nested repository is listed by status as an untracked folder.
        repo.git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("sub")});
        // The folder is named with its trailing slash, as status lists it.
        QCOMPARE(GitService::untrackedFileDiff(repo.path(), QStringLiteral("sub/")), kBinary);
#ifndef Q_OS_WIN
        // A pipe is never opened: reading it would wait for a writer forever.
        QCOMPARE(
            ::mkfifo(QFile::encodeName(repo.filePath(QStringLiteral("pipe"))).constData(), 0600),
            0);
        // The named pipe gets kBinary.
        QCOMPARE(GitService::untrackedFileDiff(repo.path(), QStringLiteral("pipe")), kBinary);
#endif
    }

    void trackedFileStagedAndUnstaged() {
        RepoFixture repo;
        // The brackets in the name, and a similar name changed alongside it, check that only this
        // one file is diffed.
        repo.commitFile(QStringLiteral("a [1].txt"), "one\ntwo\n", QStringLiteral("base"));
        repo.commitFile(QStringLiteral("a1.txt"), "decoy\n", QStringLiteral("decoy"));
        repo.write(QStringLiteral("a [1].txt"), "one\nTWO\n");
        // TWO is staged and ONE stays in the working tree, giving status MM. The staged text must
        // hold only two to TWO, and the unstaged text only one to ONE.
        repo.git({QStringLiteral("add"), QStringLiteral("--all")});
        repo.write(QStringLiteral("a [1].txt"), "ONE\nTWO\n");
        repo.write(QStringLiteral("a1.txt"), "changed decoy\n");

        const GitFileDiff diff =
            m_git.diffFile(repo.path(), QStringLiteral("a [1].txt"), QStringLiteral("MM"));
        QVERIFY(!diff.newFile);
        QVERIFY2(diff.stagedText.contains(QStringLiteral("-two\n+TWO\n")),
                 qPrintable(diff.stagedText));
        QVERIFY(!diff.stagedText.contains(QStringLiteral("-one")));
        QVERIFY2(diff.unstagedText.contains(QStringLiteral("-one\n+ONE\n")),
                 qPrintable(diff.unstagedText));
        QVERIFY(!diff.unstagedText.contains(QStringLiteral("decoy")));
    }

    // A diff past the cap keeps its first whole lines, says it was cut, and never holds more
    // than the cap: a large staged or changed file cannot fill the memory.
    void largeDiffsAreCut() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("big.txt"), "base\n", QStringLiteral("base"));
        repo.commitFile(QStringLiteral("small.txt"), "one\n", QStringLiteral("small"));
        // About limit/4 lines. Every diff line is longer than four bytes ("+staged 1\n" is ten),
        // so both the staged and the unstaged diff exceed fileDiffLimit.
        const int lines = static_cast<int>(3 * GitService::fileDiffLimit / 12);
        QByteArray staged;
        QByteArray working;
        for (int i = 1; i <= lines; ++i) {
            staged += "staged " + QByteArray::number(i) + '\n';
            working += "worktree " + QByteArray::number(i) + '\n';
        }
        repo.write(QStringLiteral("big.txt"), staged);
        repo.git({QStringLiteral("add"), QStringLiteral("big.txt")});
        repo.write(QStringLiteral("big.txt"), working);
        // small.txt has a small working change that must not be cut.
        repo.write(QStringLiteral("small.txt"), "two\n");

        const GitFileDiff big =
            m_git.diffFile(repo.path(), QStringLiteral("big.txt"), QStringLiteral("MM"));
        QVERIFY(big.stagedTruncated);
        QVERIFY(big.unstagedTruncated);
        // Each cut text starts with its header, fits within fileDiffLimit in UTF-8 bytes, keeps
        // more than half of it, and ends with a line feed.
        for (const QString& text : {big.stagedText, big.unstagedText}) {
            QVERIFY(text.startsWith(QStringLiteral("diff --git a/big.txt b/big.txt\n")));
            QVERIFY2(text.toUtf8().size() <= GitService::fileDiffLimit,
                     qPrintable(QString::number(text.toUtf8().size())));
            // Far more than a screenful is kept, and it ends after a whole line.
            QVERIFY(text.toUtf8().size() > GitService::fileDiffLimit / 2);
            QVERIFY(text.endsWith(u'\n'));
        }
        // The staged diff goes from the base to the staged lines, and the unstaged one from the
        // staged lines to the working lines.
        QVERIFY(big.stagedText.contains(QStringLiteral("\n-base\n+staged 1\n+staged 2\n")));
        QVERIFY(big.unstagedText.contains(QStringLiteral("\n-staged 1\n-staged 2\n")));

        const GitFileDiff small =
            m_git.diffFile(repo.path(), QStringLiteral("small.txt"), QStringLiteral(" M"));
        QVERIFY(!small.stagedTruncated);
        QVERIFY(!small.unstagedTruncated);
        QVERIFY(small.unstagedText.endsWith(QStringLiteral("-one\n+two\n")));
    }

    void stagedRenameWithOldPath() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("old.txt"), numberedLines(20), QStringLiteral("base"));
        repo.git({QStringLiteral("mv"), QStringLiteral("old.txt"), QStringLiteral("new.txt")});
        // The old path goes in as the fourth argument; the staged text must show the rename, and
        // with no working change the unstaged text is empty.
        const GitFileDiff diff = m_git.diffFile(repo.path(), QStringLiteral("new.txt"),
                                                QStringLiteral("R "), QStringLiteral("old.txt"));
        QVERIFY2(diff.stagedText.contains(QStringLiteral("rename from old.txt\nrename to new.txt")),
                 qPrintable(diff.stagedText));
        QCOMPARE(diff.unstagedText, QString());
    }

    // Text in a legacy encoding is shown as far as it decodes; the diff never fails for it.
    void legacyEncodedText_data() {
        QTest::addColumn<QByteArray>("before");
        QTest::addColumn<QByteArray>("after");
        QTest::addColumn<QString>("status"); // "M " staged, " M" in the working tree
        QTest::newRow("Windows-1251, staged")
            << QByteArray("name: \xcf\xf0\xe8\xe2\xe5\xf2\n") // "Привет"
            << QByteArray("name: \xcc\xe8\xf0\n")             // "Мир"
            << QStringLiteral("M ");
        QTest::newRow("KOI8-R, in the working tree")
            << QByteArray("name: \xf0\xd2\xc9\xd7\xc5\xd4\n") // "Привет"
            << QByteArray("name: \xed\xc9\xd2\n")             // "Мир"
            << QStringLiteral(" M");
        QTest::newRow("Latin-1, staged") << QByteArray("name: caf\xe9\n")
                                         << QByteArray("name: na\xefve\n") << QStringLiteral("M ");
    }
    // The first line changes between before and after while "same" stays as context. The change is
    // staged only when status starts with M.
    void legacyEncodedText() {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(QString, status);
        RepoFixture repo;
        repo.commitFile(QStringLiteral("legacy.txt"), before + "same\n", QStringLiteral("base"));
        repo.write(QStringLiteral("legacy.txt"), after + "same\n");
        if (status.startsWith(u'M'))
            repo.git({QStringLiteral("add"), QStringLiteral("legacy.txt")});

        const GitFileDiff diff = m_git.diffFile(repo.path(), QStringLiteral("legacy.txt"), status);
        // The status decides which side holds the change; the other side must be empty.
        const QString& text = status.startsWith(u'M') ? diff.stagedText : diff.unstagedText;
        QCOMPARE((status.startsWith(u'M') ? diff.unstagedText : diff.stagedText), QString());
        QVERIFY2(text.contains(QStringLiteral("\n-name: ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\n+name: ")), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("\n same")), qPrintable(text));
        // The undecodable bytes became replacement characters, not something else.
        QVERIFY(text.contains(QChar(QChar::ReplacementCharacter)));
    }

    // File names with characters beyond ASCII appear as they are in every diff header, not as
    // octal escapes of their bytes.
    void pathsInHeadersAreUnescaped_data() {
        QTest::addColumn<QString>("path");
        // The diff column picks which of the three kinds of diff is read.
        QTest::addColumn<int>("diff"); // 0 working tree, 1 commit, 2 stash
        // A Cyrillic folder and file name, and a name with an emoji and a space.
        for (const QString& path :
             {QStringLiteral("папка/файл.txt"), QStringLiteral("emoji 🙂.txt")}) {
            QTest::addRow("%s, working tree", qPrintable(path)) << path << 0;
            QTest::addRow("%s, commit", qPrintable(path)) << path << 1;
            QTest::addRow("%s, stash", qPrintable(path)) << path << 2;
        }
    }
    void pathsInHeadersAreUnescaped() {
        QFETCH(QString, path);
        QFETCH(int, diff);
        RepoFixture repo;
        repo.commitFile(path, "one\n", QStringLiteral("base"));
        repo.write(path, "two\n");
        QString text;
        // The working change is read directly, or committed by the fixture and read as the first
        // file of that commit, or stashed and read as the first stash.
        if (diff == 0) {
            text = m_git.diffFile(repo.path(), path, QStringLiteral(" M")).unstagedText;
        } else if (diff == 1) {
            const GitCommitDetails details =
                m_git.commitDetails(repo.path(), repo.commit(QStringLiteral("change")));
            text = m_git
                       .commitFileDiff(repo.path(), details,
                                       m_git.commitFiles(repo.path(), details, 0).at(0), 0)
                       .text;
        } else {
            repo.git({QStringLiteral("stash"), QStringLiteral("-q")});
            text = m_git.stashDiff(repo.path(), m_git.loadStashes(repo.path()).at(0)).text;
        }
        // The name must appear literally in the "diff --git" header.
        QVERIFY2(text.startsWith(QStringLiteral("diff --git a/%1 b/%1\n").arg(path)),
                 qPrintable(text));
        // git ends a name with a space in it with a tab here.
        QVERIFY2(text.contains(QStringLiteral("\n+++ b/%1").arg(path)), qPrintable(text));
    }

    void failureCarriesTheRunsMessage() {
        RepoFixture parent(false);
        // This folder is never created, so diffFile must throw.
        const QString missing = parent.filePath(QStringLiteral("missing"));
        try {
            m_git.diffFile(missing, QStringLiteral("a.txt"), QStringLiteral(" M"));
            QFAIL("diffFile did not fail in a missing folder");
        } catch (const GitError& error) {
            // The GitError message is a fixed prefix followed by the missing path.
            QCOMPARE(error.message(), QStringLiteral("Папка не найдена: ") + missing);
        }
    }
};

QTEST_GUILESS_MAIN(FileDiffTest)
#include "tst_file_diff.moc"
