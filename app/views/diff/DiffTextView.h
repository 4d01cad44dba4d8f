#pragma once

#include <QStringList>
#include <QTextEdit>

class QTimer;

namespace corvant {

class DiffHighlighter;

// Read-only lines of a diff, each coloured by its class; text can be selected across lines and
// copied. Line backgrounds are painted only for the visible lines and follow the theme.
class DiffTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit DiffTextView(QWidget* parent = nullptr);

    void setLines(const QStringList& lines);
    const QStringList& lines() const { return m_lines; }
    int lineCount() const;
    // "diff-<class>-<index>" of a line; empty outside the lines.
    QString lineIdentity(int index) const;
    // When on, the view is exactly as tall as its lines and never scrolls vertically.
    void setFitToContents(bool fit);
    // Where a line is drawn, in viewport coordinates.
    QRectF lineRect(int index) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void restyle();
    void updateHeight();

    QStringList m_lines;
    DiffHighlighter* m_highlighter = nullptr;
    QTimer* m_restyle = nullptr;
    bool m_fit = false;
};

} // namespace corvant
