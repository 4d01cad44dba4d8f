// The layout's JSON form (version 3; versions 1 and 2 read with the same rules).

#include "platform/JsonRead.h"
#include "tiling/model/TilingLayout.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSet>

#include <algorithm>

namespace corvant {

// Empty slots are written as JSON null, and the version is always 3.
OrderedJson TilingLayout::toJson() const {
    OrderedJson slotList = OrderedJson::array();
    for (const QString& id : m_slots)
        slotList.append(id.isNull() ? OrderedJson() : OrderedJson(id));
    OrderedJson joined = OrderedJson::array();
    for (const bool value : m_joined)
        joined.append(value);
    OrderedJson vertical = OrderedJson::array();
    for (const double value : m_vertical)
        vertical.append(value);
    return OrderedJson::object({{QStringLiteral("version"), 3},
                                {QStringLiteral("rows"), m_rows},
                                {QStringLiteral("slots"), slotList},
                                {QStringLiteral("joined"), joined},
                                {QStringLiteral("horizontal"), m_horizontal},
                                {QStringLiteral("vertical"), vertical}});
}

// Anything unreadable, including an unknown version, yields the default of two empty groups.
TilingLayout TilingLayout::fromJson(const QJsonValue& value) {
    TilingLayout layout;
    if (!value.isObject())
        return layout;
    const QJsonObject object = value.toObject();
    const auto version = json::finiteNumber(object.value(QStringLiteral("version")));
    if (!version || (*version != 1 && *version != 2 && *version != 3))
        return layout;

    layout.m_rows = json::isTrue(object.value(QStringLiteral("rows")));

    const QJsonValue slotsValue = object.value(QStringLiteral("slots"));
    if (slotsValue.isArray()) {
        const QJsonArray list = slotsValue.toArray();
        // The slot list must have an even length of at least 2, or the default slots stay.
        // Non-strings, empty strings, unknown tools and repeats become empty slots, and the first
        // occurrence wins: ["diff", "diff"] reads as ["diff", null].
        if (list.size() >= 2 && list.size() % 2 == 0) {
            QStringList ids;
            QSet<QString> seen;
            for (const auto& element : list) {
                const QString id = element.isString() ? element.toString() : QString();
                if (!id.isEmpty() && isValidId(id) && !seen.contains(id)) {
                    seen.insert(id);
                    ids << id;
                } else {
                    ids << QString();
                }
            }
            layout.m_slots = ids;
        }
    }
    // The group count comes from the chosen slots. A joined or vertical array of any other length
    // is ignored entirely.
    const int groups = layout.groupCount();

    const QJsonValue joinedValue = object.value(QStringLiteral("joined"));
    if (joinedValue.isArray() && joinedValue.toArray().size() == groups) {
        const QJsonArray list = joinedValue.toArray();
        layout.m_joined.clear();
        for (int g = 0; g < groups; ++g)
            layout.m_joined << (json::isTrue(list.at(g)) && layout.m_slots.at(2 * g + 1).isNull());
    }

    const auto horizontal = json::finiteNumber(object.value(QStringLiteral("horizontal")));
    // A missing or non-finite value gives 0.5. Other values are clamped into 0.25..0.75.
    layout.m_horizontal = horizontal ? std::clamp(*horizontal, minRatio, maxRatio) : 0.5;

    const QJsonValue verticalValue = object.value(QStringLiteral("vertical"));
    if (verticalValue.isArray() && verticalValue.toArray().size() == groups) {
        const QJsonArray list = verticalValue.toArray();
        layout.m_vertical.clear();
        for (int g = 0; g < groups; ++g) {
            const auto ratio = json::finiteNumber(list.at(g));
            // An entry that is not a finite number becomes 0.5 without rejecting the rest of the
            // array.
            layout.m_vertical << (ratio ? std::clamp(*ratio, minRatio, maxRatio) : 0.5);
        }
    }

    // Skipped arrays leave the default layout's two entries in place. The resizes fit those lists
    // to the slot list's group count, padding with defaults or truncating.
    layout.m_joined.resize(groups, false);
    layout.m_vertical.resize(groups, 0.5);
    // The default joined entries may sit over a second section that is now occupied.
    for (int g = 0; g < groups; ++g)
        layout.m_joined[g] = layout.m_joined[g] && layout.m_slots.at(2 * g + 1).isNull();
    // Drops empty groups read from the file. The returned map is not needed here.
    layout.compact();
    return layout;
}

} // namespace corvant
