// Staging, unstaging and discarding chosen lines on real repositories: every shape of patch is
// checked against the index (`git show :path`) and the working file, byte for byte.

#include "git/GitService.h"
#include "git/LinePatch.h"
#include "support/RepoFixture.h"

#include <QFile>
#include <QProcess>
#include <QtTest>

using namespace corvant;
using corvant::test::RepoFixture;

namespace {

// The bytes git prints and whether it succeeded; the fixture's runner drops a failure's output.
struct Run {
    // Bytes from standard output; an empty output may come back as a null array, so callers use
    // exitCode to tell a failure from empty content.
    QByteArray out;
    int exitCode = 0;
};

// Runs git directly rather than through the fixture, so a failing command still yields its output
// and exit code; waits at most 60 seconds.
Run run(const RepoFixture& repo, const QStringList& args) {
    QProcess process;
    process.setWorkingDirectory(repo.path());
    process.start(QStringLiteral("git"), args);
    // Closing standard input at once means a git command that reads stdin sees end of input
    // instead of waiting.
    process.closeWriteChannel();
    process.waitForFinished(60000);
    return {process.readAllStandardOutput(), process.exitCode()};
}

// The staged bytes of `path`; null when the index has no such file.
QByteArray staged(const RepoFixture& repo, const QString& path) {
    // `git show :path` prints the index entry of `path` and exits non-zero when the index has no
    // such path.
    const Run shown = run(repo, {QStringLiteral("show"), QStringLiteral(":") + path});
    // A success with no output becomes a non-null empty array, so an empty staged file compares
    // unequal to absent(); any failure gives null. For example, unstaging every line of a new file
    // must leave the index without the path, which is what absent() stands for in the rows.
    return shown.exitCode == 0 ? (shown.out.isNull() ? QByteArray("") : shown.out) : QByteArray();
}

// `ls-files -s` prints the mode first, then the hash and stage; patchShapes keeps only the part
// before the first space. The result is empty when the path is not in the index.
QString indexLine(const RepoFixture& repo, const QString& path) {
    return QString::fromUtf8(
        run(repo, {QStringLiteral("ls-files"), QStringLiteral("-s"), QStringLiteral("--"), path})
            .out);
}

// A working file's bytes; null when there is none.
QByteArray working(const RepoFixture& repo, const QString& path) {
    QFile file(repo.filePath(path));
    // A missing working file cannot be opened, which gives a null array, the same way the data
    // rows write a deleted file.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // An existing empty file becomes a non-null empty array, so it never equals absent().
    return bytes.isNull() ? QByteArray("") : bytes;
}

// The positions of the given diff lines, counted from the first hunk header, as a view passes
// them; every text must be found exactly once.
QList<int> positionsOf(const QByteArray& diff, const QList<QByteArray>& texts) {
    const std::optional<ParsedDiff> parsed = parseDiff(diff);
    // When the diff cannot be parsed, the result is empty; the size check in patchShapes then
    // fails for any row that chose lines.
    if (!parsed)
        return {};
    QList<int> positions;
    for (const QByteArray& text : texts) {
        // Position 0 is the first hunk header, so in the diff of "a\nb\nc\n" against "a\nB\nc\n",
        // "-b" is at 2 and "+B" at 3.
        const qsizetype at = parsed->lines.indexOf(text);
        // A text that is missing or appears twice cannot name one line, so the whole result is
        // dropped rather than guessing.
        if (at < 0 || parsed->lines.lastIndexOf(text) != at)
            return {};
        positions << static_cast<int>(at);
    }
    return positions;
}

// The null array marks "no file" in HEAD, index or working tree and "as HEAD" in the index column;
// it differs from QByteArray("").
QByteArray absent() {
    return QByteArray();
}

} // namespace

class LineStagingTest : public QObject {
    Q_OBJECT

private:
    // One service serves every row and every test.
    GitService m_git;
    // The temporary directory lives for the whole run; initTestCase checks that it was created.
    QTemporaryDir m_settings;

