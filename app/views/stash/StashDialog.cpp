/*
 * Builds the stash dialog: a message field, an untracked checkbox and a save button above a
 * StashList, with an indeterminate progress bar and an error label between them. The list is
 * loaded through m_load with loadStashes off the UI thread. Save, apply, pop and drop all go
 * through run(), which wraps the git call to capture a failure text, hands it to the injected
 * runner, and reloads the list when it ends. m_loading and m_running are the shared state, and
 * render() derives every enabled and visible state from them, so each change to them is followed
 * by render(). Pop and drop ask for confirmation first.
 */
#include "views/stash/StashDialog.h"

#include "git/GitError.h"
#include "git/GitService.h"
#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ConfirmFeatureAction.h"
#include "ui/widgets/Ui.h"
#include "views/diff/PatchDialog.h"
#include "views/stash/StashList.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace corvant {

namespace {

// Removes a leading "Exception: " (11 characters) and then redacts credentials, so "Exception:
// fatal: x" becomes "fatal: x".
QString shownError(QString text) {
    if (text.startsWith(QStringLiteral("Exception: ")))
        text.remove(0, 11);
    return GitService::redactCredentials(text);
}

// Used as the detail line of the pop and drop confirmations, e.g. "stash@{0} · WIP".
QString entryTitle(const GitStash& stash) {
    return stash.ref + QStringLiteral(" · ") + stash.subject;
}

// What an operation ended with, filled on the worker thread and read once the runner is done.
struct RunRecord {
    // Shared through a shared_ptr by the wrapped operation and the done callback, so it lives as
    // long as whichever side ends last; empty means no failure text was caught.
    QString failure;
};

} // namespace

