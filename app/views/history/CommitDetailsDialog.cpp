/*
 * Shows one commit in a dialog: a header, a parent picker for merges, a file picker and the patch
 * of the chosen file. reload fetches the commit's details (reusing them once loaded) and file list
 * through m_load; showLoaded rebuilds the loaded page; loadPatch fetches the chosen file's diff
 * through m_patchLoad into a nested stack. Both stacks open on a progress page at index 0 and
 * switch to error panels whose retry calls reload or loadPatch. Choosing a parent reruns reload;
 * choosing a file reruns only loadPatch, and each choice is reported to the selection callback.
 */
#include "views/history/CommitDetailsDialog.h"

#include "git/GitService.h"
#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ComboBox.h"
#include "ui/widgets/FeatureLoadError.h"
#include "ui/widgets/Ui.h"
#include "views/diff/PatchView.h"

#include <QComboBox>
#include <QProgressBar>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace corvant {

namespace {

// The background load's result, so details and the file list arrive together.
struct LoadedCommit {
    GitCommitDetails details;
    QList<GitCommitFile> files;
};

QWidget* progressPage(const QString& name) {
    auto* page = new QWidget;
    auto* layout = new QVBoxLayout(page);
    auto* progress = new QProgressBar;
    progress->setObjectName(name);
    // A 0–0 range makes the bar an indeterminate busy indicator.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedWidth(240);
    layout->addStretch(1);
    layout->addWidget(progress, 0, Qt::AlignCenter);
    layout->addStretch(1);
    return page;
}

// A renamed file reads as status, old path and new path, e.g. "R · a.txt → b.txt".
QString fileEntry(const GitCommitFile& file) {
    QString text = file.status + QStringLiteral(" · ");
    if (file.oldPath)
        text += *file.oldPath + QStringLiteral(" → ");
    return text + file.path;
}

} // namespace

