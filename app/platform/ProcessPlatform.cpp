#include "platform/ProcessPlatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

#include <array>
#include <atomic>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <csignal>
#include <ctime>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#endif
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif

namespace corvant::platform {

namespace {

// Process (group) ids of the running children, read from signal handlers: a fixed table of
// lock-free atomics. A child that finds no free slot is still covered by the death signal.
#ifdef Q_OS_WIN
using ChildId = qint64;
#else
using ChildId = pid_t;
#endif
static_assert(std::atomic<ChildId>::is_always_lock_free);
std::array<std::atomic<ChildId>, 256> g_children{};

#ifndef Q_OS_WIN

constexpr int kPollMs = 20;

// Whether the group's leader has ended (exited or already reaped). Async-signal-safe; leaves
// the exit status for the runner that waits for the process.
bool leaderEnded(pid_t pid) {
    siginfo_t info{};
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0)
        return true;
    return info.si_pid == pid;
}

void pause(int milliseconds) {
    timespec interval{0, static_cast<long>(milliseconds) * 1000000L};
    ::nanosleep(&interval, nullptr);
}

// Asks every listed group to stop, waits up to `graceMs` for their leaders, then kills what is
// left of each group. Async-signal-safe.
void stopListedGroups(int graceMs) {
    std::array<pid_t, std::tuple_size_v<decltype(g_children)>> groups{};
    std::size_t count = 0;
    for (const auto& slot : g_children) {
        const pid_t pid = slot.load();
        if (pid > 0) {
            groups[count++] = pid;
            ::kill(-pid, SIGTERM);
        }
    }
    for (int waited = 0; count > 0 && waited < graceMs; waited += kPollMs) {
        bool allEnded = true;
        for (std::size_t i = 0; i < count && allEnded; ++i)
            allEnded = leaderEnded(groups[i]);
        if (allEnded)
            break;
        pause(kPollMs);
    }
    for (std::size_t i = 0; i < count; ++i)
        ::kill(-groups[i], SIGKILL);
}

void onEndingSignal(int signal) {
    // The handler was reset on entry (SA_RESETHAND): once it returns, the signal raised here
    // takes its usual course.
    stopListedGroups(2000);
    ::raise(signal);
}

void catchSignal(int signal) {
    struct sigaction current {};
    if (::sigaction(signal, nullptr, &current) != 0 || current.sa_handler == SIG_IGN)
        return; // started with the signal ignored (nohup): keep it so
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    ::sigaction(signal, &action, nullptr);
}

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool kCatchCrashes = false; // the sanitizer reports crashes through its own handlers
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer)
constexpr bool kCatchCrashes = false;
#else
constexpr bool kCatchCrashes = true;
#endif
#else
constexpr bool kCatchCrashes = true;
#endif

#endif // !Q_OS_WIN

} // namespace

void prepareChildProcess(QProcess& process) {
#ifdef Q_OS_WIN
    process.setCreateProcessArgumentsModifier(
        [](QProcess::CreateProcessArguments* args) { args->flags |= CREATE_NO_WINDOW; });
#else
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([parent] {
        ::setsid();
#ifdef Q_OS_LINUX
        // Backstop for an end that runs no handler of ours (SIGKILL): the child is asked to
        // stop, which git answers by removing its locks. A parent that is already gone is
        // not waited for.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(127);
#else
        Q_UNUSED(parent);
#endif
    });
#endif
}

void terminateProcessTree(QProcess& process, std::chrono::milliseconds grace) {
    const qint64 pid = process.processId();
    if (pid <= 0)
        return;
#ifdef Q_OS_WIN
    Q_UNUSED(grace);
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
    // The child leads its own process group (see prepareChildProcess): ask the whole group to
    // stop so git can remove index.lock and the like, then kill whatever is left of it.
    const auto group = static_cast<pid_t>(pid);
    ::kill(-group, SIGTERM);
    process.waitForFinished(static_cast<int>(grace.count()));
    ::kill(-group, SIGKILL);
    process.kill();
#endif
    process.waitForFinished(1000);
}

ChildProcessScope::ChildProcessScope(const QProcess& process) {
    const auto pid = static_cast<ChildId>(process.processId());
    if (pid <= 0)
        return;
    for (std::size_t i = 0; i < g_children.size(); ++i) {
        ChildId expected = 0;
        if (g_children[i].compare_exchange_strong(expected, pid)) {
            m_slot = static_cast<int>(i);
            return;
        }
    }
}

ChildProcessScope::~ChildProcessScope() {
    if (m_slot >= 0)
        g_children[static_cast<std::size_t>(m_slot)].store(0);
}

void endChildProcesses() {
#ifdef Q_OS_WIN
    for (const auto& slot : g_children) {
        const qint64 pid = slot.load();
        if (pid <= 0)
            continue;
        QProcess taskkill;
        prepareChildProcess(taskkill);
        taskkill.start(QStringLiteral("taskkill"), {QStringLiteral("/PID"), QString::number(pid),
                                                    QStringLiteral("/T"), QStringLiteral("/F")});
        if (taskkill.waitForStarted(1000))
            taskkill.waitForFinished(1000);
    }
#else
    stopListedGroups(2000);
#endif
}

void installChildProcessCleanup() {
    static std::atomic_bool installed = false;
    if (installed.exchange(true))
        return;
#ifndef Q_OS_WIN
    for (int signal : {SIGTERM, SIGINT, SIGHUP})
        catchSignal(signal);
    if (kCatchCrashes) {
        for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT})
            catchSignal(signal);
    }
#endif
    if (auto* app = QCoreApplication::instance())
        QObject::connect(app, &QCoreApplication::aboutToQuit, app, [] { endChildProcesses(); });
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
