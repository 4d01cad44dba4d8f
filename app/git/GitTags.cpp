// Creating and publishing tags.

#include "git/GitService.h"
#include "git/OperationSupport.h"

namespace corvant {

GitResult GitService::createTag(const QString& repository, const QString& name,
                                const QString& message) const {
    // The name follows --end-of-options so that "-d" or "--delete" stay names (git refuses them).
    return git(repository, {QStringLiteral("tag"), QStringLiteral("-a"), QStringLiteral("-m"),
                            message, QStringLiteral("--end-of-options"), name});
}

GitResult GitService::pushTag(const QString& repository, const QString& remote,
                              const QString& tag) const {
    // The refspec must name exactly one tag: a name with ":" would push it to another ref, one
    // with "*" would push every tag. Git's own rules for ref names exclude both.
    const QString ref = QStringLiteral("refs/tags/") + tag;
    const GitResult valid =
        detail::readGit(*this, repository, {QStringLiteral("check-ref-format"), ref});
    if (valid.exitCode == 1 && valid.message().isEmpty()) {
        return GitResult::failure(1,
                                  QStringLiteral("fatal: '%1' is not a valid tag name.").arg(tag));
    }
    if (!valid.ok())
        return valid;
    return git(repository,
               {QStringLiteral("push"), QStringLiteral("--end-of-options"), remote, ref});
}

} // namespace corvant
