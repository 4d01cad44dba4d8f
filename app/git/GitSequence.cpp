// A stopped rebase, `git am` or cherry-pick: what git keeps about it, and going on with it,
// skipping its step or abandoning it.

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/OperationSupport.h"

#include <variant>

namespace corvant {

namespace {

using Read = std::variant<std::optional<SequenceState>, GitResult>;

Read readSequence(const GitService& service, const QString& repository) {
    // One run for the four places; each line is relative to the folder git ran in, or absolute.
    QStringList args{QStringLiteral("rev-parse")};
    for (const QString& place : sequenceGitPaths())
        args << QStringLiteral("--git-path") << place;
    const GitResult located = detail::readGit(service, repository, args);
    if (!located.ok())
        return located;
    const QStringList lines = located.stdOut.split(u'\n', Qt::SkipEmptyParts);
    if (lines.size() != 4)
        return GitResult::failure(1, located.stdOut);
    return parse::sequenceState(readSequenceFiles(repository, lines));
}

// Conflicts are left in the index; a listing that fails counts as none, and git decides.
bool hasUnmerged(const GitService& service, const QString& repository) {
    const GitResult unmerged = detail::readGit(
        service, repository,
        {QStringLiteral("ls-files"), QStringLiteral("--unmerged"), QStringLiteral("-z")});
    return unmerged.ok() && !unmerged.stdOut.isEmpty();
}

// The git command that goes on with, skips or abandons the stopped sequence: `action` is
// "--continue", "--skip" or "--abort".
GitResult runOnSequence(const GitService& service, const QString& repository,
                        const QString& action) {
    const Read read = readSequence(service, repository);
    if (const GitResult* failure = std::get_if<GitResult>(&read))
        return *failure;
    const std::optional<SequenceState>& state = std::get<std::optional<SequenceState>>(read);
    if (!state)
        return GitService::operationFailure(QLatin1String(textKey::noSequenceInProgress));
    if (action == QLatin1String("--continue") && hasUnmerged(service, repository))
        return GitService::operationFailure(QLatin1String(textKey::resolveConflictsFirst));
    QString command;
    switch (state->kind) {
    case SequenceState::Kind::Rebase:
        command = QStringLiteral("rebase");
        break;
    case SequenceState::Kind::Am:
        command = QStringLiteral("am");
        break;
    case SequenceState::Kind::CherryPick:
        command = QStringLiteral("cherry-pick");
        break;
    }
    // Continuing commits with the message git prepared; no editor can open.
    GitResult result = detail::gitWithoutEditor(service, repository, {command, action});
    if (!result.ok() && action != QLatin1String("--abort") && hasUnmerged(service, repository)) {
        // A later step conflicts: git's hints name its own commands, the message says what to do
        // here, and git's output stays with the result.
        result.stdOut += result.stdErr;
        result.stdErr = engineText(QLatin1String(textKey::sequenceStoppedOnConflicts));
    }
    return result;
}

} // namespace

std::optional<SequenceState> GitService::sequenceState(const QString& repository) const {
    const Read read = readSequence(*this, repository);
    if (const GitResult* failure = std::get_if<GitResult>(&read))
        throw GitError(failure->message());
    return std::get<std::optional<SequenceState>>(read);
}

GitResult GitService::continueSequence(const QString& repository) const {
    return runOnSequence(*this, repository, QStringLiteral("--continue"));
}

GitResult GitService::skipSequence(const QString& repository) const {
    return runOnSequence(*this, repository, QStringLiteral("--skip"));
}

GitResult GitService::abortSequence(const QString& repository) const {
    return runOnSequence(*this, repository, QStringLiteral("--abort"));
}

} // namespace corvant
