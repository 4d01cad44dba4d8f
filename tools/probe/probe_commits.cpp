// Reading diffs and commits: diff, commit-details, commit-files, commit-patch.

#include "Probe.h"

#include "git/GitError.h"
#include "git/GitResult.h"
#include "git/GitService.h"

#include <QJsonArray>

namespace corvant::probe {

namespace {

// Maps an absent value to JSON null rather than an empty string, so that "no old path" stays
// distinct.
QJsonValue optionalText(const std::optional<QString>& text) {
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Nests the commit's hash, subject, author and ISO 8601 date (null when absent) under "commit",
// beside the list of parent hashes.
QJsonObject detailsToJson(const GitCommitDetails& details) {
    QJsonObject commit{
        {QStringLiteral("hash"), details.commit.hash},
        {QStringLiteral("subject"), details.commit.subject},
        {QStringLiteral("author"), details.commit.author},
        {QStringLiteral("date"), details.commit.date
                                     ? QJsonValue(details.commit.date->toString(Qt::ISODate))
                                     : QJsonValue(QJsonValue::Null)},
    };
    return {{QStringLiteral("commit"), commit},
            {QStringLiteral("parents"), QJsonArray::fromStringList(details.parents)}};
}

QJsonObject fileToJson(const GitCommitFile& file) {
    return {{QStringLiteral("path"), file.path},
            {QStringLiteral("status"), file.status},
            {QStringLiteral("oldPath"), optionalText(file.oldPath)}};
}

// Reads --parent N, which is 0-based, and defaults to 0 when absent. Values above 1000 are refused
// before the narrowing to int, so the cast cannot overflow.
int takeParent(QStringList& args) {
    const auto parent = takeNumberOption(args, QStringLiteral("--parent"));
    if (parent && *parent > 1000)
        throw UsageError{QStringLiteral("--parent is too large")};
    return parent ? static_cast<int>(*parent) : 0;
}

// The status entry of a path, read the way the snapshot reads it; "  " when it is unchanged.
struct StatusEntry {
    QString status = QStringLiteral("  ");
    // Set only for rename and copy entries.
    std::optional<QString> oldPath;
};

// Runs porcelain v1 status with -z, where entries are NUL-separated and paths are unquoted. Each
// entry is "XY path": two status letters, a space, then the path. A rename or copy is followed by
// a separate piece holding the original path, which becomes oldPath. Example: "R
// new.txt\0old.txt\0" splits into ["R  new.txt", "old.txt", ""], and new.txt yields status "R "
// with old path old.txt. A failed git run becomes a GitError.
StatusEntry statusOf(GitService& service, const QString& folder, const QString& path) {
    const GitResult result =
        service.git(folder, {QStringLiteral("status"), QStringLiteral("--porcelain=v1"),
                             QStringLiteral("--untracked-files=all"), QStringLiteral("-z")});
    if (!result.ok())
        throw GitError(result.message());
    const QStringList pieces = result.stdOut.split(QChar(0));
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const QString& piece = pieces.at(i);
        // Skips the empty piece after the final NUL and any piece not shaped as an entry.
        if (piece.size() < 4 || piece.at(2) != u' ')
            continue;
        StatusEntry entry{piece.left(2), std::nullopt};
        if (entry.status.contains(u'R') || entry.status.contains(u'C')) {
            if (i + 1 < pieces.size())
                entry.oldPath = pieces.at(i + 1);
            // The old-path piece is skipped even when the path does not match, so it is never read
            // as an entry of its own.
            ++i;
        }
        if (piece.mid(3) == path)
            return entry;
    }
    return {};
}

// Looks up the path's status first, because diffFile takes the status and the old path as inputs.
QJsonObject diffCommand(GitService& service, QStringList args) {
    if (args.size() != 2)
        throw UsageError{QStringLiteral("expected <folder> <path>")};
    const StatusEntry entry = statusOf(service, args.at(0), args.at(1));
    const GitFileDiff diff = service.diffFile(args.at(0), args.at(1), entry.status, entry.oldPath);
    return {{QStringLiteral("status"), entry.status},
            {QStringLiteral("oldPath"), optionalText(entry.oldPath)},
            {QStringLiteral("stagedText"), diff.stagedText},
            {QStringLiteral("unstagedText"), diff.unstagedText},
            {QStringLiteral("newFile"), diff.newFile}};
}

QJsonObject commitDetailsCommand(GitService& service, QStringList args) {
    if (args.size() != 2)
        throw UsageError{QStringLiteral("expected <folder> <rev>")};
    return detailsToJson(service.commitDetails(args.at(0), args.at(1)));
}

// --parent is taken out first, so it may appear anywhere. The commit is resolved to its details
// once, and those details drive the file listing.
QJsonObject commitFilesCommand(GitService& service, QStringList args) {
    const int parent = takeParent(args);
    if (args.size() != 2)
        throw UsageError{QStringLiteral("expected <folder> <rev>")};
    const GitCommitDetails details = service.commitDetails(args.at(0), args.at(1));
    QJsonArray files;
    for (const GitCommitFile& file : service.commitFiles(args.at(0), details, parent))
        files.append(fileToJson(file));
    return {{QStringLiteral("parentIndex"), parent}, {QStringLiteral("files"), files}};
}

QJsonObject commitPatchCommand(GitService& service, QStringList args) {
    const int parent = takeParent(args);
    if (args.size() != 3)
        throw UsageError{QStringLiteral("expected <folder> <rev> <path>")};
    const GitCommitDetails details = service.commitDetails(args.at(0), args.at(1));
    // The file as the commit's file list has it, so that a rename brings its old path.
    GitCommitFile file{args.at(2), QString(), std::nullopt};
    // If the commit's list has the path, its entry (with status and old path) replaces the bare
    // one. Otherwise the path is passed with an empty status.
    for (const GitCommitFile& listed : service.commitFiles(args.at(0), details, parent)) {
        if (listed.path == file.path)
            file = listed;
    }
    const GitPatch patch = service.commitFileDiff(args.at(0), details, file, parent);
    return {{QStringLiteral("file"), fileToJson(file)},
            {QStringLiteral("text"), patch.text},
            {QStringLiteral("truncated"), patch.truncated},
            {QStringLiteral("bytes"), static_cast<qint64>(patch.text.toUtf8().size())}};
}

const bool registered = [] {
    registerCommand({QStringLiteral("diff"), QStringLiteral("<folder> <path>"),
                     QStringLiteral("staged and unstaged diff of a working-tree file (new-file "
                                    "preview for an untracked one)"),
                     diffCommand});
    registerCommand({QStringLiteral("commit-details"), QStringLiteral("<folder> <rev>"),
                     QStringLiteral("hash, subject, author, date and parents of a commit given "
                                    "by 4 to 64 hex digits"),
                     commitDetailsCommand});
    registerCommand({QStringLiteral("commit-files"), QStringLiteral("[--parent N] <folder> <rev>"),
                     QStringLiteral("files changed by a commit against parent N (0-based)"),
                     commitFilesCommand});
    registerCommand({QStringLiteral("commit-patch"),
                     QStringLiteral("[--parent N] <folder> <rev> <path>"),
                     QStringLiteral("patch of one file of a commit against parent N (0-based), "
                                    "capped at 512 KiB"),
                     commitPatchCommand});
    return true;
}();

} // namespace

} // namespace corvant::probe
