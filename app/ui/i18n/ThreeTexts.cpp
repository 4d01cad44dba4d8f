/*
 * Picks a screen-local text by id and locale: findText scans the table in order, tableText turns a
 * miss into an empty string, and pickText hands the row's three strings to setupText.
 */
#include "ui/i18n/ThreeTexts.h"

#include "ui/i18n/Localisation.h"

namespace corvant {

QString pickText(const QLocale& locale, const ThreeTexts& row) {
    return setupText(locale, row.russian.toString(), row.ukrainian.toString(),
                     row.english.toString());
}

const ThreeTexts& findText(std::span<const ThreeTexts> table, QStringView id,
                           const ThreeTexts& other) {
    for (const ThreeTexts& row : table) {
        if (row.id == id)
            return row;
    }
    return other;
}

QString tableText(std::span<const ThreeTexts> table, QStringView id, const QLocale& locale) {
    static constexpr ThreeTexts none{};
    const ThreeTexts& row = findText(table, id, none);
    // Compares addresses, not contents, so only an id absent from the table gives the empty
    // result.
    return &row == &none ? QString() : pickText(locale, row);
}

} // namespace corvant