StashDialog::StashDialog(std::shared_ptr<const GitService> git, const QString& repository,
                         ActionRunner runner, ViewAction view, QWidget* parent)
    : KeyboardDialog(QStringLiteral("stashTitle"), parent)
    , m_git(std::move(git))
    , m_repository(repository)
    , m_runner(std::move(runner))
    , m_view(std::move(view)) {
    setObjectName(QStringLiteral("stash-dialog"));
    // The dialog frees itself once closed, which is why later callbacks hold a QPointer to it
    // instead of a raw this.
    setAttribute(Qt::WA_DeleteOnClose);

    auto* body = new QWidget;
    body->setMinimumSize(760, 560);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);

    auto* help = new LocalizedText(QStringLiteral("stashHelp"));
    help->setWordWrap(true);
    ui::setRole(help, "muted");
    layout->addWidget(help);
    auto* messageLabel = new LocalizedText(QStringLiteral("stashMessage"));
    layout->addWidget(messageLabel);
    m_message = new QLineEdit;
    m_message->setObjectName(QStringLiteral("stash-message"));
    // The label's mnemonic moves focus to the message field.
    messageLabel->setBuddy(m_message);
    layout->addWidget(m_message);
    m_includeUntracked = new QCheckBox(localize(QStringLiteral("includeUntracked"), locale()));
    m_includeUntracked->setObjectName(QStringLiteral("stash-include-untracked"));
    m_includeUntracked->setChecked(true);
    layout->addWidget(m_includeUntracked);
    m_save = ui::button(
        localize(QStringLiteral("saveStash"), locale()), [this] { save(); }, true, "tonal");
    m_save->setObjectName(QStringLiteral("stash-save"));
    layout->addWidget(m_save, 0, Qt::AlignLeft);
    auto* restoreHelp = new LocalizedText(QStringLiteral("stashRestoreHelp"));
    restoreHelp->setWordWrap(true);
    ui::setRole(restoreHelp, "muted");
    layout->addWidget(restoreHelp);
    auto* line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    layout->addWidget(line);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("stash-progress"));
    // A 0..0 range makes the bar an indeterminate busy indicator; render() shows it only while not
    // idle.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setMaximumHeight(4);
    layout->addWidget(m_progress);
    m_errorLabel = new LocalizedText;
    m_errorLabel->setObjectName(QStringLiteral("stash-error"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    ui::setRole(m_errorLabel, "error");
    layout->addWidget(m_errorLabel);

    m_empty = new LocalizedText(QStringLiteral("emptyStashes"));
    m_empty->setObjectName(QStringLiteral("stash-empty"));
    ui::setRole(m_empty, "muted");
    layout->addWidget(m_empty);
    m_list = new StashList;
    // this-> is needed because the constructor parameter named view hides the member function
    // inside this body.
    connect(m_list, &StashList::viewRequested, this, [this](const GitStash& s) { this->view(s); });
    connect(m_list, &StashList::applyRequested, this, [this](const GitStash& s) { apply(s); });
    connect(m_list, &StashList::popRequested, this, [this](const GitStash& s) { pop(s); });
    connect(m_list, &StashList::dropRequested, this, [this](const GitStash& s) { drop(s); });
    layout->addWidget(m_list, 1);
    setContent(body);

    m_refresh = addButton(QStringLiteral("refresh"), ButtonStyle::Text, [this] { reload(); });
    m_close = addCloseButton();
    // Only a running operation blocks closing; the dialog can still be closed while the list is
    // loading.
    setCloseGuard([this] { return !m_running; });

    // m_loading starts true, so the controls are disabled from the first paint until this load
    // ends.
    reload();
}

// Copies the service and path into the worker lambda so the background call never touches the
// dialog. On failure m_entries and m_loaded are left as they were, so the previous list stays
// visible under the error. listLoaded is emitted on both outcomes.
void StashDialog::reload() {
    m_loading = true;
    m_error.clear();
    render();
    const std::shared_ptr<const GitService> git = m_git;
    const QString repository = m_repository;
    m_load.run<QList<GitStash>>([git, repository] { return git->loadStashes(repository); },
                                [this](Outcome<QList<GitStash>> outcome) {
                                    m_loading = false;
                                    if (outcome.ok()) {
                                        m_entries = *outcome.value;
                                        m_loaded = true;
                                    } else {
                                        m_error = shownError(outcome.error);
                                    }
                                    render();
                                    emit listLoaded();
                                });
}

// Reads the field and checkbox now, on the UI thread. Passing true makes run() clear the message,
// but only if git succeeds.
void StashDialog::save() {
    const std::shared_ptr<const GitService> git = m_git;
    const QString message = m_message->text();
    const bool includeUntracked = m_includeUntracked->isChecked();
    run(
        [git, message, includeUntracked](const QString& repository) {
            return git->saveStash(repository, message, includeUntracked);
        },
        true);
}

// An injected view action takes over entirely. Otherwise a PatchDialog is opened with this dialog
// as its parent, and it gets a factory that starts stashDiff on the background pool each time it
// is called.
void StashDialog::view(const GitStash& stash) {
    if (m_view) {
        m_view(stash);
        return;
    }
    const std::shared_ptr<const GitService> git = m_git;
    const QString repository = m_repository;
    auto* dialog = new PatchDialog(
        stash.subject,
        [git, repository, stash] {
            return QtConcurrent::run(backgroundPool(), [git, repository, stash] {
                return git->stashDiff(repository, stash);
            });
        },
        this);
    dialog->open();
}

void StashDialog::apply(const GitStash& stash) {
    const std::shared_ptr<const GitService> git = m_git;
    run([git, stash](const QString& repository) { return git->applyStash(repository, stash); },
        false);
}

// This early return avoids asking a question that could not be acted on. run() checks the same
// flags again, because they can change while the confirmation is open.
void StashDialog::pop(const GitStash& stash) {
    if (m_running || m_loading)
        return;
    QPointer<StashDialog> self(this);
    confirmFeatureAction(
        this, QStringLiteral("popStash"), QStringLiteral("popStashWarning"),
        QStringLiteral("popStash"),
        [self, stash](bool confirmed) {
            // self is null if the dialog was closed and deleted before the answer came.
            if (!confirmed || !self)
                return;
            const std::shared_ptr<const GitService> git = self->m_git;
            self->run([git, stash](
                          const QString& repository) { return git->popStash(repository, stash); },
                      false);
        },
        entryTitle(stash));
}

void StashDialog::drop(const GitStash& stash) {
    if (m_running || m_loading)
        return;
    QPointer<StashDialog> self(this);
    confirmFeatureAction(
        this, QStringLiteral("dropStash"), QStringLiteral("dropStashWarning"),
        QStringLiteral("delete"),
        [self, stash](bool confirmed) {
            if (!confirmed || !self)
                return;
            const std::shared_ptr<const GitService> git = self->m_git;
            self->run([git, stash](
                          const QString& repository) { return git->dropStash(repository, stash); },
                      false);
        },
        entryTitle(stash));
}

// Refuses while a load or another operation is in progress, or when no runner was given.
void StashDialog::run(Operation operation, bool clearMessage) {
    if (m_running || m_loading || !m_runner)
        return;
    m_running = true;
    m_error.clear();
    render();
    auto record = std::make_shared<RunRecord>();
    // Wraps the operation so its failure text reaches the done callback: a nonzero exit code
    // stores result.message(), and an exception stores its cleaned text and is rethrown so the
    // runner still sees the failure.
    Operation recorded = [operation = std::move(operation), record](const QString& repository) {
        try {
            GitResult result = operation(repository);
            if (result.exitCode != 0)
                record->failure = result.message();
            return result;
        } catch (const GitError& error) {
            record->failure = shownError(error.message());
            throw;
        } catch (const std::exception& error) {
            record->failure = shownError(QString::fromLocal8Bit(error.what()));
            throw;
        }
    };
    QPointer<StashDialog> self(this);
    // done runs only if the runner started the operation; the !started branch below resets the
    // state otherwise.
    const bool started = m_runner(std::move(recorded), [self, record, clearMessage](bool ok) {
        if (!self)
            return;
        if (ok && clearMessage)
            self->m_message->clear();
        self->m_running = false;
        // reload() clears m_error, so the failure text must be set after this call, or it would be
        // wiped at once.
        self->reload();
        if (!ok)
            self->m_error =
                record->failure.isEmpty() ? QStringLiteral("theCommandFailed") : record->failure;
        self->render();
        emit self->operationFinished(ok);
    });
    if (!started) {
        m_running = false;
        render();
    }
}

// The close button stays usable during a load, unlike the other controls. The empty-state label
// appears only after at least one successful load, so a failed first load shows the (empty) list
// instead of "no stashes".
void StashDialog::render() {
    const bool idle = !m_loading && !m_running;
    m_message->setEnabled(idle);
    m_includeUntracked->setEnabled(idle);
    m_save->setEnabled(idle);
    m_refresh->setEnabled(idle);
    m_close->setEnabled(!m_running);
    m_progress->setVisible(!idle);
    m_errorLabel->setSourceText(m_error);
    m_errorLabel->setVisible(!m_error.isEmpty());

    const bool empty = m_loaded && m_entries.isEmpty() && !m_loading;
    m_empty->setVisible(empty);
    m_list->setVisible(!empty);
    m_list->setEntries(m_entries);
    m_list->setIdle(idle);
}

} // namespace corvant
