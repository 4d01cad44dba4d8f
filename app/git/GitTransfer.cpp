/*
 * Parses git's progress lines into GitProgress records, finds where "--progress" belongs in a
 * transfer command, and tracks which GitTransfer receives the runs of the current thread.
 * TransferScope objects stack per thread through one thread-local pointer.
 */
#include "git/GitTransfer.h"

#include <QRegularExpression>

namespace corvant {

namespace {

// Each thread has its own pointer, so a scope on one thread never redirects runs on another.
thread_local GitTransfer* t_transfer = nullptr;

QString phaseOf(const QString& text) {
    static const QList<std::pair<QLatin1String, QString>> phases = {
        {QLatin1String("Counting"), QStringLiteral("counting")},
        {QLatin1String("Compressing"), QStringLiteral("compressing")},
        {QLatin1String("Receiving"), QStringLiteral("receiving")},
        {QLatin1String("Resolving"), QStringLiteral("resolving")},
        {QLatin1String("Writing"), QStringLiteral("writing")},
        {QLatin1String("Enumerating"), QStringLiteral("enumerating")},
        {QLatin1String("Updating files"), QStringLiteral("checkout")},
    };
    for (const auto& [prefix, phase] : phases) {
        // The first matching prefix wins; a name matching none maps to "other".
        if (text.startsWith(prefix))
            return phase;
    }
    return QStringLiteral("other");
}

} // namespace

std::optional<GitProgress> parseGitProgress(QStringView line) {
    // For example, "Enumerating objects: 5, done." matches the bare-count branch: done is 5,
    // percent stays -1 and total stays 0.
    static const QRegularExpression pattern(QRegularExpression::anchoredPattern(QStringLiteral(
        R"((remote: )?([A-Z][A-Za-z ]*[a-z]):\s+(?:(\d{1,3})% \((\d+)/(\d+)\)|(\d+)))"
        R"((?:, ([\d.]+ (?:[KMGT]iB|bytes)))?(?: \| ([\d.]+ (?:[KMGT]iB|bytes)/s))?(?:, done\.)?\s*)")));
    const QRegularExpressionMatch match = pattern.match(line);
    if (!match.hasMatch())
        return std::nullopt;
    GitProgress progress;
    progress.remote = match.hasCaptured(1);
    progress.text = match.captured(2);
    progress.phase = phaseOf(progress.text);
    if (match.hasCaptured(3)) {
        progress.percent = match.captured(3).toInt();
        progress.done = match.captured(4).toLongLong();
        progress.total = match.captured(5).toLongLong();
    } else {
        progress.done = match.captured(6).toLongLong();
    }
    progress.transferred = match.captured(7);
    progress.rate = match.captured(8);
    return progress;
}

qsizetype transferProgressPosition(const QStringList& args) {
    static const QStringList transfers = {QStringLiteral("clone"), QStringLiteral("fetch"),
                                          QStringLiteral("pull"), QStringLiteral("push")};
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args.at(i);
        // These two options take a separate value, which is skipped so it is not taken for the
        // command.
        if (arg == QLatin1String("-c") || arg == QLatin1String("-C")) {
            ++i; // the option's value
            continue;
        }
        if (arg.startsWith(u'-'))
            continue;
        // Only the first word that is not an option is checked. For example, {"-C", "repo",
        // "fetch"} gives 2, and {"status"} gives -1.
        return transfers.contains(arg) ? i : -1;
    }
    return -1;
}

TransferScope::TransferScope(GitTransfer& transfer)
    : m_previous(t_transfer) {
    // The previous pointer is saved, so nested scopes restore the outer transfer when they end.
    t_transfer = &transfer;
}

TransferScope::~TransferScope() {
    t_transfer = m_previous;
}

GitTransfer* TransferScope::current() {
    return t_transfer;
}

} // namespace corvant
