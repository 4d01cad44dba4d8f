#pragma once

#include <QCheckBox>
#include <QScrollArea>

class QLabel;

namespace corvant {

// The scrolling body of a dialog: as tall as its content up to `maxHeight`, so that a short
// dialog shows whole, and shrinking with the window the dialog has to fit in.
class DialogScroll : public QScrollArea {
    Q_OBJECT
public:
    explicit DialogScroll(QWidget* body, int maxHeight = 560, QWidget* parent = nullptr);
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

private:
    int m_maxHeight;
};

// A check box whose text wraps over as many lines as it needs: the box and a label beside it;
// a click on the label toggles the box, and the box carries the text as its accessible name.
class WrappingCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit WrappingCheckBox(const QString& text, QWidget* parent = nullptr);
    QCheckBox* box() const { return m_box; }
    QLabel* label() const { return m_label; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QCheckBox* m_box = nullptr;
    QLabel* m_label = nullptr;
};

} // namespace corvant
