/*
 * Thin wrappers that run git through GitService::git with preset GitRunOptions, plus small helpers
 * for arguments, NUL-separated output, conflict letters and one config lookup; nothing here keeps
 * state between calls.
 */
#include "git/OperationSupport.h"

#include "git/GitService.h"

namespace corvant::detail {

GitResult readGit(const GitService& service, const QString& repository, const QStringList& args) {
    GitRunOptions options;
    options.optionalLocks = false;
    return service.git(repository, args, options);
}

GitResult readGitTolerant(const GitService& service, const QString& repository,
                          const QStringList& args) {
    GitRunOptions options;
    options.optionalLocks = false;
    options.tolerantOutput = true;
    return service.git(repository, args, options);
}

GitResult gitTolerant(const GitService& service, const QString& repository,
                      const QStringList& args) {
    GitRunOptions options;
    options.tolerantOutput = true;
    return service.git(repository, args, options);
}

GitResult gitWithoutEditor(const GitService& service, const QString& repository,
                           const QStringList& args) {
    GitRunOptions options;
    options.tolerantOutput = true;
    options.environment.insert(QStringLiteral("GIT_EDITOR"), QStringLiteral(":"));
    return service.git(repository, args, options);
}

QStringList unquotedPaths() {
    return {QStringLiteral("-c"), QStringLiteral("core.quotePath=false")};
}

QStringList splitNul(const QString& text) {
    return text.split(QChar(0));
}

bool isConflictStatus(QStringView status) {
    // Each XY pair with a U on either side, plus DD and AA; contains compares whole strings, so
    // only an exact two-letter status matches.
    static const QStringList conflicted = {
        QStringLiteral("DD"), QStringLiteral("AU"), QStringLiteral("UD"), QStringLiteral("UA"),
        QStringLiteral("DU"), QStringLiteral("AA"), QStringLiteral("UU")};
    return conflicted.contains(status);
}

bool ignoresCase(const GitService& service, const QString& repository) {
    // With --bool git prints the value as true or false whatever spelling the config uses; an
    // unset key makes git exit with a failure, which gives false.
    const GitResult result = readGit(
        service, repository,
        {QStringLiteral("config"), QStringLiteral("--bool"), QStringLiteral("core.ignorecase")});
    // trimmed drops the newline that ends git's output.
    return result.ok() && result.stdOut.trimmed() == QLatin1String("true");
}

} // namespace corvant::detail
