/*
 * Gives the tiling workspace's panes their link to the application. workspacePaneContext fills one
 * PaneContext: some callbacks are the shell's commands passed through, and the others are lambdas
 * that reach the controller through a guarded pointer and do nothing, or return an empty value,
 * once it is destroyed. loadScratchpads reads the notes store from the settings folder and reports
 * each unreadable file to the controller's error log. The store it returns is meant to be handed
 * to workspacePaneContext.
 */
#include "shell/screens/WorkspacePanes.h"

#include "shell/flows/CommandFlows.h"
#include "shell/flows/CommandTable.h"
#include "shell/flows/EditFlows.h"
#include "shell/flows/ShellCommands.h"
#include "shell/state/AppController.h"
#include "shell/state/SettingsFile.h"
#include "tiling/workspace/panes/PaneContext.h"
#include "tiling/workspace/panes/PaneTexts.h"
#include "tiling/workspace/panes/ScratchpadStore.h"

#include <QDir>
#include <QPointer>

namespace corvant {

std::shared_ptr<ScratchpadStore> loadScratchpads(AppController& controller) {
    // Each run reads the store from the scratchpads folder inside the settings folder.
    auto store = std::make_shared<ScratchpadStore>(
        QDir(SettingsFile::folder()).filePath(QStringLiteral("scratchpads")));
    store->load();
    // Every unreadable file adds one error-log entry: the localised prefix followed by the file
    // name. The store is still returned, holding whatever did load.
    for (const QString& name : store->loadErrors())
        controller.reportToolError(panes::text(u"scratchpadBadFile", QLocale()) + name);
    return store;
}

std::shared_ptr<PaneContext> workspacePaneContext(AppController& controller,
                                                  const ShellCommands& commands, QWidget* parent,
                                                  std::shared_ptr<ScratchpadStore> scratchpads) {
    auto context = std::make_shared<PaneContext>();
    // Callbacks capture QPointers, not references, so a pane that calls after the controller or
    // the host widget is destroyed gets an empty string, empty list or false.
    QPointer<AppController> self(&controller);
    QPointer<QWidget> view(parent);
    context->git = controller.gitShared();
    context->toggleStage = commands.toggleStage;
    context->stageAll = commands.stageAll;
    context->unstageAll = commands.unstageAll;
    // The pane reads and writes the controller's commit text directly, so the classic commit box
    // and the pane share one draft.
    context->commitMessage = [self] { return self ? self->commitText().text : QString(); };
    context->setCommitMessage = [self](const QString& text) {
        if (self)
            self->commitText().text = text;
    };
    context->commit = commands.commit;
    context->commitDraft = [self](const QString& message, std::function<void(bool)> done) {
        // False both when the controller is gone and when commitDraft refuses to start.
        return self && self->commitDraft(message, std::move(done));
    };
    // After a line command the window reads its file again and says how it went.
    const auto reported = [self](PaneContext::LineDone done) {
        return [self, done] {
            if (self && done)
                done(self->statusMessage(), self->statusIsError());
        };
    };
    // The returned string is the refusal: empty means the command was started, and a non-empty
    // reason from idleReason means nothing ran.
    context->lineAction = [self, reported](QWidget* asking, const GitChange& change,
                                           LineAction action, const LineSelection& selection,
                                           PaneContext::LineDone done) {
        if (!self || !asking)
            return QString();
        if (QString reason = flows::idleReason(*self, asking->locale()); !reason.isEmpty())
            return reason;
        flows::runLineChoice(*self, asking, change, action, selection, reported(std::move(done)));
        return QString();
    };
    context->discardFile = [self, reported](QWidget* asking, const GitChange& change,
                                            int changedLines, PaneContext::LineDone done) {
        if (!self || !asking)
            return QString();
        if (QString reason = flows::idleReason(*self, asking->locale()); !reason.isEmpty())
            return reason;
        // The confirmation's yes/no result is ignored, so the pane hears the status whether the
        // discard ran or was declined.
        flows::confirmDiscardFile(*self, asking, change, changedLines,
                                  [after = reported(std::move(done))](bool) { after(); });
        return QString();
    };
    context->checkout = commands.checkout;
    context->deleteBranch = commands.deleteBranch;
    context->newBranch = commands.newBranch;
    context->merge = commands.merge;
    context->createTag = commands.createTag;
    context->publishTag = commands.publishTag;
    context->deletedBranches = [self] {
        return self ? self->deletedBranchesOfOpenRepository() : QList<DeletedBranchEvent>{};
    };
    context->graphRevisions = [self](const QString& repository) {
        return self ? self->graphRevisionsForPath(repository) : QStringList{};
    };
    // Revert and rollback open their confirmation over the host widget, and only while both it and
    // the controller exist.
    context->revertCommit = [self, view](const GitCommit& commit) {
        if (self && view)
            flows::confirmRevert(*self, view, commit);
    };
    context->rollbackCommit = [self, view](const GitCommit& commit) {
        if (self && view)
            flows::confirmRollback(*self, view, commit);
    };
    context->stashRunner = [self](StashDialog::Operation operation,
                                  std::function<void(bool)> done) {
        return self && self->runAction(QStringLiteral("operationRunning"), std::move(operation),
                                       QStringLiteral("done"), std::move(done));
    };
    context->refresh = commands.refresh;
    context->reportError = [self](const QString& message) {
        if (self)
            self->reportToolError(message);
    };
    context->scratchpads = std::move(scratchpads);
    // A raw pointer to the controller's pickers, valid only as long as the controller lives.
    context->pickers = &controller.pickers();
    return context;
}

} // namespace corvant
