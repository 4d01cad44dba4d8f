/*
 * Paints one row of a ChangesModel: a check mark in a fixed slot at the left, then an open area
 * holding the path, an optional warning sign, the status text and an icon, placed from the right
 * edge inward. checkRect computes the check mark's place from just a row rect and a widget, and is
 * used here for painting and for the tooltip hit test.
 */
#include "views/changes/ChangeDelegate.h"

#include "git/RepositorySnapshot.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "views/changes/ChangesModel.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QToolTip>

namespace corvant {

namespace {
constexpr int glyphSize = 18;
constexpr int checkSlot = 22; // the room the check mark takes, as a check box had
} // namespace

ChangeDelegate::ChangeDelegate(QObject* parent)
    : QStyledItemDelegate(parent) {}

QRect ChangeDelegate::checkRect(const QRect& row, const QWidget* widget) {
    // Without a widget the application style gives the indicator size.
    const QStyle* style = widget ? widget->style() : QApplication::style();
    const int w = style->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, widget);
    const int h = style->pixelMetric(QStyle::PM_IndicatorHeight, nullptr, widget);
    // The indicator is centred in the 22-pixel slot after spacingXs: a style giving 16 pixels puts
    // it (22-16)/2 = 3 pixels into the slot, and it is centred vertically in the row too.
    const int left = row.left() + style::spacingXs + (checkSlot - w) / 2;
    return {left, row.top() + (row.height() - h) / 2, w, h};
}

namespace {

// The part of the row that opens the file.
QRect openRect(const QRect& row) {
    // The open area starts right after the check slot and its spacing, and stops spacingS short of
    // the row's right edge.
    return row.adjusted(style::spacingXs + checkSlot + style::spacingXs, 0, -style::spacingS, 0);
}

} // namespace

QSize ChangeDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
    // Every row has the same height, set through setRowHeight.
    return {200, m_rowHeight};
}

void ChangeDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                           const QModelIndex& index) const {
    const auto* model = qobject_cast<const ChangesModel*>(index.model());
    if (!model)
        return;
    const GitChange& change = model->change(index.row());
    const ThemeColors& colors = Theme::colors();
    const QWidget* widget = option.widget;
    // A busy model makes the row look disabled, as the view's own disabled state does.
    const bool enabled = !model->busy() && (option.state & QStyle::State_Enabled);
    const qreal ratio = widget ? widget->devicePixelRatioF() : 1.0;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);

    // The check mark, drawn as the style draws a check box.
    QStyleOptionButton check;
    check.rect = checkRect(option.rect, widget);
    check.palette = option.palette;
    check.state = (enabled ? QStyle::State_Enabled : QStyle::State_None) |
                  (index.data(Qt::CheckStateRole).toInt() == Qt::Checked ? QStyle::State_On
                                                                         : QStyle::State_Off);
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // Drawing the style's own check box primitive makes the mark look like a real check box in any
    // style.
    style->drawPrimitive(QStyle::PE_IndicatorCheckBox, &check, painter, widget);

    const QRect open = openRect(option.rect);
    const QRectF box = QRectF(open).adjusted(1, 1, -1, -1);
    // The hover tint and focus ring cover the open area only, not the check mark.
    if (enabled && (option.state & QStyle::State_MouseOver)) {
        QColor fill = colors.onSurface;
        fill.setAlphaF(0.06f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(box, style::rowRadius, style::rowRadius);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(colors.primary, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, style::rowRadius, style::rowRadius);
    }

    const int pad = style::spacingS;
    const bool conflict = change.conflicted();
    const QString status = index.data(ChangesModel::StatusTextRole).toString();
    const QFont statusFont = Theme::uiFont(style::fontCaption, QFont::DemiBold);
    const int statusWidth = QFontMetrics(statusFont).horizontalAdvance(status);
    // Parts are placed from the right: the icon sits pad in from the open area's end, the status
    // text spacingS left of it, and the warning sign, if any, spacingXs left of that.
    const int iconLeft = open.right() + 1 - pad - glyphSize;
    const int statusLeft = iconLeft - style::spacingS - statusWidth;
    const int iconTop = open.top() + (open.height() - glyphSize) / 2;
    // A name that is not UTF-8 carries a warning sign before the status letters.
    const int markLeft =
        change.nameNotUtf8 ? statusLeft - style::spacingXs - glyphSize : statusLeft;
    if (change.nameNotUtf8)
        painter->drawPixmap(markLeft, iconTop,
                            icons::pixmap(u"warning", glyphSize, colors.error, ratio));

    const QFont pathFont = Theme::monoFont(style::fontCaption + 1);
    painter->setFont(pathFont);
    painter->setPen(enabled ? colors.onSurface : colors.onSurfaceVariant);
    // The path takes what is left up to spacingS before the leftmost right-hand part, never a
    // negative width, and is elided in the middle so both ends of a long path stay visible.
    const QRect pathBox(open.left() + pad, open.top(),
                        std::max(0, markLeft - style::spacingS - open.left() - pad), open.height());
    painter->drawText(pathBox, Qt::AlignLeft | Qt::AlignVCenter,
                      QFontMetrics(pathFont).elidedText(index.data(Qt::DisplayRole).toString(),
                                                        Qt::ElideMiddle, pathBox.width()));
    painter->setFont(statusFont);
    painter->setPen(conflict ? colors.error : colors.onSurfaceVariant);
    painter->drawText(QRect(statusLeft, open.top(), statusWidth, open.height()), Qt::AlignVCenter,
                      status);
    const QColor iconColor = conflict ? colors.error : colors.onSurfaceVariant;
    painter->drawPixmap(
        iconLeft, iconTop,
        icons::pixmap(conflict ? u"call_merge" : u"visibility", glyphSize, iconColor, ratio));
    painter->restore();
}

bool ChangeDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                               const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (!event || !view || event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // The check mark's tooltip area reaches 4 pixels past the mark on each side, so a pointer just
    // beside it still gets the staging tooltip.
    const bool onCheck = checkRect(option.rect, view).adjusted(-4, -4, 4, 4).contains(event->pos());
    const QString text =
        index.data(onCheck ? int(ChangesModel::CheckToolTipRole) : int(Qt::ToolTipRole)).toString();
    QToolTip::showText(event->globalPos(), text, view->viewport(), option.rect);
    return true;
}

} // namespace corvant
