/*
 * Runs one git process on a private worker thread and hands its standard output to the caller in
 * batches of separator-ended records. The caller and the thread share the Worker's mutex-guarded
 * fields as a handshake: read() posts a count in `wanted` and waits for `answered`, and run()
 * collects the records with gather() and posts `answer`, `failure` and `ended`. The constructor
 * waits until the process has started or failed to start. The destructor sets `stop` and joins the
 * thread, and gather() notices it within about 100 ms.
 */
#include "git/GitStream.h"

#include "git/GitError.h"
#include "git/GitService.h"
#include "platform/ProcessPlatform.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QStringDecoder>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

namespace corvant {

namespace {

// Caps the standard error kept for a failure message; any further error output is read and
// discarded so the pipe never fills.
constexpr qsizetype kMaxErrorBytes = 64 * 1024;
// How often a read looks whether the stream is being destroyed.
constexpr int kStopPollMs = 100;

// Used when git fails but its standard error is empty after redaction.
const QString kStreamFailed = QStringLiteral("Git завершился с ошибкой.");

} // namespace

struct GitStream::Worker {
    QString program;
    QStringList args;
    QString folder;
    QProcessEnvironment environment;
    std::chrono::milliseconds limit{};
    QString timeoutText;
    char separator = '\n';

    // Guards every field below it except `thread`; `changed` is notified after each change to
    // them.
    std::mutex mutex;
    std::condition_variable changed;
    bool started = false;
    std::optional<QString> startError;
    bool stop = false;
    qsizetype wanted = 0; // a request is pending while non-zero
    bool answered = false;
    QByteArray answer;
    std::optional<QString> failure;
    bool ended = false;
    std::thread thread;

    bool stopping() {
        std::lock_guard lock(mutex);
        return stop;
    }

    void run();
    // Reads until `count` records are in `out` or the output ends; false when stopped.
    bool gather(QProcess& process, QByteArray& buffer, QByteArray& errors, bool& eof,
                qsizetype count, QByteArray& out, std::optional<QString>& failed);
};

// `got` counts across polls, while `taken` restarts at 0 because consumed bytes are removed from
// `buffer`. For example, with buffer "a\nb\nc" and count 2, the scan takes 4 bytes, `out` gets
// "a\nb\n" and "c" waits for more output.
bool GitStream::Worker::gather(QProcess& process, QByteArray& buffer, QByteArray& errors, bool& eof,
                               qsizetype count, QByteArray& out, std::optional<QString>& failed) {
    const auto keepErrors = [&] {
        const QByteArray chunk = process.readAllStandardError();
        if (errors.size() < kMaxErrorBytes)
            errors += chunk.left(kMaxErrorBytes - errors.size());
    };
    qsizetype got = 0;
    const QDeadlineTimer deadline(limit);
    for (;;) {
        qsizetype taken = 0;
        while (got < count) {
            const qsizetype end = buffer.indexOf(separator, taken);
            if (end < 0)
                break;
            taken = end + 1;
            ++got;
        }
        out += buffer.first(taken);
        buffer.remove(0, taken);
        if (got == count)
            return true;
        // At the end of the output, a last record without a separator is handed out as it is.
        if (eof) {
            if (!buffer.isEmpty()) {
                out += buffer;
                buffer.clear();
            }
            return true;
        }
        // After the process exits, its remaining output is drained and the loop runs again, so
        // records from that final read still go through the count scan.
        if (process.state() == QProcess::NotRunning) {
            buffer += process.readAllStandardOutput();
            keepErrors();
            eof = true;
            const bool crashed = process.exitStatus() == QProcess::CrashExit;
            if (crashed || process.exitCode() != 0) {
                QStringDecoder decoder(QStringDecoder::Utf8);
                const QString decoded = decoder.decode(errors);
                const QString text = GitService::redactCredentials(decoded.trimmed());
                failed = text.isEmpty() ? kStreamFailed : text;
                return true;
            }
            continue;
        }
        // The deadline covers one request only, not the whole run.
        if (deadline.hasExpired()) {
            platform::terminateProcessTree(process);
            failed = timeoutText;
            eof = true;
            return true;
        }
        if (stopping())
            return false;
        // Waits at most kStopPollMs, so a pending stop is seen promptly, and at least 1 ms.
        const qint64 wait =
            std::min<qint64>(kStopPollMs, std::max<qint64>(1, deadline.remainingTime()));
        process.waitForReadyRead(static_cast<int>(wait));
        buffer += process.readAllStandardOutput();
        keepErrors();
    }
}

void GitStream::Worker::run() {
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.setWorkingDirectory(folder);
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::SeparateChannels);
    platform::prepareChildProcess(process);
    process.start(QIODevice::ReadOnly);
    if (!process.waitForStarted(-1)) {
        std::lock_guard lock(mutex);
        startError = process.errorString();
        // `started` is also set on failure so the waiting constructor wakes and can throw.
        started = true;
        changed.notify_all();
        return;
    }
    const platform::ChildProcessScope scope(process);
    {
        std::lock_guard lock(mutex);
        started = true;
    }
    changed.notify_all();

