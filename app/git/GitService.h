#pragma once

#include "git/AmendState.h"
#include "git/CommitRecords.h"
#include "git/ConflictFile.h"
#include "git/DiscardRecord.h"
#include "git/GitFileDiff.h"
#include "git/GitInit.h"
#include "git/GitPushCheck.h"
#include "git/GitResult.h"
#include "git/GitSshCheck.h"
#include "git/GitStashRecords.h"
#include "git/LineChoice.h"
#include "git/PullOptions.h"
#include "git/RepositorySnapshot.h"
#include "git/RepositoryTemplates.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMap>
#include <QMutex>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QThread>
#include <QVersionNumber>

#include <chrono>
#include <optional>

class QProcess;

namespace corvant {

struct SnapshotTiming;

// Options of one git run. `literalPathspecs` applies to runs inside a repository only.
struct GitRunOptions {
    std::optional<qint64> maxOutputBytes; // cap on kept stdout bytes; the rest is read and dropped
    bool rawOutput = false;               // keep stdout as bytes, leave stdOut empty
    // Decode stdout tolerantly (invalid UTF-8 becomes U+FFFD) instead of failing the run; for
    // text shown as it is, such as diffs of files in other encodings. Capped runs always are.
    bool tolerantOutput = false;
    bool literalPathspecs = true;
    // false marks a background read: GIT_OPTIONAL_LOCKS=0, and programs the repository's
    // config names for reads (an fsmonitor hook, clean and smudge filters) are switched off.
    bool optionalLocks = true;
    QMap<QString, QString> environment; // laid over the service's environment for this run
    QByteArray input;                   // written to standard input, which is then closed
    // Set by the runner for clone, fetch, pull and push: progress lines are parsed out of
    // standard error, and the limit counts from the last output instead of the start.
    bool transfer = false;
};

// The one object through which every git operation runs. Every operation is a blocking call
// that returns a value; call them off the UI thread. Safe to use from several threads at once:
// the only shared state is the cached executable path. Set `environment` and the limits before
// the service is shared.
class GitService {
public:
    GitService() = default;
    GitService(const GitService&) = delete;
    GitService& operator=(const GitService&) = delete;

    // ---- Runner ------------------------------------------------------------------------------

    QMap<QString, QString> environment; // laid over the process environment of every run
    std::chrono::milliseconds timeout{std::chrono::seconds(120)};
    std::chrono::milliseconds sshTimeout{std::chrono::seconds(12)};
    // Processors the snapshot may count on. With two, the window being built beside it needs
    // one, and a second long git run in a large work tree would only slow both down.
    int processors = QThread::idealThreadCount();

    // git --literal-pathspecs -C <repository> <args>, run in the repository folder.
    GitResult git(const QString& repository, const QStringList& args,
                  const GitRunOptions& options = {}) const;
    // git <args> in `workingDirectory`, for work outside a repository.
    GitResult run(const QString& workingDirectory, const QStringList& args,
                  const GitRunOptions& options = {}) const;
    // Runs the resolved git with its own environment and limit (the SSH check uses this).
    GitResult runWith(const QString& workingDirectory, const QStringList& args,
                      const QProcessEnvironment& environment, std::chrono::milliseconds limit,
                      const QString& timeoutMessage, const GitRunOptions& options = {}) const;

    // Collects both output streams of a started process under a time limit; kills the whole
    // process tree on time-out.
    static GitResult collectProcess(QProcess& process, std::chrono::milliseconds limit,
                                    const QString& timeoutMessage,
                                    const GitRunOptions& options = {});

    // Path of the git executable; throws ProcessStartError when none is found.
    QString resolvedGit() const;
    GitResult checkGitInstallation() const;
    // The version `git --version` reports; nothing when git cannot be run or the line is not
    // understood.
    std::optional<QVersionNumber> gitVersion() const;
    QStringList gitCandidates() const;
    QProcessEnvironment gitEnvironment() const;

