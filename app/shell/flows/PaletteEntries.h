#pragma once

#include "shell/flows/ShellCommands.h"
#include "ui/widgets/PaletteModel.h"

#include <QList>
#include <QLocale>

class QWidget;

namespace corvant {

class AppController;

namespace flows {

// What the command palette offers now: every command of the table (with its keys, or why it
// cannot run), the local branches (switch to, delete), the recent repositories (open), the
// changed files (diff, stage or unstage) and the loaded commits (details). Titles are in the
// language of `locale`; each command is also found by its English name.
QList<PaletteEntry> paletteEntries(AppController& controller, const ShellCommands& commands,
                                   QWidget* parent, const QLocale& locale);

} // namespace flows
} // namespace corvant
