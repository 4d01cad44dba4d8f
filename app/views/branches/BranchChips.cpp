/*
 * Shows the local branches as wrapping chips in a QListView: BranchChipsModel holds the branches,
 * a busy flag and the locale, BranchChipDelegate sizes and paints each chip, and the view flows
 * them left to right with wrapping. Chip geometry comes from partRect, which the delegate uses for
 * painting and tooltips and hitPart uses for clicks; m_parts tracks the hovered row and part and
 * turns mouse events into clicks. Every click or key goes through act, which checks actionable
 * before emitting checkoutRequested or deleteRequested. Outside fill mode the widget fixes its own
 * height to the rows the chips take, from one to maxRows.
 */
#include "views/branches/BranchChips.h"

#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QAbstractListModel>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QToolTip>

#include <algorithm>
#include <cmath>

namespace corvant {

namespace {

// A chip is 32 pixels high; with kSpacing on each side its list item is 40, the height of one row.
constexpr int kChipHeight = 32;
constexpr int kPadLeft = 10;
constexpr int kPadRight = 6;
constexpr int kMark = 20; // the delete mark's box
constexpr int kGlyph = 16;
constexpr int kGap = 6;
constexpr int kSpacing = 4; // around every chip: 8 between two

QFont chipFont(bool strong) {
    return Theme::uiFont(style::fontBody, strong ? QFont::Bold : QFont::Normal);
}

QString chipText(const GitBranch& branch) {
    // The current branch gets a dot in front and a name that is not UTF-8 a warning sign; sizeHint
    // and paint both measure this same text.
    return (branch.current ? QStringLiteral("● ") : QString()) +
           (branch.nameNotUtf8 ? QStringLiteral("⚠ ") : QString()) + ui::oneLineName(branch.name);
}

} // namespace

class BranchChipsModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    QList<GitBranch> branches;
    bool busy = false;
    QLocale locale;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(branches.size());
    }

    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid() || index.row() >= branches.size())
            return {};
        const GitBranch& branch = branches[index.row()];
        switch (role) {
        case Qt::DisplayRole:
            return chipText(branch);
        case Qt::AccessibleTextRole:
            // The accessible name says the branch is current in words, as the painted dot is left
            // out here.
            return branch.current ? QString(localize(QStringLiteral("currentBranch"), locale) +
                                            QStringLiteral(": ") + ui::oneLineName(branch.name))
                                  : ui::oneLineName(branch.name);
        case Qt::AccessibleDescriptionRole:
            return removeText(branch);
        default:
            return {};
        }
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren
                               : Qt::NoItemFlags;
    }

    // The delete mark's tooltip: why it does nothing on the current branch, else what it does.
    QString removeText(const GitBranch& branch) const {
        return branch.current ? localize(QStringLiteral("cannotDeleteTheCurrentBranch"), locale)
                              : localize(QStringLiteral("Удалить ветку ") + branch.name, locale);
    }

    void set(const QList<GitBranch>& next) {
        // Compares names in order only; other fields such as current may differ.
        const auto sameNames = [&] {
            if (next.size() != branches.size())
                return false;
            for (qsizetype i = 0; i < next.size(); ++i) {
                if (next[i].name != branches[i].name)
                    return false;
            }
            return true;
        };
        // With the same names in the same order every row keeps its index, so a dataChanged
        // repaint keeps the selection and scroll position that a reset would lose.
        if (sameNames()) {
            branches = next;
            if (!branches.isEmpty())
                emit dataChanged(index(0), index(static_cast<int>(branches.size()) - 1));
            return;
        }
        beginResetModel();
        branches = next;
        endResetModel();
    }

    // Repaints every chip after a busy or locale change without touching rows; an empty list has
    // no range to signal.
    void changed() {
        if (!branches.isEmpty())
            emit dataChanged(index(0), index(static_cast<int>(branches.size()) - 1));
    }
};

