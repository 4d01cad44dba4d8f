#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTransfer.h"
#include "platform/ProcessPlatform.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QMutexLocker>
#include <QProcess>
#include <QRegularExpression>
#include <QStringDecoder>

#include <algorithm>

namespace corvant {

namespace {

const QString kNotUtf8 = QStringLiteral(
    "Git вернул имя файла или текст не в UTF-8. Операция остановлена: такие имена пока не "
    "поддерживаются.");
const QString kReadError = QStringLiteral("Ошибка чтения Git: ");
const QString kGitNotFound = QStringLiteral("Git was not found.");

// Inherited variables that would redirect git to another repository, index or object store,
// inject configuration, or copy its traffic somewhere.
bool isRedirectingVariable(const QString& name) {
    static const QStringList exact = {
        QStringLiteral("GIT_DIR"),
        QStringLiteral("GIT_WORK_TREE"),
        QStringLiteral("GIT_INDEX_FILE"),
        QStringLiteral("GIT_OBJECT_DIRECTORY"),
        QStringLiteral("GIT_ALTERNATE_OBJECT_DIRECTORIES"),
        QStringLiteral("GIT_COMMON_DIR"),
        QStringLiteral("GIT_NAMESPACE"),
        QStringLiteral("GIT_PREFIX"),
        QStringLiteral("GIT_CONFIG_PARAMETERS"),
        QStringLiteral("GIT_CONFIG_COUNT"),
    };
    return exact.contains(name) || name.startsWith(QLatin1String("GIT_CONFIG_KEY_")) ||
           name.startsWith(QLatin1String("GIT_CONFIG_VALUE_")) ||
           name.startsWith(QLatin1String("GIT_TRACE"));
}

QString decodeTolerant(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

std::optional<QString> decodeStrict(const QByteArray& bytes) {
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

QString stoppedBySignal(int signal) {
    return signal > 0 ? QStringLiteral("Git остановлен сигналом %1.").arg(signal)
                      : QStringLiteral("Git остановлен сигналом.");
}

// The lock file git names when another process (or a stopped one) holds it.
std::optional<QString> heldLock(const QString& stdErr) {
    static const QRegularExpression pattern(
        QStringLiteral("Unable to create '([^'\\n]+\\.lock)': File exists"));
    const QRegularExpressionMatch match = pattern.match(stdErr);
    if (!match.hasMatch())
        return std::nullopt;
    return match.captured(1);
}

QString lockHeldMessage(const QString& path) {
    return QStringLiteral("Другой процесс Git держит блокировку: ") +
           QDir::toNativeSeparators(path);
}

} // namespace

QString GitResult::message() const {
    const QString text = stdErr.trimmed().isEmpty() ? stdOut : stdErr;
    return GitService::redactCredentials(text.trimmed());
}

GitResult GitResult::failure(int code, const QString& text) {
    GitResult result;
    result.stdErr = text;
    result.exitCode = code;
    return result;
}

namespace {

// Length of the userinfo at the start of an address (the part after "scheme://"), 0 for none.
// "user:password@" runs to the address's last "@", so a password holding "@" or "/" is hidden
// whole; otherwise the userinfo is what comes before the last "@" ahead of the first "/", and
// an "@" further on belongs to the path.
qsizetype userinfoLength(QStringView address) {
    const qsizetype slash = address.indexOf(u'/');
    const QStringView head = slash < 0 ? address : address.left(slash);
    const qsizetype colon = head.startsWith(u'[') ? -1 : head.indexOf(u':');
    if (colon >= 0) {
        const QStringView afterColon = head.mid(colon + 1);
        const bool port = !afterColon.isEmpty() && std::all_of(afterColon.begin(), afterColon.end(),
                                                               [](QChar c) { return c.isDigit(); });
        if (!port) {
            const qsizetype at = address.lastIndexOf(u'@');
            return at < 0 ? 0 : at;
        }
    }
    const qsizetype at = head.lastIndexOf(u'@');
    return at < 0 ? 0 : at;
}

} // namespace

QString GitService::cancelledMessage() {
    return QStringLiteral("Операция отменена.");
}

QString GitService::redactCredentials(const QString& text) {
    // Any scheme; an address ends at white space or a quote, as git's messages enclose it.
    static const QRegularExpression address(
        QStringLiteral(R"(\b[a-z][a-z0-9+.\-]*://([^\s'"<>`]+))"),
        QRegularExpression::CaseInsensitiveOption);
    QString result;
    qsizetype done = 0;
    QRegularExpressionMatchIterator it = address.globalMatch(text);
    while (it.hasNext()) {
        const QRegularExpressionMatch match = it.next();
        const qsizetype start = match.capturedStart(1);
        const qsizetype length = userinfoLength(match.capturedView(1));
        if (length == 0)
            continue;
        result += QStringView(text).mid(done, start - done);
        result += QStringLiteral("***");
        done = start + length;
    }
    if (done == 0)
        return text;
    result += QStringView(text).mid(done);
    return result;
}

QString GitService::timeoutMessage(std::chrono::milliseconds limit) {
    // Below a second the limit is told in milliseconds: whole seconds would say "0".
    if (limit < std::chrono::seconds(1))
        return QStringLiteral("Git-команда не завершилась за %1 мс.").arg(limit.count());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return QStringLiteral("Git-команда не завершилась за %1 сек.").arg(seconds);
}

GitResult GitService::git(const QString& repository, const QStringList& args,
                          const GitRunOptions& options) const {
    QStringList full;
    full.reserve(args.size() + 3);
    // Absolute, so that -C does not apply a relative path a second time inside the folder.
    const QString folder = repository.isEmpty() ? repository : QDir(repository).absolutePath();
    if (!options.optionalLocks && !folder.isEmpty())
        full += readGuards(folder);
    full << (options.literalPathspecs ? QStringLiteral("--literal-pathspecs")
                                      : QStringLiteral("--no-literal-pathspecs"))
         << QStringLiteral("-C") << folder;
    full += args;
    return run(folder, full, options);
}

QStringList GitService::readGuards(const QString& repository) const {
    return guardsOf(repository).arguments;
}

bool GitService::statusIsCached(const QString& repository) const {
    return guardsOf(repository).statusCached;
}

GitService::ReadGuards GitService::guardsOf(const QString& repository) const {
    {
        QMutexLocker lock(&m_readGuardsMutex);
        const auto found = m_readGuards.constFind(repository);
        if (found != m_readGuards.cend() && !found->expiry.hasExpired())
            return *found;
    }
    // Reading config runs nothing the config names.
    GitRunOptions tolerant;
    tolerant.tolerantOutput = true;
    const GitResult config = run(
        repository,
        {QStringLiteral("-C"), repository, QStringLiteral("config"), QStringLiteral("-z"),
         QStringLiteral("--get-regexp"),
         QStringLiteral(
             R"(^(core\.fsmonitor|core\.untrackedcache|feature\.manyfiles|filter\..+\.(clean|smudge|process))$)")},
        tolerant);
    static const QStringList yes = {QStringLiteral("true"), QStringLiteral("yes"),
                                    QStringLiteral("on"), QStringLiteral("1")};
    bool builtInMonitor = false;
    std::optional<bool> untrackedCache; // core.untrackedCache, which feature.manyFiles defaults
    bool manyFiles = false;
    QStringList drivers;
    // "key\nvalue" records, each ended by NUL; exit code 1 means nothing is set. The last
    // value of a key counts, as for git.
    for (const QString& record : config.stdOut.split(QChar(0), Qt::SkipEmptyParts)) {
        const QString key = record.section(u'\n', 0, 0);
        const QString value = record.section(u'\n', 1).trimmed().toLower();
        if (key == QLatin1String("core.fsmonitor")) {
            builtInMonitor = yes.contains(value);
        } else if (key == QLatin1String("core.untrackedcache")) {
            untrackedCache = yes.contains(value);
        } else if (key == QLatin1String("feature.manyfiles")) {
            manyFiles = yes.contains(value);
        } else {
            const QString name = key.mid(7, key.lastIndexOf(u'.') - 7); // filter.<name>.clean
            if (!drivers.contains(name))
                drivers << name;
        }
    }
    ReadGuards guards;
    guards.statusCached = builtInMonitor || untrackedCache.value_or(manyFiles);
    if (!builtInMonitor)
        guards.arguments << QStringLiteral("-c") << QStringLiteral("core.fsmonitor=false");
    for (const QString& name : drivers) {
        for (const char* setting : {"clean=", "smudge=", "process=", "required=false"})
            guards.arguments << QStringLiteral("-c")
                             << QStringLiteral("filter.%1.%2").arg(name, QLatin1String(setting));
    }
    guards.expiry = QDeadlineTimer(std::chrono::seconds(2));
    if (config.exitCode <= 1) {
        QMutexLocker lock(&m_readGuardsMutex);
        m_readGuards.insert(repository, guards);
    }
    return guards;
}

GitResult GitService::run(const QString& workingDirectory, const QStringList& args,
                          const GitRunOptions& options) const {
    QProcessEnvironment env = gitEnvironment();
    const qsizetype command = transferProgressPosition(args);
    if (command < 0)
        return runWith(workingDirectory, args, env, timeout, timeoutMessage(timeout), options);
    // A transfer reports its progress, and only silence for the whole limit stops it: a large
    // clone that keeps receiving may take longer than any fixed limit.
    QStringList withProgress = args;
    withProgress.insert(command + 1, QStringLiteral("--progress"));
    GitRunOptions transfer = options;
    transfer.transfer = true;
    // Said at once, before git has anything to report: the transfer has begun and can be
    // cancelled.
    if (const GitTransfer* current = TransferScope::current(); current && current->onProgress) {
        GitProgress connecting;
        connecting.phase = QStringLiteral("connecting");
        current->onProgress(connecting);
    }
    return runWith(workingDirectory, withProgress, env, timeout, silenceMessage(timeout), transfer);
}

QString GitService::silenceMessage(std::chrono::milliseconds limit) {
    if (limit < std::chrono::seconds(1))
        return QStringLiteral("Git ничего не сообщал %1 мс; операция остановлена.")
            .arg(limit.count());
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(limit).count();
    return QStringLiteral("Git ничего не сообщал %1 сек.; операция остановлена.").arg(seconds);
}

GitResult GitService::runWith(const QString& workingDirectory, const QStringList& args,
                              const QProcessEnvironment& environment,
                              std::chrono::milliseconds limit, const QString& timeoutText,
                              const GitRunOptions& options) const {
    if (const GitTransfer* transfer = TransferScope::current(); transfer && transfer->cancelled())
        return GitResult::failure(cancelledExitCode, cancelledMessage());
    QString program;
    try {
        program = resolvedGit();
    } catch (const ProcessStartError& error) {
        return GitResult::failure(127, error.message());
    }
    QProcessEnvironment env = environment;
    for (auto it = options.environment.cbegin(); it != options.environment.cend(); ++it)
        env.insert(it.key(), it.value());
    if (const GitTransfer* transfer = TransferScope::current()) {
        for (auto it = transfer->environment.cbegin(); it != transfer->environment.cend(); ++it)
            env.insert(it.key(), it.value());
    }
    env.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    if (!options.optionalLocks)
        env.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    try {
        return runProgram(program, workingDirectory, args, env, limit, timeoutText, options);
    } catch (const ProcessStartError& error) {
        // A cancel that stopped the child before git ran is a cancel, not a missing git.
        if (const GitTransfer* transfer = TransferScope::current();
            transfer && transfer->cancelled())
            return GitResult::failure(cancelledExitCode, cancelledMessage());
        return GitResult::failure(127, error.message());
    }
}

GitResult GitService::runProgram(const QString& program, const QString& workingDirectory,
                                 const QStringList& args, const QProcessEnvironment& environment,
                                 std::chrono::milliseconds limit, const QString& timeoutText,
                                 const GitRunOptions& options) const {
    // QProcess reports a missing working folder only as a generic start failure; say which.
    if (!workingDirectory.isEmpty() && !QFileInfo(workingDirectory).isDir()) {
        throw ProcessStartError(
            QStringLiteral("Папка не найдена: %1").arg(QDir::toNativeSeparators(workingDirectory)));
    }
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    if (!workingDirectory.isEmpty())
        process.setWorkingDirectory(workingDirectory);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    platform::prepareChildProcess(process);
    process.start(QIODevice::ReadWrite);
    if (!process.waitForStarted(-1))
        throw ProcessStartError(process.errorString());
    const platform::ChildProcessScope ended(process);
    // Written while the output is collected; the channel closes once all of it is out.
    if (!options.input.isEmpty())
        process.write(options.input);
    return collectProcess(process, limit, timeoutText, options);
}

GitResult GitService::collectProcess(QProcess& process, std::chrono::milliseconds limit,
                                     const QString& timeoutText, const GitRunOptions& options) {
    GitTransfer* transfer = TransferScope::current();
    QDeadlineTimer deadline(limit);
    QByteArray out;
    QByteArray err;
    QByteArray errLine; // a transfer's standard error not yet split into lines
    bool afterCarriageReturn = false;
    bool truncated = false;
    bool readFailed = false;
    QString readError;

    bool active = false; // output arrived since the last look
    // A transfer's progress lines (ended by CR, or by LF when done) go to the caller instead of
    // the message; every other line is kept.
    auto keepErrorLine = [&](const QByteArray& line, char end) {
        if (const std::optional<GitProgress> progress = parseGitProgress(decodeTolerant(line))) {
            if (transfer && transfer->onProgress)
                transfer->onProgress(*progress);
        } else if (!line.isEmpty() || (end == '\n' && !afterCarriageReturn)) {
            err += line;
            err += '\n';
        }
        afterCarriageReturn = end == '\r';
    };
    auto keepErrors = [&] {
        const QByteArray chunk = process.readAllStandardError();
        if (chunk.isEmpty())
            return;
        active = true;
        if (!options.transfer) {
            err += chunk;
            return;
        }
        errLine += chunk;
        qsizetype start = 0;
        for (qsizetype i = 0; i < errLine.size(); ++i) {
            const char c = errLine.at(i);
            if (c == '\r' || c == '\n') {
                keepErrorLine(errLine.mid(start, i - start), c);
                start = i + 1;
            }
        }
        errLine.remove(0, start);
    };
    auto keepOutput = [&] {
        const QByteArray chunk = process.readAllStandardOutput();
        if (chunk.isEmpty())
            return;
        active = true;
        const qint64 room =
            options.maxOutputBytes ? *options.maxOutputBytes - out.size() : chunk.size();
        if (room >= chunk.size()) {
            out += chunk;
        } else {
            if (room > 0)
                out.append(chunk.constData(), room);
            truncated = true;
        }
    };
    auto drain = [&] {
        keepOutput();
        keepErrors();
    };

    // With a transfer in scope the run looks for a cancel this often.
    constexpr qint64 cancelPollMs = 100;
    process.closeWriteChannel();
    while (process.state() != QProcess::NotRunning) {
        if (transfer && transfer->cancelled()) {
            platform::terminateProcessTree(process);
            return GitResult::failure(cancelledExitCode, cancelledMessage());
        }
        if (deadline.hasExpired()) {
            platform::terminateProcessTree(process);
            return GitResult::failure(124, timeoutText);
        }
        qint64 wait = std::max<qint64>(1, deadline.remainingTime());
        if (transfer)
            wait = std::min(wait, cancelPollMs);
        process.waitForReadyRead(static_cast<int>(wait));
        if (process.error() == QProcess::ReadError) {
            readFailed = true;
            readError = process.errorString();
            break;
        }
        active = false;
        drain();
        if (active && options.transfer)
            deadline = QDeadlineTimer(limit);
    }
    drain();
    if (!errLine.isEmpty())
        keepErrorLine(errLine, '\n');
    if (readFailed) {
        platform::terminateProcessTree(process);
        return GitResult::failure(1, kReadError + readError);
    }

    GitResult result;
    result.exitCode = process.exitCode();
    result.truncated = truncated;
    result.stdErr = redactCredentials(decodeTolerant(err));
    if (process.exitStatus() == QProcess::CrashExit) {
        // Qt gives the number of the signal as the exit code of a crash; report it the way a
        // shell does (128 + signal) and say what happened above whatever git wrote.
        const int signal = result.exitCode;
        result.exitCode = signal > 0 ? 128 + signal : 1;
        result.stdErr = stoppedBySignal(signal) +
                        (result.stdErr.trimmed().isEmpty() ? QString() : u'\n' + result.stdErr);
    } else if (result.exitCode != 0) {
        if (const std::optional<QString> lock = heldLock(result.stdErr))
            result.stdErr = lockHeldMessage(*lock) + u'\n' + result.stdErr;
    }
    if (options.rawOutput) {
        result.bytes = out;
    } else if (options.maxOutputBytes || options.tolerantOutput) {
        result.stdOut = decodeTolerant(out);
    } else {
        std::optional<QString> text = decodeStrict(out);
        if (!text)
            return GitResult::failure(1, kNotUtf8);
        result.stdOut = std::move(*text);
    }
    return result;
}

std::optional<QString> GitService::cachedGit() const {
    QMutexLocker lock(&m_gitPathMutex);
    return m_gitPath;
}

void GitService::setCachedGit(std::optional<QString> path) const {
    QMutexLocker lock(&m_gitPathMutex);
    m_gitPath = std::move(path);
}

QString GitService::resolvedGit() const {
    if (auto path = cachedGit())
        return *path;
    const GitResult check = checkGitInstallation();
    if (auto path = cachedGit())
        return *path;
    const QString text = check.message();
    throw ProcessStartError(text.isEmpty() ? kGitNotFound : text);
}

GitResult GitService::checkGitInstallation() const {
    const QProcessEnvironment env = gitEnvironment();
    const QStringList versionArgs{QStringLiteral("--version")};
    auto tryRun = [&](const QString& program) {
        return runProgram(program, QString(), versionArgs, env, timeout, timeoutMessage(timeout),
                          {});
    };

    if (auto cached = cachedGit()) {
        try {
            const GitResult result = tryRun(*cached);
            if (result.exitCode == 0)
                return result;
        } catch (const ProcessStartError&) {
        }
        setCachedGit(std::nullopt);
    }

    QString lastError;
    int lastExitCode = 127;
    for (const QString& candidate : gitCandidates()) {
        // Starting a process is costly (a PATH often holds a dozen folders before git's, and
        // all of this is on the way to the first screen): only a file that could run is tried.
        const QFileInfo file(candidate);
        if (!file.isFile() || !file.isExecutable())
            continue;
        try {
            const GitResult result = tryRun(candidate);
            if (result.exitCode == 0) {
                setCachedGit(candidate);
                return result;
            }
            lastError = result.stdErr.trimmed();
            lastExitCode = result.exitCode;
        } catch (const ProcessStartError& error) {
            lastError = error.message();
        }
    }
    if (!lastError.isEmpty())
        return GitResult::failure(lastExitCode, lastError);
    // No absolute PATH entry holds git. The system's own search would also look in relative
    // entries and the current folder, which a repository can plant a program in, so it is not
    // used.
    return GitResult::failure(127, kGitNotFound);
}

std::optional<QVersionNumber> GitService::gitVersion() const {
    const GitResult result = run(QString(), {QStringLiteral("--version")});
    if (!result.ok())
        return std::nullopt;
    // "git version 2.39.5", also with a suffix such as ".windows.1" or " (Apple Git-145)".
    static const QRegularExpression line(QStringLiteral("^git version (\\d+)\\.(\\d+)"));
    const QRegularExpressionMatch match = line.match(result.stdOut.trimmed());
    if (!match.hasMatch())
        return std::nullopt;
    return QVersionNumber(match.captured(1).toInt(), match.captured(2).toInt());
}

QStringList GitService::gitCandidates() const {
    const QString path = qEnvironmentVariable("PATH");
    const QString name = platform::gitExecutableName();
    const Qt::CaseSensitivity cs =
        platform::caseInsensitivePaths() ? Qt::CaseInsensitive : Qt::CaseSensitive;
    QStringList candidates;
    for (const QString& entry : path.split(platform::pathListSeparator(), Qt::SkipEmptyParts)) {
        // Only absolute entries: a relative one (or ".") would run a git planted in whatever
        // folder the program was started from.
        if (QDir::isRelativePath(entry))
            continue;
        const QString candidate = platform::joinNative(entry, name);
        if (!candidates.contains(candidate, cs))
            candidates << candidate;
    }
    return candidates;
}

QProcessEnvironment GitService::gitEnvironment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const QString& name : env.keys()) {
        if (isRedirectingVariable(name))
            env.remove(name);
    }
    for (auto it = environment.cbegin(); it != environment.cend(); ++it)
        env.insert(it.key(), it.value());
    return env;
}

} // namespace corvant
