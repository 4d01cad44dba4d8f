// The non-interactive SSH access check of a repository's remote.

#include "git/GitService.h"
#include "git/RemoteSupport.h"

#include <QRegularExpression>
#include <QUrl>

namespace corvant {

std::optional<QString> GitService::sshHost(const QString& url) {
    const QUrl parsed(url);
    const QString scheme = parsed.isValid() ? parsed.scheme().toLower() : QString();
    if (scheme == QLatin1String("ssh") || scheme == QLatin1String("git+ssh")) {
        const QString host = parsed.host();
        return host.isEmpty() ? std::nullopt : std::optional<QString>(host);
    }
    static const QStringList otherSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                             QStringLiteral("file"), QStringLiteral("git"),
                                             QStringLiteral("ftp")};
    static const QRegularExpression drivePath(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    static const QRegularExpression scpLike(QStringLiteral("^(?:[^@/]+@)?([^/:]+):.+$"));
    if (url.contains(QLatin1String("://")) || otherSchemes.contains(scheme) ||
        drivePath.match(url).hasMatch())
        return std::nullopt;
    const QRegularExpressionMatch match = scpLike.match(url);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString GitService::sshTimeoutMessage(std::chrono::milliseconds limit) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return QStringLiteral("Проверка SSH превысила лимит времени в %1 секунд.").arg(seconds);
}

GitResult GitService::checkSshRemoteAccess(const QString& repository, const QString& remote) const {
    // ssh must never ask (a password, an unknown host key), gives up connecting after 8 s
    // and tries once; the whole check ends at sshTimeout whatever ssh does.
    QProcessEnvironment env = gitEnvironment();
    env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    env.insert(QStringLiteral("GIT_SSH_COMMAND"),
               QStringLiteral("ssh -o BatchMode=yes -o ConnectTimeout=8 -o ConnectionAttempts=1"));
    return detail::redactedResult(
        runWith(QString(),
                {QStringLiteral("-C"), repository, QStringLiteral("ls-remote"),
                 QStringLiteral("--"), remote},
                env, sshTimeout, sshTimeoutMessage(sshTimeout)));
}

std::optional<GitSshCheck> GitService::checkSshRemote(const QString& repository) const {
    const GitResult listed = git(repository, {QStringLiteral("remote")});
    if (!listed.ok())
        return std::nullopt;
    for (const QString& name : detail::remoteNames(listed.stdOut)) {
        const GitResult address =
            git(repository,
                {QStringLiteral("remote"), QStringLiteral("get-url"), QStringLiteral("--"), name});
        if (!address.ok())
            continue;
        const std::optional<QString> host = sshHost(address.stdOut.trimmed());
        if (!host)
            continue;
        return GitSshCheck{name, *host, checkSshRemoteAccess(repository, name)};
    }
    return std::nullopt;
}

} // namespace corvant
