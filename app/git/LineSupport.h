#pragma once

#include "git/GitResult.h"
#include "git/LineChoice.h"
#include "git/LinePatch.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {
class GitService;
}

// Steps shared by the line operations and the discards. Internal to the engine.
namespace corvant::detail {

// A patch of the chosen lines, or why there is none.
struct PreparedPatch {
    std::optional<GitResult> refusal;
    QByteArray patch;
    int changedLines = 0;
};

// Reads the file's diff (`staged`: against HEAD, else against the index), checks it against what
// the choice was made on and builds the patch.
PreparedPatch preparePatch(const GitService& service, const QString& repository,
                           const LineChoice& choice, bool staged, PatchDirection direction);

// `git apply <mode> -` of `patch`, exact whatever the configuration says about whitespace.
GitResult applyPatch(const GitService& service, const QString& repository, const QByteArray& patch,
                     const QStringList& mode);

// A file of the working tree that the index does not list.
bool isUntracked(const GitService& service, const QString& repository, const QString& path);

} // namespace corvant::detail
