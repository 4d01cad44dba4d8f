// The panes' own texts: one table, Russian, Ukrainian and English side by side.

#include "tiling/workspace/panes/PaneTexts.h"

#include "ui/i18n/Localisation.h"
#include "ui/i18n/ThreeTexts.h"

#include <QList>
#include <QPair>

namespace corvant::panes {

namespace {

// clang-format off
constexpr ThreeTexts texts[] = {
    // Diff window.
    {u"diffHint", u"Выберите файл в изменениях или коммит в истории/графе.",
     u"Виберіть файл у змінах або коміт в історії/графі.",
     u"Select a changed file or a commit in history or the graph."},
    {u"stash", u"Stash", u"Stash", u"Stash"},
    // History window.
    {u"commitActions", u"Действия с коммитом", u"Дії з комітом", u"Commit actions"},
    {u"revert", u"Revert", u"Revert", u"Revert"},
    {u"resetToCommit", u"Откатить к коммиту…", u"Відкотити до коміту…", u"Reset to commit…"},
    {u"history", u"История коммитов", u"Історія комітів", u"Commit history"},
    // Changes window.
    {u"changedFiles", u"Изменённые файлы", u"Змінені файли", u"Changed files"},
    {u"commitMessage", u"Сообщение коммита", u"Повідомлення коміту", u"Commit message"},
    // Branches and tags.
    {u"branches", u"Ветки", u"Гілки", u"Branches"},
    {u"tags", u"Теги", u"Теги", u"Tags"},
    // Conflict editor.
    {u"noConflicts", u"Неразрешённых конфликтов нет.", u"Нерозв’язаних конфліктів немає.",
     u"No unresolved conflicts."},
    {u"conflictedFile", u"Конфликтующий файл", u"Конфліктний файл", u"Conflicted file"},
    // Notes.
    {u"notesCaption", u"Заметки. Текст сохраняется между запусками.",
     u"Нотатки. Текст зберігається між запусками.", u"Notes. The text is kept between runs."},
    {u"notesHint", u"Запишите что-нибудь…", u"Занотуйте щось…", u"Write a note…"},
    // Photo.
    {u"choosePhoto", u"Выбрать фото", u"Вибрати фото", u"Choose photo"},
    {u"replacePhoto", u"Заменить фото", u"Замінити фото", u"Replace photo"},
    {u"showEntire", u"Показать целиком", u"Показати повністю", u"Show entire photo"},
    {u"fillWindow", u"Заполнить окно", u"Заповнити вікно", u"Fill window"},
    {u"resetZoom", u"Сбросить масштаб", u"Скинути масштаб", u"Reset zoom"},
    {u"photo", u"Фото", u"Фото", u"Photo"},
    {u"photoUnavailable", u"Фото недоступно. Выберите файл заново.",
     u"Фото недоступне. Виберіть файл знову.", u"Photo unavailable. Choose the file again."},
    {u"photoError", u"Не удалось открыть фото. Выберите PNG, JPEG, WebP или GIF до 20 МБ.",
     u"Не вдалося відкрити фото. Виберіть PNG, JPEG, WebP або GIF до 20 МБ.",
     u"Could not open photo. Choose PNG, JPEG, WebP or GIF up to 20 MB."},
    {u"photoTooLarge", u"Изображение слишком большое: не больше 16 000 пикселей по стороне.",
     u"Зображення завелике: не більше 16 000 пікселів по стороні.",
     u"The image is too large: at most 16,000 pixels on a side."},
    {u"photoPasteHint", u"Вставьте изображение (Ctrl+V) или перетащите файл сюда.",
     u"Вставте зображення (Ctrl+V) або перетягніть файл сюди.",
     u"Paste an image (Ctrl+V) or drop a file here."},
    {u"images", u"Изображения", u"Зображення", u"Images"},
    {u"scratchpadSaveFailed", u"Не удалось сохранить заметку: ", u"Не вдалося зберегти нотатку: ",
     u"Could not save the scratchpad: "},
    {u"scratchpadBadFile", u"Файл заметки повреждён и пропущен: ",
     u"Файл нотатки пошкоджено і пропущено: ", u"A damaged scratchpad file was skipped: "},
    // Keys in the help.
    {u"keyMove", u"Перейти по строкам", u"Перейти рядками", u"Move between rows"},
    {u"keyStage", u"Отметить файл для коммита или снять отметку",
     u"Позначити файл для коміту або зняти позначку", u"Stage or unstage the file"},
    {u"keyOpenFile", u"Показать изменения файла в окне изменений",
     u"Показати зміни файлу у вікні змін", u"Show the file's diff in the diff window"},
    {u"keyCommit", u"Создать коммит с сообщением", u"Створити коміт із повідомленням",
     u"Commit with the message"},
    {u"keyOpenCommit", u"Показать коммит в окне изменений", u"Показати коміт у вікні змін",
     u"Show the commit in the diff window"},
    {u"keyCommitMenu", u"Действия с коммитом", u"Дії з комітом", u"Commit actions"},
    {u"keyCheckout", u"Переключиться на ветку", u"Перемкнутися на гілку", u"Switch to the branch"},
    {u"keyDeleteBranch", u"Удалить ветку", u"Видалити гілку", u"Delete the branch"},
    {u"keyPaste", u"Вставить изображение", u"Вставити зображення", u"Paste an image"},
    {u"keyZoom", u"Увеличить или уменьшить", u"Збільшити або зменшити", u"Zoom in or out"},
    {u"keyResetZoom", u"Сбросить масштаб", u"Скинути масштаб", u"Reset zoom"},
    {u"keyNextControl", u"Следующий элемент окна", u"Наступний елемент вікна",
     u"Next control of the window"},
};
// clang-format on

} // namespace

// Looks the key up in the table above through tableText for the given locale.
QString text(QStringView id, const QLocale& locale) {
    return tableText(texts, id, locale);
}

// Builds the key help for one tool as pairs of a key label and its localised description. The
// order of the pairs is the order shown.
QList<QPair<QString, QString>> paneKeys(const QString& tool, const QLocale& locale) {
    const auto t = [&](QStringView id) { return text(id, locale); };
    QList<QPair<QString, QString>> keys;
    if (tool == QLatin1String("changes")) {
        keys = {{QStringLiteral("↑ ↓"), t(u"keyMove")},
                {QStringLiteral("Space"), t(u"keyStage")},
                {QStringLiteral("Enter"), t(u"keyOpenFile")},
                {QStringLiteral("Ctrl+Enter"), t(u"keyCommit")}};
    } else if (tool == QLatin1String("history") || tool == QLatin1String("graph")) {
        keys = {{QStringLiteral("↑ ↓"), t(u"keyMove")},
                {QStringLiteral("Enter"), t(u"keyOpenCommit")}};
        // The history gets the commit menu key as well; the graph shares only the moving and
        // opening keys.
        if (tool == QLatin1String("history"))
            keys.append({QStringLiteral("Shift+F10"), t(u"keyCommitMenu")});
    } else if (tool == QLatin1String("branches")) {
        keys = {{QStringLiteral("← → ↑ ↓"), t(u"keyMove")},
                {QStringLiteral("Enter"), t(u"keyCheckout")},
                {QStringLiteral("Delete"), t(u"keyDeleteBranch")}};
    } else if (tool == QLatin1String("diff")) {
        // The file diff dialog's commands, on a working-tree file's diff.
        const auto c = [&](const char* key) { return localize(QLatin1String(key), locale); };
        keys = {{QStringLiteral("S"), c("stageLinesCommand")},
                {QStringLiteral("U"), c("unstageLinesCommand")},
                {QStringLiteral("Delete"), c("discardLinesCommand")},
                {QStringLiteral("Shift+Delete"), c("discardFileCommand")}};
    } else if (tool == QLatin1String("photo")) {
        keys = {{QStringLiteral("Ctrl+V"), t(u"keyPaste")},
                {QStringLiteral("+ −"), t(u"keyZoom")},
                {QStringLiteral("0"), t(u"keyResetZoom")}};
    }
    // Tab is appended for every tool, so even an unknown tool gets a list with this one entry.
    keys.append({QStringLiteral("Tab"), t(u"keyNextControl")});
    return keys;
}

} // namespace corvant::panes