    QByteArray buffer;
    QByteArray errors;
    bool eof = false;
    for (;;) {
        qsizetype count = 0;
        {
            std::unique_lock lock(mutex);
            // Sleeps until read() posts a request or the destructor asks to stop.
            changed.wait(lock, [this] { return stop || wanted > 0; });
            if (stop)
                break;
            count = wanted;
        }
        QByteArray out;
        std::optional<QString> failed;
        if (!gather(process, buffer, errors, eof, count, out, failed))
            break;
        {
            std::lock_guard lock(mutex);
            answer = std::move(out);
            failure = std::move(failed);
            // When gather() returned because enough records were found, bytes may still be
            // buffered after EOF, so `ended` stays false until a later read takes them.
            ended = eof && buffer.isEmpty();
            wanted = 0;
            answered = true;
        }
        changed.notify_all();
    }
    // Reached on stop, so a process still running is ended here.
    if (process.state() != QProcess::NotRunning)
        platform::terminateProcessTree(process, std::chrono::milliseconds(500));
}

GitStream::GitStream(const GitService& service, const QString& repository, const QStringList& args,
                     char separator)
    : m_worker(std::make_unique<Worker>()) {
    Worker& worker = *m_worker;
    worker.folder = QDir(repository).absolutePath();
    if (!QDir(worker.folder).exists())
        throw GitError(
            QStringLiteral("Папка не найдена: %1").arg(QDir::toNativeSeparators(worker.folder)));
    try {
        worker.program = service.resolvedGit();
    } catch (const ProcessStartError& error) {
        throw GitError(error.message());
    }
    worker.args = service.readGuards(worker.folder);
    worker.args << QStringLiteral("--literal-pathspecs") << QStringLiteral("-C") << worker.folder;
    worker.args += args;
    worker.environment = service.gitEnvironment();
    worker.environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    worker.environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    worker.limit = service.timeout;
    worker.timeoutText = GitService::timeoutMessage(service.timeout);
    worker.separator = separator;
    // The thread keeps a reference to the Worker, which stays at one address because it is held
    // through unique_ptr.
    worker.thread = std::thread([&worker] { worker.run(); });
    std::unique_lock lock(worker.mutex);
    worker.changed.wait(lock, [&worker] { return worker.started; });
    if (worker.startError) {
        const QString message = *worker.startError;
        lock.unlock();
        // A throwing constructor never runs the destructor, and destroying a joinable std::thread
        // terminates the program, so the finished thread is joined first.
        worker.thread.join();
        throw GitError(message);
    }
}

GitStream::~GitStream() {
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->stop = true;
    }
    m_worker->changed.notify_all();
    if (m_worker->thread.joinable())
        m_worker->thread.join();
}

QByteArray GitStream::read(qsizetype count) {
    Worker& worker = *m_worker;
    std::unique_lock lock(worker.mutex);
    // A failure is never cleared, so every read after one throws again.
    if (worker.failure)
        throw GitError(*worker.failure);
    // A count of zero or less returns empty without waking the worker.
    if (worker.ended || count <= 0)
        return {};
    // Clearing `answered` before posting the request makes the wait below return only for this
    // request's reply.
    worker.answered = false;
    worker.wanted = count;
    worker.changed.notify_all();
    worker.changed.wait(lock, [&worker] { return worker.answered; });
    if (worker.failure)
        throw GitError(*worker.failure);
    return std::move(worker.answer);
}

bool GitStream::atEnd() const {
    std::lock_guard lock(m_worker->mutex);
    // A failure also counts as the end, since no further records will come.
    return m_worker->ended || m_worker->failure.has_value();
}

} // namespace corvant
