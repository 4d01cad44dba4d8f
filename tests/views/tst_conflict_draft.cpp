// The resolver's draft against real conflicts: blocks taken one by one, whole versions (absent
// and binary ones too), edits, exact line ends, refusals (markers left, a file changed outside),
// conflicts left by merge, revert and stash, and loading and saving in the background.

#include "views/ConflictRepos.h"

#include "git/ConflictText.h"
#include "git/GitService.h"
#include "support/RepoFixture.h"
#include "views/conflicts/ConflictDraft.h"
#include "views/conflicts/ResultLines.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

using namespace corvant;
using namespace corvant::test;

namespace {

// Path of the conflicted file, relative to the repository root; draftFor uses it unless a test
// passes another path.
const QString kPath = QStringLiteral("notes.txt");

// Two changes far enough apart to conflict as two blocks.
const QByteArray kTwoBlockBase = "one\ntwo\nthree\nfour\nfive\nsix\nseven\neight\nnine\n";
// Both sides change the same two lines, line two and line eight, each in its own way, so each
// change conflicts with the other.
const QByteArray kTwoBlockOurs = "one\ntwo ours\nthree\nfour\nfive\nsix\nseven\neight ours\nnine\n";
const QByteArray kTwoBlockTheirs =
    "one\ntwo theirs\nthree\nfour\nfive\nsix\nseven\neight theirs\nnine\n";

// Each draft gets its own GitService and is tied to one path in the fixture's repository.
// loadFailuresByKind passes paths other than kPath to reach its failures.
std::unique_ptr<ConflictDraft> draftFor(const RepoFixture& repo, const QString& path = kPath) {
    return std::make_unique<ConflictDraft>(std::make_shared<GitService>(), repo.path(), path);
}

// Maps the data tables' words to takes. Any name other than "current" or "incoming", "both"
// included, gives Both.
ConflictDraft::Take takeNamed(const QString& name) {
    if (name == u"current")
        return ConflictDraft::Take::Current;
    if (name == u"incoming")
        return ConflictDraft::Take::Incoming;
    return ConflictDraft::Take::Both;
}

// `ls-files --stage` prints the mode as the first space-separated field, so section(' ', 0, 0)
// keeps only that, such as "100644" or "100755". For a resolved path there is one line, so this is
// the staged mode of the result.
QString stagedMode(RepoFixture& repo, const QString& path) {
    return repo
        .git({QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("--"), path})
        .section(u' ', 0, 0);
}

} // namespace

class ConflictDraftTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { isolateEnvironment(); }

    // Each row names the take for the first block and then the second, and gives the whole file
    // expected after both. A "both" take puts the current line before the incoming one, as in
    // "eight ours\neight theirs".
    void blocksResolveOneByOne_data() {
        QTest::addColumn<QStringList>("takes");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("current, then incoming")
            << QStringList{QStringLiteral("current"), QStringLiteral("incoming")}
            << QByteArray("one\ntwo ours\nthree\nfour\nfive\nsix\nseven\neight theirs\nnine\n");
        QTest::newRow("incoming, then both")
            << QStringList{QStringLiteral("incoming"), QStringLiteral("both")}
            << QByteArray("one\ntwo theirs\nthree\nfour\nfive\nsix\nseven\neight ours\neight "
                          "theirs\nnine\n");
        QTest::newRow("both, then current")
            << QStringList{QStringLiteral("both"), QStringLiteral("current")}
            << QByteArray(
                   "one\ntwo ours\ntwo theirs\nthree\nfour\nfive\nsix\nseven\neight ours\nnine\n");
    }

    // Takes the blocks one at a time and checks the count after each. With two takes, blocksLeft
    // goes 2 → 1 → 0. Save stays off while any block is left.
    void blocksResolveOneByOne() {
        QFETCH(QStringList, takes);
        QFETCH(QByteArray, expected);
        RepoFixture repo;
        mergeConflict(repo, kPath, kTwoBlockBase, {kTwoBlockOurs}, {kTwoBlockTheirs});
        auto draft = draftFor(repo);
        draft->loadNow();
        QVERIFY(draft->error().isEmpty());
        QCOMPARE(draft->blocksLeft(), 2);
        for (qsizetype i = 0; i < takes.size(); ++i) {
            QVERIFY(!draft->saveEnabled());
            const std::optional<ConflictBlock> block = draft->firstBlock();
            QVERIFY(block);
            // acceptBlock returns the start of the block it resolved, which must be the block that
            // firstBlock reported just before.
            QCOMPARE(draft->acceptBlock(takeNamed(takes.at(i))), block->start);
            QCOMPARE(draft->blocksLeft(), takes.size() - 1 - i);
            QVERIFY(draft->dirty());
        }
        QCOMPARE(draft->text(), QString::fromUtf8(expected));
        QVERIFY(draft->saveEnabled());
        // With no block left, acceptBlock returns nothing and leaves the text as it was.
        QCOMPARE(draft->acceptBlock(ConflictDraft::Take::Current), std::nullopt);
        QCOMPARE(draft->text(), QString::fromUtf8(expected));

        // saveNow writes and stages on this thread. Afterwards the path has no unmerged entries,
        // and the draft is resolved and no longer dirty.
        draft->saveNow();
        QVERIFY2(draft->error().isEmpty(), qPrintable(draft->error()));
        QVERIFY(draft->resolved());
        QVERIFY(!draft->dirty());
        QCOMPARE(repo.read(kPath), expected);
        QCOMPARE(unmerged(repo, kPath), QString());
        repo.git({QStringLiteral("diff"), QStringLiteral("--quiet"), QStringLiteral("--"), kPath});
        QCOMPARE(repo.lastExitCode(), 0); // what was written is what was staged
    }

    // Every expected value is raw bytes, so CRLF breaks, a missing final newline, a byte-order
    // mark and a mix of LF and CRLF must all survive the take unchanged.
    void lineEndsStayExact_data() {
        QTest::addColumn<QByteArray>("base");
        QTest::addColumn<QByteArray>("ours");
        QTest::addColumn<QByteArray>("theirs");
        QTest::addColumn<QString>("take");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray base = "one\r\ntwo\r\nthree\r\nfour\r\nfive";
        const QByteArray ours = "one\r\ntwo ours\r\nthree\r\nfour\r\nfive";
        const QByteArray theirs = "one\r\ntwo theirs\r\nthree\r\nfour\r\nfive";
        QTest::newRow("CRLF without a final newline, current")
            << base << ours << theirs << QStringLiteral("current") << ours;
        QTest::newRow("CRLF without a final newline, both")
            << base << ours << theirs << QStringLiteral("both")
            << QByteArray("one\r\ntwo ours\r\ntwo theirs\r\nthree\r\nfour\r\nfive");
        // The UTF-8 byte-order mark is put in front of all three sides.
        const QByteArray bom = "\xEF\xBB\xBF";
        QTest::newRow("byte-order mark and CRLF, incoming")
            << bom + base << bom + ours << bom + theirs << QStringLiteral("incoming")
            << bom + theirs;
        // LF and CRLF alternate here, so each line's own break must be kept rather than one break
        // for the whole file.
        QTest::newRow("mixed line ends, current")
            << QByteArray("one\ntwo\r\nthree\nfour\r\nfive\n")
            << QByteArray("one\ntwo ours\r\nthree\nfour\r\nfive\n")
            << QByteArray("one\ntwo theirs\r\nthree\nfour\r\nfive\n") << QStringLiteral("current")
            << QByteArray("one\ntwo ours\r\nthree\nfour\r\nfive\n");
    }

    // text() must equal the expected bytes as decoded by conflictText, or be empty if they do not
    // decode. resultBytes, which is what gets written, must equal the expected bytes exactly.
    void lineEndsStayExact() {
        QFETCH(QByteArray, base);
        QFETCH(QByteArray, ours);
        QFETCH(QByteArray, theirs);
        QFETCH(QString, take);
        QFETCH(QByteArray, expected);
        RepoFixture repo;
        mergeConflict(repo, kPath, base, {ours}, {theirs});
        auto draft = draftFor(repo);
        draft->loadNow();
        QCOMPARE(draft->blocksLeft(), 1);
        QVERIFY(draft->acceptBlock(takeNamed(take)));
        QCOMPARE(draft->text(), conflictText(expected).value_or(QString()));
        QCOMPARE(draft->resultBytes(), std::optional<QByteArray>(expected));
        draft->saveNow();
        QVERIFY2(draft->resolved(), qPrintable(draft->error()));
        QCOMPARE(repo.read(kPath), expected);
    }

    // exact is the draft text with its real breaks. typed is the editor's lines with the breaks
    // removed. newBreak is the break given only to lines that did not exist before.
    void typedLinesMapBack_data() {
        QTest::addColumn<QString>("exact");
        QTest::addColumn<QStringList>("typed");
        QTest::addColumn<QString>("newBreak");
        QTest::addColumn<QString>("expected");
        const QString crlf = QStringLiteral("\r\n");
        QTest::newRow("unchanged") << QStringLiteral("a\r\nb") << QStringList{"a", "b"} << crlf
                                   << QStringLiteral("a\r\nb");
        QTest::newRow("typing inside a line keeps its break")
            << QStringLiteral("a\r\nb\r\n") << QStringList{"ax", "b", ""} << crlf
            << QStringLiteral("ax\r\nb\r\n");
        // Worked case: a keeps "\n", b keeps "\r\n", the inserted "new" gets newBreak "\r\n", and
        // c stays without a break.
        QTest::newRow("a new line gets the file's break")
            << QStringLiteral("a\nb\r\nc") << QStringList{"a", "b", "new", "c"} << crlf
            << QStringLiteral("a\nb\r\nnew\r\nc");
        // Joining "a\r\n" and "b\n" into "ab" keeps b's "\n" and drops a's "\r\n".
        QTest::newRow("joined lines keep the later break")
            << QStringLiteral("a\r\nb\nc") << QStringList{"ab", "c"} << crlf
            << QStringLiteral("ab\nc");
        QTest::newRow("no final newline stays so")
            << QStringLiteral("a\r\nb") << QStringList{"a", "bc"} << crlf
            << QStringLiteral("a\r\nbc");
        QTest::newRow("Enter at the end adds the file's break")
            << QStringLiteral("a\r\nb") << QStringList{"a", "b", ""} << crlf
            << QStringLiteral("a\r\nb\r\n");
        // A single empty typed line means an empty result, not a lone break.
        QTest::newRow("everything deleted")
            << QStringLiteral("a\r\nb\r\n") << QStringList{""} << crlf << QString();
        // A lone CR and U+2029 each count as a break here, since three typed lines map onto three
        // segments. Only the edited middle line changes.
        QTest::newRow("lone CR and paragraph separator kept where untouched")
            << QStringLiteral("a\rb\u2029c") << QStringList{"a", "bx", "c"} << QStringLiteral("\n")
            << QStringLiteral("a\rbx\u2029c");
        // U+2028 and the no-break space are not breaks: they stay inside the first typed line,
        // along with the byte-order mark.
        QTest::newRow("byte-order mark, line separator and no-break space stay")
            << QStringLiteral("\uFEFFa\u2028\u00A0\r\nb")
            << QStringList{QStringLiteral("\uFEFFa\u2028\u00A0"), QStringLiteral("b2")} << crlf
            << QStringLiteral("\uFEFFa\u2028\u00A0\r\nb2");
    }

    // Besides the merge, this checks the round trip: splitting the merged result gives the typed
    // lines back, with one empty line standing for an empty result.
    void typedLinesMapBack() {
        QFETCH(QString, exact);
        QFETCH(QStringList, typed);
        QFETCH(QString, newBreak);
        QFETCH(QString, expected);
        QCOMPARE(mergeTypedLines(exact, typed, newBreak), expected);
        // The editor's view of the result splits where the result has breaks.
        QCOMPARE(splitLines(expected).lines,
                 typed.size() == 1 && typed.first().isEmpty() ? QStringList{QString()} : typed);
    }

    // mode is the staged mode after saving: 100644 for a regular file, 100755 for an executable
    // one.
    void wholeVersionAndTyping_data() {
        QTest::addColumn<QStringList>("typed"); // empty: nothing typed after the choice
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("mode");
        // The working file is executable (the current side made it so); the incoming is not.
        QTest::newRow("the chosen version with its mode")
            << QStringList() << QByteArray("theirs\r\nline\r\n") << QStringLiteral("100644");
        QTest::newRow("typing drops the choice and keeps the file's mode")
            << QStringList{"typed", "line", ""} << QByteArray("typed\r\nline\r\n")
            << QStringLiteral("100755");
    }

    // Choosing Incoming takes theirs byte for byte, along with its non-executable mode. Typing
    // afterwards clears both, so the save keeps the working file, which has the executable bit set
    // by the current side.
    void wholeVersionAndTyping() {
        QFETCH(QStringList, typed);
        QFETCH(QByteArray, expected);
        QFETCH(QString, mode);
        RepoFixture repo;
        mergeConflict(repo, kPath, "base\r\nline\r\n", {"ours\r\nline\r\n", true},
                      {"theirs\r\nline\r\n"});
        auto draft = draftFor(repo);
        draft->loadNow();
        draft->choose(ConflictDraft::Side::Incoming);
        QCOMPARE(draft->chosenBytes(), std::optional<QByteArray>("theirs\r\nline\r\n"));
        QCOMPARE(draft->mode(), std::optional<QString>(QStringLiteral("100644")));
        QCOMPARE(draft->text(), QStringLiteral("theirs\r\nline\r\n"));
        QVERIFY(draft->dirty());
        QVERIFY(draft->saveEnabled());
        if (!typed.isEmpty()) {
            draft->typeLines(typed);
            QCOMPARE(draft->chosenBytes(), std::nullopt);
            QCOMPARE(draft->mode(), std::nullopt);
        }
        draft->saveNow();
        QVERIFY2(draft->resolved(), qPrintable(draft->error()));
        QCOMPARE(repo.read(kPath), expected);
        QCOMPARE(stagedMode(repo, kPath), mode);
    }

    // Each row removes the file on one side with `git rm`, via an empty SideContent, and changes
    // it on the other side.
    void absentSideDeletes_data() {
        QTest::addColumn<bool>("oursAbsent");
        QTest::newRow("deleted on the current side") << true;
        QTest::newRow("deleted on the incoming side") << false;
    }

    void absentSideDeletes() {
        QFETCH(bool, oursAbsent);
        RepoFixture repo;
        const SideContent changed{QByteArray("changed\n")};
        mergeConflict(repo, kPath, "base\n", oursAbsent ? SideContent{} : changed,
                      oursAbsent ? changed : SideContent{});
        auto draft = draftFor(repo);
        draft->loadNow();
        QVERIFY(draft->file());
        QCOMPARE(draft->file()->ours.has_value(), !oursAbsent);
        QVERIFY(!draft->deletes()); // git left the changed side in the working tree
        // Picks the side that deleted the file, so the draft's result becomes a deletion.
        draft->choose(oursAbsent ? ConflictDraft::Side::Current : ConflictDraft::Side::Incoming);
        QVERIFY(draft->deletes());
        QVERIFY(draft->text().isEmpty());
        QVERIFY(!draft->textEditable());
        QVERIFY(draft->saveEnabled());
        // A deletion has no bytes to write: resultBytes is empty, and saving removes the file from
        // both the working tree and the index.
        QCOMPARE(draft->resultBytes(), std::nullopt);
        draft->saveNow();
        QVERIFY2(draft->resolved(), qPrintable(draft->error()));
        QVERIFY(!QFileInfo::exists(repo.filePath(kPath)));
        QCOMPARE(unmerged(repo, kPath), QString());
        // Plain `ls-files` prints nothing, so the path is no longer tracked at all.
        QCOMPARE(repo.git({QStringLiteral("ls-files"), QStringLiteral("--"), kPath}), QString());
    }

    // The sides hold NUL bytes, so each QByteArray is given an explicit length. The constructor
    // that takes only a char pointer would stop at the first NUL.
    void binaryVersionIsSavedByteForByte() {
        RepoFixture repo;
        const QByteArray ours("\x00\x01ours\xff", 7);
        const QByteArray theirs("\x00\x02theirs\xfe\r\n", 10);
        // The base literal is split after "\x00" because otherwise the hex escape would also take
        // the following "b" and "a" as hex digits.
        mergeConflict(repo, kPath,
                      QByteArray("\x00"
                                 "base",
                                 5),
                      {ours}, {theirs, true});
        auto draft = draftFor(repo);
        draft->loadNow();
        QVERIFY(draft->file());
        // The binary file is not editable as text, and save is off until a whole version is
        // chosen. Choosing Incoming also carries its executable mode into the index.
        QVERIFY(!draft->file()->editable());
        QVERIFY(!draft->textEditable());
        QVERIFY(!draft->saveEnabled()); // nothing chosen yet
        draft->choose(ConflictDraft::Side::Incoming);
        QVERIFY(draft->saveEnabled());
        QVERIFY(!draft->textEditable());
        draft->saveNow();
        QVERIFY2(draft->resolved(), qPrintable(draft->error()));
        QCOMPARE(repo.read(kPath), theirs);
        QCOMPARE(stagedMode(repo, kPath), QStringLiteral("100755"));
        repo.git({QStringLiteral("diff"), QStringLiteral("--quiet"), QStringLiteral("--"), kPath});
        QCOMPARE(repo.lastExitCode(), 0);
    }

    // The second row types text with a start marker but no complete block, so blocksLeft is 0 and
    // yet save stays off.
    void markersLeftWriteNothing_data() {
        QTest::addColumn<QStringList>("typed"); // empty: one block taken, one left
        QTest::newRow("a whole block left") << QStringList();
        QTest::newRow("a stray start marker")
            << QStringList{"one", "<<<<<<< HEAD", "two ours", "nine", ""};
    }

    // Both ways of leaving markers end the same: saveNow refuses with conflictKind::markers. The
    // file's bytes and its unmerged entries stay as they were, and the draft stays dirty.
    void markersLeftWriteNothing() {
        QFETCH(QStringList, typed);
        RepoFixture repo;
        mergeConflict(repo, kPath, kTwoBlockBase, {kTwoBlockOurs}, {kTwoBlockTheirs});
        const QByteArray before = repo.read(kPath);
        auto draft = draftFor(repo);
        draft->loadNow();
        if (typed.isEmpty()) {
            draft->acceptBlock(ConflictDraft::Take::Current);
            QCOMPARE(draft->blocksLeft(), 1);
            QVERIFY(!draft->saveEnabled());
        } else {
            draft->typeLines(typed);
            QCOMPARE(draft->blocksLeft(), 0);
            QVERIFY(!draft->saveEnabled());
        }
        draft->saveNow();
        QCOMPARE(draft->error(), conflictKind::markers);
        QVERIFY(!draft->resolved());
        QVERIFY(draft->dirty());
        QCOMPARE(repo.read(kPath), before);
        QVERIFY(!unmerged(repo, kPath).isEmpty());
    }

    void markerLikeTextOfTheSidesSaves_data() {
        QTest::addColumn<QString>("step"); // "block": take the current side; else a whole version
        QTest::newRow("a block taken") << QStringLiteral("block");
        QTest::newRow("a whole version") << QStringLiteral("whole");
    }

    // All three sides contain a line that looks like git's end marker. hasConflictMarkers finds it
    // in the result, but save is allowed because the line comes from the sides themselves and not
    // from an unresolved block.
    void markerLikeTextOfTheSidesSaves() {
        QFETCH(QString, step);
        RepoFixture repo;
        const QByteArray intro = "A conflict ends with a line like:\n>>>>>>> example\n\nwhich git "
                                 "writes.\n\nUsage:\n";
        mergeConflict(repo, kPath, intro + "old\n", {intro + "ours\n"}, {intro + "theirs\n"});
        auto draft = draftFor(repo);
        draft->loadNow();
        QCOMPARE(draft->blocksLeft(), 1);
        if (step == u"block")
            draft->acceptBlock(ConflictDraft::Take::Current);
        else
            draft->choose(ConflictDraft::Side::Current);
        QCOMPARE(draft->blocksLeft(), 0);
        QVERIFY(hasConflictMarkers(draft->text()));
        QVERIFY(draft->saveEnabled());
        draft->saveNow();
        QVERIFY2(draft->resolved(), qPrintable(draft->error()));
        QCOMPARE(repo.read(kPath), intro + "ours\n");
    }

    // The file is rewritten after loading, so the save is refused as stale and writes nothing. The
    // draft keeps its result, and further choices neither clear the error nor re-enable save.
    void fileChangedOutsideNeedsReload() {
        RepoFixture repo;
        repo.makeConflict(kPath);
        auto draft = draftFor(repo);
        draft->loadNow();
        draft->acceptBlock(ConflictDraft::Take::Current);
        QVERIFY(draft->saveEnabled());
        repo.write(kPath, "changed outside\n");

        draft->saveNow();
        QCOMPARE(draft->error(), conflictKind::stale);
        QCOMPARE(repo.read(kPath), QByteArray("changed outside\n"));
        QVERIFY(!draft->saveEnabled());
        QVERIFY(draft->dirty()); // the result is still there
        QCOMPARE(draft->text(), QStringLiteral("ours\n"));
        draft->choose(ConflictDraft::Side::Incoming);
        QCOMPARE(draft->error(), conflictKind::stale);
        QVERIFY(!draft->saveEnabled());

        // Reloading reads the new working file. That text has no markers, so the draft is clean
        // and can be saved right away, which resolves the path.
        draft->loadNow();
        QVERIFY(draft->error().isEmpty());
        QVERIFY(!draft->dirty());
        QCOMPARE(draft->text(), QStringLiteral("changed outside\n"));
        QVERIFY(draft->saveEnabled());
        draft->saveNow();
        QVERIFY2(draft->resolved(), qPrintable(draft->error()));
        QCOMPARE(unmerged(repo, kPath), QString());
    }

    // Rows: seed.txt is committed but not conflicted, "../x" leaves the repository, and the third
    // row writes one byte more than kConflictByteLimit.
    void loadFailuresByKind_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("large");
        QTest::addColumn<QString>("kind");
        QTest::newRow("not conflicted")
            << QStringLiteral("seed.txt") << false << conflictKind::stale;
        QTest::newRow("outside the repository")
            << QStringLiteral("../x") << false << conflictKind::unsafe;
        QTest::newRow("working file over 1 MiB") << kPath << true << conflictKind::large;
    }

    // Every failure leaves the draft with no file, save off and not busy, so nothing can be
    // written afterwards.
    void loadFailuresByKind() {
        QFETCH(QString, path);
        QFETCH(bool, large);
        QFETCH(QString, kind);
        RepoFixture repo;
        mergeConflict(repo, kPath, "base\n", {"ours\n"}, {"theirs\n"});
        if (large)
            repo.write(kPath, QByteArray(kConflictByteLimit + 1, 'x'));
        auto draft = draftFor(repo, path);
        draft->loadNow();
        QCOMPARE(draft->error(), kind);
        QVERIFY(!draft->file());
        QVERIFY(!draft->saveEnabled());
        QVERIFY(!draft->busy());
    }

    void conflictsOfEveryOperation_data() {
        QTest::addColumn<QString>("operation");
        QTest::newRow("merge") << QStringLiteral("merge");
        QTest::newRow("revert") << QStringLiteral("revert");
        QTest::newRow("stash pop") << QStringLiteral("stash");
    }

    // The conflict comes from a single committed line, so the whole file is one block. After
    // taking the current side, the saved file must equal that block's current text exactly.
    void conflictsOfEveryOperation() {
        QFETCH(QString, operation);
        RepoFixture repo;
        conflictBy(repo, operation, kPath);
        QVERIFY(!unmerged(repo, kPath).isEmpty());
        auto draft = draftFor(repo);
        draft->loadNow();
        QVERIFY2(draft->error().isEmpty(), qPrintable(draft->error()));
        QCOMPARE(draft->blocksLeft(), 1);
        const QString current = draft->firstBlock()->ours;
        draft->acceptBlock(ConflictDraft::Take::Current);
        draft->saveNow();
        QVERIFY2(draft->resolved(), qPrintable(draft->error()));
        QCOMPARE(QString::fromUtf8(repo.read(kPath)), current);
        QCOMPARE(unmerged(repo, kPath), QString());
    }

    // load() returns at once with the draft busy and save off. qWaitFor runs the event loop until
    // the load ends, for at most 30 seconds, and changed must fire at least twice during it.
    void loadsAndSavesInTheBackground() {
        RepoFixture repo;
        repo.makeConflict(kPath);
        auto draft = draftFor(repo);
        QSignalSpy changed(draft.get(), &ConflictDraft::changed);
        QSignalSpy finished(draft.get(), &ConflictDraft::saveFinished);
        draft->load();
        QVERIFY(draft->busy());
        QVERIFY(!draft->saveEnabled());
        QVERIFY(QTest::qWaitFor([&] { return !draft->busy(); }, 30000));
        QVERIFY(draft->file());
        QVERIFY(changed.size() >= 2);

        draft->acceptBlock(ConflictDraft::Take::Incoming);
        // While the background save runs, typeLines is ignored, so the text stays "theirs\n".
        // saveFinished's first argument is true on success.
        draft->save();
        QVERIFY(draft->busy());
        draft->typeLines({QStringLiteral("typed while saving")}); // ignored while busy
        QCOMPARE(draft->text(), QStringLiteral("theirs\n"));
        QVERIFY(finished.wait(30000));
        QCOMPARE(finished.first().first().toBool(), true);
        QVERIFY(draft->resolved());
        QCOMPARE(repo.read(kPath), QByteArray("theirs\n"));
    }

    // dispose() is called while a background save is in flight. The save still completes on disk,
    // but the draft emits no further changed or saveFinished signals and does not record itself as
    // resolved.
    void disposedDraftAnnouncesNothing() {
        RepoFixture repo;
        repo.makeConflict(kPath);
        auto draft = draftFor(repo);
        draft->loadNow();
        draft->acceptBlock(ConflictDraft::Take::Current);
        QSignalSpy changed(draft.get(), &ConflictDraft::changed);
        QSignalSpy finished(draft.get(), &ConflictDraft::saveFinished);
        draft->save();
        draft->dispose();
        const int announced = changed.size();
        // The save itself still completes on disk.
        QVERIFY(QTest::qWaitFor([&] { return unmerged(repo, kPath).isEmpty(); }, 30000));
        // Gives any queued signals a short window to arrive before the counts are checked.
        QTest::qWait(50);
        QCOMPARE(changed.size(), announced);
        QCOMPARE(finished.size(), 0);
        QVERIFY(!draft->resolved());
    }
};

// Creates a QCoreApplication, since these tests show no widgets.
QTEST_GUILESS_MAIN(ConflictDraftTest)
#include "tst_conflict_draft.moc"
