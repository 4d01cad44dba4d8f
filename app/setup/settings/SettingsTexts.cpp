// The settings dialog's own texts: one table, Russian, Ukrainian and English side by side.

#include "setup/settings/SettingsTexts.h"

#include "ui/i18n/Localisation.h"
#include "ui/i18n/ThreeTexts.h"

namespace corvant::settings {

namespace {

// clang-format off
constexpr ThreeTexts texts[] = {
    // General.
    {u"settingsTitle", u"Настройки", u"Налаштування", u"Settings"},
    {u"language", u"Язык", u"Мова", u"Language"},
    {u"theme", u"Тема", u"Тема", u"Theme"},
    {u"system", u"По системе", u"За системою", u"System default"},
    {u"ru", u"Русский", u"Російська", u"Russian"},
    {u"en", u"Английский", u"Англійська", u"English"},
    {u"uk", u"Украинский", u"Українська", u"Ukrainian"},
    {u"light", u"Светлая", u"Світла", u"Light"},
    {u"dark", u"Тёмная", u"Темна", u"Dark"},
    {u"tilingMode", u"Тайлинговый режим (экспериментальный)",
     u"Тайлінговий режим (експериментальний)", u"Tiling mode (experimental)"},
    {u"backgroundImage", u"Фоновое изображение", u"Фонове зображення", u"Background image"},
    {u"notSelected", u"Не выбрано", u"Не вибрано", u"Not selected"},
    {u"chooseImage", u"Выбрать изображение", u"Вибрати зображення", u"Choose image"},
    {u"removeBackground", u"Убрать фон", u"Прибрати тло", u"Remove background"},
    {u"imageError", u"Не удалось открыть изображение. Выберите PNG, JPEG или WebP до 20 МБ.",
     u"Не вдалося відкрити зображення. Виберіть PNG, JPEG або WebP до 20 МБ.",
     u"Could not open image. Choose PNG, JPEG or WebP up to 20 MB."},
    {u"windowOpacity", u"Непрозрачность окон", u"Непрозорість вікон", u"Window opacity"},
    {u"accentColor", u"Второстепенный цвет", u"Другорядний колір", u"Accent color"},
    {u"accentNote", u"Цвет панели, рамок и акцентов. Окна сохраняют цвет темы.",
     u"Колір панелі, рамок та акцентів. Вікна зберігають колір теми.",
     u"Toolbar, borders and accents. Windows keep the theme color."},
    {u"followTheme", u"По теме", u"За темою", u"Follow theme"},
    {u"customColor", u"Свой цвет", u"Власний колір", u"Custom color"},
    {u"selected", u"выбран", u"вибрано", u"selected"},
    {u"gitAuthor", u"Автор коммитов Git", u"Автор комітів Git", u"Git commit author"},
    {u"feedback", u"Обратная связь", u"Зворотний зв’язок", u"Feedback"},
    {u"opensInBrowser", u"откроется в браузере", u"відкриється в браузері", u"opens in the browser"},
    // Colour dialog.
    {u"cancel", u"Отмена", u"Скасувати", u"Cancel"},
    {u"select", u"Выбрать", u"Вибрати", u"Select"},
    // Keys of the dialog (F1).
    {u"dialogKeys", u"Клавиши настроек", u"Клавіші налаштувань", u"Settings keys"},
    {u"keyTab", u"Следующий или предыдущий элемент", u"Наступний або попередній елемент",
     u"Next or previous control"},
    {u"keyPress", u"Нажать кнопку, переключить", u"Натиснути кнопку, перемкнути",
     u"Press a button, toggle a switch"},
    {u"keyArrows", u"Изменить значение списка или ползунка", u"Змінити значення списку чи повзунка",
     u"Change a drop-down or slider value"},
    {u"keyEscape", u"Закрыть без сохранения", u"Закрити без збереження", u"Close without saving"},
    {u"keyHelp", u"Эта справка", u"Ця довідка", u"This help"},
    // Key bindings.
    {u"moveHeading", u"Перемещение активного окна", u"Переміщення активного вікна",
     u"Move the active window"},
    {u"moveNote", u"Выберите окно щелчком. Нажмите сочетание ниже, чтобы изменить его.",
     u"Виберіть вікно клацанням. Натисніть сполучення нижче, щоб змінити його.",
     u"Click a window to select it. Click a shortcut below to change it."},
    {u"left", u"Влево", u"Ліворуч", u"Left"},
    {u"up", u"Вверх", u"Угору", u"Up"},
    {u"down", u"Вниз", u"Униз", u"Down"},
    {u"right", u"Вправо", u"Праворуч", u"Right"},
    {u"resetMovement", u"Вернуть Alt + стрелки", u"Повернути Alt + стрілки",
     u"Reset to Alt + arrows"},
    {u"chainHeading", u"Навигация по цепочке", u"Навігація ланцюжком", u"Chain navigation"},
    {u"previous", u"Предыдущее окно", u"Попереднє вікно", u"Previous window"},
    {u"next", u"Следующее окно", u"Наступне вікно", u"Next window"},
    {u"resetNavigation", u"Вернуть Ctrl + Page Up / Page Down",
     u"Повернути Ctrl + Page Up / Page Down", u"Reset to Ctrl + Page Up / Page Down"},
    {u"actionsHeading", u"Действия с активным окном", u"Дії з активним вікном",
     u"Active window actions"},
    {u"duplicate", u"Дублировать окно", u"Дублювати вікно", u"Duplicate window"},
    {u"newGroup", u"В новую колонку / ряд", u"У нову колонку / ряд", u"Move to new column / row"},
    {u"maximize", u"Развернуть / восстановить", u"Розгорнути / відновити", u"Maximize / restore"},
    {u"actions", u"Меню окна", u"Меню вікна", u"Window menu"},
    {u"resetActions", u"Сбросить сочетания окон", u"Скинути сполучення вікон",
     u"Reset window shortcuts"},
    {u"toolbarHeading", u"Панель инструментов — правый Alt", u"Панель інструментів — правий Alt",
     u"Toolbar — Right Alt"},
    {u"toolbarNote",
     u"Выберите общую клавишу + букву либо назначьте действию отдельное сочетание, F-клавишу или "
     u"NumPad. AltGr в текстовых полях используется для ввода. Системные сочетания могут "
     u"перехватываться ОС.",
     u"Оберіть спільну клавішу + літеру або призначте дії окреме сполучення, F-клавішу чи "
     u"NumPad. AltGr у текстових полях використовується для введення. Системні сполучення може "
     u"перехоплювати ОС.",
     u"Choose a shared prefix + letter or assign a separate shortcut, function key or NumPad key. "
     u"AltGr types text in editors. OS shortcuts may be intercepted by the system."},
    {u"sharedPrefix", u"Общая клавиша панели", u"Спільна клавіша панелі", u"Shared toolbar prefix"},
    {u"resetToolbar", u"Сбросить сочетания панели", u"Скинути сполучення панелі",
     u"Reset toolbar shortcuts"},
    {u"prefixConflict", u"Эта клавиша конфликтует с назначенным сочетанием. Сначала измените его.",
     u"Ця клавіша конфліктує з призначеним сполученням. Спочатку змініть його.",
     u"This prefix conflicts with an assigned shortcut. Change that shortcut first."},
    {u"conflictWith", u"Совпадает с: ", u"Збігається з: ", u"Same as: "},
    // Capture dialogs.
    {u"shortcutTitle", u"Нажмите новое сочетание", u"Натисніть нове сполучення",
     u"Press a new shortcut"},
    {u"shortcutHint", u"Например: Ctrl + Alt + ←. Esc — отмена.",
     u"Наприклад: Ctrl + Alt + ←. Esc — скасувати.", u"For example: Ctrl + Alt + ←. Esc cancels."},
    {u"shortcutRefused",
     u"Сочетание занято или недоступно. Используйте Alt, Ctrl или Meta вместе с клавишей.",
     u"Сполучення зайняте або недоступне. Використайте Alt, Ctrl або Meta разом із клавішею.",
     u"This shortcut is reserved or already used. Use Alt, Ctrl or Meta with a key."},
    {u"toolKeyTitle", u"Клавиша или сочетание", u"Клавіша або сполучення", u"Key or shortcut"},
    {u"toolKeyHint",
     u"Буква A–Z использует общую клавишу панели. Или нажмите своё сочетание, F1–F24, Print "
     u"Screen, NumPad. Esc — отмена.",
     u"Літера A–Z використовує спільну клавішу панелі. Або натисніть своє сполучення, F1–F24, "
     u"Print Screen, NumPad. Esc — скасувати.",
     u"A–Z uses the shared toolbar prefix. Or press a shortcut, F1–F24, Print Screen or NumPad. "
     u"Esc cancels."},
    {u"toolKeyRefused", u"Клавиша занята или недоступна. Выберите другую клавишу или сочетание.",
     u"Клавіша зайнята або недоступна. Оберіть іншу клавішу чи сполучення.",
     u"This key is reserved or already used. Choose another key or shortcut."},
};
// clang-format on

} // namespace

// Looks up one row of the table above for the given locale, with the lookup itself left to
// tableText. A new text needs only a new row, in the order the existing rows show: the id, then
// the Russian, Ukrainian and English strings. The id a caller passes must be spelled exactly as in
// its row, or the caller gets the empty text.
QString text(QStringView id, const QLocale& locale) {
    // The locale comes from the caller rather than from a global. Passing the dialog's preview
    // locale lets its texts switch language as soon as the language preference changes, before
    // anything is saved.
    return tableText(texts, id, locale);
}

// The preference is compared as an exact, case-sensitive string. So "EN", "en_US" or "English" are
// not recognised and fall through to the system locale, just as "system" does. The three checks
// test distinct values, so their order does not change any result.
QLocale previewLocale(const QString& languagePreference, const QLocale& system) {
    // Each explicit choice also fixes the territory. With a system locale of English (United
    // Kingdom), the preference "en" still gives English (United States); only "system" keeps the
    // system's own territory and other locale details.
    if (languagePreference == QLatin1String("en"))
        return QLocale(QLocale::English, QLocale::UnitedStates);
    // The Ukrainian locale is built with its own language and country rather than derived from the
    // system one, so choosing "uk" on a Russian system gives Ukrainian (Ukraine) outright.
    if (languagePreference == QLatin1String("uk"))
        return QLocale(QLocale::Ukrainian, QLocale::Ukraine);
    if (languagePreference == QLatin1String("ru"))
        return QLocale(QLocale::Russian, QLocale::Russia);
    // This is reached for "system" and for every value not matched above. The system locale is
    // returned unchanged, so its language may be none of the table's three, and the text then
    // shown for such a locale is whatever tableText picks.
    return system;
}

// This works from a locale, not from the stored preference. So for the preference "system" it
// yields a code derived from the system locale instead of the word "system", and web pages and
// documents are always named by a language code. Example: preference "ru" → Russian (Russia) →
// languageOf → languageCode, and the header limits the result to "en", "uk" or "ru".
QString previewCode(const QLocale& locale) {
    // This is two steps: languageOf reduces the locale to the program's own language value, and
    // languageCode turns that value into the short code used in page and document names.
    return languageCode(languageOf(locale));
}

} // namespace corvant::settings
