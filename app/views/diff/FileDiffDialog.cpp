/*
 * Wraps one FileDiffView in a closable dialog and, once line commands are on, forwards their
 * requests. setDiff swaps in a new view built from a changed diff.
 */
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

void FileDiffDialog::enableLineActions() {
    // Returns early so that a second call does not connect the signal twice.
    if (m_view->lineActionsEnabled())
        return;
    m_view->enableLineActions();
    connect(m_view, &FileDiffView::lineActionRequested, this, &FileDiffDialog::lineActionRequested);
}

void FileDiffDialog::setDiff(const GitFileDiff& diff) {
    // These are read from the old view before it is replaced, because the new view starts without
    // line commands or a cursor.
    const bool actions = m_view->lineActionsEnabled();
    const QString section = m_view->currentSection();
    const int line = m_view->currentLine();
    m_view = new FileDiffView(diff);
    m_view->setMinimumSize(320, 200);
    setContent(m_view);
    if (!actions)
        return;
    m_view->enableLineActions();
    connect(m_view, &FileDiffView::lineActionRequested, this, &FileDiffDialog::lineActionRequested);
    if (!m_view->setCurrent(section, line) && !m_view->sectionViews().isEmpty())
        m_view->setCurrent(m_view->sections().first().title, 0);
}

} // namespace corvant
