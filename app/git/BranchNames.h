#pragma once

#include <QStringView>

namespace corvant {

// Whether `name` may name a new local branch: git's rules for a reference name applied to
// refs/heads/<name>, with what `git check-ref-format --branch` adds (no "-" at the start, not
// "HEAD"). "@" alone is refused as well: git reads it as HEAD wherever a revision is expected.
bool isValidBranchName(QStringView name);

} // namespace corvant
