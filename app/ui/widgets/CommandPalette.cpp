/*
 * A keyboard-driven command picker. The constructor hands the entries and the recent list to
 * m_model and places a search field above a list painted by PaletteDelegate; each keystroke
 * refilters the model. The event filter lets Up, Down and Enter in the search field move the
 * selection and run an entry without leaving the field. activate closes the palette, which then
 * deletes itself, and runs the entry's action later from the event loop.
 */
#include "ui/widgets/CommandPalette.h"

#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QTimer>
#include <QVBoxLayout>

namespace corvant {

namespace {

// A row: the title with its matched letters bold in the primary colour, the detail (keys, a
// path) right-aligned and muted, and the reason under the title when the entry cannot run.
class PaletteDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const int line = option.fontMetrics.height();
        const bool reason = !index.data(PaletteModel::DisabledReasonRole).toString().isEmpty();
        // One line of text per row, plus 16 pixels for the 8-pixel top and bottom insets used by
        // paint. A row with a disabled reason gets a second line, so with 17-pixel lines rows are
        // 33 or 50 pixels high.
        return {option.rect.width(), line * (reason ? 2 : 1) + 16};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const ThemeColors& colors = Theme::colors();
        painter->save();
        const bool selected = option.state & QStyle::State_Selected;
        if (selected) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(colors.primaryContainer);
            painter->drawRoundedRect(QRectF(option.rect).adjusted(2, 1, -2, -1), 8, 8);
        }
        const QString reason = index.data(PaletteModel::DisabledReasonRole).toString();
        const QColor text = selected ? colors.onPrimaryContainer : colors.onSurface;
        const QColor muted = selected ? colors.onPrimaryContainer : colors.onSurfaceVariant;
        const QRect area = option.rect.adjusted(12, 8, -12, -8);
        const QFontMetrics metrics(option.font);

        const QString detail = index.data(PaletteModel::DetailRole).toString();
        int detailWidth = 0;
        if (!detail.isEmpty()) {
            // The extra 16 pixels keep a gap between the title and the detail; the title stops at
            // this column.
            detailWidth = metrics.horizontalAdvance(detail) + 16;
            painter->setPen(muted);
            painter->drawText(
                QRect(area.right() - detailWidth, area.top(), detailWidth, metrics.height()),
                Qt::AlignRight | Qt::AlignVCenter, detail);
        }

        // The title, one run of matched or unmatched letters at a time.
        const QString title = index.data(Qt::DisplayRole).toString();
        const QList<int> matched = index.data(PaletteModel::MatchPositionsRole).value<QList<int>>();
        QFont bold = option.font;
        bold.setBold(true);
        const QFontMetrics boldMetrics(bold);
        const int limit = area.right() - detailWidth;
        int x = area.left();
        // Each character is drawn separately so matched and unmatched letters can differ in weight
        // and colour. Match positions are indices into the title, x advances by the width in the
        // font just used, and drawing stops once x reaches the detail column.
        for (int i = 0; i < title.size() && x < limit; ++i) {
            const bool hit = matched.contains(i);
            painter->setFont(hit ? bold : option.font);
            painter->setPen(hit ? (selected ? colors.onPrimaryContainer : colors.primary)
                                : (reason.isEmpty() ? text : muted));
            const QString glyph = title.mid(i, 1);
            painter->drawText(QPoint(x, area.top() + metrics.ascent()), glyph);
            x += (hit ? boldMetrics : metrics).horizontalAdvance(glyph);
        }
        if (!reason.isEmpty()) {
            painter->setFont(option.font);
            painter->setPen(muted);
            // The reason goes on the second line that sizeHint reserved, cut with an ellipsis to
            // the width of the area.
            painter->drawText(
                QRect(area.left(), area.top() + metrics.height(), area.width(), metrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter,
                metrics.elidedText(reason, Qt::ElideRight, area.width()));
        }
        painter->restore();
    }
};

} // namespace

