#pragma once

#include "setup/settings/CaptureRules.h"
#include "tiling/model/TilingShortcuts.h"

#include <QList>
#include <QStringList>

namespace corvant::bindings {

// What a capture dialog must refuse for one binding: letters already used after the prefix and
// signatures of every other binding.
struct Taken {
    QList<keys::Physical> letters;
    QStringList signatures;
};

// The signatures Ctrl + Left and Ctrl + Right, always kept for the toolbar.
const QStringList& reservedToolbarSignatures();

Taken forMovement(const TilingShortcuts& shortcuts, TilingShortcuts::Movement which);
Taken forNavigation(const TilingShortcuts& shortcuts, TilingShortcuts::Navigation which);
Taken forWindowAction(const TilingShortcuts& shortcuts, TilingShortcuts::WindowAction which);
Taken forTool(const TilingShortcuts& shortcuts, const QString& command);

// A toolbar entry's captured key: a letter goes back to prefix + letter (the entry's own binding
// is dropped); a binding becomes its own and keeps the letter for later.
void applyToolCapture(TilingShortcuts& shortcuts, const QString& command,
                      const capture::Outcome& outcome);

// Sets the shared prefix unless a toolbar combination would then equal another binding.
bool trySetPrefix(TilingShortcuts& shortcuts, keys::Physical prefix);

// The resets: each puts back the defaults of its own group only.
void resetMovement(TilingShortcuts& shortcuts);
void resetNavigation(TilingShortcuts& shortcuts);
void resetWindowActions(TilingShortcuts& shortcuts);
void resetToolbar(TilingShortcuts& shortcuts);

// The thirty keys offered as the shared prefix, in their order.
const QList<keys::Physical>& prefixChoices();

// Every binding in the section by its id ("shortcut-left", "navigation-next",
// "window-shortcut-maximize", "toolbar-key-fetch") with the signatures it answers to; two ids
// that share a signature are in conflict (a reset can leave such a pair).
QList<QPair<QString, QString>> conflicts(const TilingShortcuts& shortcuts);

} // namespace corvant::bindings
