#pragma once

#include <QPointer>
#include <QWidget>

namespace corvant {

class KeyboardDialog;

// Lets a dialog's view serve as a pane: the dialog's content fills the window in a column with
// its buttons below (all but a plain "close", which a window does not need), 8 pixels in from
// the edges. The dialog itself stays hidden and owned here, so its logic keeps running. A pane
// lower than 340 pixels (times the text scale) scrolls the column instead of squeezing it.
class ToolSurface : public QWidget {
    Q_OBJECT
public:
    ToolSurface(KeyboardDialog* dialog, QWidget* parent = nullptr);
    KeyboardDialog* dialog() const { return m_dialog; }

signals:
    // The dialog ended (saved, closed): the pane decides what follows.
    void finished(int result);

private:
    QPointer<KeyboardDialog> m_dialog;
};

} // namespace corvant
