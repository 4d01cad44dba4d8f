#include "git/GraphLayout.h"

#include <vector>

namespace corvant {

namespace {

constexpr int kEmpty = -1;

// Lowest slot holding `id`, or -1.
int slotHolding(const std::vector<int>& waiting, int id) {
    for (std::size_t i = 0; i < waiting.size(); ++i) {
        if (waiting[i] == id)
            return static_cast<int>(i);
    }
    return -1;
}

// Lowest empty slot, or a new one appended at the right.
int freeSlot(std::vector<int>& waiting) {
    const int found = slotHolding(waiting, kEmpty);
    if (found >= 0)
        return found;
    waiting.push_back(kEmpty);
    return static_cast<int>(waiting.size()) - 1;
}

} // namespace

QString GraphLayout::edgeKey(const QString& child, const QString& parent) {
    return child + u':' + parent;
}

GraphLayout::GraphLayout(const QList<GitGraphRow>& rows) {
    // Slots hold row indices instead of hashes: a commit's identity is its first row.
    QHash<QStringView, int> index;
    index.reserve(rows.size());
    std::vector<int> identity(static_cast<std::size_t>(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        auto found = index.find(QStringView(rows[i].hash));
        if (found == index.end())
            found = index.insert(QStringView(rows[i].hash), static_cast<int>(i));
        identity[static_cast<std::size_t>(i)] = found.value();
    }

    std::vector<int> waiting;
    std::vector<int> present; // parents of the current row that are among the rows
    m_lanes.reserve(rows.size());
    m_edgeLanes.reserve(rows.size() + rows.size() / 4);

    for (qsizetype r = 0; r < rows.size(); ++r) {
        const GitGraphRow& row = rows[r];
        const int self = identity[static_cast<std::size_t>(r)];

        // Lanes waiting for this commit: the lowest becomes its lane, the others end here.
        int lane = -1;
        for (std::size_t i = 0; i < waiting.size(); ++i) {
            if (waiting[i] != self)
                continue;
            if (lane < 0)
                lane = static_cast<int>(i);
            else
                waiting[i] = kEmpty;
        }
        if (lane < 0) {
            lane = freeSlot(waiting);
            waiting[static_cast<std::size_t>(lane)] = self;
        }
        m_lanes.append(lane);

        present.clear();
        for (const QString& parent : row.parents) {
            const auto found = index.constFind(QStringView(parent));
            if (found != index.cend())
                present.push_back(found.value());
        }
        waiting[static_cast<std::size_t>(lane)] = present.empty() ? kEmpty : present.front();

        for (std::size_t k = 0; k < present.size(); ++k) {
            int edgeLane = lane;
            if (k > 0) {
                edgeLane = slotHolding(waiting, present[k]);
                if (edgeLane < 0) {
                    edgeLane = freeSlot(waiting);
                    waiting[static_cast<std::size_t>(edgeLane)] = present[k];
                }
            }
            m_edgeLanes.insert(edgeKey(row.hash, rows[present[k]].hash), edgeLane);
        }
        m_laneCount = std::max(m_laneCount, static_cast<int>(waiting.size()));
    }
}

} // namespace corvant
