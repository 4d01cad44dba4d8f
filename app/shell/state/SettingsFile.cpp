/*
 * Locates, reads, repairs and writes the JSON settings file. parse turns text into SettingsData
 * leniently: a member of the wrong type is left out and named in a list, so it does not fail the
 * whole file. The older keys "dark" and "english" fill in when the newer preference keys do not
 * decide. encode writes the preferences back under the keys parse reads, in a fixed order. restore
 * is the start-up read and also renames a file that is not a JSON object out of the way; read is
 * the plain read. write resolves a symbolic link before handing the text to the platform's
 * replacing write.
 */
#include "shell/state/SettingsFile.h"

#include "platform/FilePlatform.h"
#include "platform/OrderedJson.h"
#include "shell/state/RecentRepositories.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace corvant::SettingsFile {

namespace {

// A member that must be of one type or absent (null counts as absent). A member of another type
// reads as absent and its key is added to `dropped`.
bool present(const QJsonValue& value, bool rightType, const QString& key, QStringList& dropped) {
    // Absent and null read as missing without being reported. Only a present value of another type
    // is listed: "dark": "yes" gives false here and adds "dark" to dropped.
    if (value.isUndefined() || value.isNull())
        return false;
    if (!rightType)
        dropped << key;
    return rightType;
}

// The optional* helpers share one rule through present: they give the value only when it has the
// wanted type, else nothing.
std::optional<QString> optionalString(const QJsonObject& object, const QString& key,
                                      QStringList& dropped) {
    const QJsonValue value = object.value(key);
    if (!present(value, value.isString(), key, dropped))
        return std::nullopt;
    return value.toString();
}

std::optional<bool> optionalBool(const QJsonObject& object, const QString& key,
                                 QStringList& dropped) {
    const QJsonValue value = object.value(key);
    if (!present(value, value.isBool(), key, dropped))
        return std::nullopt;
    return value.toBool();
}

// Returns an empty array for an absent, null or wrong-typed member, so callers can loop over the
// result without checking it.
QJsonArray optionalArray(const QJsonObject& object, const QString& key, QStringList& dropped) {
    const QJsonValue value = object.value(key);
    if (!present(value, value.isArray(), key, dropped))
        return {};
    return value.toArray();
}

} // namespace

QString folder() {
    // An empty variable counts as unset, for the override as for HOME and USERPROFILE.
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
    // Runs on every call, so a folder removed while the program runs is created again before the
    // next read or write.
    QDir().mkpath(dir);
    return QDir(dir).filePath(QStringLiteral("settings.json"));
}

QString discardedFolder() {
    return QDir(folder()).filePath(QStringLiteral("discarded"));
}

