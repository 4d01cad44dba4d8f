/*
 * Holds the tiling workspace's look as an immutable value whose constructor enforces the rules, so
 * each with* method and fromJson only rebuild through it. fromJson reads a JSON object leniently,
 * keeping only fully opaque integer colours and finite opacities. toJson writes the same four keys
 * back.
 */
#include "tiling/model/TilingAppearance.h"

#include "platform/JsonRead.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <cmath>

namespace corvant {

namespace {

// An opaque ARGB colour from a JSON integer in [0xFF000000, 0xFFFFFFFF].
std::optional<TilingAppearance::Argb> opaqueColour(const QJsonValue& value) {
    const auto number = json::integer(value);
    // The alpha byte must be 0xFF: 0xFF112233 passes, while 0x80112233, negatives and values
    // beyond 32 bits read as none.
    if (!number || *number < 0xFF000000LL || *number > 0xFFFFFFFFLL)
        return std::nullopt;
    return static_cast<TilingAppearance::Argb>(*number);
}

} // namespace

// Opacity is clamped into [0.35, 0.95]: 1.2 becomes 0.95, 0.1 becomes 0.35, and NaN or infinity
// becomes 0.85.
TilingAppearance::TilingAppearance(std::optional<QString> backgroundImage,
                                   std::optional<Argb> accent, double windowOpacity,
                                   const QList<Argb>& recentAccents)
    : m_backgroundImage(backgroundImage && !backgroundImage->isEmpty() ? backgroundImage
                                                                       : std::nullopt)
    , m_accent(accent && isOpaque(*accent) ? accent : std::nullopt)
    , m_windowOpacity(std::isfinite(windowOpacity)
                          ? std::clamp(windowOpacity, minOpacity, maxOpacity)
                          : defaultOpacity)
    , m_recentAccents(normalizeRecent(recentAccents)) {}

const std::array<TilingAppearance::Argb, 9>& TilingAppearance::presets() {
    static constexpr std::array<Argb, 9> colours{0xFFC62828, 0xFFEF6C00, 0xFFFDD835,
                                                 0xFF2E7D32, 0xFF03A9F4, 0xFF1565C0,
                                                 0xFF6750A4, 0xFF000000, 0xFFFFFFFF};
    return colours;
}

QList<TilingAppearance::Argb> TilingAppearance::normalizeRecent(const QList<Argb>& colours) {
    QList<Argb> result;
    for (const Argb colour : colours) {
        // Stops once three colours are collected. Presets and repeats are skipped without
        // counting, so [P, A, A, B, C, D], with P a preset, gives [A, B, C].
        if (result.size() >= maxRecent)
            break;
        if (std::find(presets().begin(), presets().end(), colour) != presets().end() ||
            result.contains(colour))
            continue;
        result << colour;
    }
    return result;
}

TilingAppearance TilingAppearance::withBackgroundImage(std::optional<QString> path) const {
    return TilingAppearance(std::move(path), m_accent, m_windowOpacity, m_recentAccents);
}

TilingAppearance TilingAppearance::withAccent(std::optional<Argb> accent) const {
    return TilingAppearance(m_backgroundImage, accent, m_windowOpacity, m_recentAccents);
}

TilingAppearance TilingAppearance::withWindowOpacity(double opacity) const {
    return TilingAppearance(m_backgroundImage, m_accent, opacity, m_recentAccents);
}

TilingAppearance TilingAppearance::withRecentAccent(Argb colour) const {
    // Prepending and then normalising moves a repeat to the front and drops the oldest colour past
    // three. [A, B, C] with B gives [B, A, C], and with D gives [D, A, B]. A preset leaves the
    // list unchanged.
    return TilingAppearance(m_backgroundImage, m_accent, m_windowOpacity,
                            QList<Argb>{colour} + m_recentAccents);
}

OrderedJson TilingAppearance::toJson() const {
    OrderedJson recent = OrderedJson::array();
    for (const Argb colour : normalizeRecent(m_recentAccents))
        recent.append(colour);
    return OrderedJson::object(
        {{QStringLiteral("backgroundImage"),
          m_backgroundImage ? OrderedJson(*m_backgroundImage) : OrderedJson()},
         {QStringLiteral("accent"), m_accent ? OrderedJson(*m_accent) : OrderedJson()},
         {QStringLiteral("windowOpacity"), m_windowOpacity},
         {QStringLiteral("recentAccents"), recent}});
}

TilingAppearance TilingAppearance::fromJson(const QJsonValue& value) {
    // A non-object gives the default: no image, no accent, opacity 0.85 and no recent colours.
    if (!value.isObject())
        return {};
    const QJsonObject object = value.toObject();
    const QJsonValue image = object.value(QStringLiteral("backgroundImage"));
    const auto opacity = json::finiteNumber(object.value(QStringLiteral("windowOpacity")));
    QList<Argb> recent;
    const QJsonValue recentValue = object.value(QStringLiteral("recentAccents"));
    if (recentValue.isArray()) {
        for (const auto& element : recentValue.toArray()) {
            if (const auto colour = opaqueColour(element))
                recent << *colour;
        }
    }
    // A non-string image becomes none here, and an empty string becomes none in the constructor. A
    // missing or non-finite opacity takes the default before clamping.
    return TilingAppearance(image.isString() ? std::optional(image.toString()) : std::nullopt,
                            opaqueColour(object.value(QStringLiteral("accent"))),
                            opacity.value_or(defaultOpacity), recent);
}

} // namespace corvant
