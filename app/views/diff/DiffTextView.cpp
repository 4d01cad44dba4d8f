/*
 * Shows diff lines in a read-only, unwrapped text edit. setLines loads the text and spaces the
 * lines. DiffHighlighter colours each block's text and stores its class, and paintEvent fills
 * backgrounds behind the visible changed lines before the base class draws the text. Theme changes
 * reach text colours through a 60 ms single-shot timer but reach backgrounds on every paint. With
 * fit-to-contents on, updateHeight sizes the widget to the whole document after each load and
 * resize.
 */
#include "views/diff/DiffTextView.h"
#include "views/diff/DiffHighlighter.h"
#include "views/diff/DiffLine.h"

#include <QAbstractTextDocumentLayout>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QTextBlock>
#include <QTimer>

#include <cmath>

namespace corvant {

namespace {
constexpr double lineHeightFactor = 1.55;
constexpr int horizontalPadding = 8;
} // namespace

DiffTextView::DiffTextView(QWidget* parent)
    : QTextEdit(parent) {
    setObjectName(QStringLiteral("diff-lines"));
    setReadOnly(true);
    setAcceptRichText(false);
    setUndoRedoEnabled(false);
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    setLineWrapMode(QTextEdit::NoWrap);
    setFrameShape(QFrame::NoFrame);
    setFont(Theme::monoFont(style::fontBody, QFont::Medium));
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QTextEdit { background: transparent; border: none; }"));
    document()->setDocumentMargin(horizontalPadding);
    // Parented to the document, so it lives as long as the text it colours.
    m_highlighter = new DiffHighlighter(document());
    // Text colours are re-applied at most every 60 ms while the theme animates: re-colouring
    // relays out the whole text. Backgrounds are painted from the current theme every frame.
    m_restyle = new QTimer(this);
    m_restyle->setSingleShot(true);
    m_restyle->setInterval(60);
    connect(m_restyle, &QTimer::timeout, this, &DiffTextView::restyle);
    // The timer is started only when idle, so a burst of theme changes yields one rehighlight 60
    // ms after the first. Using m_restyle as the context object ends the connection together with
    // the timer.
    connect(Theme::instance(), &Theme::changed, m_restyle, [this] {
        if (!m_restyle->isActive())
            m_restyle->start();
    });
}

void DiffTextView::setLines(const QStringList& lines) {
    m_lines = lines;
    setPlainText(lines.join(u'\n'));
    // Lines 1.55 times the font's height, the text centred in them.
    const double margin = std::round(fontMetrics().height() * (lineHeightFactor - 1) / 2);
    QTextCursor cursor(document());
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    // Margins between blocks collapse: all of the gap goes below each line, and lineRect()
    // spreads it evenly above and below.
    format.setBottomMargin(2 * margin);
    cursor.mergeBlockFormat(format);
    // Puts the caret and the scroll position back at the first line after the text is replaced.
    moveCursor(QTextCursor::Start);
    updateHeight();
}

int DiffTextView::lineCount() const {
    return document()->blockCount();
}

QString DiffTextView::lineIdentity(int index) const {
    if (index < 0 || index >= m_lines.size())
        return {};
    return diffLineIdentity(m_lines[index], index);
}

QRectF DiffTextView::lineRect(int index) const {
    const QTextBlock block = document()->findBlockByNumber(index);
    if (!block.isValid())
        return {};
    // Half the gap is added above and below the block's layout rect, and the scroll offsets turn
    // document coordinates into viewport coordinates.
    const qreal half = block.blockFormat().bottomMargin() / 2;
    return document()
        ->documentLayout()
        ->blockBoundingRect(block)
        .adjusted(0, -half, 0, half)
        .translated(-horizontalScrollBar()->value(), -verticalScrollBar()->value());
}

void DiffTextView::setFitToContents(bool fit) {
    m_fit = fit;
    setVerticalScrollBarPolicy(fit ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    updateHeight();
}

void DiffTextView::updateHeight() {
    if (!m_fit)
        return;
    // The vertical bar is off while fitting, so only a visible horizontal bar and the frame add to
    // the document's height.
    int height = static_cast<int>(std::ceil(document()->size().height()));
    if (horizontalScrollBar()->isVisible())
        height += horizontalScrollBar()->height();
    setFixedHeight(height + 2 * frameWidth());
}

void DiffTextView::restyle() {
    m_highlighter->rehighlight();
}

void DiffTextView::resizeEvent(QResizeEvent* event) {
    QTextEdit::resizeEvent(event);
    updateHeight();
}

void DiffTextView::paintEvent(QPaintEvent* event) {
    {
        QPainter painter(viewport());
        const ThemeColors& colors = Theme::colors();
        const QRect exposed = event->rect();
        // Starts one block before the block under the exposed top, because a line's rect reaches
        // half a gap above its block.
        const int first = cursorForPosition(QPoint(0, exposed.top())).blockNumber();
        for (QTextBlock block = document()->findBlockByNumber(std::max(0, first - 1));
             block.isValid(); block = block.next()) {
            const QRectF bounds = lineRect(block.blockNumber());
            if (bounds.top() > exposed.bottom())
                break;
            // A negative state means the block has not been highlighted yet; context lines never
            // get a background.
            if (block.userState() < 0 ||
                static_cast<DiffLineClass>(block.userState()) == DiffLineClass::Context)
                continue;
            // Colours come from the theme at this frame, not from the highlighter's last pass, so
            // backgrounds follow the theme animation without waiting for the timer.
            const DiffLineStyle lineStyle = diffLine(block.text(), block.blockNumber(), colors);
            if (lineStyle.background)
                painter.fillRect(QRectF(0, bounds.top(), viewport()->width(), bounds.height()),
                                 *lineStyle.background);
        }
    }
    // Drawn after the backgrounds so the text lies over them, and before the outline so the
    // outline lies over the text.
    QTextEdit::paintEvent(event);
    // The lines take keys (moving, selecting, the line commands): the focus shows as an outline.
    if (hasFocus()) {
        QPainter painter(viewport());
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(Theme::colors().primary, 2));
        painter.drawRoundedRect(QRectF(viewport()->rect()).adjusted(1, 1, -1, -1), style::rowRadius,
                                style::rowRadius);
    }
}

// Repaints the viewport so the focus outline appears; focusOutEvent does the same to remove it.
void DiffTextView::focusInEvent(QFocusEvent* event) {
    QTextEdit::focusInEvent(event);
    viewport()->update();
}

void DiffTextView::focusOutEvent(QFocusEvent* event) {
    QTextEdit::focusOutEvent(event);
    viewport()->update();
}

} // namespace corvant
