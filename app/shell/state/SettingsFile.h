#pragma once

#include "git/DeletedBranchEvent.h"
#include "tiling/model/TilingAppearance.h"
#include "tiling/model/TilingLayout.h"
#include "tiling/model/TilingShortcuts.h"

#include <QByteArray>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {

// Everything the settings file holds.
struct SettingsData {
    std::optional<bool> darkOverride;          // none: follow the system
    std::optional<QString> languagePreference; // "en", "ru", "uk"; none: system locale
    bool tilingMode = false;
    TilingAppearance tilingAppearance = TilingAppearance::fromJson(QJsonValue());
    TilingLayout tilingLayout = TilingLayout::fromJson(QJsonValue());
    TilingShortcuts tilingShortcuts = TilingShortcuts::fromJson(QJsonValue());
    std::optional<QString> lastPath; // restore: a non-empty string or none
    QStringList recentRepositories;
    QList<DeletedBranchEvent> deletedBranches;
    QStringList paletteRecent;       // command palette entry ids, most recently used first
    QStringList commitGraphDeclined; // repositories where writing a commit-graph was refused

    friend bool operator==(const SettingsData&, const SettingsData&) = default;
};

namespace SettingsFile {

// The settings folder: CORVANT_SETTINGS_DIR verbatim, else <home>/.corvant, where home is HOME,
// else USERPROFILE, else the current folder. Not created here.
QString folder();
// folder()/settings.json; creates the folder when it is missing.
QString path();
// folder()/discarded: where discarded files are kept when the desktop has no trash.
QString discardedFolder();

// Reads the file's text. nullopt when it is not JSON or not an object. A member of the wrong type
// reads as absent and its key is listed in `droppedKeys`; every other member is kept. The recent
// list comes back passed through RecentRepositories::unique, with "lastPath" in front only when
// the file has no recent list.
std::optional<SettingsData> parse(const QByteArray& text, QStringList* droppedKeys = nullptr);

// Compact JSON with the keys in their written order.
QByteArray encode(const SettingsData& data);

// Reads the settings file; nullopt when it is missing or unusable.
std::optional<SettingsData> read();

// What the start-up restore found.
struct Restored {
    std::optional<SettingsData> data; // none: missing or unreadable
    QStringList droppedKeys;          // members of the wrong type, left out of `data`
    QString movedAside;               // an unreadable file was renamed to this path
    QString moveError;                // an unreadable file could not be renamed: why
};

// Reads the settings file. A file that is not a JSON object is renamed to
// "settings.json.bad-<yyyyMMdd-HHmmss>" so the next write does not replace it.
Restored restore();

// Writes the text through "settings.json.tmp" and a rename; when settings.json is a symbolic
// link, the file it leads to is replaced instead, next to itself. Empty text on success, else why
// not.
QString write(const QByteArray& text);

} // namespace SettingsFile

} // namespace corvant
