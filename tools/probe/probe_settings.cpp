/*
 * Registers two probe commands on the shell's saved state: settings-read parses a settings file as
 * a restore would and prints every resulting value as JSON, and recent prints the list
 * RecentRepositories::unique makes of the given paths. Neither uses the GitService it is handed.
 */
#include "Probe.h"

#include "shell/state/RecentRepositories.h"
#include "shell/state/SettingsFile.h"

#include <QFile>
#include <QJsonArray>

namespace corvant::probe {

namespace {

QJsonObject settingsRead(GitService&, QStringList args) {
    if (args.size() != 1)
        throw UsageError{QStringLiteral("expected one settings file")};
    QFile file(args.first());
    // A file that cannot be opened is a usage error, whereas content that does not parse still
    // prints, with defaults.
    if (!file.open(QIODevice::ReadOnly))
        throw UsageError{
            QStringLiteral("cannot read %1: %2").arg(args.first(), file.errorString())};
    const std::optional<SettingsData> parsed = SettingsFile::parse(file.readAll());
    // A file that cannot be restored leaves every value at its default.
    const SettingsData data = parsed.value_or(SettingsData{});
    QJsonArray recent;
    for (const QString& path : data.recentRepositories)
        recent.append(path);
    QJsonArray deleted;
    for (const DeletedBranchEvent& event : data.deletedBranches)
        deleted.append(event.toJson());
    return QJsonObject{
        {QStringLiteral("restored"), parsed.has_value()},
        {QStringLiteral("themePreference"), !data.darkOverride   ? QStringLiteral("system")
                                            : *data.darkOverride ? QStringLiteral("dark")
                                                                 : QStringLiteral("light")},
        {QStringLiteral("languagePreference"),
         data.languagePreference.value_or(QStringLiteral("system"))},
        {QStringLiteral("tilingMode"), data.tilingMode},
        {QStringLiteral("tilingAppearance"), data.tilingAppearance.toJson().toJsonValue()},
        {QStringLiteral("tilingLayout"), data.tilingLayout.toJson().toJsonValue()},
        {QStringLiteral("tilingShortcuts"), data.tilingShortcuts.toJson().toJsonValue()},
        {QStringLiteral("lastPath"), data.lastPath ? QJsonValue(*data.lastPath) : QJsonValue()},
        {QStringLiteral("recentRepositories"), recent},
        {QStringLiteral("deletedBranches"), deleted},
    };
}

QJsonObject recentCommand(GitService&, QStringList args) {
    QJsonArray unique;
    // The arguments go in unchanged, in command-line order, and no arguments give an empty list.
    for (const QString& path : RecentRepositories::unique(args))
        unique.append(path);
    return QJsonObject{{QStringLiteral("recentRepositories"), unique}};
}

const bool settingsRegistered = registerCommand(
    {QStringLiteral("settings-read"), QStringLiteral("<settings.json>"),
     QStringLiteral("prints the state that restoring this settings file yields"), settingsRead});

const bool recentRegistered = registerCommand(
    {QStringLiteral("recent"), QStringLiteral("<path>..."),
     QStringLiteral("prints the recent-repository list made from the paths, most recent first"),
     recentCommand});

} // namespace

} // namespace corvant::probe
