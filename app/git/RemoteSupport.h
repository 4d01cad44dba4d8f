#pragma once

#include "git/GitResult.h"

#include <QString>
#include <QStringList>

// Pieces shared by the remote operations. Internal to the engine.
namespace corvant::detail {

// Names listed by `git remote`: lines trimmed, empty ones dropped.
QStringList remoteNames(const QString& output);

// A result of a run that talks to a remote, with credentials removed from stdout as well (the
// runner already redacts stderr): remote URLs may appear in either.
GitResult redactedResult(GitResult result);

} // namespace corvant::detail
