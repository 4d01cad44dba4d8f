#pragma once

#include <QLocale>
#include <QString>
#include <QStringView>

namespace corvant::settings {

// Texts of the settings dialog and its key dialogs in three languages, chosen by the locale
// given (the dialog's preview language). Ids are those of the table in SettingsTexts.cpp; an
// unknown id gives an empty text.
QString text(QStringView id, const QLocale& locale);

// The locale that shows a language preference: "en", "uk", "ru", or for "system" (and anything
// else) the system locale given.
QLocale previewLocale(const QString& languagePreference, const QLocale& system = QLocale::system());

// "en", "uk" or "ru" for the preview locale (the language of the web pages and documents).
QString previewCode(const QLocale& locale);

} // namespace corvant::settings
