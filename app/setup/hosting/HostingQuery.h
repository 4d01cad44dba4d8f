#pragma once

// How a search query is read: one form for the cache, one for topics, and the word match
// that decides which of a service's hits are kept.

#include "setup/hosting/HostedProject.h"

#include <QString>

namespace corvant {

// Trimmed, every run of white space one space.
QString normalisedQuery(const QString& query);
// Lower case, every run of white space one "-": "Game Engine" → "game-engine".
QString topicForm(const QString& query);
// Whether `text` holds every word of `query` (both in lower case) somewhere.
bool containsAllTerms(const QString& text, const QString& query);
// The cache key of a provider's answer: "github:game engine".
QString searchCacheKey(HostingProvider provider, const QString& normalised);

} // namespace corvant
