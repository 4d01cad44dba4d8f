/*
 * Turns the decoded search answers of one provider into projects. membersOf supplies that
 * service's member names. readSearchAnswers walks each answer's array and drops every item that
 * matches the query by neither name, full name nor topic, lacks either address, or has a clone URL
 * that acceptableCloneUrl rejects. Duplicate ids are folded into one entry, which keeps the place
 * where the id first appeared.
 */
#include "setup/hosting/HostingAnswers.h"

#include "platform/JsonRead.h"
#include "setup/hosting/HostingEndpoints.h"
#include "setup/hosting/HostingQuery.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

namespace corvant {

namespace {

// The members that name the same things in the two services' answers.
struct Members {
    // GitHub's answer wraps its array in "items", while GitLab's answer is the array itself, hence
    // the empty name.
    QLatin1String items; // where the array is; empty: the answer itself
    QLatin1String fullName;
    QLatin1String webUrl;
    QLatin1String cloneUrl;
    QLatin1String stars;
    QLatin1String language;
};

// Both tables are static, so the returned reference stays valid after the call.
const Members& membersOf(HostingProvider provider) {
    static const Members github{
        QLatin1String("items"),     QLatin1String("full_name"),        QLatin1String("html_url"),
        QLatin1String("clone_url"), QLatin1String("stargazers_count"), QLatin1String("language")};
    static const Members gitlab{QLatin1String(),
                                QLatin1String("path_with_namespace"),
                                QLatin1String("web_url"),
                                QLatin1String("http_url_to_repo"),
                                QLatin1String("star_count"),
                                QLatin1String("programming_language")};
    return provider == HostingProvider::GitHub ? github : gitlab;
}

// A hostile or broken service cannot make the list endless: the requests ask for 30 each.
constexpr qsizetype maxItemsPerAnswer = 100;

// Any non-string value, whether missing, null or a number, gives the fallback, which is empty by
// default.
QString textOr(const QJsonValue& value, const QString& fallback = {}) {
    return value.isString() ? value.toString() : fallback;
}

} // namespace

QList<HostedProject> readSearchAnswers(HostingProvider provider, const QList<QJsonValue>& answers,
                                       const QString& query,
                                       const std::optional<QUrl>& trustedOrigin) {
    const Members& members = membersOf(provider);
    // The topic form of the query is computed once and compared below with each lowercased topic.
    const QString topic = topicForm(query);
    QList<HostedProject> hits;
    // Maps each id to its index in `hits`, which is how a duplicate finds the slot to overwrite.
    QHash<QString, qsizetype> positions;
    for (const QJsonValue& answer : answers) {
        // For GitHub, a non-object answer gives an empty object here, so the lookup is not an
        // array and the answer is skipped.
        const QJsonValue list =
            members.items.isEmpty() ? answer : answer.toObject().value(members.items);
        if (!list.isArray())
            continue;
        const QJsonArray items = list.toArray();
        // At most 100 items per answer are examined, so with two answers a call looks at no more
        // than 200.
        for (qsizetype i = 0; i < items.size() && i < maxItemsPerAnswer; ++i) {
            if (!items.at(i).isObject())
                continue;
            const QJsonObject item = items.at(i).toObject();
            HostedProject project;
            project.provider = provider;
            project.name = textOr(item.value(QLatin1String("name")));
            // The full name falls back to the short name, which may itself be empty.
            project.fullName = textOr(item.value(members.fullName), project.name);
            for (const QJsonValue& entry : item.value(QLatin1String("topics")).toArray()) {
                if (entry.isString())
                    project.topics << entry.toString();
            }
            const bool topicMatches =
                std::any_of(project.topics.cbegin(), project.topics.cend(),
                            [&](const QString& t) { return t.toLower().contains(topic); });
            // An item is kept if any one of the three tests matches.
            if (!containsAllTerms(project.name, query) &&
                !containsAllTerms(project.fullName, query) && !topicMatches)
                continue;
            // An integer id becomes decimal text, so 12345 gives "12345"; a string id is kept as
            // is; otherwise the full name stands in. A numeric 12345 and a string "12345"
            // therefore count as the same id.
            const QJsonValue id = item.value(QLatin1String("id"));
            if (const std::optional<qint64> number = json::integer(id))
                project.id = QString::number(*number);
            else if (id.isString())
                project.id = id.toString();
            else
                project.id = project.fullName;
            const QJsonValue web = item.value(members.webUrl);
            const QJsonValue clone = item.value(members.cloneUrl);
            // Both addresses are checked only after the match, and an item missing either one is
            // dropped.
            if (!web.isString() || !clone.isString())
                continue;
            project.webUrl = web.toString();
            project.cloneUrl = clone.toString();
            // The address becomes an argument of git: only a plain web address will do.
            if (!acceptableCloneUrl(project.cloneUrl, trustedOrigin))
                continue;
            project.description = textOr(item.value(QLatin1String("description")));
            // Negative or missing star counts become 0.
            project.stars =
                std::max<qint64>(0, json::integer(item.value(members.stars)).value_or(0));
            if (const QJsonValue language = item.value(members.language); language.isString())
                project.language = language.toString();
            // A later duplicate overwrites the earlier item at its first index, so the order is
            // first-seen but the values are the last seen.
            if (const auto known = positions.constFind(project.id); known != positions.cend()) {
                hits[*known] = std::move(project);
            } else {
                positions.insert(project.id, hits.size());
                hits << std::move(project);
            }
        }
    }
    // The hits are returned in first-seen order and are not sorted by stars here.
    return hits;
}

} // namespace corvant
