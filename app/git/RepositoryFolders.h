#pragma once

#include <QString>

#include <optional>

namespace corvant {

// Where a work tree's repository keeps its files, found as git finds them: the nearest folder
// upward holding a ".git" folder or a "gitdir: " file. Only looked at, never written. The
// snapshot chooses cheaper git runs by them and checks the common folder against git's answer.
struct RepositoryFolders {
    QString workTree;  // the folder holding ".git"
    QString gitDir;    // this work tree's git folder
    QString commonDir; // the git folder every work tree of the repository shares
};

// Nothing when no ".git" is found up to the root, or one cannot be read.
std::optional<RepositoryFolders> findRepositoryFolders(const QString& folder);

// The graph's walk starts from every reference but the tags and the stash, HEAD, and the HEADs
// of other work trees ("--all"); git reads all references to find them, and with tens of
// thousands of tags that costs more than the walk. True when the branches, the remote branches
// and HEAD are those same points, which git finds without reading the tags: the repository
// holds nothing but branches, remote branches, tags and the stash (its refs folder and
// packed-refs say so) and has no other work tree. Anything it does not know (another reference
// store, a grafted or shallow history, a file it cannot read) gives false.
bool walkStartsAtBranches(const RepositoryFolders& folders);

} // namespace corvant
