// The non-interactive SSH access check of a repository's remote.

#include "git/GitService.h"
#include "git/OperationSupport.h"
#include "git/RemoteSupport.h"

#include <QRegularExpression>
#include <QUrl>

namespace corvant {

std::optional<QString> GitService::sshHost(const QString& url) {
    const QUrl parsed(url);
    const QString scheme = parsed.isValid() ? parsed.scheme().toLower() : QString();
    if (scheme == QLatin1String("ssh") || scheme == QLatin1String("git+ssh") ||
        scheme == QLatin1String("ssh+git")) {
        const QString host = parsed.host();
        return host.isEmpty() ? std::nullopt : std::optional<QString>(host);
    }
    static const QStringList otherSchemes = {QStringLiteral("http"), QStringLiteral("https"),
                                             QStringLiteral("file"), QStringLiteral("git"),
                                             QStringLiteral("ftp")};
    static const QRegularExpression drivePath(QStringLiteral("^[A-Za-z]:[\\\\/]"));
    // [user@]host:path with no white space anywhere; "transport::address" (ext::, fd::) is a
    // remote helper, not SSH.
    static const QRegularExpression scpLike(
        QStringLiteral("^(?:[^@/\\s]+@)?([^/:\\s]+):[^:\\s]\\S*$"));
    if (url.contains(QLatin1String("://")) || url.contains(QLatin1String("::")) ||
        otherSchemes.contains(scheme) || drivePath.match(url).hasMatch())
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

namespace {

// ssh must never ask (a password, an unknown host key), gives up connecting after 8 s and
// tries once.
const QString kBatchOptions =
    QStringLiteral(" -o BatchMode=yes -o ConnectTimeout=8 -o ConnectionAttempts=1");

QString nonEmpty(const QString& text) {
    return text.trimmed().isEmpty() ? QString() : text;
}

// A program path as one word of shell text.
QString shellQuoted(const QString& word) {
    QString quoted = word;
    quoted.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + quoted + u'\'';
}

// Shell text that runs OpenSSH with only arguments after it: its first word (quoted whole or
// not at all) names ssh, and nothing could send further words elsewhere (";", "|", a comment,
// an open quote, an expansion). Only such a command takes the options of the check at its end.
bool isPlainSsh(const QString& command) {
    QString rest = command.trimmed();
    QString program;
    if (rest.startsWith(u'\'') || rest.startsWith(u'"')) {
        const qsizetype close = rest.indexOf(rest.at(0), 1);
        if (close < 0)
            return false;
        program = rest.mid(1, close - 1);
        rest = rest.mid(close + 1);
        if (!rest.isEmpty() && !rest.at(0).isSpace())
            return false;
    } else {
        static const QRegularExpression space(QStringLiteral("\\s"));
        const qsizetype end = rest.indexOf(space);
        program = end < 0 ? rest : rest.left(end);
        rest = end < 0 ? QString() : rest.mid(end);
    }
    // Backslashes stay allowed (Windows paths) but for a last one, which would join the first
    // added option to the user's last word.
    static const QRegularExpression special(QStringLiteral("[;&|<>()$`#\\n\\r]"));
    static const QRegularExpression quote(QStringLiteral("['\"]"));
    if (program.contains(special) || program.contains(quote) || rest.contains(special) ||
        rest.count(u'\'') % 2 != 0 || rest.count(u'"') % 2 != 0 || rest.endsWith(u'\\'))
        return false;
    static const QRegularExpression separator(QStringLiteral("[/\\\\]"));
    const QString name = program.section(separator, -1).toLower();
    return name == QLatin1String("ssh") || name == QLatin1String("ssh.exe");
}

} // namespace

std::optional<QString> GitService::sshCheckCommand(const QString& repository) const {
    const QProcessEnvironment env = gitEnvironment();
    auto config = [&](const char* key) {
        const GitResult value = detail::readGit(
            *this, repository,
            {QStringLiteral("config"), QStringLiteral("--get"), QLatin1String(key)});
        return value.ok() ? nonEmpty(value.stdOut.trimmed()) : QString();
    };
    // A variant other than OpenSSH's (plink, putty, simple) takes other options.
    QString variant = nonEmpty(env.value(QStringLiteral("GIT_SSH_VARIANT")));
    if (variant.isEmpty())
        variant = config("ssh.variant");
    if (!variant.isEmpty() && variant != QLatin1String("ssh") && variant != QLatin1String("auto"))
        return std::nullopt;

    // The command git itself would run, in git's order of precedence.
    QString command = nonEmpty(env.value(QStringLiteral("GIT_SSH_COMMAND")));
    if (command.isEmpty())
        command = config("core.sshCommand");
    if (command.isEmpty()) {
        const QString program = nonEmpty(env.value(QStringLiteral("GIT_SSH")));
        command = program.isEmpty() ? QStringLiteral("ssh") : shellQuoted(program);
    }
    if (!isPlainSsh(command))
        return std::nullopt;
    return command.trimmed() + kBatchOptions;
}

GitResult GitService::checkSshRemoteAccess(const QString& repository, const QString& remote) const {
    // The user's own SSH command with the options of the check; one the check cannot drive
    // runs as configured. Either way the check ends at sshTimeout whatever ssh does.
    QProcessEnvironment env = gitEnvironment();
    env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    // Only the ssh transport, whatever the remote's address turned into (url.*.insteadOf) or
    // the config allows.
    env.insert(QStringLiteral("GIT_ALLOW_PROTOCOL"), QStringLiteral("ssh"));
    if (const std::optional<QString> command = sshCheckCommand(repository))
        env.insert(QStringLiteral("GIT_SSH_COMMAND"), *command);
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
    // SSH set up in a way the check cannot make non-interactive (a wrapper script, plink) is
    // not checked: its failure would say nothing about the user's access.
    if (!sshCheckCommand(repository))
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
