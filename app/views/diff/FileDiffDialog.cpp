#include "views/diff/FileDiffDialog.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"
#include "views/diff/FileDiffView.h"

#include <QLabel>

namespace corvant {

FileDiffDialog::FileDiffDialog(const QString& path, const GitFileDiff& diff, QWidget* parent)
    : KeyboardDialog(QString(), parent) {
    setObjectName(QStringLiteral("file-diff-dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setPlainTitle(ui::oneLineName(path));
    titleLabel()->setFont(Theme::uiFont(style::fontTitle, QFont::DemiBold));
    m_view = new FileDiffView(diff);
    m_view->setMinimumSize(320, 200);
    setContent(m_view);
    addCloseButton();
    resize(900 + 2 * style::spacingXl, 620 + 120);
}

} // namespace corvant
