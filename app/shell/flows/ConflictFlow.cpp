/*
 * Opens the conflict resolver for one file and feeds what the user does back to the controller.
 * Marking the file resolved stages it through the action runner. Closing the dialog reloads the
 * repository unless that staging already did. bindConflictResolver installs the opener on the
 * controller as a hook that holds weak pointers.
 */
#include "shell/flows/ConflictFlow.h"

#include "git/GitService.h"
#include "shell/state/AppController.h"
#include "views/conflicts/ConflictResolverDialog.h"
#include "views/conflicts/ResolverTexts.h"

#include <QPointer>

namespace corvant::flows {

ConflictResolverDialog* showConflictResolver(AppController& controller, QWidget* parent,
                                             const GitChange& change) {
    // Without a parent there is no locale for the texts and no owner for the dialog, so nothing
    // opens.
    if (!controller.snapshot() || controller.busy() || !parent)
        return nullptr;
    const QString path = change.path;
    const QString resolved = resolverText(parent->locale(), ResolverText::ResolvedAndStaged);
    auto* dialog = new ConflictResolverDialog(controller.gitShared(), controller.snapshot()->path,
                                              path, parent);
    QPointer<AppController> self(&controller);
    // Returns false once the controller is gone, otherwise whatever runAction returns. done is
    // passed on so the dialog learns the outcome of the staging.
    dialog->setMarkResolvedAction([self, path, resolved](std::function<void(bool)> done) {
        if (!self)
            return false;
        const std::shared_ptr<GitService> git = self->gitShared();
        return self->runAction(
            QStringLiteral("Добавляю ") + path + QStringLiteral(" в индекс…"),
            [git, path](const QString& repository) { return git->stageFile(repository, path); },
            resolved, std::move(done));
    });
    QObject::connect(
        dialog, &QDialog::finished, &controller,
        [self, dialog = QPointer<ConflictResolverDialog>(dialog), resolved](int result) {
            // Marking the file resolved went through the action runner, which has
            // reloaded already.
            if (!self || (dialog && dialog->markedResolved()))
                return;
            // An accepted dialog reloads with the resolved text. A cancelled one reloads with the
            // current status text and error flag, so the status line stays as it was.
            if (result == QDialog::Accepted)
                self->reloadCurrentRepository(false, resolved);
            else
                self->reloadCurrentRepository(self->statusIsError(), self->statusMessage());
        });
    // open() does not block, so this returns before the user acts.
    dialog->open();
    return dialog;
}

void bindConflictResolver(AppController& controller, QWidget* parent) {
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    // Both pointers are checked at call time, since either object may be destroyed before a
    // request arrives.
    controller.openConflictResolver = [self, view](const GitChange& change) {
        if (self && view)
            showConflictResolver(*self, view, change);
    };
}

} // namespace corvant::flows
