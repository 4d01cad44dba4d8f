/*
 * Holds the application's theme in one function-local ThemeState shared by all of Theme's static
 * methods: the colours shown now, the target scheme, whether a scheme was applied, the animation
 * switch, the running animation and the text scale. apply generates the target scheme and either
 * shows it at once or runs an animation whose steps call show with interpolated colours. show
 * stores the colours, pushes a palette and, when asked, the style sheet to the QApplication, then
 * emits changed. The font helpers read the text scale at each call.
 */
#include "ui/theme/Theme.h"
#include "platform/Display.h"
#include "ui/theme/AppStyle.h"

#include <QApplication>
#include <QPalette>
#include <QVariantAnimation>

#include <algorithm>
#include <cmath>
#include <memory>

namespace corvant {

namespace {

// shown starts as the light scheme before any apply; textScale starts at the platform's value as
// given, and only setTextScale clamps it.
struct ThemeState {
    ThemeColors shown = ThemeColors::generate(Theme::seed, false);
    ThemeColors target = shown;
    bool applied = false;
    bool animations = true;
    QVariantAnimation* animation = nullptr;
    double textScale = platform::systemTextScale();
};

ThemeState& state() {
    static ThemeState instance;
    return instance;
}

// Maps scheme roles onto QPalette roles; the three disabled text roles use onSurface at 38 %
// alpha.
QPalette paletteFor(const ThemeColors& c) {
    QPalette p;
    p.setColor(QPalette::Window, c.page);
    p.setColor(QPalette::WindowText, c.onSurface);
    p.setColor(QPalette::Base, c.card);
    p.setColor(QPalette::AlternateBase, c.surfaceContainerLow);
    p.setColor(QPalette::Text, c.onSurface);
    p.setColor(QPalette::Button, c.surfaceContainerHigh);
    p.setColor(QPalette::ButtonText, c.onSurface);
    p.setColor(QPalette::BrightText, c.onPrimary);
    p.setColor(QPalette::Highlight, c.primaryContainer);
    p.setColor(QPalette::HighlightedText, c.onPrimaryContainer);
    p.setColor(QPalette::Link, c.primary);
    p.setColor(QPalette::LinkVisited, c.tertiary);
    p.setColor(QPalette::PlaceholderText, c.onSurfaceVariant);
    p.setColor(QPalette::ToolTipBase, c.inverseSurface);
    p.setColor(QPalette::ToolTipText, c.onInverseSurface);
    p.setColor(QPalette::Light, c.surfaceContainerHighest);
    p.setColor(QPalette::Midlight, c.surfaceContainerHigh);
    p.setColor(QPalette::Mid, c.outlineVariant);
    p.setColor(QPalette::Dark, c.outline);
    p.setColor(QPalette::Shadow, c.scrim);
    QColor disabled = c.onSurface;
    disabled.setAlphaF(0.38f);
    for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, disabled);
    return p;
}

} // namespace

Theme::Theme(QObject* parent)
    : QObject(parent) {}

Theme* Theme::instance() {
    // Parented to qApp, so it is created on the first call and destroyed with the application
    // object.
    static Theme* theme = new Theme(qApp);
    return theme;
}

const ThemeColors& Theme::colors() {
    return state().shown;
}

void Theme::setAnimationsEnabled(bool enabled) {
    state().animations = enabled;
}

bool Theme::animationsEnabled() {
    return state().animations;
}

void Theme::show(const ThemeColors& colors, bool withStyleSheet) {
    state().shown = colors;
    // With only a QCoreApplication, the stored colours still change and changed still fires, but
    // no palette or style sheet is set.
    if (auto* app = qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setPalette(paletteFor(colors));
        if (withStyleSheet)
            app->setStyleSheet(styleSheet(colors));
    }
    emit changed();
}

