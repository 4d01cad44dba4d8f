#include "platform/ProcessPlatform.h"

#include <QDir>
#include <QProcess>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <sys/types.h>
#include <unistd.h>
#endif

namespace corvant::platform {

void prepareChildProcess(QProcess& process) {
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
#else
    process.setChildProcessModifier([] { ::setsid(); });
#endif
}

void terminateProcessTree(QProcess& process) {
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
#ifdef Q_OS_WIN
    QProcess taskkill;
    prepareChildProcess(taskkill);
    taskkill.start(QStringLiteral("taskkill"), {QStringLiteral("/PID"), QString::number(pid),
                                                QStringLiteral("/T"), QStringLiteral("/F")});
    if (taskkill.waitForStarted(1000))
        taskkill.waitForFinished(1000);
    if (taskkill.state() != QProcess::NotRunning)
        taskkill.kill();
    process.kill();
#else
    // The child leads its own process group (see prepareChildProcess): end the whole group.
    ::kill(-static_cast<pid_t>(pid), SIGKILL);
    process.kill();
#endif
    process.waitForFinished(1000);
}

QChar pathListSeparator() {
    return QDir::listSeparator();
}

QString gitExecutableName() {
    return QStringLiteral("git");
}

QString joinNative(const QString& folder, const QString& name) {
    QString result = folder;
    const QChar sep = QDir::separator();
    if (!result.isEmpty() && !result.endsWith(sep) && !result.endsWith(u'/'))
        result += sep;
    return result + name;
}

bool caseInsensitivePaths() {
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

} // namespace corvant::platform
