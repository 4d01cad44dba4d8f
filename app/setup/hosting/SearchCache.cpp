/*
 * Keeps the search cache: an ordered list of key and entry pairs, plus per-provider times of
 * recent network searches. It converts the cache to and from a JSON object. find and store search
 * linearly by key, so entries keep insertion order and encode writes them in that order. decode
 * drops malformed, stale and unacceptable data and then prunes. encode writes the search times
 * under one reserved member. takeSearch applies the sliding-window rate limit to those times.
 */
#include "setup/hosting/SearchCache.h"

#include "platform/OrderedJson.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>

namespace corvant {

namespace {

const QString recentMember = QStringLiteral("__recentSearches");

std::optional<QDateTime> parseTime(const QJsonValue& value) {
    if (!value.isString())
        return std::nullopt;
    // Times with milliseconds, converted to UTC; anything unparsable counts as absent.
    const QDateTime time = QDateTime::fromString(value.toString(), Qt::ISODateWithMs);
    if (!time.isValid())
        return std::nullopt;
    return time.toUTC();
}

} // namespace

const SearchCacheEntry* SearchCache::find(const QString& key) const {
    const auto found = std::find_if(entries.cbegin(), entries.cend(),
                                    [&](const auto& entry) { return entry.first == key; });
    // The pointer points into entries and is invalidated by store or prune.
    return found == entries.cend() ? nullptr : &found->second;
}

void SearchCache::store(const QString& key, SearchCacheEntry entry) {
    const auto found = std::find_if(entries.begin(), entries.end(),
                                    [&](const auto& item) { return item.first == key; });
    // An existing key is replaced in place and keeps its position; a new key is appended.
    if (found != entries.end())
        found->second = std::move(entry);
    else
        entries.emplace_back(key, std::move(entry));
}

void SearchCache::prune(const QDateTime& now) {
    std::erase_if(entries, [&](const auto& entry) {
        // Stale entries go first, and only then is the count limit enforced.
        return !searchcache::fresh(entry.second.fetchedAt, now);
    });
    while (entries.size() > searchcache::maxEntries) {
        // The earliest; among equally early ones, the last in order.
        auto oldest = entries.begin();
        for (auto it = entries.begin(); it != entries.end(); ++it) {
            // With "<=" the last of equally early entries wins: for times t1, t1, t2 the second is
            // removed.
            if (it->second.fetchedAt <= oldest->second.fetchedAt)
                oldest = it;
        }
        entries.erase(oldest);
    }
}

namespace searchcache {

QString filePath() {
    // HOME first, then USERPROFILE, then the working folder.
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = qEnvironmentVariable("USERPROFILE");
    if (home.isEmpty())
        home = QDir::currentPath();
    return QDir(QDir(home).filePath(QStringLiteral(".corvant")))
        .filePath(QStringLiteral("project_search_cache.json"));
}

QString isoTime(const QDateTime& time) {
    // Always UTC with milliseconds and a "Z", which parseTime reads back.
    return time.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")) + u'Z';
}

bool fresh(const QDateTime& fetchedAt, const QDateTime& now) {
    const qint64 age = fetchedAt.msecsTo(now);
    // A fetch time in the future is not fresh, so a clock set back cannot keep an entry alive.
    return age >= 0 && age < lifetimeMs;
}

SearchCache decode(const QByteArray& bytes, const QDateTime& now,
                   const std::function<bool(const HostedProject&)>& acceptable) {
    SearchCache cache;
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // Unparsable bytes or a non-object top level give an empty cache.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return cache;
    const QJsonObject top = document.object();
    for (auto member = top.constBegin(); member != top.constEnd(); ++member) {
        // Members that are not objects are skipped, the reserved one included.
        if (!member.value().isObject())
            continue;
        const QJsonObject value = member.value().toObject();
        if (member.key() == recentMember) {
            for (HostingProvider provider : allHostingProviders()) {
                const QJsonValue times = value.value(providerKey(provider));
                if (!times.isArray())
                    continue;
                QList<QDateTime> recent;
                for (const QJsonValue& text : times.toArray()) {
                    const std::optional<QDateTime> time = parseTime(text);
                    // A time from the future would hold the limit for as long as it likes.
                    if (time && time->msecsTo(now) >= 0 && time->msecsTo(now) < rateWindowMs)
                        recent << *time;
                }
                // Sorted so takeSearch's first time is the earliest.
                std::sort(recent.begin(), recent.end());
                cache.recentSearches.insert(provider, recent);
            }
            continue;
        }
        const std::optional<QDateTime> fetchedAt =
            parseTime(value.value(QStringLiteral("fetchedAt")));
        const QJsonValue projects = value.value(QStringLiteral("projects"));
        // An entry without a valid time, without a projects array, or already stale is dropped
        // whole.
        if (!fetchedAt || !projects.isArray() || !fresh(*fetchedAt, now))
            continue;
        SearchCacheEntry entry;
        entry.fetchedAt = *fetchedAt;
        for (const QJsonValue& item : projects.toArray()) {
            std::optional<HostedProject> project = HostedProject::fromJson(item);
            // Invalid or unacceptable projects are dropped one by one; the entry stays even if
            // none remain.
            if (project && acceptable(*project))
                entry.projects << std::move(*project);
        }
        if (const QJsonValue text = value.value(QStringLiteral("error")); text.isString())
            entry.error = text.toString();
        cache.entries.emplace_back(member.key(), std::move(entry));
    }
    // Enforces the entry limit on what the file held.
    cache.prune(now);
    return cache;
}

QByteArray encode(const SearchCache& cache) {
    OrderedJson top = OrderedJson::object();
    for (const auto& [key, entry] : cache.entries) {
        OrderedJson projects = OrderedJson::array();
        for (const HostedProject& project : entry.projects)
            projects.append(project.toJson());
        OrderedJson value =
            OrderedJson::object({{QStringLiteral("fetchedAt"), isoTime(entry.fetchedAt)},
                                 {QStringLiteral("projects"), projects}});
        if (entry.error)
            value.insert(QStringLiteral("error"), *entry.error);
        // A key that collides with the recent-search member cannot come from a search.
        if (key != recentMember)
            top.insert(key, value);
    }
    OrderedJson recent = OrderedJson::object();
    for (auto it = cache.recentSearches.constBegin(); it != cache.recentSearches.constEnd(); ++it) {
        OrderedJson times = OrderedJson::array();
        for (const QDateTime& time : it.value())
            times.append(isoTime(time));
        recent.insert(providerKey(it.key()), times);
    }
    // Always written last, even when no provider has recent searches.
    top.insert(recentMember, recent);
    return top.toJson();
}

std::optional<int> takeSearch(SearchCache& cache, HostingProvider provider, const QDateTime& now) {
    QList<QDateTime>& times = cache.recentSearches[provider];
    // Times a whole window old or older no longer count.
    times.removeIf([&](const QDateTime& time) { return time.msecsTo(now) >= rateWindowMs; });
    // While the window has room, now is recorded and the search is allowed.
    if (times.size() < searchesPerWindow) {
        times << now;
        return std::nullopt;
    }
    // The wait lasts until the earliest time leaves the window: with a 60000 ms window and an
    // earliest search 42500 ms ago, waitMs is 17500 and the answer is 17, always clamped to 1
    // through 60.
    const qint64 waitMs = now.msecsTo(times.constFirst().addMSecs(rateWindowMs));
    return static_cast<int>(std::clamp<qint64>(waitMs / 1000, 1, 60));
}

} // namespace searchcache

} // namespace corvant