CommitDetailsDialog::CommitDetailsDialog(std::shared_ptr<const GitService> git,
                                         const QString& repository, const GitCommit& commit,
                                         int parentIndex, std::optional<QString> initialPath,
                                         SelectionChanged selectionChanged, QWidget* parent)
    : KeyboardDialog(QString(), parent)
    , m_git(std::move(git))
    , m_repository(repository)
    , m_commit(commit)
    , m_initialPath(std::move(initialPath))
    , m_selectionChanged(std::move(selectionChanged))
    , m_parentIndex(std::max(0, parentIndex)) {
    setObjectName(QStringLiteral("commit-details-dialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setPlainTitle(commit.subject);
    titleLabel()->setFont(Theme::uiFont(style::fontTitle, QFont::DemiBold));

    m_stack = new QStackedWidget;
    // The progress page is added first, as index 0, which reload and the first show rely on.
    m_stack->addWidget(progressPage(QStringLiteral("details-progress")));
    m_errorPanel = new FeatureLoadError(QString(), [this] { reload(); });
    m_errorPanel->setObjectName(QStringLiteral("details-error"));
    m_stack->addWidget(m_errorPanel);
    setContent(m_stack);
    addCloseButton();
    resize(1100, 650);
    // Loading starts straight away, so the dialog opens on the progress page.
    reload();
}

// Gives nothing when no file is selected or the index no longer fits m_files.
std::optional<GitCommitFile> CommitDetailsDialog::selectedFile() const {
    if (m_selected < 0 || m_selected >= m_files.size())
        return std::nullopt;
    return m_files[m_selected];
}

void CommitDetailsDialog::reload() {
    // The pending patch load is dropped, since showLoaded will rebuild the patch stack its result
    // would go into.
    m_patchLoad.drop();
    m_loading = true;
    m_error.clear();
    m_stack->setCurrentIndex(0);
    // The inputs are copied into locals and captured by value, so the load function reads no
    // members of the dialog.
    const std::shared_ptr<const GitService> git = m_git;
    const QString repository = m_repository;
    const std::optional<GitCommitDetails> kept = m_details;
    const QString hash = m_commit.hash;
    const int parentIndex = m_parentIndex;
    m_load.run<LoadedCommit>(
        [git, repository, kept, hash, parentIndex] {
            LoadedCommit loaded;
            // Details are fetched only on the first load; after that, e.g. when the parent
            // changes, only the file list is fetched again for the new parent.
            loaded.details = kept ? *kept : git->commitDetails(repository, hash);
            loaded.files = git->commitFiles(repository, loaded.details, parentIndex);
            return loaded;
        },
        [this](Outcome<LoadedCommit> outcome) {
            // The loading flag is cleared on both success and failure.
            m_loading = false;
            if (!outcome.ok()) {
                showError(outcome.error);
                return;
            }
            // The previous selection is read before m_files is replaced, since selectedFile
            // indexes into it.
            const std::optional<GitCommitFile> previous = selectedFile();
            m_details = outcome.value->details;
            m_files = outcome.value->files;
            // The file shown before, else the one asked for at the start, else the first.
            m_selected = m_files.isEmpty() ? -1 : 0;
            const auto indexOf = [this](const QString& path) {
                for (int i = 0; i < m_files.size(); ++i) {
                    if (m_files[i].path == path)
                        return i;
                }
                return -1;
            };
            // Files are matched by path: with files a, b, c and b shown before, b stays; if the
            // earlier file is gone and c was asked for at the start, c; otherwise a.
            const int kept = previous ? indexOf(previous->path) : -1;
            const int initial = m_initialPath ? indexOf(*m_initialPath) : -1;
            if (kept >= 0)
                m_selected = kept;
            else if (initial >= 0)
                m_selected = initial;
            showLoaded();
        });
}

void CommitDetailsDialog::showError(const QString& message) {
    m_errorPanel->setError(message);
    // The error text is read back from the panel, so the signal carries what the panel shows.
    m_error = m_errorPanel->text();
    m_stack->setCurrentWidget(m_errorPanel);
    emit loadFailed(m_error);
}

void CommitDetailsDialog::showLoaded() {
    const GitCommitDetails& details = *m_details;
    setPlainTitle(details.commit.subject);
    // The previous loaded page is taken out of the stack, hidden and deleted later; the pointers
    // below point into it, so they are cleared.
    if (m_loaded) {
        m_stack->removeWidget(m_loaded);
        m_loaded->hide();
        m_loaded->deleteLater();
    }
    m_patchView = nullptr;
    m_patchStack = nullptr;
    m_patchError = nullptr;
    m_fileBox = nullptr;
    m_parentBox = nullptr;

    m_loaded = new QWidget;
    auto* layout = new QVBoxLayout(m_loaded);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingM);
    QString header = details.commit.hash + QLatin1Char('\n') + details.commit.author;
    if (details.commit.date)
        header += QStringLiteral(" · ") +
                  details.commit.date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"));
    auto* headerLabel = ui::label(header, "muted");
    headerLabel->setObjectName(QStringLiteral("details-header"));
    headerLabel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(headerLabel);

    // The parent picker appears only for merges, with entries such as "1 · <parent hash>".
    if (details.parents.size() > 1) {
        auto* label = new LocalizedText(QStringLiteral("comparisonParent"));
        ui::setRole(label, "muted");
        layout->addWidget(label);
        m_parentBox = new ComboBox;
        m_parentBox->setObjectName(QStringLiteral("details-parent"));
        for (int i = 0; i < details.parents.size(); ++i)
            m_parentBox->addItem(QString::number(i + 1) + QStringLiteral(" · ") +
                                 details.parents[i]);
        // The index is set before the signal is connected, so filling the box does not call
        // selectParent.
        m_parentBox->setCurrentIndex(m_parentIndex);
        label->setBuddy(m_parentBox);
        connect(m_parentBox, &QComboBox::currentIndexChanged, this,
                [this](int index) { selectParent(index); });
        layout->addWidget(m_parentBox, 0, Qt::AlignLeft);
    }

    // Without files no patch stack is made, so loadPatch returns early for this page.
    if (m_files.isEmpty()) {
        auto* none = new LocalizedText(QStringLiteral("noCommitFiles"));
        none->setObjectName(QStringLiteral("details-no-files"));
        none->setAlignment(Qt::AlignCenter);
        layout->addWidget(none, 1);
    } else {
        m_fileBox = new ComboBox;
        m_fileBox->setObjectName(QStringLiteral("details-file"));
        for (const GitCommitFile& file : m_files)
            m_fileBox->addItem(fileEntry(file));
        // As with the parent box, the index is set before connecting so the initial choice does
        // not run selectFile.
        m_fileBox->setCurrentIndex(m_selected);
        connect(m_fileBox, &QComboBox::currentIndexChanged, this,
                [this](int index) { selectFile(index); });
        layout->addWidget(m_fileBox);

        m_patchStack = new QStackedWidget;
        m_patchStack->setObjectName(QStringLiteral("details-patch"));
        m_patchStack->addWidget(progressPage(QStringLiteral("details-patch-progress")));
        m_patchError = new FeatureLoadError(QString(), [this] { loadPatch(); });
        m_patchError->setObjectName(QStringLiteral("details-patch-error"));
        m_patchStack->addWidget(m_patchError);
        layout->addWidget(m_patchStack, 1);
    }
    m_stack->addWidget(m_loaded);
    m_stack->setCurrentWidget(m_loaded);
    emit filesShown();

    // The initial selection is reported and its patch loaded; with no files neither happens.
    if (const std::optional<GitCommitFile> file = selectedFile()) {
        if (m_selectionChanged)
            m_selectionChanged(file->path, m_parentIndex);
        loadPatch();
    }
}

void CommitDetailsDialog::selectParent(int index) {
    // Unchanged or out-of-range indices are ignored, so setting the box to the current parent does
    // not reload.
    if (!m_details || index < 0 || index >= m_details->parents.size() || index == m_parentIndex)
        return;
    m_parentIndex = index;
    // A full reload keeps the loaded details and fetches the files against the new parent.
    reload();
}

void CommitDetailsDialog::selectFile(int index) {
    if (index < 0 || index >= m_files.size() || index == m_selected)
        return;
    m_selected = index;
    // Keeps the file box in step when the selection changes from outside the box.
    if (m_fileBox && m_fileBox->currentIndex() != index)
        m_fileBox->setCurrentIndex(index);
    if (m_selectionChanged)
        m_selectionChanged(m_files[index].path, m_parentIndex);
    loadPatch();
}

void CommitDetailsDialog::loadPatch() {
    const std::optional<GitCommitFile> file = selectedFile();
    // There is nothing to load without a selected file, a patch stack or loaded details.
    if (!file || !m_patchStack || !m_details)
        return;
    // The old patch view is removed so the stack holds at most one.
    if (m_patchView) {
        m_patchStack->removeWidget(m_patchView);
        m_patchView->hide();
        m_patchView->deleteLater();
        m_patchView = nullptr;
    }
    m_patchStack->setCurrentIndex(0);
    const std::shared_ptr<const GitService> git = m_git;
    const QString repository = m_repository;
    const GitCommitDetails details = *m_details;
    const int parentIndex = m_parentIndex;
    const GitCommitFile chosen = *file;
    m_patchLoad.run<GitPatch>(
        [git, repository, details, chosen, parentIndex] {
            return git->commitFileDiff(repository, details, chosen, parentIndex);
        },
        [this](Outcome<GitPatch> patch) {
            // The callback gives up if the current page has no patch stack.
            if (!m_patchStack)
                return;
            if (!patch.ok()) {
                m_patchError->setError(patch.error);
                m_patchStack->setCurrentWidget(m_patchError);
                emit loadFailed(m_patchError->text());
                return;
            }
            // A new view is built for each patch and added to the stack, which then holds it until
            // the next load removes it.
            m_patchView = new PatchView(*patch.value);
            m_patchStack->addWidget(m_patchView);
            m_patchStack->setCurrentWidget(m_patchView);
            emit patchShown();
        });
}

} // namespace corvant
