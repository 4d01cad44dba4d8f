/*
 * Shows hosted-project search results as cards. ProjectResultsModel holds a flat list of
 * HostedProject and exposes joined text for display, accessibility and tooltips.
 * ProjectCardDelegate paints each row as a top row with a service badge, the full name, a star
 * count and a clone button, then up to two description lines, topic chips and the language.
 * sizeHint adds the same sections with the same constants that paint uses, so rows fit their
 * contents. editorEvent hit-tests cloneButtonRect, the same rect paint draws, to report clicks.
 * The delegate handles only indexes of ProjectResultsModel.
 */
#include "setup/clone/ProjectResults.h"

#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

namespace corvant {

namespace {

// Inner margin of each card; also the width subtracted on each side for description wrapping.
constexpr int padding = 14;
// Vertical gap placed before each optional section (description, topics, language).
constexpr int lineGap = 6;
// Caps topics both in the model's joined text and in the painted chips.
constexpr int maxTopics = 8;
constexpr int maxDescriptionLines = 2;

// A text from a service on one line, whatever characters it holds.
QString shown(const QString& text) {
    return ui::oneLineName(text);
}

// Example: a 14 px base gives qRound(12.04) = 12 px, and an 11 px base gives 9, which is raised to
// the 10 px floor. A font sized in points reports pixelSize() of -1, so style::fontSmall is used
// instead.
QFont smallFont(const QFont& base) {
    QFont font = base;
    font.setPixelSize(
        std::max(10, qRound(base.pixelSize() > 0 ? base.pixelSize() * 0.86 : style::fontSmall)));
    return font;
}

QFont boldFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    return font;
}

// The description broken into at most two lines at `width`, the last cut with "…".
QStringList descriptionLines(const QString& description, const QFont& font, int width) {
    // Line breaks and tabs become spaces, so the layout wraps only by width.
    QString text = description;
    text.replace(u'\n', u' ').replace(u'\r', u' ').replace(u'\t', u' ');
    QStringList lines;
    // Empty or whitespace-only text, or no width, gives no lines, and the card then gets no
    // description section.
    if (text.trimmed().isEmpty() || width <= 0)
        return lines;
    QTextLayout layout(text.trimmed(), font);
    layout.beginLayout();
    const QFontMetrics metrics(font);
    while (lines.size() < maxDescriptionLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        QString piece = layout.text().mid(line.textStart(), line.textLength());
        // The second line takes all the remaining text from its start, not just its own slice, so
        // elision shows that more was cut. Example: text that would wrap to four lines gives line
        // one as laid out and the rest squeezed into line two with an ellipsis.
        if (lines.size() == maxDescriptionLines - 1) {
            piece = layout.text().mid(line.textStart());
            piece = metrics.elidedText(shown(piece), Qt::ElideRight, width);
        }
        lines << shown(piece).trimmed();
    }
    layout.endLayout();
    return lines;
}

QString starsText(qint64 stars, const QLocale& locale) {
    // Uses the locale's digit grouping, for example 12345 becomes "12,345" in an English (US)
    // locale. data() builds its text with QString::number instead.
    return locale.toString(stars);
}

} // namespace

void ProjectResultsModel::setProjects(QList<HostedProject> projects) {
    // A full reset makes views drop their selection and ask every size hint again.
    beginResetModel();
    m_projects = std::move(projects);
    endResetModel();
}

int ProjectResultsModel::rowCount(const QModelIndex& parent) const {
    // A flat list: only the invisible root has children.
    return parent.isValid() ? 0 : static_cast<int>(m_projects.size());
}

QVariant ProjectResultsModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_projects.size())
        return {};
    const HostedProject& project = m_projects.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole: {
        // Example result: "name · service · ★ 42 · language · description · topic1, topic2". The
        // language, description and topics parts are each skipped when absent or empty.
        QStringList parts{shown(project.fullName), providerName(project.provider),
                          QStringLiteral("★ ") + QString::number(project.stars)};
        if (project.language)
            parts << shown(*project.language);
        if (!project.description.trimmed().isEmpty())
            parts << shown(project.description.trimmed());
        if (!project.topics.isEmpty())
            parts << shown(project.topics.mid(0, maxTopics).join(QStringLiteral(", ")));
        return parts.join(QStringLiteral(" · "));
    }
    case Qt::AccessibleDescriptionRole:
        return shown(project.description);
    case Qt::ToolTipRole:
        // Falls back to the full name only when the description is exactly empty; a
        // whitespace-only description is still used.
        return ui::plainToolTip(project.description.isEmpty() ? project.fullName
                                                              : project.description);
    default:
        return {};
    }
}

