/*
 * Reads a search query in the forms used elsewhere: one white-space pattern, compiled once, drives
 * the cache form, the topic form and the word match.
 */
#include "setup/hosting/HostingQuery.h"

#include <QRegularExpression>

namespace corvant {

namespace {

const QRegularExpression& whiteSpace() {
    static const QRegularExpression runs(QStringLiteral("\\s+"));
    return runs;
}

} // namespace

QString normalisedQuery(const QString& query) {
    // Trimming first keeps outer white space from becoming spaces; inner runs collapse to one.
    return query.trimmed().replace(whiteSpace(), QStringLiteral(" "));
}

QString topicForm(const QString& query) {
    // No trimming here; searchRequests passes the already trimmed query.
    return query.toLower().replace(whiteSpace(), QStringLiteral("-"));
}

bool containsAllTerms(const QString& text, const QString& query) {
    const QString lower = text.toLower();
    // Empty pieces are skipped, so an empty query has no words and matches any text.
    const QStringList terms = query.toLower().split(whiteSpace(), Qt::SkipEmptyParts);
    for (const QString& term : terms) {
        if (!lower.contains(term))
            return false;
    }
    return true;
}

QString searchCacheKey(HostingProvider provider, const QString& normalised) {
    return providerKey(provider) + u':' + normalised.toLower();
}

} // namespace corvant
