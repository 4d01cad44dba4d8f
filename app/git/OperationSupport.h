#pragma once

#include "git/GitResult.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {
class GitService;
}

// Small pieces shared by the repository operations. Internal to the engine.
namespace corvant::detail {

// A read-only run: GIT_OPTIONAL_LOCKS=0, so status and the like never rewrite the index
// while a guard is only looking.
GitResult readGit(const GitService& service, const QString& repository, const QStringList& args);
// The same, decoded tolerantly (U+FFFD for bytes that are not UTF-8): for listings that are
// only looked at or compared, where one name that is not UTF-8 must not stop the operation.
GitResult readGitTolerant(const GitService& service, const QString& repository,
                          const QStringList& args);

// A run whose standard output is only shown (a commit's summary, a merge's list of files):
// decoded tolerantly, so that a name in it that is not UTF-8 cannot turn a success into a
// failure.
GitResult gitTolerant(const GitService& service, const QString& repository,
                      const QStringList& args);

// A run that may want a commit message from an editor (commit, merge, revert): the child has
// no terminal, so GIT_EDITOR is set to ":", which git takes as "keep the message as it is".
// It goes through GitService::git like every repository run (a relative folder included); its
// output is decoded tolerantly, as gitTolerant's.
GitResult gitWithoutEditor(const GitService& service, const QString& repository,
                           const QStringList& args);

// "-c core.quotePath=false", put before a diff whose text is shown: paths in its headers keep
// their characters instead of octal escapes of their bytes.
QStringList unquotedPaths();

// Splits -z output at NUL. The piece after the final NUL is kept (empty), like a plain split.
QStringList splitNul(const QString& text);

// Porcelain status letters of an unresolved conflict.
bool isConflictStatus(QStringView status);

// core.ignorecase, false when it cannot be read.
bool ignoresCase(const GitService& service, const QString& repository);

// The first ignored path (in the given order) that is a written path, lies below one, or has
// one below it; letter case is folded when `ignoreCase`. Empty paths are skipped.
std::optional<QString> firstCollision(const QStringList& ignored, const QStringList& written,
                                      bool ignoreCase);

} // namespace corvant::detail
