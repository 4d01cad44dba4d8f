/*
 * Adds hosting-search, which runs HostingSearchService on one query for a set of providers. It
 * reports the projects found, the providers answered from cache, and one error message per failing
 * provider.
 */
#include "Probe.h"

#include "setup/hosting/HostingSearchService.h"

#include <QCoreApplication>
#include <QJsonArray>

namespace corvant::probe {

namespace {

// Without --providers, every provider is used. The value is split on commas, empty pieces are
// dropped and each key is trimmed, so "github, gitlab" works. An unknown key is a usage error, and
// "," alone yields an empty list.
QList<HostingProvider> takeProviders(QStringList& args) {
    const qsizetype at = args.indexOf(QStringLiteral("--providers"));
    if (at < 0)
        return allHostingProviders();
    if (at + 1 >= args.size())
        throw UsageError{QStringLiteral("--providers needs a list such as github,gitlab")};
    QList<HostingProvider> providers;
    for (const QString& key : args.at(at + 1).split(u',', Qt::SkipEmptyParts)) {
        const std::optional<HostingProvider> provider = providerFromKey(key.trimmed());
        if (!provider)
            throw UsageError{QStringLiteral("unknown provider: ") + key};
        providers << *provider;
    }
    args.remove(at, 2);
    return providers;
}

// Runs the program's own search service once, with its cache (in the home folder) and its rate
// limit; CORVANT_GITHUB_API and CORVANT_GITLAB_API point it at other hosts.
QJsonObject hostingSearch(GitService&, QStringList args) {
    const QList<HostingProvider> providers = takeProviders(args);
    if (args.size() != 1)
        throw UsageError{QStringLiteral("one query, quoted when it has spaces")};
    HostingSearchService service;
    QFuture<HostedSearchResult> search = service.search(args.first(), providers);
    // Events are processed here until the future finishes, waiting up to 50 ms per round, so that
    // work delivered through the event loop can progress.
    while (!search.isFinished())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    // Cache writes are awaited before the result is read and the command returns.
    service.waitForCacheWrites();
    const HostedSearchResult result = search.result();

    QJsonArray projects;
    for (const HostedProject& project : result.projects)
        projects.append(project.toJson().toJsonValue());
    QJsonArray cached;
    for (HostingProvider provider : result.cachedProviders)
        cached.append(providerKey(provider));
    QJsonObject errors;
    // Errors become an object keyed by provider key, holding each provider's message.
    for (const HostedSearchResult::ProviderError& error : result.errors)
        errors.insert(providerKey(error.provider), error.message);
    return {{QStringLiteral("projects"), projects},
            {QStringLiteral("cachedProviders"), cached},
            {QStringLiteral("errors"), errors}};
}

const bool registered = registerCommand(
    {QStringLiteral("hosting-search"), QStringLiteral("[--providers github,gitlab] <query>"),
     QStringLiteral("searches public projects as the clone dialog does (cache and rate limit "
                    "included); CORVANT_GITHUB_API / CORVANT_GITLAB_API set the hosts"),
     hostingSearch});

} // namespace

} // namespace corvant::probe
