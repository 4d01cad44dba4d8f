#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

#include <span>

namespace corvant {

// One text in the three interface languages: a row of the small tables a screen keeps beside
// its code (the catalogue holds the texts many screens share).
struct ThreeTexts {
    QStringView id;
    QStringView russian;
    QStringView ukrainian;
    QStringView english;
};

// The row's text in the language of `locale` (see setupText).
QString pickText(const QLocale& locale, const ThreeTexts& row);

// The row of `table` named `id`; `other` when there is none.
const ThreeTexts& findText(std::span<const ThreeTexts> table, QStringView id,
                           const ThreeTexts& other);

// The text of the row named `id` in the language of `locale`; empty when there is no such row.
QString tableText(std::span<const ThreeTexts> table, QStringView id, const QLocale& locale);

} // namespace corvant
