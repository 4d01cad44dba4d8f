#pragma once

// Showing stored texts in the interface language. Messages are kept unlocalised (a catalogue
// key, a Russian text or Git's own output) and pass through `localize` when displayed.

#include "ui/i18n/Catalogue.h"

#include <QLocale>
#include <QString>

#include <functional>
#include <optional>

namespace corvant {

// The process-wide interface language, set by the controller. Never both English and
// Ukrainian: Ukrainian wins when both are asked for. Safe to read from any thread.
bool englishActive();
bool ukrainianActive();
Language activeLanguage();
void setActiveLanguage(bool english, bool ukrainian);

// "en" → English, "uk" → Ukrainian, anything else → Russian.
Language languageFromCode(QStringView code);
QString languageCode(Language language);
// The language a view shows: English or Ukrainian by the locale's language, else Russian.
Language languageOf(const QLocale& locale);

// The text in the language given by the flags: each override, when given, replaces its
// process-wide flag for this call. A catalogue key, a Russian catalogue text (also an earlier
// wording) and a message with a known Russian prefix or pattern are translated; anything else
// comes back unchanged. Never fails.
QString localize(const QString& text, std::optional<bool> englishOverride = std::nullopt,
                 std::optional<bool> ukrainianOverride = std::nullopt);
// The same with both overrides taken from a view's locale.
QString localize(const QString& text, const QLocale& locale);

// Picks one of three inline texts by the locale's language.
QString setupText(const QLocale& locale, const QString& russian, const QString& ukrainian,
                  const QString& english);

// Title of a toolbar command of the tiling workspace; `pick` chooses among the Russian,
// Ukrainian and English text. Unknown commands are titled "Fetch".
using TextPicker = std::function<QString(const QString& russian, const QString& ukrainian,
                                         const QString& english)>;
QString toolbarCommandTitle(QStringView command, const TextPicker& pick);
QString toolbarCommandTitle(QStringView command, const QLocale& locale);

// The user-facing text of a conflict editor error code.
QString conflictError(const QLocale& locale, QStringView code);

// Why a control is disabled when its feature is not part of this version yet.
QString notAvailableYet(const QLocale& locale);

// Title of a legal document: "rules", "terms", anything else is the privacy policy.
QString documentTitle(const QLocale& locale, QStringView id);

} // namespace corvant
