#pragma once

#include "shell/flows/ShellCommands.h"

#include <QMainWindow>
#include <QPointer>

#include <memory>

class QHBoxLayout;
class QStackedWidget;
class QToolButton;
class QWidget;

namespace corvant {

class AppController;
class Dashboard;
class Sidebar;
class Welcome;
class ScratchpadStore;
class WorkspaceScreen;

// The program's one top-level window: a placeholder until start-up is done, then the sidebar
// with the welcome screen or the dashboard. Everything shown is rendered from the controller.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(AppController* controller = nullptr, QWidget* parent = nullptr);
    ~MainWindow() override;

    AppController& controller() const { return *m_controller; }
    // Opens the command palette (Ctrl+Shift+P); it deletes itself when closed.
    class CommandPalette* showPalette();
    // Re-renders now instead of on the next turn of the event loop.
    void renderNow();

    // The tiling workspace, while tiling mode is on and a repository is open.
    WorkspaceScreen* workspace() const { return m_workspace; }

    // Compact layout below 900 × the text scale: the sidebar moves into a drawer.
    static bool isCompact(int width, double textScale);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildCommands();
    // The parts of the screen a change touches.
    // TagsPart: only what a tag listing changes (see Dashboard::renderTags). BusyPart: an
    // operation started or ended; the sidebar and the dashboard change their commands' state in
    // place where they can.
    enum Part {
        SidebarPart = 1,
        ContentPart = 2,
        StatusPart = 4,
        TagsPart = 8,
        BusyPart = 16,
        Everything = 7
    };
    void scheduleRender(int parts = Everything);
    void render(int parts = Everything);
    void applyTheme();
    void placeSidebar(bool compact);
    void installShortcuts();
    // Shows the workspace for the open repository (a new one for another repository), or, when
    // tiling is off, lets it go; true when it is shown.
    bool placeWorkspace();
    // Before an operation disables the focused control in place: keeps the focus on the page.
    void holdFocusWhileBusy(QWidget* focused);

    AppController* m_controller;
    ShellCommands m_commands;
    QStackedWidget* m_pages = nullptr;
    QWidget* m_placeholder = nullptr;
    QWidget* m_scaffold = nullptr;
    QWidget* m_appBar = nullptr;
    QToolButton* m_drawerButton = nullptr;
    Sidebar* m_sidebar = nullptr;
    QStackedWidget* m_content = nullptr;
    QWidget* m_body = nullptr;
    QHBoxLayout* m_bodyLayout = nullptr;
    class DrawerScrim* m_scrim = nullptr;
    Welcome* m_welcome = nullptr;
    Dashboard* m_dashboard = nullptr;
    WorkspaceScreen* m_workspace = nullptr;
    // Notes and photos of the workspace, read once and shared by every repository's screen.
    std::shared_ptr<ScratchpadStore> m_scratchpads;
    int m_pendingParts = 0;
    // The control that had the focus when an operation disabled it in place: the focus waits on
    // the page (m_busyFocusHolder) and goes back to it when the operation ends.
    QString m_busyFocusKey;
    QPointer<QWidget> m_busyFocusHolder;
    bool m_drawerOpen = false;
    bool m_renderedCompact = false;
    bool m_themeApplied = false;
    bool m_dark = false;
    // A theme change is animating: icons drawn meanwhile took the colours of that moment, so the
    // window renders again once the new colours are in place.
    bool m_themeSettling = false;
};

} // namespace corvant
