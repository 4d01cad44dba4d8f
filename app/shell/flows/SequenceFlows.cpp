/*
 * Builds the dashboard's sentence about a stopped rebase, am or cherry-pick, and starts its
 * continue, skip and abort actions through the controller's action runner. Each action captures
 * the controller's shared GitService by value. The lambda given to runAction therefore holds its
 * own reference to the service, and the runner supplies the repository path. Abort first asks for
 * confirmation and runs only after a yes.
 */
#include "shell/flows/SequenceFlows.h"

#include "git/GitService.h"
#include "shell/state/AppController.h"
#include "ui/i18n/Localisation.h"
#include "ui/widgets/ConfirmFeatureAction.h"

#include <QPointer>

namespace corvant::flows {

// Joins up to three localised sentences with spaces: the operation (naming the branch for a rebase
// when one is known), the step counter, and the next move. For example, a rebase of main at step 2
// of 5 with conflicts gives the rebase sentence filled with main, then the step sentence with 2
// and 5 in the locale's digits, then the resolve-conflicts sentence.
QString sequenceSummary(const SequenceState& sequence, bool conflicts, const QLocale& locale) {
    QStringList sentences;
    switch (sequence.kind) {
    case SequenceState::Kind::Rebase:
        sentences << (sequence.branch.isEmpty()
                          ? localize(QStringLiteral("rebaseInProgress"), locale)
                          : localize(QStringLiteral("rebaseOfBranchInProgress"), locale)
                                .arg(sequence.branch));
        break;
    case SequenceState::Kind::Am:
        sentences << localize(QStringLiteral("amInProgress"), locale);
        break;
    case SequenceState::Kind::CherryPick:
        sentences << localize(QStringLiteral("cherryPickInProgress"), locale);
        break;
    }
    // The counter is left out when either the step or the total is zero or negative.
    if (sequence.step > 0 && sequence.total > 0) {
        sentences << localize(QStringLiteral("sequenceStep"), locale)
                         .arg(locale.toString(sequence.step), locale.toString(sequence.total));
    }
    sentences << localize(conflicts ? QStringLiteral("sequenceResolveConflicts")
                                    : QStringLiteral("sequenceContinueWhenReady"),
                          locale);
    return sentences.join(u' ');
}

// False while an action runs, when no snapshot is loaded, or when the snapshot holds no stopped
// sequence.
bool canActOnSequence(const AppController& controller) {
    return !controller.busy() && controller.snapshot() &&
           controller.snapshot()->sequence.has_value();
}

void continueSequence(AppController& controller) {
    const std::shared_ptr<GitService> git = controller.gitShared();
    controller.runAction(
        QStringLiteral("continuingSequence"),
        [git](const QString& repository) { return git->continueSequence(repository); },
        QStringLiteral("sequenceContinued"));
}

void skipSequence(AppController& controller) {
    const std::shared_ptr<GitService> git = controller.gitShared();
    controller.runAction(
        QStringLiteral("skippingSequenceStep"),
        [git](const QString& repository) { return git->skipSequence(repository); },
        QStringLiteral("sequenceStepSkipped"));
}

// Returns null without opening anything when no sequence can be acted on, so callers must check
// the pointer. The controller is held through a QPointer because the answer arrives later. A
// declined dialog, or a controller destroyed in the meantime, runs nothing.
KeyboardDialog* confirmAbortSequence(AppController& controller, QWidget* parent) {
    if (!canActOnSequence(controller))
        return nullptr;
    QPointer<AppController> self(&controller);
    return confirmFeatureAction(
        parent, QStringLiteral("abortSequenceQuestion"), QStringLiteral("abortSequenceWarning"),
        QStringLiteral("abortSequence"), [self](bool confirmed) {
            if (!confirmed || !self)
                return;
            const std::shared_ptr<GitService> git = self->gitShared();
            self->runAction(
                QStringLiteral("abortingSequence"),
                [git](const QString& repository) { return git->abortSequence(repository); },
                QStringLiteral("sequenceAborted"));
        });
}

} // namespace corvant::flows