    static QString redactCredentials(const QString& text);
    // A run cancelled through its transfer (see TransferScope) ends with this code and text.
    static constexpr int cancelledExitCode = 130;
    static QString cancelledMessage();
    // What a transfer that printed nothing for `limit` ends with.
    static QString silenceMessage(std::chrono::milliseconds limit);
    // "-c" settings for a background read in `repository`: core.fsmonitor off unless it is a
    // boolean true (git's own daemon), and every configured filter driver emptied. Read from
    // the repository's config (its includes too) and kept for a moment.
    QStringList readGuards(const QString& repository) const;
    // Whether git keeps what `git status` needs between runs (its file-system monitor, or the
    // untracked cache the config turns on), read with the guards: then one status is quickest.
    bool statusIsCached(const QString& repository) const;
    static QString timeoutMessage(std::chrono::milliseconds limit);

    // ---- Repository snapshot -----------------------------------------------------------------

    // Everything shown about the repository that holds `path`. `extraGraphRevisions` are
    // commits the graph must reach even without a reference (full lower-case hashes; anything
    // else is dropped). Throws GitError with the message for the user. `timing`, when given,
    // receives where the time went.
    // With TagLoading::Later the tag list is not read (on a repository with tens of thousands
    // of tags it is the slowest part): the snapshot says tagsPending, and loadTags with
    // completeTags finish it into what a load with the tags gives.
    enum class TagLoading { WithSnapshot, Later };
    RepositorySnapshot load(const QString& path, const QStringList& extraGraphRevisions = {},
                            SnapshotTiming* timing = nullptr,
                            TagLoading tagLoading = TagLoading::WithSnapshot) const;
    // The tags of the repository that holds `path`; none when they cannot be listed.
    TagListing loadTags(const QString& path) const;
    // Puts `listing` into a snapshot loaded without tags: the list, the graph rows' tag names,
    // and the recent commits only a tag marks. Clears tagsPending.
    static void completeTags(RepositorySnapshot& snapshot, const TagListing& listing);

    // ---- History and graph -------------------------------------------------------------------
    // Whether writing a commit-graph file would speed history walks up: there is none, the
    // user has not switched them off (core.commitGraph), and the history holds at least
    // `minimumCommits` commits. False when anything cannot be read.
    bool commitGraphWorthWriting(const QString& repository, int minimumCommits) const;
    // git commit-graph write --reachable
    GitResult writeCommitGraph(const QString& repository) const;

    // One page of the current branch's history, newest first, full hashes. `limit` is clamped
    // to 1..500, `skip` to 0..2147483647. Throws GitError with the message for the user.
    QList<GitCommit> loadHistory(const QString& path, qint64 limit, qint64 skip) const;

    // ---- Working tree and commits ------------------------------------------------------------

    GitResult stageFile(const QString& repository, const QString& path) const;
    // Unstages one file; a staged rename is unstaged whole (its old path with it).
    GitResult unstageFile(const QString& repository, const QString& path) const;
    // The same for a status entry; refused, naming it, when its name is not UTF-8 (git could
    // not be given the name it printed).
    GitResult stageFile(const QString& repository, const GitChange& change) const;
    GitResult unstageFile(const QString& repository, const GitChange& change) const;
    // The refusal of any operation on the entry when its name is not UTF-8; nothing otherwise.
    static std::optional<GitResult> nonUtf8Refusal(const GitChange& change);
    GitResult stageAll(const QString& repository) const;
    GitResult unstageAll(const QString& repository) const;
    GitResult commit(const QString& repository, const QString& message) const;

    // Diff of one changed file, given the fields of its status entry (path, the two status
    // letters, the source of a rename or copy). Throws GitError.
    GitFileDiff diffFile(const QString& repository, const QString& path, const QString& status,
                         const std::optional<QString>& oldPath = std::nullopt) const;
    // Throws GitError naming the file when its name is not UTF-8.
    GitFileDiff diffFile(const QString& repository, const GitChange& change) const;
    // Throw GitError.
    GitCommitDetails commitDetails(const QString& repository, const QString& revision) const;
    QList<GitCommitFile> commitFiles(const QString& repository, const GitCommitDetails& details,
                                     int parentIndex) const;
    GitPatch commitFileDiff(const QString& repository, const GitCommitDetails& details,
                            const GitCommitFile& file, int parentIndex) const;

