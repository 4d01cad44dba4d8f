/*
 * Checks the conflict-marker helpers and the conflict file model using Qt Test data-driven slots.
 * Each text given to firstConflictBlock is checked through the ours and theirs sides and through
 * the text before start and after end. hasConflictMarkers, sameConflictBytes and
 * ConflictVersion::text are each checked row by row against an expected value. One slot chains
 * resolutions to show that replacing the range start..end and parsing again reaches the next
 * block. The last slot checks when a ConflictFile can be edited as text.
 */
#include "git/ConflictFile.h"
#include "git/ConflictText.h"

#include <QtTest>

using namespace corvant;

namespace {

// A block as (ours, theirs, text before it); `end` is checked through the text after it.
struct Expected {
    // Defaults to false, so Expected{} is the row for text that yields no block, and its other
    // fields are then never compared.
    bool found = false;
    QString ours;
    QString theirs;
    // Compared with text.left(start), so it is empty when the block opens at offset 0.
    QString before;
    // Compared with text.mid(end), so end lies past the end marker's line feed when there is one.
    QString after;
};

} // namespace

// Needed so that QTest::addColumn<Expected> and QFETCH can carry the struct through QVariant.
Q_DECLARE_METATYPE(Expected)

class ConflictTextTest : public QObject {
    Q_OBJECT

private slots:
    void firstBlock_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Expected>("expected");

