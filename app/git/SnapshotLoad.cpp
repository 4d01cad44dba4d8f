#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/GraphWalk.h"
#include "git/RemoteBranches.h"
#include "git/RepositoryFolders.h"
#include "git/RunTogether.h"
#include "git/SequenceState.h"
#include "git/SnapshotParse.h"
#include "git/SnapshotTiming.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <array>
#include <functional>

namespace corvant {

namespace {

const QString kFolderNotFound = QStringLiteral("Папка не найдена: ");
const QString kNotInWorkTree =
    QStringLiteral("Выбранная папка не находится внутри Git-репозитория.");

constexpr int kRecentCommits = 5;
constexpr int kGraphRows = 60;
// The graph's walk asks for this many rows more than it shows, for the stash's commits it drops
// (three for an entry with untracked files); with more of them it walks again.
constexpr int kStashMargin = 30;
// An index this large (some 10 000 files) has the untracked files looked for apart.
constexpr qint64 kLargeIndexBytes = 1 << 20;

double millisecondsOf(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// The stash's own commits are no history: "--all" leaves refs/stash out (see GraphWalk).
const QString kWithoutStash = QStringLiteral("--exclude=refs/stash");

QStringList validRevisions(const QStringList& extraGraphRevisions) {
    QStringList revisions;
    for (const QString& revision : extraGraphRevisions) {
        if (parse::isFullHash(revision))
            revisions.append(revision);
    }
    return revisions;
}

// The runs started together, in this order. One history walk (the graph's) also gives the
// recent commits; the tags decorate its rows. In a large work tree the untracked files are
// looked for by a run of their own (see load). The check that the folder is in a work tree runs
// with them: only when it says yes are the others' results used.
enum Run : std::size_t {
    Branches,
    Status,
    Remotes,
    Tags,
    Paths,
    Graph,
    Head,
    RemoteRefs,
    Check,
    Stash,
    Untracked,
    RunCount
};
static_assert(RunCount == SnapshotTiming::kRuns);

// What each run's own thread makes of its output while the others still run.
struct Parsed {
    QList<GitBranch> branches;
    parse::StatusSummary status;
    TagListing tags;
    QList<GitGraphRow> walked;
    QList<GitChange> untracked;      // when they are looked for apart from the status
    QSet<QString> stash;             // commits of the stash's entries (GraphWalk::stashCommits)
    std::optional<QString> stashTop; // what refs/stash points to
};

// Lines of the git-paths run: the top-level folder, the sequence's places, MERGE_HEAD,
// REVERT_HEAD and the common git folder.
constexpr qsizetype kMergeHeadLine = 5;
constexpr qsizetype kRevertHeadLine = 6;
constexpr qsizetype kCommonDirLine = 7;

QStringList pathArguments() {
    QStringList args{QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")};
    QStringList places = sequenceGitPaths();
    places << QStringLiteral("MERGE_HEAD") << QStringLiteral("REVERT_HEAD");
    for (const QString& place : places)
        args << QStringLiteral("--git-path") << place;
    args << QStringLiteral("--git-common-dir");
    return args;
}

// A merge or revert is stopped while git keeps its head file: a commit's full hash on the first
// line (what `git rev-parse --verify` would accept).
bool stoppedAt(const QString& base, const QString& located) {
    const QString path = QDir(base).absoluteFilePath(located);
    if (!QFileInfo(path).isFile()) // a pipe put there would block the read
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray first = file.read(256).split('\n').constFirst().trimmed();
    return parse::isFullHash(QString::fromLatin1(first));
}

// The tags as show-ref lists them (parse::tagRefs), in the order they are shown.
TagListing tagListing(const QList<parse::TagRef>& refs) {
    TagListing listing;
    listing.tags = parse::tagRecords(refs, 7);
    listing.targets.reserve(refs.size());
    for (const parse::TagRef& ref : refs)
        listing.targets.append(ref.target);
    return listing;
}

// Puts the runs' output together (git ran in `base`): the graph rows (with the stash's commits,
// `hidden`, dropped unless they were asked for) and the recent commits from the same rows, the rest
// as read. The tags come after (GitService::completeTags).
RepositorySnapshot assemble(const std::vector<GitResult>& results, Parsed& parsed,
                            const QString& requested, const QString& base,
                            const QStringList& pathLines, const QSet<QString>& hidden,
                            const QStringList& asked) {
    RepositorySnapshot snapshot;
    snapshot.branches = std::move(parsed.branches);
    for (const GitGraphRow& row : parsed.walked) {
        if (snapshot.graph.size() < kGraphRows &&
            (!hidden.contains(row.hash) || asked.contains(row.hash)))
            snapshot.graph.append(row);
    }
    snapshot.recentCommits = parse::referencedCommits(snapshot.graph, kRecentCommits, 7);
    parse::RemoteList remotes = parse::remotes(results[Remotes].stdOut);
    parse::TopLevel top = parse::topLevel(pathLines.constFirst(), requested);
    snapshot.path = std::move(top.path);
    snapshot.name = std::move(top.name);
    snapshot.changes = std::move(parsed.status.changes);
    snapshot.ahead = parsed.status.ahead;
    snapshot.behind = parsed.status.behind;
    snapshot.remotes = std::move(remotes.remotes);
    snapshot.remoteNames = std::move(remotes.names);
    QList<GitBranch> marked;
    for (const GitBranch& branch : snapshot.branches) {
        if (branch.current)
            marked.append(branch);
    }
    const std::optional<GitBranch> current = firstOrNull(marked);
    snapshot.hasUpstream = current && current->upstream.has_value();
    snapshot.clean = snapshot.changes.isEmpty();
    const GitResult& head = results[Head];
    snapshot.branch = head.ok() ? head.stdOut.trimmed() : QStringLiteral("HEAD");
    snapshot.mergeInProgress = stoppedAt(base, pathLines.at(kMergeHeadLine));
    snapshot.revertInProgress = stoppedAt(base, pathLines.at(kRevertHeadLine));
    snapshot.sequence = parse::sequenceState(readSequenceFiles(base, pathLines.mid(1, 4)));
    if (results[RemoteRefs].ok())
        snapshot.remoteBranches = parse::remoteBranches(results[RemoteRefs].stdOut);
    return snapshot;
}

} // namespace

void GitService::completeTags(RepositorySnapshot& snapshot, const TagListing& listing) {
    // Only the tags of the rows shown are looked at by the decoration.
    QSet<QString> shown;
    shown.reserve(snapshot.graph.size());
    for (const GitGraphRow& row : snapshot.graph)
        shown.insert(row.hash);
    QList<parse::TagRef> onRows;
    for (qsizetype i = 0; i < listing.tags.size() && i < listing.targets.size(); ++i) {
        if (shown.contains(listing.targets.at(i)))
            onRows.append(parse::TagRef{listing.tags.at(i).name, listing.targets.at(i)});
    }
    parse::decorateTags(snapshot.graph, onRows);
    // A tag can only mark more rows. A shorter list means the recent commits came from a walk
    // of their own (load's fallback), which saw the tags already.
    QList<GitCommit> recent = parse::referencedCommits(snapshot.graph, kRecentCommits, 7);
    if (recent.size() >= snapshot.recentCommits.size())
        snapshot.recentCommits = std::move(recent);
    snapshot.tags = listing.tags;
    snapshot.tagsPending = false;
}

TagListing GitService::loadTags(const QString& path) const {
    GitRunOptions read;
    read.optionalLocks = false;
    return tagListing(GraphWalk::readTags(*this, QFileInfo(path).absoluteFilePath(), read));
}

RepositorySnapshot GitService::load(const QString& requested,
                                    const QStringList& extraGraphRevisions, SnapshotTiming* timing,
                                    TagLoading tagLoading) const {
    QElapsedTimer total;
    total.start();
    SnapshotTiming spent;

    const QFileInfo folder(requested);
    if (!folder.isDir())
        throw GitError(kFolderNotFound + requested);
    // git runs in the folder and is also given it with -C, so a relative path would be taken
    // twice; it is made absolute first.
    const QString path = folder.absoluteFilePath();

    // Reads only: never take index.lock, so a refresh cannot make the user's own git fail.
    GitRunOptions read;
    read.optionalLocks = false;

    // Every run is a read with the same guards: read once here, not by each run at once.
    QElapsedTimer step;
    step.start();
    readGuards(path);
    const std::optional<RepositoryFolders> folders = findRepositoryFolders(path);
    GraphWalk::Start start = folders && walkStartsAtBranches(*folders)
                                 ? GraphWalk::Start::Named
                                 : GraphWalk::Start::Everything;
    // In a large work tree git's status spends about as long comparing the index's files as
    // looking for untracked ones, one after the other; two runs do both at once, given a
    // processor each beside the program's own. Not where git keeps a cache for the status (then
    // one run is quickest), nor with submodules: a status without untracked files also stops
    // reporting a submodule's untracked content.
    const bool untrackedApart =
        processors > 2 && folders && !statusIsCached(path) &&
        QFileInfo(QDir(folders->gitDir).filePath(QStringLiteral("index"))).size() >=
            kLargeIndexBytes &&
        !QFileInfo::exists(QDir(folders->workTree).filePath(QStringLiteral(".gitmodules")));
    spent.guardsMs = millisecondsOf(step);
    spent.untrackedApart = untrackedApart;
    spent.walkFromBranches = start == GraphWalk::Start::Named;

    const QList<QStringList> runs{
        {QStringLiteral("branch"), parse::branchFormat()},
        {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("--branch"),
         untrackedApart ? QStringLiteral("--untracked-files=no")
                        : QStringLiteral("--untracked-files=all"),
         QStringLiteral("-z")},
        {QStringLiteral("remote"), QStringLiteral("-v")},
        // Peeled values from packed-refs, no tag object read; sorted here (parse::tagRefs).
        {QStringLiteral("show-ref"), QStringLiteral("--tags"), QStringLiteral("-d")},
        pathArguments(),
        GraphWalk::arguments(extraGraphRevisions, kGraphRows + kStashMargin, start),
        {QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"), QStringLiteral("--short"),
         QStringLiteral("HEAD")},
        {QStringLiteral("for-each-ref"), parse::remoteBranchFormat(),
         QStringLiteral("refs/remotes/")},
        {QStringLiteral("rev-parse"), QStringLiteral("--is-inside-work-tree")},
        GraphWalk::stashArguments(),
        // Every untracked file of the work tree, as the status lists them with
        // --untracked-files=all: by full name, wherever in the work tree the folder is.
        {QStringLiteral("ls-files"), QStringLiteral("--others"),
         QStringLiteral("--exclude-standard"), QStringLiteral("--full-name"), QStringLiteral("-z"),
         QStringLiteral("--"), QStringLiteral(":/")},
    };
    // Names that go back to git (branches, paths) are read as bytes, so that one name that is
    // not UTF-8 is marked instead of failing the snapshot. Commit text, tags, remotes and the
    // remote branches (whose parser drops a name that is not UTF-8) are only shown: decoded
    // tolerantly. The git paths are folders the program works in: strictly.
    GitRunOptions bytes = read;
    bytes.rawOutput = true;
    GitRunOptions shown = read;
    shown.tolerantOutput = true;
    GitRunOptions everywhere = bytes; // its ":/" is git's "top of the work tree"
    everywhere.literalPathspecs = false;
    const std::array<const GitRunOptions*, RunCount> options{
        &bytes, &bytes, &shown, &bytes, &read, &shown, &shown, &shown, &read, &read, &everywhere};
    // Each run parses its own output on its own thread while the others still run.
    Parsed parsed;
    const auto parseOwn = [&parsed](std::size_t run, const GitResult& result) {
        switch (run) {
        case Branches:
            parsed.branches = parse::branches(result.bytes.value_or(QByteArray()));
            break;
        case Status:
            parsed.status = parse::status(result.bytes.value_or(QByteArray()));
            break;
        case Tags:
            parsed.tags = tagListing(parse::tagRefs(result.bytes.value_or(QByteArray())));
            break;
        case Graph:
            parsed.walked = parse::graphRows(result.stdOut);
            break;
        case Stash:
            parsed.stash = GraphWalk::stashCommits(result);
            if (result.ok() && !result.stdOut.isEmpty())
                parsed.stashTop = result.stdOut.section(u' ', 0, 0).section(u'\n', 0, 0);
            break;
        case Untracked:
            parsed.untracked = parse::untracked(result.bytes.value_or(QByteArray()));
            break;
        default:
            break;
        }
    };
    std::vector<std::function<GitResult()>> jobs;
    jobs.reserve(RunCount);
    for (std::size_t i = 0; i < RunCount; ++i) {
        jobs.emplace_back(
            [this, &path, &runs, &options, &spent, tagLoading, untrackedApart, &parseOwn, i] {
                QElapsedTimer own;
                own.start();
                GitResult result;
                const GitRunOptions& run = *options[i];
                if (i == Tags && tagLoading == TagLoading::Later) {
                    result.exitCode = 1; // as show-ref says when there are none
                } else if (i == Untracked && !untrackedApart) {
                    result.bytes = QByteArray(); // the status lists them
                } else {
                    result = git(path, runs.at(static_cast<qsizetype>(i)), run);
                }
                parseOwn(i, result);
                spent.runMs[i] = millisecondsOf(own);
                return result;
            });
    }
    step.restart();
    std::vector<GitResult> results = runTogether(jobs);
    spent.parallelMs = millisecondsOf(step);

    const GitResult& inside = results[Check];
    if (!inside.ok())
        throw GitError(parse::repositoryCheckFailure(inside));
    if (inside.stdOut.trimmed() != QLatin1String("true")) {
        // "false" in a bare repository, and inside the .git folder of any other.
        const GitResult bare =
            git(path, {QStringLiteral("rev-parse"), QStringLiteral("--is-bare-repository")}, read);
        if (bare.ok() && bare.stdOut.trimmed() == QLatin1String("true"))
            throw GitError(engineText(QLatin1String(textKey::bareRepositoryIsNotSupported)));
        throw GitError(kNotInWorkTree);
    }
    if (const std::optional<QString> failure =
            parse::listingFailure(results[Branches], results[Status]))
        throw GitError(*failure);
    if (!results[Untracked].ok())
        throw GitError(results[Untracked].message());
    parsed.status.changes.append(std::move(parsed.untracked));
    const GitResult& located = results[Paths];
    const QStringList pathLines = located.stdOut.split(u'\n', Qt::SkipEmptyParts);
    if (!located.ok() || pathLines.size() != kCommonDirLine + 1)
        throw GitError(located.ok() ? located.stdOut : located.message());

    // The narrow walk stands for "--all" only in the repository whose folders were looked at.
    const auto canonical = [&path](const QString& folder) {
        return QFileInfo(QDir(path).absoluteFilePath(folder)).canonicalFilePath();
    };
    qsizetype graphRows = kGraphRows + kStashMargin;
    if (start == GraphWalk::Start::Named &&
        canonical(pathLines.at(kCommonDirLine)) != canonical(folders->commonDir)) {
        start = GraphWalk::Start::Everything;
        spent.walkFromBranches = false;
        parsed.walked = parse::graphRows(
            git(path, GraphWalk::arguments(extraGraphRevisions, graphRows, start), shown).stdOut);
    }
    // More of the stash's commits than the margin, and the walk did not end: walked again with
    // room for all of them.
    const QSet<QString>& hidden = parsed.stash;
    if (hidden.size() > kStashMargin && parsed.walked.size() >= graphRows) {
        graphRows = kGraphRows + hidden.size();
        parsed.walked = parse::graphRows(
            git(path, GraphWalk::arguments(extraGraphRevisions, graphRows, start), shown).stdOut);
    }
    if (start == GraphWalk::Start::Named) {
        parse::decorateRefs(parsed.walked,
                            parse::refTips(results[Branches].bytes.value_or(QByteArray()),
                                           results[RemoteRefs].stdOut),
                            parsed.stashTop);
    }

    step.restart();
    RepositorySnapshot snapshot = assemble(results, parsed, requested, path, pathLines, hidden,
                                           validRevisions(extraGraphRevisions));
    if (tagLoading == TagLoading::WithSnapshot)
        completeTags(snapshot, parsed.tags);
    else
        snapshot.tagsPending = true;
    spent.parseMs = millisecondsOf(step);
    // The graph's window may hold mostly commits only the reflog reaches (many rewrites of
    // recent work): then the references are walked on their own for the recent commits.
    if (snapshot.recentCommits.size() < kRecentCommits && parsed.walked.size() >= graphRows) {
        const GitResult recent = git(path,
                                     {QStringLiteral("log"), kWithoutStash, QStringLiteral("--all"),
                                      QStringLiteral("--topo-order"), QStringLiteral("-n"),
                                      QString::number(kRecentCommits),
                                      QStringLiteral("--date=iso-strict"), parse::commitFormat()},
                                     shown);
        snapshot.recentCommits = parse::commits(recent.stdOut, 7);
    }
    spent.totalMs = millisecondsOf(total);
    if (timing)
        *timing = spent;
    return snapshot;
}

} // namespace corvant
