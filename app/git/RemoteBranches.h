#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace corvant::parse {

// --format of `git for-each-ref refs/remotes/`: short name, the target of a symbolic ref, then
// full name and commit (parse::refTips).
QString remoteBranchFormat();

// The remote-tracking branches of that output, by the short names git gives them ("origin/main";
// "remotes/origin/main" where a local branch has the same name), in git's order. A remote's HEAD
// only points at one of the others and is left out, and so is a name that was not UTF-8 (shown
// with U+FFFD, it could not be given back to git).
QStringList remoteBranches(QStringView output);

} // namespace corvant::parse
