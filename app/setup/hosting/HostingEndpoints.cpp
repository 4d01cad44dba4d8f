/*
 * Builds the base addresses of the two hosting services, each optionally replaced through an
 * environment variable, and turns a query into the pair of search URLs each service is asked.
 * overrideFrom accepts only a bare http(s) base and strips its trailing slashes, so
 * withPathAndQuery can append the request path to the base's own path and attach a query that
 * formEncoded builds in parameter order. trustedOrigin exposes an overridden base's scheme, host
 * and port. acceptableCloneUrl checks a clone address's raw text and then its parsed form,
 * allowing https or that origin only.
 */
#include "setup/hosting/HostingEndpoints.h"

#include "setup/hosting/HostingQuery.h"

#include <QRegularExpression>

namespace corvant {

namespace {

// A variable that is unset, empty or only white space counts as no override, so the default base
// stays.
std::optional<QUrl> overrideFrom(const char* variable) {
    const QString text = qEnvironmentVariable(variable).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    // StrictMode makes malformed text an invalid URL instead of a tolerantly repaired one.
    QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    // A user part, query or fragment makes the whole override ignored rather than trimmed away, so
    // the default base is kept and the overridden flag stays false.
    if (!url.isValid() || (scheme != u"https" && scheme != u"http") || url.host().isEmpty() ||
        !url.userInfo().isEmpty() || url.hasQuery() || url.hasFragment())
        return std::nullopt;
    // The request paths are appended to the base's own.
    QString path = url.path();
    while (path.endsWith(u'/'))
        path.chop(1);
    url.setPath(path);
    return url;
}

// application/x-www-form-urlencoded: every byte but the unreserved ones escaped, a space as
// "+". The parameters keep their order.
QString formEncoded(const QList<std::pair<QString, QString>>& parameters) {
    QStringList pairs;
    for (const auto& [name, value] : parameters) {
        const auto encode = [](const QString& text) {
            // toPercentEncoding escapes everything but the unreserved characters, so a literal "+"
            // is already "%2B" and turning "%20" into "+" stays unambiguous: "game engine" becomes
            // "game+engine".
            return QString::fromLatin1(QUrl::toPercentEncoding(text).replace("%20", "+"));
        };
        pairs << encode(name) + u'=' + encode(value);
    }
    return pairs.join(u'&');
}

QUrl withPathAndQuery(const QUrl& base, const QString& path,
                      const QList<std::pair<QString, QString>>& parameters) {
    QUrl url = base;
    url.setPath(base.path() + path);
    // The text is already fully encoded, and StrictMode keeps it as given rather than re-encoding
    // it.
    url.setQuery(formEncoded(parameters), QUrl::StrictMode);
    return url;
}

} // namespace

HostingEndpoints HostingEndpoints::fromEnvironment() {
    HostingEndpoints endpoints;
    // Each variable is checked on its own; an invalid GitHub override does not affect the GitLab
    // one.
    if (const std::optional<QUrl> github = overrideFrom("CORVANT_GITHUB_API")) {
        endpoints.github = *github;
        endpoints.githubOverridden = true;
    }
    if (const std::optional<QUrl> gitlab = overrideFrom("CORVANT_GITLAB_API")) {
        endpoints.gitlab = *gitlab;
        endpoints.gitlabOverridden = true;
    }
    return endpoints;
}

QUrl HostingEndpoints::base(HostingProvider provider) const {
    // Any provider other than GitHub gets the GitLab base.
    return provider == HostingProvider::GitHub ? github : gitlab;
}

std::optional<QUrl> HostingEndpoints::trustedOrigin(HostingProvider provider) const {
    const bool overridden =
        provider == HostingProvider::GitHub ? githubOverridden : gitlabOverridden;
    // A public default base gives no origin, so acceptableCloneUrl then allows https addresses
    // only.
    if (!overridden)
        return std::nullopt;
    QUrl origin;
    const QUrl url = base(provider);
    origin.setScheme(url.scheme());
    origin.setHost(url.host());
    // port() is -1 when the base names no port; acceptableCloneUrl turns that into the scheme's
    // default on both sides before comparing.
    origin.setPort(url.port());
    return origin;
}

QList<QUrl> HostingEndpoints::searchRequests(HostingProvider provider, const QString& query) const {
    // The topic form of the query, for example "game-engine" for "Game Engine", is used only by
    // the second request of each provider.
    const QString topic = topicForm(query);
    if (provider == HostingProvider::GitHub) {
        // Shared by both GitHub requests and appended after "q": most stars first, 30 per page.
        const QList<std::pair<QString, QString>> tail = {
            {QStringLiteral("sort"), QStringLiteral("stars")},
            {QStringLiteral("order"), QStringLiteral("desc")},
            {QStringLiteral("per_page"), QStringLiteral("30")}};
        const QString path = QStringLiteral("/search/repositories");
        // The name search comes first and the topic search second; callers rely on this order.
        return {withPathAndQuery(
                    github, path,
                    QList<std::pair<QString, QString>>{
                        {QStringLiteral("q"), query + QStringLiteral(" in:name is:public")}} +
                        tail),
                withPathAndQuery(github, path,
                                 QList<std::pair<QString, QString>>{
                                     {QStringLiteral("q"), QStringLiteral("topic:") + topic +
                                                               QStringLiteral(" is:public")}} +
                                     tail)};
    }
    // Shared by both GitLab requests; the name search appends "search" and the topic search
    // appends "topic" after them.
    const QList<std::pair<QString, QString>> base = {
        {QStringLiteral("simple"), QStringLiteral("true")},
        {QStringLiteral("per_page"), QStringLiteral("30")},
        {QStringLiteral("order_by"), QStringLiteral("star_count")},
        {QStringLiteral("sort"), QStringLiteral("desc")},
        {QStringLiteral("visibility"), QStringLiteral("public")}};
    const QString path = QStringLiteral("/api/v4/projects");
    return {withPathAndQuery(
                gitlab, path,
                base + QList<std::pair<QString, QString>>{{QStringLiteral("search"), query}}),
            withPathAndQuery(
                gitlab, path,
                base + QList<std::pair<QString, QString>>{{QStringLiteral("topic"), topic}})};
}

bool acceptableCloneUrl(const QString& url, const std::optional<QUrl>& trustedOrigin) {
    // Checked on the text itself, which is what git gets: no option, no spaces or control
    // characters, no backslash, no "<transport>::<address>" helper form.
    if (url.isEmpty() || url.size() > 2048 || url.startsWith(u'-') ||
        url.contains(QLatin1String("::")))
        return false;
    for (const QChar c : url) {
        // Any character at or below the space, DEL, a backslash or any other non-printable
        // character rejects the whole address.
        if (c.unicode() <= 0x20 || c.unicode() == 0x7f || c == u'\\' || !c.isPrint())
            return false;
    }
    // "scheme://authority/..." spelled out; the authority must not hold a user part.
    static const QRegularExpression form(
        QStringLiteral("^([A-Za-z][A-Za-z0-9+.\\-]*)://([^/?#@]+)(?:[/?#].*)?$"));
    const QRegularExpressionMatch match = form.match(url);
    if (!match.hasMatch())
        return false;
    const QUrl parsed(url, QUrl::StrictMode);
    // QUrl must agree with the pattern: the parse must be valid, with a host and no user info.
    if (!parsed.isValid() || parsed.host().isEmpty() || !parsed.userInfo().isEmpty())
        return false;
    // Spelled in lower case, as git looks its transports up.
    const QString scheme = match.captured(1);
    if (scheme == u"https")
        return true;
    if (!trustedOrigin)
        return false;
    return scheme == trustedOrigin->scheme() &&
           parsed.host().compare(trustedOrigin->host(), Qt::CaseInsensitive) == 0 &&
           parsed.port(scheme == u"https" ? 443 : 80) ==
               trustedOrigin->port(trustedOrigin->scheme() == u"https" ? 443 : 80);
}

} // namespace corvant
