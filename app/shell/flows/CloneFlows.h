#pragma once

// Getting a repository from a server: the clone dialog and the project search, opened on
// `parent`; the controller clones and opens the result.

#include <QString>

class QWidget;

namespace corvant {

class AppController;
class CloneDialog;
class ProjectSearchDialog;

namespace flows {

// The clone dialog, its address filled with `initialUrl`; a confirmed dialog starts the clone.
// While an operation runs, only the status line says to wait; null then.
CloneDialog* showCloneDialog(AppController& controller, QWidget* parent,
                             const QString& initialUrl = {});
// The project search; a chosen project opens the clone dialog with its address. Null while an
// operation runs.
ProjectSearchDialog* showProjectSearchDialog(AppController& controller, QWidget* parent);

} // namespace flows
} // namespace corvant
