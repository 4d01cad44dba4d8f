#pragma once

// Counted phrases in grammatical number: English has one form for 1 and another for the rest;
// Russian and Ukrainian choose among one, few and many by the CLDR rules (1, 21, 101 → one;
// 2–4, 22–24 → few; 0, 5–20, 11–14, 25–30 → many). Every text with a count goes through here.

#include "ui/i18n/Catalogue.h"

#include <QLocale>
#include <QString>
#include <QStringView>

namespace corvant {

enum class PluralForm { One, Few, Many };

// The form of `count` in `language` (English knows One and Many only).
PluralForm pluralForm(qint64 count, Language language);

// The forms of one phrase, "%1" standing for the count.
struct CountedPhrase {
    QStringView russian[3];   // one, few, many
    QStringView ukrainian[3]; // one, few, many
    QStringView english[2];   // one, other
};

namespace phrase {
extern const CountedPhrase filesChanged;   // "5 файлов изменено"
extern const CountedPhrase branches;       // "5 веток"
extern const CountedPhrase changes;        // "5 изменений"
extern const CountedPhrase moreTags;       // "И ещё 5 тегов"
extern const CountedPhrase linesToDiscard; // "5 строк будет отменено"
// The pull dialog: "5 входящих коммитов", "5 локальных коммитов".
extern const CountedPhrase incomingCommits;
extern const CountedPhrase localCommits;
// The runner's time-out, "Git-команда не завершилась за 5 сек." (or "за 400 мс.").
extern const CountedPhrase gitTimeoutSeconds;
extern const CountedPhrase gitTimeoutMilliseconds;
// The project search's own limit, "Слишком частый поиск. Повторите через 5 сек.", and a service's,
// "Сервис ограничил поиск. Повторите через 5 сек.".
extern const CountedPhrase searchRateLimited;
extern const CountedPhrase serviceRateLimited;
} // namespace phrase

// The phrase for `count` in `language`, or in the language of `locale` (see languageOf).
QString counted(qint64 count, const CountedPhrase& phrase, Language language);
QString counted(qint64 count, const CountedPhrase& phrase, const QLocale& locale);

} // namespace corvant
