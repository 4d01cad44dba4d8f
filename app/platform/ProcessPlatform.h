#pragma once

#include <QString>
#include <QStringList>

#include <chrono>

class QProcess;

namespace corvant::platform {

// Prepares a child before start: on POSIX it gets a session and process group of its own (so
// it can never prompt on our terminal and can be killed as a whole), and on Linux it is sent
// SIGTERM when we die; on Windows no console window is opened for it.
void prepareChildProcess(QProcess& process);

// Ends a started process together with every process it started. On POSIX the group is asked
// to stop first (SIGTERM, so git removes its lock files) and killed after `grace`.
void terminateProcessTree(QProcess& process,
                          std::chrono::milliseconds grace = std::chrono::seconds(2));

// While in scope, the started process's group is on the list of groups that are ended with
// the program (see installChildProcessCleanup and endChildProcesses).
class ChildProcessScope {
public:
    explicit ChildProcessScope(const QProcess& process);
    ~ChildProcessScope();
    ChildProcessScope(const ChildProcessScope&) = delete;
    ChildProcessScope& operator=(const ChildProcessScope&) = delete;

private:
    int m_slot = -1;
};

// Ends every listed child group: a stop request, a short grace, then a kill. Safe to call
// more than once and from any thread.
void endChildProcesses();

// Ends the listed child groups when the program is asked to stop (SIGTERM, SIGINT, SIGHUP),
// crashes, or quits normally (call after the application object exists); the signal then
// takes its usual course. Call once at start-up.
void installChildProcessCleanup();

// Separator of the entries of the PATH variable.
QChar pathListSeparator();

// Name of the git executable as it is looked for in PATH entries.
QString gitExecutableName();

// Joins a folder and a name with the platform's native separator.
QString joinNative(const QString& folder, const QString& name);

// Whether paths are compared without regard to letter case on this platform.
bool caseInsensitivePaths();

} // namespace corvant::platform
