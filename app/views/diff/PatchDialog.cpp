/*
 * Shows a loader's patch in a dialog through a stacked widget: a busy page, an error page with a
 * retry, and a patch view added once a load succeeds. The constructor builds the first two pages
 * and calls reload(). Each outcome goes to showPatch or showError, which switch the page and emit
 * patchShown or loadFailed.
 */
#include "views/diff/PatchDialog.h"
#include "git/GitService.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/FeatureLoadError.h"
#include "views/diff/PatchView.h"

#include <QLabel>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvant {

PatchDialog::PatchDialog(const QString& title, PatchLoader loader, QWidget* parent)
    : KeyboardDialog(QString(), parent)
    , m_loader(std::move(loader)) {
    setObjectName(QStringLiteral("patch-dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setPlainTitle(title);
    titleLabel()->setFont(Theme::uiFont(style::fontTitle, QFont::DemiBold));

    m_stack = new QStackedWidget;
    auto* progressPage = new QWidget;
    auto* progressLayout = new QVBoxLayout(progressPage);
    auto* progress = new QProgressBar;
    progress->setObjectName(QStringLiteral("patch-progress"));
    // A range of 0 to 0 makes the bar a busy indicator with no progress value.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(240);
    progressLayout->addStretch(1);
    progressLayout->addWidget(progress, 0, Qt::AlignCenter);
    progressLayout->addStretch(1);
    m_stack->addWidget(progressPage);

    // Retry runs reload(), which shows the busy page again and fetches once more.
    m_errorPanel = new FeatureLoadError(QString(), [this] { reload(); });
    m_stack->addWidget(m_errorPanel);

    setContent(m_stack);
    addCloseButton();
    resize(1000 + 2 * style::spacingXl, 600 + 120);
    reload();
}

void PatchDialog::reload() {
    // Index 0 is the progress page, the first one added in the constructor.
    m_stack->setCurrentIndex(0);
    m_errorText.clear();
    m_load.watch<GitPatch>(observePatch(m_loader), [this](Outcome<GitPatch> patch) {
        if (patch.ok())
            showPatch(*patch.value);
        else
            showError(patch.error);
    });
}

void PatchDialog::showPatch(const GitPatch& patch) {
    // After a retry succeeds, the new view replaces the earlier one, which deleteLater frees once
    // control returns to the event loop.
    if (m_patchView) {
        m_stack->removeWidget(m_patchView);
        m_patchView->deleteLater();
    }
    m_patchView = new PatchView(patch);
    m_stack->addWidget(m_patchView);
    m_stack->setCurrentWidget(m_patchView);
    emit patchShown();
}

void PatchDialog::showError(const QString& message) {
    m_errorPanel->setError(message);
    // The text is read back from the panel, so errorText() matches what is on screen rather than
    // the raw message.
    m_errorText = m_errorPanel->text();
    m_stack->setCurrentWidget(m_errorPanel);
    emit loadFailed(m_errorText);
}

} // namespace corvant
