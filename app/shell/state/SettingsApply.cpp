// The controller's side of the settings dialog: the wallpaper copy, the one state change, the
// write and the clean-up of older wallpaper copies.

#include "shell/state/AppController.h"

#include "tiling/model/WallpaperStorage.h"

#include <QDir>
#include <QFile>

#include <chrono>

namespace corvant {

namespace {

// The copy's path, or none when the file could not be copied.
std::optional<QString> copyWallpaper(const QString& source, const QString& folder) {
    // The microsecond clock value names the copy, and an existing file of that name makes the copy
    // fail rather than be overwritten.
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
    const QString target = QDir(folder).filePath(wallpaper_storage::copyName(now));
    if (QFile::exists(target) || !QFile::copy(source, target))
        return std::nullopt;
    return target;
}

} // namespace

void AppController::applySettings(const SettingsRecord& record, std::function<void(QString)> done) {
    const TilingAppearance& chosen = record.tilingAppearance;
    const std::optional<QString>& image = chosen.backgroundImage();
    // No image, or the image already in use, needs no copy, so the settings are committed at once.
    if (!image || image == m_settings.tilingAppearance.backgroundImage()) {
        commitSettings(record, chosen, std::move(done));
        return;
    }
    // SettingsFile::path() creates the folder when it is missing.
    const QString folder = QFileInfo(SettingsFile::path()).absolutePath();
    const QString source = *image;
    // The copy is made through runInBackground; on success, the committed appearance names the
    // copy, not the file that was picked.
    runInBackground<std::optional<QString>>(
        this, [source, folder] { return copyWallpaper(source, folder); },
        [this, record, done = std::move(done)](Outcome<std::optional<QString>> copied) {
            // A failed task and a failed copy both end here, with the settings unchanged and done
            // given the status key.
            if (!copied.ok() || !*copied.value) {
                const QString message = QStringLiteral("couldNotSaveTheBackgroundImage");
                setStatus(message, true);
                if (done)
                    done(message);
                return;
            }
            commitSettings(record, record.tilingAppearance.withBackgroundImage(**copied.value),
                           done);
        });
}

void AppController::commitSettings(const SettingsRecord& record, const TilingAppearance& appearance,
                                   std::function<void(QString)> done) {
    // A preference of "system" clears its override; any theme other than "dark" sets the override
    // to light.
    changeState([&] {
        if (record.themePreference == QLatin1String("system"))
            m_darkOverride.reset();
        else
            m_darkOverride = record.themePreference == QLatin1String("dark");
        if (record.languagePreference == QLatin1String("system"))
            m_languagePreference.reset();
        else
            m_languagePreference = record.languagePreference;
        m_tilingMode = record.tilingMode;
        m_settings.tilingShortcuts = record.tilingShortcuts;
        m_settings.tilingAppearance = appearance;
        applyLanguageFlags();
    });
    // The committed image is captured so the check after the write compares against what this call
    // stored.
    const std::optional<QString> kept = appearance.backgroundImage();
    whenReady<QString>(
        this, saveSettings(), [kept, done = std::move(done)](Outcome<QString> written) {
            // The written value is read as an error text too: only when it is empty does the
            // clean-up run.
            const QString error = written.ok() ? *written.value : written.error;
            if (error.isEmpty()) {
                // Only once the file names the new image are the older copies let go.
                const std::optional<SettingsData> stored = SettingsFile::read();
                // Rereading the file guards against a later save that named another image; in that
                // case, no copies are removed.
                if (stored && stored->tilingAppearance.backgroundImage() == kept)
                    wallpaper_storage::cleanOldWallpapers(SettingsFile::folder(), kept);
            }
            if (done)
                done(error);
        });
}

} // namespace corvant
