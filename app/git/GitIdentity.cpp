/*
 * Reads and writes the global user.name and user.email through `git config --global`, always run
 * in the system's temporary folder. globalIdentity reads the name, then the email; an unset key
 * becomes an empty value and any other failure throws GitError. configureGlobalIdentity trims and
 * checks both values, then writes the name before the email.
 */
#include "git/GitError.h"
#include "git/GitService.h"

#include <QDir>
#include <QRegularExpression>

namespace corvant {

namespace {

// Runs in the system's temporary folder, so no repository's own configuration takes part.
QString globalValue(const GitService& service, const QString& key) {
    const GitResult result =
        service.run(QDir::tempPath(), {QStringLiteral("config"), QStringLiteral("--global"),
                                       QStringLiteral("--get"), key});
    // `git config --get` exits 1 when the key is not set; any other non-zero code is a real
    // failure.
    if (result.exitCode == 0)
        return result.stdOut.trimmed();
    if (result.exitCode == 1)
        return {};
    throw GitError(result.message());
}

} // namespace

GitIdentity GitService::globalIdentity() const {
    GitIdentity identity;
    identity.name = globalValue(*this, QStringLiteral("user.name"));
    identity.email = globalValue(*this, QStringLiteral("user.email"));
    return identity;
}

GitResult GitService::configureGlobalIdentity(const QString& name, const QString& email) const {
    // Control characters, DEL and angle brackets are refused; the brackets delimit the email in
    // git's author line.
    static const QRegularExpression forbidden(QStringLiteral("[\\x00-\\x1f\\x7f<>]"));
    const QString trimmedName = name.trimmed();
    const QString trimmedEmail = email.trimmed();
    if (trimmedName.isEmpty() || trimmedEmail.isEmpty() || trimmedName.contains(forbidden) ||
        trimmedEmail.contains(forbidden))
        return GitResult::failure(1, QStringLiteral("Invalid Git author name or email."));

    const QString folder = QDir::tempPath();
    const GitResult named =
        run(folder, {QStringLiteral("config"), QStringLiteral("--global"),
                     QStringLiteral("--replace-all"), QStringLiteral("user.name"), trimmedName});
    // When the name fails the email is left alone; when the email fails, the new name stays
    // written.
    if (!named.ok())
        return named;
    return run(folder,
               {QStringLiteral("config"), QStringLiteral("--global"),
                QStringLiteral("--replace-all"), QStringLiteral("user.email"), trimmedEmail});
}

} // namespace corvant
