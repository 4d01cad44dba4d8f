#pragma once

// Creating a repository: the dialog, opened on `parent`, with the controller's creation behind
// its "Create".

class QWidget;

namespace corvant {

class AppController;
class InitRepositoryDialog;

namespace flows {

// Null while an operation runs.
InitRepositoryDialog* showInitDialog(AppController& controller, QWidget* parent);

} // namespace flows
} // namespace corvant