    // Steps of the operations above, public for their callers in the engine and for tests.
    bool hasHead(const QString& repository) const;
    // Synthetic new-file diff of an untracked file, read from the file itself.
    static QString untrackedFileDiff(const QString& repository, const QString& path);
    // Full hash of a revision given as 4 to 64 hexadecimal digits. Throws GitError.
    QString commitHash(const QString& repository, const QString& revision) const;
    static constexpr qint64 commitPatchLimit = 524288;
    static constexpr qint64 fileDiffLimit = 524288; // each of a working-tree file's two diffs
    static constexpr qint64 newFilePreviewBytes = 1048576;
    static constexpr int newFilePreviewLines = 1000;

    // ---- Lines, discards, amend --------------------------------------------------------------

    // Stages the chosen lines of the file's working-tree diff (an untracked file's: all of it as
    // new) through `git apply --cached` of a patch made of them; the working file is untouched.
    GitResult stageLines(const QString& repository, const LineChoice& choice) const;
    // Unstages the chosen lines of the file's staged diff the same way, with --reverse.
    GitResult unstageLines(const QString& repository, const LineChoice& choice) const;
    // The diff those work on, as bytes: `git diff` (`staged`: --cached) of the path and the
    // source of a rename; for an untracked file, its content as a new file.
    GitResult lineDiff(const QString& repository, const QString& path,
                       const std::optional<QString>& oldPath, bool staged) const;
    // Discards the chosen lines of the working file's diff (`git apply --reverse`) once a copy of
    // the file is kept (keepCopy); refused, changing nothing, when no copy can be made.
    DiscardOutcome discardLines(const QString& repository, const LineChoice& choice,
                                const QString& fallbackFolder) const;
    // Discards everything uncommitted of whole files: each goes back to HEAD in the index and the
    // working tree, and one HEAD does not have is removed from both. A copy of every file present
    // is kept first; when one cannot be made, nothing is discarded.
    DiscardOutcome discardFiles(const QString& repository, const QStringList& paths,
                                const QString& fallbackFolder) const;
    // Puts back what a discard took (files and staged entries), provided every file is still as
    // the discard left it; otherwise nothing changes.
    GitResult undoDiscard(const DiscardRecord& record) const;
    // A copy of the file at `file` (of a symbolic link: its target) in the desktop's trash,
    // made in `scratchFolder` (on the same volume) and moved there; where there is no trash, in
    // `fallbackFolder`/<yyyyMMdd-HHmmss-zzz>/<relative>.
    static KeptCopy keepCopy(const QString& file, const QString& relative,
                             const QString& scratchFolder, const QString& fallbackFolder);
    // HEAD's message and what amending it would rewrite. Throws GitError.
    AmendState amendState(const QString& repository) const;
    // Replaces HEAD with a commit of the staged changes (none: HEAD's own) and `message`.
    GitResult amendCommit(const QString& repository, const QString& message) const;

    // ---- Branches, tags, merge, revert, rollback ---------------------------------------------

    GitResult createBranch(const QString& repository, const QString& name) const;
    // Switches to a branch; refused when a file it writes is ignored and present locally.
    GitResult checkout(const QString& repository, const QString& branch) const;
    GitResult deleteBranch(const QString& repository, const QString& branch) const;
    // The branch's commit: the full hash is the trimmed stdOut of a successful result.
    GitResult branchHead(const QString& repository, const QString& branch) const;
    // Merges a branch into the current one after the operation guard; refused when a file the
    // merge writes (conflicted ones included) is ignored and present locally.
    GitResult merge(const QString& repository, const QString& branch) const;
    GitResult continueMerge(const QString& repository) const;
    GitResult abortMerge(const QString& repository) const;
    // Reverts one commit on the current branch; `mainline` (1-based) picks the parent of a
    // merge commit. Throws GitError when the commit or its files cannot be read.
    GitResult revertCommit(const QString& repository, const QString& revision,
                           std::optional<int> mainline = std::nullopt) const;
    // Commits the revert in progress. A resolution that leaves nothing to commit is committed
    // as an empty revert commit with the prepared message.
    GitResult continueRevert(const QString& repository) const;
    // Ends the revert in progress without a commit, keeping HEAD (git revert --skip).
    GitResult skipRevert(const QString& repository) const;
    GitResult abortRevert(const QString& repository) const;
    // The rebase, `am` or cherry-pick git stopped in the middle of, if any. Throws GitError.
    std::optional<SequenceState> sequenceState(const QString& repository) const;
    // Goes on with it (once no conflict is left; without an editor, keeping git's message),
    // skips its current step, or abandons it and returns to where it started.
    GitResult continueSequence(const QString& repository) const;
    GitResult skipSequence(const QString& repository) const;
    GitResult abortSequence(const QString& repository) const;
    // Moves the current branch back to a commit of its own history; needs a clean tree.
    GitResult rollbackToCommit(const QString& repository, const QString& revision) const;
    // An annotated tag on HEAD.
    GitResult createTag(const QString& repository, const QString& name,
                        const QString& message) const;
    // Pushes refs/tags/<name> and nothing else.
    GitResult pushTag(const QString& repository, const QString& remote, const QString& tag) const;