QRect ProjectCardDelegate::cloneButtonRect(const QStyleOptionViewItem& option) const {
    const QFont font = boldFont(option.font);
    const QFontMetrics metrics(font);
    const QString label = localize(QStringLiteral("clone"), option.locale);
    // The button width is the label plus 58 px. paint places the icon 12 px in and the text 34 px
    // in, leaving 12 px on the right. Example: a 40 px label gives a 98 × (font height + 12)
    // button anchored to the card's top-right corner inside the padding.
    const int height = metrics.height() + 12;
    const int width = metrics.horizontalAdvance(label) + 18 + 16 + 24;
    const QRect card = option.rect.adjusted(1, 1, -1, -1);
    return {card.right() - padding - width, card.top() + padding - 4, width, height};
}

QSize ProjectCardDelegate::sizeHint(const QStyleOptionViewItem& option,
                                    const QModelIndex& index) const {
    const auto* model = qobject_cast<const ProjectResultsModel*>(index.model());
    if (!model)
        return QStyledItemDelegate::sizeHint(option, index);
    const HostedProject& project = model->project(index.row());
    const QFontMetrics body(option.font);
    const QFontMetrics small(smallFont(option.font));
    // A view can ask before the row has a width; 600 px is then assumed for wrapping.
    const int width = option.rect.width() > 0 ? option.rect.width() : 600;
    // Example: with padding 14, a 29 px button, two 17 px description lines and 14 px small text,
    // the height is 14 + 29 + (6 + 34) + (6 + 14 + 6) + (6 + 14) + 14 = 143 px.
    int height = padding + cloneButtonRect(option).height();
    const int lines = static_cast<int>(
        descriptionLines(project.description, option.font, width - 2 * padding).size());
    if (lines > 0)
        height += lineGap + lines * body.lineSpacing();
    if (!project.topics.isEmpty())
        height += lineGap + small.height() + 6;
    if (project.language)
        height += lineGap + small.height();
    return {width, height + padding};
}

void ProjectCardDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const auto* model = qobject_cast<const ProjectResultsModel*>(index.model());
    if (!model)
        return;
    const HostedProject& project = model->project(index.row());
    const ThemeColors& colors = Theme::colors();
    const bool selected = option.state & QStyle::State_Selected;
    // The current row is outlined more strongly when either the item or its view holds the focus.
    const bool focused = selected && (option.state & QStyle::State_HasFocus ||
                                      (option.widget && option.widget->hasFocus()));
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The card; the current one is outlined, and more strongly while the list has the focus.
    const QRectF card = QRectF(option.rect).adjusted(1, 1, -1, -1);
    painter->setBrush(selected ? colors.primaryContainer : colors.card);
    painter->setPen(QPen(focused ? colors.primary : (selected ? colors.primary : colors.cardBorder),
                         focused ? 2.5 : 1));
    // The half-pixel inset keeps thin strokes on whole pixels instead of blurring across two.
    painter->drawRoundedRect(card.adjusted(0.5, 0.5, -0.5, -0.5), style::boxRadius + 2,
                             style::boxRadius + 2);
    const QColor text = selected ? colors.onPrimaryContainer : colors.onSurface;
    const QColor muted = selected ? colors.onPrimaryContainer : colors.onSurfaceVariant;

    const QRect area = option.rect.adjusted(padding, padding, -padding, -padding);
    const QRect clone = cloneButtonRect(option);
    const QFont bold = boldFont(option.font);
    const QFont small = smallFont(option.font);
    const QFontMetrics boldMetrics(bold);
    const QFontMetrics smallMetrics(small);
    const QFontMetrics bodyMetrics(option.font);
    const int rowTop = clone.top();
    const int rowHeight = clone.height();

    // First row: the service's name, the full name, the stars and the clone button.
    int x = area.left();
    const QString service = providerName(project.provider);
    const int badgeWidth = smallMetrics.horizontalAdvance(service) + 14;
    const QRect badge(x, rowTop + (rowHeight - smallMetrics.height() - 6) / 2, badgeWidth,
                      smallMetrics.height() + 6);
    painter->setPen(QPen(muted, 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRoundedRect(QRectF(badge).adjusted(0.5, 0.5, -0.5, -0.5), style::chipRadius,
                             style::chipRadius);
    painter->setFont(small);
    painter->drawText(badge, Qt::AlignCenter, service);
    x = badge.right() + 10;

    const QString stars = starsText(project.stars, option.locale);
    const int starsWidth = 18 + 4 + bodyMetrics.horizontalAdvance(stars);
    // The top row is laid out from the right: the stars end 14 px before the clone button, and the
    // name gets whatever space remains between the badge and the stars.
    const int starsLeft = clone.left() - 14 - starsWidth;
    const QPixmap star = icons::pixmap(u"star", 18, muted, painter->device()->devicePixelRatioF());
    painter->drawPixmap(QRect(starsLeft, rowTop + (rowHeight - 18) / 2, 18, 18), star);
    painter->setFont(option.font);
    painter->setPen(muted);
    painter->drawText(QRect(starsLeft + 22, rowTop, starsWidth - 22, rowHeight),
                      Qt::AlignVCenter | Qt::AlignLeft, stars);

    painter->setFont(bold);
    painter->setPen(text);
    // Clamped so a narrow card gives the name no width rather than a negative one.
    const int nameWidth = std::max(0, starsLeft - 12 - x);
    painter->drawText(QRect(x, rowTop, nameWidth, rowHeight), Qt::AlignVCenter | Qt::AlignLeft,
                      boldMetrics.elidedText(shown(project.fullName), Qt::ElideRight, nameWidth));

    // The clone button: outlined, with a download icon.
    painter->setPen(QPen(selected ? colors.primary : colors.outline, selected ? 2 : 1));
    painter->setBrush(selected ? colors.card : Qt::transparent);
    painter->drawRoundedRect(QRectF(clone).adjusted(0.5, 0.5, -0.5, -0.5), clone.height() / 2.0,
                             clone.height() / 2.0);
    const QPixmap download =
        icons::pixmap(u"file_download", 18, colors.primary, painter->device()->devicePixelRatioF());
    painter->drawPixmap(QRect(clone.left() + 12, clone.top() + (clone.height() - 18) / 2, 18, 18),
                        download);
    painter->setPen(colors.primary);
    painter->drawText(clone.adjusted(12 + 18 + 4, 0, -12, 0), Qt::AlignVCenter | Qt::AlignLeft,
                      localize(QStringLiteral("clone"), option.locale));

    int y = rowTop + rowHeight;
    // The description, two lines at most.
    const QStringList lines = descriptionLines(project.description, option.font, area.width());
    if (!lines.isEmpty()) {
        y += lineGap;
        painter->setFont(option.font);
        painter->setPen(text);
        for (const QString& line : lines) {
            painter->drawText(QRect(area.left(), y, area.width(), bodyMetrics.lineSpacing()),
                              Qt::AlignLeft | Qt::AlignVCenter, line);
            y += bodyMetrics.lineSpacing();
        }
    }

    // Up to eight topics as small chips, as many as fit on the line.
    if (!project.topics.isEmpty()) {
        y += lineGap;
        painter->setFont(small);
        int chipX = area.left();
        const int chipHeight = smallMetrics.height() + 6;
        for (const QString& topic : project.topics.mid(0, maxTopics)) {
            // Each topic is cut to 160 px. Chips stop at the first one that would pass the right
            // edge, so shorter topics after it are not tried.
            const QString label = smallMetrics.elidedText(shown(topic), Qt::ElideRight, 160);
            const int width = smallMetrics.horizontalAdvance(label) + 16;
            if (chipX + width > area.right())
                break;
            const QRect chip(chipX, y, width, chipHeight);
            painter->setPen(Qt::NoPen);
            painter->setBrush(selected ? colors.card : colors.surfaceContainerHigh);
            painter->drawRoundedRect(chip, style::chipRadius, style::chipRadius);
            painter->setPen(text);
            painter->drawText(chip, Qt::AlignCenter, label);
            chipX += width + 6;
        }
        // The row's height is added even when no chip fit, matching sizeHint.
        y += chipHeight;
    }

    if (project.language) {
        y += lineGap;
        painter->setFont(small);
        painter->setPen(muted);
        painter->drawText(
            QRect(area.left(), y, area.width(), smallMetrics.height()),
            Qt::AlignLeft | Qt::AlignVCenter,
            smallMetrics.elidedText(shown(*project.language), Qt::ElideRight, area.width()));
    }
    painter->restore();
}

bool ProjectCardDelegate::editorEvent(QEvent* event, QAbstractItemModel* model,
                                      const QStyleOptionViewItem& option,
                                      const QModelIndex& index) {
    // Only a left-button release inside the button counts, and only when onClone is set. The press
    // is not consumed, so the view still makes that row current.
    if (event->type() == QEvent::MouseButtonRelease && onClone) {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            cloneButtonRect(option).contains(mouse->position().toPoint())) {
            onClone(index.row());
            // Returning true stops the release from going on to the base delegate.
            return true;
        }
    }
    return QStyledItemDelegate::editorEvent(event, model, option, index);
}

} // namespace corvant
