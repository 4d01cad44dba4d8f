#pragma once

// Pull with a choice of merge or rebase.

class QWidget;

namespace corvant {

class AppController;
struct PullSituation;
struct RepositorySnapshot;

namespace flows {

// What the pull dialog shows for the snapshot's current branch; `configured` is left as is.
PullSituation pullSituation(const RepositorySnapshot& snapshot);

// Reads the configured pull method in the background, then opens the pull dialog on `parent`;
// confirming it pulls through the action runner. Does nothing without an open repository or
// while an operation runs.
void showPullDialog(AppController& controller, QWidget* parent);

} // namespace flows
} // namespace corvant