    // Guards, public for the other operations that rewrite files and for tests. Each returns
    // nothing when the operation may go on, else the refusal to return.
    std::optional<GitResult> operationGuard(const QString& repository, bool clean = false) const;
    // Refuses, naming the first such file, when a local ignored file lies at, above or below
    // one of `paths`; which files are ignored is git's answer.
    std::optional<GitResult> protectIgnored(const QString& repository,
                                            const QStringList& paths) const;
    // A refusal: exit code 1, stdErr the key's Russian text (or the key when it has none).
    static GitResult operationFailure(const QString& key);

    // ---- Remotes -----------------------------------------------------------------------------

    // Pushes the current branch; a branch without upstream gets one on the remote chosen from
    // branch.<name>.remote, then "origin", then the only remote.
    GitResult push(const QString& repository) const;
    // The same with --force-with-lease --force-if-includes: the remote branch is replaced only
    // while it is the commit last fetched and that commit was once part of the local branch.
    // Refused without running git before 2.30.
    GitResult forcePushWithLease(const QString& repository) const;
    // What a forced push of the current branch would remove from its upstream, and whether the
    // branch was rewritten here. Throws GitError.
    GitForcePushCheck checkForcePush(const QString& repository) const;
    // Fetches the current branch's upstream and brings it in: a fast-forward when the branch is
    // only behind, else a merge or a rebase as `options` say. Refused while an operation is
    // unfinished or conflicts remain; when local changes to tracked files are in the way of a
    // merge or rebase (unless `options.autostash`); and, after the fetch, when a file it writes
    // is ignored and present locally.
    GitResult pull(const QString& repository, const PullOptions& options) const;
    // With the method the configuration asks for and no autostash.
    GitResult pull(const QString& repository) const;
    // Rebase when branch.<current>.rebase, else pull.rebase, is true, merges or interactive.
    PullMethod configuredPullMethod(const QString& repository) const;
    GitResult fetch(const QString& repository) const; // every remote, pruned
    // One remote, pruned; the name is never taken for an option.
    GitResult fetchRemote(const QString& repository, const QString& remote) const;
    // Clones into cloneTargetPath(url, parent). A URL with credentials is refused (exit code 2)
    // before git runs.
    GitResult clone(const QString& url, const QString& parent) const;
    // The folder a clone of `url` goes to inside `parent`; computed, nothing runs.
    static QString cloneTargetPath(const QString& url, const QString& parent);
    // Tests access to the first remote that uses SSH; nothing when no remote does.
    std::optional<GitSshCheck> checkSshRemote(const QString& repository) const;
    // ls-remote of one remote under `sshTimeout`, with the user's SSH command (GIT_SSH_COMMAND,
    // core.sshCommand, GIT_SSH or ssh) made non-interactive where it is plain OpenSSH.
    GitResult checkSshRemoteAccess(const QString& repository, const QString& remote) const;
    // That command with batch mode and the connect limit added; nothing when SSH is set up in
    // a way the check cannot drive (another program, a variant, shell syntax).
    std::optional<QString> sshCheckCommand(const QString& repository) const;
    // Host of an ssh:// or scp-like URL; nothing for any other URL or a local path.
    static std::optional<QString> sshHost(const QString& url);
    static QString sshTimeoutMessage(std::chrono::milliseconds limit);
    // Exit code of a clone refused for credentials in its URL.
    static constexpr int credentialsInUrlExitCode = 2;

