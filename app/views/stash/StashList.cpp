/*
 * Shows stash entries as painted card rows. StashListModel holds the entries, the idle flag and
 * the locale. StashRowDelegate draws each card with its title, two pill buttons and a menu glyph.
 * partRect() computes every button's position from the row's visualRect and the width of its
 * label, and the same geometry serves painting, hit testing, tooltips and placing the menu. Mouse
 * events feed m_parts, which tracks hover and turns a click on a part into act(); keys go to
 * act(), openMenu() or dropRequested. Nothing is emitted while the model is not idle, except for
 * the Delete key, which checks the flag itself.
 */
#include "views/stash/StashList.h"

#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QAbstractListModel>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>

namespace corvant {

namespace {

// The card's height; sizeHint adds kGapBelow, so each row takes 60 px.
constexpr int kRowHeight = 52;
constexpr int kGapBelow = 8; // between two rows
constexpr int kPad = 12;
// Also sets the pill corner radius, at half of it (16 px).
constexpr int kButtonHeight = 32;
constexpr int kButtonPad = 14;
// The side of the square menu button; the kGlyph icon is centred in it at an offset of (32 - 18) /
// 2 = 7 px.
constexpr int kMore = 32;
constexpr int kGlyph = 18;

// Unlike the dialog's confirmation title, the subject here goes through ui::oneLineName first.
QString entryTitle(const GitStash& stash) {
    return stash.ref + QStringLiteral(" · ") + ui::oneLineName(stash.subject);
}

QFont buttonFont() {
    return Theme::uiFont(style::fontBody, QFont::DemiBold);
}

} // namespace

class StashListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    QList<GitStash> entries;
    bool idle = true;
    QLocale locale;

    // A flat list: only the invisible root has rows.
    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(entries.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= entries.size())
            return {};
        const GitStash& stash = entries[index.row()];
        switch (role) {
        case Qt::DisplayRole:
        case Qt::AccessibleTextRole:
            return entryTitle(stash);
        // The key names stay in English; only the action names are localised with the model's
        // locale.
        case Qt::AccessibleDescriptionRole:
            return QStringLiteral("Enter: %1 · Ctrl+Enter: %2 · Delete: %3 · Shift+F10: %4")
                .arg(localize(QStringLiteral("viewChanges"), locale),
                     localize(QStringLiteral("applyStash"), locale),
                     localize(QStringLiteral("dropStash"), locale),
                     localize(QStringLiteral("stashActions"), locale));
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    // These labels are both painted and measured by partRect, so a longer translation makes the
    // buttons wider and the title shorter.
    QString text(StashList::Part part) const {
        switch (part) {
        case StashList::Part::View:
            return localize(QStringLiteral("viewChanges"), locale);
        case StashList::Part::Apply:
            return localize(QStringLiteral("applyStash"), locale);
        case StashList::Part::More:
            return localize(QStringLiteral("stashActions"), locale);
        case StashList::Part::None:
            break;
        }
        return {};
    }

    // Compares only the hashes, in order. For example, the same stashes with edited subjects keep
    // their rows and only repaint, while a newly pushed stash shifts every hash and forces a
    // reset, which drops the current index (setEntries restores it).
    void set(const QList<GitStash>& next) {
        const bool sameHashes =
            next.size() == entries.size() &&
            std::equal(next.cbegin(), next.cend(), entries.cbegin(),
                       [](const GitStash& a, const GitStash& b) { return a.hash == b.hash; });
        if (sameHashes) {
            entries = next;
            changed();
            return;
        }
        beginResetModel();
        entries = next;
        endResetModel();
    }

    // The guard matters because index(-1) is not a valid index when the list is empty.
    void changed() {
        if (!entries.isEmpty())
            emit dataChanged(index(0), index(static_cast<int>(entries.size()) - 1));
    }
};

// Paints a row: a card with the title and its buttons, from the view's hover and focus.
class StashRowDelegate : public QStyledItemDelegate {
public:
    explicit StashRowDelegate(StashList* view)
        : QStyledItemDelegate(view)
        , m_view(view) {}

