#pragma once

// The dialogs of the start-up sequence, opened on the main window: the consent to the legal
// documents, the git identity after a first acceptance, and the set-up guides (git missing, SSH
// access failing).

#include "git/GitSshCheck.h"

#include <optional>

class QWidget;

namespace corvant {

class AppController;
class ConsentDialog;
class GitIdentityDialog;
class StartupSetupDialog;

namespace flows {

// Lets the controller's start-up open its dialogs on `parent`. "Exit" in the consent dialog
// ends the program.
void bindStartupDialogs(AppController& controller, QWidget* parent);

// The consent dialog over the settings folder's record.
ConsentDialog* showConsentDialog(QWidget* parent);
GitIdentityDialog* showIdentityDialog(AppController& controller, QWidget* parent);
// Shown after the current frame is drawn; nothing waits for it.
void showStartupGuide(QWidget* parent, const std::optional<GitSshCheck>& sshCheck);

} // namespace flows
} // namespace corvant