    // ---- Stash -------------------------------------------------------------------------------

    // Entries newest first. Throws GitError.
    QList<GitStash> loadStashes(const QString& repository) const;
    // Patch of an entry, found again by its hash; capped at stashPatchLimit. Throws GitError.
    GitPatch stashDiff(const QString& repository, const GitStash& stash) const;
    // Puts the local changes aside; `message` empty gives "Corvant stash".
    GitResult saveStash(const QString& repository, const QString& message,
                        bool includeUntracked) const;
    // Restores an entry with its staged state; needs a clean working tree.
    GitResult applyStash(const QString& repository, const GitStash& stash) const;
    // Restores, then removes the entry only when the restore succeeded.
    GitResult popStash(const QString& repository, const GitStash& stash) const;
    GitResult dropStash(const QString& repository, const GitStash& stash) const;
    static constexpr qint64 stashPatchLimit = 524288;

    // ---- Conflicts ---------------------------------------------------------------------------

    // Absolute path of `relative` inside `repository`, checked: throws ConflictException
    // "unsafe" for a path that could leave the repository or reach .git, "unsupported" for a
    // symbolic link on the way, a non-folder where a folder is needed or a non-file at the end.
    static QString conflictFile(const QString& repository, const QString& relative);
    // The file's bytes, or nothing when it does not exist; throws ConflictException "large"
    // past 1 MiB (checked while reading) and "read" when it cannot be read.
    static std::optional<QByteArray> conflictWorkingBytes(const QString& file);
    // Reads the index versions and the working file of one conflicted path; throws
    // ConflictException.
    ConflictFile loadConflict(const QString& repository, const QString& relative) const;
    // Writes `bytes` (nothing: deletes the file) as the resolution of `loaded`, only when the
    // conflict and the working file are still as loaded, and stages it; `mode` ("100644" or
    // "100755"), when given, is also set in the index. Exit code 0, or 1 with a failure kind
    // (conflictKind) as stderr.
    GitResult resolveConflict(const QString& repository, const ConflictFile& loaded,
                              const std::optional<QByteArray>& bytes,
                              const std::optional<QString>& mode) const;

    // ---- Initialisation and identity ---------------------------------------------------------

    // Creates a repository in `path` (made with its missing parents) on `branch`, writes the
    // starter files and, when asked, makes the first commit. Everything that can be refused is
    // refused before anything is written (a GitResult); once `git init` ran the outcome is a
    // GitInitResult, whose failure means the repository exists but setup did not finish.
    InitRepositoryResult initRepository(const QString& path, const QString& branch,
                                        const StarterFiles& files, bool createInitialCommit) const;
    // Reads user.name and user.email from the global configuration; throws GitError when git
    // fails for another reason than an unset value.
    GitIdentity globalIdentity() const;
    // Sets the global user.name and user.email after checking them.
    GitResult configureGlobalIdentity(const QString& name, const QString& email) const;

private:
    GitResult runProgram(const QString& program, const QString& workingDirectory,
                         const QStringList& args, const QProcessEnvironment& environment,
                         std::chrono::milliseconds limit, const QString& timeoutMessage,
                         const GitRunOptions& options) const;
    std::optional<QString> cachedGit() const;
    void setCachedGit(std::optional<QString> path) const;

    mutable QMutex m_gitPathMutex;
    mutable std::optional<QString> m_gitPath;
    struct ReadGuards {
        QStringList arguments;
        QDeadlineTimer expiry;
        bool statusCached = false;
    };
    ReadGuards guardsOf(const QString& repository) const;
    mutable QMutex m_readGuardsMutex;
    mutable QHash<QString, ReadGuards> m_readGuards;

    // ---- Private helpers of the repository operations ----------------------------------------
};

} // namespace corvant
