#pragma once

// The application's look in one place: colours generated from the seed colour, the fixed page,
// card, field and notification colours, corner radii, spacing and font sizes. Widgets read
// their colours from here; paint code holds no colour literals of its own.

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

class QApplication;

namespace corvant {

// A Material-like colour scheme plus the application's fixed surfaces.
struct ThemeColors {
    bool dark = false;

    QColor primary, onPrimary, primaryContainer, onPrimaryContainer;
    QColor secondary, onSecondary, secondaryContainer, onSecondaryContainer;
    QColor tertiary, onTertiary, tertiaryContainer, onTertiaryContainer;
    QColor error, onError, errorContainer, onErrorContainer;
    QColor surface, onSurface, onSurfaceVariant;
    QColor surfaceContainerLowest, surfaceContainerLow, surfaceContainer, surfaceContainerHigh,
        surfaceContainerHighest;
    QColor outline, outlineVariant;
    QColor inverseSurface, onInverseSurface, inversePrimary, scrim;

    // Fixed surfaces of the application.
    QColor page;               // window background
    QColor card;               // card fill
    QColor cardBorder;         // outline-variant at 35 %
    QColor field;              // text field fill, no border line
    QColor notification;       // notification bar fill
    QColor onNotification;     // its text
    QColor notificationAction; // its action

    // The scheme for the seed colour, light or dark.
    static ThemeColors generate(const QColor& seed, bool dark);
    // Every colour moved the fraction t (0 … 1) of the way from a to b; `dark` is b's.
    static ThemeColors interpolate(const ThemeColors& a, const ThemeColors& b, double t);

    friend bool operator==(const ThemeColors&, const ThemeColors&) = default;
};

// Orange for warnings, readable (4.5 : 1) on the scheme's page and cards.
QColor warningColor(const ThemeColors& colors);

// Sizes shared by every view, in device-independent pixels.
namespace style {
inline constexpr int cardRadius = 18;
inline constexpr int fieldRadius = 12;
inline constexpr int buttonRadius = 20;
inline constexpr int chipRadius = 6;
inline constexpr int boxRadius = 10;
inline constexpr int rowRadius = 7;
inline constexpr int spacingXs = 4;
inline constexpr int spacingS = 8;
inline constexpr int spacingM = 12;
inline constexpr int spacingL = 16;
inline constexpr int spacingXl = 24;
inline constexpr int fontBody = 14;
inline constexpr int fontSmall = 12;
inline constexpr int fontCaption = 10;
inline constexpr int fontTitle = 17;
inline constexpr int fontHeadline = 22;
inline constexpr double cardBorderOpacity = 0.35;
inline constexpr int themeAnimationMs = 200;
} // namespace style

class Theme : public QObject {
    Q_OBJECT
public:
    static inline const QColor seed{0x9B, 0x87, 0xF5};

    // The one theme object; `changed` fires on every step of a theme change.
    static Theme* instance();
    // The colours in effect now (during a change, the interpolated ones).
    static const ThemeColors& colors();

    // Applies the scheme to the application: palette, style sheet and fonts. A change between
    // light and dark animates over 200 ms unless animations are off.
    static void apply(bool dark);
    // Off: every change takes its final state at once (tests, reduced motion).
    static void setAnimationsEnabled(bool enabled);
    static bool animationsEnabled();

    // The text scale factor (1.0 … 1.5): multiplies every font size and the width thresholds
    // of the responsive layouts. Starts at the system's text size setting.
    static double textScale();
    static void setTextScale(double scale);

    // Fonts that render Latin and Cyrillic on every platform, sized by the text scale.
    static QFont uiFont(int pixelSize = style::fontBody, QFont::Weight weight = QFont::Normal);
    static QFont monoFont(int pixelSize = style::fontBody, QFont::Weight weight = QFont::Normal);

    // The application style sheet for a scheme.
    static QString styleSheet(const ThemeColors& colors);
    // The colour written as CSS rgba().
    static QString css(const QColor& color);

signals:
    void changed();

private:
    explicit Theme(QObject* parent = nullptr);
    void show(const ThemeColors& colors, bool withStyleSheet);
};

} // namespace corvant

namespace corvant::style {
// Brand colours of the logo tile (ARGB).
inline constexpr unsigned logoLight = 0xFF9D8AFF;
inline constexpr unsigned logoDeep = 0xFF7060DF;
inline constexpr unsigned logoMark = 0xFFFFFFFF;
} // namespace corvant::style

namespace corvant::style {
// Lane colours of the commit graph after the theme's primary colour (ARGB).
inline constexpr unsigned graphLaneColors[] = {0xFF65A7FF, 0xFFED76BD, 0xFF51D6A5, 0xFFFFBA57,
                                               0xFFC18BFF};
// Diff lines (ARGB): backgrounds and texts of added and removed lines, light and dark.
inline constexpr unsigned diffAddedBackgroundLight = 0xFFDFF3E4;
inline constexpr unsigned diffAddedBackgroundDark = 0xFF163C2C;
inline constexpr unsigned diffAddedTextLight = 0xFF14532D;
inline constexpr unsigned diffAddedTextDark = 0xFFA3EFBE;
inline constexpr unsigned diffRemovedBackgroundLight = 0xFFFFE4E1;
inline constexpr unsigned diffRemovedBackgroundDark = 0xFF482322;
inline constexpr unsigned diffRemovedTextLight = 0xFF8F1712;
inline constexpr unsigned diffRemovedTextDark = 0xFFFFB4AD;
} // namespace corvant::style
