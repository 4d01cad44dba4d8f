#pragma once

#include "ui/widgets/KeyboardDialog.h"

#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QToolButton;

namespace corvant {

class ConflictDraft;
class GitService;
class PanelsHost;
class ResultPanel;
class VersionPanel;

// Resolves one conflicted file: the current and the incoming version beside an editable result
// (side by side when there is room, else as tabs that open on the result). The first unresolved
// marker block takes a side or both; a version can be taken whole (an absent one deletes the
// file); the result can be edited freely. Saving writes the result and stages it, then the
// dialog closes as accepted; closing without saving asks before an unsaved result is dropped.
// Conflicts that cannot be written here (too large, a link, a submodule, an unsafe path) offer
// an external editor and, when the caller gives a way, marking the file resolved as it is.
// Deletes itself when closed; show it with open().
class ConflictResolverDialog : public KeyboardDialog {
    Q_OBJECT
public:
    // Stages the file as it is; calls `done` with whether git succeeded. Returns false, without
    // calling `done`, when it cannot start now.
    using MarkResolvedAction = std::function<bool(std::function<void(bool)> done)>;

    // Shows `draft` when given (shared with other views); otherwise makes its own, which ends
    // with the dialog.
    ConflictResolverDialog(std::shared_ptr<const GitService> git, const QString& repository,
                           const QString& path, QWidget* parent = nullptr,
                           std::shared_ptr<ConflictDraft> draft = {});
    ~ConflictResolverDialog() override;

    ConflictDraft& draft() const { return *m_draft; }
    void setMarkResolvedAction(MarkResolvedAction action);

    // Whether the dialog closed (or is closing) because the file was marked resolved as it is.
    bool markedResolved() const { return m_markedResolved; }
    // The short layout: the description behind an icon, icon buttons at the bottom.
    bool compact() const { return m_compact; }
    // The three panels side by side (else as tabs).
    bool sideBySide() const;

    // What the controls do.
    void reload();
    void save();
    void requestClose();
    void openExternally();
    void markResolved();

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void render();
    void retranslate();
    void setCompact(bool compact);
    void takeBlock(int take);
    // Runs `next` at once when nothing unsaved would be lost, else after the user agrees.
    void discardThen(std::function<void()> next);
    bool closeAllowed();
    bool busy() const;

    std::shared_ptr<ConflictDraft> m_draft;
    bool m_ownsDraft = false;
    QString m_repository;
    QString m_path;
    MarkResolvedAction m_markResolved;
    bool m_marking = false;
    bool m_markedResolved = false;
    bool m_compact = false;
    bool m_compactApplied = false;
    std::optional<qsizetype> m_pendingCaret;
    QString m_shownError;

    QLabel* m_pathLabel = nullptr;
    QLabel* m_description = nullptr;
    QToolButton* m_info = nullptr;
    QLabel* m_error = nullptr;
    QWidget* m_errorActions = nullptr;
    QPushButton* m_openExternal = nullptr;
    QPushButton* m_markButton = nullptr;
    QLabel* m_state = nullptr;
    PanelsHost* m_panels = nullptr;
    VersionPanel* m_ours = nullptr;
    VersionPanel* m_theirs = nullptr;
    ResultPanel* m_result = nullptr;
    QPushButton* m_reload = nullptr;
    QPushButton* m_close = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace corvant
