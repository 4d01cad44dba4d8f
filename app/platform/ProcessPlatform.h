#pragma once

#include <QString>
#include <QStringList>

class QProcess;

namespace corvant::platform {

// Prepares a child before start: on POSIX it gets a session and process group of its own (so
// it can never prompt on our terminal and can be killed as a whole); on Windows no console
// window is opened for it.
void prepareChildProcess(QProcess& process);

// Kills a started process together with every process it started.
void terminateProcessTree(QProcess& process);

// Separator of the entries of the PATH variable.
QChar pathListSeparator();

// Name of the git executable as it is looked for in PATH entries.
QString gitExecutableName();

// Joins a folder and a name with the platform's native separator.
QString joinNative(const QString& folder, const QString& name);

// Whether paths are compared without regard to letter case on this platform.
bool caseInsensitivePaths();

} // namespace corvant::platform