void Theme::apply(bool dark) {
    ThemeState& s = state();
    Theme* theme = instance();
    // The style and the application font are installed once, on the first apply.
    if (!s.applied) {
        QApplication::setStyle(new AppStyle);
        QApplication::setFont(uiFont());
    }
    const ThemeColors target = ThemeColors::generate(seed, dark);
    // Returns early only when this scheme is already the target and no animation runs; a repeated
    // call during an animation restarts it from the colours shown now.
    if (s.applied && target == s.target && !s.animation)
        return;
    const ThemeColors from = s.shown;
    s.target = target;
    // The old animation stops and is deleted later; its finished handler checks state().animation,
    // so it never clears a newer one.
    if (s.animation) {
        s.animation->stop();
        s.animation->deleteLater();
        s.animation = nullptr;
    }
    // The first apply and the animation-off case jump straight to the target, style sheet
    // included.
    if (!s.applied || !s.animations) {
        s.applied = true;
        theme->show(target, true);
        return;
    }
    // The palette follows every frame; the style sheet, whose re-polish is costly, every
    // fifth of the way and at the end.
    auto* animation = new QVariantAnimation(theme);
    s.animation = animation;
    animation->setDuration(style::themeAnimationMs);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    // Shared by every copy of the step lambda, so it remembers the last rebuild: with 0.2 steps
    // the sheet is rebuilt at the first value at least 0.2 past the previous one, and always at
    // 1.0.
    auto lastSheet = std::make_shared<double>(0.0);
    QObject::connect(animation, &QVariantAnimation::valueChanged, theme,
                     [theme, from, target, lastSheet](const QVariant& value) {
                         const double t = value.toDouble();
                         const bool sheet = t >= 1.0 || t - *lastSheet >= 0.2;
                         if (sheet)
                             *lastSheet = t;
                         theme->show(ThemeColors::interpolate(from, target, t), sheet);
                     });
    // Only the animation still recorded in the state clears itself; the final show puts the exact
    // target and its style sheet in place.
    QObject::connect(animation, &QVariantAnimation::finished, theme, [theme, animation, target] {
        ThemeState& current = state();
        if (current.animation == animation) {
            current.animation = nullptr;
            animation->deleteLater();
        }
        theme->show(target, true);
    });
    animation->start();
}

double Theme::textScale() {
    return state().textScale;
}

void Theme::setTextScale(double scale) {
    ThemeState& s = state();
    // A scale of 2.0 becomes 1.5; an unchanged value returns early.
    scale = std::clamp(scale, 1.0, 1.5);
    if (scale == s.textScale)
        return;
    s.textScale = scale;
    // Before the first apply the scale is only stored; apply's uiFont call picks it up then.
    if (s.applied) {
        QApplication::setFont(uiFont());
        instance()->show(s.shown, true);
    }
}

QFont Theme::uiFont(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies({QStringLiteral("Inter"), QStringLiteral("Segoe UI"),
                      QStringLiteral("Noto Sans"), QStringLiteral("Cantarell"),
                      QStringLiteral("DejaVu Sans")});
    font.setStyleHint(QFont::SansSerif);
    // Rounded to the nearest pixel: 14 at scale 1.25 is 17.5 and becomes 18.
    font.setPixelSize(static_cast<int>(std::lround(pixelSize * textScale())));
    font.setWeight(weight);
    return font;
}

QFont Theme::monoFont(int pixelSize, QFont::Weight weight) {
    QFont font;
    font.setFamilies({QStringLiteral("JetBrains Mono"), QStringLiteral("Cascadia Mono"),
                      QStringLiteral("Consolas"), QStringLiteral("Noto Sans Mono"),
                      QStringLiteral("DejaVu Sans Mono")});
    font.setStyleHint(QFont::Monospace);
    font.setFixedPitch(true);
    font.setPixelSize(static_cast<int>(std::lround(pixelSize * textScale())));
    font.setWeight(weight);
    return font;
}

// Alpha is written as the 0–255 integer: a colour at 35 % alpha gives rgba(r, g, b, 89).
QString Theme::css(const QColor& color) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

} // namespace corvant