// Paints a chip from the view's hover, focus and busy state.
class BranchChipDelegate : public QStyledItemDelegate {
public:
    explicit BranchChipDelegate(BranchChips* view)
        : QStyledItemDelegate(view)
        , m_view(view) {}

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override {
        const auto* model = static_cast<const BranchChipsModel*>(index.model());
        const GitBranch& branch = model->branches.at(index.row());
        // Rounded up: a whole pixel short and the name is drawn elided.
        const int text = static_cast<int>(
            std::ceil(QFontMetricsF(chipFont(branch.current)).horizontalAdvance(chipText(branch))));
        // The width is the padded text plus the mark, so partRect's name box comes out exactly as
        // wide as the text: with text 100 the item is 10+100+6+20+6 plus 8 = 150 wide, the chip
        // 142, the mark starts 26 from its right end and the name box is 142-26-6-10 = 100. Names
        // wider than 420 are capped here and elided in paint.
        const int width = kPadLeft + std::min(text, 420) + kGap + kMark + kPadRight;
        return {width + 2 * kSpacing, kChipHeight + 2 * kSpacing};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const auto* model = static_cast<const BranchChipsModel*>(index.model());
        const GitBranch& branch = model->branches.at(index.row());
        const ThemeColors& colors = Theme::colors();
        // The same inset partRect uses, so what is painted and what is hit agree.
        const QRect chip = option.rect.adjusted(kSpacing, kSpacing, -kSpacing, -kSpacing);
        const bool hoverRow = m_view->m_parts.hoverRow() == index.row();
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(QPen(branch.current ? colors.primary : colors.cardBorder, 1));
        painter->setBrush(branch.current ? colors.primaryContainer : colors.surfaceContainer);
        painter->drawRoundedRect(QRectF(chip).adjusted(0.5, 0.5, -0.5, -0.5), 9, 9);
        const bool enabled = m_view->actionable(index.row());
        // The hover tint covers the chip only while the pointer is on its body rather than on the
        // mark, and only on a chip that can act.
        if (enabled && hoverRow && m_view->m_parts.hoverPart() == BranchChips::Part::Chip) {
            QColor fill = colors.onSurface;
            fill.setAlphaF(0.06f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawRoundedRect(QRectF(chip).adjusted(1, 1, -1, -1), 8, 8);
        }
        if (option.state & QStyle::State_HasFocus) {
            painter->setPen(QPen(colors.primary, 2));
            painter->setBrush(Qt::NoBrush);
            painter->drawRoundedRect(QRectF(chip).adjusted(1, 1, -1, -1), 8, 8);
        }
        const QRect mark = m_view->partRect(index.row(), BranchChips::Part::Remove);
        const QFont font = chipFont(branch.current);
        painter->setFont(font);
        // The current branch keeps its container's text color even while busy; other chips dim
        // while busy.
        painter->setPen(branch.current ? colors.onPrimaryContainer
                        : model->busy  ? colors.onSurfaceVariant
                                       : colors.onSurface);
        const QRect text = m_view->partRect(index.row(), BranchChips::Part::Name);
        painter->drawText(
            text, Qt::AlignLeft | Qt::AlignVCenter,
            QFontMetrics(font).elidedText(chipText(branch), Qt::ElideMiddle, text.width()));
        if (enabled && hoverRow && m_view->m_parts.hoverPart() == BranchChips::Part::Remove) {
            QColor fill = colors.onSurface;
            fill.setAlphaF(0.10f);
            painter->setPen(Qt::NoPen);
            painter->setBrush(fill);
            painter->drawEllipse(mark);
        }
        QColor glyph = colors.onSurfaceVariant;
        // The close glyph is drawn on every chip, at half alpha where it cannot act, centred in
        // the 20-pixel mark box: (20-16)/2 = 2 pixels in from each side.
        if (!enabled)
            glyph.setAlphaF(0.5f);
        painter->drawPixmap(mark.left() + (kMark - kGlyph) / 2, mark.top() + (kMark - kGlyph) / 2,
                            icons::pixmap(u"close", kGlyph, glyph, m_view->devicePixelRatioF()));
        painter->restore();
    }

    bool helpEvent(QHelpEvent* event, QAbstractItemView*, const QStyleOptionViewItem&,
                   const QModelIndex& index) override {
        if (!event || event->type() != QEvent::ToolTip || !index.isValid())
            return false;
        const auto* model = static_cast<const BranchChipsModel*>(index.model());
        const GitBranch& branch = model->branches.at(index.row());
        QString text;
        // Over the mark the tooltip says what deleting does or why it cannot; elsewhere it warns
        // about a non-UTF-8 name or shows the full name, which paint may have elided.
        if (m_view->partRect(index.row(), BranchChips::Part::Remove).contains(event->pos()))
            text = model->removeText(branch);
        else if (branch.nameNotUtf8)
            text = localize(QStringLiteral("nameIsNotUtf8"), model->locale);
        else
            text = ui::oneLineName(branch.name);
        QToolTip::showText(event->globalPos(), ui::plainToolTip(text), m_view->viewport(),
                           m_view->visualRect(index));
        return true;
    }

protected:
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        // Returning false leaves every click to the view's own mouse handlers and act, so the
        // delegate toggles or edits nothing.
        return false;
    }

private:
    BranchChips* m_view;
};