        QTest::newRow("plain block")
            << QStringLiteral("a\n<<<<<<< HEAD\nmine\n=======\nyours\n>>>>>>> feature\nz\n")
            << Expected{true, QStringLiteral("mine\n"), QStringLiteral("yours\n"),
                        QStringLiteral("a\n"), QStringLiteral("z\n")};
        QTest::newRow("two blocks: the first")
            << QStringLiteral("<<<<<<< a\n1\n=======\n2\n>>>>>>> b\nmid\n<<<<<<< a\n3\n=======\n4\n"
                              ">>>>>>> b\n")
            << Expected{true, QStringLiteral("1\n"), QStringLiteral("2\n"), QString(),
                        QStringLiteral("mid\n<<<<<<< a\n3\n=======\n4\n>>>>>>> b\n")};
        QTest::newRow("diff3 base section left out")
            << QStringLiteral("<<<<<<< ours\nA\n||||||| base\nB\n=======\nC\n>>>>>>> theirs\n")
            << Expected{true, QStringLiteral("A\n"), QStringLiteral("C\n"), QString(), QString()};
        // The start line has eight '<', so only eight-character separator and end lines close this
        // block, and the seven-character lines fall into the sides.
        QTest::newRow("eight markers: seven-marker lines are content")
            << QStringLiteral("<<<<<<<< x\n>>>>>>> no\n=======\nin ours\n========\nt\n>>>>>>> "
                              "still\n>>>>>>>> x\nrest")
            << Expected{true, QStringLiteral(">>>>>>> no\n=======\nin ours\n"),
                        QStringLiteral("t\n>>>>>>> still\n"), QString(), QStringLiteral("rest")};
        QTest::newRow("no end marker")
            << QStringLiteral("<<<<<<< a\nx\n=======\ny\n") << Expected{};
        // A separator must be the run alone on its line, so trailing spaces make it content, and
        // with no separator the text holds no block.
        QTest::newRow("separator with trailing spaces")
            << QStringLiteral("<<<<<<< a\nx\n=======  \ny\n>>>>>>> b\n") << Expected{};
        // Markers must come in the order start, separator, end; an end line seen first is ordinary
        // content, and nothing closes the block.
        QTest::newRow("end before separator is content")
            << QStringLiteral("<<<<<<< a\nx\n>>>>>>> b\n") << Expected{};
        QTest::newRow("CRLF kept inside the sides")
            << QStringLiteral("top\r\n<<<<<<< HEAD\r\none\r\ntwo\r\n=======\r\nthree\r\n>>>>>>> "
                              "f\r\nend\r\n")
            << Expected{true, QStringLiteral("one\r\ntwo\r\n"), QStringLiteral("three\r\n"),
                        QStringLiteral("top\r\n"), QStringLiteral("end\r\n")};
        // The empty line after the bare start marker is ours' content, theirs is empty, and end
        // equals the text length.
        QTest::newRow("end marker on the last line without a feed")
            << QStringLiteral("<<<<<<<\n\n=======\n>>>>>>>")
            << Expected{true, QStringLiteral("\n"), QString(), QString(), QString()};
        QTest::newRow("marker glued to text is content")
            << QStringLiteral("<<<<<<<x\n=======\n>>>>>>> b\n") << Expected{};
        // The block starts at the second start marker, so the first marker and the line 'q' stay
        // in the text before it.
        QTest::newRow("a later start marker restarts")
            << QStringLiteral("<<<<<<< old\nq\n<<<<<<< new\nm\n=======\nt\n>>>>>>> new\n")
            << Expected{true, QStringLiteral("m\n"), QStringLiteral("t\n"),
                        QStringLiteral("<<<<<<< old\nq\n"), QString()};
        // Only a base marker of the start marker's length opens a base section; this
        // eight-character one stays in ours.
        QTest::newRow("base marker of another length is content")
            << QStringLiteral("<<<<<<< a\nA\n|||||||| b\nB\n=======\nC\n>>>>>>> c\n")
            << Expected{true, QStringLiteral("A\n|||||||| b\nB\n"), QStringLiteral("C\n"),
                        QString(), QString()};
        // 'ж' is one UTF-16 unit, the emoji two and the feed one, so start is 4 and left(4)
        // returns the whole first line.
        QTest::newRow("non-Latin text, offsets in code units")
            << QStringLiteral("ж😀\n<<<<<<< a\nмоё\n=======\nтвоё\n>>>>>>> b\n")
            << Expected{true, QStringLiteral("моё\n"), QStringLiteral("твоё\n"),
                        QStringLiteral("ж😀\n"), QString()};
        QTest::newRow("six markers do not open")
            << QStringLiteral("<<<<<<\na\n=======\nb\n>>>>>>\n") << Expected{};
    }
    void firstBlock() {
        QFETCH(QString, text);
        QFETCH(Expected, expected);
        // Rows with found false stop after the has_value check, so sides and offsets are compared
        // only when a block exists.
        const std::optional<ConflictBlock> block = firstConflictBlock(text);
        QCOMPARE(block.has_value(), expected.found);
        if (!block)
            return;
        QCOMPARE(block->ours, expected.ours);
        QCOMPARE(block->theirs, expected.theirs);
        QCOMPARE(text.left(block->start), expected.before);
        QCOMPARE(text.mid(block->end), expected.after);
    }

    // Taking a side for the first block and asking again reaches the next block.
    void blocksResolveOneAfterAnother() {
        QString text = QStringLiteral("<<<<<<< a\n1\n=======\n2\n>>>>>>> b\nmid\n<<<<<<< a\n3\n"
                                      "=======\n4\n>>>>>>> b\n");
        auto block = firstConflictBlock(text);
        QVERIFY(block);
        // Replacing start..end with theirs leaves '2\nmid\n' before the second block, which the
        // next call then returns.
        text.replace(block->start, block->end - block->start, block->theirs);
        block = firstConflictBlock(text);
        QVERIFY(block);
        QCOMPARE(block->ours, QStringLiteral("3\n"));
        // Keeping both sides in order yields '3\n4\n' and leaves no marker line anywhere in the
        // text.
        text.replace(block->start, block->end - block->start, block->ours + block->theirs);
        QCOMPARE(text, QStringLiteral("2\nmid\n3\n4\n"));
        QVERIFY(!firstConflictBlock(text));
        QVERIFY(!hasConflictMarkers(text));
    }

    void markers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("expected");
        // Unlike firstConflictBlock, a single marker line counts here, with no start or separator
        // needed.
        QTest::newRow("lone end marker") << QStringLiteral(">>>>>>> x") << true;
        // A separator run alone is not reported, so '=' lines in ordinary text do not trigger a
        // match.
        QTest::newRow("separator alone") << QStringLiteral("a\n=======\nb\n") << false;
        QTest::newRow("six <") << QStringLiteral("<<<<<<") << false;
        QTest::newRow("seven < alone") << QStringLiteral("x\n<<<<<<<\n") << true;
        QTest::newRow("base marker with CR") << QStringLiteral("a\r\n|||||||\r\nb") << true;
        // Runs longer than seven still count when a space follows them.
        QTest::newRow("long run") << QStringLiteral("<<<<<<<<<<<< more") << true;
        QTest::newRow("run glued to text") << QStringLiteral(">>>>>>>x") << false;
        // The run must begin at the start of a line, so indentation or text before it hides it.
        QTest::newRow("indented") << QStringLiteral("  <<<<<<< a") << false;
        QTest::newRow("mixed run") << QStringLiteral("<<<<<<>") << false;
        QTest::newRow("in the middle of a line") << QStringLiteral("a <<<<<<< b") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void markers() {
        QFETCH(QString, text);
        QFETCH(bool, expected);
        QCOMPARE(hasConflictMarkers(text), expected);
    }

    void sameBytes() {
        // A missing version equals only another missing one; a present but empty array differs
        // from a missing one.
        QVERIFY(sameConflictBytes(std::nullopt, std::nullopt));
        QVERIFY(!sameConflictBytes(QByteArray(), std::nullopt));
        QVERIFY(!sameConflictBytes(std::nullopt, QByteArray()));
        // Null and empty arrays compare equal, and the comparison covers embedded zero bytes and
        // differing lengths.
        QVERIFY(sameConflictBytes(QByteArray(), QByteArray("")));
        QVERIFY(sameConflictBytes(QByteArray("a\0b", 3), QByteArray("a\0b", 3)));
        QVERIFY(!sameConflictBytes(QByteArray("a\0b", 3), QByteArray("a\0c", 3)));
        QVERIFY(!sameConflictBytes(QByteArray("ab"), QByteArray("abc")));
    }

    void text_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("isText");
        // Text means valid UTF-8 with no zero byte, so overlong forms, encoded surrogates and
        // truncated sequences are rejected.
        QTest::newRow("ascii") << QByteArray("hello\r\n") << true;
        QTest::newRow("utf-8") << QByteArray("\xd0\xb6\xf0\x9f\x98\x80") << true;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("byte-order mark kept") << QByteArray("\xef\xbb\xbfx") << true;
        QTest::newRow("zero byte") << QByteArray("a\0b", 3) << false;
        QTest::newRow("invalid byte") << QByteArray("a\xff") << false;
        QTest::newRow("cut sequence") << QByteArray("\xd0") << false;
        QTest::newRow("overlong") << QByteArray("\xc0\xaf") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
    }
    void text() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, isText);
        const ConflictVersion version(bytes, QStringLiteral("100644"));
        QCOMPARE(version.text().has_value(), isText);
        // Encoding back to UTF-8 must give the exact input, so nothing such as a byte-order mark
        // is stripped.
        if (isText)
            QCOMPARE(version.text()->toUtf8(), bytes);
    }

    void editable() {
        ConflictFile file;
        file.path = QStringLiteral("a");
        file.ours = ConflictVersion("x\n", QStringLiteral("100644"));
        // Only ours is set, and that is enough to make the file editable.
        QVERIFY(file.editable());
        QCOMPARE(*file.workingText(), QString()); // no working file: empty text

        ConflictFile binarySide = file;
        // One side that is not text, here a single zero byte, makes the whole file not editable.
        binarySide.theirs = ConflictVersion(QByteArray("\0", 1), QStringLiteral("100644"));
        QVERIFY(!binarySide.editable());

        ConflictFile binaryWorking = file;
        // Working bytes that are not UTF-8 give no working text and also block editing.
        binaryWorking.workingBytes = QByteArray("\xff");
        QVERIFY(!binaryWorking.workingText());
        QVERIFY(!binaryWorking.editable());

        // A copy changed after the original computed its text shows its own text.
        ConflictFile copy = file;
        copy.workingBytes = QByteArray("y");
        QCOMPARE(*copy.workingText(), QStringLiteral("y"));
        QCOMPARE(*file.workingText(), QString());
    }
};

QTEST_GUILESS_MAIN(ConflictTextTest)
#include "tst_conflict_text.moc"
