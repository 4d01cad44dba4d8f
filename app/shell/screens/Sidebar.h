#pragma once

#include "shell/flows/ShellCommands.h"
#include "ui/widgets/IdleControls.h"

#include <QWidget>

class QScrollArea;
class QVBoxLayout;

namespace corvant {

class AppController;

// The navigation column: logo, workspace commands, recent repositories, the current project
// and settings.
class Sidebar : public QWidget {
    Q_OBJECT
public:
    Sidebar(AppController& controller, const ShellCommands& commands, QWidget* parent = nullptr);
    void render();
    // An operation started (busy) or ended: disables the tiles that wait for it in place, or
    // gives them back their state. False, and nothing done, when only render() can show it.
    bool showBusy(bool busy) { return m_idle.show(busy); }
    // Whether `widget` is one of the tiles showBusy() disables.
    bool disabledWhileBusy(const QWidget* widget) const { return m_idle.holds(widget); }
    // As a drawer under the app bar, which already shows the brand, the sidebar leaves it out.
    void setShowsBrand(bool shows) { m_showsBrand = shows; }
    // Runs before the action of any tile (the drawer closes itself).
    std::function<void()> onTileTapped;

    // Name shown for a repository path: its last non-empty segment, else the whole path.
    static QString repositoryName(const QString& path);

private:
    QWidget* tile(const QString& icon, const QString& text, bool verbatim, bool selected,
                  const std::function<void()>& action, QWidget* trailing = nullptr);

    AppController& m_controller;
    const ShellCommands& m_commands;
    QVBoxLayout* m_list = nullptr;
    QScrollArea* m_scroll = nullptr;
    bool m_showsBrand = true;
    QVBoxLayout* m_bottom = nullptr;
    IdleControls m_idle;
};

} // namespace corvant
