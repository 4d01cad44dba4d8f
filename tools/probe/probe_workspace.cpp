// Runs workspace commands on the tiling layout of a settings file, without a screen, and prints
// the layout they leave.

#include "Probe.h"

#include "git/GitService.h"
#include "shell/state/SettingsFile.h"
#include "tiling/workspace/WorkspaceCanvas.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceScreen.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>

#include <algorithm>

namespace corvant::probe {

namespace {

// Builds the printed state from the layout's own JSON, then adds the group list, the orientation
// as "rows" or "columns", the active index, the active window id and the maximized value. The last
// two become JSON null when absent, and any key inserted here replaces a same-named key from
// toJson.
QJsonObject describe(const WorkspaceController& controller) {
    const TilingLayout& layout = controller.layout();
    QJsonArray groups;
    for (const int group : layout.groups())
        groups.append(group);
    QJsonObject result = layout.toJson().toJsonValue().toObject();
    result.insert(QStringLiteral("groups"), groups);
    result.insert(QStringLiteral("orientation"),
                  layout.rows() ? QStringLiteral("rows") : QStringLiteral("columns"));
    result.insert(QStringLiteral("active"), controller.active());
    result.insert(QStringLiteral("activeWindow"), controller.activeId().isNull()
                                                      ? QJsonValue()
                                                      : QJsonValue(controller.activeId()));
    result.insert(QStringLiteral("maximized"),
                  controller.maximized() ? QJsonValue(*controller.maximized()) : QJsonValue());
    return result;
}

// Reads its arguments in order: `--repo` and its folder are taken out first, then the first
// remaining argument is the settings file, and the rest is a stream of verbs, some of which take
// one argument. Any bad verb or argument throws UsageError, so a partly run list prints nothing.
QJsonObject workspace(GitService& git, QStringList args) {
    std::optional<QString> repository;
    if (const qsizetype at = args.indexOf(QStringLiteral("--repo")); at >= 0) {
        if (at + 1 >= args.size())
            throw UsageError{QStringLiteral("--repo needs a folder")};
        repository = args.at(at + 1);
        // Both items are removed before the settings file is taken, so "s.json --repo r open x"
        // and "--repo r s.json open x" both leave "s.json open x".
        args.remove(at, 2);
    }
    if (args.isEmpty())
        throw UsageError{QStringLiteral("expected a settings file")};
    QFile file(args.takeFirst());
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError{
            QStringLiteral("cannot read %1: %2").arg(file.fileName(), file.errorString())};
    // A settings file that cannot be read gives the default layout, as at start-up.
    const SettingsData settings = SettingsFile::parse(file.readAll()).value_or(SettingsData{});

    // Counts each time the controller asks to persist the layout. Nothing is written anywhere, and
    // the count is reported as "saves".
    int saves = 0;
    WorkspaceOptions options;
    options.saveLayout = [&saves](const TilingLayout&) { ++saves; };
    // Questions (join, reset) are answered yes.
    options.confirm = [](WorkspaceConfirmation, std::function<void(bool)> done) { done(true); };
    WorkspaceController controller(settings.tilingLayout, std::move(options));
    QJsonObject result;
    // The snapshot is handed over before any verb runs, so every command sees it. Without `--repo`
    // the controller gets no snapshot from here.
    if (repository) {
        const RepositorySnapshot snapshot = git.load(*repository);
        controller.snapshotChanged(snapshot);
        result.insert(QStringLiteral("repository"), snapshot.path);
    }

    // The timer covers the command loop and the final description, not reading the settings or
    // loading the repository.
    QElapsedTimer timer;
    timer.start();
    QJsonArray ran;
    while (!args.isEmpty()) {
        const QString verb = args.takeFirst();
        // Each call consumes the next argument. A verb at the end of the list with nothing after
        // it throws an error naming that verb.
        const auto argument = [&]() {
            if (args.isEmpty())
                throw UsageError{verb + QStringLiteral(" needs an argument")};
            return args.takeFirst();
        };
        if (verb == u"open") {
            const QString tool = argument();
            // A negative result from open stops the whole run as an unknown tool.
            if (controller.open(tool) < 0)
                throw UsageError{QStringLiteral("unknown tool ") + tool};
        } else if (verb == u"close") {
            // close, split, join and maximize all act on the active index as it stands at that
            // moment, so their effect depends on the verbs run before them.
            controller.closeWindow(controller.active());
        } else if (verb == u"focus") {
            const QString where = argument();
            if (where != u"next" && where != u"prev")
                throw UsageError{QStringLiteral("focus takes next or prev")};
            // "next" steps by +1 and "prev" by -1.
            controller.focusSequential(where == u"next" ? 1 : -1);
        } else if (verb == u"move") {
            const QString direction = argument();
            // Only these four strings ever reach moveActive; anything else throws first.
            if (!QStringList{QStringLiteral("left"), QStringLiteral("up"), QStringLiteral("down"),
                             QStringLiteral("right")}
                     .contains(direction))
                throw UsageError{QStringLiteral("move takes left, up, down or right")};
            controller.moveActive(direction);
        } else if (verb == u"split") {
            controller.moveToNewGroup(controller.active());
        } else if (verb == u"join") {
            controller.join(controller.active());
        } else if (verb == u"maximize") {
            controller.toggleMaximize(controller.active());
        } else if (verb == u"reorient") {
            // Flips whatever orientation the layout has now.
            controller.changeOrientation(!controller.layout().rows());
        } else if (verb == u"reset") {
            controller.reset();
        } else {
            throw UsageError{QStringLiteral("unknown workspace command ") + verb};
        }
        // Only verbs that completed are recorded, and their arguments are not.
        ran.append(verb);
    }
    const QJsonObject layout = describe(controller);
    // The layout keys are copied after "repository" was set, so on a clash the layout's value
    // wins.
    for (auto it = layout.begin(); it != layout.end(); ++it)
        result.insert(it.key(), it.value());
    result.insert(QStringLiteral("commands"), ran);
    result.insert(QStringLiteral("saves"), saves);
    // Nanoseconds divided by 1e6 give fractional milliseconds, for example 2,500,000 ns becomes
    // 2.5.
    result.insert(QStringLiteral("elapsedMs"), static_cast<double>(timer.nsecsElapsed()) / 1e6);
    return result;
}

// How long a key that moves a window takes to show on a workspace of twelve windows: the
// change, the canvas placing its frames and a full repaint of the screen, off-screen.
QJsonObject workspaceTiming(GitService&, QStringList args) {
    // The default is 200 moves. Requiring at least one move keeps `times` non-empty, so the mean,
    // median and max below are always defined.
    const qint64 repeat = takeNumberOption(args, QStringLiteral("--repeat")).value_or(200);
    if (!args.isEmpty() || repeat < 1)
        throw UsageError{QStringLiteral("expected only --repeat N")};
    Theme::setAnimationsEnabled(false);
    // The window count is the tool ids plus these two, and is reported as "windows".
    QStringList ids = TilingLayout::toolIds();
    ids << QStringLiteral("diff#1") << QStringLiteral("notes#1");
    // The slots alternate an id and a null, one pair per window, inside a version 3 layout object.
    QJsonArray slotArray;
    for (const QString& id : ids) {
        slotArray.append(id);
        slotArray.append(QJsonValue());
    }
    const TilingLayout layout = TilingLayout::fromJson(
        QJsonObject{{QStringLiteral("version"), 3}, {QStringLiteral("slots"), slotArray}});
    WorkspaceScreen screen(layout, WorkspaceOptions{});
    WorkspaceInputs inputs;
    inputs.snapshot = RepositorySnapshot{};
    screen.setInputs(inputs);
    screen.resize(1600, 900);
    screen.show();
    // Lets the shown screen handle its pending events before the first timed move.
    QApplication::processEvents();
    WorkspaceController& controller = screen.controller();
    // Window 0 is made active, so every move acts on it.
    controller.activate(0);
    QList<double> times;
    for (qint64 i = 0; i < repeat; ++i) {
        QElapsedTimer timer;
        timer.start();
        // The moves alternate: even-numbered iterations move down and odd ones move up.
        controller.moveActive(i % 2 == 0 ? QStringLiteral("down") : QStringLiteral("up"));
        screen.repaint();
        times.append(static_cast<double>(timer.nsecsElapsed()) / 1e6);
        // Queued events are processed after the timer is read, so they fall outside the
        // measurement.
        QApplication::processEvents();
    }
    // Sorting makes the median the middle element and the max the last one. With 200 moves the
    // median is index 100, the upper of the two middle values.
    std::sort(times.begin(), times.end());
    double sum = 0;
    for (const double t : times)
        sum += t;
    // framesBuilt is the canvas frame count after the last move.
    return QJsonObject{{QStringLiteral("windows"), static_cast<int>(ids.size())},
                       {QStringLiteral("framesBuilt"), screen.canvas()->frames().size()},
                       {QStringLiteral("moves"), static_cast<int>(repeat)},
                       {QStringLiteral("meanMs"), sum / static_cast<double>(times.size())},
                       {QStringLiteral("medianMs"), times.at(times.size() / 2)},
                       {QStringLiteral("maxMs"), times.last()}};
}

// Registration happens during static initialisation; the bool only gives the call a place to run.
const bool timingRegistered = registerCommand(
    {QStringLiteral("workspace-timing"), QStringLiteral("[--repeat N]"),
     QStringLiteral("times a window move on a workspace of twelve windows, repaint included"),
     workspaceTiming, true});

const bool registered = registerCommand(
    {QStringLiteral("workspace"), QStringLiteral("<settings.json> [--repo <folder>] <command>..."),
     QStringLiteral("runs workspace commands (open TOOL, close, focus next|prev, move "
                    "left|up|down|right, split, join, maximize, reorient, reset) on the active "
                    "window of the stored layout and prints the layout they leave"),
     workspace});

} // namespace

} // namespace corvant::probe
