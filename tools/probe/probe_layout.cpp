/*
 * Times GraphLayout construction over commit rows taken either from `git log --all --topo-order`
 * on a folder or from a generated history, and returns counts and timings as JSON. layoutCommand
 * parses the options, then either fetches and parses the log, timing each step, or calls
 * syntheticRows, which names its commits through syntheticHash. It then builds the layout --repeat
 * times and summarises wall and processor times.
 */
#include "Probe.h"

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GraphLayout.h"
#include "git/SnapshotParse.h"

#include "SnapshotJson.h"

#include <QElapsedTimer>

#include <ctime>

namespace corvant::probe {

namespace {

double millisecondsOf(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

// A well-mixed 40-digit hash for row n, unique per n, like real object names (hashes with a
// long common prefix would make every key comparison scan that prefix).
QString syntheticHash(qint64 n) {
    // Each step either xors the high bits into the low ones or multiplies by an odd constant, so
    // mix is invertible over 64 bits: distinct n always give distinct first 16 digits.
    auto mix = [](quint64 x) {
        x += 0x9e3779b97f4a7c15ULL;
        x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ULL;
        x = (x ^ (x >> 27)) * 0x94d049bb133111ebULL;
        return x ^ (x >> 31);
    };
    const quint64 id = static_cast<quint64>(n);
    // Two 16-digit mixed fields and the low 24 bits of n as 8 digits, all zero-padded hex, make 40
    // digits in all.
    return QStringLiteral("%1%2%3")
        .arg(mix(id), 16, 16, QLatin1Char('0'))
        .arg(mix(id ^ 0x5555555555555555ULL), 16, 16, QLatin1Char('0'))
        .arg(id & 0xffffffULL, 8, 16, QLatin1Char('0'));
}

// A history shaped like a busy project: five long-lived lines, merges into the first line
// every 37 commits and back every 211, a new short topic line every 53. Rows newest first.
QList<GitGraphRow> syntheticRows(qint64 count) {
    QList<GitGraphRow> rows;
    rows.reserve(count);
    // Row index of the newest commit on each open line; it never empties, since a line is removed
    // only while more than five are open.
    QList<qint64> tips;
    for (qint64 i = 0; i < count; ++i) {
        GitGraphRow row;
        row.hash = syntheticHash(i);
        row.subject = QStringLiteral("commit %1").arg(i);
        row.author = QStringLiteral("Synthetic");
        if (i == 0) {
            tips << 0;
        } else {
            // Picks a line in 0..tips.size(); the value tips.size() means start a new line. Until
            // five lines exist every row starts one: row 1 gets 1*7919 % 2 = 1, branches from
            // tips[1 % 1 = 0] and leaves tips as [0, 1].
            const qsizetype line = static_cast<qsizetype>((i * 7919) % (tips.size() + 1));
            if (line >= tips.size() || tips.size() < 5) {
                row.parents << syntheticHash(tips.at(static_cast<qsizetype>(i % tips.size())));
                tips << i;
            } else {
                row.parents << syntheticHash(tips.at(line));
                if (i % 37 == 0 && line != 0)
                    row.parents.prepend(syntheticHash(tips.at(0)));
                if (i % 211 == 0 && line == 0 && tips.size() > 1)
                    row.parents << syntheticHash(tips.at(1));
                tips[line] = i;
            }
            if (i % 53 == 0 && tips.size() > 5)
                tips.removeLast(); // a topic line ends
        }
        rows << row;
    }
    // Rows are built oldest first, since a parent's index is always below its child's; reversing
    // puts children before parents as the log does, e.g. count 3 gives rows 2, 1, 0.
    std::reverse(rows.begin(), rows.end());
    return rows;
}

QJsonObject layoutCommand(GitService& service, QStringList args) {
    const std::optional<qint64> synthetic = takeNumberOption(args, QStringLiteral("--synthetic"));
    const qint64 limit = takeNumberOption(args, QStringLiteral("--rows")).value_or(60);
    const qint64 repeat = takeNumberOption(args, QStringLiteral("--repeat")).value_or(1);
    const bool printLanes = takeFlag(args, QStringLiteral("--lanes"));
    // Only positional arguments may remain once the options are taken: none with --synthetic,
    // which ignores --rows, and exactly one folder otherwise.
    if (repeat < 1 || (synthetic ? !args.isEmpty() : args.size() != 1))
        throw UsageError{QStringLiteral("expected one folder or --synthetic N")};

    QJsonObject output;
    QList<GitGraphRow> rows;
    if (synthetic) {
        rows = syntheticRows(*synthetic);
    } else {
        QElapsedTimer timer;
        timer.start();
        const GitResult result =
            service.git(args.first(), {QStringLiteral("log"), QStringLiteral("--all"),
                                       QStringLiteral("--topo-order"), QStringLiteral("--decorate"),
                                       QStringLiteral("--color=never"), parse::graphRowFormat(),
                                       QStringLiteral("-n"), QString::number(limit)});
        output.insert(QStringLiteral("gitMs"), millisecondsOf(timer));
        if (!result.ok())
            throw GitError(result.message());
        timer.restart();
        rows = parse::graphRows(result.stdOut);
        output.insert(QStringLiteral("parseMs"), millisecondsOf(timer));
    }

    // Wall time and processor time: on a shared machine the wall time also holds the waits
    // for a processor.
    QList<double> times;
    QList<double> cpuTimes;
    std::optional<GraphLayout> layout;
    for (qint64 i = 0; i < repeat; ++i) {
        // The previous layout is destroyed before the clocks start, so neither time includes its
        // teardown.
        layout.reset();
        const std::clock_t cpuStart = std::clock();
        QElapsedTimer timer;
        timer.start();
        layout.emplace(rows);
        times << millisecondsOf(timer);
        // std::clock ticks become milliseconds, e.g. 25,000 ticks at 1,000,000 per second give 25
        // ms.
        cpuTimes << 1000.0 * static_cast<double>(std::clock() - cpuStart) / CLOCKS_PER_SEC;
    }
    output.insert(QStringLiteral("rows"), static_cast<qint64>(rows.size()));
    // repeat is at least 1, so the loop has emplaced a layout and dereferencing it here holds.
    output.insert(QStringLiteral("edges"), static_cast<qint64>(layout->edgeLanes().size()));
    output.insert(QStringLiteral("laneCount"), layout->laneCount());
    output.insert(QStringLiteral("layout"), timingSummary(times));
    output.insert(QStringLiteral("layoutCpu"), timingSummary(cpuTimes));
    if (printLanes) {
        QJsonArray lanes;
        for (int lane : layout->lanes())
            lanes.append(lane);
        output.insert(QStringLiteral("lanes"), lanes);
    }
    return output;
}

const bool registered = registerCommand(
    {QStringLiteral("layout"),
     QStringLiteral("(<folder> [--rows N] | --synthetic N) [--repeat N] [--lanes]"),
     QStringLiteral("lays out the newest N commits of log --all --topo-order (default 60), or N "
                    "synthetic rows, and prints laneCount and the time of the layout alone"),
     layoutCommand});

} // namespace

} // namespace corvant::probe
