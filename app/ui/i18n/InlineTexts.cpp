// Texts that exist in three inline languages instead of the catalogue: toolbar command titles,
// conflict editor errors and legal document titles.

#include "ui/i18n/Localisation.h"
#include "ui/i18n/ThreeTexts.h"

namespace corvant {

namespace {

// clang-format off
constexpr ThreeTexts toolbarTitles[] = {
    {u"close", u"Закрыть активное окно", u"Закрити активне вікно", u"Close active window"},
    {u"windowMenu", u"Открыть окно", u"Відкрити вікно", u"Open window"},
    {u"errorLog", u"Журнал ошибок", u"Журнал помилок", u"Error log"},
    {u"settings", u"Настройки", u"Налаштування", u"Settings"},
    {u"open", u"Открыть репозиторий", u"Відкрити репозиторій", u"Open repository"},
    {u"init", u"Создать репозиторий", u"Створити репозиторій", u"Create repository"},
    {u"clone", u"Клонировать", u"Клонувати", u"Clone"},
    {u"search", u"Поиск проектов", u"Пошук проєктів", u"Project search"},
    {u"newBranch", u"Создать ветку", u"Створити гілку", u"New branch"},
    {u"changes", u"Изменения и индекс", u"Зміни та індекс", u"Changes and staging"},
    {u"history", u"История коммитов", u"Історія комітів", u"Commit history"},
    {u"graph", u"Граф веток", u"Граф гілок", u"Branch graph"},
    {u"diff", u"Diff", u"Diff", u"Diff"},
    {u"stash", u"Stash", u"Stash", u"Stash"},
    {u"branches", u"Управление ветками", u"Керування гілками", u"Branches"},
    {u"tags", u"Управление тегами", u"Керування тегами", u"Tags"},
    {u"notes", u"Заметки", u"Нотатки", u"Notes"},
    {u"photo", u"Фото", u"Фото", u"Photo"},
    {u"conflicts", u"Редактор конфликтов", u"Редактор конфліктів", u"Conflict editor"},
    {u"orientation", u"Ориентация полотна", u"Орієнтація полотна", u"Canvas orientation"},
    {u"refresh", u"Обновить", u"Оновити", u"Refresh"},
    {u"reset", u"Сбросить раскладку", u"Скинути розкладку", u"Reset layout"},
    {u"pull", u"Pull", u"Pull", u"Pull"},
    {u"push", u"Push", u"Push", u"Push"},
};
// The row handed to findText as the fallback for a command missing from toolbarTitles; its key is
// left empty and every language reads "Fetch".
constexpr ThreeTexts unknownToolbarTitle{{}, u"Fetch", u"Fetch", u"Fetch"};

// Each row is a code, then its Russian, Ukrainian and English text. "unsafe" and "unsupported"
// carry the same wording, so both codes show one message.
constexpr ThreeTexts conflictErrors[] = {
    {u"stale",
     u"Файл или конфликт изменился вне этого окна. Загрузите версии заново.",
     u"Файл або конфлікт змінився поза цим вікном. Завантажте версії знову.",
     u"The file or conflict changed outside this window. Reload the versions."},
    {u"markers",
     u"В результате остались маркеры конфликта. Разрешите все блоки перед сохранением.",
     u"У результаті залишилися маркери конфлікту. Розв’яжіть усі блоки перед збереженням.",
     u"Conflict markers remain. Resolve all blocks before saving."},
    {u"large",
     u"Файл больше 1 МиБ. Исправьте его во внешнем редакторе и добавьте в индекс через Git.",
     u"Файл більший за 1 МіБ. Виправте його в зовнішньому редакторі й додайте до індексу через Git.",
     u"The file exceeds 1 MiB. Resolve it in an external editor and stage it using Git."},
    {u"unsafe",
     u"Этот тип конфликта нельзя безопасно записать здесь (ссылка, подмодуль или конфликт путей). Используйте внешний редактор и Git.",
     u"Цей тип конфлікту не можна безпечно записати тут (посилання, підмодуль або конфлікт шляхів). Використовуйте зовнішній редактор і Git.",
     u"This conflict cannot be safely written here (link, submodule, or path conflict). Use an external editor and Git."},
    {u"unsupported",
     u"Этот тип конфликта нельзя безопасно записать здесь (ссылка, подмодуль или конфликт путей). Используйте внешний редактор и Git.",
     u"Цей тип конфлікту не можна безпечно записати тут (посилання, підмодуль або конфлікт шляхів). Використовуйте зовнішній редактор і Git.",
     u"This conflict cannot be safely written here (link, submodule, or path conflict). Use an external editor and Git."},
    {u"savedNotStaged",
     u"Файл сохранён, но добавление в индекс не завершено. Проверьте файл и обновите версии перед повтором.",
     u"Файл збережено, але додавання до індексу не завершено. Перевірте файл і оновіть версії перед повтором.",
     u"The file was saved, but staging did not complete. Check the file and reload before retrying."},
};
// Passed to findText as the fallback for conflictError, so a code outside conflictErrors still
// gets a general read-or-save failure text.
constexpr ThreeTexts otherConflictError{
    {},
    u"Не удалось прочитать или сохранить конфликт. Проверьте доступ к репозиторию.",
    u"Не вдалося прочитати або зберегти конфлікт. Перевірте доступ до репозиторію.",
    u"Could not read or save the conflict. Check repository access."};

// Only these two ids have rows. The privacy policy is the fallback below rather than a row, so
// documentTitle gives it for any other id.
constexpr ThreeTexts documentTitles[] = {
    {u"rules", u"Правила пользования", u"Правила користування", u"Usage rules"},
    {u"terms", u"Пользовательское соглашение", u"Угода користувача", u"Terms of use"},
};
constexpr ThreeTexts privacyTitle{
    {}, u"Политика конфиденциальности", u"Політика конфіденційності", u"Privacy policy"};
// clang-format on

} // namespace

// Lets the caller choose among the three texts, for callers that pick the language by something
// other than a QLocale. The row's fields go to pick in Russian, Ukrainian, English order, matching
// the TextPicker parameters.
QString toolbarCommandTitle(QStringView command, const TextPicker& pick) {
    const ThreeTexts& row = findText(toolbarTitles, command, unknownToolbarTitle);
    // The table holds views over string literals, so each one is turned into an owned QString
    // before the callback sees it.
    return pick(row.russian.toString(), row.ukrainian.toString(), row.english.toString());
}

QString toolbarCommandTitle(QStringView command, const QLocale& locale) {
    // Same lookup as the overload above, but pickText chooses by the locale instead of a
    // caller-supplied picker.
    return pickText(locale, findText(toolbarTitles, command, unknownToolbarTitle));
}

QString conflictError(const QLocale& locale, QStringView code) {
    // Unlike the toolbar functions, this one takes the locale first. A code such as "stale" or
    // "markers" picks its row; any other code falls back to otherConflictError.
    return pickText(locale, findText(conflictErrors, code, otherConflictError));
}

QString notAvailableYet(const QLocale& locale) {
    // A temporary row with an empty key, built inline because this text has only one wording per
    // language and no lookup.
    return pickText(locale, {{},
                             u"Пока недоступно в этой версии",
                             u"Поки недоступно в цій версії",
                             u"Not available in this version yet"});
}

QString documentTitle(const QLocale& locale, QStringView id) {
    // For example, "terms" gives "Terms of use" under an English locale, while "privacy" or any
    // unknown id gives "Privacy policy".
    return pickText(locale, findText(documentTitles, id, privacyTitle));
}

} // namespace corvant
