/*
 * Builds the colour schemes. generate derives six tonal palettes from the seed's hue and chroma,
 * takes one tone per role for light or dark, and sets the fixed page, card and field colours.
 * interpolate blends two schemes member by member through the members table; Theme::apply steps
 * through it during an animated change.
 */
#include "ui/theme/Theme.h"
#include "ui/theme/TonalPalette.h"

#include <algorithm>
#include <cmath>

namespace corvant {

namespace {

using Member = QColor ThemeColors::*;

// Every QColor member that interpolate blends; since the output starts as a copy of b, a member
// left out of this table would jump straight to b's value.
const Member members[] = {
    &ThemeColors::primary,
    &ThemeColors::onPrimary,
    &ThemeColors::primaryContainer,
    &ThemeColors::onPrimaryContainer,
    &ThemeColors::secondary,
    &ThemeColors::onSecondary,
    &ThemeColors::secondaryContainer,
    &ThemeColors::onSecondaryContainer,
    &ThemeColors::tertiary,
    &ThemeColors::onTertiary,
    &ThemeColors::tertiaryContainer,
    &ThemeColors::onTertiaryContainer,
    &ThemeColors::error,
    &ThemeColors::onError,
    &ThemeColors::errorContainer,
    &ThemeColors::onErrorContainer,
    &ThemeColors::surface,
    &ThemeColors::onSurface,
    &ThemeColors::onSurfaceVariant,
    &ThemeColors::surfaceContainerLowest,
    &ThemeColors::surfaceContainerLow,
    &ThemeColors::surfaceContainer,
    &ThemeColors::surfaceContainerHigh,
    &ThemeColors::surfaceContainerHighest,
    &ThemeColors::outline,
    &ThemeColors::outlineVariant,
    &ThemeColors::inverseSurface,
    &ThemeColors::onInverseSurface,
    &ThemeColors::inversePrimary,
    &ThemeColors::scrim,
    &ThemeColors::page,
    &ThemeColors::card,
    &ThemeColors::cardBorder,
    &ThemeColors::field,
    &ThemeColors::notification,
    &ThemeColors::onNotification,
    &ThemeColors::notificationAction,
};

QColor withAlpha(QColor color, double alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

// A straight line in RGB, alpha included: black to white at t = 0.5 gives a grey with every
// channel 0.5.
QColor mix(const QColor& a, const QColor& b, double t) {
    const auto channel = [t](float x, float y) { return x + (y - x) * static_cast<float>(t); };
    return QColor::fromRgbF(channel(a.redF(), b.redF()), channel(a.greenF(), b.greenF()),
                            channel(a.blueF(), b.blueF()), channel(a.alphaF(), b.alphaF()));
}

} // namespace

ThemeColors ThemeColors::generate(const QColor& seedColor, bool dark) {
    const TonalPalette source = TonalPalette::fromColor(seedColor);
    // Primary keeps the seed's hue with its chroma raised to at least 48; secondary and the
    // neutrals keep the hue at low chroma, and tertiary turns the hue 60 degrees (330 becomes 30).
    const TonalPalette primaryTones(source.hue(), std::max(source.chroma(), 48.0));
    const TonalPalette secondaryTones(source.hue(), 16);
    const TonalPalette tertiaryTones(std::fmod(source.hue() + 60, 360), 24);
    const TonalPalette neutral(source.hue(), 4);
    const TonalPalette neutralVariant(source.hue(), 8);
    // The error palette has a fixed hue and chroma, the same for every seed.
    const TonalPalette errorTones(32, 76);

    // Tones of the light scheme, then of the dark one.
    const auto pick = [dark](const TonalPalette& palette, double light, double darkTone) {
        return palette.tone(dark ? darkTone : light);
    };

    ThemeColors c;
    c.dark = dark;
    c.primary = pick(primaryTones, 40, 80);
    c.onPrimary = pick(primaryTones, 100, 20);
    c.primaryContainer = pick(primaryTones, 90, 30);
    c.onPrimaryContainer = pick(primaryTones, 10, 90);
    c.secondary = pick(secondaryTones, 40, 80);
    c.onSecondary = pick(secondaryTones, 100, 20);
    c.secondaryContainer = pick(secondaryTones, 90, 30);
    c.onSecondaryContainer = pick(secondaryTones, 10, 90);
    c.tertiary = pick(tertiaryTones, 40, 80);
    c.onTertiary = pick(tertiaryTones, 100, 20);
    c.tertiaryContainer = pick(tertiaryTones, 90, 30);
    c.onTertiaryContainer = pick(tertiaryTones, 10, 90);
    c.error = pick(errorTones, 40, 80);
    c.onError = pick(errorTones, 100, 20);
    c.errorContainer = pick(errorTones, 90, 30);
    c.onErrorContainer = pick(errorTones, 10, 90);
    c.surface = pick(neutral, 98, 6);
    c.onSurface = pick(neutral, 10, 90);
    c.onSurfaceVariant = pick(neutralVariant, 30, 80);
    c.surfaceContainerLowest = pick(neutral, 100, 4);
    c.surfaceContainerLow = pick(neutral, 96, 10);
    c.surfaceContainer = pick(neutral, 94, 12);
    c.surfaceContainerHigh = pick(neutral, 92, 17);
    c.surfaceContainerHighest = pick(neutral, 90, 22);
    c.outline = pick(neutralVariant, 50, 60);
    c.outlineVariant = pick(neutralVariant, 80, 30);
    c.inverseSurface = pick(neutral, 20, 90);
    c.onInverseSurface = pick(neutral, 95, 20);
    c.inversePrimary = pick(primaryTones, 80, 40);
    c.scrim = QColor(0, 0, 0);

    // These surfaces are fixed per mode and do not follow the seed.
    c.page = dark ? QColor(0x10, 0x10, 0x16) : QColor(0xF6, 0xF5, 0xFA);
    c.card = dark ? QColor(0x19, 0x19, 0x20) : QColor(0xFF, 0xFF, 0xFF);
    // The card border is outlineVariant at 35 % alpha.
    c.cardBorder = withAlpha(c.outlineVariant, style::cardBorderOpacity);
    c.field = dark ? QColor(0x20, 0x20, 0x27) : QColor(0xF0, 0xEF, 0xF5);
    c.notification = c.surfaceContainerHigh;
    c.onNotification = c.onSurface;
    c.notificationAction = c.primary;
    return c;
}

ThemeColors ThemeColors::interpolate(const ThemeColors& a, const ThemeColors& b, double t) {
    // t outside 0 … 1 is clamped; the copy of b carries b's dark flag, which the table does not
    // blend.
    t = std::clamp(t, 0.0, 1.0);
    ThemeColors out = b;
    for (Member member : members)
        out.*member = mix(a.*member, b.*member, t);
    return out;
}

QColor warningColor(const ThemeColors& colors) {
    // Fixed per mode, independent of the seed.
    return colors.dark ? QColor(0xE8, 0x71, 0x0A) : QColor(0xA8, 0x4F, 0x00);
}

} // namespace corvant
