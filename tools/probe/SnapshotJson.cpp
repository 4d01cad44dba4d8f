/*
 * Converts repository snapshot data (branches, commits, graph rows, working-tree changes, tags and
 * any stopped rebase, am or cherry-pick) into QJsonObject trees for the probe to print, and
 * summarises timing samples as min, median and max. In the snapshot objects, absent optional
 * values become JSON null rather than being left out, so each key is present in every object.
 * snapshotToJson builds one array per list and reuses commitToJson, graphRowToJson and dateToJson
 * for the nested entries.
 */
#include "SnapshotJson.h"

#include <QStringList>

#include <algorithm>

namespace corvant::probe {

namespace {

// Maps an absent optional to JSON null so the key still appears, letting readers tell "no value"
// from a missing field.
QJsonValue optionalText(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// A stopped rebase, am or cherry-pick: kind, step and total (0 when git keeps no count), and the
// branch being rebased; null when there is none.
QJsonValue sequenceToJson(const std::optional<SequenceState>& sequence) {
    if (!sequence)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("kind"), sequenceKindName(sequence->kind)},
                       {QStringLiteral("step"), sequence->step},
                       {QStringLiteral("total"), sequence->total},
                       {QStringLiteral("branch"), sequence->branch}};
}

} // namespace

// Dates are written as ISO 8601 text through Qt::ISODate, and a missing date becomes null like
// other optional fields.
QJsonValue dateToJson(const std::optional<QDateTime>& date) {
    return date ? QJsonValue(date->toString(Qt::ISODate)) : QJsonValue(QJsonValue::Null);
}

QJsonObject commitToJson(const GitCommit& commit) {
    return {{QStringLiteral("hash"), commit.hash},
            {QStringLiteral("subject"), commit.subject},
            {QStringLiteral("author"), commit.author},
            {QStringLiteral("date"), dateToJson(commit.date)}};
}

// The parents list is copied as a JSON string array in the row's own order, and the decoration
// text is passed through unchanged.
QJsonObject graphRowToJson(const GitGraphRow& row) {
    return {{QStringLiteral("hash"), row.hash},
            {QStringLiteral("parents"), QJsonArray::fromStringList(row.parents)},
            {QStringLiteral("subject"), row.subject},
            {QStringLiteral("author"), row.author},
            {QStringLiteral("date"), dateToJson(row.date)},
            {QStringLiteral("decoration"), row.decoration}};
}

QJsonObject snapshotToJson(const RepositorySnapshot& snapshot) {
    QJsonArray branches;
    for (const GitBranch& branch : snapshot.branches) {
        branches.append(QJsonObject{{QStringLiteral("name"), branch.name},
                                    {QStringLiteral("current"), branch.current},
                                    {QStringLiteral("remote"), branch.remote},
                                    {QStringLiteral("upstream"), optionalText(branch.upstream)}});
    }
    QJsonArray recent;
    for (const GitCommit& commit : snapshot.recentCommits)
        recent.append(commitToJson(commit));
    QJsonArray graph;
    for (const GitGraphRow& row : snapshot.graph)
        graph.append(graphRowToJson(row));
    QJsonArray changes;
    // The conflicted, staged and untracked flags come from GitChange member calls rather than
    // stored fields, so they are worked out from the change at conversion time.
    for (const GitChange& change : snapshot.changes) {
        changes.append(QJsonObject{{QStringLiteral("path"), change.path},
                                   {QStringLiteral("status"), change.status},
                                   {QStringLiteral("oldPath"), optionalText(change.oldPath)},
                                   {QStringLiteral("conflicted"), change.conflicted()},
                                   {QStringLiteral("staged"), change.staged()},
                                   {QStringLiteral("untracked"), change.untracked()}});
    }
    QJsonArray tags;
    for (const GitTag& tag : snapshot.tags) {
        tags.append(
            QJsonObject{{QStringLiteral("name"), tag.name}, {QStringLiteral("hash"), tag.hash}});
    }
    // hasConflicts is likewise a RepositorySnapshot call, and the sequence value is either null or
    // an object carrying its kind, step, total and branch.
    return {{QStringLiteral("path"), snapshot.path},
            {QStringLiteral("name"), snapshot.name},
            {QStringLiteral("branch"), snapshot.branch},
            {QStringLiteral("branches"), branches},
            {QStringLiteral("recentCommits"), recent},
            {QStringLiteral("graph"), graph},
            {QStringLiteral("changes"), changes},
            {QStringLiteral("remotes"), QJsonArray::fromStringList(snapshot.remotes)},
            {QStringLiteral("remoteNames"), QJsonArray::fromStringList(snapshot.remoteNames)},
            {QStringLiteral("tags"), tags},
            {QStringLiteral("ahead"), snapshot.ahead},
            {QStringLiteral("behind"), snapshot.behind},
            {QStringLiteral("hasUpstream"), snapshot.hasUpstream},
            {QStringLiteral("clean"), snapshot.clean},
            {QStringLiteral("mergeInProgress"), snapshot.mergeInProgress},
            {QStringLiteral("revertInProgress"), snapshot.revertInProgress},
            {QStringLiteral("sequence"), sequenceToJson(snapshot.sequence)},
            {QStringLiteral("hasConflicts"), snapshot.hasConflicts()}};
}

// The list is taken by value, so sorting leaves the caller's list untouched. Empty input returns
// an empty object with no runs key at all.
QJsonObject timingSummary(QList<double> values) {
    if (values.isEmpty())
        return {};
    std::sort(values.begin(), values.end());
    const qsizetype n = values.size();
    // For sorted {1, 3, 8}, n is 3 (odd), so the median is index 1, giving 3. For {1, 3, 8, 10}, n
    // is 4, so indices 1 and 2 are averaged, giving 5.5.
    const double median =
        n % 2 ? values.at(n / 2) : (values.at(n / 2 - 1) + values.at(n / 2)) / 2.0;
    // After sorting, the minimum and maximum are simply the first and last elements.
    return {{QStringLiteral("runs"), static_cast<qint64>(n)},
            {QStringLiteral("minMs"), values.first()},
            {QStringLiteral("medianMs"), median},
            {QStringLiteral("maxMs"), values.last()}};
}

} // namespace corvant::probe
