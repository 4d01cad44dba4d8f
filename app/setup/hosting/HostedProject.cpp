/*
 * Maps the two providers to their key and display names and converts HostedProject to and from the
 * project objects of the cache file. toJson writes the members in a fixed order, and fromJson
 * checks the required text members before it fills anything. errorOf looks a provider up in a
 * search result's error list.
 */
#include "setup/hosting/HostedProject.h"

#include "platform/JsonRead.h"

#include <QJsonArray>
#include <QJsonObject>

namespace corvant {

// The static list is built once; its GitHub-then-GitLab order drives every loop over providers,
// including providerFromKey.
const QList<HostingProvider>& allHostingProviders() {
    static const QList<HostingProvider> providers = {HostingProvider::GitHub,
                                                     HostingProvider::GitLab};
    return providers;
}

// Any value other than GitHub yields "gitlab"; with two enumerators, that is GitLab.
QString providerKey(HostingProvider provider) {
    return provider == HostingProvider::GitHub ? QStringLiteral("github")
                                               : QStringLiteral("gitlab");
}

// The match is exact and case-sensitive: "github" finds GitHub, but "GitHub" finds nothing.
std::optional<HostingProvider> providerFromKey(QStringView key) {
    for (HostingProvider provider : allHostingProviders()) {
        if (key == providerKey(provider))
            return provider;
    }
    return std::nullopt;
}

QString providerName(HostingProvider provider) {
    return provider == HostingProvider::GitHub ? QStringLiteral("GitHub")
                                               : QStringLiteral("GitLab");
}

OrderedJson HostedProject::toJson() const {
    // Topics are gathered into a JSON array first, so they can go into the object as one value.
    OrderedJson topicList = OrderedJson::array();
    for (const QString& topic : topics)
        topicList.append(topic);
    return OrderedJson::object({
        {QStringLiteral("provider"), providerKey(provider)},
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("fullName"), fullName},
        {QStringLiteral("description"), description},
        {QStringLiteral("webUrl"), webUrl},
        {QStringLiteral("cloneUrl"), cloneUrl},
        {QStringLiteral("topics"), topicList},
        {QStringLiteral("stars"), stars},
        {QStringLiteral("language"), language ? OrderedJson(*language) : OrderedJson()},
    });
}

std::optional<HostedProject> HostedProject::fromJson(const QJsonValue& value) {
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    const std::optional<HostingProvider> provider =
        providerFromKey(object.value(QStringLiteral("provider")).toString());
    // The member must be a string and must name a known provider; both conditions must hold.
    if (!object.value(QStringLiteral("provider")).isString() || !provider)
        return std::nullopt;
    // Only these five are required, while description, topics, stars and language may be absent.
    for (const char* key : {"id", "name", "fullName", "webUrl", "cloneUrl"}) {
        if (!object.value(QLatin1String(key)).isString())
            return std::nullopt;
    }
    HostedProject project;
    project.provider = *provider;
    project.id = object.value(QStringLiteral("id")).toString();
    project.name = object.value(QStringLiteral("name")).toString();
    project.fullName = object.value(QStringLiteral("fullName")).toString();
    project.webUrl = object.value(QStringLiteral("webUrl")).toString();
    project.cloneUrl = object.value(QStringLiteral("cloneUrl")).toString();
    // A missing or non-string description becomes empty through toString.
    project.description = object.value(QStringLiteral("description")).toString();
    const QJsonValue topics = object.value(QStringLiteral("topics"));
    // A non-array "topics" gives an empty array here, and non-string entries are dropped.
    for (const QJsonValue& topic : topics.toArray()) {
        if (topic.isString())
            project.topics << topic.toString();
    }
    // Stars fall back to 0 when json::integer gives nothing.
    project.stars = json::integer(object.value(QStringLiteral("stars"))).value_or(0);
    if (const QJsonValue language = object.value(QStringLiteral("language")); language.isString())
        project.language = language.toString();
    return project;
}

// The first error entry for the provider wins; nothing is returned when the provider did not fail.
std::optional<QString> HostedSearchResult::errorOf(HostingProvider provider) const {
    for (const ProviderError& error : errors) {
        if (error.provider == provider)
            return error.message;
    }
    return std::nullopt;
}

} // namespace corvant
