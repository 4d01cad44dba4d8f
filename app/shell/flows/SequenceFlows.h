#pragma once

// A rebase, `git am` or cherry-pick that git stopped in: continue, skip its step, abort.

#include <QLocale>
#include <QString>

class QWidget;

namespace corvant {

class AppController;
class KeyboardDialog;
struct SequenceState;

namespace flows {

// What the dashboard says about it: which operation stopped (and the branch a rebase is on),
// the step and the total when git counts them, and what to do next.
QString sequenceSummary(const SequenceState& sequence, bool conflicts, const QLocale& locale);

// Whether one is stopped and no operation runs.
bool canActOnSequence(const AppController& controller);

// Go on with it, or skip the step it stopped at, through the action runner.
void continueSequence(AppController& controller);
void skipSequence(AppController& controller);
// Asks first: abandoning it throws away the resolutions made so far.
KeyboardDialog* confirmAbortSequence(AppController& controller, QWidget* parent);

} // namespace flows
} // namespace corvant
