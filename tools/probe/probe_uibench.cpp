// ui-bench: the main window off-screen on a repository, measured as the user meets it.
//
// Every run is a fresh process (corvant-probe ui-bench-run), so each one pays the start-up a user
// pays: fonts, styles, the first snapshot. The parent prints the median of each figure and every
// run.

#include "Probe.h"

#include "git/GitError.h"
#include "platform/ResourceUsage.h"
#include "setup/onboarding/LegalDocuments.h"
#include "setup/onboarding/OnboardingStore.h"
#include "shell/flows/CommandFlows.h"
#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "tiling/model/TilingLayout.h"
#include "tiling/workspace/WorkspaceCanvas.h"
#include "tiling/workspace/WorkspaceScreen.h"
#include "ui/theme/Icons.h"
#include "views/changes/ChangesList.h"
#include "views/history/CommitHistoryDialog.h"
#include "views/history/CommitListView.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QProcess>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace corvant::probe {

namespace {

constexpr int kHistoryPages = 20;

double msSince(const QElapsedTimer& timer) {
    return std::round(static_cast<double>(timer.nsecsElapsed()) / 1e4) / 100.0;
}

// The longest time the main thread could not answer: a timer asks every millisecond, and the
// longest gap between two of its turns (less the millisecond) is the longest stall, whatever
// held the thread (work of ours, or the processor taken by others). The dispatcher's awake and
// aboutToBlock signals do not bracket the work on every platform (with glib, a timer's work falls
// outside them), so they are not used. Counting starts when the object is made.
class StallMeter : public QObject {
public:
    StallMeter() {
        m_gap.start();
        m_beat.setTimerType(Qt::PreciseTimer);
        m_beat.setInterval(1);
        connect(&m_beat, &QTimer::timeout, this, [this] {
            m_longest = std::max(m_longest, std::max(0.0, msSince(m_gap) - 1.0));
            m_gap.restart();
        });
        m_beat.start();
        m_cpuStart = platform::threadCpuNanoseconds();
    }
    double longest() const { return m_longest; }
    // The processor time the main thread used since the last reset, in ms.
    double cpu() const {
        return std::round(static_cast<double>(platform::threadCpuNanoseconds() - m_cpuStart) /
                          1e4) /
               100.0;
    }
    // Forgets what came before, also the time since the last turn (a loop of the bench's own
    // may have run since).
    void reset() {
        m_longest = 0;
        m_gap.restart();
        m_cpuStart = platform::threadCpuNanoseconds();
    }

private:
    QTimer m_beat;
    QElapsedTimer m_gap;
    double m_longest = 0;
    qint64 m_cpuStart = 0;
};

double peakRssMiB() {
    return std::round(static_cast<double>(platform::peakResidentBytes()) / 1048576.0 * 10) / 10;
}

// Paints the window as the screen shows it, says so to the parent (which times the whole
// start, process included, by this line) and ends `loop`; returns when, from `sinceStart`.
double paintFirstScreen(QWidget& window, const QElapsedTimer& sinceStart, QEventLoop& loop) {
    window.grab();
    const double at = msSince(sinceStart);
    std::fputs("first-screen\n", stderr);
    std::fflush(stderr);
    loop.quit();
    return at;
}

// One run, in this process: start, first complete screen, the changes list scrolled to its end
// a page at a time, the history scrolled to page 20.
QJsonObject runOnce(const QString& folder, const QElapsedTimer& sinceStart, bool tiling,
                    bool startOnly) {
    StallMeter stalls;
    QJsonObject result;
    // As the program starts: git begins on the repository and the icon font loads while the
    // window is built.
    icons::loadInBackground();
    auto* preparing = new AppController;
    preparing->prepareStart(folder);
    MainWindow window(preparing);
    window.resize(1280, 720);
    window.show();
    const double windowBuiltMs = msSince(sinceStart);
    AppController& controller = window.controller();
    QEventLoop loop;
    double snapshotMs = -1;
    double firstScreenMs = -1;
    double tagsMs = -1; // the tag list follows the first snapshot
    QString failure;
    // The screen is complete once the snapshot is in and the window has laid out and painted
    // what it shows; the render the snapshot schedules runs before this posted check.
    QObject::connect(&controller, &AppController::snapshotChanged, &loop, [&] {
        if (tagsMs < 0 && controller.snapshot() && !controller.snapshot()->tagsPending)
            tagsMs = msSince(sinceStart);
    });
    QObject::connect(&controller, &AppController::snapshotChanged, &loop, [&] {
        if (snapshotMs >= 0 || !controller.snapshot())
            return;
        snapshotMs = msSince(sinceStart);
        QTimer::singleShot(0, &loop,
                           [&] { firstScreenMs = paintFirstScreen(window, sinceStart, loop); });
    });
    QObject::connect(&controller, &AppController::statusChanged, &loop, [&] {
        if (controller.statusIsError() && !controller.snapshot()) {
            failure = controller.statusMessage();
            loop.quit();
        }
    });
    QTimer::singleShot(120000, &loop, [&] {
        failure = QStringLiteral("no first screen within 120 s");
        loop.quit();
    });
    controller.initializeApp(folder);
    if (tiling) {
        // The workspace as a full canvas opens it: twelve windows, each with its pane.
        QStringList ids = TilingLayout::toolIds();
        ids << QStringLiteral("diff#1") << QStringLiteral("notes#1");
        QJsonArray slotArray;
        for (const QString& id : ids)
            slotArray.append(id);
        controller.setTilingLayout(TilingLayout::fromJson(
            QJsonObject{{QStringLiteral("version"), 3}, {QStringLiteral("slots"), slotArray}}));
        controller.setTilingMode(true);
    }
    loop.exec();
    if (!failure.isEmpty())
        throw GitError(QStringLiteral("ui-bench: ") + failure);
    // What follows the first screen (the SSH check, late repaints) belongs to the start too.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    const double startStall = stalls.longest();
    result.insert(QStringLiteral("snapshotMs"), snapshotMs);
    result.insert(QStringLiteral("firstScreenMs"), firstScreenMs);
    result.insert(QStringLiteral("windowBuiltMs"), windowBuiltMs);
    result.insert(QStringLiteral("tagsMs"), tagsMs);
    result.insert(QStringLiteral("startStallMs"), startStall);
    if (tiling) {
        // What the first screen held: the windows built with their panes.
        const WorkspaceScreen* workspace = window.workspace();
        result.insert(QStringLiteral("framesBuilt"),
                      workspace ? static_cast<qint64>(workspace->canvas()->frames().size()) : 0);
    }
    result.insert(QStringLiteral("changes"),
                  static_cast<qint64>(controller.snapshot()->changes.size()));
    if (startOnly)
        return result;

    // A refresh, as after every command: the screen disabled while git runs, the new snapshot,
    // the screen enabled again and painted. How long the main thread worked for it in all.
    double refreshStall = 0;
    {
        QEventLoop refreshed;
        QElapsedTimer wall;
        stalls.reset();
        wall.start();
        controller.refresh([&] {
            QTimer::singleShot(0, &refreshed, [&] {
                window.grab();
                refreshed.quit();
            });
        });
        refreshed.exec();
        refreshStall = stalls.longest();
        result.insert(QStringLiteral("refresh"),
                      QJsonObject{{QStringLiteral("totalMs"), msSince(wall)},
                                  {QStringLiteral("mainThreadCpuMs"), stalls.cpu()},
                                  {QStringLiteral("longestStallMs"), stalls.longest()}});
    }

    // The changes list, a page at a time to its end, each step painted: the frame time of
    // scrolling. (A loop of its own, not the event loop: not counted as a stall.)
    if (auto* list = window.findChild<ChangesList*>(); list && list->isVisible()) {
        QElapsedTimer scrolling;
        scrolling.start();
        double slowest = 0;
        int steps = 0;
        QScrollBar* bar = list->verticalScrollBar();
        while (bar->value() < bar->maximum() && steps < 100000) {
            QElapsedTimer frame;
            frame.start();
            bar->setValue(bar->value() + bar->pageStep());
            list->viewport()->repaint();
            slowest = std::max(slowest, msSince(frame));
            ++steps;
        }
        result.insert(QStringLiteral("changesScroll"),
                      QJsonObject{{QStringLiteral("pages"), steps},
                                  {QStringLiteral("totalMs"), msSince(scrolling)},
                                  {QStringLiteral("slowestPageMs"), slowest}});
    }

    // The history, scrolled to its end until page 20 has come (or the history ended).
    double historyStall = 0;
    stalls.reset();
    if (!controller.snapshot()->recentCommits.isEmpty()) {
        QList<double> pages;
        QElapsedTimer page;
        QElapsedTimer total;
        CommitHistoryDialog* dialog = nullptr;
        QObject guard;
        QEventLoop history;
        const auto next = [&] {
            if (!dialog->hasMore() || pages.size() >= kHistoryPages ||
                !dialog->lastError().isEmpty()) {
                history.quit();
                return;
            }
            page.restart();
            // As the user does: to the end of the list, which asks for the next page.
            dialog->list()->scrollToBottom();
            if (!dialog->loading())
                dialog->loadMore();
        };
        total.start();
        page.start();
        dialog = flows::showHistoryDialog(controller, &window);
        QObject::connect(dialog, &CommitHistoryDialog::pageLoaded, &guard, [&] {
            pages << msSince(page);
            QTimer::singleShot(0, &guard, next);
        });
        QTimer::singleShot(300000, &guard, [&] { history.quit(); });
        history.exec();
        historyStall = stalls.longest();
        QJsonArray each;
        for (double ms : pages)
            each.append(ms);
        result.insert(
            QStringLiteral("history"),
            QJsonObject{{QStringLiteral("pages"), static_cast<qint64>(pages.size())},
                        {QStringLiteral("page1Ms"), pages.isEmpty() ? -1 : pages.first()},
                        {QStringLiteral("lastPageMs"), pages.isEmpty() ? -1 : pages.last()},
                        {QStringLiteral("totalMs"), msSince(total)},
                        {QStringLiteral("longestStallMs"), historyStall},
                        {QStringLiteral("eachMs"), each},
                        {QStringLiteral("error"), dialog->lastError()}});
        dialog->close();
    }
    result.insert(QStringLiteral("longestStallMs"),
                  std::max({startStall, refreshStall, historyStall}));
    result.insert(QStringLiteral("peakRssMiB"), peakRssMiB());
    return result;
}

// The same start with one label for a window: the process, Qt, the controller and the snapshot
// the dashboard waits for, then a single line painted. What no screen fed by this snapshot can
// beat on this machine; ui-bench minus this is what the window's own build and paint cost.
QJsonObject floorOnce(const QString& folder, const QElapsedTimer& sinceStart) {
    AppController controller;
    controller.prepareStart(folder);
    QLabel window;
    window.resize(1280, 720);
    window.show();
    QEventLoop loop;
    double snapshotMs = -1;
    double firstScreenMs = -1;
    QString failure;
    QObject::connect(&controller, &AppController::snapshotChanged, &loop, [&] {
        const auto& snapshot = controller.snapshot();
        if (snapshotMs >= 0 || !snapshot)
            return;
        snapshotMs = msSince(sinceStart);
        window.setText(QStringLiteral("%1 · %2 changes · %3 commits")
                           .arg(snapshot->branch)
                           .arg(snapshot->changes.size())
                           .arg(snapshot->recentCommits.size()));
        QTimer::singleShot(0, &loop,
                           [&] { firstScreenMs = paintFirstScreen(window, sinceStart, loop); });
    });
    QObject::connect(&controller, &AppController::statusChanged, &loop, [&] {
        if (controller.statusIsError() && !controller.snapshot()) {
            failure = controller.statusMessage();
            loop.quit();
        }
    });
    QTimer::singleShot(120000, &loop, [&] {
        failure = QStringLiteral("no snapshot within 120 s");
        loop.quit();
    });
    controller.initializeApp(folder);
    loop.exec();
    if (!failure.isEmpty())
        throw GitError(QStringLiteral("ui-bench --floor: ") + failure);
    // The tag list and the checks that follow the first snapshot end before the controller goes.
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    return QJsonObject{{QStringLiteral("snapshotMs"), snapshotMs},
                       {QStringLiteral("firstScreenMs"), firstScreenMs},
                       {QStringLiteral("peakRssMiB"), peakRssMiB()}};
}

// Settings of their own, so that a run neither reads nor changes the user's, with the legal
// documents accepted as on any computer after the first start.
void isolateSettings(QTemporaryDir& dir) {
    const QString folder = QDir(dir.path()).filePath(QStringLiteral("settings"));
    qputenv("CORVANT_SETTINGS_DIR", folder.toUtf8());
    QDir().mkpath(folder);
    const QString failed = OnboardingStore(folder).accept(LegalDocuments::builtInRevision());
    if (!failed.isEmpty())
        throw GitError(QStringLiteral("ui-bench: ") + failed);
}

QJsonObject uiBenchRun(GitService&, QStringList args) {
    const bool tiling = takeFlag(args, QStringLiteral("--tiling"));
    const bool startOnly = takeFlag(args, QStringLiteral("--start-only"));
    const bool floor = takeFlag(args, QStringLiteral("--floor"));
    if (args.size() != 1)
        throw UsageError{QStringLiteral("expected one folder")};
    QElapsedTimer sinceStart;
    sinceStart.start();
    QTemporaryDir dir;
    isolateSettings(dir);
    if (floor)
        return floorOnce(QDir(args.first()).absolutePath(), sinceStart);
    return runOnce(QDir(args.first()).absolutePath(), sinceStart, tiling, startOnly);
}

double median(QList<double> values) {
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

QJsonObject uiBench(GitService&, QStringList args) {
    const qint64 runs = takeNumberOption(args, QStringLiteral("--runs")).value_or(5);
    const bool tiling = takeFlag(args, QStringLiteral("--tiling"));
    const bool floor = takeFlag(args, QStringLiteral("--floor"));
    if (args.size() != 1 || runs < 1)
        throw UsageError{QStringLiteral("expected one folder and a positive --runs")};
    if (tiling && floor)
        throw UsageError{QStringLiteral("--tiling and --floor do not go together")};
    const QString folder = QDir(args.first()).absolutePath();
    QJsonArray all;
    QMap<QString, QList<double>> figures;
    const auto keep = [&](const QString& name, const QJsonValue& value) {
        if (value.isDouble())
            figures[name] << value.toDouble();
    };
    for (qint64 i = 0; i < runs; ++i) {
        QProcess child;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        if (!env.contains(QStringLiteral("QT_QPA_PLATFORM")))
            env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        child.setProcessEnvironment(env);
        QElapsedTimer wall;
        wall.start();
        QStringList childArgs{QStringLiteral("ui-bench-run"), folder};
        if (tiling)
            childArgs << QStringLiteral("--tiling");
        if (floor)
            childArgs << QStringLiteral("--floor");
        child.start(QCoreApplication::applicationFilePath(), childArgs);
        // From the start of the process to its first complete screen.
        double startToScreen = -1;
        child.setReadChannel(QProcess::StandardError);
        QByteArray said;
        while (startToScreen < 0 && child.waitForReadyRead(120000)) {
            said += child.readAllStandardError();
            if (said.contains("first-screen\n"))
                startToScreen = msSince(wall);
        }
        if (!child.waitForFinished(600000) || child.exitCode() != 0)
            throw GitError(QStringLiteral("ui-bench: run %1 failed: %2")
                               .arg(i + 1)
                               .arg(QString::fromUtf8(child.readAllStandardOutput())));
        QJsonObject run = QJsonDocument::fromJson(child.readAllStandardOutput()).object();
        run.insert(QStringLiteral("processMs"), msSince(wall));
        run.insert(QStringLiteral("startToFirstScreenMs"), startToScreen);
        for (const QString& key :
             {QStringLiteral("snapshotMs"), QStringLiteral("firstScreenMs"),
              QStringLiteral("windowBuiltMs"), QStringLiteral("tagsMs"),
              QStringLiteral("startToFirstScreenMs"), QStringLiteral("startStallMs"),
              QStringLiteral("longestStallMs"), QStringLiteral("peakRssMiB")})
            keep(key, run.value(key));
        const QJsonObject history = run.value(QStringLiteral("history")).toObject();
        keep(QStringLiteral("historyPage1Ms"), history.value(QStringLiteral("page1Ms")));
        keep(QStringLiteral("historyLastPageMs"), history.value(QStringLiteral("lastPageMs")));
        keep(QStringLiteral("historyTotalMs"), history.value(QStringLiteral("totalMs")));
        keep(QStringLiteral("historyStallMs"), history.value(QStringLiteral("longestStallMs")));
        const QJsonObject refresh = run.value(QStringLiteral("refresh")).toObject();
        keep(QStringLiteral("refreshMs"), refresh.value(QStringLiteral("totalMs")));
        keep(QStringLiteral("refreshMainThreadCpuMs"),
             refresh.value(QStringLiteral("mainThreadCpuMs")));
        keep(QStringLiteral("refreshStallMs"), refresh.value(QStringLiteral("longestStallMs")));
        const QJsonObject scroll = run.value(QStringLiteral("changesScroll")).toObject();
        keep(QStringLiteral("changesSlowestPageMs"), scroll.value(QStringLiteral("slowestPageMs")));
        all.append(run);
    }
    QJsonObject medians;
    for (auto it = figures.cbegin(); it != figures.cend(); ++it)
        medians.insert(it.key(), median(it.value()));
    return QJsonObject{{QStringLiteral("folder"), folder},  {QStringLiteral("tiling"), tiling},
                       {QStringLiteral("floor"), floor},    {QStringLiteral("runs"), runs},
                       {QStringLiteral("median"), medians}, {QStringLiteral("each"), all}};
}

const bool registered =
    registerCommand({QStringLiteral("ui-bench"),
                     QStringLiteral("<folder> [--runs N] [--tiling | --floor]"),
                     QStringLiteral("starts the main window off-screen on the repository N times "
                                    "(default 5), each in a fresh process, and prints the median "
                                    "and every run: time to the first complete screen, longest "
                                    "main-thread stall, peak RSS, the changes list scrolled to its "
                                    "end and the history scrolled to page 20; --tiling opens a "
                                    "workspace of twelve windows instead; --floor starts with one "
                                    "label for a window, painted once the snapshot is in"),
                     uiBench}) &&
    registerCommand({QStringLiteral("ui-bench-run"),
                     QStringLiteral("<folder> [--tiling] [--start-only] [--floor]"),
                     QStringLiteral("one run of ui-bench in this process; --start-only stops "
                                    "after the start (for a profiler)"),
                     uiBenchRun, true});

} // namespace

} // namespace corvant::probe
