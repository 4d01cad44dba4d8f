/*
 * A set of optional callbacks, one for each command the sidebar, welcome screen, dashboard and
 * window can start. Screens call whichever ones are set. An empty std::function means the command
 * is unavailable: the dashboard's buttons built from it are disabled, and icon buttons add a
 * not-available note to their tooltip.
 */
#pragma once

#include "git/RepositorySnapshot.h"

#include <QString>

#include <functional>

namespace corvant {

// Every command the classic screens can start. A missing command shows as a disabled control.
struct ShellCommands {
    // Sidebar and welcome screen.
    std::function<void()> openFolder;
    std::function<void()> clone;
    std::function<void()> createRepository;
    std::function<void()> projectSearch;
    std::function<void()> settings;
    std::function<void()> errorLog;
    std::function<void(const QString&)> openRecent;
    std::function<void(const QString&)> removeRecent;

    // Dashboard.
    std::function<void()> abortMerge;
    std::function<void()> completeMerge;
    std::function<void()> stash;
    std::function<void()> continueRevert;
    std::function<void()> abortRevert;
    // The banner shows these three buttons together whenever the snapshot has a stopped sequence.
    // That banner takes the place of any revert or merge banner.
    std::function<void()> continueSequence; // a stopped rebase, am or cherry-pick
    std::function<void()> skipSequence;
    std::function<void()> abortSequence;
    std::function<void()> refresh;
    std::function<void()> stageAll;
    std::function<void()> unstageAll;
    // Return in the dashboard's commit field also runs this, but only when canCommit allows it.
    std::function<void()> commit;
    std::function<void()> history;
    std::function<void()> newBranch;
    std::function<void()> createTag;
    std::function<void()> publishTag;
    std::function<void()> merge;
    std::function<void()> graph;
    std::function<void()> fetch;
    std::function<void()> pull;
    std::function<void()> push;
    std::function<void(const GitChange&, bool)> toggleStage;
    std::function<void(const GitChange&)> openDiff;
    std::function<void(const GitChange&)> discardChange;
    std::function<void()> discardAll;
    std::function<void()> undoDiscard;
    std::function<void()> amend;
    std::function<void(const QString&)> checkout;
    std::function<void(const QString&)> deleteBranch;

    // Window.
    std::function<void()> focusCommitMessage;
    std::function<void()> help;
    std::function<void()> palette;
};

} // namespace corvant
