#pragma once

#include <QColor>

namespace corvant {

// A hue and chroma in CIE LCh(ab) whose colours are picked by tone (L*, 0 black … 100 white).
// Colours outside sRGB keep their tone and hue and lose chroma until they fit.
class TonalPalette {
public:
    TonalPalette(double hue, double chroma)
        : m_hue(hue)
        , m_chroma(chroma) {}
    static TonalPalette fromColor(const QColor& color);

    QColor tone(double lightness) const;
    double hue() const { return m_hue; }
    double chroma() const { return m_chroma; }

private:
    double m_hue;
    double m_chroma;
};

} // namespace corvant
