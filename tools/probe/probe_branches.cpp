// Branches, merge and tags: branch-create, switch, branch-delete, branch-head, merge,
// merge-continue, merge-abort, tag-create, tag-push.

#include "Probe.h"

#include "git/GitResult.h"
#include "git/GitService.h"

namespace corvant::probe {

namespace {

using Operation1 = GitResult (GitService::*)(const QString&) const;
using Operation2 = GitResult (GitService::*)(const QString&, const QString&) const;
using Operation3 = GitResult (GitService::*)(const QString&, const QString&, const QString&) const;

// Wraps a one-argument GitService method as a command. Overload resolution picks among the three
// add functions by the parameter count of the method pointer. Each wrapper requires exactly that
// many positional arguments and passes them in order, the first being the folder.
void add(const char* name, const char* usage, const char* summary, Operation1 operation) {
    registerCommand({QLatin1String(name), QLatin1String(usage), QLatin1String(summary),
                     [operation](GitService& service, QStringList args) {
                         if (args.size() != 1)
                             throw UsageError{QStringLiteral("expected <folder>")};
                         // The GitResult becomes JSON through resultToJson, so the output has
                         // exitCode, stdout, stderr, truncated and message.
                         return resultToJson((service.*operation)(args.at(0)));
                     }});
}

// Two arguments, folder first: "merge <folder> <branch>" calls merge(folder, branch).
void add(const char* name, const char* usage, const char* summary, Operation2 operation) {
    registerCommand({QLatin1String(name), QLatin1String(usage), QLatin1String(summary),
                     [operation](GitService& service, QStringList args) {
                         if (args.size() != 2)
                             throw UsageError{QStringLiteral("expected 2 arguments")};
                         return resultToJson((service.*operation)(args.at(0), args.at(1)));
                     }});
}

// Three arguments in order; tag-create passes the message as the third.
void add(const char* name, const char* usage, const char* summary, Operation3 operation) {
    registerCommand({QLatin1String(name), QLatin1String(usage), QLatin1String(summary),
                     [operation](GitService& service, QStringList args) {
                         if (args.size() != 3)
                             throw UsageError{QStringLiteral("expected 3 arguments")};
                         return resultToJson(
                             (service.*operation)(args.at(0), args.at(1), args.at(2)));
                     }});
}

// Runs once during static initialisation; the lambda exists so that these calls happen there.
// Whatever order the commands are added in, the help lists them sorted by name.
const bool registered = [] {
    add("branch-create", "<folder> <name>", "creates a branch at HEAD and switches to it",
        &GitService::createBranch);
    add("switch", "<folder> <branch>", "switches to a local branch", &GitService::checkout);
    add("branch-delete", "<folder> <branch>", "deletes a merged local branch (git branch -d)",
        &GitService::deleteBranch);
    add("branch-head", "<folder> <branch>", "the commit a branch points at (stdout)",
        &GitService::branchHead);
    add("merge", "<folder> <branch>", "merges a branch into the current one", &GitService::merge);
    add("merge-continue", "<folder>", "commits a merge whose conflicts are resolved",
        &GitService::continueMerge);
    add("merge-abort", "<folder>", "abandons the merge in progress", &GitService::abortMerge);
    add("tag-create", "<folder> <name> <message>", "creates an annotated tag on HEAD",
        &GitService::createTag);
    add("tag-push", "<folder> <remote> <tag>", "pushes refs/tags/<tag> and no other tag",
        &GitService::pushTag);
    return true;
}();

} // namespace

} // namespace corvant::probe
