// Index and commit operations: stage, unstage, commit.

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/OperationSupport.h"

namespace corvant {

GitResult GitService::stageFile(const QString& repository, const QString& path) const {
    return git(repository, {QStringLiteral("add"), QStringLiteral("--"), path});
}

// A change whose name was not UTF-8 gets a failure with exit code 1 naming the decoded path;
// nullopt lets the caller go on.
std::optional<GitResult> GitService::nonUtf8Refusal(const GitChange& change) {
    if (!change.nameNotUtf8)
        return std::nullopt;
    return GitResult::failure(1, nonUtf8NameRefusal(change.path));
}

GitResult GitService::stageFile(const QString& repository, const GitChange& change) const {
    if (auto refusal = nonUtf8Refusal(change))
        return *refusal;
    return stageFile(repository, change.path);
}

GitResult GitService::unstageFile(const QString& repository, const GitChange& change) const {
    if (auto refusal = nonUtf8Refusal(change))
        return *refusal;
    // With no commit there is nothing to reset to, so the path overload removes the entry from the
    // index instead.
    if (!hasHead(repository))
        return unstageFile(repository, change.path);
    // The entry already says whether it is a staged rename and from where: no status run.
    QStringList args{QStringLiteral("reset"), QStringLiteral("HEAD"), QStringLiteral("--"),
                     change.path};
    // For a staged rename, the source path is reset too, so its index entry comes back along with
    // the new one. Copies pass only the new path.
    if (change.status.startsWith(u'R') && change.oldPath)
        args << *change.oldPath;
    return detail::gitTolerant(*this, repository, args);
}

GitResult GitService::stageAll(const QString& repository) const {
    return git(repository, {QStringLiteral("add"), QStringLiteral("--all")});
}

bool GitService::hasHead(const QString& repository) const {
    return detail::readGit(
               *this, repository,
               {QStringLiteral("rev-parse"), QStringLiteral("--verify"), QStringLiteral("HEAD")})
        .ok();
}

GitResult GitService::unstageAll(const QString& repository) const {
    if (hasHead(repository))
        return git(repository,
                   {QStringLiteral("reset"), QStringLiteral("HEAD"), QStringLiteral("--")});
    // Without HEAD, every index entry is removed recursively. --ignore-unmatch keeps an already
    // empty index from failing.
    return git(repository,
               {QStringLiteral("rm"), QStringLiteral("--cached"), QStringLiteral("-r"),
                QStringLiteral("--ignore-unmatch"), QStringLiteral("--"), QStringLiteral(".")});
}

GitResult GitService::unstageFile(const QString& repository, const QString& path) const {
    if (!hasHead(repository)) {
        return git(repository, {QStringLiteral("rm"), QStringLiteral("--cached"),
                                QStringLiteral("--ignore-unmatch"), QStringLiteral("--"), path});
    }
    // Tolerant: another file's name that is not UTF-8 must not stop this one. A valid path
    // never equals one decoded with U+FFFD.
    GitRunOptions listing;
    listing.tolerantOutput = true;
    const GitResult status =
        git(repository,
            {QStringLiteral("status"), QStringLiteral("--porcelain=v1"), QStringLiteral("-z")},
            listing);
    if (!status.ok())
        return status;

    QStringList args{QStringLiteral("reset"), QStringLiteral("HEAD"), QStringLiteral("--"), path};
    // With -z, each entry is "XY path" in its own piece; a rename or copy entry has its source
    // path in the following piece.
    const QStringList pieces = detail::splitNul(status.stdOut);
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        // Skips pieces too short to hold the two letters, the space and at least one character of
        // name.
        if (piece.size() < 4)
            continue;
        const QStringView letters = QStringView(piece).left(2);
        // Both columns are checked so every rename or copy entry skips its source piece. Only an
        // index-column R whose path matches adds the source; for example, "R  new.txt" then
        // "old.txt" adds old.txt when path is new.txt.
        if (!letters.contains(u'R') && !letters.contains(u'C'))
            continue;
        // A rename or copy entry is followed by its source path.
        if (piece.at(0) == u'R' && piece.mid(3) == path && i + 1 < pieces.size())
            args << pieces.at(i + 1);
        // Steps over the source piece of every rename or copy entry, matched or not, so it is
        // never read as an entry.
        ++i;
    }
    // "Unstaged changes after reset:" lists files.
    return detail::gitTolerant(*this, repository, args);
}

GitResult GitService::commit(const QString& repository, const QString& message) const {
    // The message goes as one argument after -m, so spaces and newlines in it need no quoting.
    return detail::gitWithoutEditor(*this, repository,
                                    {QStringLiteral("commit"), QStringLiteral("-m"), message});
}

} // namespace corvant
