#pragma once

#include "git/GitResult.h"
#include "git/RepositorySnapshot.h"

#include <QMap>
#include <QMutex>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

class QProcess;

namespace corvant {

// Options of one git run. `literalPathspecs` applies to runs inside a repository only.
struct GitRunOptions {
    std::optional<qint64> maxOutputBytes; // cap on kept stdout bytes; the rest is read and dropped
    bool rawOutput = false;               // keep stdout as bytes, leave stdOut empty
    bool literalPathspecs = true;
    bool optionalLocks = true; // false: GIT_OPTIONAL_LOCKS=0, for background reads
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
    QStringList gitCandidates() const;
    QProcessEnvironment gitEnvironment() const;

    static QString redactCredentials(const QString& text);
    static QString timeoutMessage(std::chrono::milliseconds limit);

    // ---- Repository snapshot -----------------------------------------------------------------

    // Everything shown about the repository that holds `path`. `extraGraphRevisions` are
    // commits the graph must reach even without a reference (full lower-case hashes; anything
    // else is dropped). Throws GitError with the message for the user. `timing`, when given,
    // receives where the time went.
    RepositorySnapshot load(const QString& path, const QStringList& extraGraphRevisions = {},
                            SnapshotTiming* timing = nullptr) const;

    // ---- History and graph -------------------------------------------------------------------

    // One page of the current branch's history, newest first, full hashes. `limit` is clamped
    // to 1..500, `skip` to 0..2147483647. Throws GitError with the message for the user.
    QList<GitCommit> loadHistory(const QString& path, qint64 limit, qint64 skip) const;

    // ---- Working tree and commits ------------------------------------------------------------

    // ---- Branches, tags, merge, revert, rollback ---------------------------------------------

    // ---- Remotes -----------------------------------------------------------------------------

    // ---- Stash -------------------------------------------------------------------------------

    // ---- Conflicts ---------------------------------------------------------------------------

    // ---- Initialisation and identity ---------------------------------------------------------

private:
    GitResult runProgram(const QString& program, const QString& workingDirectory,
                         const QStringList& args, const QProcessEnvironment& environment,
                         std::chrono::milliseconds limit, const QString& timeoutMessage,
                         const GitRunOptions& options) const;
    std::optional<QString> cachedGit() const;
    void setCachedGit(std::optional<QString> path) const;

    mutable QMutex m_gitPathMutex;
    mutable std::optional<QString> m_gitPath;

    // ---- Private helpers of the repository operations ----------------------------------------
};

} // namespace corvant
