/*
 * Registers the stash probe commands: listing, showing, saving, applying, popping and dropping
 * stash entries in one folder through GitService, each result printed as JSON. Every folder
 * argument is made absolute before git sees it, and the entry commands name an entry by its hash
 * only, building a GitStash with an empty ref and subject.
 */
#include "Probe.h"

#include "git/GitService.h"

#include <QFileInfo>
#include <QJsonArray>

namespace corvant::probe {

namespace {

// git runs inside the repository with -C, so a relative folder is made absolute first.
QString folderArgument(const QString& folder) {
    return QFileInfo(folder).absoluteFilePath();
}

QJsonObject stashToJson(const GitStash& stash) {
    return {{QStringLiteral("hash"), stash.hash},
            {QStringLiteral("ref"), stash.ref},
            {QStringLiteral("subject"), stash.subject}};
}

QJsonObject listCommand(GitService& service, QStringList args) {
    if (args.size() != 1)
        throw UsageError{QStringLiteral("expected exactly one folder")};
    QJsonArray entries;
    for (const GitStash& stash : service.loadStashes(folderArgument(args.first())))
        entries.append(stashToJson(stash));
    return {{QStringLiteral("stashes"), entries}};
}

// The entry is named by its hash alone; the operations find its current ref themselves.
GitStash entryArgument(const QStringList& args) {
    if (args.size() != 2)
        throw UsageError{QStringLiteral("expected a folder and a stash hash")};
    // The second argument becomes the hash; a count other than two throws before any git work.
    return GitStash{args.at(1), QString(), QString()};
}

QJsonObject showCommand(GitService& service, QStringList args) {
    // args.value(0) yields an empty string on an empty list instead of reading out of range, so
    // the count check in entryArgument still decides the error.
    const GitPatch patch = service.stashDiff(folderArgument(args.value(0)), entryArgument(args));
    return {{QStringLiteral("text"), patch.text}, {QStringLiteral("truncated"), patch.truncated}};
}

QJsonObject saveCommand(GitService& service, QStringList args) {
    const bool untracked = takeFlag(args, QStringLiteral("--untracked"));
    QString message;
    // Only the first --message and its value are removed; a second one stays in args and fails the
    // one-folder check, and without the option the message is empty.
    const qsizetype at = args.indexOf(QStringLiteral("--message"));
    if (at >= 0) {
        if (at + 1 >= args.size())
            throw UsageError{QStringLiteral("--message needs a value")};
        message = args.at(at + 1);
        args.remove(at, 2);
    }
    if (args.size() != 1)
        throw UsageError{QStringLiteral("expected exactly one folder")};
    return resultToJson(service.saveStash(folderArgument(args.first()), message, untracked));
}

Command entryCommand(const char* name, const char* summary,
                     GitResult (GitService::*operation)(const QString&, const GitStash&) const) {
    return {QLatin1String(name), QStringLiteral("<folder> <hash>"), QLatin1String(summary),
            [operation](GitService& service, QStringList args) {
                // The entry is built first so that a wrong argument count throws before
                // args.first() is read.
                const GitStash entry = entryArgument(args);
                return resultToJson((service.*operation)(folderArgument(args.first()), entry));
            }};
}

// Runs during static initialization and registers all six stash commands; the bool only forces the
// call.
const bool registered = [] {
    registerCommand({QStringLiteral("stash-list"), QStringLiteral("<folder>"),
                     QStringLiteral("lists the stash entries, newest first"), listCommand});
    registerCommand({QStringLiteral("stash-show"), QStringLiteral("<folder> <hash>"),
                     QStringLiteral("prints the patch of a stash entry (capped at 512 KiB)"),
                     showCommand});
    registerCommand({QStringLiteral("stash-save"),
                     QStringLiteral("<folder> [--untracked] [--message M]"),
                     QStringLiteral("puts the local changes aside"), saveCommand});
    registerCommand(entryCommand("stash-apply", "restores a stash entry with its staged state",
                                 &GitService::applyStash));
    registerCommand(entryCommand("stash-pop", "restores a stash entry, then removes it",
                                 &GitService::popStash));
    registerCommand(entryCommand("stash-drop", "removes a stash entry", &GitService::dropStash));
    return true;
}();

} // namespace

} // namespace corvant::probe
