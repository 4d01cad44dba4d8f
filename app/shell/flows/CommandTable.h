#pragma once

// Every command of the classic screen, defined once: its id, title, keys, when it may run and
// what it does. The dashboard's buttons, the sidebar, the window's shortcuts and the keyboard
// help all bind to this table.

#include "shell/flows/ShellCommands.h"

#include <QKeySequence>
#include <QList>
#include <QLocale>
#include <QString>

#include <functional>

class QWidget;

namespace corvant {

class AppController;

namespace flows {

struct Command {
    QString id;
    QString titleKey;         // catalogue key or source text, localised when shown
    QString shortcutText;     // the keys as the keyboard help shows them; empty: not listed
    QList<QKeySequence> keys; // window shortcuts
    // The field of ShellCommands this command fills; null when it has none.
    std::function<void()> ShellCommands::*slot = nullptr;
    // Whether the command may run now.
    std::function<bool(const AppController&)> enabled;
    // What it does, with dialogs opened on `parent`; empty when the screen provides it (focus
    // moves, the keyboard help, the error log).
    std::function<void(AppController&, QWidget* parent)> run;
    // A command of the file diff dialog: its keys work there (and its palette lists it), and
    // `parent` is that dialog.
    bool inDiff = false;
};

// The table, in the order the keyboard help lists the commands that have keys.
const QList<Command>& commands();
const Command* findCommand(QStringView id);

// The command's title in the language of `locale`.
QString commandTitle(const Command& command, const QLocale& locale);
// Why no repository command can run now (busy, or no repository open); empty when one can.
QString idleReason(const AppController& controller, const QLocale& locale);
// Adds its keys to the tooltip of every button under `root` that stands for a command with
// keys: one whose text, or tooltip, is the command's title in `locale`.
void addKeyHints(QWidget* root, const QLocale& locale);
// Why the command cannot run now, in the language of `locale`; empty when it can.
QString disabledReason(const Command& command, const AppController& controller,
                       const QLocale& locale);

// Whether the commit button and Ctrl+Enter may commit: not busy, something staged (while
// amending, nothing needs to be), no conflict, no revert in progress.
bool canCommit(const AppController& controller);

// ShellCommands bound to the table and to `controller`, dialogs opening on `parent`. A bound
// command does nothing when its enabled rule says no. Commands the screen provides stay empty.
ShellCommands bindCommands(AppController& controller, QWidget* parent);

} // namespace flows
} // namespace corvant
