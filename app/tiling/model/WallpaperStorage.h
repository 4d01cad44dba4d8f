#pragma once

#include <QString>

#include <optional>

namespace corvant::wallpaper_storage {

// Whether a file name is that of a wallpaper copy: exactly "wallpaper-" and decimal digits.
bool isWallpaperCopyName(const QString& fileName);

// Name of a new wallpaper copy made at the given time (microseconds since the epoch).
QString copyName(qint64 microsecondsSinceEpoch);

// Deletes the wallpaper copies directly inside folder, except the file that keep names (the
// same file-system object, not merely the same text). Folders and links are never touched.
// Returns an error text when listing or deleting fails; the clean-up stops there.
std::optional<QString> cleanOldWallpapers(const QString& folder,
                                          const std::optional<QString>& keep);

} // namespace corvant::wallpaper_storage