    // The path handed to discardLines as its third argument; it lies in m_settings, outside every
    // test repository.
    QString fallback() const { return m_settings.filePath(QStringLiteral("discarded")); }

    // HEAD has `head` (null: no such file), the index `index` (null: as HEAD), the working
    // tree `work` (null: deleted). `setup` adds: "ita" (git add -N), "exec" (the working file
    // becomes executable), "rename:<old>" (the file was committed as <old> and moved with git mv).
    static void build(RepoFixture& repo, const QString& path, const QByteArray& head,
                      const QByteArray& index, const QByteArray& work, const QString& setup) {
        // Commits an unrelated file first, so HEAD exists even in rows where `head` is null.
        repo.commitFile(QStringLiteral("other.txt"), "other\n", QStringLiteral("base"));
        // mid(7) drops the seven characters of "rename:", so "rename:old.txt" gives "old.txt".
        const QString renamedFrom =
            setup.startsWith(QStringLiteral("rename:")) ? setup.mid(7) : QString();
        if (!head.isNull()) {
            repo.commitFile(renamedFrom.isEmpty() ? path : renamedFrom, head,
                            QStringLiteral("head"));
        }
        // The move comes after the commit, so the index holds the rename while HEAD still has the
        // old name.
        if (!renamedFrom.isEmpty())
            repo.git({QStringLiteral("mv"), renamedFrom, path});
        // The index content is staged before the working file is written, so the two can differ;
        // reversing the order would stage `work` instead.
        if (!index.isNull()) {
            repo.write(path, index);
            repo.git({QStringLiteral("add"), QStringLiteral("--"), path});
        }
        // A null `work` deletes the file, giving the deleted-file rows.
        if (work.isNull())
            repo.remove(path);
        else
            repo.write(path, work);
        // `add -N` runs after the working file exists, so the path enters the index as
        // intent-to-add with no content staged.
        if (setup == QLatin1String("ita"))
            repo.git({QStringLiteral("add"), QStringLiteral("-N"), QStringLiteral("--"), path});
        // Only the owner's execute bit is added, and only to the working file, so the diff carries
        // a mode change next to the line changes.
        if (setup == QLatin1String("exec"))
            QFile::setPermissions(repo.filePath(path),
                                  QFile::permissions(repo.filePath(path)) | QFile::ExeOwner);
    }

private slots:
    void initTestCase() {
        // Called before any repository is built, so every git command in the run sees the same
        // environment.
        test::isolateEnvironment();
        QVERIFY(m_settings.isValid());
    }

