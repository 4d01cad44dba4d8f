/*
 * Derives what the graph view shows beside each row from the rows themselves: merge, branch-point
 * and deleted-branch facts, the ordered chips, and the GraphTimeline that bundles a truncated row
 * list with its lane layout and hash index. graphChips turns one row's facts into chips, and build
 * computes facts only for the rows it keeps.
 */
#include "views/graph/GraphFacts.h"

namespace corvant {

// Only parentheses and surrounding spaces go; text such as "->" or "tag:" stays inside a chip, and
// an empty decoration gives an empty list.
QStringList decorationChips(const QString& decoration) {
    QString text = decoration;
    text.remove(u'(');
    text.remove(u')');
    QStringList chips;
    for (const QString& piece : text.split(u',')) {
        const QString trimmed = piece.trimmed();
        if (!trimmed.isEmpty())
            chips.append(trimmed);
    }
    return chips;
}

QList<GraphRowFacts> graphRowFacts(const QList<GitGraphRow>& rows,
                                   const QList<DeletedBranchEvent>& deletedBranches) {
    // Children are counted per parent hash among the given rows only, so a commit whose other
    // children lie outside the rows is not a branch point here.
    QHash<QString, int> children;
    for (const GitGraphRow& row : rows) {
        for (const QString& parent : row.parents)
            ++children[parent];
    }
    QHash<QString, QStringList> deleted;
    for (const DeletedBranchEvent& event : deletedBranches)
        deleted[event.hash].append(event.branch);
    QList<GraphRowFacts> facts;
    facts.reserve(rows.size());
    for (const GitGraphRow& row : rows) {
        facts.append(
            {row.parents.size() > 1, children.value(row.hash) > 1, deleted.value(row.hash)});
    }
    return facts;
}

QList<GraphChip> graphChips(const GitGraphRow& row, const GraphRowFacts& facts) {
    QList<GraphChip> chips;
    if (facts.merge)
        chips.append({QStringLiteral("merge2"), GraphChipKind::Merge});
    if (facts.branchPoint)
        chips.append({QStringLiteral("branchPoint"), GraphChipKind::BranchPoint});
    for (const QString& branch : facts.deletedBranches)
        chips.append({QStringLiteral("Удалена: ") + branch, GraphChipKind::DeletedBranch});
    for (const QString& reference : decorationChips(row.decoration))
        chips.append({reference, GraphChipKind::Reference});
    return chips;
}

GraphTimeline GraphTimeline::build(const QList<GitGraphRow>& graph,
                                   const QList<DeletedBranchEvent>& deletedBranches, int limit) {
    GraphTimeline timeline;
    // Lanes, the hash index and facts are all built from the kept rows, so a parent beyond the
    // limit is absent from rowIndex.
    timeline.rows = graph.mid(0, limit);
    const GraphLayout layout(timeline.rows);
    timeline.lanes = layout.lanes();
    timeline.edgeLanes = layout.edgeLanes();
    timeline.laneCount = layout.laneCount();
    for (int i = 0; i < timeline.rows.size(); ++i)
        timeline.rowIndex.insert(timeline.rows[i].hash, i);
    timeline.facts = graphRowFacts(timeline.rows, deletedBranches);
    return timeline;
}

} // namespace corvant
