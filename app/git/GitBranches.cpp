// Branches: create, switch, delete, read the head.
//
// A name typed by the user must never reach git as an option. `switch -c` takes the next
// argument as the name whatever it looks like (git then refuses a name that starts with "-");
// everywhere else the name follows --end-of-options.

#include "git/GitService.h"
#include "git/OperationSupport.h"

namespace corvant {

GitResult GitService::createBranch(const QString& repository, const QString& name) const {
    return git(repository, {QStringLiteral("switch"), QStringLiteral("-c"), name});
}

GitResult GitService::checkout(const QString& repository, const QString& branch) const {
    return git(repository, {QStringLiteral("switch"), QStringLiteral("--end-of-options"), branch});
}

GitResult GitService::deleteBranch(const QString& repository, const QString& branch) const {
    return git(repository, {QStringLiteral("branch"), QStringLiteral("-d"),
                            QStringLiteral("--end-of-options"), branch});
}

GitResult GitService::branchHead(const QString& repository, const QString& branch) const {
    return detail::readGit(*this, repository,
                           {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                            QStringLiteral("--end-of-options"),
                            branch + QStringLiteral("^{commit}")});
}

} // namespace corvant
