/*
 * Adds the history command, which loads one page of commits through GitService::loadHistory and
 * prints each one with commitToJson, along with the page's count.
 */
#include "Probe.h"
#include "SnapshotJson.h"

#include "git/GitService.h"

namespace corvant::probe {

namespace {

// Parses a whole number for the named argument. Either sign is accepted here.
qint64 numberArgument(const QString& text, const char* what) {
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    if (!ok)
        throw UsageError{QLatin1String(what) + QStringLiteral(" must be a whole number")};
    return value;
}

QJsonObject historyCommand(GitService& service, QStringList args) {
    if (args.size() != 3)
        throw UsageError{QStringLiteral("expected a folder, a limit and a skip count")};
    const QList<GitCommit> commits = service.loadHistory(
        args.at(0), numberArgument(args.at(1), "limit"), numberArgument(args.at(2), "skip"));
    QJsonArray list;
    for (const GitCommit& commit : commits)
        list.append(commitToJson(commit));
    return {{QStringLiteral("count"), static_cast<qint64>(commits.size())},
            {QStringLiteral("commits"), list}};
}

const bool registered = registerCommand(
    {QStringLiteral("history"), QStringLiteral("<folder> <limit> <skip>"),
     QStringLiteral("one page of the current branch's history (limit clamped to 1..500)"),
     historyCommand});

} // namespace

} // namespace corvant::probe
