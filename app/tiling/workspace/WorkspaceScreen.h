#pragma once

#include "git/RepositorySnapshot.h"
#include "platform/desktop/KeyEventTranslation.h"
#include "tiling/model/TilingAppearance.h"
#include "tiling/model/TilingShortcuts.h"
#include "tiling/workspace/WorkspaceKeys.h"
#include "tiling/workspace/WorkspaceOptions.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QProgressBar;
class QPushButton;

namespace corvant {

class PaneHost;
class WorkspaceCanvas;
class WorkspaceController;
class WorkspaceToolbar;

// What the application shows the workspace, refreshed whenever its state changes.
struct WorkspaceInputs {
    std::optional<RepositorySnapshot> snapshot;
    bool busy = false;
    int unreadErrors = 0;
    TilingShortcuts shortcuts;
    TilingAppearance appearance;
};

// The tiling workspace: toolbar, status row, the merge or revert banner and the canvas of tool
// windows, over the wallpaper. It owns the controller, and takes the workspace's keys for
// everything inside it. One screen belongs to one repository: another repository gets a new one.
class WorkspaceScreen : public QWidget {
    Q_OBJECT
public:
    WorkspaceScreen(const TilingLayout& layout, WorkspaceOptions options,
                    QWidget* parent = nullptr);
    ~WorkspaceScreen() override;

    void setInputs(const WorkspaceInputs& inputs);
    const WorkspaceInputs& inputs() const { return m_inputs; }
    WorkspaceController& controller() const { return *m_controller; }
    WorkspaceCanvas* canvas() const { return m_canvas; }
    WorkspaceToolbar* toolbar() const { return m_toolbar; }
    // The panes' host; null when the workspace shows placeholders.
    PaneHost* panes() const { return m_panes; }
    // Ctrl+M: the changes window and its commit message.
    void focusDraft();
    // Whether the wallpaper finished loading (tests, screenshots).
    bool wallpaperReady() const { return !m_loadingWallpaper; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void applyLook();
    void renderStatus();
    void renderBanner();
    void focusSomething();
    void ask(WorkspaceConfirmation question, std::function<void(bool)> done);
    bool handleKey(QObject* watched, QEvent* event);

    WorkspaceController* m_controller = nullptr;
    WorkspaceToolbar* m_toolbar = nullptr;
    WorkspaceCanvas* m_canvas = nullptr;
    PaneHost* m_panes = nullptr;
    QWidget* m_status = nullptr;
    QLabel* m_repository = nullptr;
    QProgressBar* m_progress = nullptr;
    QLabel* m_experimental = nullptr;
    QWidget* m_banner = nullptr;
    QLabel* m_bannerText = nullptr;
    QList<QPushButton*> m_bannerButtons;
    WorkspaceInputs m_inputs;
    bool m_firstInputs = true;
    QList<WorkspaceKey> m_keys;
    platform::KeyTracker m_tracker;
    QImage m_wallpaper;
    QString m_wallpaperPath;
    bool m_loadingWallpaper = false;
    bool m_focusedOnce = false;
};

} // namespace corvant
