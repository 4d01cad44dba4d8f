#pragma once

#include "tiling/model/TilingAppearance.h"
#include "tiling/model/TilingShortcuts.h"

#include <QString>

namespace corvant {

// What the settings dialog returns on "Save": every value, the tiling ones also while the
// tiling switch is off.
struct SettingsRecord {
    QString themePreference;    // "system", "light", "dark"
    QString languagePreference; // "system", "ru", "en", "uk"
    bool tilingMode = false;
    TilingShortcuts tilingShortcuts;
    TilingAppearance tilingAppearance;

    friend bool operator==(const SettingsRecord&, const SettingsRecord&) = default;
};

} // namespace corvant
