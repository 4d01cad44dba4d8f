#pragma once

#include "git/ConflictFile.h"
#include "git/GitInit.h"
#include "git/GitResult.h"
#include "git/RepositoryTemplates.h"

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
    std::optional<qint64> maxOutputBytes;  // cap on kept stdout bytes; the rest is read and dropped
    bool rawOutput = false;                // keep stdout as bytes, leave stdOut empty
    bool literalPathspecs = true;
    bool optionalLocks = true;  // false: GIT_OPTIONAL_LOCKS=0, for background reads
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

    QMap<QString, QString> environment;  // laid over the process environment of every run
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

    // ---- History and graph -------------------------------------------------------------------

    // ---- Working tree and commits ------------------------------------------------------------

    // ---- Branches, tags, merge, revert, rollback ---------------------------------------------

    // ---- Remotes -----------------------------------------------------------------------------

    // ---- Stash -------------------------------------------------------------------------------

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
                                        const StarterFiles& files,
                                        bool createInitialCommit) const;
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

    // ---- Private helpers of the repository operations ----------------------------------------

};

}  // namespace corvant
