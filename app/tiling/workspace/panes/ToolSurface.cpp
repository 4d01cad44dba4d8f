#include "tiling/workspace/panes/ToolSurface.h"

#include "ui/theme/Theme.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

namespace corvant {

namespace {
constexpr int margin = 8;
} // namespace

ToolSurface::ToolSurface(KeyboardDialog* dialog, QWidget* parent)
    : QWidget(parent)
    , m_dialog(dialog) {
    // The dialogs' contents scroll on their own where they need to; a second scroll area
    // around them would stretch their wrapped texts.
    auto* column = this;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(margin, margin, margin, margin);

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
        if (button->objectName() == QLatin1String("dialog-button-close"))
            continue;
        button->setParent(column);
        row->addWidget(button);
        button->show();
        any = true;
    }
    if (any)
        layout->addLayout(row);
    else
        delete row;
    connect(dialog, &QDialog::finished, this, &ToolSurface::finished);
}

} // namespace corvant
