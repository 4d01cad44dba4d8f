#pragma once

#include "platform/OrderedJson.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace corvant {

// Accent colour, wallpaper and window opacity of the tiling workspace, with the recently used
// custom colours. Colours are 32-bit ARGB integers (0xAARRGGBB). A change makes a new value.
class TilingAppearance {
public:
    using Argb = quint32;
    static constexpr double minOpacity = 0.35;
    static constexpr double maxOpacity = 0.95;
    static constexpr double defaultOpacity = 0.85;
    static constexpr int maxRecent = 3;

    TilingAppearance() = default;
    // Keeps the invariants: a translucent accent becomes none, the opacity is clamped (a
    // non-finite one becomes the default), the recent list is normalised, an empty image
    // path becomes none.
    TilingAppearance(std::optional<QString> backgroundImage, std::optional<Argb> accent,
                     double windowOpacity, const QList<Argb>& recentAccents);

    // The nine preset accent colours, in swatch order.
    static const std::array<Argb, 9>& presets();
    static bool isOpaque(Argb colour) { return (colour >> 24) == 0xFF; }
    // Up to three distinct colours that are not presets, in the order given.
    static QList<Argb> normalizeRecent(const QList<Argb>& colours);

    const std::optional<QString>& backgroundImage() const { return m_backgroundImage; }
    std::optional<Argb> accent() const { return m_accent; }
    double windowOpacity() const { return m_windowOpacity; }
    const QList<Argb>& recentAccents() const { return m_recentAccents; }

    TilingAppearance withBackgroundImage(std::optional<QString> path) const;
    TilingAppearance withAccent(std::optional<Argb> accent) const;
    TilingAppearance withWindowOpacity(double opacity) const;
    // Puts a custom colour first in the recent list (presets are not recorded).
    TilingAppearance withRecentAccent(Argb colour) const;

    OrderedJson toJson() const;
    static TilingAppearance fromJson(const QJsonValue& value);

    friend bool operator==(const TilingAppearance&, const TilingAppearance&) = default;

private:
    std::optional<QString> m_backgroundImage;
    std::optional<Argb> m_accent;
    double m_windowOpacity = defaultOpacity;
    QList<Argb> m_recentAccents;
};

} // namespace corvant
