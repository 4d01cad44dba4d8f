// Reading one commit: its details, its changed files and the patch of one file.

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/OperationSupport.h"
#include "git/SnapshotParse.h"

#include <QRegularExpression>

namespace corvant {

namespace {

bool isHexRevision(const QString& text) {
    // Anchored at the very end: "$" would also accept a final line feed.
    static const QRegularExpression hexRevision(
        QRegularExpression::anchoredPattern(QStringLiteral("[0-9a-fA-F]{4,64}")));
    return hexRevision.match(text).hasMatch();
}

// The hashes of a details record reach git as revisions: they must be hashes, never options.
void checkDetails(const GitCommitDetails& details, int parentIndex) {
    if (parentIndex < 0 || parentIndex >= std::max<qsizetype>(1, details.parents.size()))
        throw GitError(QStringLiteral("Invalid parent"));
    bool hashes = isHexRevision(details.commit.hash);
    for (const QString& parent : details.parents)
        hashes = hashes && isHexRevision(parent);
    if (!hashes)
        throw GitError(engineText(QLatin1String(textKey::invalidCommit)));
}

// The start of a diff of the commit against the chosen parent; root commits have none.
QStringList diffAgainstParent(const GitCommitDetails& details, int parentIndex,
                              const QString& rootOutputFlag) {
    if (details.parents.isEmpty()) {
        return {QStringLiteral("diff-tree"), QStringLiteral("--root"),
                QStringLiteral("--no-commit-id"), rootOutputFlag};
    }
    return {QStringLiteral("diff"), details.parents.at(parentIndex)};
}

QStringList patchArguments(const GitCommitDetails& details, int parentIndex) {
    return detail::unquotedPaths() + diffAgainstParent(details, parentIndex, QStringLiteral("-p"));
}

} // namespace

QString GitService::commitHash(const QString& repository, const QString& revision) const {
    if (!isHexRevision(revision))
        throw GitError(engineText(QLatin1String(textKey::invalidCommit)));
    const GitResult result =
        detail::readGit(*this, repository,
                        {QStringLiteral("rev-parse"), QStringLiteral("--verify"),
                         revision + QStringLiteral("^{commit}")});
    if (!result.ok())
        throw GitError(result.message());
    return result.stdOut.trimmed();
}

GitCommitDetails GitService::commitDetails(const QString& repository,
                                           const QString& revision) const {
    const QString hash = commitHash(repository, revision);
    // The message and the author are only shown: decoded tolerantly.
    GitRunOptions shown;
    shown.optionalLocks = false;
    shown.tolerantOutput = true;
    const GitResult result = git(repository,
                                 {QStringLiteral("show"), QStringLiteral("--no-patch"),
                                  QStringLiteral("--format=%H%x00%P%x00%an%x00%aI%x00%B"), hash},
                                 shown);
    if (!result.ok())
        throw GitError(result.message());

    const QStringList fields = detail::splitNul(result.stdOut);
    auto field = [&](qsizetype i) { return i < fields.size() ? fields.at(i) : QString(); };
    GitCommitDetails details;
    details.commit.hash = hash;
    details.commit.subject = fields.mid(4).join(QChar(0));
    // Trailing white space goes; the subject is the first line of what is left.
    qsizetype end = details.commit.subject.size();
    while (end > 0 && details.commit.subject.at(end - 1).isSpace())
        --end;
    details.commit.subject.truncate(end);
    details.commit.subject = details.commit.subject.section(u'\n', 0, 0);
    details.commit.author = field(2);
    const QDateTime date = QDateTime::fromString(field(3).trimmed(), Qt::ISODate);
    if (date.isValid())
        details.commit.date = date;
    const QString parents = field(1).trimmed();
    if (!parents.isEmpty())
        details.parents = parents.split(u' ');
    return details;
}

QList<GitCommitFile> GitService::commitFiles(const QString& repository,
                                             const GitCommitDetails& details,
                                             int parentIndex) const {
    checkDetails(details, parentIndex);
    QStringList args = diffAgainstParent(details, parentIndex, QStringLiteral("-r"));
    args << QStringLiteral("--name-status") << QStringLiteral("-z")
         << QStringLiteral("--find-renames") << details.commit.hash << QStringLiteral("--");
    // Paths go back to git for their patch: read as bytes, a path that is not UTF-8 marked.
    GitRunOptions bytes;
    bytes.optionalLocks = false;
    bytes.rawOutput = true;
    const GitResult result = git(repository, args, bytes);
    if (!result.ok())
        throw GitError(result.message());

    const QList<QByteArrayView> pieces = parse::nulPieces(result.bytes.value_or(QByteArray()));
    QList<GitCommitFile> files;
    qsizetype i = 0;
    while (i < pieces.size()) {
        const QString status = QString::fromLatin1(pieces.at(i));
        const bool twoPaths = status.startsWith(u'R') || status.startsWith(u'C');
        const qsizetype needed = twoPaths ? 3 : 2;
        if (pieces.size() - i < needed)
            break;
        const parse::DecodedName path = parse::decodeName(pieces.at(i + (twoPaths ? 2 : 1)));
        GitCommitFile file{path.text, status, std::nullopt, !path.utf8};
        if (twoPaths) {
            const parse::DecodedName oldPath = parse::decodeName(pieces.at(i + 1));
            file.oldPath = oldPath.text;
            file.nameNotUtf8 = file.nameNotUtf8 || !oldPath.utf8;
        }
        files.append(std::move(file));
        i += needed;
    }
    return files;
}

GitPatch GitService::commitFileDiff(const QString& repository, const GitCommitDetails& details,
                                    const GitCommitFile& file, int parentIndex) const {
    checkDetails(details, parentIndex);
    if (file.nameNotUtf8)
        throw GitError(nonUtf8NameRefusal(file.path));
    QStringList args = patchArguments(details, parentIndex);
    args << QStringLiteral("--no-ext-diff") << QStringLiteral("--no-textconv")
         << QStringLiteral("--no-color") << QStringLiteral("--unified=3") << details.commit.hash
         << QStringLiteral("--") << file.path;
    if (file.oldPath)
        args << *file.oldPath;
    GitRunOptions options;
    options.maxOutputBytes = commitPatchLimit;
    options.optionalLocks = false;
    const GitResult result = git(repository, args, options);
    if (!result.ok())
        throw GitError(result.message());
    return GitPatch{result.stdOut, result.truncated};
}

} // namespace corvant
