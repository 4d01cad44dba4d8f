#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/GraphWalk.h"
#include "git/RemoteBranches.h"
#include "git/RunTogether.h"
#include "git/SnapshotParse.h"
#include "git/SnapshotTiming.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QSet>

#include <array>
#include <functional>
#include <future>

namespace corvant {

namespace {

const QString kFolderNotFound = QStringLiteral("Папка не найдена: ");
const QString kNotInWorkTree =
    QStringLiteral("Выбранная папка не находится внутри Git-репозитория.");

constexpr int kRecentCommits = 5;
constexpr int kGraphRows = 60;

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
// recent commits; the tags decorate its rows.
enum Run : std::size_t { Branches, Status, Remotes, Tags, TopLevel, Graph, RunCount };

// Reads the runs' output: branches, status, remotes, tags, top-level folder and the graph rows
// (with the stash's commits, `hidden`, dropped unless they were asked for), and the recent
// commits from the same rows.
RepositorySnapshot parseRuns(const std::vector<GitResult>& results, const QString& path,
                             const QSet<QString>& hidden, const QStringList& requested) {
    RepositorySnapshot snapshot;
    const QList<parse::TagRef> tags = parse::tagRefs(results[Tags].bytes.value_or(QByteArray()));
    snapshot.branches = parse::branches(results[Branches].bytes.value_or(QByteArray()));
    parse::StatusSummary status = parse::status(results[Status].bytes.value_or(QByteArray()));
    QList<GitGraphRow> walked = parse::graphRows(results[Graph].stdOut);
    parse::decorateTags(walked, tags);
    snapshot.recentCommits = parse::referencedCommits(walked, kRecentCommits, 7);
    for (const GitGraphRow& row : walked) {
        if (snapshot.graph.size() < kGraphRows &&
            (!hidden.contains(row.hash) || requested.contains(row.hash)))
            snapshot.graph.append(row);
    }
    snapshot.tags = parse::tagRecords(tags, 7);
    parse::RemoteList remotes = parse::remotes(results[Remotes].stdOut);
    parse::TopLevel top = parse::topLevel(results[TopLevel].stdOut, path);
    snapshot.path = std::move(top.path);
    snapshot.name = std::move(top.name);
    snapshot.changes = std::move(status.changes);
    snapshot.ahead = status.ahead;
    snapshot.behind = status.behind;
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
    return snapshot;
}

} // namespace

RepositorySnapshot GitService::load(const QString& requested,
                                    const QStringList& extraGraphRevisions,
                                    SnapshotTiming* timing) const {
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

    QElapsedTimer step;
    step.start();
    const GitResult inside =
        git(path, {QStringLiteral("rev-parse"), QStringLiteral("--is-inside-work-tree")}, read);
    spent.checkMs = millisecondsOf(step);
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

    const QList<QStringList> runs{
        {QStringLiteral("branch"), parse::branchFormat()},
        {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("--branch"),
         QStringLiteral("--untracked-files=all"), QStringLiteral("-z")},
        {QStringLiteral("remote"), QStringLiteral("-v")},
        // Peeled values from packed-refs, no tag object read; sorted here (parse::tagRefs).
        {QStringLiteral("show-ref"), QStringLiteral("--tags"), QStringLiteral("-d")},
        {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")},
        GraphWalk::arguments(extraGraphRevisions, kGraphRows),
    };
    // Names that go back to git (branches, paths) are read as bytes, so that one name that is
    // not UTF-8 is marked instead of failing the snapshot. Commit text, tags and remotes are
    // only shown: decoded tolerantly. The top-level folder is a path the program works in:
    // strictly.
    GitRunOptions bytes = read;
    bytes.rawOutput = true;
    GitRunOptions shown = read;
    shown.tolerantOutput = true;
    const std::array<const GitRunOptions*, RunCount> options{&bytes, &bytes, &shown,
                                                             &bytes, &read,  &shown};
    // The graph asks for as many more rows as it may drop.
    QSet<QString> hidden;
    std::vector<std::function<GitResult()>> jobs;
    jobs.reserve(RunCount);
    for (std::size_t i = 0; i < RunCount; ++i) {
        jobs.emplace_back([this, &path, &runs, &options, &spent, &hidden, &extraGraphRevisions, i] {
            QElapsedTimer own;
            own.start();
            GitResult result;
            const GitRunOptions& run = *options[i];
            if (i == Graph) {
                hidden = GraphWalk::stashCommits(*this, path, run);
                result =
                    git(path, GraphWalk::arguments(extraGraphRevisions, kGraphRows + hidden.size()),
                        run);
            } else {
                result = git(path, runs.at(static_cast<qsizetype>(i)), run);
            }
            spent.runMs[i] = millisecondsOf(own);
            return result;
        });
    }
    step.restart();
    const std::vector<GitResult> results = runTogether(jobs);
    spent.parallelMs = millisecondsOf(step);

    if (const std::optional<QString> failure =
            parse::listingFailure(results[Branches], results[Status]))
        throw GitError(*failure);

    // Parsing overlaps the three short runs that follow; neither needs the other.
    std::future<RepositorySnapshot> parsing = std::async(std::launch::async, [&] {
        QElapsedTimer own;
        own.start();
        RepositorySnapshot parsed =
            parseRuns(results, requested, hidden, validRevisions(extraGraphRevisions));
        spent.parseMs = millisecondsOf(own);
        return parsed;
    });

    step.restart();
    const GitResult head = git(path,
                               {QStringLiteral("symbolic-ref"), QStringLiteral("--quiet"),
                                QStringLiteral("--short"), QStringLiteral("HEAD")},
                               shown);
    const bool merging =
        git(path,
            {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("MERGE_HEAD")},
            read)
            .ok();
    const bool reverting = git(path,
                               {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                                QStringLiteral("REVERT_HEAD")},
                               read)
                               .ok();
    std::optional<SequenceState> sequence = sequenceState(path);
    // Names that are not UTF-8 are dropped by the parser; they must not fail the snapshot.
    GitRunOptions tolerant = read;
    tolerant.tolerantOutput = true;
    const GitResult remoteBranches =
        git(path,
            {QStringLiteral("for-each-ref"), parse::remoteBranchFormat(),
             QStringLiteral("refs/remotes/")},
            tolerant);
    spent.sequentialMs = millisecondsOf(step);

    RepositorySnapshot snapshot = parsing.get();
    // The graph's window may hold mostly commits only the reflog reaches (many rewrites of
    // recent work): then the references are walked on their own for the recent commits.
    if (snapshot.recentCommits.size() < kRecentCommits &&
        results[Graph].stdOut.count(u'\n') + 1 >= kGraphRows + hidden.size()) {
        const GitResult recent = git(path,
                                     {QStringLiteral("log"), kWithoutStash, QStringLiteral("--all"),
                                      QStringLiteral("--topo-order"), QStringLiteral("-n"),
                                      QString::number(kRecentCommits),
                                      QStringLiteral("--date=iso-strict"), parse::commitFormat()},
                                     shown);
        snapshot.recentCommits = parse::commits(recent.stdOut, 7);
    }
    snapshot.branch = head.ok() ? head.stdOut.trimmed() : QStringLiteral("HEAD");
    snapshot.mergeInProgress = merging;
    snapshot.revertInProgress = reverting;
    snapshot.sequence = std::move(sequence);
    if (remoteBranches.ok())
        snapshot.remoteBranches = parse::remoteBranches(remoteBranches.stdOut);
    spent.totalMs = millisecondsOf(total);
    if (timing)
        *timing = spent;
    return snapshot;
}

} // namespace corvant