    // The height is fixed, which keeps setUniformItemSizes in the constructor consistent.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return {400, kRowHeight + kGapBelow};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto* model = static_cast<const StashListModel*>(index.model());
        const GitStash& stash = model->entries.at(index.row());
        const ThemeColors& colors = Theme::colors();
        // The card leaves out the gap below it and 1 px on the right so the border stays inside
        // the item.
        const QRect card = option.rect.adjusted(0, 0, -1, -kGapBelow);
        const int row = index.row();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(colors.cardBorder, 1));
        painter->setBrush(colors.card);
        // The half-pixel inset puts the 1 px pen on pixel centres so the antialiased border stays
        // sharp.
        painter->drawRoundedRect(QRectF(card).adjusted(0.5, 0.5, -0.5, -0.5), style::boxRadius,
                                 style::boxRadius);
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(colors.primary, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(card).adjusted(1, 1, -1, -1), style::boxRadius,
                                     style::boxRadius);
        }

        const QRect view = m_view->partRect(row, StashList::Part::View);
        const QFont title = Theme::uiFont(style::fontBody, QFont::Bold);
        painter->setFont(title);
        painter->setPen(colors.onSurface);
        // The title runs from the card's left padding to kPad before the View button, clamped to
        // zero width when a narrow row leaves no room.
        const QRect text(card.left() + kPad, card.top(),
                         std::max(0, view.left() - kPad - card.left() - kPad), card.height());
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(title).elidedText(entryTitle(stash), Qt::ElideRight, text.width()));

        const bool idle = model->idle;
        const bool hoverRow = m_view->m_parts.hoverRow() == row;
        for (const StashList::Part part : {StashList::Part::View, StashList::Part::Apply}) {
            const QRect button = m_view->partRect(row, part);
            QColor fill = colors.primary;
            // A pill is tinted only while idle and while the pointer is on that part of this row;
            // otherwise it is drawn fully transparent.
            fill.setAlphaF(idle && hoverRow && m_view->m_parts.hoverPart() == part ? 0.14f : 0.0f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(button, kButtonHeight / 2.0, kButtonHeight / 2.0);
            QColor ink = colors.primary;
            if (!idle)
                ink = colors.onSurfaceVariant;
            painter->setPen(ink);
            painter->setFont(buttonFont());
            painter->drawText(button, Qt::AlignCenter, model->text(part));
        }
        const QRect more = m_view->partRect(row, StashList::Part::More);
        if (idle && hoverRow && m_view->m_parts.hoverPart() == StashList::Part::More) {
            QColor fill = colors.onSurface;
            fill.setAlphaF(0.10f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawEllipse(more);
        }
        QColor glyph = colors.onSurfaceVariant;
        if (!idle)
            glyph.setAlphaF(0.5f);
        painter->drawPixmap(
            more.left() + (kMore - kGlyph) / 2, more.top() + (kMore - kGlyph) / 2,
            icons::pixmap(u"more_vert", kGlyph, glyph, m_view->devicePixelRatioF()));
        painter->restore();
    }

    // Over a button the tooltip gives its label; anywhere else on the row it gives the full title,
    // which the painted title may cut short. Passing the item's rect makes the tooltip close once
    // the pointer leaves the row.
    bool helpEvent(QHelpEvent* event, QAbstractItemView*, const QStyleOptionViewItem&,
                   const QModelIndex& index) override {
        if (!event || event->type() != QEvent::ToolTip || !index.isValid())
            return false;
        const auto* model = static_cast<const StashListModel*>(index.model());
        const StashList::Part part = m_view->partAt(index.row(), event->pos());
        const QString text = part == StashList::Part::None
                                 ? entryTitle(model->entries.at(index.row()))
                                 : model->text(part);
        QToolTip::showText(event->globalPos(), ui::plainToolTip(text), m_view->viewport(),
                           m_view->visualRect(index));
        return true;
    }

protected:
    // Returning false leaves every click to the view's own mouse handlers and m_parts.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        return false;
    }

