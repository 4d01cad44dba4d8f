// Index and commit operations: stage, unstage, stage-all, unstage-all, commit.

#include "Probe.h"

#include "git/GitResult.h"
#include "git/GitService.h"

namespace corvant::probe {

namespace {

// Requires exactly `count` arguments. Both too many and too few throw, for example "expected 2
// arguments".
void expectArgs(const QStringList& args, qsizetype count) {
    if (args.size() != count)
        throw UsageError{QStringLiteral("expected %1 arguments").arg(count)};
}

// An immediately invoked lambda registers all five commands during static initialisation. Its true
// result is kept only so that the lambda runs.
const bool registered = [] {
    registerCommand({QStringLiteral("stage"), QStringLiteral("<folder> <path>"),
                     QStringLiteral("stages one file (git add -- path)"),
                     [](GitService& service, QStringList args) {
                         // The arguments are the folder and then the file path, passed through
                         // unchanged.
                         expectArgs(args, 2);
                         return resultToJson(service.stageFile(args.at(0), args.at(1)));
                     }});
    registerCommand({QStringLiteral("unstage"), QStringLiteral("<folder> <path>"),
                     QStringLiteral("unstages one file; a staged rename is unstaged whole"),
                     [](GitService& service, QStringList args) {
                         expectArgs(args, 2);
                         return resultToJson(service.unstageFile(args.at(0), args.at(1)));
                     }});
    registerCommand({QStringLiteral("stage-all"), QStringLiteral("<folder>"),
                     QStringLiteral("stages every change, untracked files included"),
                     [](GitService& service, QStringList args) {
                         expectArgs(args, 1);
                         // Takes only the folder.
                         return resultToJson(service.stageAll(args.at(0)));
                     }});
    registerCommand({QStringLiteral("unstage-all"), QStringLiteral("<folder>"),
                     QStringLiteral("empties the staged changes (also without a first commit)"),
                     [](GitService& service, QStringList args) {
                         expectArgs(args, 1);
                         return resultToJson(service.unstageAll(args.at(0)));
                     }});
    registerCommand({QStringLiteral("commit"), QStringLiteral("[--amend] <folder> <message>"),
                     QStringLiteral("commits the staged changes with the message; --amend "
                                    "replaces HEAD with them"),
                     [](GitService& service, QStringList args) {
                         // `--amend` is taken out before the count is checked, so "--amend f m"
                         // leaves exactly the folder and message.
                         const bool amend = takeFlag(args, QStringLiteral("--amend"));
                         expectArgs(args, 2);
                         // Both branches get the same folder and message, and both results go
                         // through resultToJson.
                         return resultToJson(amend ? service.amendCommit(args.at(0), args.at(1))
                                                   : service.commit(args.at(0), args.at(1)));
                     }});
    return true;
}();

} // namespace

} // namespace corvant::probe
