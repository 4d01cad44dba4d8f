/*
 * Exposes conflict handling on the command line: conflict-load reports a conflicted file's
 * versions, and conflict-resolve writes and stages a chosen resolution. Both commands start from
 * GitService::loadConflict. Resolve then picks bytes and a mode from one side, from a file, or
 * nothing at all, and passes them to resolveConflict together with the loaded conflict. That way
 * the state read at load time travels with the write. Absent bytes mean the file is deleted.
 */
#include "Probe.h"
#include "ProbeValues.h"

#include "git/ConflictText.h"
#include "git/GitService.h"

#include <QFile>
#include <QJsonValue>
#include <QThread>

namespace corvant::probe {

namespace {

// An absent version becomes null. Otherwise the result gives its size in bytes, its mode, and
// whether it decodes as text; only that flag is reported, not the text itself.
QJsonValue versionToJson(const std::optional<ConflictVersion>& version) {
    if (!version)
        return QJsonValue::Null;
    return QJsonObject{{QStringLiteral("size"), static_cast<qint64>(version->bytes.size())},
                       {QStringLiteral("mode"), version->mode},
                       {QStringLiteral("text"), version->text().has_value()}};
}

// The first conflict block is reported only when the working copy decodes as text and contains
// such a block; start and end are the offsets that firstConflictBlock returns. hasConflictMarkers
// is null, not false, when there is no working text.
QJsonObject conflictToJson(const ConflictFile& file) {
    QJsonValue block = QJsonValue::Null;
    if (file.workingText()) {
        if (const auto first = firstConflictBlock(*file.workingText())) {
            block = QJsonObject{{QStringLiteral("start"), static_cast<qint64>(first->start)},
                                {QStringLiteral("end"), static_cast<qint64>(first->end)},
                                {QStringLiteral("ours"), first->ours},
                                {QStringLiteral("theirs"), first->theirs}};
        }
    }
    return QJsonObject{
        {QStringLiteral("path"), file.path},
        {QStringLiteral("indexEntries"), file.indexEntries},
        {QStringLiteral("workingSize"),
         file.workingBytes ? QJsonValue(static_cast<qint64>(file.workingBytes->size()))
                           : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("ours"), versionToJson(file.ours)},
        {QStringLiteral("theirs"), versionToJson(file.theirs)},
        {QStringLiteral("editable"), file.editable()},
        {QStringLiteral("hasConflictMarkers"),
         file.workingText() ? QJsonValue(hasConflictMarkers(*file.workingText()))
                            : QJsonValue(QJsonValue::Null)},
        {QStringLiteral("firstBlock"), block},
    };
}

QJsonObject loadCommand(GitService& service, QStringList args) {
    if (args.size() != 2)
        throw UsageError{QStringLiteral("expected a folder and a path")};
    return conflictToJson(service.loadConflict(args.at(0), args.at(1)));
}

// All options are removed before the positional count is checked, so they may appear anywhere.
// Exactly one of --ours, --theirs, --file or --delete is required; --mode and --pause-ms are
// optional extras.
QJsonObject resolveCommand(GitService& service, QStringList args) {
    const bool ours = takeFlag(args, QStringLiteral("--ours"));
    const bool theirs = takeFlag(args, QStringLiteral("--theirs"));
    const bool remove = takeFlag(args, QStringLiteral("--delete"));
    const std::optional<QString> file = takeValueOption(args, QStringLiteral("--file"));
    const std::optional<QString> mode = takeValueOption(args, QStringLiteral("--mode"));
    const std::optional<qint64> pause = takeNumberOption(args, QStringLiteral("--pause-ms"));
    if (int(ours) + int(theirs) + int(remove) + int(file.has_value()) != 1)
        throw UsageError{QStringLiteral("choose one of --ours, --theirs, --file F, --delete")};
    if (args.size() != 2)
        throw UsageError{QStringLiteral("expected a folder and a path")};
    const QString& folder = args.at(0);

    const ConflictFile loaded = service.loadConflict(folder, args.at(1));
    std::optional<QByteArray> bytes;
    // --mode is the default. Choosing a side that exists replaces it with that side's mode, so
    // --mode takes effect only with --file, with --delete, or when the chosen side is missing.
    std::optional<QString> resultMode = mode;
    if (ours || theirs) {
        const std::optional<ConflictVersion>& side = ours ? loaded.ours : loaded.theirs;
        if (side) { // an absent side means deleting the file
            bytes = side->bytes;
            resultMode = side->mode;
        }
    } else if (file) {
        QFile input(*file);
        if (!input.open(QIODevice::ReadOnly))
            throw UsageError{QStringLiteral("cannot read %1: %2").arg(*file, input.errorString())};
        bytes = input.readAll();
    }
    // The pause falls after loading and before resolving, so the file can change in between.
    if (pause)
        QThread::msleep(static_cast<unsigned long>(*pause));

    const GitResult result = service.resolveConflict(folder, loaded, bytes, resultMode);
    QJsonObject json = resultToJson(result);
    // On failure "kind" carries stderr; on success it is null. "deleted" is true whenever no bytes
    // were chosen.
    json.insert(QStringLiteral("kind"),
                result.ok() ? QJsonValue(QJsonValue::Null) : QJsonValue(result.stdErr));
    json.insert(QStringLiteral("deleted"), !bytes.has_value());
    if (bytes)
        json.insert(QStringLiteral("size"), static_cast<qint64>(bytes->size()));
    return json;
}

const bool registeredLoad = registerCommand(
    {QStringLiteral("conflict-load"), QStringLiteral("<folder> <path>"),
     QStringLiteral("reads the versions of a conflicted file: sizes, modes, whether it is "
                    "editable, the first marker block (failure: {\"error\": kind}, exit 1)"),
     loadCommand});

const bool registeredResolve = registerCommand(
    {QStringLiteral("conflict-resolve"),
     QStringLiteral("<folder> <path> (--ours | --theirs | --file F [--mode M] | --delete) "
                    "[--pause-ms N]"),
     QStringLiteral("loads the conflict, waits N ms when asked, then writes and stages the "
                    "chosen result; \"kind\" names a failure"),
     resolveCommand});

} // namespace

} // namespace corvant::probe
