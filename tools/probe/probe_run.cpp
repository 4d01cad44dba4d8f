/*
 * Registers the run probe command, which runs git with the arguments after "--" in one folder and
 * prints the result as JSON; the options before the separator set the service timeout, an output
 * cap and raw output.
 */
#include "Probe.h"

#include "git/GitService.h"

namespace corvant::probe {

namespace {

QJsonObject runCommand(GitService& service, QStringList args) {
    const qsizetype dashes = args.indexOf(QStringLiteral("--"));
    if (dashes < 0)
        throw UsageError{QStringLiteral("missing -- before the git arguments")};
    // Splitting at the first "--" keeps git's own arguments out of the option parsing, so for
    // "--raw repo -- log --raw" git still gets "log --raw".
    QStringList gitArgs = args.mid(dashes + 1);
    args = args.mid(0, dashes);

    GitRunOptions options;
    // The timeout is set on the service, not on the options, and is never below 1 ms.
    if (auto ms = takeNumberOption(args, QStringLiteral("--timeout-ms")))
        service.timeout = std::chrono::milliseconds(std::max<qint64>(1, *ms));
    options.maxOutputBytes = takeNumberOption(args, QStringLiteral("--max-bytes"));
    options.rawOutput = takeFlag(args, QStringLiteral("--raw"));
    if (args.size() != 1)
        throw UsageError{QStringLiteral("expected exactly one folder")};
    return resultToJson(service.run(args.first(), gitArgs, options));
}

const bool registered = registerCommand(
    {QStringLiteral("run"),
     QStringLiteral("[--timeout-ms N] [--max-bytes N] [--raw] <folder> -- <git arguments...>"),
     QStringLiteral("runs git with the arguments in the folder and prints the result"),
     runCommand});

} // namespace

} // namespace corvant::probe