    void patchShapes_data() {
        QTest::addColumn<QString>("action"); // stage, unstage, discard
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("oldPath");
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("index");
        QTest::addColumn<QByteArray>("work");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QList<QByteArray>>("chosen");
        QTest::addColumn<QByteArray>("expectIndex");
        QTest::addColumn<QByteArray>("expectWork"); // discard only; the others keep the file

        using L = QList<QByteArray>;
        const QString none;
        // Each CRLF line carries its "\r" into the diff text, so the chosen texts read like
        // "-b\r".
        const QByteArray crlf = "a\r\nb\r\nc\r\nd\r\n";
        // The working file also appends "E", which is not chosen, so the index gets only b→B.
        QTest::newRow("crlf: a replaced line")
            << "stage"
            << "f.txt" << none << crlf << absent() << QByteArray("a\r\nB\r\nc\r\nd\r\nE\r\n")
            << none << L{"-b\r", "+B\r"} << QByteArray("a\r\nB\r\nc\r\nd\r\n") << absent();
        QTest::newRow("crlf: the line added at the end")
            << "stage"
            << "f.txt" << none << crlf << absent() << QByteArray("a\r\nB\r\nc\r\nd\r\nE\r\n")
            << none << L{"+E\r"} << QByteArray("a\r\nb\r\nc\r\nd\r\nE\r\n") << absent();
        QTest::newRow("no final newline: the replacement")
            << "stage"
            << "f.txt" << none << QByteArray("one\ntwo\nlast") << absent()
            << QByteArray("one\ntwo\nLAST\n") << none << L{"-last", "+LAST"}
            << QByteArray("one\ntwo\nLAST\n") << absent();
        // Staging "+LAST" alone keeps "last", which now needs a newline because a line follows it:
        // "one\ntwo\nlast\nLAST\n".
        QTest::newRow("no final newline: only the added line")
            << "stage"
            << "f.txt" << none << QByteArray("one\ntwo\nlast") << absent()
            << QByteArray("one\ntwo\nLAST\n") << none << L{"+LAST"}
            << QByteArray("one\ntwo\nlast\nLAST\n") << absent();
        QTest::newRow("no final newline: only the removed line")
            << "stage"
            << "f.txt" << none << QByteArray("one\ntwo\nlast") << absent()
            << QByteArray("one\ntwo\nLAST\n") << none << L{"-last"} << QByteArray("one\ntwo\n")
            << absent();
        // The added last line has no newline in the working file, and the index must keep it that
        // way.
        QTest::newRow("no final newline: a last line added without one")
            << "stage"
            << "f.txt" << none << QByteArray("one\ntwo\n") << absent()
            << QByteArray("one\ntwo\nthree") << none << L{"+three"} << QByteArray("one\ntwo\nthree")
            << absent();
        QTest::newRow("adjacent added lines: the second")
            << "stage"
            << "f.txt" << none << QByteArray("a\nb\n") << absent() << QByteArray("a\nx1\nx2\nb\n")
            << none << L{"+x2"} << QByteArray("a\nx2\nb\n") << absent();
        // The working file removes both b and d; only "-d" is chosen, so b stays in the index.
        QTest::newRow("a removed line not chosen stays")
            << "stage"
            << "f.txt" << none << QByteArray("a\nb\nc\nd\n") << absent() << QByteArray("a\nc\n")
            << none << L{"-d"} << QByteArray("a\nb\nc\n") << absent();
        // Traced: HEAD a, old1, old2, z; removing old1 and adding new2 while old2 stays gives
        // "a\nold2\nnew2\nz\n".
        QTest::newRow("half of a replaced block")
            << "stage"
            << "f.txt" << none << QByteArray("a\nold1\nold2\nz\n") << absent()
            << QByteArray("a\nnew1\nnew2\nz\n") << none << L{"-old1", "+new2"}
            << QByteArray("a\nold2\nnew2\nz\n") << absent();

        QByteArray twenty;
        for (int i = 1; i <= 20; ++i)
            twenty += "l" + QByteArray::number(i) + '\n';
        QByteArray twentyChanged = twenty;
        // l1/l2 and l19 are far enough apart for the diff to show two hunks, so the chosen
        // positions lie in the second one.
        twentyChanged.replace("l1\nl2\n", "L1\nl2\nins\n").replace("l19\n", "L19\n");
        QByteArray onlyLast = twenty;
        onlyLast.replace("l19\n", "L19\n");
        QTest::newRow("the second of two hunks")
            << "stage"
            << "f.txt" << none << twenty << absent() << twentyChanged << none << L{"-l19", "+L19"}
            << onlyLast << absent();
        // Here the index already holds every change; unstaging the l19 pair turns only that line
        // back in the index.
        QTest::newRow("unstage the second of two hunks")
            << "unstage"
            << "f.txt" << none << twenty << twentyChanged << twentyChanged << none
            << L{"-l19", "+L19"} << QByteArray(twentyChanged).replace("L19\n", "l19\n") << absent();

        QTest::newRow("intent-to-add: one line of the new file")
            << "stage"
            << "n.txt" << none << absent() << absent() << QByteArray("n1\nn2\nn3\n") << "ita"
            << L{"+n2"} << QByteArray("n2\n") << absent();
        QTest::newRow("untracked: two lines")
            << "stage"
            << "n.txt" << none << absent() << absent() << QByteArray("n1\nn2\nn3\n") << none
            << L{"+n1", "+n3"} << QByteArray("n1\nn3\n") << absent();
        // "n3" is the last line and has no line ending, so its diff text has no "\r" and the index
        // gets exactly "n3".
        QTest::newRow("untracked crlf without final newline: the last line")
            << "stage"
            << "n.txt" << none << absent() << absent() << QByteArray("n1\r\nn2\r\nn3") << none
            << L{"+n3"} << QByteArray("n3") << absent();
        QTest::newRow("a deleted file: one line")
            << "stage"
            << "d.txt" << none << QByteArray("d1\nd2\nd3\n") << absent() << absent() << none
            << L{"-d2"} << QByteArray("d1\nd3\n") << absent();
        // Choosing every removed line removes the index entry itself, not just its content.
        QTest::newRow("a deleted file: every line")
            << "stage"
            << "d.txt" << none << QByteArray("d1\nd2\n") << absent() << absent() << none
            << L{"-d1", "-d2"} << absent() << absent();
        QTest::newRow("mode change: lines only")
            << "stage"
            << "m.sh" << none << QByteArray("a\nb\nc\n") << absent() << QByteArray("a\nB\nc\nd\n")
            << "exec" << L{"-b", "+B"} << QByteArray("a\nB\nc\n") << absent();

        QTest::newRow("unstage an added line")
            << "unstage"
            << "f.txt" << none << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\nD\n")
            << QByteArray("a\nB\nc\nD\n") << none << L{"+D"} << QByteArray("a\nB\nc\n") << absent();
        // Only "-y" is unstaged: y comes back before Y and gains "\n", not "\r\n", since it had no
        // ending in HEAD; Y keeps its "\r\n".
        QTest::newRow("unstage crlf: the removed last line without newline")
            << "unstage"
            << "f.txt" << none << QByteArray("x\r\ny") << QByteArray("x\r\nY\r\n")
            << QByteArray("x\r\nY\r\n") << none << L{"-y"} << QByteArray("x\r\ny\nY\r\n")
            << absent();
        // Unstaging only "+Y\r" takes Y out of the index while y stays removed, leaving "x\r\n".
        QTest::newRow("unstage crlf: the added line only")
            << "unstage"
            << "f.txt" << none << QByteArray("x\r\ny") << QByteArray("x\r\nY\r\n")
            << QByteArray("x\r\nY\r\n") << none << L{"+Y\r"} << QByteArray("x\r\n") << absent();
        QTest::newRow("unstage one line of a new file")
            << "unstage"
            << "n.txt" << none << absent() << QByteArray("n1\nn2\nn3\n")
            << QByteArray("n1\nn2\nn3\n") << none << L{"+n2"} << QByteArray("n1\nn3\n") << absent();
        QTest::newRow("unstage every line of a new file")
            << "unstage"
            << "n.txt" << none << absent() << QByteArray("n1\nn2\n") << QByteArray("n1\nn2\n")
            << none << L{"+n1", "+n2"} << absent() << absent();
        // The row passes the old name as oldPath, so both the diff and the choice see the rename;
        // R3 goes back to r3 under new.txt.
        QTest::newRow("unstage a line of a renamed file")
            << "unstage"
            << "new.txt"
            << "old.txt" << QByteArray("r1\nr2\nr3\nr4\nr5\n") << QByteArray("r1\nr2\nR3\nr4\nr5\n")
            << QByteArray("r1\nr2\nR3\nr4\nr5\n") << "rename:old.txt" << L{"-r3", "+R3"}
            << QByteArray("r1\nr2\nr3\nr4\nr5\n") << absent();

        // Discard touches only the working file; the index stays as HEAD, so expectIndex equals
        // HEAD's content.
        QTest::newRow("discard an added line")
            << "discard"
            << "f.txt" << none << QByteArray("a\nb\nc\n") << absent() << QByteArray("a\nB\nc\nD\n")
            << none << L{"+D"} << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\n");
        // The removed "b\r\n" returns between a and c, while "E" without a final newline, not
        // chosen, stays as it was.
        QTest::newRow("discard crlf: a removed line comes back")
            << "discard"
            << "f.txt" << none << crlf << absent() << QByteArray("a\r\nc\r\nd\r\nE") << none
            << L{"-b\r"} << crlf << QByteArray("a\r\nb\r\nc\r\nd\r\nE");
        // Dropping n1 and n3 leaves n2; it had a newline in the file because n3 followed it, so
        // the result is "n2\n".
        QTest::newRow("discard two lines of an untracked file")
            << "discard"
            << "n.txt" << none << absent() << absent() << QByteArray("n1\nn2\nn3") << none
            << L{"+n1", "+n3"} << absent() << QByteArray("n2\n");
    }