BranchChips::BranchChips(QWidget* parent)
    : QListView(parent)
    , m_model(new BranchChipsModel(this))
    , m_parts(this, [this](int row, const QPoint& at) { return hitPart(row, at); }) {
    setObjectName(QStringLiteral("branch-chips"));
    m_model->locale = locale();
    setAccessibleName(localize(QStringLiteral("branches"), locale()));
    setModel(m_model);
    setItemDelegate(new BranchChipDelegate(this));
    setViewMode(QListView::ListMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setResizeMode(QListView::Adjust);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    setMouseTracking(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(Theme::instance(), &Theme::changed, viewport(), qOverload<>(&QWidget::update));
}

void BranchChips::setBranches(const QList<GitBranch>& branches) {
    // Remote branches are dropped here, so every row of the model is a local branch.
    QList<GitBranch> local;
    for (const GitBranch& branch : branches) {
        if (!branch.remote)
            local.append(branch);
    }
    // The selected name is read before the model changes, since a reset leaves currentIndex
    // invalid.
    const QString current =
        currentIndex().isValid() ? m_model->branches.at(currentIndex().row()).name : QString();
    const bool reset = local.size() != m_model->branches.size();
    m_model->set(local);
    // Only when the count changed is the selection looked up again by name; a branch that went
    // away leaves nothing selected.
    if (reset && !current.isEmpty()) {
        if (const int row = rowOf(current); row >= 0)
            setCurrentIndex(m_model->index(row));
    }
    updateHeight();
}

const QList<GitBranch>& BranchChips::branches() const {
    return m_model->branches;
}

void BranchChips::setBusy(bool busy) {
    if (busy == m_model->busy)
        return;
    m_model->busy = busy;
    m_model->changed();
}

void BranchChips::setFillsHeight(bool fills) {
    if (fills == m_fillsHeight)
        return;
    m_fillsHeight = fills;
    if (fills) {
        // Clearing m_fitHeight makes sizeHint fall back to one row and makes the next updateHeight
        // see a changed height, so leaving fill mode sets a fixed height again after the maximum
        // was lifted.
        m_fitHeight = 0;
        setMinimumHeight(kChipHeight + 2 * kSpacing);
        setMaximumHeight(QWIDGETSIZE_MAX);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        updateHeight();
    }
}

int BranchChips::rowOf(const QString& name) const {
    for (qsizetype i = 0; i < m_model->branches.size(); ++i) {
        if (m_model->branches[i].name == name)
            return static_cast<int>(i);
    }
    return -1;
}

bool BranchChips::actionable(int row) const {
    // Out-of-range rows, including -1 from rowOf, are never actionable, nor is any row while busy,
    // nor the current branch.
    return row >= 0 && row < m_model->branches.size() && !m_model->busy &&
           !m_model->branches[row].current;
}

QRect BranchChips::partRect(int row, Part part) const {
    const QRect item = visualRect(m_model->index(row));
    // A row the view has not laid out, or Part::None, gives an empty rect, which contains no
    // point.
    if (!item.isValid() || part == Part::None)
        return {};
    const QRect chip = item.adjusted(kSpacing, kSpacing, -kSpacing, -kSpacing);
    if (part == Part::Chip)
        return chip;
    // The mark is 20 pixels square, 6 in from the chip's right edge; for a 32-pixel chip starting
    // at y, center().y() is y+15, so the mark spans y+6 to y+25, six pixels clear of top and
    // bottom.
    const QRect mark(chip.right() + 1 - kPadRight - kMark, chip.center().y() - kMark / 2 + 1, kMark,
                     kMark);
    if (part == Part::Remove)
        return mark;
    return {chip.left() + kPadLeft, chip.top(),
            std::max(0, mark.left() - kGap - chip.left() - kPadLeft), chip.height()};
}

QSize BranchChips::sizeHint() const {
    return {400, m_fitHeight > 0 ? m_fitHeight : kChipHeight + 2 * kSpacing};
}

void BranchChips::updateHeight() {
    if (m_fillsHeight)
        return;
    // The rows of chips the width allows, up to maxRows of them.
    doItemsLayout();
    int bottom = 0;
    if (!m_model->branches.isEmpty()) {
        const QRect last =
            visualRect(m_model->index(static_cast<int>(m_model->branches.size()) - 1));
        // Adding the scroll value turns the last chip's bottom into a content height: three rows
        // of 40 pixels put its bottom at 119, so 120.
        bottom = last.bottom() + 1 + verticalScrollBar()->value();
    }
    const int rowHeight = kChipHeight + 2 * kSpacing;
    // One row at least, so an empty list keeps one chip's height, and maxRows rows at most, beyond
    // which the view scrolls.
    const int height = std::clamp(bottom, rowHeight, maxRows * rowHeight);
    if (height != m_fitHeight) {
        m_fitHeight = height;
        setFixedHeight(height);
    }
}

void BranchChips::act(int row, Part part) {
    // Keys and clicks both reach the signals only through here, so both ignore the current branch
    // and the busy state.
    if (!actionable(row))
        return;
    const QString name = m_model->branches.at(row).name;
    if (part == Part::Remove)
        emit deleteRequested(name);
    else if (part == Part::Chip)
        emit checkoutRequested(name);
}

void BranchChips::keyPressEvent(QKeyEvent* event) {
    const QModelIndex current = currentIndex();
    // Only bare Enter and Delete are taken, and only with a current row; arrows and any key with a
    // modifier go to QListView.
    if (current.isValid() && event->modifiers() == Qt::NoModifier) {
        switch (event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            act(current.row(), Part::Chip);
            event->accept();
            return;
        case Qt::Key_Delete:
            act(current.row(), Part::Remove);
            event->accept();
            return;
        default:
            break;
        }
    }
    QListView::keyPressEvent(event);
}

BranchChips::Part BranchChips::hitPart(int row, const QPoint& at) const {
    if (partRect(row, Part::Remove).contains(at))
        return Part::Remove;
    return partRect(row, Part::Chip).contains(at) ? Part::Chip : Part::None;
}

void BranchChips::mousePressEvent(QMouseEvent* event) {
    m_parts.press(event);
    QListView::mousePressEvent(event);
}

void BranchChips::mouseReleaseEvent(QMouseEvent* event) {
    QListView::mouseReleaseEvent(event);
    // m_parts gives the row and part of a finished click, if there is one; act still checks that
    // the row may act.
    if (const auto clicked = m_parts.release(event))
        act(clicked->first, clicked->second);
}

void BranchChips::mouseMoveEvent(QMouseEvent* event) {
    QListView::mouseMoveEvent(event);
    m_parts.move(event, [this](int row, Part) { return actionable(row); });
}

bool BranchChips::viewportEvent(QEvent* event) {
    m_parts.viewportEvent(event);
    return QListView::viewportEvent(event);
}

void BranchChips::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    // A new width can change how many rows the chips wrap into.
    updateHeight();
}

void BranchChips::changeEvent(QEvent* event) {
    QListView::changeEvent(event);
    if (event->type() == QEvent::LocaleChange) {
        // The model's copy of the locale and the accessible name follow the widget's locale, then
        // every chip repaints.
        m_model->locale = locale();
        setAccessibleName(localize(QStringLiteral("branches"), locale()));
        m_model->changed();
    }
}

} // namespace corvant
