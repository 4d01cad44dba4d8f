/*
 * Converts between sRGB and CIE LCh(ab) so that a palette can be built from one colour. fromColor
 * takes a colour through linear RGB, XYZ and Lab to get its hue and chroma. tone turns that hue
 * and chroma plus a requested lightness back into sRGB, reducing chroma by bisection when the full
 * colour falls outside the gamut.
 */
#include "ui/theme/TonalPalette.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>

namespace corvant {

namespace {

constexpr double whiteX = 0.95047;
constexpr double whiteY = 1.0;
constexpr double whiteZ = 1.08883;

double toLinear(double channel) {
    // The sRGB transfer curve, from a gamma-encoded channel in 0..1 to linear light; fromLinear is
    // its inverse.
    return channel <= 0.04045 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

double fromLinear(double channel) {
    return channel <= 0.0031308 ? channel * 12.92 : 1.055 * std::pow(channel, 1 / 2.4) - 0.055;
}

double labF(double t) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    // Lab's cube-root curve with its linear segment near black; labFInverse is its inverse.
    return t > e ? std::cbrt(t) : (k * t + 16) / 116;
}

double labFInverse(double f) {
    constexpr double e = 216.0 / 24389.0;
    constexpr double k = 24389.0 / 27.0;
    const double cube = f * f * f;
    return cube > e ? cube : (116 * f - 16) / k;
}

// sRGB of an LCh colour, or nothing when it lies outside the gamut.
std::optional<QColor> fromLch(double lightness, double chroma, double hueDegrees) {
    const double hue = hueDegrees * std::numbers::pi / 180;
    const double a = chroma * std::cos(hue);
    const double b = chroma * std::sin(hue);
    const double fy = (lightness + 16) / 116;
    const double x = whiteX * labFInverse(fy + a / 500);
    const double y = whiteY * labFInverse(fy);
    const double z = whiteZ * labFInverse(fy - b / 200);
    const double rgb[3] = {3.2404542 * x - 1.5371385 * y - 0.4985314 * z,
                           -0.9692660 * x + 1.8760108 * y + 0.0415560 * z,
                           0.0556434 * x - 0.2040259 * y + 1.0572252 * z};
    int out[3];
    for (int i = 0; i < 3; ++i) {
        // A small tolerance lets rounding errors just past 0 or 1 count as in gamut; such values
        // are clamped before encoding.
        if (rgb[i] < -0.0001 || rgb[i] > 1.0001)
            return std::nullopt;
        out[i] = static_cast<int>(std::lround(fromLinear(std::clamp(rgb[i], 0.0, 1.0)) * 255));
    }
    return QColor(out[0], out[1], out[2]);
}

} // namespace

TonalPalette TonalPalette::fromColor(const QColor& color) {
    const double r = toLinear(color.redF());
    const double g = toLinear(color.greenF());
    const double b = toLinear(color.blueF());
    const double x = (0.4124564 * r + 0.3575761 * g + 0.1804375 * b) / whiteX;
    const double y = (0.2126729 * r + 0.7151522 * g + 0.0721750 * b) / whiteY;
    const double z = (0.0193339 * r + 0.1191920 * g + 0.9503041 * b) / whiteZ;
    const double labA = 500 * (labF(x) - labF(y));
    const double labB = 200 * (labF(y) - labF(z));
    // atan2 gives −180..180 degrees; negative angles are shifted into 0..360.
    double hue = std::atan2(labB, labA) * 180 / std::numbers::pi;
    if (hue < 0)
        hue += 360;
    // The input's lightness is dropped and only its hue and chroma are kept, so tone(L) can place
    // any lightness on them.
    return TonalPalette(hue, std::hypot(labA, labB));
}

QColor TonalPalette::tone(double lightness) const {
    lightness = std::clamp(lightness, 0.0, 100.0);
    if (auto exact = fromLch(lightness, m_chroma, m_hue))
        return *exact;
    double low = 0;
    double high = m_chroma;
    QColor best = fromLch(lightness, 0, m_hue).value_or(QColor(Qt::gray));
    // The bisection keeps low in gamut and high out of it. 24 halvings narrow the chroma interval
    // to m_chroma / 16,777,216, which is under 0.000004 for a chroma of 60.
    for (int step = 0; step < 24; ++step) {
        const double middle = (low + high) / 2;
        if (auto color = fromLch(lightness, middle, m_hue)) {
            best = *color;
            low = middle;
        } else {
            high = middle;
        }
    }
    return best;
}

} // namespace corvant
