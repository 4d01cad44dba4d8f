// Lines of a diff and discards: stage-lines, unstage-lines, discard-lines, discard, amend-check.

#include "Probe.h"

#include "git/GitError.h"
#include "git/GitResult.h"
#include "git/GitService.h"
#include "shell/state/SettingsFile.h"

#include <QFileInfo>
#include <QJsonArray>

namespace corvant::probe {

namespace {

// git runs inside the repository with -C, so a relative folder is made absolute first.
QString folderArgument(const QString& folder) {
    return QFileInfo(folder).absoluteFilePath();
}

// "<folder> <path> <indexes>": the indexes are 1-based lines of the printed diff
// (`git diff -- <path>`, with `staged` its --cached form), comma-separated. They become lines
// counted from the first hunk header, as the engine takes them; header lines drop out.
LineChoice choiceArgument(GitService& service, const QStringList& args, bool staged) {
    if (args.size() != 3)
        throw UsageError{QStringLiteral("expected a folder, a path and line numbers")};
    LineChoice choice;
    choice.path = args.at(1);
    QList<int> printed;
    // Empty pieces are skipped and each piece is trimmed, so "7,,9" and "7, 9" both give 7 and 9;
    // zero, negatives and non-numbers stop the command.
    for (const QString& piece : args.at(2).split(u',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int number = piece.trimmed().toInt(&ok);
        if (!ok || number < 1)
            throw UsageError{QStringLiteral("not a line number: ") + piece};
        printed << number;
    }
    // Reached when the argument held only commas, e.g. ",,".
    if (printed.isEmpty())
        throw UsageError{QStringLiteral("no line numbers")};
    const GitResult diff = service.lineDiff(folderArgument(args.at(0)), choice.path, {}, staged);
    if (!diff.ok())
        throw GitError(diff.message());
    // A result without bytes counts as an empty diff, which has no hunk header.
    const QList<QByteArray> lines = diff.bytes.value_or(QByteArray()).split('\n');
    qsizetype firstHunk = 0;
    // firstHunk ends as the 0-based index of the first "@@ " line, or lines.size() when there is
    // none, in which case every number is dropped below.
    while (firstHunk < lines.size() && !lines.at(firstHunk).startsWith("@@ "))
        ++firstHunk;
    for (int number : printed) {
        if (number - 1 >= firstHunk)
            choice.lines << static_cast<int>(number - 1 - firstHunk);
    }
    return choice;
}

// Each discard command passes this folder to the service as its last argument.
QString fallbackFolder() {
    return SettingsFile::discardedFolder();
}

QJsonObject outcomeToJson(const DiscardOutcome& outcome) {
    // The result's fields come first; copies is always present, empty when the outcome has no
    // record, with one object per discarded file giving its path, its copy and whether that copy
    // is in the trash.
    QJsonObject json = resultToJson(outcome.result);
    QJsonArray copies;
    if (outcome.record) {
        for (const DiscardedFile& file : outcome.record->files) {
            copies.append(QJsonObject{{QStringLiteral("path"), file.path},
                                      {QStringLiteral("copy"), file.copy},
                                      {QStringLiteral("inTrash"), file.inTrash}});
        }
    }
    json.insert(QStringLiteral("copies"), copies);
    json.insert(QStringLiteral("changedLines"), outcome.changedLines);
    return json;
}

// Runs once during static initialisation and registers all five commands; true exists only to give
// the constant a value.
const bool registered = [] {
    registerCommand({QStringLiteral("stage-lines"), QStringLiteral("<folder> <path> <indexes>"),
                     QStringLiteral("stages lines of `git diff -- <path>` (1-based, e.g. 7,9)"),
                     [](GitService& service, QStringList args) {
                         // false picks the unstaged diff, so the numbers count lines of plain `git
                         // diff -- <path>`.
                         const LineChoice choice = choiceArgument(service, args, false);
                         return resultToJson(
                             service.stageLines(folderArgument(args.at(0)), choice));
                     }});
    registerCommand({QStringLiteral("unstage-lines"), QStringLiteral("<folder> <path> <indexes>"),
                     QStringLiteral("unstages lines of `git diff --cached -- <path>`"),
                     [](GitService& service, QStringList args) {
                         // true numbers the lines of the --cached diff printed for unstaging.
                         const LineChoice choice = choiceArgument(service, args, true);
                         return resultToJson(
                             service.unstageLines(folderArgument(args.at(0)), choice));
                     }});
    registerCommand(
        {QStringLiteral("discard-lines"), QStringLiteral("<folder> <path> <indexes>"),
         QStringLiteral("discards lines of `git diff -- <path>`; the file is kept in the trash"),
         [](GitService& service, QStringList args) {
             const LineChoice choice = choiceArgument(service, args, false);
             return outcomeToJson(
                 service.discardLines(folderArgument(args.at(0)), choice, fallbackFolder()));
         }});
    registerCommand(
        {QStringLiteral("discard"), QStringLiteral("<folder> <path>..."),
         QStringLiteral("discards whole files back to HEAD; prints where each copy went"),
         [](GitService& service, QStringList args) {
             if (args.size() < 2)
                 throw UsageError{QStringLiteral("expected a folder and paths")};
             // takeFirst removes the folder, leaving only the paths in args.
             const QString folder = folderArgument(args.takeFirst());
             return outcomeToJson(service.discardFiles(folder, args, fallbackFolder()));
         }});
    registerCommand({QStringLiteral("amend-check"), QStringLiteral("<folder>"),
                     QStringLiteral("HEAD's message and whether amending rewrites an upstream "
                                    "commit or a merge"),
                     [](GitService& service, QStringList args) {
                         if (args.size() != 1)
                             throw UsageError{QStringLiteral("expected exactly one folder")};
                         // HEAD's message and the published and merge flags of AmendState are
                         // printed unchanged.
                         const AmendState state = service.amendState(folderArgument(args.at(0)));
                         return QJsonObject{{QStringLiteral("message"), state.message},
                                            {QStringLiteral("published"), state.published},
                                            {QStringLiteral("merge"), state.merge}};
                     }});
    return true;
}();

} // namespace

} // namespace corvant::probe
