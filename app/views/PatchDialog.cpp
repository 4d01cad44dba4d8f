/*
 * Shows a patch in a dialog that loads it in the background: a stacked widget holds a busy page,
 * an error panel and, once loaded, a PatchView. Each reload shows the busy page, starts the loader
 * through a QFutureWatcher and tags that load with a generation number, so only the newest load
 * may put in a view or an error. The error panel's retry action runs reload again.
 */
#include "views/PatchDialog.h"
#include "git/GitService.h"
#include "shell/FeatureLoadError.h"
#include "shell/Localisation.h"
#include "shell/Theme.h"
#include "views/PatchView.h"

#include <QFutureWatcher>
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
    // A range of 0 to 0 turns the bar into an endless busy indicator, as the load reports no
    // progress.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(240);
    progressLayout->addStretch(1);
    progressLayout->addWidget(progress, 0, Qt::AlignCenter);
    progressLayout->addStretch(1);
    m_stack->addWidget(progressPage);

    m_errorPanel = new FeatureLoadError(QString(), [this] { reload(); });
    m_stack->addWidget(m_errorPanel);

    setContent(m_stack);
    addCloseButton();
    resize(1000 + 2 * style::spacingXl, 600 + 120);
    reload();
}

void PatchDialog::reload() {
    // Bumping the counter makes every watcher still running stale: its finished handler sees a
    // different number and drops its result.
    const int generation = ++m_generation;
    m_stack->setCurrentIndex(0);
    m_errorText.clear();
    auto* watcher = new QFutureWatcher<GitPatch>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        // Deleted later even when its result is stale, so no watcher outlives its load.
        watcher->deleteLater();
        if (generation != m_generation)
            return;
        try {
            showPatch(watcher->result());
        } catch (...) {
            showError(loadFailureMessage(std::current_exception()));
        }
    });
    watcher->setFuture(observePatch(m_loader));
}

void PatchDialog::showPatch(const GitPatch& patch) {
    // The previous view is taken out of the stack before the new one goes in, so reloads never
    // pile up pages.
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
    m_errorText = m_errorPanel->text();
    m_stack->setCurrentWidget(m_errorPanel);
    emit loadFailed(m_errorText);
}

} // namespace corvant
