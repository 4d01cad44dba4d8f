/*
 * Adds the repository setup commands. init builds starter files from RepositoryTemplates and
 * passes them to GitService::initRepository. identity and identity-set read and set the global git
 * user name and e-mail. init reports the outcome as a GitResult, plus whether git init ran and
 * which files were prepared.
 */
#include "Probe.h"
#include "ProbeValues.h"

#include "git/GitService.h"

#include <QJsonArray>

namespace corvant::probe {

namespace {

// Options are removed before the folder count is checked, so they may come in any order around the
// folder. --branch is required, and a missing --holder becomes an empty string.
QJsonObject initCommand(GitService& service, QStringList args) {
    const std::optional<QString> branch = takeValueOption(args, QStringLiteral("--branch"));
    const bool readme = takeFlag(args, QStringLiteral("--readme"));
    const std::optional<QString> license = takeValueOption(args, QStringLiteral("--license"));
    const std::optional<QString> holder = takeValueOption(args, QStringLiteral("--holder"));
    const std::optional<QString> gitignore = takeValueOption(args, QStringLiteral("--gitignore"));
    const bool commit = takeFlag(args, QStringLiteral("--initial-commit"));
    if (!branch)
        throw UsageError{QStringLiteral("--branch is required")};
    if (args.size() != 1)
        throw UsageError{QStringLiteral("expected exactly one folder")};
    const QString& folder = args.first();

    const StarterFiles files =
        RepositoryTemplates::files(holder.value_or(QString()), gitignore, license, folder, readme);
    // The starter files are passed in together with the initial-commit choice.
    const InitRepositoryResult outcome = service.initRepository(folder, *branch, files, commit);
    QJsonObject json = resultToJson(initOutcome(outcome));
    // The outcome is a variant, and initialised is true only when it holds a GitInitResult. files
    // lists the names that were prepared, whatever the outcome.
    json.insert(QStringLiteral("initialised"), std::holds_alternative<GitInitResult>(outcome));
    QJsonArray names;
    for (const StarterFile& file : files)
        names.append(file.name);
    json.insert(QStringLiteral("files"), names);
    return json;
}

QJsonObject identityCommand(GitService& service, QStringList args) {
    if (!args.isEmpty())
        throw UsageError{QStringLiteral("no arguments expected")};
    const GitIdentity identity = service.globalIdentity();
    return QJsonObject{{QStringLiteral("name"), identity.name},
                       {QStringLiteral("email"), identity.email}};
}

QJsonObject identitySetCommand(GitService& service, QStringList args) {
    if (args.size() != 2)
        throw UsageError{QStringLiteral("expected a name and an e-mail")};
    return resultToJson(service.configureGlobalIdentity(args.at(0), args.at(1)));
}

const bool registeredInit = registerCommand(
    {QStringLiteral("init"),
     QStringLiteral("<folder> --branch B [--readme] [--license ID --holder H] [--gitignore NAME] "
                    "[--initial-commit]"),
     QStringLiteral("creates a repository with starter files; \"initialised\" tells that git "
                    "init ran"),
     initCommand});

// The usage text is empty because the command takes no arguments.
const bool registeredIdentity = registerCommand(
    {QStringLiteral("identity"), QString(),
     QStringLiteral("prints the global user.name and user.email"), identityCommand});

const bool registeredIdentitySet = registerCommand(
    {QStringLiteral("identity-set"), QStringLiteral("<name> <email>"),
     QStringLiteral("checks and sets the global user.name and user.email"), identitySetCommand});

} // namespace

} // namespace corvant::probe
