#pragma once

#include "platform/KeyEventData.h"

#include <QList>
#include <QLocale>
#include <QString>

#include <functional>

namespace corvant {

class TilingShortcuts;
class WorkspaceController;

// One key binding of the workspace: what it does, and the matcher that decides whether a key
// event triggers it.
struct WorkspaceKey {
    enum class Action { Pan, Draft, Navigate, WindowAction, Toolbar, Move };
    Action action;
    QString name;  // the toolbar, window-action or movement name
    int delta = 0; // pan and navigation: -1 or +1
    std::function<bool(const KeyEventData&)> accepts;
    QString label; // the keys as the user reads them
};

// The workspace's key table for the shortcuts, in the order its bindings are tried: canvas pan
// (only where no configurable binding has the same keys), the commit message, navigation,
// window actions, the 25 toolbar entries and movement. Every binding that accepts an event runs,
// so the table holds no two bindings with the same keys.
QList<WorkspaceKey> workspaceKeys(const TilingShortcuts& shortcuts);

// The bindings of the table that accept the event.
QList<const WorkspaceKey*> matchingKeys(const QList<WorkspaceKey>& table,
                                        const KeyEventData& event);
// Runs one binding on the controller.
void runKey(const WorkspaceKey& key, WorkspaceController& controller);
// Runs every binding that accepts the event; whether any did.
bool dispatchKey(const QList<WorkspaceKey>& table, const KeyEventData& event,
                 WorkspaceController& controller);

// What the keyboard help lists for the workspace: keys and description, as bound now.
struct WorkspaceHelpRow {
    QString keys;
    QString description;
};
QList<WorkspaceHelpRow> workspaceHelpRows(const TilingShortcuts& shortcuts, const QLocale& locale);

} // namespace corvant
