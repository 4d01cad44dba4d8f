// A stopped rebase, am or cherry-pick: rebase-continue, rebase-skip, rebase-abort.

#include "Probe.h"

#include "git/GitResult.h"
#include "git/GitService.h"

namespace corvant::probe {

namespace {

// A command on the stopped sequence of one folder.
Command sequenceCommand(const char* name, const char* summary,
                        GitResult (GitService::*operation)(const QString&) const) {
    // The lambda captures the member pointer by value, so each Command keeps its own operation
    // after this function returns; every one takes exactly one folder.
    return {QLatin1String(name), QStringLiteral("<folder>"), QLatin1String(summary),
            [operation](GitService& service, QStringList args) {
                if (args.size() != 1)
                    throw UsageError{QStringLiteral("expected <folder>")};
                // The chosen const member is called on whichever service the command is run with,
                // not on one fixed at registration.
                return resultToJson((service.*operation)(args.first()));
            }};
}

// The lambda runs once while this file's statics are initialized and registers all three commands;
// the bool only exists to force that call.
const bool registered = [] {
    registerCommand(sequenceCommand("rebase-continue",
                                    "goes on with the stopped rebase (also am or cherry-pick) "
                                    "once its conflicts are resolved",
                                    &GitService::continueSequence));
    registerCommand(sequenceCommand("rebase-skip",
                                    "skips the step the rebase (am, cherry-pick) stopped at",
                                    &GitService::skipSequence));
    registerCommand(sequenceCommand("rebase-abort",
                                    "abandons the stopped rebase (am, cherry-pick) and returns to "
                                    "where it started",
                                    &GitService::abortSequence));
    return true;
}();

} // namespace

} // namespace corvant::probe
