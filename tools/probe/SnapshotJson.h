#pragma once

#include "git/RepositorySnapshot.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>

namespace corvant::probe {

// Every field of the records, dates in ISO 8601, null where the record has none.
QJsonValue dateToJson(const std::optional<QDateTime>& date);
QJsonObject commitToJson(const GitCommit& commit);
QJsonObject graphRowToJson(const GitGraphRow& row);
QJsonObject snapshotToJson(const RepositorySnapshot& snapshot);

// {runs, minMs, medianMs, maxMs} of a list of times.
QJsonObject timingSummary(QList<double> values);

} // namespace corvant::probe
