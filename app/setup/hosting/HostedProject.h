#pragma once

#include "platform/OrderedJson.h"

#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {

// The services a project search asks, in the order every loop over them runs.
enum class HostingProvider { GitHub, GitLab };

// Both providers, in that order.
const QList<HostingProvider>& allHostingProviders();
// "github" or "gitlab": the form used in cache keys and JSON.
QString providerKey(HostingProvider provider);
std::optional<HostingProvider> providerFromKey(QStringView key);
// "GitHub" or "GitLab", as shown.
QString providerName(HostingProvider provider);

// One public project found on a service.
struct HostedProject {
    HostingProvider provider = HostingProvider::GitHub;
    QString id;       // the service's id as text; the full name where it gave none
    QString name;     // short name; may be empty
    QString fullName; // owner/name, or the namespace path on GitLab
    QString description;
    QString webUrl;   // the project's page
    QString cloneUrl; // an address that passed acceptableCloneUrl
    QStringList topics;
    qint64 stars = 0;
    std::optional<QString> language;

    // The project object of the cache file, members in their fixed order.
    OrderedJson toJson() const;
    // Nothing when the value is not an object, names no provider, or lacks one of the text
    // members id, name, fullName, webUrl and cloneUrl; other members fall back to defaults.
    static std::optional<HostedProject> fromJson(const QJsonValue& value);

    friend bool operator==(const HostedProject&, const HostedProject&) = default;
};

// What one search found.
struct HostedSearchResult {
    struct ProviderError {
        HostingProvider provider;
        QString message; // stored unlocalised (a Russian text), shown localised
        friend bool operator==(const ProviderError&, const ProviderError&) = default;
    };

    // At most one project per provider and id, most stars first.
    QList<HostedProject> projects;
    // Providers whose hits came from the cache.
    QList<HostingProvider> cachedProviders;
    // Providers that failed, in the order they were asked; such a provider adds no projects.
    QList<ProviderError> errors;

    // The message of the provider's failure, or nothing.
    std::optional<QString> errorOf(HostingProvider provider) const;
};

} // namespace corvant
