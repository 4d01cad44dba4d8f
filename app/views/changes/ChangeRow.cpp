/*
 * Builds one change as a pair of widgets: a QCheckBox for staging and a ChangeOpenButton that
 * paints the path, status and icon itself, in the same right-to-left layout the list delegate
 * uses. The check box starts from the change's staged state. ChangeRow sets tooltips and
 * accessible names in retranslate, at construction and again on each locale change, while the
 * button localises its status text each time it paints.
 */
#include "views/changes/ChangeRow.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

namespace corvant {

namespace {
constexpr int glyphSize = 18;
}

ChangeOpenButton::ChangeOpenButton(const GitChange& change, QWidget* parent)
    : QAbstractButton(parent)
    , m_change(change) {
    setObjectName(QStringLiteral("change-open"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(Theme::instance(), &Theme::changed, this, qOverload<>(&QWidget::update));
}

QString ChangeOpenButton::statusText(const GitChange& change) {
    // A conflicted change reads as the word conflict, which paint passes through localize; any
    // other shows its status letters with padding trimmed.
    return change.conflicted() ? QStringLiteral("conflict") : change.status.trimmed();
}

QSize ChangeOpenButton::sizeHint() const {
    // A fixed hint; the Expanding horizontal policy lets layouts widen it.
    return {200, 36};
}

void ChangeOpenButton::enterEvent(QEnterEvent* event) {
    QAbstractButton::enterEvent(event);
    // Hover is tracked from enter and leave events, and each change repaints.
    m_hover = true;
    update();
}

void ChangeOpenButton::leaveEvent(QEvent* event) {
    QAbstractButton::leaveEvent(event);
    m_hover = false;
    update();
}

void ChangeOpenButton::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ThemeColors& colors = Theme::colors();
    const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
    if (isEnabled() && (m_hover || isDown())) {
        QColor fill = colors.onSurface;
        // A pressed button gets a stronger tint than a hovered one, and a disabled one gets
        // neither.
        fill.setAlphaF(isDown() ? 0.10f : 0.06f);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(box, style::rowRadius, style::rowRadius);
    }
    if (hasFocus()) {
        painter.setPen(QPen(colors.primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(box, style::rowRadius, style::rowRadius);
    }
    const int pad = style::spacingS;
    const bool conflict = m_change.conflicted();
    const QString status = localize(statusText(m_change), locale());
    const QFont statusFont = Theme::uiFont(style::fontCaption, QFont::DemiBold);
    const int statusWidth = QFontMetrics(statusFont).horizontalAdvance(status);
    // Parts are placed from the right edge: the icon, the status spacingS left of it, then the
    // warning sign; the path fills the rest up to spacingS before them, elided in the middle.
    const int iconLeft = width() - pad - glyphSize;
    const int statusLeft = iconLeft - style::spacingS - statusWidth;
    // A name that is not UTF-8 carries a warning sign before the status letters.
    const int markLeft =
        m_change.nameNotUtf8 ? statusLeft - style::spacingXs - glyphSize : statusLeft;
    if (m_change.nameNotUtf8)
        painter.drawPixmap(markLeft, (height() - glyphSize) / 2,
                           icons::pixmap(u"warning", glyphSize, colors.error, devicePixelRatioF()));

    const QColor text = isEnabled() ? colors.onSurface : colors.onSurfaceVariant;
    const QFont pathFont = Theme::monoFont(style::fontCaption + 1);
    painter.setFont(pathFont);
    painter.setPen(text);
    const QRect pathBox(pad, 0, std::max(0, markLeft - style::spacingS - pad), height());
    painter.drawText(pathBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetrics(pathFont).elidedText(ui::oneLineName(m_change.path),
                                                       Qt::ElideMiddle, pathBox.width()));
    painter.setFont(statusFont);
    painter.setPen(conflict ? colors.error : colors.onSurfaceVariant);
    painter.drawText(QRect(statusLeft, 0, statusWidth, height()), Qt::AlignVCenter, status);
    const QColor iconColor = conflict ? colors.error : colors.onSurfaceVariant;
    painter.drawPixmap(iconLeft, (height() - glyphSize) / 2,
                       icons::pixmap(conflict ? u"call_merge" : u"visibility", glyphSize, iconColor,
                                     devicePixelRatioF()));
}

ChangeRow::ChangeRow(const GitChange& change, QWidget* parent)
    : QWidget(parent)
    , m_change(change) {
    setObjectName(QStringLiteral("change-row"));
    auto* layout = new QHBoxLayout(this);
    // Only a small left margin; the button reaches the row's right edge and pads itself.
    layout->setContentsMargins(style::spacingXs, 0, 0, 0);
    layout->setSpacing(style::spacingXs);
    m_check = new QCheckBox(this);
    m_check->setObjectName(QStringLiteral("change-check"));
    // The check state is set once from the change given here.
    m_check->setChecked(change.staged());
    m_open = new ChangeOpenButton(change, this);
    layout->addWidget(m_check);
    // Stretch 1 gives the open button all spare width.
    layout->addWidget(m_open, 1);
    retranslate();
}

void ChangeRow::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() == QEvent::LocaleChange)
        retranslate();
}

void ChangeRow::retranslate() {
    const QLocale here = locale();
    const bool conflict = m_change.conflicted();
    const QString name = ui::oneLineName(m_change.path);
    // Why nothing can be done with this file, where the row offers to act on it.
    const QString notUtf8 =
        m_change.nameNotUtf8
            ? QStringLiteral("\n\n") + localize(QStringLiteral("nameIsNotUtf8"), here)
            : QString();
    // On a conflict both the check box and the button say to resolve it.
    m_check->setToolTip(localize(conflict ? QStringLiteral("resolveConflict")
                                          : QStringLiteral("includeFileInCommit"),
                                 here) +
                        notUtf8);
    m_check->setAccessibleName(localize(QStringLiteral("stageFileLabel"), here) +
                               QStringLiteral(": ") + name);
    const QString openLabel =
        localize(conflict ? QStringLiteral("resolveConflict") : QStringLiteral("viewFileDiff"),
                 here) +
        QStringLiteral(": ") + name;
    m_open->setAccessibleName(openLabel);
    m_open->setAccessibleDescription(notUtf8.trimmed());
    m_open->setToolTip(ui::plainToolTip(name + notUtf8));
    // Repaints the button so its status text is localised again.
    m_open->update();
}

} // namespace corvant
