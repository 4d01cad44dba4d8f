#pragma once

#include <QString>

namespace corvant {

// Texts the engine puts into results and previews. They are stored unlocalised: the catalogue
// key's Russian text, which the shell's localisation maps back to the key when it shows them.
namespace textKey {
inline constexpr char finishGitOperationFirst[] = "finishGitOperationFirst";
inline constexpr char cleanWorkingTreeRequired[] = "cleanWorkingTreeRequired";
inline constexpr char resolveConflictsFirst[] = "resolveConflictsFirst";
inline constexpr char revertNeedsBranch[] = "revertNeedsBranch";
inline constexpr char chooseMergeParent[] = "chooseMergeParent";
inline constexpr char invalidCommit[] = "invalidCommit";
inline constexpr char theFileHasBeenMovedOrDeleted[] = "theFileHasBeenMovedOrDeleted";
inline constexpr char symbolicLinkTextDiffIsUnavailable[] = "symbolicLinkTextDiffIsUnavailable";
inline constexpr char theFileIsLargerThan1MBPreview[] = "theFileIsLargerThan1MBPreview";
inline constexpr char binaryFileTextDiffIsUnavailable[] = "binaryFileTextDiffIsUnavailable";
inline constexpr char previewLimitedTo1000Lines[] = "previewLimitedTo1000Lines";
inline constexpr char couldNotLoadTheFileDiff[] = "couldNotLoadTheFileDiff";
inline constexpr char invalidBranchName[] = "invalidBranchName";
inline constexpr char bareRepositoryIsNotSupported[] = "bareRepositoryIsNotSupported";

// Remotes and stash.
inline constexpr char cannotPushSwitchToALocalBranchFirst[] = "cannotPushSwitchToALocalBranchFirst";
inline constexpr char thisBranchHasNoUpstreamAddTheOrigin[] = "thisBranchHasNoUpstreamAddTheOrigin";
inline constexpr char configureAnUpstreamOrOriginRemoteBeforeUsing[] =
    "configureAnUpstreamOrOriginRemoteBeforeUsing";
inline constexpr char doNotPutAPasswordOrTokenIn[] = "doNotPutAPasswordOrTokenIn";
inline constexpr char stashNoLongerExists[] = "stashNoLongerExists";
inline constexpr char stashNeedsFirstCommit[] = "stashNeedsFirstCommit";
inline constexpr char noChangesToStash[] = "noChangesToStash";
inline constexpr char stashAppliedButRetained[] = "stashAppliedButRetained";
inline constexpr char forcePushNeedsNewerGit[] = "forcePushNeedsNewerGit";

// Lines, discards, amend.
inline constexpr char noLinesChosen[] = "noLinesChosen";
inline constexpr char binaryWholeFileOnly[] = "binaryWholeFileOnly";
inline constexpr char submoduleWholeOnly[] = "submoduleWholeOnly";
inline constexpr char renamedLinesWholeFile[] = "renamedLinesWholeFile";
inline constexpr char diffChangedChooseAgain[] = "diffChangedChooseAgain";
inline constexpr char diffNotReadable[] = "diffNotReadable";
inline constexpr char discardFolderRefused[] = "discardFolderRefused";
inline constexpr char amendNeedsCommit[] = "amendNeedsCommit";
// Keys followed by ":\n" and details (a path, a reason).
inline constexpr char discardCopyFailed[] = "discardCopyFailed";
inline constexpr char undoFileChanged[] = "undoFileChanged";
inline constexpr char undoCopyMissing[] = "undoCopyMissing";

// Pull and stopped sequences.
inline constexpr char pullNeedsCleanTree[] = "pullNeedsCleanTree";
inline constexpr char pullRebaseNeedsOneBranch[] = "pullRebaseNeedsOneBranch";
inline constexpr char pullStoppedOnConflicts[] = "pullStoppedOnConflicts";
inline constexpr char noSequenceInProgress[] = "noSequenceInProgress";
inline constexpr char sequenceStoppedOnConflicts[] = "sequenceStoppedOnConflicts";
} // namespace textKey

// The Russian text of a key; the key itself when the engine has no text for it.
QString engineText(const QString& key);

// The refusal of an operation that would write over a local file that git ignores, naming it.
QString ignoredFileRefusal(const QString& path);

// The refusal of an operation on a name git printed in bytes that are not UTF-8; `shown` is the
// name as shown, with U+FFFD for those bytes.
QString nonUtf8NameRefusal(const QString& shown);

} // namespace corvant
