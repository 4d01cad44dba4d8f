#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/RemoteBranches.h"
#include "git/RunTogether.h"
#include "git/SnapshotParse.h"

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

// The stash's own commits are no history: "--all" leaves refs/stash out, and the rows the
// reflog brings in are dropped after the walk.
const QString kWithoutStash = QStringLiteral("--exclude=refs/stash");
constexpr std::size_t kGraphRun = 6;

QStringList validRevisions(const QStringList& extraGraphRevisions) {
    QStringList revisions;
    for (const QString& revision : extraGraphRevisions) {
        if (parse::isFullHash(revision))
            revisions.append(revision);
    }
    return revisions;
}

QStringList graphArguments(const QStringList& extraGraphRevisions, qsizetype rows) {
    QStringList args{
        QStringLiteral("log"), kWithoutStash, QStringLiteral("--all"), QStringLiteral("--reflog"),
        QStringLiteral("--topo-order"), QStringLiteral("--decorate"),
        QStringLiteral("--color=never"), QStringLiteral("--date=short"), parse::graphRowFormat(),
        // A recorded head whose commit is gone must not empty the whole graph.
        QStringLiteral("--ignore-missing"), QStringLiteral("-n"), QString::number(rows)};
    return args + validRevisions(extraGraphRevisions);
}

// The commits git makes for stash entries: each entry's own ("WIP on …", "On …") and its
// parents after the first ("index on …", "untracked files on …"). The first parent is the
// commit the entry was made on, part of the real history.
QSet<QString> stashCommits(const GitService& service, const QString& path,
                           const GitRunOptions& read) {
    const GitResult listed = service.git(
        path, {QStringLiteral("stash"), QStringLiteral("list"), QStringLiteral("--format=%H %P")},
        read);
    QSet<QString> commits;
    if (!listed.ok())
        return commits;
    for (const QString& line : listed.stdOut.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList hashes = line.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < hashes.size(); ++i) {
            if (i != 1)
                commits.insert(hashes.at(i));
        }
    }
    return commits;
}

// Steps that read the seven runs' output: A branches, B status, C recent commits, D remotes,
// E tags, F top-level folder, G graph rows (with the stash's commits, `hidden`, dropped unless
// they were asked for).
RepositorySnapshot parseRuns(const std::vector<GitResult>& results, const QString& path,
                             const QSet<QString>& hidden, const QStringList& requested) {
    RepositorySnapshot snapshot;
    snapshot.branches = parse::branches(results[0].bytes.value_or(QByteArray()));
    parse::StatusSummary status = parse::status(results[1].bytes.value_or(QByteArray()));
    snapshot.recentCommits = parse::commits(results[2].stdOut, 7);
    for (GitGraphRow& row : parse::graphRows(results[kGraphRun].stdOut)) {
        if (snapshot.graph.size() < kGraphRows &&
            (!hidden.contains(row.hash) || requested.contains(row.hash)))
            snapshot.graph.append(std::move(row));
    }
    parse::RemoteList remotes = parse::remotes(results[3].stdOut);
    snapshot.tags = parse::tags(results[4].stdOut);
    parse::TopLevel top = parse::topLevel(results[5].stdOut, path);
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
        {QStringLiteral("log"), kWithoutStash, QStringLiteral("--all"),
         QStringLiteral("--topo-order"), QStringLiteral("-n"), QString::number(kRecentCommits),
         QStringLiteral("--date=iso-strict"), parse::commitFormat()},
        {QStringLiteral("remote"), QStringLiteral("-v")},
        {QStringLiteral("tag"), QStringLiteral("--list"), QStringLiteral("--sort=-version:refname"),
         parse::tagFormat()},
        {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")},
        graphArguments(extraGraphRevisions, kGraphRows),
    };
    // Names that go back to git (branches, paths) are read as bytes, so that one name that is
    // not UTF-8 is marked instead of failing the snapshot. Commit text, tags and remotes are
    // only shown: decoded tolerantly. The top-level folder is a path the program works in:
    // strictly.
    GitRunOptions bytes = read;
    bytes.rawOutput = true;
    GitRunOptions shown = read;
    shown.tolerantOutput = true;
    const std::array<const GitRunOptions*, 7> options{&bytes, &bytes, &shown, &shown,
                                                      &shown, &read,  &shown};
    // The graph asks for as many more rows as it may drop.
    QSet<QString> hidden;
    std::vector<std::function<GitResult()>> jobs;
    jobs.reserve(static_cast<std::size_t>(runs.size()));
    for (qsizetype i = 0; i < runs.size(); ++i) {
        jobs.emplace_back([this, &path, &runs, &options, &spent, &hidden, &extraGraphRevisions, i] {
            QElapsedTimer own;
            own.start();
            GitResult result;
            const GitRunOptions& run = *options[static_cast<std::size_t>(i)];
            if (static_cast<std::size_t>(i) == kGraphRun) {
                hidden = stashCommits(*this, path, run);
                result =
                    git(path, graphArguments(extraGraphRevisions, kGraphRows + hidden.size()), run);
            } else {
                result = git(path, runs.at(i), run);
            }
            spent.runMs[i] = millisecondsOf(own);
            return result;
        });
    }
    step.restart();
    const std::vector<GitResult> results = runTogether(jobs);
    spent.parallelMs = millisecondsOf(step);

    if (const std::optional<QString> failure = parse::listingFailure(results[0], results[1]))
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
