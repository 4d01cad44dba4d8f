/*
 * Chooses a grammatical number for a count and fills the count into a three-language phrase.
 * pluralForm gives One or Many for English, and One, Few or Many for Russian and Ukrainian from
 * the last one and last two digits. counted maps that form to an index into the target language's
 * template array and substitutes the count for %1.
 */
#include "ui/i18n/Plural.h"

#include "ui/i18n/Localisation.h"

namespace corvant {

PluralForm pluralForm(qint64 count, Language language) {
    // The sign is ignored, so -1 and 1 get the same form.
    const qint64 n = count < 0 ? -count : count;
    if (language == Language::English)
        return n == 1 ? PluralForm::One : PluralForm::Many;
    // Examples: 1, 21 and 101 give One; 2, 23 and 104 give Few; 0, 5, 11, 12, 14 and 112 give
    // Many, because last two digits of 11 to 14 override the last digit.
    const qint64 last = n % 10;
    const qint64 lastTwo = n % 100;
    if (last == 1 && lastTwo != 11)
        return PluralForm::One;
    if (last >= 2 && last <= 4 && (lastTwo < 12 || lastTwo > 14))
        return PluralForm::Few;
    return PluralForm::Many;
}

namespace phrase {

// clang-format off
const CountedPhrase filesChanged{
    {u"%1 файл изменён", u"%1 файла изменено", u"%1 файлов изменено"},
    {u"%1 файл змінено", u"%1 файли змінено", u"%1 файлів змінено"},
    {u"%1 file changed", u"%1 files changed"}};
// Each phrase lists its Russian, Ukrainian and English templates in One, Few, Many order; English
// has only One and Many.
const CountedPhrase branches{
    {u"%1 ветка", u"%1 ветки", u"%1 веток"},
    {u"%1 гілка", u"%1 гілки", u"%1 гілок"},
    {u"%1 branch", u"%1 branches"}};
const CountedPhrase changes{
    {u"%1 изменение", u"%1 изменения", u"%1 изменений"},
    {u"%1 зміна", u"%1 зміни", u"%1 змін"},
    {u"%1 change", u"%1 changes"}};
const CountedPhrase moreTags{
    {u"И ещё %1 тег", u"И ещё %1 тега", u"И ещё %1 тегов"},
    {u"І ще %1 тег", u"І ще %1 теги", u"І ще %1 тегів"},
    {u"And %1 more tag", u"And %1 more tags"}};
const CountedPhrase linesToDiscard{
    {u"%1 строка будет отменена", u"%1 строки будут отменены", u"%1 строк будет отменено"},
    {u"%1 рядок буде скасовано", u"%1 рядки буде скасовано", u"%1 рядків буде скасовано"},
    {u"%1 line will be discarded", u"%1 lines will be discarded"}};
const CountedPhrase incomingCommits{
    {u"%1 входящий коммит", u"%1 входящих коммита", u"%1 входящих коммитов"},
    {u"%1 вхідний коміт", u"%1 вхідні коміти", u"%1 вхідних комітів"},
    {u"%1 incoming commit", u"%1 incoming commits"}};
const CountedPhrase localCommits{
    {u"%1 локальный коммит", u"%1 локальных коммита", u"%1 локальных коммитов"},
    {u"%1 локальний коміт", u"%1 локальні коміти", u"%1 локальних комітів"},
    {u"%1 local commit", u"%1 local commits"}};
// The Russian text is the runner's own, which has no grammatical number.
const CountedPhrase gitTimeoutSeconds{
    {u"Git-команда не завершилась за %1 сек.", u"Git-команда не завершилась за %1 сек.", u"Git-команда не завершилась за %1 сек."},
    {u"Git-команда не завершилася за %1 секунду.", u"Git-команда не завершилася за %1 секунди.", u"Git-команда не завершилася за %1 секунд."},
    {u"Git command did not finish within %1 second.", u"Git command did not finish within %1 seconds."}};
// As with the seconds phrase, the three Russian forms repeat one abbreviated text.
const CountedPhrase gitTimeoutMilliseconds{
    {u"Git-команда не завершилась за %1 мс.", u"Git-команда не завершилась за %1 мс.", u"Git-команда не завершилась за %1 мс."},
    {u"Git-команда не завершилася за %1 мілісекунду.", u"Git-команда не завершилася за %1 мілісекунди.", u"Git-команда не завершилася за %1 мілісекунд."},
    {u"Git command did not finish within %1 millisecond.", u"Git command did not finish within %1 milliseconds."}};
const CountedPhrase searchRateLimited{
    {u"Слишком частый поиск. Повторите через %1 сек.", u"Слишком частый поиск. Повторите через %1 сек.", u"Слишком частый поиск. Повторите через %1 сек."},
    {u"Забагато пошуків. Повторіть через %1 секунду.", u"Забагато пошуків. Повторіть через %1 секунди.", u"Забагато пошуків. Повторіть через %1 секунд."},
    {u"Search rate limit reached. Try again in %1 second.", u"Search rate limit reached. Try again in %1 seconds."}};
// Its English forms are the same as searchRateLimited's, so both limits read alike in English.
const CountedPhrase serviceRateLimited{
    {u"Сервис ограничил поиск. Повторите через %1 сек.", u"Сервис ограничил поиск. Повторите через %1 сек.", u"Сервис ограничил поиск. Повторите через %1 сек."},
    {u"Сервіс обмежив пошук. Повторіть через %1 секунду.", u"Сервіс обмежив пошук. Повторіть через %1 секунди.", u"Сервіс обмежив пошук. Повторіть через %1 секунд."},
    {u"Search rate limit reached. Try again in %1 second.", u"Search rate limit reached. Try again in %1 seconds."}};
// clang-format on

} // namespace phrase

QString counted(qint64 count, const CountedPhrase& phrase, const QLocale& locale) {
    return counted(count, phrase, languageOf(locale));
}

QString counted(qint64 count, const CountedPhrase& phrase, Language language) {
    const PluralForm form = pluralForm(count, language);
    // Few occurs only for Russian and Ukrainian, so English's two-element array is indexed
    // separately below.
    const int index = form == PluralForm::One ? 0 : form == PluralForm::Few ? 1 : 2;
    QStringView pattern;
    switch (language) {
    case Language::English:
        pattern = phrase.english[form == PluralForm::One ? 0 : 1];
        break;
    case Language::Ukrainian:
        pattern = phrase.ukrainian[index];
        break;
    case Language::Russian:
        pattern = phrase.russian[index];
        break;
    }
    // arg writes the count in decimal. For example, counted(3, branches, Language::Ukrainian)
    // takes Few, which is index 1, and gives "3 гілки". A negative count keeps its minus sign.
    return pattern.toString().arg(count);
}

} // namespace corvant
