/*
 * Shows whatever the pane memory selects: a stash's patch, a commit's details, one changed file's
 * diff, or a hint when nothing is chosen. render builds a key from the selection and rebuilds only
 * when the key or the memory's generation changes. Each rebuild starts with clear, which swaps in
 * a fresh content widget; a file or stash then gets a header line and a progress bar until the Git
 * service's result arrives through loadAndShow. For file diffs, whenDone records where the cursor
 * stood when a line command was sent, lineCommandDone stores that with the outcome, and the next
 * file diff restores both.
 */
#include "tiling/workspace/panes/DiffPane.h"

#include "git/GitService.h"
#include "tiling/workspace/PaneMemory.h"
#include "tiling/workspace/panes/PaneHost.h"
#include "tiling/workspace/panes/PaneTexts.h"
#include "tiling/workspace/panes/ToolSurface.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/FeatureLoadError.h"
#include "ui/widgets/Ui.h"
#include "views/diff/FileDiffView.h"
#include "views/diff/PatchView.h"
#include "views/history/CommitDetailsDialog.h"

#include <QAbstractScrollArea>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace corvant {

namespace {

// The header is elided to fit and gives assistive tools the same text.
QWidget* headerLine(const QString& text, QWidget* parent) {
    auto* label = new ElidedLabel(text, parent);
    label->setObjectName(QStringLiteral("diff-header"));
    label->setAccessibleName(text);
    return label;
}

// Everything below the one-line header goes (the progress bar, a failure).
void dropAfterHeader(QVBoxLayout* layout) {
    // Index 0 is the header, so the loop keeps it and takes out everything else, spacers from
    // addStretch included. Widgets are hidden at once but deleted later, because a removed widget
    // may still be handling an event.
    while (layout->count() > 1) {
        QLayoutItem* item = layout->takeAt(1);
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
}

} // namespace

DiffPane::DiffPane(PaneHost& host, const QString& id, QWidget* parent)
    : Pane(host, id, parent) {
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(8, 8, 8, 8);
    // The file diff dialog's keys, while a file's diff in this window has the focus.
    const auto bind = [this](const QKeySequence& key, const QString& name,
                             std::function<void()> run) {
        // Each shortcut starts disabled and fires only while the focus is inside this pane; clear
        // turns them off and showFileDiff turns them on when line actions are possible.
        auto* shortcut = new QShortcut(key, this);
        shortcut->setObjectName(QStringLiteral("shortcut-") + name);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        shortcut->setEnabled(false);
        connect(shortcut, &QShortcut::activated, this, std::move(run));
        m_shortcuts.append(shortcut);
    };
    bind(QKeySequence(Qt::Key_S), QStringLiteral("stageLines"),
         [this] { runLineAction(LineAction::Stage); });
    bind(QKeySequence(Qt::Key_U), QStringLiteral("unstageLines"),
         [this] { runLineAction(LineAction::Unstage); });
    bind(QKeySequence(Qt::Key_Delete), QStringLiteral("discardLines"),
         [this] { runLineAction(LineAction::Discard); });
    bind(QKeySequence(Qt::SHIFT | Qt::Key_Delete), QStringLiteral("discardFile"),
         [this] { discardFile(); });
    // Scrolling regions are named after what they show (in a dialog its title does that).
    connect(this, &DiffPane::shown, this, [this] {
        const PaneMemory& m = memory();
        const QString name = m.stash    ? m.stashLabel.value_or(panes::text(u"stash", locale()))
                             : m.commit ? m.commit->subject
                             : m.change ? m.change->path
                                        : QString();
        if (!m_content || name.isEmpty())
            return;
        for (QAbstractScrollArea* area : m_content->findChildren<QAbstractScrollArea*>()) {
            if (area->accessibleName().isEmpty())
                area->setAccessibleName(name);
        }
    });
}

FileDiffView* DiffPane::fileView() const {
    return m_content ? m_content->findChild<FileDiffView*>() : nullptr;
}

// A commit's patch belongs to its details view; otherwise the first patch view inside the content
// is returned, or null.
PatchView* DiffPane::patchView() const {
    if (m_details)
        return m_details->patchView();
    return m_content ? m_content->findChild<PatchView*>() : nullptr;
}

// A stash wins over a commit and a commit over a file. A file key holds its status as well as its
// path, so the same file gets a new key when its status changes.
QString DiffPane::selectionKey() const {
    const PaneMemory& m = memory();
    if (m.stash)
        return QStringLiteral("stash:") + m.stash->hash;
    if (m.commit)
        return QStringLiteral("commit:") + m.commit->hash;
    if (m.change)
        return QStringLiteral("file:") + m.change->status + QLatin1Char(':') + m.change->path;
    return {};
}

void DiffPane::render() {
    const QString key = selectionKey();
    const int generation = memory().generation;
    // A commit's view loads its own files: only another commit replaces it.
    const bool reload =
        key != m_key || (generation != m_generation && !key.startsWith(QLatin1String("commit:")));
    if (!reload && m_content)
        return;
    m_key = key;
    m_generation = generation;
    const PaneMemory& m = memory();
    if (m.stash)
        showStash();
    else if (m.commit)
        showCommit();
    else if (m.change)
        showFile();
    else
        showHint();
}

void DiffPane::setShortcutsEnabled(bool enabled) {
    for (QShortcut* shortcut : m_shortcuts)
        shortcut->setEnabled(enabled);
}

void DiffPane::clear() {
    // Pointers to widgets inside the old content are cleared before that content is scheduled for
    // deletion, and the shortcuts stay off until a new file diff turns them on.
    m_load.drop();
    m_loading = false;
    m_details = nullptr;
    m_error = nullptr;
    m_discardFile = nullptr;
    setShortcutsEnabled(false);
    if (m_content) {
        // Hidden now so it leaves the screen at once; it is deleted when control returns to the
        // event loop.
        m_content->hide();
        m_content->deleteLater();
    }
    m_content = new QWidget(this);
    auto* layout = new QVBoxLayout(m_content);
    layout->setContentsMargins(0, 0, 0, 0);
    m_layout->addWidget(m_content);
}

void DiffPane::showHint() {
    clear();
    m_showing = Showing::Hint;
    QLabel* hint = ui::label(panes::text(u"diffHint", locale()), "muted", m_content);
    hint->setObjectName(QStringLiteral("diff-hint"));
    hint->setAlignment(Qt::AlignCenter);
    hint->setWordWrap(true);
    m_content->layout()->addWidget(hint);
    m_content->show();
}

void DiffPane::showProgress() {
    auto* bar = new QProgressBar(m_content);
    // A range of 0 to 0 turns the bar into a busy indicator with no percentage; the stretch added
    // below keeps it at the top.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setAccessibleName(localize(QStringLiteral("loading"), locale()));
    auto* layout = static_cast<QVBoxLayout*>(m_content->layout());
    layout->addWidget(bar);
    layout->addStretch(1);
    m_loading = true;
}

void DiffPane::showError(const QString& message, std::function<void()> retry) {
    auto* layout = static_cast<QVBoxLayout*>(m_content->layout());
    dropAfterHeader(layout);
    // The failure replaces the progress bar; its report action sends the text to the host under
    // this pane's id.
    m_error = new FeatureLoadError(
        message, std::move(retry), [this](const QString& text) { m_host.report(m_id, text); },
        m_content);
    layout->addWidget(m_error, 1);
    m_error->show();
}

void DiffPane::showFile() {
    clear();
    m_showing = Showing::File;
    const GitChange change = *memory().change;
    const PaneContext& context = m_host.context();
    auto* header = new QWidget(m_content);
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(0, 0, 0, 0);
    headerRow->addWidget(headerLine(change.path, header), 1);
    // The discard button exists only when the context can discard a file, and stays disabled until
    // a loaded diff shows at least one section.
    if (context.discardFile) {
        m_discardFile = ui::button(
            localize(QStringLiteral("discardFileCommand"), locale()), [this] { discardFile(); },
            true, "text");
        m_discardFile->setObjectName(QStringLiteral("discard-file-") + m_id);
        m_discardFile->setToolTip(m_discardFile->text() + QStringLiteral(" (Shift+Delete)"));
        m_discardFile->setEnabled(false);
        headerRow->addWidget(m_discardFile);
    }
    m_content->layout()->addWidget(header);
    showProgress();
    m_content->show();
    const std::shared_ptr<const GitService> git = context.git;
    const QString repository = m_host.repository();
    if (!git)
        return;
    // The job captures the service, the repository and the change by value, so it reads nothing
    // from the pane while it runs.
    loadAndShow<GitFileDiff>(
        [git, repository, change] { return git->diffFile(repository, change); },
        [this](const GitFileDiff& diff) { showFileDiff(diff); });
}

template <typename T>
void DiffPane::loadAndShow(std::function<T()> job, std::function<void(const T&)> show) {
    // Both outcomes end the loading state and emit shown. The retry clears m_key, so the next
    // render sees a different key and rebuilds even though the selection has not changed.
    m_load.run<T>(std::move(job), [this, show = std::move(show)](Outcome<T> outcome) {
        m_loading = false;
        if (!outcome.ok()) {
            showError(outcome.error, [this] {
                m_key.clear();
                render();
            });
        } else {
            show(*outcome.value);
        }
        emit shown();
    });
}

void DiffPane::showFileDiff(const GitFileDiff& diff) {
    auto* layout = static_cast<QVBoxLayout*>(m_content->layout());
    dropAfterHeader(layout);
    auto* view = new FileDiffView(diff, m_content);
    layout->addWidget(view, 1);
    view->show();
    // Without a line-action callback the view stays read-only: the shortcuts remain off and the
    // discard button stays disabled.
    if (!m_host.context().lineAction)
        return;
    view->enableLineActions();
    connect(view, &FileDiffView::lineActionRequested, this, &DiffPane::runLineAction);
    setShortcutsEnabled(true);
    if (m_discardFile)
        m_discardFile->setEnabled(!view->sections().isEmpty());
    // Read again after a command on this file: the cursor goes back to its place, and the
    // outcome stays in view.
    const PaneMemory& m = memory();
    // The saved position is used only for the same file, and only when the generation is the one
    // stamped at completion or one after it. Stamped at 5, a diff at generation 6 gets it back and
    // one at 7 does not. If its section is gone, the cursor goes to the first line of the first
    // section.
    if (m_after && m.change && m_after->path == m.change->path &&
        m.generation - m_after->generation >= 0 && m.generation - m_after->generation <= 1) {
        if (!view->setCurrent(m_after->section, m_after->line) && !view->sections().isEmpty())
            view->setCurrent(view->sections().first().title, 0);
        view->setMessage(m_after->message, m_after->error);
    }
    // Used at most once, so a later, unrelated reload does not restore a stale position.
    m_after.reset();
}

void DiffPane::runLineAction(LineAction action) {
    FileDiffView* view = fileView();
    const PaneContext& context = m_host.context();
    // A request is dropped unless a file diff with line actions is showing; the shortcuts and the
    // view's signal both lead here.
    if (m_showing != Showing::File || !view || !view->lineActionsEnabled() || !memory().change ||
        !context.lineAction)
        return;
    const std::optional<LineSelection> selection = view->lineSelection(action);
    if (!selection) {
        view->setMessage(localize(QStringLiteral("chooseLinesFirst"), locale()), true);
        return;
    }
    // A non-empty return is a refusal and is shown as an error at once; an empty one means the
    // command was taken, and the callback from whenDone reports the result later.
    const QString refused =
        context.lineAction(this, *memory().change, action, *selection, whenDone(view));
    if (!refused.isEmpty())
        view->setMessage(refused, true);
}

void DiffPane::discardFile() {
    FileDiffView* view = fileView();
    const PaneContext& context = m_host.context();
    if (m_showing != Showing::File || !view || view->sections().isEmpty() || !memory().change ||
        !context.discardFile)
        return;
    const QString refused = context.discardFile(this, *memory().change,
                                                changedLineCount(view->sections()), whenDone(view));
    if (!refused.isEmpty())
        view->setMessage(refused, true);
}

PaneContext::LineDone DiffPane::whenDone(const FileDiffView* view) {
    // The QPointer makes the callback do nothing if the pane is gone before the command ends. The
    // section and line are taken now, before the file changes under the cursor.
    QPointer<DiffPane> self(this);
    AfterCommand after;
    after.path = memory().change->path;
    after.section = view->currentSection();
    after.line = view->currentLine();
    return [self, after](const QString& status, bool error) mutable {
        if (!self)
            return;
        // The status arrives as a text key and is localized in the pane's locale when the command
        // ends.
        after.message = localize(status, self->locale());
        after.error = error;
        self->lineCommandDone(std::move(after));
    };
}

void DiffPane::lineCommandDone(AfterCommand after) {
    // An outcome is dropped if it belongs to a file no longer shown or arrives while another kind
    // of content is showing.
    if (m_showing != Showing::File || !memory().change || memory().change->path != after.path)
        return;
    // showFileDiff compares this stamp with the generation of the diff it loads.
    after.generation = memory().generation;
    // Shown at once as well: a command that changed nothing brings no new diff.
    if (FileDiffView* view = fileView(); view && !m_loading)
        view->setMessage(after.message, after.error);
    // If a reload is pending, the message waits here and shows once the new diff arrives.
    m_after = std::move(after);
}

void DiffPane::showStash() {
    clear();
    m_showing = Showing::Stash;
    const PaneMemory& m = memory();
    const GitStash stash = *m.stash;
    m_content->layout()->addWidget(
        headerLine(m.stashLabel ? *m.stashLabel : panes::text(u"stash", locale()), m_content));
    showProgress();
    m_content->show();
    const std::shared_ptr<const GitService> git = m_host.context().git;
    const QString repository = m_host.repository();
    if (!git)
        return;
    // The patch view takes the place of the progress bar below the header.
    loadAndShow<GitPatch>([git, repository, stash] { return git->stashDiff(repository, stash); },
                          [this](const GitPatch& patch) {
                              auto* layout = static_cast<QVBoxLayout*>(m_content->layout());
                              dropAfterHeader(layout);
                              auto* view = new PatchView(patch, m_content);
                              layout->addWidget(view, 1);
                              view->show();
                          });
}

void DiffPane::showCommit() {
    // A commit gets no header or progress bar, because its details view loads on its own; without
    // a Git service the content stays empty.
    clear();
    m_showing = Showing::Commit;
    const PaneMemory& m = memory();
    const std::shared_ptr<const GitService> git = m_host.context().git;
    if (!git)
        return;
    const QString id = m_id;
    PaneHost* host = &m_host;
    m_details =
        new CommitDetailsDialog(git, m_host.repository(), *m.commit, m.commitFileIndex,
                                m.commitFilePath, [host, id](const QString& path, int parentIndex) {
                                    PaneMemory& memory = host->memory(id);
                                    memory.commitFilePath = path;
                                    memory.commitFileIndex = parentIndex;
                                });
    connect(m_details, &CommitDetailsDialog::loadFailed, this,
            [this](const QString& message) { m_host.report(m_id, message); });
    connect(m_details, &CommitDetailsDialog::patchShown, this, &DiffPane::shown);
    // A commit with no files shows no patch, so shown is emitted here to still name the scroll
    // areas.
    connect(m_details, &CommitDetailsDialog::filesShown, this, [this] {
        if (m_details && m_details->files().isEmpty())
            emit shown();
    });
    auto* surface = new ToolSurface(m_details, m_content);
    m_content->layout()->addWidget(surface);
    m_content->show();
}

} // namespace corvant
