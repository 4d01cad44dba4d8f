/*
 * Opens the repository-creation dialog unless the controller is busy, routing its Create request
 * to the controller's createRepository. The dialog deletes itself when closed and opens without
 * blocking. A request that arrives after the controller is destroyed is dropped, and finished is
 * not called.
 */
#include "shell/flows/InitFlows.h"

#include "setup/init/InitRepositoryDialog.h"
#include "shell/state/AppController.h"

#include <QPointer>

namespace corvant::flows {

InitRepositoryDialog* showInitDialog(AppController& controller, QWidget* parent) {
    if (controller.busy())
        return nullptr;
    QPointer<AppController> self(&controller);
    auto* dialog = new InitRepositoryDialog(
        controller.pickers(),
        [self](const InitRequest& request, InitRepositoryDialog::Finished finished) {
            if (!self)
                return;
            self->createRepository(request, std::move(finished));
        },
        parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->open();
    return dialog;
}

} // namespace corvant::flows
