/*
 * Turns a KeyboardDialog into pane content: the dialog becomes a hidden child, its content and
 * every button except the close button move into a scrolling column, and the dialog's finished
 * signal is forwarded as the surface's own.
 */
#include "tiling/workspace/panes/ToolSurface.h"

#include "ui/theme/Theme.h"
#include "ui/widgets/KeyboardDialog.h"
#include "ui/widgets/Ui.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace corvant {

namespace {
constexpr int margin = 8;
constexpr int lowestColumn = 340;
} // namespace

ToolSurface::ToolSurface(KeyboardDialog* dialog, QWidget* parent)
    : QWidget(parent)
    , m_dialog(dialog) {
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("surface-scroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    // The controls inside take the focus, not the frame around them.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    outer->addWidget(scroll);

    auto* column = new QWidget(scroll);
    column->setObjectName(QStringLiteral("surface-column"));
    // The text scale is clamped to 1–2, so the column's minimum height runs from 340 to 680; e.g.
    // a scale of 1.25 gives 425.
    const double scale = std::clamp(ui::textScale(this), 1.0, 2.0);
    column->setMinimumHeight(static_cast<int>(lowestColumn * scale));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(margin, margin, margin, margin);
    scroll->setWidget(column);

    // Without WA_DeleteOnClose, closing the dialog does not delete it under the surface; the
    // Qt::Widget flag turns it from a window into a plain child.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    dialog->setParent(this, Qt::Widget);
    dialog->hide();
    if (QWidget* content = dialog->content()) {
        content->setParent(column);
        layout->addWidget(content, 1);
        content->show();
    }
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    bool any = false;
    for (QPushButton* button : dialog->buttons()) {
        // The close button stays with the hidden dialog, so it never shows.
        if (button->objectName() == QLatin1String("dialog-button-close"))
            continue;
        button->setParent(column);
        row->addWidget(button);
        button->show();
        any = true;
    }
    // The row is added only when it holds a button; otherwise it was never parented and is deleted
    // here.
    if (any)
        layout->addLayout(row);
    else
        delete row;
    connect(dialog, &QDialog::finished, this, &ToolSurface::finished);
}

} // namespace corvant
