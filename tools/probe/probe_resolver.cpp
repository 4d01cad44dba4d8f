/*
 * Drives a conflict draft from the command line: resolverCommand turns the options into Steps in
 * the order given, builds a ConflictDraft for the folder and path, loads it, applies each step and
 * prints the draft's state through draftToJson. Every option is parsed, and any --edit file read,
 * before the draft loads, so a usage error stops the command before anything is loaded or saved.
 */
#include "Probe.h"

#include "git/ConflictText.h"
#include "git/GitService.h"
#include "views/conflicts/ConflictDraft.h"
#include "views/conflicts/ResultLines.h"

#include <QFile>
#include <QJsonValue>

#include <functional>
#include <memory>

namespace corvant::probe {

namespace {

using Step = std::function<void(ConflictDraft&)>;

// Returns the argument after position at and advances at onto it, so the caller's loop skips the
// value; an option given last is an error.
QString valueAfter(const QStringList& args, qsizetype& at) {
    if (at + 1 >= args.size())
        throw UsageError{args.at(at) + QStringLiteral(" needs a value")};
    return args.at(++at);
}

Step blockStep(const QString& side) {
    ConflictDraft::Take take;
    if (side == u"current")
        take = ConflictDraft::Take::Current;
    else if (side == u"incoming")
        take = ConflictDraft::Take::Incoming;
    else if (side == u"both")
        take = ConflictDraft::Take::Both;
    else
        throw UsageError{QStringLiteral("--block takes current, incoming or both")};
    // The side is checked now, while parsing; the lambda only replays the chosen take on the
    // draft.
    return [take](ConflictDraft& draft) { draft.acceptBlock(take); };
}

Step chooseStep(const QString& side) {
    if (side != u"ours" && side != u"theirs")
        throw UsageError{QStringLiteral("--choose takes ours or theirs")};
    // ours maps to the current side and theirs to the incoming one.
    const auto which =
        side == u"ours" ? ConflictDraft::Side::Current : ConflictDraft::Side::Incoming;
    return [which](ConflictDraft& draft) { draft.choose(which); };
}

// The file's text typed into the result: its lines replace the result's, with the result's
// line breaks.
Step editStep(const QString& file) {
    QFile input(file);
    if (!input.open(QIODevice::ReadOnly))
        throw UsageError{QStringLiteral("cannot read %1: %2").arg(file, input.errorString())};
    // The file is read while parsing, not when the step runs; text that conflictText cannot decode
    // stops the command.
    const std::optional<QString> text = conflictText(input.readAll());
    if (!text)
        throw UsageError{file + QStringLiteral(" is not UTF-8 text")};
    const QStringList lines = splitLines(*text).lines;
    return [lines](ConflictDraft& draft) { draft.typeLines(lines); };
}

QJsonObject draftToJson(const ConflictDraft& draft) {
    QJsonObject json{
        {QStringLiteral("dirty"), draft.dirty()},
        {QStringLiteral("resolved"), draft.resolved()},
        {QStringLiteral("delete"), draft.deletes()},
        {QStringLiteral("saveEnabled"), draft.saveEnabled()},
        {QStringLiteral("blocksLeft"), draft.blocksLeft()},
    };
    // error appears only when not empty.
    if (!draft.error().isEmpty())
        json.insert(QStringLiteral("error"), draft.error());
    if (draft.file() && !draft.deletes()) {
        // Bytes chosen as a whole version are decoded and win over the edited text; text is left
        // out when decoding fails, when there is no file, or when the result is a deletion.
        const std::optional<QString> text =
            draft.chosenBytes() ? conflictText(*draft.chosenBytes()) : draft.text();
        if (text)
            json.insert(QStringLiteral("text"), *text);
    }
    return json;
}

QJsonObject resolverCommand(GitService& service, QStringList args) {
    QStringList positional;
    QList<Step> steps;
    for (qsizetype at = 0; at < args.size(); ++at) {
        const QString& arg = args.at(at);
        if (arg == u"--block")
            steps << blockStep(valueAfter(args, at));
        else if (arg == u"--choose")
            steps << chooseStep(valueAfter(args, at));
        else if (arg == u"--edit")
            steps << editStep(valueAfter(args, at));
        else if (arg == u"--delete")
            steps << [](ConflictDraft& draft) { draft.chooseDeletion(); };
        else if (arg == u"--save")
            steps << [](ConflictDraft& draft) { draft.saveNow(); };
        else if (arg.startsWith(u"--"))
            throw UsageError{QStringLiteral("unknown option ") + arg};
        else
            positional << arg;
    }
    if (positional.size() != 2)
        throw UsageError{QStringLiteral("expected a folder and a path")};

    // The service outlives the draft: borrowed, not owned.
    const std::shared_ptr<const GitService> git(&service, [](const GitService*) {});
    ConflictDraft draft(git, positional.at(0), positional.at(1));
    // Loading comes before the steps, which act on the loaded draft.
    draft.loadNow();
    for (const Step& step : steps)
        step(draft);
    return draftToJson(draft);
}

const bool registered = registerCommand(
    {QStringLiteral("resolver"),
     QStringLiteral("<folder> <path> [--block current|incoming|both]… [--choose ours|theirs] "
                    "[--edit FILE] [--delete] [--save]"),
     QStringLiteral("loads a conflict into the resolver's draft and applies the steps in order: "
                    "take a side for the first marker block, choose a whole version, type FILE's "
                    "lines as the result, make the result a deletion, save; prints the draft "
                    "(error kind, dirty, resolved, delete, saveEnabled, blocksLeft, text)"),
     resolverCommand});

} // namespace

} // namespace corvant::probe
