#pragma once

// What the program's host does for its main window and process beyond what Qt does itself.
// On Windows: a console when started from one, the title bar following the system's light or
// dark setting. Elsewhere the desktop handles both, and these do nothing.

class QWidget;

namespace corvant::platform {

// Call first in main: on Windows, attaches to the console of the parent process so that
// output reaches the terminal the program was started from (or opens one when a debugger is
// attached and there is none).
void attachHostConsole();

// Keeps the window's title bar dark while the system asks applications to be dark, and
// follows changes of that setting for as long as the program runs.
void followSystemTitleBar(QWidget* window);

} // namespace corvant::platform
