/*
 * Measures PaletteModel filtering: paletteCommand fills the model with synthetic entries, narrows
 * it one query prefix at a time and reports the final matches, the first title and the slowest
 * step.
 */
#include "Probe.h"

#include "ui/widgets/PaletteModel.h"

#include <QElapsedTimer>

namespace corvant::probe {

namespace {

// Filters a palette of N synthetic entries (branch-, tag- and commit-like titles) by each prefix
// of the query, as typing it would, and reports the matches and the time per keystroke.
QJsonObject paletteCommand(GitService&, QStringList args) {
    const qint64 count = takeNumberOption(args, QStringLiteral("--entries")).value_or(10000);
    if (args.size() != 1)
        throw UsageError{QStringLiteral("expected one query")};
    const QString query = args.at(0);
    QList<PaletteEntry> entries;
    entries.reserve(count);
    for (qint64 i = 0; i < count; ++i) {
        const QString n = QString::number(i);
        // The three title shapes rotate, so the default 10000 entries give 3334 branch, 3333 tag
        // and 3333 commit titles.
        switch (i % 3) {
        case 0:
            entries.append(
                {n, QStringLiteral("Switch to branch feature/area-") + n, {}, {}, {}, {}});
            break;
        case 1:
            entries.append({n, QStringLiteral("Push tag v1.") + n, {}, {}, {}, {}});
            break;
        default:
            entries.append(
                {n, QStringLiteral("Commit: fix the cache entry number ") + n, {}, {}, {}, {}});
            break;
        }
    }
    PaletteModel model;
    model.setEntries(std::move(entries));
    QElapsedTimer clock;
    qint64 slowest = 0;
    // The clock restarts for each prefix and only the slowest is kept; an empty query runs no
    // step, leaving slowest at 0 and no query set.
    for (qsizetype typed = 1; typed <= query.size(); ++typed) {
        clock.start();
        model.setQuery(query.left(typed));
        slowest = std::max(slowest, clock.nsecsElapsed());
    }
    return QJsonObject{
        {QStringLiteral("entries"), count},
        {QStringLiteral("matches"), model.rowCount()},
        {QStringLiteral("first"), model.rowCount() > 0 ? model.entry(0).title : QString()},
        {QStringLiteral("slowestKeystrokeMs"), slowest / 1e6}};
}

const bool registered = registerCommand(
    {QStringLiteral("palette"), QStringLiteral("[--entries N] <query>"),
     QStringLiteral("filters N synthetic palette entries by each prefix of the query; times it"),
     paletteCommand});

} // namespace

} // namespace corvant::probe
