#pragma once

#include "platform/OrderedJson.h"

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {

// Which tool windows are open and where they stand on the canvas: a chain of groups, each
// with two slots (top/bottom in columns, left/right in rows). An empty slot is a null
// QString; a window is "<tool>" or "<tool>#<n>".
class TilingLayout {
public:
    static constexpr double minRatio = 0.25;
    static constexpr double maxRatio = 0.75;

    TilingLayout();

    // The ten tool ids in their fixed order.
    static const QStringList& toolIds();
    // The text before the first "#".
    static QString toolOf(const QString& id);
    // Whether the tool of id is one of the ten.
    static bool isValidId(const QString& id);

    bool rows() const { return m_rows; }
    // The slots (named so because "slots" is a Qt keyword).
    const QStringList& slotIds() const { return m_slots; }
    const QList<bool>& joined() const { return m_joined; }
    double horizontal() const { return m_horizontal; }
    const QList<double>& vertical() const { return m_vertical; }
    int groupCount() const { return static_cast<int>(m_slots.size() / 2); }
    // The window in a slot; null for an empty slot or an index outside the layout.
    QString at(int index) const;
    // Position of a window in slots; -1 when absent.
    int indexOf(const QString& id) const;

    // Indexes of the groups holding at least one window, ascending.
    QList<int> groups() const;
    // Indexes of the occupied slots, ascending.
    QList<int> occupied() const;

    // First slot of the first wholly empty group; appends one when there is none.
    int nextColumn();
    // "<tool>#n" with the smallest n >= 1 not in slots.
    QString newInstance(const QString& tool) const;
    // Puts a window into a slot, swapping with the occupant; grows the layout as needed.
    void place(const QString& id, int index);
    // Drops window id onto slot target in zone "before", "after", "first", "second" or
    // "center"; compacts and returns the window's new slot (its old one when nothing moved).
    int dock(const QString& id, int target, const QString& zone);
    // The slot reached from index in a screen direction ("left", "right", "up", "down").
    std::optional<int> neighbor(int index, const QString& direction) const;
    // Removes wholly empty groups (keeping at least two); returns old slot -> new slot for
    // the slots of the kept groups.
    QMap<int, int> compact();

    // Plain edits; each keeps the invariants (ratios clamped, joined only over an empty
    // second section).
    void setRows(bool rows) { m_rows = rows; }
    void clearSlot(int index);
    void setJoined(int group, bool joined);
    void setHorizontal(double ratio);
    void setVertical(int group, double ratio);

    OrderedJson toJson() const;
    static TilingLayout fromJson(const QJsonValue& value);

    friend bool operator==(const TilingLayout&, const TilingLayout&) = default;

private:
    void appendGroup();
    void insertGroup(int group);

    bool m_rows = false;
    QStringList m_slots;
    QList<bool> m_joined;
    double m_horizontal = 0.5;
    QList<double> m_vertical;
};

} // namespace corvant
