// Revert, rollback and the guards: revert, revert-continue, revert-skip, revert-abort, rollback,
// guard, protect-ignored.

#include "Probe.h"

#include "git/GitResult.h"
#include "git/GitService.h"

namespace corvant::probe {

namespace {

// An empty optional means allowed; a refusal prints its GitResult with allowed set false, inserted
// last so it wins over any field of that name.
QJsonObject guardToJson(const std::optional<GitResult>& refusal) {
    if (!refusal)
        return {{QStringLiteral("allowed"), true}};
    QJsonObject json = resultToJson(*refusal);
    json.insert(QStringLiteral("allowed"), false);
    return json;
}

QJsonObject revertCommand(GitService& service, QStringList args) {
    const auto mainline = takeNumberOption(args, QStringLiteral("--mainline"));
    // Only the upper bound is checked here; it keeps the cast to int below in range.
    if (mainline && *mainline > 1000)
        throw UsageError{QStringLiteral("--mainline is too large")};
    // The folder goes to the service as typed, not made absolute.
    if (args.size() != 2)
        throw UsageError{QStringLiteral("expected <folder> <rev>")};
    std::optional<int> parent;
    // Without --mainline, parent stays empty and revertCommit gets no parent number.
    if (mainline)
        parent = static_cast<int>(*mainline);
    // parent reaches revertCommit as the 1-based parent number of a merge commit.
    return resultToJson(service.revertCommit(args.at(0), args.at(1), parent));
}

// Registers the seven commands once during static initialisation; true only gives the constant a
// value.
const bool registered = [] {
    registerCommand({QStringLiteral("revert"), QStringLiteral("[--mainline N] <folder> <rev>"),
                     QStringLiteral("reverts a commit (N: 1-based parent of a merge commit) "
                                    "after the guards"),
                     revertCommand});
    registerCommand({QStringLiteral("revert-continue"), QStringLiteral("<folder>"),
                     QStringLiteral("commits a revert whose conflicts are resolved (an empty "
                                    "commit when nothing is left to commit)"),
                     [](GitService& service, QStringList args) {
                         // revert-continue, revert-skip and revert-abort each take exactly one
                         // folder and print the service's result as it comes.
                         if (args.size() != 1)
                             throw UsageError{QStringLiteral("expected <folder>")};
                         return resultToJson(service.continueRevert(args.at(0)));
                     }});
    registerCommand({QStringLiteral("revert-skip"), QStringLiteral("<folder>"),
                     QStringLiteral("ends the revert in progress without a commit"),
                     [](GitService& service, QStringList args) {
                         if (args.size() != 1)
                             throw UsageError{QStringLiteral("expected <folder>")};
                         return resultToJson(service.skipRevert(args.at(0)));
                     }});
    registerCommand({QStringLiteral("revert-abort"), QStringLiteral("<folder>"),
                     QStringLiteral("abandons the revert in progress"),
                     [](GitService& service, QStringList args) {
                         if (args.size() != 1)
                             throw UsageError{QStringLiteral("expected <folder>")};
                         return resultToJson(service.abortRevert(args.at(0)));
                     }});
    registerCommand({QStringLiteral("rollback"), QStringLiteral("<folder> <rev>"),
                     QStringLiteral("moves the current branch back to a commit of its history "
                                    "(reset --keep) after the checks"),
                     [](GitService& service, QStringList args) {
                         // Both the folder and the revision pass to rollbackToCommit as given.
                         if (args.size() != 2)
                             throw UsageError{QStringLiteral("expected <folder> <rev>")};
                         return resultToJson(service.rollbackToCommit(args.at(0), args.at(1)));
                     }});
    registerCommand({QStringLiteral("guard"), QStringLiteral("[--clean] <folder>"),
                     QStringLiteral("whether an operation may start: no unfinished operation, "
                                    "no conflicts, with --clean no change at all"),
                     [](GitService& service, QStringList args) {
                         // --clean is taken before the count check, which then expects the folder
                         // alone.
                         const bool clean = takeFlag(args, QStringLiteral("--clean"));
                         if (args.size() != 1)
                             throw UsageError{QStringLiteral("expected <folder>")};
                         // With clean, operationGuard is asked to refuse any change at all, as
                         // well as an unfinished operation or conflicts.
                         return guardToJson(service.operationGuard(args.at(0), clean));
                     }});
    registerCommand({QStringLiteral("protect-ignored"), QStringLiteral("<folder> <path>..."),
                     QStringLiteral("whether writing the paths could overwrite ignored files"),
                     [](GitService& service, QStringList args) {
                         if (args.size() < 2)
                             throw UsageError{QStringLiteral("expected <folder> <path>...")};
                         // Every argument after the folder is a path; the guard's answer prints as
                         // allowed or as the refusal.
                         return guardToJson(service.protectIgnored(args.at(0), args.mid(1)));
                     }});
    return true;
}();

} // namespace

} // namespace corvant::probe
