#include "git/SnapshotParse.h"

#include <QtTest>

#include <cstring>

using namespace corvant;
using namespace Qt::Literals::StringLiterals;

namespace {

// A literal with embedded NULs, all of it.
template <std::size_t N>
QString nul(const char (&text)[N]) {
    return QString::fromUtf8(text, N - 1);
}

// The same as bytes, for the parsers that read names as git printed them.
template <std::size_t N>
QByteArray raw(const char (&text)[N]) {
    return QByteArray(text, N - 1);
}

// Status pieces as "status|path|oldPath" lines for comparison.
QStringList describe(const QList<GitChange>& changes) {
    QStringList lines;
    for (const GitChange& change : changes) {
        lines << change.status + u'|' + change.path + u'|' +
                     change.oldPath.value_or(QStringLiteral("<null>"));
    }
    return lines;
}

const QString kHash1 = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
const QString kHash2 = QStringLiteral("89abcdef0123456789abcdef0123456789abcdef");

} // namespace

class SnapshotParseTest : public QObject {
    Q_OBJECT

private slots:
    void status_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QStringList>("changes");
        QTest::addColumn<int>("ahead");
        QTest::addColumn<int>("behind");

        QTest::newRow("clean, no upstream") << raw("## main\0") << QStringList() << 0 << 0;
        QTest::newRow("no commits yet")
            << raw("## No commits yet on main\0?? a\0") << QStringList{u"??|a|<null>"_s} << 0 << 0;
        QTest::newRow("ahead and behind")
            << raw("## main...origin/main [ahead 3, behind 12]\0") << QStringList() << 3 << 12;
        QTest::newRow("behind only")
            << raw("## main...origin/main [behind 2]\0") << QStringList() << 0 << 2;
        QTest::newRow("gone") << raw("## main...origin/main [gone]\0") << QStringList() << 0 << 0;
        QTest::newRow("unreadable count")
            << raw("## main...o/main [ahead 99999999999]\0") << QStringList() << 0 << 0;
        // Rename and copy sources are the next piece and are not entries themselves.
        QTest::newRow("rename and copy")
            << raw("## main\0R  new name\0old name\0C  copy.txt\0orig.txt\0 M after\0")
            << QStringList{u"R |new name|old name"_s, u"C |copy.txt|orig.txt"_s,
                           u" M|after|<null>"_s}
            << 0 << 0;
        QTest::newRow("rename in the work tree")
            << raw("## main\0 R b\0a\0") << QStringList{u" R|b|a"_s} << 0 << 0;
        QTest::newRow("rename as the last piece")
            << raw("## main\0R  b") << QStringList{u"R |b|<null>"_s} << 0 << 0;
        // Pieces shorter than four characters or without the space are skipped one by one.
        QTest::newRow("short and malformed pieces")
            << raw("## main\0?? \0XY\0MMxfile\0?? x\0") << QStringList{u"??|x|<null>"_s} << 0 << 0;
        QTest::newRow("odd names")
            << raw("## main\0?? *\0?? [ab]\0?? with space.txt\0 M -dash\0")
            << QStringList{u"??|*|<null>"_s, u"??|[ab]|<null>"_s, u"??|with space.txt|<null>"_s,
                           u" M|-dash|<null>"_s}
            << 0 << 0;
        QTest::newRow("conflicts") << raw("## main\0UU c.txt\0AA d\0")
                                   << QStringList{u"UU|c.txt|<null>"_s, u"AA|d|<null>"_s} << 0 << 0;
        QTest::newRow("entries after the header line")
            << raw("## main\n M a\0?? b") << QStringList{u" M|a|<null>"_s, u"??|b|<null>"_s} << 0
            << 0;
        QTest::newRow("empty output") << QByteArray() << QStringList() << 0 << 0;
        // -z keeps a path with a line break whole, the first entry's too.
        QTest::newRow("line break in a path")
            << raw("## main\0?? two\nlines\0 M x\0")
            << QStringList{u"??|two\nlines|<null>"_s, u" M|x|<null>"_s} << 0 << 0;
        QTest::newRow("line break in a rename source")
            << raw("## main\0R  new\0old\nname\0") << QStringList{u"R |new|old\nname"_s} << 0 << 0;
        QTest::newRow("no header")
            << raw("?? a\nb\0") << QStringList{u"??|a\nb|<null>"_s} << 0 << 0;
    }
    void status() {
        QFETCH(QByteArray, output);
        QFETCH(QStringList, changes);
        QFETCH(int, ahead);
        QFETCH(int, behind);
        const parse::StatusSummary summary = parse::status(output);
        QCOMPARE(describe(summary.changes), changes);
        QCOMPARE(summary.ahead, ahead);
        QCOMPARE(summary.behind, behind);
    }

    void changeProperties_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<bool>("conflicted");
        QTest::addColumn<bool>("staged");
        QTest::addColumn<bool>("untracked");
        for (const char* code : {"DD", "AU", "UD", "UA", "DU", "AA", "UU"})
            QTest::newRow(code) << QString::fromLatin1(code) << true << false << false;
        QTest::newRow("M ") << "M " << false << true << false;
        QTest::newRow("MM") << "MM" << false << true << false;
        QTest::newRow("R ") << "R " << false << true << false;
        QTest::newRow("A ") << "A " << false << true << false;
        QTest::newRow("AD") << "AD" << false << true << false;
        QTest::newRow("D ") << "D " << false << true << false;
        QTest::newRow(" M") << " M" << false << false << false;
        QTest::newRow("??") << "??" << false << false << true;
        QTest::newRow("!!") << "!!" << false << true << false;
    }
    void changeProperties() {
        QFETCH(QString, status);
        const GitChange change{QStringLiteral("f"), status, std::nullopt};
        QTEST(change.conflicted(), "conflicted");
        QTEST(change.staged(), "staged");
        QTEST(change.untracked(), "untracked");
    }

    void branches() {
        const QByteArray output =
            raw("\0develop\0\n*\0main\0origin/main\n  \n \0feature/x\0 \nlonely\n");
        const QList<GitBranch> expected{
            {QStringLiteral("develop"), false, false, std::nullopt},
            {QStringLiteral("main"), true, false, QStringLiteral("origin/main")},
            {QStringLiteral("feature/x"), false, false, std::nullopt},
            {QStringLiteral("lonely"), false, false, std::nullopt},
        };
        QCOMPARE(parse::branches(output), expected);
        QCOMPARE(parse::branches("\n\n"), QList<GitBranch>());
        // What git lists for a detached HEAD, during a rebase or a bisect, is not a branch;
        // a branch whose name merely starts with a parenthesis is.
        const QList<GitBranch> detached = parse::branches(
            raw("*\0(HEAD detached at 1a2b3c4)\0\n \0(no branch, rebasing main)\0\n \0(x)\0\n"));
        QCOMPARE(detached, (QList<GitBranch>{{u"(x)"_s, false, false, std::nullopt}}));
        QVERIFY(parse::branches(raw(" \0remotes/origin/x\0")).first().remote);
    }

    // Names git printed in bytes that are not UTF-8 are shown with U+FFFD and marked; U+FFFD
    // written in UTF-8 is a valid name like any other.
    void namesThatAreNotUtf8_data() {
        QTest::addColumn<QByteArray>("name");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<bool>("utf8");
        QTest::newRow("ASCII") << QByteArray("plain.txt") << u"plain.txt"_s << true;
        QTest::newRow("Cyrillic") << QByteArray("файл") << u"файл"_s << true;
        QTest::newRow("replacement character itself")
            << QByteArray("a\xef\xbf\xbd") << u"a\ufffd"_s << true;
        QTest::newRow("Latin-1") << QByteArray("caf\xe9.txt") << u"caf\ufffd.txt"_s << false;
        QTest::newRow("cut sequence at the end") << QByteArray("a\xd0") << u"a\ufffd"_s << false;
        QTest::newRow("overlong slash") << QByteArray("a\xc0\xaf"
                                                      "b")
                                        << u"a\ufffd\ufffdb"_s << false;
    }
    void namesThatAreNotUtf8() {
        QFETCH(QByteArray, name);
        QFETCH(QString, shown);
        QFETCH(bool, utf8);
        const parse::DecodedName decoded = parse::decodeName(name);
        QCOMPARE(decoded.text, shown);
        QCOMPARE(decoded.utf8, utf8);

        // A status entry is marked when its path or its rename source is such a name.
        const QList<GitChange> changes =
            parse::status(QByteArray(raw("## main\0 M ") + name + raw("\0R  new\0") + name +
                                     raw("\0?? ok\0")))
                .changes;
        QCOMPARE(changes.size(), 3);
        QCOMPARE(changes.at(0).path, shown);
        QCOMPARE(changes.at(0).nameNotUtf8, !utf8);
        QCOMPARE(changes.at(1).oldPath, std::optional<QString>(shown));
        QCOMPARE(changes.at(1).nameNotUtf8, !utf8);
        QVERIFY(!changes.at(2).nameNotUtf8);

        const QList<GitBranch> branches = parse::branches(
            QByteArray(raw(" \0") + name + raw("\0\n*\0main\0") + name + raw("\n")));
        QCOMPARE(branches.size(), 2);
        QCOMPARE(branches.at(0).name, shown);
        QCOMPARE(branches.at(0).nameNotUtf8, !utf8);
        // Only the name counts: an upstream is shown, never given back.
        QCOMPARE(branches.at(1).upstream, std::optional<QString>(shown));
        QVERIFY(!branches.at(1).nameNotUtf8);
    }

    void nulPieces_data() {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::newRow("empty") << QByteArray() << QList<QByteArray>();
        QTest::newRow("final NUL") << raw("a\0b\0") << QList<QByteArray>{"a", "b"};
        QTest::newRow("no final NUL") << raw("a\0b") << QList<QByteArray>{"a", "b"};
        QTest::newRow("empty pieces inside") << raw("a\0\0b\0") << QList<QByteArray>{"a", "", "b"};
        QTest::newRow("line break stays") << raw("a\nb\0") << QList<QByteArray>{"a\nb"};
    }
    void nulPieces() {
        QFETCH(QByteArray, output);
        QFETCH(QList<QByteArray>, pieces);
        QList<QByteArray> got;
        for (QByteArrayView piece : parse::nulPieces(output))
            got << piece.toByteArray();
        QCOMPARE(got, pieces);
    }

    // Why a folder cannot be opened: git missing, no repository and another owner get our own
    // sentence first (a catalogue key) and git's text beneath; anything else is git's text.
    void repositoryCheckFailure_data() {
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<QString>("stdErr");
        QTest::addColumn<QString>("expected");
        QTest::newRow("git not startable")
            << 127 << u"Git was not found."_s
            << u"gitIsNotInstalledOrWasNotFound\n\nGit was not found."_s;
        QTest::newRow("no repository")
            << 128 << u"fatal: not a git repository (or any of the parent directories): .git\n"_s
            << u"notAGitRepository\n\nfatal: not a git repository (or any of the parent "
               u"directories): .git"_s;
        QTest::newRow("dubious ownership")
            << 128
            << u"fatal: detected dubious ownership in repository at '/srv/r'\nTo add an "
               u"exception for this directory, call:\n\n\tgit config --global --add "
               u"safe.directory /srv/r"_s
            << u"repositoryOwnedByAnotherUser\n\nfatal: detected dubious ownership in repository "
               u"at '/srv/r'\nTo add an exception for this directory, call:\n\n\tgit config "
               u"--global --add safe.directory /srv/r"_s;
        QTest::newRow("unsafe repository, git 2.36")
            << 128 << u"fatal: unsafe repository ('/srv/r' is owned by someone else)"_s
            << u"repositoryOwnedByAnotherUser\n\nfatal: unsafe repository ('/srv/r' is owned by "
               u"someone else)"_s;
        QTest::newRow("another failure")
            << 128 << u"fatal: bad config line 1"_s << u"fatal: bad config line 1"_s;
        QTest::newRow("silent failure")
            << 1 << QString() << u"Не удалось проверить Git-репозиторий в этой папке."_s;
    }
    void repositoryCheckFailure() {
        QFETCH(int, exitCode);
        QFETCH(QString, stdErr);
        QTEST(parse::repositoryCheckFailure(GitResult::failure(exitCode, stdErr)), "expected");
    }

    void commitsCutAndDates() {
        const QString output =
            kHash1 + QStringLiteral("\0Subject\0Автор\0") +
            QStringLiteral("2026-01-02T03:04:05+03:00\n") + QStringLiteral("\0no hash\0a\0b\n") +
            QStringLiteral("abc\0s\0a\0bad date\n") + QStringLiteral("too\0few\0fields\n");
        const QList<GitCommit> cut = parse::commits(output, 7);
        QCOMPARE(cut.size(), 2);
        QCOMPARE(cut.at(0).hash, QStringLiteral("0123456"));
        QCOMPARE(cut.at(0).subject, QStringLiteral("Subject"));
        QCOMPARE(cut.at(0).author, QStringLiteral("Автор"));
        QVERIFY(cut.at(0).date.has_value());
        QCOMPARE(cut.at(0).date->toUTC(), QDateTime(QDate(2026, 1, 2), QTime(0, 4, 5), Qt::UTC));
        QCOMPARE(cut.at(0).date->offsetFromUtc(), 3 * 3600);
        QCOMPARE(cut.at(1).hash, QStringLiteral("abc")); // shorter hashes stay as they are
        QVERIFY(!cut.at(1).date.has_value());
        QCOMPARE(parse::commits(output).at(0).hash, kHash1);
    }

    void isoDate_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("utc"); // empty: does not parse
        QTest::newRow("utc offset") << "2026-01-01T12:00:00+00:00"
                                    << "2026-01-01T12:00:00Z";
        QTest::newRow("negative offset") << "2025-12-31T22:30:00-05:30"
                                         << "2026-01-01T04:00:00Z";
        QTest::newRow("Z") << "2026-01-01T12:00:00Z"
                           << "2026-01-01T12:00:00Z";
        QTest::newRow("invalid day") << "2026-02-30T12:00:00+00:00"
                                     << "";
        QTest::newRow("garbage") << "yesterday"
                                 << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void isoDate() {
        QFETCH(QString, text);
        QFETCH(QString, utc);
        const std::optional<QDateTime> date = parse::isoDate(text);
        QCOMPARE(date.has_value(), !utc.isEmpty());
        if (date)
            QCOMPARE(date->toUTC().toString(Qt::ISODate), utc);
    }

    void graphRows() {
        const QString output =
            kHash1 + u'\0' + kHash2 + u' ' + kHash2 + u'\0' + QStringLiteral(" Merge x \0") +
            QStringLiteral(" Ann \0 2026-01-01T12:00:00+00:00 \0 (HEAD -> main, tag: v1)\n") +
            QStringLiteral("\n") +                                  // blank line
            kHash1.toUpper() + QStringLiteral("\0\0s\0a\0d\0\n") +  // upper-case hash
            kHash1.left(39) + QStringLiteral("\0\0s\0a\0d\0\n") +   // short hash
            kHash2 + QStringLiteral("\0\0s\0a\0d\n") +              // five fields
            kHash2 + QStringLiteral("\0  \0root\0b\0not a date\0"); // root, no newline
        const QList<GitGraphRow> rows = parse::graphRows(output);
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows.at(0).hash, kHash1);
        QCOMPARE(rows.at(0).parents, (QStringList{kHash2, kHash2}));
        QCOMPARE(rows.at(0).subject, QStringLiteral("Merge x"));
        QCOMPARE(rows.at(0).author, QStringLiteral("Ann"));
        QVERIFY(rows.at(0).date.has_value());
        QCOMPARE(rows.at(0).decoration, QStringLiteral("(HEAD -> main, tag: v1)"));
        QCOMPARE(rows.at(1).parents, QStringList());
        QVERIFY(!rows.at(1).date.has_value());
        QCOMPARE(rows.at(1).decoration, QString());
    }

    // Rows as "hash<parents:decoration" with one-letter names and "_" for a space, in the walk's
    // order.
    void referencedCommits_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        const auto rows = [](const char* text) { return QString::fromLatin1(text).split(u' '); };
        QTest::newRow("linear from a branch")
            << rows("c<b:(HEAD_->_main) b<a: a<:") << 5 << u"cba"_s;
        QTest::newRow("cut at count") << rows("c<b:(HEAD_->_main) b<a: a<:") << 2 << u"cb"_s;
        QTest::newRow("reflog only rows left out")
            << rows("x<b: c<b:(HEAD_->_main) b<a: a<:") << 5 << u"cba"_s;
        QTest::newRow("stash and its own commits left out")
            << rows("w<b,i:(refs/stash) i<b: c<b:(main) b<:") << 5 << u"cb"_s;
        QTest::newRow("tag and detached HEAD")
            << rows("d<c:(HEAD) t<:(tag:_v1) c<:") << 5 << u"dtc"_s;
        QTest::newRow("marks are no references")
            << rows("g<:(grafted) r<:(replaced) m<:(grafted,_origin/main)") << 5 << u"m"_s;
        QTest::newRow("merge reaches both parents")
            << rows("m<a,b:(main) b<: a<:") << 5 << u"mba"_s;
    }
    void referencedCommits() {
        QFETCH(QStringList, rows);
        QFETCH(int, count);
        QList<GitGraphRow> graph;
        for (const QString& spec : rows) {
            GitGraphRow row;
            row.hash = spec.left(1).repeated(40);
            const QString parents = spec.section(u'<', 1).section(u':', 0, 0);
            for (const QString& parent : parents.split(u',', Qt::SkipEmptyParts))
                row.parents << parent.repeated(40);
            row.decoration = spec.section(u':', 1).replace(u'_', u' ');
            row.subject = u"subject "_s + spec.left(1);
            graph << row;
        }
        const QList<GitCommit> commits = parse::referencedCommits(graph, count, 7);
        QString letters;
        for (const GitCommit& commit : commits) {
            QCOMPARE(commit.hash.size(), 7);
            QCOMPARE(commit.subject, u"subject "_s + commit.hash.left(1));
            letters += commit.hash.left(1);
        }
        QTEST(letters, "expected");
    }

    void remotes() {
        const QString output =
            QStringLiteral("origin\thttps://example.com/r.git (fetch)\n"
                           "origin\tgit@push.example.com:r.git (push)\n"
                           "backup\thttps://user:secret@host.example/r.git (fetch)\n"
                           "backup\thttps://user:secret@host.example/r.git (push)\n"
                           "origin\thttps://example.com/r.git (fetch)\n"
                           "spaced\t/path/with some space (fetch)\n"
                           "broken line\n");
        const parse::RemoteList remotes = parse::remotes(output);
        QCOMPARE(remotes.remotes, (QStringList{u"origin · https://example.com/r.git"_s,
                                               u"backup · https://***@host.example/r.git"_s,
                                               u"spaced · /path/with some space"_s}));
        QCOMPARE(remotes.names, (QStringList{u"origin"_s, u"backup"_s, u"spaced"_s}));
    }

    void remoteLine_data() {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QString>("entry"); // empty: not listed
        QTest::addColumn<QString>("name");
        QTest::newRow("name with a space") << u"my remote\thttps://h/r.git (fetch)"_s
                                           << u"my remote · https://h/r.git"_s << u"my remote"_s;
        QTest::newRow("spaces in name and URL")
            << u"a b c\t/srv/x y/r.git (fetch)"_s << u"a b c · /srv/x y/r.git"_s << u"a b c"_s;
        QTest::newRow("push line of a spaced name")
            << u"my remote\t/r (push)"_s << QString() << QString();
        QTest::newRow("no tab") << u"origin https://h/r.git (fetch)"_s << QString() << QString();
    }
    void remoteLine() {
        QFETCH(QString, line);
        QFETCH(QString, entry);
        QFETCH(QString, name);
        const parse::RemoteList remotes = parse::remotes(line);
        QCOMPARE(remotes.remotes, entry.isEmpty() ? QStringList() : QStringList{entry});
        QCOMPARE(remotes.names, name.isEmpty() ? QStringList() : QStringList{name});
    }

    // What `git show-ref --tags -d` prints: a tag, then for an annotated one the commit it
    // marks; anything that is not a tag is passed over.
    void tagRefs() {
        const QByteArray output =
            (kHash1 + u" refs/tags/v1.9\n"_s + kHash2 + u" refs/tags/v1.10\n"_s + kHash1 +
             u" refs/tags/v1.10^{}\n"_s + kHash2 + u" refs/heads/main\n"_s + kHash2 +
             u" refs/tags/release/v2\n"_s + u"garbage\n"_s)
                .toUtf8();
        const QList<parse::TagRef> tags = parse::tagRefs(output);
        QCOMPARE(tags, (QList<parse::TagRef>{
                           {u"v1.10"_s, kHash1}, {u"v1.9"_s, kHash1}, {u"release/v2"_s, kHash2}}));
        QCOMPARE(parse::tagRecords(tags, 7).first(), (GitTag{u"v1.10"_s, kHash1.left(7)}));
        QVERIFY(parse::tagRefs({}).isEmpty());
    }

    // git's version order (glibc's strverscmp): digit runs as numbers, leading zeros as
    // fractions.
    void versionCompare_data() {
        QTest::addColumn<QByteArray>("a");
        QTest::addColumn<QByteArray>("b");
        QTest::newRow("numbers") << QByteArray("v1.9") << QByteArray("v1.10");
        QTest::newRow("longer number") << QByteArray("v2") << QByteArray("v10");
        QTest::newRow("prefix first") << QByteArray("v1") << QByteArray("v1.0");
        QTest::newRow("letters") << QByteArray("alpha") << QByteArray("beta");
        QTest::newRow("leading zeros are fractions") << QByteArray("v1.01") << QByteArray("v1.1");
        QTest::newRow("more zeros smaller") << QByteArray("000") << QByteArray("00");
        QTest::newRow("zeros before digits") << QByteArray("09") << QByteArray("0");
        QTest::newRow("digits then letters") << QByteArray("2.0rc1") << QByteArray("2.0rc2");
    }
    void versionCompare() {
        QFETCH(QByteArray, a);
        QFETCH(QByteArray, b);
        QVERIFY(parse::versionCompare(a, b) < 0);
        QVERIFY(parse::versionCompare(b, a) > 0);
        QCOMPARE(parse::versionCompare(a, a), 0);
    }

    // The same order as glibc's own strverscmp on every pair of short names over the characters
    // that matter (digits with and without leading zeros, letters, separators).
    void versionCompareFollowsStrverscmp() {
#ifdef __GLIBC__
        QList<QByteArray> names{QByteArray()};
        for (qsizetype from = 0, length = 0; length < 4; ++length) {
            const qsizetype to = names.size();
            for (qsizetype n = from; n < to; ++n) {
                for (const char c : {'0', '1', '9', 'a', '.'})
                    names.append(names.at(n) + c);
            }
            from = to;
        }
        const auto sign = [](int value) { return (value > 0) - (value < 0); };
        for (const QByteArray& a : std::as_const(names)) {
            for (const QByteArray& b : std::as_const(names)) {
                if (sign(parse::versionCompare(a, b)) !=
                    sign(strverscmp(a.constData(), b.constData())))
                    QFAIL(qPrintable(u"\"%1\" against \"%2\""_s.arg(QString::fromLatin1(a),
                                                                    QString::fromLatin1(b))));
            }
        }
#else
        QSKIP("strverscmp is glibc's");
#endif
    }

    void decorateTags() {
        QList<GitGraphRow> rows(3);
        rows[0].hash = kHash1;
        rows[0].decoration = u"(HEAD -> main)"_s;
        rows[1].hash = kHash2;
        rows[2].hash = QString(40, u'c');
        parse::decorateTags(rows, {{u"v2"_s, kHash1}, {u"v1"_s, kHash2}, {u"v0"_s, kHash2}});
        QCOMPARE(rows[0].decoration, u"(HEAD -> main, tag: v2)"_s);
        QCOMPARE(rows[1].decoration, u"(tag: v1, tag: v0)"_s);
        QCOMPARE(rows[2].decoration, QString());
    }

    void topLevel_data() {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("posix") << "/home/u/project\n"
                               << "/home/u/project"
                               << "project";
        QTest::newRow("windows") << "C:/Users/u/Мой проект\n"
                                 << "C:/Users/u/Мой проект"
                                 << "Мой проект";
        QTest::newRow("backslashes") << "C:\\work\\repo\\"
                                     << "C:\\work\\repo\\"
                                     << "repo";
        QTest::newRow("root") << "/\n"
                              << "/"
                              << "/";
        QTest::newRow("nothing printed") << "  \n"
                                         << "/requested/folder"
                                         << "folder";
    }
    void topLevel() {
        QFETCH(QString, output);
        const parse::TopLevel top = parse::topLevel(output, QStringLiteral("/requested/folder"));
        QTEST(top.path, "path");
        QTEST(top.name, "name");
    }

    void listingFailure_data() {
        QTest::addColumn<int>("branchCode");
        QTest::addColumn<QString>("branchError");
        QTest::addColumn<int>("statusCode");
        QTest::addColumn<QString>("statusError");
        QTest::addColumn<QString>("expected"); // "<none>": no failure
        QTest::newRow("both succeed") << 0 << "" << 0 << ""
                                      << "<none>";
        QTest::newRow("status fails") << 0 << "" << 128 << "fatal: status"
                                      << "fatal: status";
        QTest::newRow("both fail: status speaks")
            << 129 << "fatal: branch" << 128 << "fatal: status"
            << "fatal: status";
        QTest::newRow("both fail, status silent") << 129 << "fatal: branch" << 128 << "  "
                                                  << "fatal: branch";
        // The status listing of a successful run is not an error text.
        QTest::newRow("only the branch listing fails") << 129 << "fatal: branch" << 0 << ""
                                                       << "fatal: branch";
    }
    void listingFailure() {
        QFETCH(int, branchCode);
        QFETCH(QString, branchError);
        QFETCH(int, statusCode);
        QFETCH(QString, statusError);
        QFETCH(QString, expected);
        GitResult branches{u"*\0main\0\n"_s, branchError, branchCode, false, std::nullopt};
        // A failed run printed nothing on its standard output.
        GitResult status{statusCode ? QString() : nul("## main\0?? file\0"), statusError,
                         statusCode, false, std::nullopt};
        const std::optional<QString> failure = parse::listingFailure(branches, status);
        QCOMPARE(failure.value_or(u"<none>"_s), expected);
    }

    void fullHash() {
        QVERIFY(parse::isFullHash(kHash1));
        QVERIFY(!parse::isFullHash(kHash1.toUpper()));
        QVERIFY(!parse::isFullHash(kHash1.left(39)));
        QVERIFY(!parse::isFullHash(QString(kHash1 + u'0')));
        QVERIFY(!parse::isFullHash(QStringLiteral("g123456789abcdef0123456789abcdef01234567")));
        QVERIFY(!parse::isFullHash(QString()));
    }
};

QTEST_GUILESS_MAIN(SnapshotParseTest)
#include "tst_snapshotparse.moc"
