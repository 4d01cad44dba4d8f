#pragma once

#include "git/GitResult.h"
#include "git/GitStashRecords.h"
#include "ui/async/Async.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QList>
#include <QString>

#include <functional>
#include <memory>

class QCheckBox;
class QLineEdit;
class QProgressBar;
class QPushButton;

namespace corvant {

class GitService;
class LocalizedText;
class StashList;

// Saves the local changes as a stash entry and lists the entries with view, restore,
// restore-and-remove and delete. Git work goes through the runner; everything is disabled while
// a load or an operation runs, and the dialog cannot be closed during an operation. Deletes
// itself when closed; show it with open().
class StashDialog : public KeyboardDialog {
    Q_OBJECT
public:
    using Operation = std::function<GitResult(const QString& repository)>;
    // Runs the operation (off the UI thread) and calls `done` with whether git succeeded.
    // Returns false, without calling `done`, when it cannot start it now.
    using ActionRunner = std::function<bool(Operation, std::function<void(bool)> done)>;
    // Shows an entry's changes; when missing, the dialog opens its own patch dialog.
    using ViewAction = std::function<void(const GitStash&)>;

    StashDialog(std::shared_ptr<const GitService> git, const QString& repository,
                ActionRunner runner, ViewAction view = {}, QWidget* parent = nullptr);

    void reload();
    void save();
    void view(const GitStash& stash);
    void apply(const GitStash& stash);
    // Both ask first.
    void pop(const GitStash& stash);
    void drop(const GitStash& stash);

    const QList<GitStash>& entries() const { return m_entries; }
    bool loading() const { return m_loading; }
    bool running() const { return m_running; }
    // The unlocalised error shown, or empty.
    QString errorText() const { return m_error; }
    StashList* list() const { return m_list; }

signals:
    // A load of the list ended.
    void listLoaded();
    // An operation ended (the list reload it starts may still run).
    void operationFinished(bool succeeded);

private:
    void run(Operation operation, bool clearMessage);
    void render();

    std::shared_ptr<const GitService> m_git;
    QString m_repository;
    ActionRunner m_runner;
    ViewAction m_view;

    QList<GitStash> m_entries;
    bool m_loading = true;
    bool m_loaded = false;
    bool m_running = false;
    QString m_error;
    LatestOnly m_load{this};

    QLineEdit* m_message = nullptr;
    QCheckBox* m_includeUntracked = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_refresh = nullptr;
    QPushButton* m_close = nullptr;
    QProgressBar* m_progress = nullptr;
    LocalizedText* m_errorLabel = nullptr;
    LocalizedText* m_empty = nullptr;
    StashList* m_list = nullptr;
};

} // namespace corvant
