#pragma once

#include <QString>

namespace corvant {

// Where the graph's walk may start. Its starting points are every reference but the tags and
// the stash, HEAD, and the HEADs of other work trees ("--all"); git reads all references to find
// them, and with tens of thousands of tags that costs more than the walk. When a repository holds
// nothing but branches, remote branches, tags and the stash, and has no other work tree, the same
// points are the branches, the remote branches and HEAD, which git finds without reading the tags.
struct RefScope {
    QString commonDir;   // git's common folder as found from the work tree; empty when not found
    bool narrow = false; // the branches, the remote branches and HEAD are every starting point
};

// Looks at the repository's folders and its packed-refs file, never at the objects. Anything it
// does not know (another reference store, a grafted or shallow history, a file it cannot read)
// leaves `narrow` false. The caller checks `commonDir` against what git itself reports.
RefScope findRefScope(const QString& folder);

} // namespace corvant
