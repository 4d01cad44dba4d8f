/*
 * Builds the application's Qt style sheet from one theme's colours. Theme::styleSheet derives
 * hover, pressed, disabled and tint shades from the ThemeColors it is given and pairs each with a
 * name. fill writes those values into the @name placeholders of the single sheet template, and
 * scaleFontSizes then multiplies each "font-size: Npx" in the result by textScale(). The helpers
 * keep no state, so every call rebuilds the whole text from the template.
 */
#include "ui/theme/Theme.h"

#include <QRegularExpression>

#include <QStringList>

#include <algorithm>

namespace corvant {

namespace {

// `top` at `opacity` painted over `base`, as one opaque colour.
QColor over(const QColor& base, const QColor& top, double opacity) {
    // Linear interpolation per channel from base toward top. With a white base and a pure red top
    // at 0.12, green and blue become 1 + (0 − 1) × 0.12 = 0.88 while red stays 1. The alpha of
    // both inputs is ignored and fromRgbF returns an opaque colour, so the result looks the same
    // whatever it is drawn over.
    const auto mix = [opacity](double a, double b) { return a + (b - a) * opacity; };
    return QColor::fromRgbF(mix(base.redF(), top.redF()), mix(base.greenF(), top.greenF()),
                            mix(base.blueF(), top.blueF()));
}

// Keeps the colour's RGB and replaces only its alpha, so a shade such as a hover wash lets the
// surface beneath show through. The colour is taken by value, so the caller's copy is not changed.
QColor alpha(QColor color, double opacity) {
    color.setAlphaF(static_cast<float>(opacity));
    return color;
}

// Replaces every "@name" of the template by its value; longer names first, so "@primaryC"
// never eats "@primary".
QString fill(QString text, QList<std::pair<QString, QString>> values) {
    // Sorting by descending length is what enforces the prefix rule. "onSurfaceVariant" (16
    // letters) is replaced before "onSurface" (9), and "primaryHovered" before "primaryHover"
    // before "primary". Among names of equal length the order does not matter, because neither can
    // be a proper prefix of the other, so an unstable sort is enough.
    std::sort(values.begin(), values.end(),
              [](const auto& a, const auto& b) { return a.first.size() > b.first.size(); });
    // Each name is replaced everywhere in one pass, and the text right after it is left alone.
    // With a cardRadius of 12, "@cardRadiuspx" becomes "12px". A listed name that the template
    // never uses changes nothing.
    for (const auto& [name, value] : values)
        text.replace(QLatin1Char('@') + name, value);
    return text;
}

// Font sizes of the sheet follow the text scale.
QString scaleFontSizes(const QString& text, double scale) {
    // An exact scale of 1 returns the text unchanged and skips the regex pass.
    if (scale == 1.0)
        return text;
    // Matches only the exact form "font-size: Npx", with one space and a whole number, which is
    // how the template writes its sizes. Padding, radii and other pixel values are not scaled. The
    // pattern is static, so it is compiled only once.
    static const QRegularExpression size(QStringLiteral("font-size: (\\d+)px"));
    QString result;
    qsizetype last = 0;
    for (auto it = size.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch match = it.next();
        // The result is rebuilt piece by piece: the stretch between the previous match and this
        // one is copied as is, then the rewritten size is appended.
        result += text.mid(last, match.capturedStart() - last);
        result +=
            QStringLiteral("font-size: %1px").arg(std::lround(match.captured(1).toInt() * scale));
        last = match.capturedEnd();
    }
    // Appends the tail after the last match. With no match at all, last is still 0 and the whole
    // text comes back.
    return result + text.mid(last);
}

// The sheet template. Every "@name" must be a name listed in Theme::styleSheet; otherwise it stays
// in the sheet exactly as written. Among rules with the same selector and specificity the later
// one wins, so the closing QLineEdit rule sets the padding of line edits over the grouped field
// rule above it.
const char* const sheet = R"css(
QDialog { background: @card; }
QToolTip { background: @inverseSurface; color: @onInverseSurface; border: none;
  padding: 6px 8px; border-radius: 6px; }

QFrame[card="true"] { background: @card; border: 1px solid @cardBorder;
  border-radius: @cardRadiuspx; }

QPushButton { background: transparent; color: @primary; border: 2px solid transparent;
  border-radius: @buttonRadiuspx; padding: 6px 16px; min-height: 24px; font-weight: 600; }
QPushButton:hover { background: @primaryHover; }
QPushButton:pressed { background: @primaryPressed; }
QPushButton:focus { border-color: @primary; }
QPushButton:disabled { color: @disabledText; }
QPushButton[buttonStyle="outlined"] { border: 1px solid @outline; padding: 7px 17px; }
QPushButton[buttonStyle="outlined"]:focus { border: 2px solid @primary; padding: 6px 16px; }
QPushButton[buttonStyle="outlined"]:disabled { border-color: @outlineVariant; }
QPushButton[buttonStyle="filled"] { background: @primary; color: @onPrimary; }
QPushButton[buttonStyle="filled"]:hover { background: @primaryHovered; }
QPushButton[buttonStyle="filled"]:focus { border-color: @onSurface; }
QPushButton[buttonStyle="filled"]:disabled { background: @disabledFill; color: @disabledText; }
QPushButton[buttonStyle="tonal"] { background: @secondaryContainer;
  color: @onSecondaryContainer; }
QPushButton[buttonStyle="tonal"]:hover { background: @secondaryContainerHovered; }
QPushButton[buttonStyle="tonal"]:focus { border-color: @primary; }
QPushButton[buttonStyle="tonal"]:disabled { background: @disabledFill; color: @disabledText; }
QToolButton { background: transparent; border: 2px solid transparent; border-radius: 8px;
  padding: 4px; color: @onSurfaceVariant; }
QToolButton:hover { background: @onSurfaceHover; }
QToolButton:focus { border-color: @primary; }

QLineEdit, QPlainTextEdit[field="true"], QTextEdit[field="true"], QSpinBox, QComboBox {
  background: @field; color: @onSurface; border: none; border-radius: @fieldRadiuspx;
  padding: 8px 12px; selection-background-color: @primaryContainer;
  selection-color: @onPrimaryContainer; }
QLineEdit:disabled { color: @disabledText; }
QComboBox { padding-right: 32px; }
QComboBox:focus { background: @primaryPressed; }
QComboBox::drop-down { border: none; width: 24px; }
QComboBox QAbstractItemView { background: @surfaceContainerHigh; border: none;
  border-radius: 8px; padding: 4px; selection-background-color: @primaryContainer; }

QPlainTextEdit, QTextEdit { selection-background-color: @primaryContainer;
  selection-color: @onPrimaryContainer; }

QListView, QTreeView, QTableView { background: transparent; border: none; outline: none; }
QListView::item, QTreeView::item { border-radius: 8px; padding: 6px 8px; }
QListView::item:hover, QTreeView::item:hover { background: @onSurfaceHover; }
QListView::item:selected, QTreeView::item:selected { background: @primaryContainer;
  color: @onPrimaryContainer; }

QCheckBox { spacing: 8px; padding: 2px; border-radius: 6px; }
QCheckBox:focus { background: @primaryPressed; }
QRadioButton { spacing: 8px; padding: 2px; border-radius: 6px; }
QRadioButton:focus { background: @primaryPressed; }
QRadioButton::indicator { width: 12px; height: 12px; border: 2px solid @onSurfaceVariant;
  border-radius: 8px; background: transparent; }
QRadioButton::indicator:checked { border-color: @primary; background: qradialgradient(cx: 0.5,
  cy: 0.5, radius: 0.5, fx: 0.5, fy: 0.5, stop: 0 @primary, stop: 0.55 @primary,
  stop: 0.6 transparent); }
QRadioButton:disabled { color: @disabledText; }

QScrollArea { background: transparent; border: none; }
QScrollArea > QWidget > QWidget { background: transparent; }
QScrollBar:vertical { background: transparent; width: 10px; margin: 2px; }
QScrollBar:horizontal { background: transparent; height: 10px; margin: 2px; }
QScrollBar::handle { background: @scrollHandle; border-radius: 3px; }
QScrollBar::handle:hover { background: @outline; }
QScrollBar::handle:vertical { min-height: 32px; }
QScrollBar::handle:horizontal { min-width: 32px; }
QScrollBar::add-line, QScrollBar::sub-line { width: 0; height: 0; }
QScrollBar::add-page, QScrollBar::sub-page { background: none; }

QProgressBar { background: @surfaceContainerHighest; border: none; border-radius: 2px;
  max-height: 4px; }
QProgressBar::chunk { background: @primary; border-radius: 2px; }
QMenu { background: @surfaceContainer; border: 1px solid @cardBorder; border-radius: 10px;
  padding: 6px; }
QMenu::item { padding: 6px 16px; border-radius: 6px; }
QMenu::item:selected { background: @onSurfaceHover; }

QMainWindow, QStackedWidget#content { background: @page; }
QWidget#sidebar { background: @card; border-right: 1px solid @cardBorder; }
QWidget#app-bar { background: @card; border-bottom: 1px solid @cardBorder; }
QLabel[role="muted"] { color: @onSurfaceVariant; }
QLabel[role="error"] { color: @error; }
QLabel[role="warning"] { color: @warning; }
QLabel[role="section"] { color: @onSurfaceVariant; font-size: 11px; font-weight: 700;
  letter-spacing: 1px; padding: 10px 4px 4px 4px; }
QLabel[role="title"] { font-size: 16px; font-weight: 600; }
QLabel[role="display"] { font-size: 26px; font-weight: 700; }
QLabel[role="hero"] { font-size: 56px; color: @primary; }
QLabel[role="brand"] { font-size: 18px; font-weight: 700; }
QLabel[role="strong"] { font-weight: 600; }
QLabel[role="badge"] { background: #D32F2F; color: #FFFFFF; border-radius: 9px; min-width: 18px;
  max-height: 18px; padding: 0 5px; font-size: 11px; font-weight: 700; }
QFrame[separator="true"] { color: @outlineVariant; background: @outlineVariant; border: none;
  max-height: 1px; }
QLabel[role="mono"] { font-family: "DejaVu Sans Mono", monospace; color: @onSurfaceVariant; }
QToolButton[kind="nav"] { border: none; border-radius: 10px; padding: 8px 10px;
  text-align: left; color: @onSurface; background: transparent; }
QToolButton[kind="nav"]:hover { background: @onSurfaceHover; }
QToolButton[kind="nav"][selected="true"] { background: @primaryContainer;
  color: @onPrimaryContainer; font-weight: 700; }
QToolButton[kind="nav"]:disabled { color: @disabledText; }
QToolButton[kind="icon"] { border: none; border-radius: 8px; padding: 5px 8px;
  background: transparent; color: @onSurfaceVariant; }
QToolButton[kind="icon"]:hover { background: @onSurfaceHover; }
QToolButton[kind="icon"]:disabled { color: @disabledText; }
QToolButton[kind="chip"] { border: none; background: transparent; color: @onSurface;
  padding: 2px 2px; }
QToolButton[kind="chip"][current="true"] { color: @onPrimaryContainer; font-weight: 700; }
QToolButton[kind="chip"]:disabled { color: @disabledText; }
QToolButton[kind="chip"][current="true"]:disabled { color: @onPrimaryContainer; }
QToolButton::menu-indicator { image: none; width: 0px; }
QToolButton[kind="row"] { border: none; border-radius: 7px; background: transparent; }
QToolButton[kind="row"]:hover { background: @onSurfaceHover; }
QToolButton[kind="icon"]:focus, QToolButton[kind="chip"]:focus, QToolButton[kind="row"]:focus,
QToolButton[kind="nav"]:focus { background: @primaryPressed; }
QFrame[chip="true"] { border: 1px solid @cardBorder; border-radius: 9px;
  background: @surfaceContainer; }
QFrame[chip="true"][strong="true"] { border-color: @primary; background: @primaryContainer; }
QFrame[tinted="true"] { background: @primaryContainer; border-radius: 12px; }
QFrame#status-line { border-radius: 12px; background: @statusInfo; border: 1px solid @cardBorder; }
QFrame#status-line[status="error"] { background: @statusError; }
QFrame#status-line[status="error"] QLabel { color: @error; }
QLineEdit { background: @field; border: none; border-radius: @fieldRadiuspx; padding: 9px 12px;
  color: @onSurface; }
)css";

} // namespace

