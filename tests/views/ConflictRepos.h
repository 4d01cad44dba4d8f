#pragma once

// Conflicted files built with git for the resolver's tests: each side of a merge given as bytes,
// absent, or executable.

#include "support/RepoFixture.h"

#include <QFile>
#include <QString>

#include <optional>

namespace corvant::test {

struct SideContent {
    std::optional<QByteArray> bytes; // nothing: the file is absent (deleted) on this side
    bool executable = false;
};

inline void writeSide(RepoFixture& repo, const QString& path, const SideContent& side) {
    if (!side.bytes) {
        repo.git({QStringLiteral("rm"), QStringLiteral("-q"), QStringLiteral("--"), path});
        return;
    }
    repo.write(path, *side.bytes);
    QFile::Permissions permissions =
        QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    if (side.executable)
        permissions |= QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QFile::setPermissions(repo.filePath(path), permissions);
}

// Commits `base` to main, `theirs` on the branch "feature" and `ours` on main, then merges
// "feature", which stops with a conflict on `path`.
inline void mergeConflict(RepoFixture& repo, const QString& path, const QByteArray& base,
                          const SideContent& ours, const SideContent& theirs) {
    repo.commitFile(QStringLiteral("seed.txt"), "seed\n", QStringLiteral("seed"));
    repo.commitFile(path, base, QStringLiteral("base"));
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
              QStringLiteral("feature")});
    writeSide(repo, path, theirs);
    repo.commit(QStringLiteral("theirs"));
    repo.git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")});
    writeSide(repo, path, ours);
    repo.commit(QStringLiteral("ours"));
    repo.git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("feature")});
}

// Commits "base\n" to `path`, then leaves it conflicted by `operation`: "merge", "revert" (of a
// change that a later commit changed again) or "stash" (a pop over a newer commit).
inline void conflictBy(RepoFixture& repo, const QString& operation, const QString& path) {
    repo.commitFile(path, "base\n", QStringLiteral("base"));
    if (operation == u"merge") {
        repo.makeConflict(path);
    } else if (operation == u"revert") {
        const QString changed = repo.commitFile(path, "changed\n", QStringLiteral("change"));
        repo.commitFile(path, "changed again\n", QStringLiteral("change again"));
        repo.git({QStringLiteral("revert"), QStringLiteral("--no-edit"), changed});
    } else {
        repo.write(path, "stashed\n");
        repo.git({QStringLiteral("stash"), QStringLiteral("push"), QStringLiteral("-q")});
        repo.commitFile(path, "committed\n", QStringLiteral("commit"));
        repo.git({QStringLiteral("stash"), QStringLiteral("pop"), QStringLiteral("-q")});
    }
}

// The raw `ls-files --unmerged` output for `path`: empty once the conflict is resolved.
inline QString unmerged(RepoFixture& repo, const QString& path) {
    return repo.git(
        {QStringLiteral("ls-files"), QStringLiteral("--unmerged"), QStringLiteral("--"), path});
}

} // namespace corvant::test
