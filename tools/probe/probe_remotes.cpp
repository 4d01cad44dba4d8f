/*
 * Registers the commands that talk to remotes (push, forced push and its check, pull, fetch,
 * clone, ssh check) and prints each outcome as JSON. The transferring ones first take --timeout-ms
 * into the service, then hand a lambda to transfer, which strips --askpass-answer and --progress
 * and sets up progress printing. When an answer is given, it runs the lambda on a worker thread
 * while this thread serves the password bridge. The lambda reads the folder or URL only after
 * transfer has removed its options, so the remaining arguments hold just the positional ones.
 */
#include "Probe.h"

#include "git/GitService.h"
#include "git/GitTransfer.h"
#include "shell/state/AskpassServer.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>

#include <QCoreApplication>

#include <atomic>
#include <cstdio>
#include <exception>
#include <thread>

namespace corvant::probe {

namespace {

// Sets service.timeout, clamped to at least 1 ms, so 0 or -5 become 1 ms; without the option the
// service's own value stays.
void takeTimeout(GitService& service, QStringList& args) {
    if (auto ms = takeNumberOption(args, QStringLiteral("--timeout-ms")))
        service.timeout = std::chrono::milliseconds(std::max<qint64>(1, *ms));
}

QJsonObject progressToJson(const GitProgress& progress) {
    QJsonObject json{{QStringLiteral("phase"), progress.phase},
                     {QStringLiteral("text"), progress.text},
                     {QStringLiteral("done"), progress.done},
                     {QStringLiteral("remote"), progress.remote}};
    // Optional fields appear only when known: percent when not negative, total when above zero,
    // the two texts when not empty.
    if (progress.percent >= 0)
        json.insert(QStringLiteral("percent"), progress.percent);
    if (progress.total > 0)
        json.insert(QStringLiteral("total"), progress.total);
    if (!progress.transferred.isEmpty())
        json.insert(QStringLiteral("transferred"), progress.transferred);
    if (!progress.rate.isEmpty())
        json.insert(QStringLiteral("rate"), progress.rate);
    return json;
}

// Runs a transfer; with "--progress" each progress record is printed as a line of JSON as it
// arrives, before the result.
template <typename Run>
QJsonObject transfer(QStringList& args, Run run) {
    GitTransfer transfer;
    // Tests only: every prompt of git or ssh gets this answer through the password bridge.
    const qsizetype answerAt = args.indexOf(QStringLiteral("--askpass-answer"));
    std::optional<QString> answer;
    if (answerAt >= 0) {
        if (answerAt + 1 >= args.size())
            throw UsageError{QStringLiteral("--askpass-answer needs a text")};
        answer = args.at(answerAt + 1);
        args.remove(answerAt, 2);
    }
    if (takeFlag(args, QStringLiteral("--progress"))) {
        transfer.onProgress = [](const GitProgress& progress) {
            const QByteArray line =
                QJsonDocument(QJsonObject{{QStringLiteral("progress"), progressToJson(progress)}})
                    .toJson(QJsonDocument::Compact);
            // Written and flushed at once so a reader on a pipe sees each record while the
            // transfer still runs.
            std::fwrite(line.constData(), 1, static_cast<size_t>(line.size()), stdout);
            std::fputc('\n', stdout);
            std::fflush(stdout);
        };
    }
    // Without an answer no bridge is needed, and the command runs on this thread under the
    // transfer's scope.
    if (!answer) {
        const TransferScope scope(transfer);
        return run();
    }
    // The helper beside the program wins; CORVANT_ASKPASS is read only when none is found there.
    QString helper = AskpassServer::helperBesideProgram();
    if (helper.isEmpty())
        helper = qEnvironmentVariable("CORVANT_ASKPASS");
    // The reply ignores the prompt text and gives the same answer to every prompt.
    AskpassServer server(helper,
                         [&answer](const QString&, AskpassServer::Reply reply) { reply(*answer); });
    QString error;
    if (helper.isEmpty() || !server.start(&error))
        throw UsageError{QStringLiteral("the password bridge cannot start: ") +
                         (helper.isEmpty() ? QStringLiteral("no corvant-askpass") : error)};
    // The bridge's environment is set before the worker starts, so the run sees it.
    transfer.environment = server.environmentForRun();
    // The bridge answers on this thread while git runs on another.
    QJsonObject result;
    std::exception_ptr failure;
    std::atomic_bool finished = false;
    // result and failure are written only by the worker and read only after join; an exception
    // cannot leave a thread function without ending the process, so it is caught and carried back
    // in failure.
    std::thread worker([&] {
        try {
            const TransferScope scope(transfer);
            result = run();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
    });
    // Events are pumped in slices of at most 20 ms until the worker sets finished, so the bridge
    // can reply while git waits.
    while (!finished)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    worker.join();
    // Rethrowing on this thread lets a usage error from the lambda reach the caller as if run had
    // been called directly.
    if (failure)
        std::rethrow_exception(failure);
    return result;
}

QString oneFolder(QStringList& args) {
    if (args.size() != 1)
        throw UsageError{QStringLiteral("expected exactly one folder")};
    // A relative folder becomes absolute against the current directory.
    return QFileInfo(args.first()).absoluteFilePath();
}

// A command that takes one repository folder and returns the GitResult of `operation`.
Command repositoryCommand(const char* name, const char* summary,
                          GitResult (GitService::*operation)(const QString&) const) {
    // operation is copied into the lambda; args is captured by reference so the folder is read
    // after transfer has stripped its options.
    return {QLatin1String(name),
            QStringLiteral("[--timeout-ms N] [--progress] [--askpass-answer TEXT] <folder>"),
            QLatin1String(summary), [operation](GitService& service, QStringList args) {
                takeTimeout(service, args);
                return transfer(args, [&] {
                    const QString folder = oneFolder(args);
                    return resultToJson((service.*operation)(folder));
                });
            }};
}

QJsonObject pullCommand(GitService& service, QStringList args) {
    takeTimeout(service, args);
    const bool rebase = takeFlag(args, QStringLiteral("--rebase"));
    const bool merge = takeFlag(args, QStringLiteral("--merge"));
    const bool autostash = takeFlag(args, QStringLiteral("--autostash"));
    // Checked before anything runs; with neither flag the method comes from configuredPullMethod,
    // asked once the folder is known.
    if (rebase && merge)
        throw UsageError{QStringLiteral("--rebase and --merge exclude each other")};
    return transfer(args, [&] {
        const QString folder = oneFolder(args);
        PullOptions options;
        options.method = rebase  ? PullMethod::Rebase
                         : merge ? PullMethod::Merge
                                 : service.configuredPullMethod(folder);
        options.autostash = autostash;
        QJsonObject json = resultToJson(service.pull(folder, options));
        // Any method other than Rebase prints as merge.
        json.insert(QStringLiteral("method"), options.method == PullMethod::Rebase
                                                  ? QStringLiteral("rebase")
                                                  : QStringLiteral("merge"));
        return json;
    });
}

// The URL is never echoed: it may carry credentials.
QJsonObject cloneCommand(GitService& service, QStringList args) {
    takeTimeout(service, args);
    return transfer(args, [&] {
        // The count is checked inside the lambda, after transfer has removed --progress and
        // --askpass-answer, which would otherwise count as arguments.
        if (args.size() != 2)
            throw UsageError{QStringLiteral("expected a URL and a parent folder")};
        QJsonObject json = resultToJson(service.clone(args.at(0), args.at(1)));
        // target comes from the same cloneTargetPath that the clone-target command prints.
        json.insert(QStringLiteral("target"), GitService::cloneTargetPath(args.at(0), args.at(1)));
        return json;
    });
}

QJsonObject cloneTargetCommand(GitService&, QStringList args) {
    if (args.size() != 2)
        throw UsageError{QStringLiteral("expected a URL and a parent folder")};
    // Needs no transfer wrapper or timeout, and takes no options.
    return {{QStringLiteral("target"), GitService::cloneTargetPath(args.at(0), args.at(1))}};
}

QJsonObject sshCheckCommand(GitService& service, QStringList args) {
    // This command sets sshTimeout, not timeout, and does not go through transfer, so --progress
    // or --askpass-answer would be left as extra arguments and fail the folder check.
    if (auto ms = takeNumberOption(args, QStringLiteral("--timeout-ms")))
        service.sshTimeout = std::chrono::milliseconds(std::max<qint64>(1, *ms));
    const QString folder = oneFolder(args);
    const std::optional<GitSshCheck> check = service.checkSshRemote(folder);
    // No SSH remote yields only sshRemote false.
    if (!check)
        return {{QStringLiteral("sshRemote"), false}};
    return {{QStringLiteral("sshRemote"), true},
            {QStringLiteral("remote"), check->remote},
            {QStringLiteral("host"), check->host},
            {QStringLiteral("result"), resultToJson(check->result)}};
}

QJsonObject forcePushCheckCommand(GitService& service, QStringList args) {
    const QString folder = oneFolder(args);
    const GitForcePushCheck check = service.checkForcePush(folder);
    QJsonArray dropped;
    // Each dropped commit is listed with its hash and subject; droppedCount is printed as the
    // service reports it.
    for (const GitCommit& commit : check.dropped) {
        dropped.append(QJsonObject{{QStringLiteral("hash"), commit.hash},
                                   {QStringLiteral("subject"), commit.subject}});
    }
    return {{QStringLiteral("rewritten"), check.rewritten},
            {QStringLiteral("droppedCount"), check.droppedCount},
            {QStringLiteral("dropped"), dropped}};
}

// Registers all eight commands during static initialisation.
const bool registered = [] {
    registerCommand(
        repositoryCommand("push", "pushes the current branch (sets the upstream when it has none)",
                          &GitService::push));
    registerCommand(repositoryCommand("push-force",
                                      "pushes the current branch with a lease that also wants "
                                      "the remote's commit in the branch's reflog",
                                      &GitService::forcePushWithLease));
    registerCommand({QStringLiteral("push-force-check"), QStringLiteral("<folder>"),
                     QStringLiteral("whether the current branch was rewritten, and the upstream "
                                    "commits a forced push would remove"),
                     forcePushCheckCommand});
    registerCommand({QStringLiteral("pull"),
                     QStringLiteral("[--timeout-ms N] [--progress] [--rebase | --merge] "
                                    "[--autostash] <folder>"),
                     QStringLiteral("fetches the upstream and fast-forwards, or merges or rebases "
                                    "(default: pull.rebase); --autostash puts local changes "
                                    "aside meanwhile"),
                     pullCommand});
    registerCommand(
        repositoryCommand("fetch", "fetches every remote and prunes", &GitService::fetch));
    registerCommand(
        {QStringLiteral("clone"),
         QStringLiteral("[--timeout-ms N] [--progress] [--askpass-answer TEXT] <url> <parent>"),
         QStringLiteral("clones into the folder clone-target names"), cloneCommand});
    registerCommand({QStringLiteral("clone-target"), QStringLiteral("<url> <parent>"),
                     QStringLiteral("prints the folder a clone would go to"), cloneTargetCommand});
    registerCommand({QStringLiteral("ssh-check"), QStringLiteral("[--timeout-ms N] <folder>"),
                     QStringLiteral("tests SSH access to the first remote that uses SSH "
                                    "(--timeout-ms replaces the 12 s limit)"),
                     sshCheckCommand});
    return true;
}();

} // namespace

} // namespace corvant::probe
