/*
 * Builds the workspace's key table from the configured shortcuts, finds the bindings that accept a
 * key event, runs them on the controller, and derives the keyboard help from the same table.
 * workspaceKeys first collects the key signatures of the configurable bindings, so that fixed or
 * lower-ranked entries can be left out where keys collide. dispatchKey matches the whole table
 * before running anything. workspaceHelpRows rebuilds the table and merges entries that share a
 * description into one row.
 */
#include "tiling/workspace/WorkspaceKeys.h"

#include "tiling/model/TilingActivators.h"
#include "tiling/model/TilingShortcuts.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceTexts.h"
#include "ui/i18n/Localisation.h"

#include <QSet>

namespace corvant {

namespace {

// The matcher lambda captures the binding by value, so the entry never refers back to the
// shortcuts object.
WorkspaceKey bindingKey(WorkspaceKey::Action action, const QString& name, int delta,
                        const TilingBinding& binding) {
    return {action, name, delta,
            [binding](const KeyEventData& event) { return binding.accepts(event); },
            binding.label()};
}

} // namespace

QList<WorkspaceKey> workspaceKeys(const TilingShortcuts& shortcuts) {
    using A = WorkspaceKey::Action;
    // Movement and navigation signatures are kept in separate sets because later steps test
    // against them: navigation yields to movement, and window actions yield to both.
    QSet<QString> movement;
    for (const TilingBinding& binding : shortcuts.movement())
        movement.insert(binding.signature());
    QSet<QString> navigation;
    for (const TilingBinding& binding : shortcuts.navigation())
        navigation.insert(binding.signature());
    // Only the pan arrows are tested against this union of every configurable signature.
    QSet<QString> configured = movement + navigation;
    for (const TilingBinding& binding : shortcuts.windowActions())
        configured.insert(binding.signature());
    // An unset tool override claims no keys.
    for (const auto& binding : shortcuts.toolOverrides()) {
        if (binding)
            configured.insert(binding->signature());
    }

    QList<WorkspaceKey> table;
    // 1. Control + arrow pans the canvas unless a configurable binding took those keys.
    for (const auto& [arrow, delta] :
         {std::pair{keys::logical::arrowLeft, -1}, std::pair{keys::logical::arrowRight, 1}}) {
        // This binding only supplies the signature to compare and the label for the help;
        // CanvasPanActivator does the actual matching.
        const TilingBinding looks = TilingBinding::withControl(arrow);
        if (configured.contains(looks.signature()))
            continue;
        const CanvasPanActivator pan{arrow};
        table.append({A::Pan,
                      {},
                      delta,
                      [pan](const KeyEventData& event) { return pan.accepts(event); },
                      looks.label()});
    }
    // 2. The commit message.
    const keys::Logical m = keys::logical::letter('m' - 'a');
    table.append(bindingKey(A::Draft, {}, 0, TilingBinding::withControl(m)));
    // A second Draft entry for M; its help row is joined with the Control one because both have
    // the same description.
    table.append(bindingKey(A::Draft, {}, 0, TilingBinding(m, false, false, false, true)));
    // 3. Navigation that no movement binding shares.
    const QStringList& navigationNames = TilingShortcuts::navigationNames();
    // Each name is paired with the navigation binding at the same index. Index 0 gets -1
    // (previous) and every other index gets +1; with two names, i = 0 gives -1 and i = 1 gives +1.
    for (int i = 0; i < navigationNames.size(); ++i) {
        const TilingBinding& binding = shortcuts.navigation()[i];
        // A navigation binding with the same keys as a movement binding is dropped; movement is
        // always added below, and both entries would otherwise run.
        if (!movement.contains(binding.signature()))
            table.append(bindingKey(A::Navigate, navigationNames[i], i == 0 ? -1 : 1, binding));
    }
    // 4. Window actions that no movement or navigation binding shares.
    const QStringList& actionNames = TilingShortcuts::windowActionNames();
    for (int i = 0; i < actionNames.size(); ++i) {
        const TilingBinding& binding = shortcuts.windowActions()[i];
        if (!movement.contains(binding.signature()) && !navigation.contains(binding.signature()))
            table.append(bindingKey(A::WindowAction, actionNames[i], 0, binding));
    }
    // 5. The toolbar entries.
    for (const QString& name : TilingToolKeys::toolbarNames()) {
        // Toolbar entries are appended without any collision check.
        const TilingToolActivator activator = shortcuts.toolActivator(name);
        table.append({A::Toolbar, name, 0,
                      [activator](const KeyEventData& event) { return activator.accepts(event); },
                      shortcuts.toolLabel(name)});
    }
    // 6. Movement.
    const QStringList& movementNames = TilingShortcuts::movementNames();
    // Movement entries are appended unconditionally, so they win the collisions filtered in steps
    // 3 and 4.
    for (int i = 0; i < movementNames.size(); ++i)
        table.append(bindingKey(A::Move, movementNames[i], 0, shortcuts.movement()[i]));
    return table;
}

// The pointers point into `table` and stay valid only while that list is neither changed nor
// destroyed; they come back in table order.
QList<const WorkspaceKey*> matchingKeys(const QList<WorkspaceKey>& table,
                                        const KeyEventData& event) {
    QList<const WorkspaceKey*> matching;
    for (const WorkspaceKey& key : table) {
        if (key.accepts(event))
            matching.append(&key);
    }
    return matching;
}

// Pan and Navigate read only `delta`, Draft reads nothing, and the other three read only `name`.
void runKey(const WorkspaceKey& key, WorkspaceController& controller) {
    using A = WorkspaceKey::Action;
    switch (key.action) {
    case A::Pan:
        controller.panCanvas(key.delta);
        break;
    case A::Draft:
        controller.focusDraft();
        break;
    case A::Navigate:
        controller.focusSequential(key.delta);
        break;
    case A::WindowAction:
        controller.activateWindowAction(key.name);
        break;
    case A::Toolbar:
        controller.activateToolbar(key.name);
        break;
    case A::Move:
        controller.moveActive(key.name);
        break;
    }
}

// True as soon as one binding matched, which lets the caller consume the key event.
bool dispatchKey(const QList<WorkspaceKey>& table, const KeyEventData& event,
                 WorkspaceController& controller) {
    // Matched before any runs: a binding may change what the next one would see.
    const QList<const WorkspaceKey*> matching = matchingKeys(table, event);
    for (const WorkspaceKey* key : matching)
        runKey(*key, controller);
    return !matching.isEmpty();
}

// The rows come from the same table as dispatch, so a binding the table drops never appears in the
// help.
QList<WorkspaceHelpRow> workspaceHelpRows(const TilingShortcuts& shortcuts, const QLocale& locale) {
    using A = WorkspaceKey::Action;
    const QList<WorkspaceKey> table = workspaceKeys(shortcuts);
    QList<WorkspaceHelpRow> rows;
    // Keys of one action (the two pan arrows, Control and Meta + M) share a row.
    auto addOrJoin = [&rows](const QString& keys, const QString& description) {
        for (WorkspaceHelpRow& row : rows) {
            if (row.description == description) {
                row.keys += QStringLiteral(" / ") + keys;
                return;
            }
        }
        rows.append({keys, description});
    };
    // Any name other than left, up or down falls through to the right-move text.
    const auto movementText = [](const QString& name) {
        if (name == u"left")
            return QStringLiteral("helpMoveLeft");
        if (name == u"up")
            return QStringLiteral("helpMoveUp");
        if (name == u"down")
            return QStringLiteral("helpMoveDown");
        return QStringLiteral("helpMoveRight");
    };
    // Any name other than the three listed, including "actions", gets the window-actions text.
    const auto actionText = [](const QString& name) {
        if (name == u"duplicate")
            return QStringLiteral("openAnother");
        if (name == u"newGroup")
            return QStringLiteral("helpNewGroup");
        if (name == u"maximize")
            return QStringLiteral("helpMaximize");
        return QStringLiteral("windowActions");
    };
    for (const WorkspaceKey& key : table) {
        switch (key.action) {
        case A::Pan:
            addOrJoin(key.label, workspace::text(u"helpPan", locale));
            break;
        case A::Draft:
            addOrJoin(key.label, workspace::text(u"helpDraft", locale));
            break;
        case A::Navigate:
            // The sign of delta chooses the previous-window or next-window text.
            addOrJoin(key.label,
                      workspace::text(key.delta < 0 ? u"previousWindow" : u"nextWindow", locale));
            break;
        case A::WindowAction:
            addOrJoin(key.label, workspace::text(actionText(key.name), locale));
            break;
        case A::Toolbar:
            // Toolbar rows take their description from the toolbar command title, not from the
            // workspace texts.
            addOrJoin(key.label, toolbarCommandTitle(key.name, locale));
            break;
        case A::Move:
            addOrJoin(key.label, workspace::text(movementText(key.name), locale));
            break;
        }
    }
    return rows;
}

} // namespace corvant
