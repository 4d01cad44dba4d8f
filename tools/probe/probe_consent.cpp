#include "Probe.h"

#include "git/GitError.h"
#include "setup/onboarding/LegalDocuments.h"
#include "setup/onboarding/OnboardingStore.h"

#include <QDir>
#include <QFileInfo>

namespace corvant::probe {

namespace {

QString folderArgument(const QStringList& args) {
    if (args.size() != 1 || args.first().isEmpty())
        throw UsageError{QStringLiteral("expected one settings folder")};
    return args.first();
}

// Whether the consent record in the folder accepts this program's documents. A folder that
// cannot be read is an error; a missing or malformed record is simply not an acceptance.
QJsonObject consentStatus(GitService&, QStringList args) {
    const QString folder = folderArgument(args);
    const QFileInfo info(folder);
    if (!info.isDir() || !QDir(folder).isReadable())
        throw GitError(QStringLiteral("cannot read the folder ") + folder);
    const QString revision = LegalDocuments::builtInRevision();
    return QJsonObject{{QStringLiteral("accepted"), OnboardingStore(folder).isAccepted(revision)},
                       {QStringLiteral("revision"), revision}};
}

// Records the acceptance of this program's documents in the folder, as the consent dialog does.
QJsonObject consentAccept(GitService&, QStringList args) {
    const QString folder = folderArgument(args);
    const QString revision = LegalDocuments::builtInRevision();
    const QString error = OnboardingStore(folder).accept(revision);
    if (!error.isEmpty())
        throw GitError(error);
    return QJsonObject{{QStringLiteral("accepted"), true}, {QStringLiteral("revision"), revision}};
}

const bool statusRegistered = registerCommand(
    {QStringLiteral("consent-status"), QStringLiteral("<settings folder>"),
     QStringLiteral("whether the folder's consent record accepts this program's legal documents"),
     consentStatus});

const bool acceptRegistered = registerCommand(
    {QStringLiteral("consent-accept"), QStringLiteral("<settings folder>"),
     QStringLiteral("records the acceptance of this program's legal documents in the folder"),
     consentAccept});

} // namespace

} // namespace corvant::probe
