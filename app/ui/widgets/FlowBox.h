#pragma once

#include <QList>
#include <QWidget>

namespace corvant {

// Widgets in a row that wraps onto more rows when it is narrower than all of them together.
// The keyboard visits them in the order they were added.
class FlowBox : public QWidget {
    Q_OBJECT
public:
    explicit FlowBox(QWidget* parent = nullptr);
    void add(QWidget* widget);
    // Whether the box may be narrower than its widest widget (which is then cut short, as a
    // chip of a long text may be); by default it may.
    void setKeepsWidgetsWhole(bool whole);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return place(width, false); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Lays the widgets out for `width` (moving them when `apply`); returns the height used.
    int place(int width, bool apply) const;
    QList<QWidget*> m_widgets;
    bool m_whole = false;
};

} // namespace corvant
