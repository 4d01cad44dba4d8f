/*
 * Opens the clone and project search dialogs. Each dialog deletes itself on close. The callbacks
 * hold a QPointer to the controller, so they do nothing once it has been destroyed. A project
 * chosen in the search reaches the clone dialog either by filling the open one or by opening a new
 * one after the search closes.
 */
#include "shell/flows/CloneFlows.h"

#include "setup/clone/CloneDialog.h"
#include "setup/clone/ProjectSearchDialog.h"
#include "shell/state/AppController.h"

#include <QPointer>
#include <QTimer>

namespace corvant::flows {

CloneDialog* showCloneDialog(AppController& controller, QWidget* parent,
                             const QString& initialUrl) {
    // Refused while busy, with a non-error status message; the null result tells the caller that
    // no dialog was opened.
    if (controller.busy()) {
        controller.showStatus(QStringLiteral("waitForTheCurrentOperationToFinish"), false);
        return nullptr;
    }
    auto* dialog = new CloneDialog(controller.pickers(), initialUrl, parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppController> self(&controller);
    // A project found from here fills this dialog's address.
    dialog->setProjectSearch([self, dialog] {
        if (!self)
            return;
        // The search is parented to the clone dialog, so closing the clone dialog also deletes an
        // open search.
        auto* search = new ProjectSearchDialog(self->hostingSearch(), dialog);
        search->setAttribute(Qt::WA_DeleteOnClose);
        // The clone dialog may close before a project is chosen; the QPointer then turns the
        // choice into a no-op.
        QPointer<CloneDialog> owner(dialog);
        search->onChosen = [owner](const QString& url) {
            if (owner)
                owner->setUrl(url);
        };
        search->open();
    });
    dialog->onClone = [self](const CloneRequest& request) {
        if (self)
            self->cloneRepository(request.url, request.folder);
    };
    dialog->open();
    return dialog;
}

ProjectSearchDialog* showProjectSearchDialog(AppController& controller, QWidget* parent) {
    // Unlike showCloneDialog, this returns silently while busy, with no status message.
    if (controller.busy())
        return nullptr;
    auto* dialog = new ProjectSearchDialog(controller.hostingSearch(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppController> self(&controller);
    QPointer<QWidget> owner(parent);
    dialog->onChosen = [self, owner](const QString& url) {
        // Once the search dialog is gone, so the clone dialog does not stack on it.
        QTimer::singleShot(0, self, [self, owner, url] {
            if (self)
                showCloneDialog(*self, owner, url);
        });
    };
    dialog->open();
    return dialog;
}

} // namespace corvant::flows
