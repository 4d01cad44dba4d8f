/*
 * Keeps the layout as a flat slot list in which group g owns slots 2g and 2g+1, with per-group
 * joined flags and vertical ratios held in parallel lists. insertGroup and compact keep those
 * lists the same length as groupCount(). place() swaps windows between slots, and dock() combines
 * place, insertGroup and compact to carry out drops. compact() renumbers groups and returns an
 * old-to-new slot map that dock uses to report where the window ended up. neighbor() maps screen
 * directions onto the chain of non-empty groups, swapping axes when the layout is in rows.
 */
#include "tiling/model/TilingLayout.h"

#include <QSet>

#include <algorithm>
#include <cmath>

namespace corvant {

namespace {

// NaN or infinity resets to the middle, 0.5. Finite values are clamped, so 0.9 becomes 0.75 and
// 0.1 becomes 0.25.
double clampRatio(double ratio) {
    if (!std::isfinite(ratio))
        return 0.5;
    return std::clamp(ratio, TilingLayout::minRatio, TilingLayout::maxRatio);
}

} // namespace

// Starts with two empty groups (four slots), the same minimum that compact() restores.
TilingLayout::TilingLayout() {
    appendGroup();
    appendGroup();
}

const QStringList& TilingLayout::toolIds() {
    static const QStringList ids{QStringLiteral("changes"), QStringLiteral("history"),
                                 QStringLiteral("graph"),   QStringLiteral("diff"),
                                 QStringLiteral("stash"),   QStringLiteral("branches"),
                                 QStringLiteral("tags"),    QStringLiteral("notes"),
                                 QStringLiteral("photo"),   QStringLiteral("conflicts")};
    return ids;
}

QString TilingLayout::toolOf(const QString& id) {
    // Only the first "#" splits the id: "diff#2" gives "diff", and an id without "#" is returned
    // whole.
    const qsizetype hash = id.indexOf(u'#');
    return hash < 0 ? id : id.left(hash);
}

// The text after "#" is not checked, so any suffix on a known tool passes.
bool TilingLayout::isValidId(const QString& id) {
    return toolIds().contains(toolOf(id));
}

QString TilingLayout::at(int index) const {
    return index >= 0 && index < m_slots.size() ? m_slots.at(index) : QString();
}

// An empty id returns -1, so it never matches an empty slot.
int TilingLayout::indexOf(const QString& id) const {
    if (id.isEmpty())
        return -1;
    return static_cast<int>(m_slots.indexOf(id));
}

QList<int> TilingLayout::groups() const {
    QList<int> result;
    // A group is listed when either of its two slots holds a window.
    for (int g = 0; g < groupCount(); ++g) {
        if (!m_slots.at(2 * g).isNull() || !m_slots.at(2 * g + 1).isNull())
            result << g;
    }
    return result;
}

QList<int> TilingLayout::occupied() const {
    QList<int> result;
    for (int i = 0; i < m_slots.size(); ++i) {
        if (!m_slots.at(i).isNull())
            result << i;
    }
    return result;
}

void TilingLayout::appendGroup() {
    insertGroup(groupCount());
}

// Both inserts go to the same position, creating slots 2g and 2g+1. Later groups shift by two
// slots and by one entry in the flag and ratio lists. The new group is unjoined with ratio 0.5.
void TilingLayout::insertGroup(int group) {
    m_slots.insert(2 * group, QString());
    m_slots.insert(2 * group, QString());
    m_joined.insert(group, false);
    m_vertical.insert(group, 0.5);
}

// Returns the group's first slot. After an append, the new group's first slot is size - 2.
int TilingLayout::nextColumn() {
    for (int g = 0; g < groupCount(); ++g) {
        if (m_slots.at(2 * g).isNull() && m_slots.at(2 * g + 1).isNull())
            return 2 * g;
    }
    appendGroup();
    return static_cast<int>(m_slots.size()) - 2;
}

// Bare "<tool>" does not count as n = 1. With "diff#1" and "diff#3" present, the result is
// "diff#2". The loop ends because only finitely many ids are taken.
QString TilingLayout::newInstance(const QString& tool) const {
    const QSet<QString> taken(m_slots.begin(), m_slots.end());
    for (int n = 1;; ++n) {
        const QString id = tool + u'#' + QString::number(n);
        if (!taken.contains(id))
            return id;
    }
}

// Invalid ids and negative indexes are ignored. The layout grows one whole group at a time until
// index fits.
void TilingLayout::place(const QString& id, int index) {
    if (!isValidId(id) || index < 0)
        return;
    while (index >= m_slots.size())
        appendGroup();
    const int from = indexOf(id);
    if (from == index)
        return;
    // The occupant, possibly null, moves into the window's old slot. When the window was not yet
    // in the layout, the occupant is overwritten and leaves the layout.
    const QString displaced = m_slots.at(index);
    if (from >= 0)
        m_slots[from] = displaced;
    m_slots[index] = id;
    // A joined group must have an empty second section. The flag is cleared when a second slot
    // receives the window, or when a displaced window lands in the old group's second slot.
    if (index % 2 == 1)
        m_joined[index / 2] = false;
    if (from >= 0 && from % 2 == 1 && !displaced.isNull())
        m_joined[from / 2] = false;
}

// Returns -1 when id is absent. A target equal to the window's own slot, or a negative target,
// leaves everything as it was.
int TilingLayout::dock(const QString& id, int target, const QString& zone) {
    const int from = indexOf(id);
    if (from < 0 || from == target)
        return from;
    if (target < 0) {
        // A drop outside the layout changes nothing.
        return from;
    }
    while (target >= m_slots.size())
        appendGroup();
    const int group = target / 2;
    // Empties the old slot, inserts a fresh group before or after the target's group, and puts the
    // window in the new group's first slot. For target 3 with "after", the new group is 2 and the
    // window goes to slot 4 before compacting.
    if (zone == QLatin1String("before") || zone == QLatin1String("after")) {
        m_slots[from] = QString();
        const int at = zone == QLatin1String("before") ? group : group + 1;
        insertGroup(at);
        m_slots[2 * at] = id;
        return compact().value(2 * at, 2 * at);
    }
    // If the chosen section is occupied and its partner is empty, the occupant moves to the
    // partner, so the drop splits the group instead of swapping. For example, with slot 2 holding
    // "diff" and slot 3 empty, dropping into "first" moves diff to slot 3 and the window to slot
    // 2.
    if (zone == QLatin1String("first") || zone == QLatin1String("second")) {
        const int section = zone == QLatin1String("first") ? 2 * group : 2 * group + 1;
        const int other = section == 2 * group ? 2 * group + 1 : 2 * group;
        if (!m_slots.at(section).isNull() && m_slots.at(other).isNull()) {
            m_slots[other] = m_slots.at(section);
            m_slots[section] = QString();
        }
        place(id, section);
        m_joined[group] = false;
        return compact().value(section, section);
    }
    // "center" and any unrecognised zone perform a plain swap with the target's occupant.
    place(id, target);
    return compact().value(target, target);
}

std::optional<int> TilingLayout::neighbor(int index, const QString& direction) const {
    if (index < 0 || index >= m_slots.size() || m_slots.at(index).isNull())
        return std::nullopt;
    QString model = direction;
    // In rows, a group's two slots sit side by side, so left/right moves within a group and
    // up/down moves across groups.
    if (m_rows) {
        if (direction == QLatin1String("left"))
            model = QStringLiteral("up");
        else if (direction == QLatin1String("right"))
            model = QStringLiteral("down");
        else if (direction == QLatin1String("up"))
            model = QStringLiteral("left");
        else if (direction == QLatin1String("down"))
            model = QStringLiteral("right");
    }
    if (model == QLatin1String("up") || model == QLatin1String("down")) {
        const int candidate = model == QLatin1String("up") ? index - 1 : index + 1;
        // Up and down stay inside the group. From slot 2, "up" gives candidate 1, which belongs to
        // group 0 and is refused.
        if (candidate >= 0 && candidate / 2 == index / 2)
            return candidate;
        return std::nullopt;
    }
    // Moves along groups(), so empty groups are skipped, and keeps the same section (index % 2).
    // With chain [0, 2], "right" from slot 1 gives slot 5 even when slot 5 is empty.
    if (model == QLatin1String("left") || model == QLatin1String("right")) {
        const QList<int> chain = groups();
        const qsizetype p = chain.indexOf(index / 2);
        const qsizetype q = model == QLatin1String("left") ? p - 1 : p + 1;
        if (p < 0 || q < 0 || q >= chain.size())
            return std::nullopt;
        return 2 * chain.at(q) + index % 2;
    }
    return std::nullopt;
}

// k is the new index of each kept group, equal to the number of groups kept so far. The map covers
// only the slots of kept groups, so callers use value(x, x) for any other slot.
QMap<int, int> TilingLayout::compact() {
    QMap<int, int> moved;
    QStringList kept;
    QList<bool> joined;
    QList<double> vertical;
    for (const int g : groups()) {
        const int k = static_cast<int>(joined.size());
        moved.insert(2 * g, 2 * k);
        moved.insert(2 * g + 1, 2 * k + 1);
        kept << m_slots.at(2 * g) << m_slots.at(2 * g + 1);
        joined << m_joined.at(g);
        vertical << m_vertical.at(g);
    }
    m_slots = kept;
    m_joined = joined;
    m_vertical = vertical;
    // Refills with empty groups up to two, matching the constructor.
    while (m_slots.size() < 4)
        appendGroup();
    return moved;
}

void TilingLayout::clearSlot(int index) {
    if (index >= 0 && index < m_slots.size())
        m_slots[index] = QString();
}

void TilingLayout::setJoined(int group, bool joined) {
    if (group < 0 || group >= groupCount())
        return;
    // A request to join is granted only while the second section is empty.
    m_joined[group] = joined && m_slots.at(2 * group + 1).isNull();
}

void TilingLayout::setHorizontal(double ratio) {
    m_horizontal = clampRatio(ratio);
}

void TilingLayout::setVertical(int group, double ratio) {
    if (group >= 0 && group < groupCount())
        m_vertical[group] = clampRatio(ratio);
}

} // namespace corvant
