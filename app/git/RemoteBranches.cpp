/*
 * Builds the for-each-ref format and parses its NUL-separated fields, keeping the short names of
 * remote-tracking branches that are not symbolic.
 */
#include "git/RemoteBranches.h"

namespace corvant::parse {

QString remoteBranchFormat() {
    return QStringLiteral("--format=%(refname:short)%00%(symref)%00%(refname)%00%(objectname)");
}

QStringList remoteBranches(QStringView output) {
    QStringList names;
    for (const QStringView line : output.split(u'\n', Qt::SkipEmptyParts)) {
        const qsizetype separator = line.indexOf(QChar(0));
        const QStringView name = separator < 0 ? line : line.left(separator);
        QStringView target = separator < 0 ? QStringView() : line.sliced(separator + 1);
        target = target.left(target.indexOf(QChar(0))); // the whole rest when there is no NUL
        // For "origin/HEAD\0refs/remotes/origin/main\0…" the target is the symref field, so the
        // line is dropped; a plain branch has an empty second field and is kept.
        if (name.isEmpty() || !target.isEmpty() || name.contains(QChar::ReplacementCharacter))
            continue;
        names.append(name.toString());
    }
    return names;
}

} // namespace corvant::parse
