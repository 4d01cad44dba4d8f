/*
 * Draws the details column beside each graph node: a subject line, a line with the short hash
 * followed by author and date, and an optional line of coloured chips. The font helpers and
 * chipSize are shared by paint and chipsWidth, so the width reported for chip scrolling matches
 * what paint lays out. paint centres the block vertically in the row, clips to the given area, and
 * draws the chips in a separate clip strip shifted left by the chip scroll.
 */
#include "views/graph/GraphDetails.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>

namespace corvant::graphDetails {

QFont subjectFont() {
    return Theme::uiFont(12, QFont::DemiBold);
}
QFont hashFont() {
    return Theme::monoFont(10);
}
QFont metaFont() {
    return Theme::uiFont(10);
}
QFont chipFont() {
    return Theme::uiFont(9, QFont::DemiBold);
}

// left(7) returns the whole string when it is shorter, so an empty or short hash passes through
// unchanged.
QString shortHash(const QString& hash) {
    return hash.left(7);
}

QString dateText(const std::optional<QDateTime>& date) {
    if (!date || !date->isValid())
        return {};
    // The date is converted to local time before formatting, so the day shown follows the viewer's
    // time zone.
    return date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
}

QColor chipColor(GraphChipKind kind, const ThemeColors& colors) {
    switch (kind) {
    case GraphChipKind::Merge:
    case GraphChipKind::BranchPoint:
        // Merge and branch-point chips share one colour; tertiary is used when the theme sets it,
        // else secondary.
        return colors.tertiary.isValid() ? colors.tertiary : colors.secondary;
    case GraphChipKind::DeletedBranch:
        return colors.error;
    case GraphChipKind::Reference:
        // Reference chips leave the switch and get the primary colour below.
        break;
    }
    return colors.primary;
}

QString chipText(const GraphChip& chip, const QLocale& locale) {
    // Only catalogue labels and deleted-branch labels go through localize; reference names are
    // shown as they are.
    return chip.kind == GraphChipKind::Reference ? chip.label : localize(chip.label, locale);
}

QSize chipSize(const QString& text) {
    const QFontMetrics metrics(chipFont());
    // The height is fixed at chipHeight whatever the font; the width is the text advance plus
    // padding on both sides, e.g. text 40 px wide gives a 52 × 20 chip.
    return {metrics.horizontalAdvance(text) + 2 * chipPaddingX, chipHeight};
}

void paintChip(QPainter& painter, const QRect& box, const QString& text, const QColor& color) {
    QColor fill = color;
    fill.setAlphaF(0.12f);
    QColor border = color;
    border.setAlphaF(0.30f);
    painter.setPen(QPen(border, 1));
    painter.setBrush(fill);
    // The box is inset by half a pixel so the 1-pixel border falls on whole pixels inside the box
    // instead of straddling its edge.
    painter.drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), style::chipRadius,
                            style::chipRadius);
    painter.setPen(color);
    painter.setFont(chipFont());
    painter.drawText(box.adjusted(chipPaddingX, 0, -chipPaddingX, 0), Qt::AlignCenter, text);
}

int chipsWidth(const GitGraphRow& row, const GraphRowFacts& facts, const QLocale& locale) {
    int width = 0;
    for (const GraphChip& chip : graphChips(row, facts))
        width += (width ? chipGap : 0) + chipSize(chipText(chip, locale)).width();
    return width;
}

void paint(QPainter& painter, const QRect& area, const GitGraphRow& row, const GraphRowFacts& facts,
           const ThemeColors& colors, const QLocale& locale, int chipScroll) {
    const QRect inner = area.adjusted(0, verticalPadding, 0, -verticalPadding);
    const QFontMetrics subjectMetrics(subjectFont());
    const QFontMetrics metaMetrics(metaFont());
    const QList<GraphChip> chips = graphChips(row, facts);
    const int subjectHeight = subjectMetrics.height();
    const int metaHeight = metaMetrics.height();
    int contentHeight = subjectHeight + lineGap + metaHeight;
    if (!chips.isEmpty())
        contentHeight += lineGap + 2 + chipHeight;
    // When the content is taller than the padded row, max(0, …) pins it to the top instead of
    // moving it above the row.
    int y = inner.top() + std::max(0, (inner.height() - contentHeight) / 2);

    painter.save();
    painter.setClipRect(area);
    painter.setFont(subjectFont());
    painter.setPen(colors.onSurface);
    painter.drawText(QRect(inner.left(), y, inner.width(), subjectHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     subjectMetrics.elidedText(QString(row.subject).replace(u'\n', u' '),
                                               Qt::ElideRight, inner.width()));
    y += subjectHeight + lineGap;

    const QString hash = shortHash(row.hash);
    painter.setFont(hashFont());
    painter.setPen(colors.primary);
    // The hash is measured so the author and date can start right after it, spacingS pixels later.
    const int hashWidth = QFontMetrics(hashFont()).horizontalAdvance(hash);
    painter.drawText(QRect(inner.left(), y, hashWidth, metaHeight),
                     Qt::AlignLeft | Qt::AlignVCenter, hash);
    const int metaLeft = inner.left() + hashWidth + style::spacingS;
    const QString meta = row.author + QStringLiteral(" · ") + dateText(row.date);
    painter.setFont(metaFont());
    painter.setPen(colors.onSurfaceVariant);
    // The rectangle width is clamped at 0 for the case where the hash alone reaches the right
    // edge.
    painter.drawText(QRect(metaLeft, y, std::max(0, inner.right() - metaLeft), metaHeight),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     metaMetrics.elidedText(meta, Qt::ElideRight, inner.right() - metaLeft));
    y += metaHeight + lineGap + 2;

    painter.setRenderHint(QPainter::Antialiasing);
    // The chips get their own clip strip within the area, so chips scrolled past the left edge are
    // cut off there.
    painter.setClipRect(QRect(inner.left(), y, inner.width(), chipHeight).intersected(area));
    // Negative scroll counts as 0; with chipScroll 30 the first chip starts 30 px left of the text
    // edge and its hidden part is clipped.
    int x = inner.left() - std::max(0, chipScroll);
    for (const GraphChip& chip : chips) {
        const QString text = chipText(chip, locale);
        const QSize size = chipSize(text);
        // Chips starting at or past the right edge would be fully clipped, so drawing stops at the
        // first one.
        if (x >= inner.right())
            break;
        paintChip(painter, QRect(QPoint(x, y), size), text, chipColor(chip.kind, colors));
        x += size.width() + chipGap;
    }
    // Restoring undoes the clip, fonts, pens and antialiasing set above.
    painter.restore();
}

} // namespace corvant::graphDetails
