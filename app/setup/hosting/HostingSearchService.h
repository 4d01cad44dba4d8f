#pragma once

#include "setup/hosting/HostedProject.h"
#include "setup/hosting/HostingEndpoints.h"
#include "setup/hosting/SearchCache.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QSet>
#include <QThreadPool>

#include <functional>
#include <memory>

class QNetworkAccessManager;
class QNetworkReply;

namespace corvant {

struct HostingSearchOptions {
    HostingEndpoints endpoints = HostingEndpoints::fromEnvironment();
    QString cacheFile = searchcache::filePath();
    // Now, in UTC; the system clock when unset.
    std::function<QDateTime()> clock;
    // Time limits of one request: connecting and sending, then the response head, then the
    // whole body.
    int openMs = 15000;
    int headMs = 20000;
    int bodyMs = 20000;
    // A longer answer is dropped as a failure.
    qint64 maxBodyBytes = 8LL * 1024 * 1024;
};

// Finds public projects on GitHub and GitLab: each service is asked by name and by topic at
// once, the hits that really match are merged and ordered by stars, answers are remembered for
// an hour in a JSON file of the home folder, and each service is asked over the network at most
// eight times a minute. Every failure becomes one short message per service.
class HostingSearchService : public QObject {
    Q_OBJECT
public:
    explicit HostingSearchService(HostingSearchOptions options = {}, QObject* parent = nullptr);
    ~HostingSearchService() override;

    // Searches the given providers (asked in enumeration order). Never fails: every failure is
    // in the result's errors. An empty query gives an empty result at once, without touching the
    // cache file. One search at a time.
    QFuture<HostedSearchResult> search(const QString& query,
                                       const QList<HostingProvider>& providers);

    // Aborts every open request; the service is not used afterwards.
    void dispose();

    // Waits for the cache writes started so far; true when they are done.
    bool waitForCacheWrites(int milliseconds = 30000);
    // Whether the cache file has been read in this run.
    bool cacheLoaded() const { return m_cacheLoaded; }

    // The texts of the failures, stored unlocalised.
    static QString connectionFailedMessage();
    static QString tooManySearchesMessage(int seconds);

private:
    struct JsonOutcome;
    struct ProviderOutcome;
    struct SearchRun;

    QDateTime now() const;
    void whenCacheLoaded(std::function<void()> next);
    void searchProvider(HostingProvider provider, const QString& query,
                        std::function<void(ProviderOutcome)> done);
    void getJson(const QUrl& url, HostingProvider provider, std::function<void(JsonOutcome)> done);
    JsonOutcome readReply(QNetworkReply* reply, HostingProvider provider, const QByteArray& body,
                          bool failed) const;
    void finishSearch(const std::shared_ptr<SearchRun>& run);
    void saveCache();

    HostingSearchOptions m_options;
    QNetworkAccessManager* m_network = nullptr;
    QSet<QNetworkReply*> m_replies;
    SearchCache m_cache;
    bool m_cacheLoaded = false;
    bool m_cacheLoading = false;
    QList<std::function<void()>> m_waitingForCache;
    bool m_disposed = false;
    // One thread, so writes land in the order they were made.
    QThreadPool m_writer;
};

} // namespace corvant
