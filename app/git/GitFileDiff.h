#pragma once

#include <QString>

namespace corvant {

// The diff of one working-tree file: the index against HEAD, and the working tree against the
// index. For an untracked file, `unstagedText` is a synthetic new-file preview or a sentence
// saying why there is none.
struct GitFileDiff {
    QString stagedText;
    QString unstagedText;
    bool newFile = false;
    // The diff reached GitService::fileDiffLimit: only its first whole lines are kept.
    bool stagedTruncated = false;
    bool unstagedTruncated = false;

    friend bool operator==(const GitFileDiff&, const GitFileDiff&) = default;
};

} // namespace corvant
