/*
 * Opens the start-up dialogs on the main window and wires them into the controller's start-up
 * hooks. bindStartupDialogs fills askConsent, askIdentity, showStartupGuide and onSshCheckFailed.
 * Each hook holds QPointers and does nothing once the widget it needs is gone. Every dialog opens
 * window-modal through open() and deletes itself on close. The consent and identity dialogs report
 * back through the callback the controller passed in.
 */
#include "shell/flows/StartupFlows.h"

#include "setup/guides/GitIdentityDialog.h"
#include "setup/guides/StartupSetupDialog.h"
#include "setup/onboarding/ConsentDialog.h"
#include "shell/state/AppController.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>

namespace corvant::flows {

ConsentDialog* showConsentDialog(QWidget* parent) {
    auto* dialog = new ConsentDialog(OnboardingStore(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

GitIdentityDialog* showIdentityDialog(AppController& controller, QWidget* parent) {
    auto* dialog = new GitIdentityDialog(controller.gitShared(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

void showStartupGuide(QWidget* parent, const std::optional<GitSshCheck>& sshCheck) {
    QPointer<QWidget> view(parent);
    // After the frame that is being drawn, so the guide opens over the finished screen.
    QTimer::singleShot(0, parent, [view, sshCheck] {
        if (!view)
            return;
        auto* dialog = new StartupSetupDialog(sshCheck, view);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->open();
    });
}

void bindStartupDialogs(AppController& controller, QWidget* parent) {
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    controller.askConsent = [self, view](std::function<void(std::optional<ConsentResult>)> done) {
        if (!self || !view)
            return;
        ConsentDialog* dialog = showConsentDialog(view);
        // When Exit was chosen, quit is requested before done runs, so the controller still
        // receives the result. Quitting takes effect only once control returns to the event loop.
        dialog->onFinished = [done = std::move(done), dialog](std::optional<ConsentResult> result) {
            if (dialog->exitChosen())
                QCoreApplication::quit();
            done(result);
        };
    };
    controller.askIdentity = [self, view](std::function<void()> done) {
        if (!self || !view)
            return;
        GitIdentityDialog* dialog = showIdentityDialog(*self, view);
        // done runs however the identity dialog closes, and the connection ends with the
        // controller.
        QObject::connect(dialog, &QDialog::finished, self, [done = std::move(done)] { done(); });
    };
    controller.showStartupGuide = [view](const std::optional<GitSshCheck>& sshCheck) {
        if (view)
            showStartupGuide(view, sshCheck);
    };
    // A failed SSH check opens the same guide, given that check's result.
    controller.onSshCheckFailed = [view](const GitSshCheck& check) {
        if (view)
            showStartupGuide(view, check);
    };
}

} // namespace corvant::flows
