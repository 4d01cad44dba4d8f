/*
 * Colours each block's whole text in its diff class colour and stores the class number as the
 * block state, which DiffTextView reads to paint backgrounds.
 */
#include "views/diff/DiffHighlighter.h"
#include "views/diff/DiffLine.h"

namespace corvant {

void DiffHighlighter::highlightBlock(const QString& text) {
    const DiffLineStyle lineStyle = diffLine(text, currentBlock().blockNumber(), Theme::colors());
    setCurrentBlockState(static_cast<int>(lineStyle.lineClass));
    QTextCharFormat format;
    format.setForeground(lineStyle.text);
    setFormat(0, static_cast<int>(text.size()), format);
}

} // namespace corvant
