#pragma once

#include "git/GitResult.h"
#include "git/RepositorySnapshot.h"

#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <optional>

// Pure parsers of git output into records, with the formats they read. No process calls here:
// each takes the output of one run, as bytes where it holds names that git must get back
// exactly, else decoded tolerantly.
namespace corvant::parse {

// A name as git printed it. Bytes that are not UTF-8 are shown as U+FFFD and `utf8` is false:
// such a name cannot be given back to git.
struct DecodedName {
    QString text;
    bool utf8 = true;
};
DecodedName decodeName(QByteArrayView bytes);

// Pieces of -z output: the text between NULs, the piece after a final NUL left out.
QList<QByteArrayView> nulPieces(QByteArrayView output);

// --format of `git branch`: HEAD marker, short name, short upstream, full name, commit.
QString branchFormat();
// --format of `git log` for commits: full hash, subject, author name, strict ISO author date.
QString commitFormat();
// --pretty of `git log` for graph rows: hash, parents, subject, author, date, decoration. A
// decoration git prints makes it read every reference; one made here (decorateRefs) does not.
enum class Decoration { ByGit, Made };
QString graphRowFormat(Decoration decoration = Decoration::ByGit);

struct StatusSummary {
    QList<GitChange> changes;
    int ahead = 0;
    int behind = 0;

    friend bool operator==(const StatusSummary&, const StatusSummary&) = default;
};

struct RemoteList {
    QStringList remotes; // "<name> · <fetch URL>", credentials redacted
    QStringList names;

    friend bool operator==(const RemoteList&, const RemoteList&) = default;
};

struct TopLevel {
    QString path;
    QString name;
};

// `git branch --format=<branchFormat>` output. The entry git lists for a detached HEAD is
// not a branch and is left out.
QList<GitBranch> branches(QByteArrayView output);
// `git status --porcelain=v1 --branch -z` output. A path may hold any byte but NUL (a line
// break too); the header, when there is one, ends at the first NUL or line break.
StatusSummary status(QByteArrayView output);
// `git ls-files --others -z` output as the status's untracked entries ("??").
QList<GitChange> untracked(QByteArrayView output);
// Ahead and behind counts of a status header line ("## a...b [ahead 1, behind 2]").
std::pair<int, int> aheadBehind(QStringView header);
// `git log --format=<commitFormat>` output; hashes cut to `hashLength` characters when given.
QList<GitCommit> commits(QStringView output, std::optional<qsizetype> hashLength = std::nullopt);
// `git log --pretty=format:<graphRowFormat>` output; lines without a full hash are skipped.
QList<GitGraphRow> graphRows(QStringView output);
// The first `count` rows of a graph walk (children before parents) that a reference reaches,
// as commits with hashes cut to `hashLength`: what a walk of the references alone would begin
// with. Rows only the reflog, the stash or an extra starting point reach are left out. A row is
// reached when its decoration names a reference other than the stash, or a reached row is its
// child.
QList<GitCommit> referencedCommits(const QList<GitGraphRow>& rows, qsizetype count,
                                   qsizetype hashLength);
// `git remote -v` output: fetch entries only, each remote once.
RemoteList remotes(QStringView output);
// A tag and the object it finally marks (an annotated tag peeled to its commit), full hash.
struct TagRef {
    QString name;
    QString target;
    friend bool operator==(const TagRef&, const TagRef&) = default;
};
// `git show-ref --tags -d` output (the peeled values come from packed-refs, so no tag object is
// read): each tag once, newest version first as `git tag --sort=-version:refname` orders them.
QList<TagRef> tagRefs(QByteArrayView output);
// git's version order of two names (versioncmp, without the versionsort.suffix setting):
// digit runs compare as numbers, "v1.9" < "v1.10".
int versionCompare(QByteArrayView a, QByteArrayView b);
// The snapshot's tag records: name and the marked object's hash cut to `hashLength`.
QList<GitTag> tagRecords(const QList<TagRef>& tags, qsizetype hashLength);
// Adds "tag: <name>" for every tag of a row to its decoration, as `--decorate` would.
void decorateTags(QList<GitGraphRow>& rows, const QList<TagRef>& tags);
// A reference and the commit it points to (a symbolic one, resolved).
struct RefTip {
    QByteArray name; // full: "refs/heads/main"
    QString target;
    friend bool operator==(const RefTip&, const RefTip&) = default;
};
struct RefTips {
    QList<RefTip> refs;          // branches and remote branches
    std::optional<QString> head; // HEAD's commit; none while the branch is unborn
    QByteArray headRef;          // the branch HEAD is on; empty when detached
    friend bool operator==(const RefTips&, const RefTips&) = default;
};
// The last two fields of `git branch --format=<branchFormat>` and of
// `git for-each-ref --format=<remoteBranchFormat> refs/remotes/`: every branch and remote
// branch, and HEAD (the listed entry marked "*").
RefTips refTips(QByteArrayView branchOutput, QStringView remoteOutput);
// Sets each row's decoration as `git log --decorate` (without tags) prints it: HEAD first
// ("HEAD -> main" when on a branch), then the references in reverse order of their full names,
// branches and remote branches by their short names, the stash as "refs/stash". `stash` is the
// stash's newest commit.
void decorateRefs(QList<GitGraphRow>& rows, const RefTips& tips,
                  const std::optional<QString>& stash);
// `git rev-parse --show-toplevel` output; `requested` is used when git printed nothing.
TopLevel topLevel(QStringView output, const QString& requested);

// The message a snapshot fails with when the branch listing or the status run failed, or
// nullopt when both succeeded. The status speaks first (it also carries the non-UTF-8 stop);
// a run that succeeded never supplies the message, since its output is no error text.
std::optional<QString> listingFailure(const GitResult& branches, const GitResult& status);

// The message a snapshot fails with when `git rev-parse --is-inside-work-tree` failed: git not
// found or not startable, a folder outside any repository and a repository owned by another
// user get a sentence of their own (a catalogue key) with git's text beneath.
QString repositoryCheckFailure(const GitResult& check);

// Strict ISO 8601 date as git prints it for %aI; nullopt when it does not parse.
std::optional<QDateTime> isoDate(QStringView text);
// Forty lower-case hexadecimal digits.
bool isFullHash(QStringView text);

} // namespace corvant::parse
