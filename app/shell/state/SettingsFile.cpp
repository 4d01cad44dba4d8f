#include "shell/state/SettingsFile.h"

#include "platform/FilePlatform.h"
#include "platform/OrderedJson.h"
#include "shell/state/RecentRepositories.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvant::SettingsFile {

namespace {

// A member that must be of one type or absent (null counts as absent). Throws on another type.
struct WrongType {};

std::optional<QString> optionalString(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isString())
        throw WrongType{};
    return value.toString();
}

std::optional<bool> optionalBool(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    if (!value.isBool())
        throw WrongType{};
    return value.toBool();
}

QJsonArray optionalArray(const QJsonObject& object, const QString& key) {
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    if (!value.isArray())
        throw WrongType{};
    return value.toArray();
}

} // namespace

QString folder() {
    const QString configured = qEnvironmentVariable("CORVANT_SETTINGS_DIR");
    if (!configured.isEmpty())
        return configured;
    QString home = qEnvironmentVariable("HOME");
    if (home.isEmpty())
        home = qEnvironmentVariable("USERPROFILE");
    if (home.isEmpty())
        home = QDir::currentPath();
    return QDir(home).filePath(QStringLiteral(".corvant"));
}

QString path() {
    const QString dir = folder();
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("settings.json"));
}

std::optional<SettingsData> parse(const QByteArray& text) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    try {
        SettingsData data;
        const std::optional<QString> theme =
            optionalString(object, QStringLiteral("themePreference"));
        const std::optional<QString> language =
            optionalString(object, QStringLiteral("languagePreference"));
        data.tilingMode = object.value(QStringLiteral("tilingMode")) == QJsonValue(true);
        data.tilingAppearance =
            TilingAppearance::fromJson(object.value(QStringLiteral("tilingAppearance")));
        data.tilingLayout = TilingLayout::fromJson(object.value(QStringLiteral("tilingLayout")));
        data.tilingShortcuts =
            TilingShortcuts::fromJson(object.value(QStringLiteral("tilingShortcuts")));
        const std::optional<bool> legacyDark = optionalBool(object, QStringLiteral("dark"));
        const std::optional<bool> legacyEnglish = optionalBool(object, QStringLiteral("english"));

        for (const QJsonValue& entry : optionalArray(object, QStringLiteral("deletedBranches"))) {
            if (auto event = DeletedBranchEvent::fromJson(entry))
                data.deletedBranches << *event;
        }
        // Only a convenience: a value of the wrong shape is dropped, not the whole file.
        const QJsonValue palette = object.value(QStringLiteral("paletteRecent"));
        for (const QJsonValue& entry : palette.toArray()) {
            if (entry.isString() && !entry.toString().isEmpty())
                data.paletteRecent << entry.toString();
        }
        const bool hasRecent = object.contains(QStringLiteral("recentRepositories"));
        QStringList recent;
        for (const QJsonValue& entry :
             optionalArray(object, QStringLiteral("recentRepositories"))) {
            if (entry.isString() && !entry.toString().trimmed().isEmpty())
                recent << entry.toString();
        }
        const std::optional<QString> lastPath = optionalString(object, QStringLiteral("lastPath"));
        if (lastPath && !lastPath->isEmpty()) {
            data.lastPath = lastPath;
            if (!hasRecent)
                recent.prepend(*lastPath);
        }
        data.recentRepositories = RecentRepositories::unique(recent);

        if (theme == QLatin1String("dark"))
            data.darkOverride = true;
        else if (theme == QLatin1String("light"))
            data.darkOverride = false;
        else if (theme == QLatin1String("system"))
            data.darkOverride = std::nullopt;
        else
            data.darkOverride = legacyDark;

        if (language == QLatin1String("en") || language == QLatin1String("ru") ||
            language == QLatin1String("uk"))
            data.languagePreference = language;
        else if (language == QLatin1String("system"))
            data.languagePreference = std::nullopt;
        else if (legacyEnglish)
            data.languagePreference = *legacyEnglish ? QStringLiteral("en") : QStringLiteral("ru");
        return data;
    } catch (const WrongType&) {
        return std::nullopt;
    }
}

QByteArray encode(const SettingsData& data) {
    const QString theme = !data.darkOverride   ? QStringLiteral("system")
                          : *data.darkOverride ? QStringLiteral("dark")
                                               : QStringLiteral("light");
    OrderedJson recent = OrderedJson::array();
    for (const QString& entry : data.recentRepositories)
        recent.append(entry);
    OrderedJson events = OrderedJson::array();
    for (const DeletedBranchEvent& event : data.deletedBranches) {
        events.append(OrderedJson::object({{QStringLiteral("repository"), event.repository},
                                           {QStringLiteral("branch"), event.branch},
                                           {QStringLiteral("hash"), event.hash},
                                           {QStringLiteral("deletedAt"), event.deletedAt}}));
    }
    OrderedJson palette = OrderedJson::array();
    for (const QString& id : data.paletteRecent)
        palette.append(id);
    const OrderedJson file = OrderedJson::object({
        {QStringLiteral("themePreference"), theme},
        {QStringLiteral("languagePreference"),
         data.languagePreference.value_or(QStringLiteral("system"))},
        {QStringLiteral("tilingMode"), data.tilingMode},
        {QStringLiteral("tilingAppearance"), data.tilingAppearance.toJson()},
        {QStringLiteral("tilingLayout"), data.tilingLayout.toJson()},
        {QStringLiteral("tilingShortcuts"), data.tilingShortcuts.toJson()},
        {QStringLiteral("lastPath"), data.lastPath ? OrderedJson(*data.lastPath) : OrderedJson()},
        {QStringLiteral("recentRepositories"), recent},
        {QStringLiteral("deletedBranches"), events},
        {QStringLiteral("paletteRecent"), palette},
    });
    return file.toJson();
}

std::optional<SettingsData> read() {
    QFile file(path());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

QString write(const QByteArray& text) {
    return platform::writeFileReplacing(path(), text);
}

} // namespace corvant::SettingsFile