    void patchShapes() {
        QFETCH(QString, action);
        QFETCH(QString, path);
        QFETCH(QString, oldPath);
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, index);
        QFETCH(QByteArray, work);
        QFETCH(QString, setup);
        QFETCH(QList<QByteArray>, chosen);
        QFETCH(QByteArray, expectIndex);
        QFETCH(QByteArray, expectWork);

        RepoFixture repo;
        build(repo, path, head, index, work, setup);
        // An empty oldPath means no rename.
        const std::optional<QString> old =
            oldPath.isEmpty() ? std::nullopt : std::optional<QString>(oldPath);
        // The last argument is true only for unstage, so positions are taken from the diff that
        // this row's action works on.
        const GitResult diff = m_git.lineDiff(repo.path(), path, old, action == u"unstage");
        QVERIFY2(diff.ok(), qPrintable(diff.message()));
        // The last field stays empty here; choiceOnAnOlderDiff fills it with the lines as shown.
        LineChoice choice{path, old, positionsOf(*diff.bytes, chosen), std::nullopt};
        // Fails when positionsOf gave nothing because a chosen text was missing or not unique.
        QCOMPARE(choice.lines.size(), chosen.size());
        const QString modeBefore = indexLine(repo, path).section(u' ', 0, 0);
        // Taken before the action: staging and unstaging must leave the working file byte for byte
        // as it was.
        const QByteArray workBefore = working(repo, path);

