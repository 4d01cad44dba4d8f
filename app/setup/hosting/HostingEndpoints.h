#pragma once

#include "setup/hosting/HostedProject.h"

#include <QList>
#include <QUrl>

#include <optional>

namespace corvant {

// Where the two services are asked: the public ones, unless CORVANT_GITHUB_API or
// CORVANT_GITLAB_API names another base address (a self-hosted GitLab, GitHub Enterprise's
// ".../api/v3", or a local server in tests).
struct HostingEndpoints {
    QUrl github = QUrl(QStringLiteral("https://api.github.com"));
    QUrl gitlab = QUrl(QStringLiteral("https://gitlab.com"));
    bool githubOverridden = false;
    bool gitlabOverridden = false;

    // The defaults with the environment's overrides. An override that is not an http(s)
    // address with a host, or that carries credentials, is ignored.
    static HostingEndpoints fromEnvironment();

    QUrl base(HostingProvider provider) const;
    // The origin (scheme, host, port) whose clone addresses are trusted besides https ones:
    // the overriding base's, none for a public service.
    std::optional<QUrl> trustedOrigin(HostingProvider provider) const;

    // The two search requests of a provider, the name search first: GitHub's repository search
    // by name and by topic, GitLab's project search and topic filter.
    QList<QUrl> searchRequests(HostingProvider provider, const QString& query) const;
};

// Whether `url` may be handed to git as a clone address: an https address with a host, or one
// of `trustedOrigin`'s scheme, host and port; never with credentials, never an option, a
// transport helper ("ext::"), a local path or an ssh form, never with spaces or control
// characters.
bool acceptableCloneUrl(const QString& url, const std::optional<QUrl>& trustedOrigin = {});

} // namespace corvant
