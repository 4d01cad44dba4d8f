/*
 * Runs one search across the chosen providers. search waits until the cache file has been read
 * once in the background. searchProvider then answers each provider from a fresh cache entry,
 * refuses it when its rate limit is used up, or sends both of its requests through getJson.
 * getJson enforces time and size limits, and readReply turns each reply into JSON or a message.
 * When both answers arrive they become projects stored in the cache. When every provider is done,
 * finishSearch queues the cache write on a single writer thread, merges the hits and resolves the
 * future. Shared pointers carry the countdown state between callbacks.
 */
#include "setup/hosting/HostingSearchService.h"

#include "CorvantVersion.h"
#include "platform/FilePlatform.h"
#include "platform/JsonRead.h"
#include "setup/hosting/HostingAnswers.h"
#include "setup/hosting/HostingQuery.h"
#include "ui/async/Async.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonObject>
#include <QLocale>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPromise>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QtConcurrent>

#include <algorithm>

namespace corvant {

// One request's answer: the decoded JSON, or a failure. A failure with a message is the
// service's own refusal (a status outside 2xx); one without is a connection, time or decoding
// failure.
struct HostingSearchService::JsonOutcome {
    // Unset means failure; message then tells a service refusal from a connection, time or
    // decoding failure.
    std::optional<QJsonValue> value;
    QString message;
};

struct HostingSearchService::ProviderOutcome {
    // Ignored by finishSearch when error is set.
    QList<HostedProject> projects;
    // True only for an answer taken from a fresh cache entry without an error.
    bool cached = false;
    std::optional<QString> error;
};

struct HostingSearchService::SearchRun {
    QPromise<HostedSearchResult> promise;
    QList<HostingProvider> providers;
    // One slot per provider, in the same order as providers.
    std::vector<ProviderOutcome> outcomes;
    // Counts providers still unanswered; finishSearch runs when it reaches zero.
    qsizetype pending = 0;
};

namespace {

// A text from a service, made fit for one line of a message: no control characters or line
// breaks, white space runs as one space, at most `limit` characters.
QString oneShortLine(const QString& text, qsizetype limit = 200) {
    QString line;
    // The loop stops once the line passes the limit, so at most limit+1 characters are ever held.
    line.reserve(std::min(text.size(), limit + 1));
    bool space = false;
    for (const QChar c : text) {
        if (line.size() > limit)
            break;
        if (c.isSpace() || !c.isPrint()) {
            // A run of white space or non-printables becomes one pending space, but only after
            // some text, so leading runs are dropped and a trailing run is never added.
            space = !line.isEmpty();
            continue;
        }
        if (space)
            line += u' ';
        space = false;
        line += c;
    }
    // With the default limit, a line that reached 201 characters becomes 199 characters plus "…",
    // 200 in all.
    if (line.size() > limit)
        line = line.left(limit - 1) + u'…';
    return line;
}

// The seconds a "retry-after" header asks to wait: a number of seconds, or an HTTP date.
// Anything else (or a wait of more than a day) counts as no header.
std::optional<qint64> retryAfterSeconds(const QByteArray& header, const QDateTime& now) {
    const QString text = QString::fromLatin1(header).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // At most nine digits, so the number always fits before the one-day check.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,9}$"));
    qint64 seconds = -1;
    if (digits.match(text).hasMatch()) {
        seconds = text.toLongLong();
    } else {
        QDateTime date =
            QLocale::c().toDateTime(text, QStringLiteral("ddd, dd MMM yyyy HH:mm:ss 'GMT'"));
        if (!date.isValid())
            return std::nullopt;
        // The literal "GMT" is parsed as plain text, so the fields are reread as UTC.
        date.setTimeSpec(Qt::UTC);
        // Rounded up and at least 1: a date 1500 ms ahead gives (1500+999)/1000 = 2, and a date
        // already past gives 1.
        seconds = std::max<qint64>(1, (now.msecsTo(date) + 999) / 1000);
    }
    // A wait over 86400 seconds returns nothing, and readReply then gives the message without a
    // wait.
    if (seconds > 24 * 60 * 60)
        return std::nullopt;
    return seconds;
}

SearchCache readCacheFile(const QString& path, qint64 maxBytes, const QDateTime& now,
                          const std::function<bool(const HostedProject&)>& acceptable) {
    // Only a regular file is read: a pipe or a device would block or never end.
    const QFileInfo info(path);
    // The size is checked first, and reading maxBytes+1 bytes then catches a file that grew after
    // the check.
    if (!info.isFile() || info.size() > maxBytes)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.read(maxBytes + 1);
    if (bytes.size() > maxBytes)
        return {};
    // decode drops each cached project that acceptable rejects.
    return searchcache::decode(bytes, now, acceptable);
}

} // namespace

HostingSearchService::HostingSearchService(HostingSearchOptions options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_network(new QNetworkAccessManager(this)) {
    // The pool belongs to this object, and the destructor waits for it.
    m_writer.setMaxThreadCount(1);
}

HostingSearchService::~HostingSearchService() {
    // Disposing first aborts open replies while m_disposed is set, so their handlers finish
    // without saving the cache; only writes already queued are then awaited.
    dispose();
    m_writer.waitForDone();
}

QString HostingSearchService::connectionFailedMessage() {
    return QStringLiteral("Не удалось связаться с сервисом. Проверьте подключение к интернету.");
}

QString HostingSearchService::tooManySearchesMessage(int seconds) {
    return QStringLiteral("Слишком частый поиск. Повторите через ") + QString::number(seconds) +
           QStringLiteral(" сек.");
}

QDateTime HostingSearchService::now() const {
    // A supplied clock is converted to UTC as well.
    return m_options.clock ? m_options.clock().toUTC() : QDateTime::currentDateTimeUtc();
}

QFuture<HostedSearchResult> HostingSearchService::search(const QString& query,
                                                         const QList<HostingProvider>& providers) {
    auto run = std::make_shared<SearchRun>();
    // Started before any early return, so even the immediate empty result resolves a running
    // future.
    run->promise.start();
    QFuture<HostedSearchResult> future = run->promise.future();
    const QString normalised = normalisedQuery(query);
    // Walking allHostingProviders keeps enumeration order and drops duplicates in providers.
    for (HostingProvider provider : allHostingProviders()) {
        if (providers.contains(provider))
            run->providers << provider;
    }
    // An empty query, no known provider or a disposed service gives an empty result at once,
    // without reading the cache.
    if (normalised.isEmpty() || run->providers.isEmpty() || m_disposed) {
        run->promise.addResult(HostedSearchResult());
        run->promise.finish();
        return future;
    }
    // The shared run keeps the promise alive until the last provider answers.
    whenCacheLoaded([this, run, normalised] {
        run->outcomes.resize(run->providers.size());
        // Set before any provider is asked, because a provider answered from the cache calls back
        // at once and must find the full count to decrement.
        run->pending = run->providers.size();
        for (qsizetype i = 0; i < run->providers.size(); ++i) {
            searchProvider(run->providers.at(i), normalised,
                           [this, run, i](ProviderOutcome outcome) {
                               run->outcomes[i] = std::move(outcome);
                               if (--run->pending == 0)
                                   finishSearch(run);
                           });
        }
    });
    return future;
}

void HostingSearchService::whenCacheLoaded(std::function<void()> next) {
    // Once loaded, next runs synchronously, inside the caller.
    if (m_cacheLoaded) {
        next();
        return;
    }
    m_waitingForCache << std::move(next);
    // A search made while the file is still being read only queues its continuation.
    if (m_cacheLoading)
        return;
    m_cacheLoading = true;
    // Copied, so the background check of cached projects never reads this object.
    const HostingEndpoints endpoints = m_options.endpoints;
    const auto acceptable = [endpoints](const HostedProject& project) {
        return acceptableCloneUrl(project.cloneUrl, endpoints.trustedOrigin(project.provider));
    };
    runInBackground<SearchCache>(
        this,
        [path = m_options.cacheFile, maxBytes = searchcache::maxFileBytes, now = now(),
         acceptable] { return readCacheFile(path, maxBytes, now, acceptable); },
        [this](Outcome<SearchCache> loaded) {
            // A failed read leaves an empty cache, and searches go on as if no file existed.
            m_cache = loaded.ok() ? std::move(*loaded.value) : SearchCache();
            m_cacheLoaded = true;
            m_cacheLoading = false;
            // The list is taken out before running, so a continuation that reaches whenCacheLoaded
            // again runs at once and does not modify the list being walked.
            const QList<std::function<void()>> waiting = std::exchange(m_waitingForCache, {});
            for (const std::function<void()>& next : waiting)
                next();
        });
}

void HostingSearchService::searchProvider(HostingProvider provider, const QString& query,
                                          std::function<void(ProviderOutcome)> done) {
    const QString key = searchCacheKey(provider, query);
    // A fresh entry answers without counting against the rate limit; an entry holding an error
    // gives that error and not the cached flag.
    if (const SearchCacheEntry* entry = m_cache.find(key);
        entry && searchcache::fresh(entry->fetchedAt, now())) {
        ProviderOutcome outcome;
        if (entry->error) {
            outcome.error = *entry->error;
        } else {
            outcome.projects = entry->projects;
            outcome.cached = true;
        }
        done(std::move(outcome));
        return;
    }
    // takeSearch records this search when the window has room; otherwise it returns the seconds to
    // wait and nothing is sent.
    if (const std::optional<int> wait = searchcache::takeSearch(m_cache, provider, now())) {
        ProviderOutcome outcome;
        outcome.error = tooManySearchesMessage(*wait);
        done(std::move(outcome));
        return;
    }

    const QList<QUrl> requests = m_options.endpoints.searchRequests(provider, query);
    // The countdown of one provider's two answers, kept in request order.
    struct Pair {
        std::vector<JsonOutcome> answers;
        qsizetype pending = 0;
    };
    auto pair = std::make_shared<Pair>();
    pair->answers.resize(requests.size());
    pair->pending = requests.size();
    // Both requests go out at once; index i keeps each answer in its request's slot.
    for (qsizetype i = 0; i < requests.size(); ++i) {
        getJson(requests.at(i), provider,
                [this, pair, i, provider, key, query, done](JsonOutcome answer) {
                    pair->answers[i] = std::move(answer);
                    // Nothing is decided until both answers are in.
                    if (--pair->pending > 0)
                        return;
                    ProviderOutcome outcome;
                    QList<QJsonValue> values;
                    for (const JsonOutcome& each : pair->answers) {
                        // One failed answer fails the whole provider with the first failure in
                        // request order, and nothing is stored in the cache.
                        if (!each.value) {
                            outcome.error =
                                each.message.isEmpty() ? connectionFailedMessage() : each.message;
                            done(std::move(outcome));
                            return;
                        }
                        values << *each.value;
                    }
                    outcome.projects = readSearchAnswers(
                        provider, values, query, m_options.endpoints.trustedOrigin(provider));
                    const QDateTime fetched = now();
                    // Only successful answers are stored, with the current time; prune then drops
                    // stale and surplus entries, and the file is written later by finishSearch.
                    m_cache.store(key, SearchCacheEntry{fetched, outcome.projects, std::nullopt});
                    m_cache.prune(fetched);
                    done(std::move(outcome));
                });
    }
}

void HostingSearchService::getJson(const QUrl& url, HostingProvider provider,
                                   std::function<void(JsonOutcome)> done) {
    if (m_disposed) {
        // An empty outcome becomes the connection-failure message.
        done({});
        return;
    }
    QNetworkRequest request(url);
    request.setRawHeader("accept", "application/json");
    request.setRawHeader("user-agent", "Corvant/" CORVANT_VERSION);
    if (provider == HostingProvider::GitHub)
        request.setRawHeader("X-GitHub-Api-Version", "2022-11-28");
    // Redirects only to an address at least as safe, and a few of them.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    // At most three redirects.
    request.setMaximumRedirectsAllowed(3);
    QNetworkReply* reply = m_network->get(request);
    // Tracked so dispose can abort it.
    m_replies.insert(reply);

    struct Progress {
        QByteArray body;
        bool failed = false;
        bool headSeen = false;
    };
    auto progress = std::make_shared<Progress>();
    // Parented to the reply, so it dies with it. The first limit covers connecting and the head:
    // 15000 + 20000 = 35000 ms by default.
    auto* limit = new QTimer(reply);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, reply, [reply, progress] {
        progress->failed = true;
        reply->abort();
    });
    limit->start(m_options.openMs + m_options.headMs);
    // Only the first head restarts the timer, so by default the whole body must arrive within
    // 20000 ms after it; later head changes such as redirects do not extend it.
    connect(reply, &QNetworkReply::metaDataChanged, limit, [this, limit, progress] {
        if (progress->headSeen)
            return;
        progress->headSeen = true;
        limit->start(m_options.bodyMs);
    });
    const qint64 maxBytes = m_options.maxBodyBytes;
    // The body is gathered as it arrives and the reply is aborted as soon as it passes the limit;
    // afterwards failed stops any further gathering.
    connect(reply, &QNetworkReply::readyRead, reply, [reply, progress, maxBytes] {
        if (progress->failed)
            return;
        progress->body += reply->readAll();
        if (progress->body.size() > maxBytes) {
            progress->failed = true;
            reply->abort();
        }
    });
    // With this as context the handler does not run after the service is gone. It calls done even
    // for an aborted reply; deleteLater is used because the reply is still emitting its signal.
    connect(reply, &QNetworkReply::finished, this, [this, reply, progress, provider, done] {
        m_replies.remove(reply);
        reply->deleteLater();
        if (!progress->failed)
            progress->body += reply->readAll();
        const bool failed =
            progress->failed || m_disposed || progress->body.size() > m_options.maxBodyBytes;
        done(readReply(reply, provider, progress->body, failed));
    });
}

HostingSearchService::JsonOutcome HostingSearchService::readReply(QNetworkReply* reply,
                                                                  HostingProvider provider,
                                                                  const QByteArray& body,
                                                                  bool failed) const {
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    // No HTTP status means the connection itself failed, so no message.
    if (failed || !status.isValid())
        return {};
    const int code = status.toInt();
    if (code >= 200 && code <= 299) {
        // A 2xx with a network error, such as a cut-off body, still counts as a failure.
        if (reply->error() != QNetworkReply::NoError)
            return {};
        // The body must be strict UTF-8 before it is parsed as JSON.
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = strict.decode(body);
        if (strict.hasError())
            return {};
        const QJsonValue value = json::parse(body);
        if (value.isUndefined())
            return {};
        return {value, {}};
    }
    // Both 403 and 429 are read as rate limiting; a usable retry-after header puts its seconds
    // into the message.
    if (code == 403 || code == 429) {
        if (const std::optional<qint64> seconds =
                retryAfterSeconds(reply->rawHeader("retry-after"), now()))
            return {std::nullopt, QStringLiteral("Сервис ограничил поиск. Повторите через ") +
                                      QString::number(*seconds) + QStringLiteral(" сек.")};
        return {std::nullopt, QStringLiteral("Сервис ограничил частоту поиска. Попробуйте позже.")};
    }
    QString detail;
    // For other statuses the service's own "message" field is shortened to one line; without one
    // the text is "HTTP <code>". Either is prefixed with providerName.
    if (const QJsonValue value = json::parse(body); value.isObject()) {
        if (const QJsonValue message = value.toObject().value(QStringLiteral("message"));
            message.isString())
            detail = oneShortLine(message.toString());
    }
    if (detail.isEmpty())
        detail = QStringLiteral("HTTP ") + QString::number(code);
    return {std::nullopt, providerName(provider) + QStringLiteral(": ") + detail};
}

void HostingSearchService::finishSearch(const std::shared_ptr<SearchRun>& run) {
    // The cache is saved even when some providers failed, since only successful answers were
    // stored.
    if (!m_disposed)
        saveCache();
    HostedSearchResult result;
    // Keyed by provider and project id: a later duplicate replaces the earlier one at the earlier
    // one's position.
    QHash<QString, qsizetype> positions;
    for (qsizetype i = 0; i < run->providers.size(); ++i) {
        const HostingProvider provider = run->providers.at(i);
        ProviderOutcome& outcome = run->outcomes[i];
        if (outcome.error) {
            result.errors << HostedSearchResult::ProviderError{provider, *outcome.error};
            continue;
        }
        if (outcome.cached)
            result.cachedProviders << provider;
        for (HostedProject& project : outcome.projects) {
            const QString key = providerKey(provider) + u':' + project.id;
            if (const auto known = positions.constFind(key); known != positions.cend()) {
                result.projects[*known] = std::move(project);
            } else {
                positions.insert(key, result.projects.size());
                result.projects << std::move(project);
            }
        }
    }
    // A stable sort keeps provider order, then answer order, among projects with equal stars.
    std::stable_sort(
        result.projects.begin(), result.projects.end(),
        [](const HostedProject& a, const HostedProject& b) { return a.stars > b.stars; });
    run->promise.addResult(std::move(result));
    run->promise.finish();
}

void HostingSearchService::saveCache() {
    // Encoded here and captured by value, so the cache can change while the writer thread runs.
    const QByteArray bytes = searchcache::encode(m_cache);
    const QString path = m_options.cacheFile;
    // Failures are not the user's concern: the cache then lasts only for this run.
    m_writer.start([bytes, path] {
        // Written only if the folder exists or can be made; a failed write is ignored.
        if (QDir().mkpath(QFileInfo(path).absolutePath()))
            platform::writeFileReplacing(path, bytes);
    });
}

bool HostingSearchService::waitForCacheWrites(int milliseconds) {
    return m_writer.waitForDone(milliseconds);
}

void HostingSearchService::dispose() {
    m_disposed = true;
    // Taken out first, because aborting runs finished handlers that remove their reply from
    // m_replies.
    const QSet<QNetworkReply*> open = std::exchange(m_replies, {});
    for (QNetworkReply* reply : open)
        reply->abort();
}

} // namespace corvant
