#pragma once

#include <QSyntaxHighlighter>

namespace corvant {

// Colours the text of each diff line by its class and stores the class as the block state,
// which the view reads to paint line backgrounds.
class DiffHighlighter : public QSyntaxHighlighter {
    Q_OBJECT
public:
    using QSyntaxHighlighter::QSyntaxHighlighter;

protected:
    void highlightBlock(const QString& text) override;
};

} // namespace corvant