        GitResult result;
        if (action == u"discard") {
            const DiscardOutcome outcome = m_git.discardLines(repo.path(), choice, fallback());
            result = outcome.result;
            // Discarding must report one changed line per chosen text.
            QCOMPARE(outcome.changedLines, chosen.size());
        } else {
            result = action == u"stage" ? m_git.stageLines(repo.path(), choice)
                                        : m_git.unstageLines(repo.path(), choice);
        }
        QVERIFY2(result.ok(), qPrintable(result.message()));
        QCOMPARE(staged(repo, path), expectIndex);
        if (action == u"discard") {
            QCOMPARE(working(repo, path), expectWork);
        } else {
            QCOMPARE(working(repo, path), workBefore);
            // Lines never carry the file's mode with them.
            if (!expectIndex.isNull() && !modeBefore.isEmpty())
                QCOMPARE(indexLine(repo, path).section(u' ', 0, 0), modeBefore);
        }
    }

    // What cannot be done by lines is refused with a message, and nothing changes.
    void refusals_data() {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<QByteArray>("work");
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("message");
        // The length 3 is given explicitly because the embedded NUL would otherwise end the
        // literal after "a".
        QTest::newRow("binary file") << QByteArray("a\0b", 3) << QByteArray("a\0c", 3) << 0
                                     << QStringLiteral("Бинарный файл");
        // Position 1 is the context line "a", which carries no change to apply.
        QTest::newRow("a context line only") << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\n")
                                             << 1 << QStringLiteral("Не выбрано ни одной");
        // Position 0 is the hunk header.
        QTest::newRow("a hunk header only") << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\n")
                                            << 0 << QStringLiteral("Не выбрано ни одной");
        // Position 99 lies past the end of the three-line diff.
        QTest::newRow("past the end") << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\n") << 99
                                      << QStringLiteral("Не выбрано ни одной");
    }

    void refusals() {
        QFETCH(QByteArray, head);
        QFETCH(QByteArray, work);
        QFETCH(int, line);
        QFETCH(QString, message);
        RepoFixture repo;
        // All rows use the same name, f.bin, whether their content is binary or text.
        repo.commitFile(QStringLiteral("f.bin"), head, QStringLiteral("base"));
        repo.write(QStringLiteral("f.bin"), work);
        // Both refused calls are checked against this snapshot of the repository.
        const QString before = repo.state();
        const LineChoice choice{QStringLiteral("f.bin"), std::nullopt, {line}, std::nullopt};
        // Both calls run while the list is built, before the loop, so the final state comparison
        // covers stage and discard together.
        for (const GitResult& result :
             {m_git.stageLines(repo.path(), choice),
              m_git.discardLines(repo.path(), choice, fallback()).result}) {
            QVERIFY(!result.ok());
            QVERIFY2(result.message().startsWith(message), qPrintable(result.message()));
        }
        QCOMPARE(repo.state(), before);
    }

    // A choice made on a diff that is no longer the file's is refused; one made on the current
    // diff goes through.
    void choiceOnAnOlderDiff() {
        RepoFixture repo;
        repo.commitFile(QStringLiteral("f.txt"), "a\nb\nc\n", QStringLiteral("base"));
        repo.write(QStringLiteral("f.txt"), "a\nB\nc\n");
        // Returns the current diff's lines as text, or an empty list when the diff cannot be
        // parsed.
        const auto shownNow = [&] {
            const GitResult diff =
                m_git.lineDiff(repo.path(), QStringLiteral("f.txt"), std::nullopt, false);
            const std::optional<ParsedDiff> parsed = parseDiff(diff.bytes.value_or(QByteArray()));
            QStringList lines;
            for (const QByteArray& line : parsed ? parsed->lines : QList<QByteArray>())
                lines << QString::fromUtf8(line);
            return lines;
        };
        const QStringList shown = shownNow();
        // After the diff was taken, the line changes from B to X, so `shown` no longer matches the
        // file.
        repo.write(QStringLiteral("f.txt"), "a\nX\nc\n");
        const QString before = repo.state();
        // "-b" and "+B" as they were shown, at positions 2 and 3.
        LineChoice choice{QStringLiteral("f.txt"), std::nullopt, {2, 3}, shown};
        // The positions still point at a change, but `shown` came from the older diff, so staging
        // must be refused.
        const GitResult refused = m_git.stageLines(repo.path(), choice);
        QVERIFY(!refused.ok());
        QVERIFY2(refused.message().startsWith(QStringLiteral("Файл изменился после показа diff")),
                 qPrintable(refused.message()));
        // A refusal must leave index and working tree untouched.
        QCOMPARE(repo.state(), before);

        // With `shown` taken from the current diff, positions 2 and 3 are now "-b" and "+X".
        choice.shown = shownNow();
        const GitResult staged = m_git.stageLines(repo.path(), choice);
        QVERIFY2(staged.ok(), qPrintable(staged.message()));
        // The local variable `staged` hides the helper of the same name, so the global one is
        // named with `::`.
        QCOMPARE(::staged(repo, QStringLiteral("f.txt")), QByteArray("a\nX\nc\n"));
    }
};

QTEST_MAIN(LineStagingTest)
#include "tst_line_staging.moc"