std::optional<SettingsData> parse(const QByteArray& text, QStringList* droppedKeys) {
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(text, &error);
    // Valid JSON that is not an object, such as an array or a bare number, is treated like a
    // syntax error.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    QStringList dropped;
    SettingsData data;
    const std::optional<QString> theme =
        optionalString(object, QStringLiteral("themePreference"), dropped);
    const std::optional<QString> language =
        optionalString(object, QStringLiteral("languagePreference"), dropped);
    // Only a literal true turns tiling on. false, any other type and absence all give false, and
    // none of them is listed as dropped.
    data.tilingMode = object.value(QStringLiteral("tilingMode")) == QJsonValue(true);
    // The tiling members go to their own fromJson, which receives an undefined value when the key
    // is missing. Their wrong types are not listed in dropped.
    data.tilingAppearance =
        TilingAppearance::fromJson(object.value(QStringLiteral("tilingAppearance")));
    data.tilingLayout = TilingLayout::fromJson(object.value(QStringLiteral("tilingLayout")));
    data.tilingShortcuts =
        TilingShortcuts::fromJson(object.value(QStringLiteral("tilingShortcuts")));
    // The legacy booleans are read here but used below only when the newer string keys leave the
    // choice open.
    const std::optional<bool> legacyDark = optionalBool(object, QStringLiteral("dark"), dropped);
    const std::optional<bool> legacyEnglish =
        optionalBool(object, QStringLiteral("english"), dropped);

    // Entries that DeletedBranchEvent::fromJson rejects are skipped one by one, and the rest of
    // the list is kept.
    for (const QJsonValue& entry :
         optionalArray(object, QStringLiteral("deletedBranches"), dropped)) {
        if (auto event = DeletedBranchEvent::fromJson(entry))
            data.deletedBranches << *event;
    }
    // Only a convenience: a value of the wrong shape is dropped, not the whole file.
    const QJsonValue palette = object.value(QStringLiteral("paletteRecent"));
    // toArray gives an empty array for a non-array value, so the key is not named in dropped.
    // Empty strings and non-strings inside the array are skipped.
    for (const QJsonValue& entry : palette.toArray()) {
        if (entry.isString() && !entry.toString().isEmpty())
            data.paletteRecent << entry.toString();
    }
    // Filtered the same way as paletteRecent: only non-empty strings are kept.
    for (const QJsonValue& entry : object.value(QStringLiteral("commitGraphDeclined")).toArray()) {
        if (entry.isString() && !entry.toString().isEmpty())
            data.commitGraphDeclined << entry.toString();
    }
    // The key's presence, whatever its type, decides below whether lastPath is folded in.
    // "recentRepositories": null still counts as having a list.
    const bool hasRecent = object.contains(QStringLiteral("recentRepositories"));
    QStringList recent;
    for (const QJsonValue& entry :
         optionalArray(object, QStringLiteral("recentRepositories"), dropped)) {
        // Whitespace-only entries are skipped, but the entries that are kept are stored untrimmed.
        if (entry.isString() && !entry.toString().trimmed().isEmpty())
            recent << entry.toString();
    }
    const std::optional<QString> lastPath =
        optionalString(object, QStringLiteral("lastPath"), dropped);
    // An empty lastPath counts as none. {"lastPath": "/r"} with no recent key gives
    // recentRepositories ["/r"]; adding "recentRepositories": [] gives an empty list.
    if (lastPath && !lastPath->isEmpty()) {
        data.lastPath = lastPath;
        if (!hasRecent)
            recent.prepend(*lastPath);
    }
    data.recentRepositories = RecentRepositories::unique(recent);

    // A themePreference of "dark", "light" or "system" wins. Any other or missing value falls back
    // to the legacy boolean: {"dark": false} gives a light override, and no keys at all give none.
    if (theme == QLatin1String("dark"))
        data.darkOverride = true;
    else if (theme == QLatin1String("light"))
        data.darkOverride = false;
    else if (theme == QLatin1String("system"))
        data.darkOverride = std::nullopt;
    else
        data.darkOverride = legacyDark;

    // Only the three known codes are kept, and "system" clears the choice. Otherwise legacy
    // "english" maps true to "en" and false to "ru"; without it the preference stays none. An
    // unknown code such as "de" is not listed as dropped.
    if (language == QLatin1String("en") || language == QLatin1String("ru") ||
        language == QLatin1String("uk"))
        data.languagePreference = language;
    else if (language == QLatin1String("system"))
        data.languagePreference = std::nullopt;
    else if (legacyEnglish)
        data.languagePreference = *legacyEnglish ? QStringLiteral("en") : QStringLiteral("ru");
    // droppedKeys is filled only when parsing succeeds; on failure it is left untouched.
    if (droppedKeys)
        *droppedKeys = dropped;
    return data;
}

QByteArray encode(const SettingsData& data) {
    // The inverse of the theme mapping in parse: none gives "system", true gives "dark", false
    // gives "light".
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
    OrderedJson declined = OrderedJson::array();
    for (const QString& repository : data.commitGraphDeclined)
        declined.append(repository);
    // A missing language is written as "system" and a missing lastPath as null, both of which
    // parse reads back as none.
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
        {QStringLiteral("commitGraphDeclined"), declined},
    });
    return file.toJson();
}

// Unlike restore, this never renames a bad file and discards the dropped-key list. A file that
// exists but cannot be opened also gives nullopt.
std::optional<SettingsData> read() {
    QFile file(path());
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

Restored restore() {
    Restored result;
    const QString target = path();
    QFile file(target);
    // A missing or unopenable file leaves every field of the result empty, and nothing is moved.
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return result;
    result.data = parse(file.readAll(), &result.droppedKeys);
    // The file is closed before the rename so that its handle is released.
    file.close();
    if (result.data)
        return result;
    const QString aside = target + QStringLiteral(".bad-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    // On success movedAside holds the new path. On failure moveError holds QFile's reason and the
    // bad file stays where it is; data stays none either way.
    if (file.rename(aside))
        result.movedAside = aside;
    else
        result.moveError = file.errorString();
    return result;
}

QString write(const QByteArray& text) {
    // A link (a dotfiles setup) stays a link: the file it leads to is replaced.
    const QFileInfo info(path());
    QString target = info.filePath();
    // For a link that resolves, canonicalFilePath follows every hop to the real file. For a
    // dangling link, symLinkTarget gives the place it points to, so the write creates that file.
    if (info.isSymLink())
        target = info.exists() ? info.canonicalFilePath() : info.symLinkTarget();
    // A regular file or a missing path is written at settings.json itself. The platform call's
    // message is returned unchanged.
    return platform::writeFileReplacing(target, text);
}

} // namespace corvant::SettingsFile
