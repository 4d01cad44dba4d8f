#pragma once

#include "git/DeletedBranchEvent.h"
#include "git/GraphLayout.h"
#include "git/RepositorySnapshot.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace corvant {

// The facts shown beside one graph row.
struct GraphRowFacts {
    bool merge = false;       // more than one parent
    bool branchPoint = false; // more than one child among the rows
    QStringList deletedBranches;
    friend bool operator==(const GraphRowFacts&, const GraphRowFacts&) = default;
};

enum class GraphChipKind { Merge, BranchPoint, DeletedBranch, Reference };

// One chip beside a row. `label` is unlocalised: a catalogue key, "Удалена: <branch>", or a
// reference name exactly as git printed it.
struct GraphChip {
    QString label;
    GraphChipKind kind = GraphChipKind::Reference;
    friend bool operator==(const GraphChip&, const GraphChip&) = default;
};

// The references of a decoration: "(HEAD -> main, origin/main, tag: v1.0)" gives "HEAD -> main",
// "origin/main" and "tag: v1.0". Parentheses removed, split at commas, trimmed, empties dropped.
QStringList decorationChips(const QString& decoration);

// Per-row facts for rows shown together (children before parents).
QList<GraphRowFacts> graphRowFacts(const QList<GitGraphRow>& rows,
                                   const QList<DeletedBranchEvent>& deletedBranches);

// The chips of a row, in the order they are shown: merge, branch point, one per deleted
// branch, one per reference.
QList<GraphChip> graphChips(const GitGraphRow& row, const GraphRowFacts& facts);

// Everything the graph view draws, computed once per snapshot: at most `rowLimit` rows, their
// lanes, the index of each hash and the per-row facts.
struct GraphTimeline {
    static constexpr int rowLimit = 60;

    QList<GitGraphRow> rows;
    QList<int> lanes;
    QHash<QString, int> edgeLanes;
    int laneCount = 0;
    QHash<QString, int> rowIndex;
    QList<GraphRowFacts> facts;

    static GraphTimeline build(const QList<GitGraphRow>& graph,
                               const QList<DeletedBranchEvent>& deletedBranches,
                               int limit = rowLimit);
};

} // namespace corvant
