#pragma once

#include "tiling/workspace/panes/Pane.h"
#include "tiling/workspace/panes/ToolSurface.h"
#include "views/conflicts/ConflictResolverDialog.h"
#include "views/stash/StashDialog.h"

#include <QPointer>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace corvant {

// The stash list and its commands; an entry's changes show in the diff window. Starts afresh
// when the repository changes.
class StashPane : public Pane {
    Q_OBJECT
public:
    StashPane(PaneHost& host, const QString& id, QWidget* parent = nullptr);
    StashDialog* dialog() const { return m_dialog; }

protected:
    void render() override;
    void busyChanged() override {}

private:
    QVBoxLayout* m_layout = nullptr;
    QString m_repository;
    QPointer<ToolSurface> m_surface;
    QPointer<StashDialog> m_dialog;
};

// The conflict resolver for one of the conflicted files, chosen in a drop-down. The draft is the
// host's, so a resolution in progress survives the window being moved, closed or rebuilt.
class ConflictsPane : public Pane {
    Q_OBJECT
public:
    ConflictsPane(PaneHost& host, const QString& id, QWidget* parent = nullptr);
    QComboBox* files() const { return m_files; }
    ConflictResolverDialog* resolver() const { return m_resolver; }
    // The files offered: the snapshot's conflicted paths, and the chosen one while its draft
    // holds unsaved edits.
    QStringList fileList() const;

protected:
    void render() override;
    void busyChanged() override {}

private:
    QVBoxLayout* m_layout = nullptr;
    QLabel* m_none = nullptr;
    QWidget* m_chooser = nullptr;
    QComboBox* m_files = nullptr;
    QString m_shownKey;
    QPointer<ToolSurface> m_surface;
    QPointer<ConflictResolverDialog> m_resolver;
};

} // namespace corvant
