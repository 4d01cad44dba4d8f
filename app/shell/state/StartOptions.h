#pragma once

// The program's command line, read before anything graphical starts, so that --help and
// --version work without a display.

#include "ui/i18n/Catalogue.h"

#include <QString>
#include <QStringList>

namespace corvant {

struct StartOptions {
    enum class Action { Run, PrintHelp, PrintVersion, Fail };
    Action action = Action::Run;
    // Absolute folder to open (a file's own folder); empty: reopen the last repository.
    QString folder;
    // What to print: the help or version text (standard output, exit 0) or the error
    // (standard error, exit 2).
    QString output;

    int exitCode() const { return action == Action::Fail ? 2 : 0; }
};

// `arguments` as the process got them, the program's name first.
StartOptions parseStartOptions(const QStringList& arguments, Language language);

// The terminal's language: Russian or Ukrainian when the system locale asks for them, else
// English.
Language terminalLanguage();

} // namespace corvant
