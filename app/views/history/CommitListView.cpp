/*
 * Draws each commit as a custom row: a dot, the subject over its meta line, and a view-changes
 * button and an actions button at the right. Clicks and keys on those parts become viewRequested
 * and actionsRequested. partRect alone decides row and button geometry, and painting, hit testing
 * in partAt, tooltips and menu placement all read it, so moving a button means changing only
 * partRect. Hover and press state lives in m_parts: the mouse and viewport handlers feed it, and
 * the delegate reads it for hover fills. Compact mode, set by the owning dialog, shrinks the view
 * button to an icon.
 */
#include "views/history/CommitListView.h"

#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"
#include "views/history/CommitListModel.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace corvant {

namespace {

// Side of the square actions button and height of both buttons; it is also a row's minimum content
// height.
constexpr int kButton = 32;
// Icon size inside both buttons.
constexpr int kGlyph = 18;
// Diameter of the dot left of the text.
constexpr int kDot = 8;

// sizeHint and paint both measure with these fonts, so row height and text placement stay in step.
QFont subjectFont() {
    return Theme::uiFont(13, QFont::DemiBold);
}

QFont metaFont() {
    return Theme::uiFont(style::fontCaption);
}

QFont labelFont() {
    return Theme::uiFont(style::fontBody, QFont::Medium);
}

QString viewLabel(const QWidget* view) {
    return localize(QStringLiteral("viewChanges"), view->locale());
}

} // namespace

// Paints a row of a CommitListView from the view's hover, focus and compact state.
class CommitRowDelegate : public QStyledItemDelegate {
public:
    explicit CommitRowDelegate(CommitListView* view)
        : QStyledItemDelegate(view)
        , m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        const int texts =
            QFontMetrics(subjectFont()).height() + 2 + QFontMetrics(metaFont()).height();
        // Row height is the taller of the two text lines and the button, plus spacingS above and
        // below. The width is nominal, since the list never scrolls sideways.
        return {200, std::max(texts, kButton) + 2 * style::spacingS};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    bool helpEvent(QHelpEvent* event, QAbstractItemView*, const QStyleOptionViewItem&,
                   const QModelIndex& index) override {
        if (!event || event->type() != QEvent::ToolTip || !index.isValid())
            return false;
        QString text;
        // The tooltip follows the part under the pointer: button names over the buttons, otherwise
        // the model's tooltip text for the row.
        switch (m_view->partAt(event->pos())) {
        case CommitListView::Part::View:
            text = viewLabel(m_view);
            break;
        case CommitListView::Part::Actions:
            text = localize(QStringLiteral("commitActions"), m_view->locale());
            break;
        default:
            text = ui::plainToolTip(index.data(Qt::ToolTipRole).toString());
        }
        QToolTip::showText(event->globalPos(), text, m_view->viewport(), m_view->visualRect(index));
        return true;
    }

protected:
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        // Declining every editor event leaves clicks to the view's own mouse handlers.
        return false;
    }

private:
    CommitListView* m_view;
};

void CommitRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    const ThemeColors& colors = Theme::colors();
    const QRect row = option.rect;
    const int at = index.row();
    const qreal ratio = m_view->devicePixelRatioF();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    // A separator line at the top of each row but the first divides the rows.
    if (at > 0) {
        painter->setPen(QPen(colors.cardBorder, 1));
        painter->drawLine(row.left(), row.top(), row.right(), row.top());
    }
    const QRectF box = QRectF(row).adjusted(1, 2, -1, -1);
    const bool hoverRow = m_view->m_parts.hoverRow() == at;
    // The whole-row hover fill appears only when the pointer is on the row itself. Over a button,
    // that button gets its own stronger fill instead.
    if (hoverRow && m_view->m_parts.hoverPart() == CommitListView::Part::Row) {
        QColor fill = colors.onSurface;
        fill.setAlphaF(0.05f);
        painter->setPen(Qt::NoPen);
        painter->setBrush(fill);
        painter->drawRoundedRect(box, style::rowRadius, style::rowRadius);
    }
    if (option.state & QStyle::State_HasFocus) {
        painter->setPen(QPen(colors.primary, 2));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(box, style::rowRadius, style::rowRadius);
    }

    painter->setPen(Qt::NoPen);
    painter->setBrush(colors.primary);
    painter->drawEllipse(
        QRectF(row.left() + style::spacingS, row.center().y() - kDot / 2.0 + 1, kDot, kDot));

    const QRect view = m_view->partRect(at, CommitListView::Part::View);
    const QRect actions = m_view->partRect(at, CommitListView::Part::Actions);
    // Text starts after the dot and its gap and ends spacingM before the view button; its width is
    // clamped to 0 when the row has no room left for it.
    const int textLeft = row.left() + style::spacingS + kDot + style::spacingM;
    const int textWidth = std::max(0, view.left() - style::spacingM - textLeft);
    const QFontMetrics subjectMetrics(subjectFont());
    const QFontMetrics metaMetrics(metaFont());
    // Centres the two-line block (subject, a 2 pixel gap, meta) vertically in the row.
    const int textTop =
        row.top() + (row.height() - subjectMetrics.height() - 2 - metaMetrics.height()) / 2;
    painter->setFont(subjectFont());
    painter->setPen(colors.onSurface);
    painter->drawText(QRect(textLeft, textTop, textWidth, subjectMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      subjectMetrics.elidedText(ui::oneLineName(index.data().toString()),
                                                Qt::ElideRight, textWidth));
    painter->setFont(metaFont());
    painter->setPen(colors.onSurfaceVariant);
    painter->drawText(
        QRect(textLeft, textTop + subjectMetrics.height() + 2, textWidth, metaMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter,
        metaMetrics.elidedText(index.data(CommitListModel::MetaRole).toString(), Qt::ElideRight,
                               textWidth));

    // The two buttons.
    const auto hoverFill = [&](const QRect& rect, CommitListView::Part part, qreal radius) {
        if (hoverRow && m_view->m_parts.hoverPart() == part) {
            QColor fill = colors.onSurface;
            fill.setAlphaF(0.08f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(rect, radius, radius);
        }
    };
    // A disabled view button is drawn at half opacity in the muted colour and gets no hover fill.
    const bool viewEnabled = m_view->m_viewEnabled;
    QColor viewColor = viewEnabled ? colors.primary : colors.onSurfaceVariant;
    if (!viewEnabled)
        viewColor.setAlphaF(0.5f);
    if (viewEnabled)
        hoverFill(view, CommitListView::Part::View, kButton / 2.0);
    const QPixmap eye = icons::pixmap(u"visibility", kGlyph, viewColor, ratio);
    // Compact mode draws only the eye icon. Otherwise an outlined pill holds the icon and the
    // localized label, matching the width partRect computed.
    if (m_view->compact()) {
        painter->drawPixmap(view.center().x() - kGlyph / 2 + 1, view.center().y() - kGlyph / 2 + 1,
                            eye);
    } else {
        painter->setPen(QPen(colors.outline, 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRoundedRect(QRectF(view).adjusted(0.5, 0.5, -0.5, -0.5), kButton / 2.0,
                                 kButton / 2.0);
        const int iconLeft = view.left() + style::spacingM;
        painter->drawPixmap(iconLeft, view.center().y() - kGlyph / 2 + 1, eye);
        painter->setFont(labelFont());
        painter->setPen(viewColor);
        painter->drawText(QRect(iconLeft + kGlyph + 6, view.top(),
                                view.right() - iconLeft - kGlyph - 6, view.height()),
                          Qt::AlignLeft | Qt::AlignVCenter, viewLabel(m_view));
    }
    hoverFill(actions, CommitListView::Part::Actions, kButton / 2.0);
    painter->drawPixmap(actions.center().x() - kGlyph / 2 + 1,
                        actions.center().y() - kGlyph / 2 + 1,
                        icons::pixmap(u"more_vert", kGlyph, colors.onSurfaceVariant, ratio));
    painter->restore();
}

CommitListView::CommitListView(CommitListModel* model, QWidget* parent)
    : QListView(parent)
    , m_parts(this, [this](int, const QPoint& at) { return partAt(at); }) {
    setObjectName(QStringLiteral("history-list"));
    setModel(model);
    setItemDelegate(new CommitRowDelegate(this));
    // Uniform sizes hold because the delegate's sizeHint ignores the row's content.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // Enter views the changes here rather than pressing the dialog's button.
    setProperty("handlesEnter", true);
    // Repaints the rows when the theme changes, since the delegate reads its colours at paint
    // time.
    connect(Theme::instance(), &Theme::changed, viewport(), qOverload<>(&QWidget::update));
}

void CommitListView::setCompact(bool compact) {
    // Repaints only on a real change, since the dialog sets this on every resize.
    if (compact == m_compact)
        return;
    m_compact = compact;
    viewport()->update();
}

void CommitListView::setViewEnabled(bool enabled) {
    m_viewEnabled = enabled;
    viewport()->update();
}

QRect CommitListView::partRect(int row, Part part) const {
    const QRect rect = visualRect(model()->index(row, 0));
    // A request for Row returns the row rectangle itself; an invalid rectangle is passed through
    // unchanged, so nothing can hit it.
    if (part == Part::Row || !rect.isValid())
        return rect;
    const int top = rect.center().y() - kButton / 2 + 1;
    // The actions button is a kButton square, inset spacingS from the row's right edge and centred
    // vertically.
    const QRect actions(rect.right() + 1 - style::spacingS - kButton, top, kButton, kButton);
    if (part == Part::Actions)
        return actions;
    if (part == Part::View) {
        // The view button sits spacingXs left of the actions button. In compact mode it is a
        // kButton square; otherwise its width is padding, icon, a 6 pixel gap, the label's width,
        // padding and 2 more pixels.
        const int width = m_compact
                              ? kButton
                              : style::spacingM + kGlyph + 6 +
                                    QFontMetrics(labelFont()).horizontalAdvance(viewLabel(this)) +
                                    style::spacingM + 2;
        return {actions.left() - style::spacingXs - width, top, width, kButton};
    }
    return {};
}

CommitListView::Part CommitListView::partAt(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    if (!index.isValid())
        return Part::None;
    // Outside any row the answer is None; inside a row, the buttons are tested before falling back
    // to Row.
    if (partRect(index.row(), Part::Actions).contains(point))
        return Part::Actions;
    if (partRect(index.row(), Part::View).contains(point))
        return Part::View;
    return Part::Row;
}

void CommitListView::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    const bool plain = event->modifiers() == Qt::NoModifier;
    if (current.isValid()) {
        // Enter is taken even when viewing is disabled, so it never reaches the dialog's default
        // button; the handlesEnter property marks this.
        if (plain && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)) {
            if (m_viewEnabled)
                emit viewRequested(current.row());
            event->accept();
            return;
        }
        // The Menu key or Shift+F10 opens the actions menu under the current row's actions button,
        // as a click on it would.
        if ((plain && event->key() == Qt::Key_Menu) ||
            (event->modifiers() == Qt::ShiftModifier && event->key() == Qt::Key_F10)) {
            const QRect actions = partRect(current.row(), Part::Actions);
            emit actionsRequested(current.row(), viewport()->mapToGlobal(actions.bottomLeft()));
            event->accept();
            return;
        }
    }
    // Other keys, and any key when there is no current row, keep the list's normal navigation.
    QListView::keyPressEvent(event);
}

void CommitListView::mousePressEvent(QMouseEvent* event) {
    // m_parts records the press before the list handles it.
    m_parts.press(event);
    QListView::mousePressEvent(event);
}

void CommitListView::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    // The base release runs first so the selection updates, then m_parts yields a row and part
    // when it reports a click.
    const auto clicked = m_parts.release(event);
    if (!clicked)
        return;
    const auto [row, part] = *clicked;
    // A click on a disabled view button does nothing, and a click on the row body only selects it.
    if (part == Part::View && m_viewEnabled)
        emit viewRequested(row);
    else if (part == Part::Actions)
        emit actionsRequested(row,
                              viewport()->mapToGlobal(partRect(row, Part::Actions).bottomLeft()));
}

void CommitListView::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    // The predicate accepts only the View and Actions parts.
    m_parts.move(event, [](int, Part part) { return part == Part::View || part == Part::Actions; });
}

void CommitListView::leaveEvent(QEvent* event) {
    QListView::leaveEvent(event);
    m_parts.leave();
}

void CommitListView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex index = indexAt(event->pos());
    // Right-clicking outside any row shows no menu. On a row, it first makes that row current, so
    // keyboard focus follows the menu.
    if (!index.isValid())
        return;
    setCurrentIndex(index);
    emit actionsRequested(index.row(), event->globalPos());
}

bool CommitListView::viewportEvent(QEvent* event) {
    // m_parts sees each viewport event before the list does.
    m_parts.viewportEvent(event);
    return QListView::viewportEvent(event);
}

} // namespace corvant