private:
    StashList* m_view;
};

// m_model is declared before m_parts, so it exists when the hit-test callback can first be used.
StashList::StashList(QWidget* parent)
    : QListView(parent)
    , m_model(new StashListModel(this))
    , m_parts(this, [this](int row, const QPoint& at) { return partAt(row, at); }) {
    setObjectName(QStringLiteral("stash-list"));
    // A copy of the locale kept for labels; changeEvent updates it.
    m_model->locale = locale();
    setAccessibleName(localize(QStringLiteral("stashTitle"), locale()));
    setModel(m_model);
    setItemDelegate(new StashRowDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setUniformItemSizes(true);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    viewport()->setAutoFillBackground(false);
    // Repaints when the theme changes, since the delegate reads Theme::colors() on every paint.
    connect(Theme::instance(), &Theme::changed, viewport(), qOverload<>(&QWidget::update));
}

// Remembers the current entry by hash. If a model reset cleared the current index, the same entry
// is selected again at its new row; if that entry is gone, rowOf returns -1 and no row is
// selected.
void StashList::setEntries(const QList<GitStash>& entries) {
    const QString current =
        currentIndex().isValid() ? m_model->entries.at(currentIndex().row()).hash : QString();
    m_model->set(entries);
    if (!currentIndex().isValid() && !current.isEmpty()) {
        if (const int row = rowOf(current); row >= 0)
            setCurrentIndex(m_model->index(row));
    }
}

const QList<GitStash>& StashList::entries() const {
    return m_model->entries;
}

// Unchanged values are ignored. A change repaints every row, because the button colours and hover
// tints depend on the flag.
void StashList::setIdle(bool idle) {
    if (idle == m_model->idle)
        return;
    m_model->idle = idle;
    m_model->changed();
    viewport()->setCursor(Qt::ArrowCursor);
}

bool StashList::idle() const {
    return m_model->idle;
}

// A linear scan that returns the first match.
int StashList::rowOf(const QString& hash) const {
    for (qsizetype i = 0; i < m_model->entries.size(); ++i) {
        if (m_model->entries[i].hash == hash)
            return static_cast<int>(i);
    }
    return -1;
}

// Lays the parts out from right to left, each centred vertically 1 px below the card's middle. For
// example, with card.right() = 399, More starts at 399 - 6 - 32 = 361; with an 80 px Apply label,
// Apply is 108 px wide and starts at 361 - 4 - 108 = 249; View ends 4 px left of that. A row with
// no valid visual rect gives an empty rect for every part.
QRect StashList::partRect(int row, Part part) const {
    const QRect item = visualRect(m_model->index(row));
    if (!item.isValid() || part == Part::None)
        return {};
    const QRect card = item.adjusted(0, 0, -1, -kGapBelow);
    const int top = card.center().y() - kButtonHeight / 2 + 1;
    const QFontMetrics metrics(buttonFont());
    const int applyWidth = metrics.horizontalAdvance(m_model->text(Part::Apply)) + 2 * kButtonPad;
    const int viewWidth = metrics.horizontalAdvance(m_model->text(Part::View)) + 2 * kButtonPad;
    const QRect more(card.right() - kPad / 2 - kMore, card.center().y() - kMore / 2 + 1, kMore,
                     kMore);
    const QRect apply(more.left() - 4 - applyWidth, top, applyWidth, kButtonHeight);
    const QRect view(apply.left() - 4 - viewWidth, top, viewWidth, kButtonHeight);
    switch (part) {
    case Part::View:
        return view;
    case Part::Apply:
        return apply;
    case Part::More:
        return more;
    case Part::None:
        break;
    }
    return {};
}

// Returns the first part whose rect contains the point; the title area and the gap below the card
// give None.
StashList::Part StashList::partAt(int row, const QPoint& point) const {
    for (const Part part : {Part::View, Part::Apply, Part::More}) {
        if (partRect(row, part).contains(point))
            return part;
    }
    return Part::None;
}

// The entry is copied by value so the action handlers keep it even if the list is replaced while
// the menu is open. The menu frees itself on close. It opens under the More button, or at the
// global origin when that button has no valid rect.
QMenu* StashList::openMenu(int row) {
    if (!m_model->idle || row < 0 || row >= m_model->entries.size())
        return nullptr;
    const GitStash stash = m_model->entries.at(row);
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("stash-menu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    const ThemeColors& colors = Theme::colors();
    QAction* pop = menu->addAction(icons::icon(u"unarchive", 16, colors.onSurfaceVariant),
                                   localize(QStringLiteral("popStash"), locale()));
    pop->setObjectName(QStringLiteral("stash-pop"));
    QAction* drop = menu->addAction(icons::icon(u"delete", 16, colors.error),
                                    localize(QStringLiteral("dropStash"), locale()));
    drop->setObjectName(QStringLiteral("stash-drop"));
    // QMenu hides itself before it triggers, so the dialog's confirmation opens after it.
    connect(pop, &QAction::triggered, this, [this, stash] { emit popRequested(stash); });
    connect(drop, &QAction::triggered, this, [this, stash] { emit dropRequested(stash); });
    const QRect more = partRect(row, Part::More);
    menu->popup(viewport()->mapToGlobal(more.isValid() ? more.bottomLeft() : QPoint()));
    return menu;
}

// Acts only while idle and for rows inside the model; More opens the menu rather than emitting a
// signal.
void StashList::act(int row, Part part) {
    if (!m_model->idle || row < 0 || row >= m_model->entries.size())
        return;
    const GitStash stash = m_model->entries.at(row);
    switch (part) {
    case Part::View:
        emit viewRequested(stash);
        break;
    case Part::Apply:
        emit applyRequested(stash);
        break;
    case Part::More:
        openMenu(row);
        break;
    case Part::None:
        break;
    }
}

void StashList::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    if (current.isValid()) {
        const int row = current.row();
        // The keypad flag is masked out so the numpad Enter counts the same as Return.
        const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && (mods == Qt::NoModifier || mods == Qt::ControlModifier)) {
            act(row, mods == Qt::ControlModifier ? Part::Apply : Part::View);
            event->accept();
            return;
        }
        // Delete emits directly instead of going through act, and it is accepted even when not
        // idle so the base view never handles it.
        if (event->key() == Qt::Key_Delete && mods == Qt::NoModifier) {
            if (m_model->idle)
                emit dropRequested(m_model->entries.at(row));
            event->accept();
            return;
        }
        // The menu key opens the menu with any modifiers, F10 only with Shift; openMenu itself
        // refuses while not idle.
        if (event->key() == Qt::Key_Menu ||
            (event->key() == Qt::Key_F10 && mods == Qt::ShiftModifier)) {
            openMenu(row);
            event->accept();
            return;
        }
    }
    QListView::keyPressEvent(event);
}

// m_parts sees the press before the base class moves the current index.
void StashList::mousePressEvent(QMouseEvent* event) {
    m_parts.press(event);
    QListView::mousePressEvent(event);
}

void StashList::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    // m_parts reports the row and part of a completed click on a button, which act then carries
    // out.
    if (const auto clicked = m_parts.release(event))
        act(clicked->first, clicked->second);
}

void StashList::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    // The predicate returns the idle flag for every row and part.
    m_parts.move(event, [this](int, Part) { return m_model->idle; });
}

bool StashList::viewportEvent(QEvent* event) {
    m_parts.viewportEvent(event);
    return QListView::viewportEvent(event);
}

// A locale change refreshes the labels, the accessible name and every row, since the button widths
// depend on the translated text.
void StashList::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        m_model->locale = locale();
        setAccessibleName(localize(QStringLiteral("stashTitle"), locale()));
        m_model->changed();
    }
}

} // namespace corvant
