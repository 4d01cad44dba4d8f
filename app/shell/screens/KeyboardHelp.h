#pragma once

#include "tiling/model/TilingShortcuts.h"

#include <QList>
#include <QString>

class QWidget;

namespace corvant {

class KeyboardDialog;

// One line of the keyboard help: keys shown as they are, in bold; the description localised.
struct ShortcutRow {
    QString shortcutText;
    QString descriptionText;
    QString commandId; // the command of the table it describes
};

// The application shortcuts, in the order the help lists them.
QList<ShortcutRow> applicationShortcutRows();

// Opens the keyboard help (F1) and returns it; it deletes itself when closed. In tiling mode a
// paragraph about the workspace keys follows the table, then the workspace's keys as bound now.
KeyboardDialog* showKeyboardHelp(QWidget* parent, bool tilingMode,
                                 const TilingShortcuts& shortcuts = TilingShortcuts());

} // namespace corvant
