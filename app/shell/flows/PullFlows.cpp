/*
 * Opens the pull dialog in two steps. First it reads the configured pull method in the background.
 * Then, in the completion callback, it builds a PullDialog from the snapshot's situation.
 * Confirming the dialog runs the pull through the controller's action runner.
 */
#include "shell/flows/PullFlows.h"

#include "git/GitService.h"
#include "shell/flows/PullDialog.h"
#include "shell/state/AppController.h"
#include "ui/async/Async.h"

#include <QPointer>

#include <algorithm>

namespace corvant::flows {

PullSituation pullSituation(const RepositorySnapshot& snapshot) {
    PullSituation situation;
    situation.branch = snapshot.branch;
    for (const GitBranch& branch : snapshot.branches) {
        // The upstream comes from the current local branch; it stays empty when that branch has no
        // upstream or is not found.
        if (branch.current && !branch.remote)
            situation.upstream = branch.upstream.value_or(QString());
    }
    situation.ahead = snapshot.ahead;
    situation.behind = snapshot.behind;
    // Any change that is not untracked counts as a local change; a tree with only untracked files
    // gives false.
    situation.localChanges =
        std::any_of(snapshot.changes.cbegin(), snapshot.changes.cend(),
                    [](const GitChange& change) { return !change.untracked(); });
    return situation;
}

void showPullDialog(AppController& controller, QWidget* parent) {
    // Requires an open repository and an idle controller.
    if (!controller.snapshot() || controller.busy())
        return;
    const std::shared_ptr<GitService> git = controller.gitShared();
    const QString repository = controller.snapshot()->path;
    PullSituation situation = pullSituation(*controller.snapshot());
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    // The parent widget when given, otherwise the controller, serves as the context object passed
    // to runInBackground.
    QObject* guard = parent ? static_cast<QObject*>(parent) : &controller;
    runInBackground<PullMethod>(
        guard, [git, repository] { return git->configuredPullMethod(repository); },
        [self, view, situation](Outcome<PullMethod> configured) mutable {
            // Checked again because reading the configuration takes time. If the controller is
            // gone, has become busy or has lost its snapshot meanwhile, no dialog opens.
            if (!self || self->busy() || !self->snapshot())
                return;
            // A failed read or a missing value falls back to Merge.
            situation.configured = configured.value.value_or(PullMethod::Merge);
            auto* dialog = new PullDialog(situation, view);
            // The dialog deletes itself once closed, and open() returns without waiting for it.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            // The callback holds only the guarded controller and fetches the service again at pull
            // time, doing nothing if the controller is gone.
            dialog->onPull = [self](const PullOptions& options) {
                if (!self)
                    return;
                const std::shared_ptr<GitService> git = self->gitShared();
                self->runAction(
                    QStringLiteral("pullingChanges"),
                    [git, options](const QString& repository) {
                        return git->pull(repository, options);
                    },
                    QStringLiteral("branchUpdated"));
            };
            dialog->open();
        });
}

} // namespace corvant::flows