CommandPalette::CommandPalette(QList<PaletteEntry> entries, QStringList recent, QWidget* parent)
    : KeyboardDialog(QString(), parent) {
    setObjectName(QStringLiteral("command-palette"));
    const QLocale loc = locale();
    setPlainTitle(setupText(loc, QStringLiteral("Палитра команд"), QStringLiteral("Палітра команд"),
                            QStringLiteral("Command palette")));
    // The palette deletes itself when closed, which is why activate copies what it needs out of
    // the entry before closing.
    setAttribute(Qt::WA_DeleteOnClose);
    m_model.setRecent(std::move(recent));
    m_model.setEntries(std::move(entries));

    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("palette-search"));
    m_search->setPlaceholderText(setupText(loc, QStringLiteral("Команда, ветка, файл или коммит"),
                                           QStringLiteral("Команда, гілка, файл або коміт"),
                                           QStringLiteral("A command, branch, file or commit")));
    layout->addWidget(m_search);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("palette-results"));
    m_list->setModel(&m_model);
    m_list->setItemDelegate(new PaletteDelegate(m_list));
    m_list->setUniformItemSizes(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setMinimumSize(560, 320);
    layout->addWidget(m_list, 1);
    setContent(body);
    addCloseButton();

    connect(m_search, &QLineEdit::textChanged, this, [this](const QString& text) {
        m_model.setQuery(text);
        selectRow(0);
    });
    connect(m_list, &QListView::activated, this,
            [this](const QModelIndex& index) { activate(index.row()); });
    selectRow(0);
    // Focus moves to the search field from the event loop, after the dialog has been shown.
    QTimer::singleShot(0, m_search, [this] { m_search->setFocus(Qt::PopupFocusReason); });
    resize(640, 460);
}

void CommandPalette::selectRow(int row) {
    if (row < 0 || row >= m_model.rowCount())
        return;
    m_list->setCurrentIndex(m_model.index(row));
}

bool CommandPalette::activate(int row) {
    if (row < 0 || row >= m_model.rowCount())
        return false;
    const PaletteEntry& entry = m_model.entry(row);
    if (!entry.disabledWhy.isEmpty() || !entry.run)
        return false;
    // The action and id are copied out of the entry because the lambda below runs after close(),
    // when the palette and its model may already be gone.
    const std::function<void()> run = entry.run;
    const QString id = entry.id;
    emit entryRun(id);
    // Closed first, so that a dialog the entry opens is not stacked on the palette.
    QPointer<QWidget> owner = parentWidget();
    close();
    // The action is posted to the parent, or to the application if there is no parent or it has
    // been destroyed; the QPointer reads null in that case. The lambda holds only its own copy of
    // run, not this.
    QTimer::singleShot(0, owner ? static_cast<QObject*>(owner.data()) : qApp, [run] { run(); });
    return true;
}

bool CommandPalette::eventFilter(QObject* watched, QEvent* event) {
    // The frame filters the application's key presses; the search field and the list answer
    // the keys of the palette before it.
    auto* widget = qobject_cast<QWidget*>(watched);
    // The frame filters from its own construction on, before the list exists.
    const bool ours = widget && m_list && m_search &&
                      (widget == m_search || widget == m_list || m_list->isAncestorOf(widget));
    if (ours && event->type() == QEvent::KeyPress && isVisible()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const int row = m_list->currentIndex().isValid() ? m_list->currentIndex().row() : 0;
        switch (key->key()) {
        case Qt::Key_Down:
            // Up and Down are handled here only in the search field; from the list they pass on to
            // the base filter.
            if (widget != m_search)
                break;
            // Clamped to the last row: with 5 rows, Down on row 4 stays on 4. With no rows the
            // clamp gives −1, which selectRow ignores.
            selectRow(std::min(row + 1, m_model.rowCount() - 1));
            return true;
        case Qt::Key_Up:
            if (widget != m_search)
                break;
            selectRow(std::max(row - 1, 0));
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // Enter runs the current row, or row 0 if there is none. The key is consumed even when
            // the entry cannot run.
            activate(row);
            return true;
        default:
            break;
        }
    }
    // Every other event, including keys in widgets outside the palette, goes to KeyboardDialog's
    // filter.
    return KeyboardDialog::eventFilter(watched, event);
}

} // namespace corvant
