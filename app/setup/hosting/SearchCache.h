#pragma once

// The search service's memory: answers kept for an hour and the times of recent network
// searches, and the JSON file that holds both between runs.

#include "setup/hosting/HostedProject.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

namespace corvant {

struct SearchCacheEntry {
    QDateTime fetchedAt; // UTC
    QList<HostedProject> projects;
    std::optional<QString> error; // only ever read from a file
};

struct SearchCache {
    // Entries in insertion order.
    std::vector<std::pair<QString, SearchCacheEntry>> entries;
    // Times of recent network searches per provider, oldest first.
    QMap<HostingProvider, QList<QDateTime>> recentSearches;

    const SearchCacheEntry* find(const QString& key) const;
    // Replaces the entry of `key` in its place, or appends it.
    void store(const QString& key, SearchCacheEntry entry);
    // Drops entries an hour old or older, then the oldest while more than `maxEntries` remain.
    void prune(const QDateTime& now);
};

namespace searchcache {

inline constexpr qint64 lifetimeMs = 60LL * 60 * 1000;
inline constexpr qint64 rateWindowMs = 60LL * 1000;
inline constexpr int searchesPerWindow = 8;
inline constexpr std::size_t maxEntries = 120;
// A larger file is not read (and is replaced by the next search).
inline constexpr qint64 maxFileBytes = 16LL * 1024 * 1024;

// <home>/.corvant/project_search_cache.json, home being HOME, else USERPROFILE, else the current
// folder. The settings folder override does not apply.
QString filePath();

// "2026-05-01T08:30:00.123Z".
QString isoTime(const QDateTime& time);

// Whether an entry fetched at `fetchedAt` may still be used at `now`: less than an hour old,
// and not from the future.
bool fresh(const QDateTime& fetchedAt, const QDateTime& now);

// Reads a cache file's content leniently: members of the wrong type are skipped, stale entries
// are not taken, recent-search times older than a minute are dropped, and a project whose
// clone address `acceptable` refuses is left out. Text that is not a JSON object gives an empty
// cache. Never fails.
SearchCache decode(const QByteArray& bytes, const QDateTime& now,
                   const std::function<bool(const HostedProject&)>& acceptable);
// The file's content: the entries in order, then "__recentSearches".
QByteArray encode(const SearchCache& cache);

// Takes one network search of `provider` at `now` when fewer than eight were made in the
// minute before (times a minute old or older are forgotten first). Otherwise nothing is taken
// and the result is the whole seconds, 1 to 60, until the next one is allowed.
std::optional<int> takeSearch(SearchCache& cache, HostingProvider provider, const QDateTime& now);

} // namespace searchcache

} // namespace corvant
