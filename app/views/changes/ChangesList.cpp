/*
 * Drives the changes list from ChangesModel, which holds the rows and check marks, and
 * ChangeDelegate, which paints each row at a height scaled by the text scale. Clicks and keys are
 * turned into toggles or opens. A toggle goes through the model's setData, and the model's toggled
 * signal is forwarded unchanged; an open emits opened from the view itself. Unless the list fills
 * its given height, its height is fixed from the row count after each new list or scale change.
 * Busy state lives only in the model, and toggleRow and openRow both do nothing while it is set.
 */
#include "views/changes/ChangesList.h"

#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "views/changes/ChangeDelegate.h"
#include "views/changes/ChangesModel.h"

#include <QKeyEvent>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace corvant {

// Rounds rather than truncates the scaled height. For example, 3 rows at scale 1.25 give 180, and
// 10 rows at 1.0 give 480, clamped to 420. 0 rows still give 48, so an empty list keeps one row's
// room.
int ChangesList::listHeight(int count, double textScale) {
    const double height = count * rowHeight * textScale;
    return std::clamp(static_cast<int>(std::lround(height)), rowHeight, maxHeight);
}

ChangesList::ChangesList(QWidget* parent)
    : QListView(parent)
    , m_model(new ChangesModel(this))
    , m_delegate(new ChangeDelegate(this)) {
    setObjectName(QStringLiteral("changes-list"));
    setAccessibleName(localize(QStringLiteral("changes"), locale()));
    // The model localises its own strings, so it gets the view's locale here and again on each
    // LocaleChange.
    m_model->setLocale(locale());
    setModel(m_model);
    setItemDelegate(m_delegate);
    // Uniform sizes let the view take one row's size for every row, which keeps layout cheap for
    // long lists.
    setUniformItemSizes(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    // With hover set on the viewport, the style gets hover state for the row under the pointer.
    viewport()->setAttribute(Qt::WA_Hover);
    connect(m_model, &ChangesModel::toggled, this, &ChangesList::toggled);
    // qOverload picks the no-argument update(), so a theme change repaints the viewport.
    connect(Theme::instance(), &Theme::changed, viewport(), qOverload<>(&QWidget::update));
    updateHeight();
}

bool ChangesList::event(QEvent* event) {
    if (event->type() == QEvent::StyleChange) {
        // Every move into a rebuilt card re-polishes the list, and the item view lays out all
        // its rows at once for each (twice a render, 50 000 rows). Once, at the next layout
        // pass, is enough; the scroll modes it would also take from the style are set.
        scheduleDelayedItemsLayout();
        // Going straight to the scroll area skips the item view layers and their immediate
        // relayout, while the style change itself is still handled.
        return QAbstractScrollArea::event(event);
    }
    return QListView::event(event);
}

void ChangesList::setChanges(const QList<GitChange>& changes) {
    m_model->setChanges(changes);
    // A new list can change the row count, so the height is refitted.
    updateHeight();
}

const QList<GitChange>& ChangesList::changes() const {
    return m_model->changes();
}

void ChangesList::setBusy(bool busy) {
    m_model->setBusy(busy);
}

bool ChangesList::busy() const {
    return m_model->busy();
}

void ChangesList::setTextScale(double scale) {
    m_textScale = scale;
    // Rounds the same way as listHeight. Only a change in the rounded height schedules a relayout:
    // going from 1.0 to 1.01 gives 48.48, which rounds to 48 and costs nothing. The scale is still
    // stored for updateHeight.
    const int height = static_cast<int>(std::lround(rowHeight * scale));
    if (height != m_delegate->rowHeight()) {
        m_delegate->setRowHeight(height);
        scheduleDelayedItemsLayout();
    }
    updateHeight();
}

void ChangesList::setFillsHeight(bool fills) {
    m_fillsHeight = fills;
    // When filling, the fixed height is dropped so the parent layout decides, with one row as the
    // floor. Turning filling off puts back the fixed height from the row count.
    if (fills) {
        setMinimumHeight(rowHeight);
        setMaximumHeight(QWIDGETSIZE_MAX);
    } else {
        updateHeight();
    }
}

void ChangesList::updateHeight() {
    if (!m_fillsHeight)
        setFixedHeight(listHeight(m_model->rowCount(), m_textScale));
}

int ChangesList::rowOf(const QString& path) const {
    const QList<GitChange>& all = m_model->changes();
    // Linear search: a path listed twice returns its first row.
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (all[i].path == path)
            return static_cast<int>(i);
    }
    return -1;
}

QRect ChangesList::checkRect(int row) const {
    // Derived from the row's visual rect by the delegate, so it matches where the mark is painted.
    return ChangeDelegate::checkRect(visualRect(m_model->index(row)), this);
}

void ChangesList::toggleRow(int row) {
    const QModelIndex index = m_model->index(row);
    // An out-of-range row or a busy model leaves the mark alone. Otherwise the mark is flipped
    // through setData, which records it as pending and emits toggled.
    if (!index.isValid() || m_model->busy())
        return;
    const bool checked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
    m_model->setData(index, checked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

void ChangesList::openRow(int row) {
    if (row < 0 || row >= m_model->rowCount() || m_model->busy())
        return;
    emit opened(m_model->change(row));
}

void ChangesList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // Only unmodified Space, Return and Enter are taken over. Every other key, including the
    // arrows, goes to QListView for navigation.
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Space:
            toggleRow(current.row());
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            openRow(current.row());
            event->accept();
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

void ChangesList::mousePressEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Remembers the row a left press landed on, so the release can require the same row. Any other
    // button, or a press between rows, stores -1.
    m_pressedRow = event->button() == Qt::LeftButton && index.isValid() ? index.row() : -1;
    QListView::mousePressEvent(event);
}

void ChangesList::mouseReleaseEvent(QMouseEvent* event) {
    // The base handler finishes its own release handling before the row toggles or opens.
    QListView::mouseReleaseEvent(event);
    const QPoint at = event->position().toPoint();
    const QModelIndex index = indexAt(at);
    // Reads the pressed row and resets it to -1 in one step, so each press acts at most once.
    const int pressed = std::exchange(m_pressedRow, -1);
    if (event->button() != Qt::LeftButton || !index.isValid() || index.row() != pressed)
        return;
    // The hit area is the mark's rect grown by 4 pixels on every side, so a click just outside the
    // painted mark still toggles. Anywhere else on the row opens it.
    if (checkRect(index.row()).adjusted(-4, -4, 4, 4).contains(at))
        toggleRow(index.row());
    else
        openRow(index.row());
}

void ChangesList::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        setAccessibleName(localize(QStringLiteral("changes"), locale()));
        m_model->setLocale(locale());
    }
}

} // namespace corvant
