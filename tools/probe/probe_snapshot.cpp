/*
 * Registers the snapshot probe command, which loads a repository snapshot through GitService,
 * optionally several times, and prints it with timing figures. Each load fills a SnapshotTiming
 * whose totals and per-run times are collected into lists, one entry per repeat, and summarized by
 * timingSummary; only the last snapshot is printed. With --tags-later the tag list is loaded and
 * merged after each snapshot and timed separately.
 */
#include "Probe.h"
#include "SnapshotJson.h"

#include "git/GitService.h"
#include "git/SnapshotTiming.h"

#include <QElapsedTimer>

namespace corvant::probe {

namespace {

QStringList takeRepeatedOption(QStringList& args, const QString& name) {
    QStringList values;
    // Each pass searches again from the start because the found pair was removed; "--extra a x
    // --extra b" yields a and b and leaves x.
    for (qsizetype at = args.indexOf(name); at >= 0; at = args.indexOf(name)) {
        if (at + 1 >= args.size())
            throw UsageError{name + QStringLiteral(" needs a value")};
        values << args.at(at + 1);
        args.remove(at, 2);
    }
    return values;
}

QJsonObject snapshotCommand(GitService& service, QStringList args) {
    const QStringList extra = takeRepeatedOption(args, QStringLiteral("--extra"));
    // --repeat defaults to one load; zero or negative counts are rejected below.
    const qint64 repeat = takeNumberOption(args, QStringLiteral("--repeat")).value_or(1);
    const bool timing = takeFlag(args, QStringLiteral("--timing"));
    const bool quiet = takeFlag(args, QStringLiteral("--quiet"));
    const bool tagsLater = takeFlag(args, QStringLiteral("--tags-later"));
    // As on a machine with that many processors (the untracked files' run of their own).
    if (const auto processors = takeNumberOption(args, QStringLiteral("--processors")))
        service.processors = static_cast<int>(*processors);
    // Checked after every option is taken, so a leftover unknown option also fails the one-folder
    // test.
    if (args.size() != 1 || repeat < 1)
        throw UsageError{QStringLiteral("expected one folder and a positive --repeat")};

    RepositorySnapshot snapshot;
    QList<double> total, guards, parallel, parse, tags;
    // One list per parallel run index, filled in the same order as the names below.
    QList<double> runs[SnapshotTiming::kRuns];
    bool apart = false;
    bool fromBranches = false;
    for (qint64 i = 0; i < repeat; ++i) {
        SnapshotTiming spent;
        snapshot = service.load(args.first(), extra, &spent,
                                tagsLater ? GitService::TagLoading::Later
                                          : GitService::TagLoading::WithSnapshot);
        if (tagsLater) { // as the program does: the list after the snapshot
            QElapsedTimer listing;
            listing.start();
            GitService::completeTags(snapshot, service.loadTags(args.first()));
            // nsecsElapsed over 1e6 gives milliseconds as a fraction, e.g. 2500000 ns is 2.5 ms.
            tags << static_cast<double>(listing.nsecsElapsed()) / 1e6;
        }
        // These two flags keep only the value of the last repeat.
        apart = spent.untrackedApart;
        fromBranches = spent.walkFromBranches;
        total << spent.totalMs;
        guards << spent.guardsMs;
        parallel << spent.parallelMs;
        parse << spent.parseMs;
        for (int r = 0; r < SnapshotTiming::kRuns; ++r)
            runs[r] << spent.runMs[r];
    }
    // With --quiet the output starts empty, yet timing is still added when asked for.
    QJsonObject output = quiet ? QJsonObject() : snapshotToJson(snapshot);
    if (timing || repeat > 1) {
        // names[r] labels runs[r], so the order has to follow the run indexes of SnapshotTiming.
        static const char* const names[SnapshotTiming::kRuns] = {
            "branch", "status",         "remote", "tag",   "paths",    "graphLog",
            "head",   "remoteBranches", "check",  "stash", "untracked"};
        QJsonObject each;
        for (int r = 0; r < SnapshotTiming::kRuns; ++r)
            each.insert(QLatin1String(names[r]), timingSummary(runs[r]));
        output.insert(QStringLiteral("timing"),
                      QJsonObject{{QStringLiteral("load"), timingSummary(total)},
                                  {QStringLiteral("guards"), timingSummary(guards)},
                                  {QStringLiteral("parallel"), timingSummary(parallel)},
                                  {QStringLiteral("parallelRuns"), each},
                                  {QStringLiteral("parse"), timingSummary(parse)},
                                  {QStringLiteral("untrackedApart"), apart},
                                  {QStringLiteral("walkFromBranches"), fromBranches}});
        if (tagsLater) {
            // value() returns a copy of the nested object, so it is extended and inserted again
            // under the same key.
            QJsonObject timed = output.value(QStringLiteral("timing")).toObject();
            timed.insert(QStringLiteral("tagsAfter"), timingSummary(tags));
            output.insert(QStringLiteral("timing"), timed);
        }
    }
    return output;
}

const bool registered = registerCommand(
    {QStringLiteral("snapshot"),
     QStringLiteral("<folder> [--extra <hash>]... [--repeat N] [--timing] [--quiet] "
                    "[--tags-later]"),
     QStringLiteral("loads the repository snapshot and prints every field; --repeat/--timing add "
                    "the wall time of load (median, min, max) split into the config read of the "
                    "read guards, the ten runs started together (each with its own parsing) and "
                    "what is put together "
                    "after them; --quiet drops the snapshot itself; --tags-later loads as the "
                    "program does, the tag list after the rest (timed as tagsAfter; the "
                    "\"tag\" run is then empty)"),
     snapshotCommand});

} // namespace

} // namespace corvant::probe