// The returned string reflects the colours passed in, and the three radii and textScale() as they
// stand at call time, so a theme or scale change needs a new call.
QString Theme::styleSheet(const ThemeColors& c) {
    // Text at 38 % of onSurface is the disabled text colour. The ComboBox chevron uses the same
    // 0.38, so its disabled arrow matches.
    const QColor disabledText = alpha(c.onSurface, 0.38);
    // fill runs on the raw template first, then scaleFontSizes rewrites the sizes in the filled
    // text. Hover and pressed shades are translucent primary or onSurface (0.08, 0.14), so they
    // tint whatever surface lies beneath. primaryHovered and secondaryContainerHovered are opaque:
    // lighter in dark themes, darker in light ones. For example, an HSV value of 200 becomes 216
    // with lighter(108) and about 179 with darker(112). statusInfo and statusError are 12 % tints
    // flattened over the card colour.
    return scaleFontSizes(
        fill(QString::fromUtf8(sheet),
             {
                 {QStringLiteral("onSurface"), css(c.onSurface)},
                 {QStringLiteral("onSurfaceVariant"), css(c.onSurfaceVariant)},
                 {QStringLiteral("onSurfaceHover"), css(alpha(c.onSurface, 0.08))},
                 {QStringLiteral("card"), css(c.card)},
                 {QStringLiteral("cardBorder"), css(c.cardBorder)},
                 {QStringLiteral("cardRadius"), QString::number(style::cardRadius)},
                 {QStringLiteral("buttonRadius"), QString::number(style::buttonRadius)},
                 {QStringLiteral("fieldRadius"), QString::number(style::fieldRadius)},
                 {QStringLiteral("inverseSurface"), css(c.inverseSurface)},
                 {QStringLiteral("onInverseSurface"), css(c.onInverseSurface)},
                 {QStringLiteral("primary"), css(c.primary)},
                 {QStringLiteral("primaryHover"), css(alpha(c.primary, 0.08))},
                 {QStringLiteral("primaryPressed"), css(alpha(c.primary, 0.14))},
                 {QStringLiteral("primaryHovered"),
                  css(c.dark ? c.primary.lighter(108) : c.primary.darker(112))},
                 {QStringLiteral("onPrimary"), css(c.onPrimary)},
                 {QStringLiteral("primaryContainer"), css(c.primaryContainer)},
                 {QStringLiteral("onPrimaryContainer"), css(c.onPrimaryContainer)},
                 {QStringLiteral("secondaryContainer"), css(c.secondaryContainer)},
                 {QStringLiteral("secondaryContainerHovered"),
                  css(c.dark ? c.secondaryContainer.lighter(115)
                             : c.secondaryContainer.darker(106))},
                 {QStringLiteral("onSecondaryContainer"), css(c.onSecondaryContainer)},
                 {QStringLiteral("disabledText"), css(disabledText)},
                 {QStringLiteral("disabledFill"), css(alpha(c.onSurface, 0.12))},
                 {QStringLiteral("field"), css(c.field)},
                 {QStringLiteral("surfaceContainerHighest"), css(c.surfaceContainerHighest)},
                 {QStringLiteral("surfaceContainerHigh"), css(c.surfaceContainerHigh)},
                 {QStringLiteral("surfaceContainer"), css(c.surfaceContainer)},
                 {QStringLiteral("scrollHandle"), css(alpha(c.outline, 0.55))},
                 {QStringLiteral("outline"), css(c.outline)},
                 {QStringLiteral("outlineVariant"), css(c.outlineVariant)},
                 {QStringLiteral("page"), css(c.page)},
                 {QStringLiteral("error"), css(c.error)},
                 {QStringLiteral("warning"), css(warningColor(c))},
                 {QStringLiteral("errorTint"), css(alpha(c.error, 0.12))},
                 {QStringLiteral("primaryTint"), css(alpha(c.primary, 0.12))},
                 {QStringLiteral("statusInfo"), css(over(c.card, c.primary, 0.12))},
                 {QStringLiteral("statusError"), css(over(c.card, c.error, 0.12))},
             }),
        textScale());
}

} // namespace corvant
