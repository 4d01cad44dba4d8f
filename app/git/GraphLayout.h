#pragma once

#include "git/RepositorySnapshot.h"

#include <QHash>
#include <QList>
#include <QString>

namespace corvant {

// Lanes (columns) for the rows of a commit graph, children before parents: the lane of every
// row and the lane of every edge between two rows. A pure computation; painting is elsewhere.
class GraphLayout {
public:
    explicit GraphLayout(const QList<GitGraphRow>& rows);

    // The lane of each row, same index as the rows; lanes count from 0 at the left.
    const QList<int>& lanes() const { return m_lanes; }
    // For each drawn edge, key "<child hash>:<parent hash>", the lane it runs in between the
    // two rows. Parents that are not among the rows have no entry.
    const QHash<QString, int>& edgeLanes() const { return m_edgeLanes; }
    // The most lane slots in use at any row.
    int laneCount() const { return m_laneCount; }

    static QString edgeKey(const QString& child, const QString& parent);

private:
    QList<int> m_lanes;
    QHash<QString, int> m_edgeLanes;
    int m_laneCount = 0;
};

} // namespace corvant
