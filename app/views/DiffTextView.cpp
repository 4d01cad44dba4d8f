/*
 * Shows diff lines read-only but selectable, one text block per line, with line spacing raised to
 * 155 % and colours from a DiffHighlighter on its document. Before the base class paints the text,
 * a coloured band is painted under each visible line whose class is not context. In fit mode the
 * view takes the height of all its lines and drops the vertical scroll bar; that height is
 * recomputed when the text, the font or the size changes. A theme change rehighlights the
 * document.
 */
#include "views/DiffTextView.h"
#include "views/DiffHighlighter.h"
#include "views/DiffLine.h"

#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>

#include <cmath>

namespace corvant {

namespace {
constexpr double lineHeightFactor = 1.55;
constexpr int horizontalPadding = 8;
} // namespace

DiffTextView::DiffTextView(QWidget* parent) : QPlainTextEdit(parent) {
    setObjectName(QStringLiteral("diff-lines"));
    setReadOnly(true);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::monoFont(style::fontBody - 1, QFont::Medium));
    setBackgroundVisible(false);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; border: none; }"));
    // The margin pads left and right, and also top and bottom, which updateHeight() counts.
    document()->setDocumentMargin(horizontalPadding);
    m_highlighter = new DiffHighlighter(document());
    connect(Theme::instance(), &Theme::changed, this, &DiffTextView::restyle);
}

void DiffTextView::setLines(const QStringList& lines) {
    m_lines = lines;
    // The lines are kept so lineIdentity() can read each one by index.
    setPlainText(lines.join(u'\n'));
    // Taller lines than the font's own, for reading.
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    // Proportional heights are in percent: 1.55 × 100 gives 155.
    format.setLineHeight(lineHeightFactor * 100, QTextBlockFormat::ProportionalHeight);
    cursor.mergeBlockFormat(format);
    // The cursor returns to the start so the view opens at the first line.
    moveCursor(QTextCursor::Start);
    updateHeight();
}

QString DiffTextView::lineIdentity(int index) const {
    if (index < 0 || index >= m_lines.size())
        return {};
    // An index outside the lines gives an empty identity.
    return diffLineIdentity(m_lines[index], index);
}

int DiffTextView::lineHeight() const {
    // A font 14 pixels high gives ceil(21.7) = 22.
    return static_cast<int>(std::ceil(fontMetrics().height() * lineHeightFactor));
}

void DiffTextView::setFitToContents(bool fit) {
    m_fit = fit;
    setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    updateHeight();
}

void DiffTextView::updateHeight() {
    if (!m_fit)
        return;
    // No wrapping keeps every block one line high, so the first block's height is taken for all of
    // them.
    const qreal perLine = blockBoundingRect(document()->firstBlock()).height();
    const int lines = std::max(1, document()->blockCount());
    // With 22 pixels per line, 10 lines and a margin of 8: ceil(220 + 16) = 236.
    int height = static_cast<int>(std::ceil(perLine * lines + 2 * document()->documentMargin()));
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->sizeHint().height();
    setFixedHeight(height + 2 * frameWidth());
}

void DiffTextView::restyle() { m_highlighter->rehighlight(); }

void DiffTextView::changeEvent(QEvent* event) {
    QPlainTextEdit::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        updateHeight();
}

void DiffTextView::resizeEvent(QResizeEvent* event) {
    QPlainTextEdit::resizeEvent(event);
    updateHeight();
}

void DiffTextView::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        const ThemeColors& colors = Theme::colors();
        const QRect exposed = event->rect();
        const QPointF offset = contentOffset();
        for (QTextBlock block = firstVisibleBlock(); block.isValid(); block = block.next()) {
            const QRectF bounds = blockBoundingGeometry(block).translated(offset);
            if (bounds.top() > exposed.bottom())
                break;
            const auto lineClass = static_cast<DiffLineClass>(block.userState());
            // A negative state marks a block with no class set yet; such blocks and context lines
            // get no band.
            if (lineClass == DiffLineClass::Context || block.userState() < 0)
                continue;
            const DiffLineStyle lineStyle = diffLine(block.text(), block.blockNumber(), colors);
            if (lineStyle.background)
                painter.fillRect(QRectF(0, bounds.top(), viewport()->width(), bounds.height()),
                                 *lineStyle.background);
        }
    }
    // The text is painted after, over the bands.
    QPlainTextEdit::paintEvent(event);
}

} // namespace corvant
