#pragma once

#include "git/GitSshCheck.h"
#include "ui/widgets/KeyboardDialog.h"

#include <optional>

namespace corvant {

// The guide shown at start-up when git cannot be found (how to install it) or, given the failed
// SSH check of the last repository, how to set up an SSH key. "Got it" closes it.
class StartupSetupDialog : public KeyboardDialog {
    Q_OBJECT
public:
    explicit StartupSetupDialog(std::optional<GitSshCheck> sshCheck, QWidget* parent = nullptr);

    // Where Git for Windows is downloaded.
    static QString gitForWindowsPage();
    // The example key command of the SSH guide.
    static QString keygenCommand();
};

} // namespace corvant
