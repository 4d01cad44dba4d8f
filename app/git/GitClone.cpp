// Cloning and the folder a clone goes to.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/RemoteSupport.h"
#include "platform/ProcessPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUrl>

namespace corvant {

namespace {

// Whether a URL carries a secret that git would store in the clone's configuration in the
// clear: any user part of an http(s) or ftp(s) address (a token is often the user name), and a
// password of an ssh address.
bool carriesCredentials(const QString& scheme, const QString& userInfo) {
    if (userInfo.isEmpty())
        return false;
    static const QStringList anyUser = {QStringLiteral("http"), QStringLiteral("https"),
                                        QStringLiteral("ftp"), QStringLiteral("ftps")};
    static const QStringList password = {QStringLiteral("ssh"), QStringLiteral("git+ssh"),
                                         QStringLiteral("ssh+git")};
    const QString lower = scheme.toLower();
    return anyUser.contains(lower) || (password.contains(lower) && userInfo.contains(u':'));
}

bool hasCredentials(const QString& url) {
    const QUrl parsed(url);
    if (parsed.isValid() && carriesCredentials(parsed.scheme(), parsed.userInfo()))
        return true;
    // The text itself as well: an address QUrl rejects (a stray space, a bad escape) may still
    // be one that git accepts.
    static const QRegularExpression authority(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*)://([^/?#\\\\]*)@"));
    const QRegularExpressionMatch match = authority.match(url);
    return match.hasMatch() && carriesCredentials(match.captured(1), match.captured(2));
}

} // namespace

QString GitService::cloneTargetPath(const QString& url, const QString& parent) {
    static const QRegularExpression trailingSeparators(QStringLiteral("[/\\\\]+$"));
    static const QRegularExpression pieceSeparators(QStringLiteral("[/\\\\:]"));
    // The user part of an address without a path would otherwise become the folder name
    // ("https://user:token@host" must not give a folder "token@host").
    static const QRegularExpression userPart(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*://)[^/\\\\]*@"));

    QString address = url.trimmed();
    address.remove(trailingSeparators);
    address.replace(userPart, QStringLiteral("\\1"));
    QString piece = address.split(pieceSeparators).constLast();
    if (piece.endsWith(QLatin1String(".git")))
        piece.chop(4);
    if (piece.isEmpty())
        piece = QStringLiteral("repository");

    QString folder = parent;
    folder.remove(trailingSeparators);
    if (folder.isEmpty() && !parent.isEmpty())
        folder = parent.left(1); // the root folder
    return platform::joinNative(folder, piece);
}

GitResult GitService::clone(const QString& url, const QString& parent) const {
    if (hasCredentials(url.trimmed())) {
        return GitResult::failure(credentialsInUrlExitCode,
                                  engineText(QLatin1String(textKey::doNotPutAPasswordOrTokenIn)));
    }
    // git runs inside the parent folder, so the target must not be relative to it a second time.
    const QString folder = QDir::isRelativePath(parent) && !parent.isEmpty()
                               ? QFileInfo(parent).absoluteFilePath()
                               : parent;
    const QString target = cloneTargetPath(url, folder);
    const bool targetExisted = QFileInfo::exists(target);
    GitResult result = detail::redactedResult(
        run(folder, {QStringLiteral("clone"), QStringLiteral("--"), url, target}));
    // git removes its half-made folder when it fails, but not when the time limit killed it;
    // a folder it made must not stay behind and block the next attempt.
    if (!result.ok() && !targetExisted && QFileInfo::exists(target))
        QDir(target).removeRecursively();
    return result;
}

} // namespace corvant
