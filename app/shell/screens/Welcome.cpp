/*
 * Builds the screen shown without an open repository: a brand header, a card with the open, clone
 * and create buttons, the controller's status, and a git hint. render() clears the column and
 * rebuilds all of it from the controller's state. renderProgress() touches only the progress label
 * and Cancel button that the last busy render created, so the frequent progressChanged signal
 * never causes a rebuild. Both methods read busy, status and transfer progress from the same
 * AppController.
 */
#include "shell/screens/Welcome.h"

#include "shell/screens/TransferProgress.h"
#include "shell/state/AppController.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/Ui.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

namespace corvant {

Welcome::Welcome(AppController& controller, const ShellCommands& commands, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_commands(commands) {
    setObjectName(QStringLiteral("welcome"));
    // The page's scroll area and column are kept, because every render() refills the column and
    // renames the scroll area.
    const ui::ScrollPage page = ui::centredScrollPage(this, 590);
    m_scroll = page.scroll;
    m_column = page.column;
    m_column->setContentsMargins(style::spacingM, style::spacingM, style::spacingM,
                                 style::spacingM);
    m_column->setSpacing(14);
    // Progress comes several times a second: filled in without rebuilding.
    connect(&controller, &AppController::progressChanged, this, &Welcome::renderProgress);
    render();
}

void Welcome::render() {
    // Each render starts from an empty column, so nothing from an earlier state survives except
    // the remembered announcement text.
    ui::clearLayout(m_column);
    const QLocale loc = locale();
    m_scroll->setAccessibleName(localize(QStringLiteral("gitMadeClearer"), loc));
    // While an operation runs, all three repository buttons are built disabled, and the open
    // button says it is connecting instead of offering a folder.
    const bool busy = m_controller.busy();
    // The stretches at the start and end of the column centre the content vertically when it is
    // shorter than the page.
    m_column->addStretch();

    auto* icon = new QLabel;
    icon->setObjectName(QStringLiteral("welcome-icon"));
    icon->setPixmap(icons::icon(u"account_tree", 64, Theme::colors().primary).pixmap(64));
    icon->setAlignment(Qt::AlignCenter);
    m_column->addWidget(icon);
    auto* title = ui::label(localize(QStringLiteral("gitMadeClearer"), loc), "display");
    title->setAlignment(Qt::AlignCenter);
    m_column->addWidget(title);
    auto* lead = ui::label(
        localize(QStringLiteral("openALocalProjectAndManageBranchesChanges"), loc), "muted");
    lead->setAlignment(Qt::AlignCenter);
    lead->setWordWrap(true);
    m_column->addWidget(lead);

    QFrame* box = ui::card();
    auto* boxLayout = new QVBoxLayout(box);
    boxLayout->setContentsMargins(24, 22, 24, 22);
    boxLayout->setSpacing(10);
    boxLayout->addWidget(ui::label(localize(QStringLiteral("openALocalRepository"), loc), "title"));
    auto* explain = ui::label(
        localize(QStringLiteral("chooseTheProjectRootFolderCorvantWillCheck"), loc), "muted");
    explain->setWordWrap(true);
    boxLayout->addWidget(explain);
    QPushButton* open = ui::button(
        localize(busy ? QStringLiteral("connecting") : QStringLiteral("chooseRepositoryFolder"),
                 loc),
        m_commands.openFolder, !busy, "filled");
    open->setObjectName(QStringLiteral("welcome-open"));
    boxLayout->addWidget(open);
    auto* row = new QHBoxLayout;
    row->addWidget(ui::button(localize(QStringLiteral("cloneFromURL"), loc), m_commands.clone,
                              !busy, "outlined"));
    row->addWidget(ui::button(localize(QStringLiteral("createRepository"), loc),
                              m_commands.createRepository, !busy, "text"));
    row->addStretch();
    boxLayout->addLayout(row);
    m_column->addWidget(box);

    if (!m_controller.statusMessage().isEmpty()) {
        // The status message is stored as a localisation key or as plain text and is passed
        // through localize(). Its error flag picks the label style.
        auto* status = ui::label(localize(m_controller.statusMessage(), loc),
                                 m_controller.statusIsError() ? "error" : "muted");
        status->setObjectName(QStringLiteral("welcome-status"));
        status->setAlignment(Qt::AlignCenter);
        status->setWordWrap(true);
        status->setTextInteractionFlags(Qt::TextSelectableByMouse);
        m_column->addWidget(status);
        // The status is announced only when its text differs from the last one announced, so a
        // re-render with the same status stays silent. The announcement is queued with the label
        // as context, so it runs after render() returns and is dropped if the label is gone by
        // then.
        if (m_announcedStatus != status->text()) {
            m_announcedStatus = status->text();
            QTimer::singleShot(0, status, [status] { ui::announce(status, status->text()); });
        }
        // A clone runs here, before any repository is open: its progress, and its Cancel.
        if (busy) {
            // Both widgets start hidden. renderProgress() right after decides whether they show,
            // from the current record and canCancel(). This section exists only when a status is
            // shown as well.
            m_progressLabel = ui::label(QString(), "muted");
            m_progressLabel->setObjectName(QStringLiteral("welcome-progress"));
            m_progressLabel->setAlignment(Qt::AlignCenter);
            m_progressLabel->hide();
            m_column->addWidget(m_progressLabel);
            m_cancelButton = ui::button(
                localize(QStringLiteral("cancel"), loc), [this] { m_controller.cancelOperation(); },
                true, "text");
            m_cancelButton->setObjectName(QStringLiteral("welcome-cancel"));
            m_cancelButton->hide();
            m_column->addWidget(m_cancelButton, 0, Qt::AlignHCenter);
            renderProgress();
        }
    }
    // Only when git could not be started: under any other error the hint would mislead.
    if (m_controller.gitMissing()) {
        auto* footer = ui::label(
            localize(QStringLiteral("gitMustBeInstalledAndAvailableInPATH"), loc), "muted");
        footer->setObjectName(QStringLiteral("welcome-git-hint"));
        footer->setAlignment(Qt::AlignCenter);
        m_column->addWidget(footer);
    }
    m_column->addStretch();
}

void Welcome::renderProgress() {
    // There is nothing to update when the last render built no busy section.
    if (!m_progressLabel || !m_cancelButton)
        return;
    const std::optional<GitProgress>& progress = m_controller.transferProgress();
    // Without a progress record, the text is empty and the label hides. A record whose parts are
    // all absent also yields an empty text.
    const QString text = progress ? transferProgressSummary(*progress, locale()) : QString();
    m_progressLabel->setText(text);
    m_progressLabel->setHidden(text.isEmpty());
    // Cancel follows canCancel() rather than busy, so it can hide while the operation still runs.
    m_cancelButton->setHidden(!m_controller.canCancel());
}

} // namespace corvant
