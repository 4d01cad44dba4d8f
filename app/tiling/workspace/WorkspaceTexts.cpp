// The workspace's own texts: one table, Russian, Ukrainian and English side by side.

#include "tiling/workspace/WorkspaceTexts.h"

#include "tiling/model/TilingLayout.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/ThreeTexts.h"

#include <limits>

namespace corvant::workspace {

namespace {

// clang-format off
constexpr ThreeTexts texts[] = {
    // Toolbar.
    {u"previousWindow", u"Предыдущее окно", u"Попереднє вікно", u"Previous window"},
    {u"nextWindow", u"Следующее окно", u"Наступне вікно", u"Next window"},
    {u"orientationToHorizontal", u"Ориентация полотна: переключить на горизонтальную",
     u"Орієнтація полотна: перемкнути на горизонтальну", u"Canvas orientation: switch to horizontal"},
    {u"orientationToVertical", u"Ориентация полотна: переключить на вертикальную",
     u"Орієнтація полотна: перемкнути на вертикальну", u"Canvas orientation: switch to vertical"},
    {u"recentErrors", u"Последние ошибки", u"Останні помилки", u"Recent errors"},
    {u"unreadErrors", u"Непрочитанных ошибок: ", u"Непрочитаних помилок: ", u"Unread errors: "},
    {u"toolbar", u"Панель инструментов", u"Панель інструментів", u"Toolbar"},
    {u"experimental", u"Тайлинг · экспериментальный", u"Тайлінг · експериментальний",
     u"Tiling · experimental"},
    {u"completeMerge", u"Завершить слияние", u"Завершити злиття", u"Complete merge"},
    // Window menu.
    {u"restore", u"Вернуть", u"Повернути", u"Restore"},
    {u"discardClosed", u"Удалить закрытые заметки и фото…", u"Видалити закриті нотатки та фото…",
     u"Discard closed notes and photos…"},
    // Canvas.
    {u"canvas", u"Полотно", u"Полотно", u"Canvas"},
    {u"emptyTitle", u"Полотно пустое", u"Полотно порожнє", u"Empty canvas"},
    {u"emptyHint", u"Откройте нужные окна на панели сверху.",
     u"Відкрийте потрібні вікна на панелі вгорі.", u"Open the windows you need from the toolbar."},
    {u"columnWidths", u"Ширина колонок", u"Ширина колонок", u"Column widths"},
    {u"windowHeights", u"Высота окон", u"Висота вікон", u"Window heights"},
    // Window frame.
    {u"dragHint", u"Перетащите заголовок: край — новая группа, половина — разделение, центр — обмен",
     u"Перетягніть заголовок: край — нова група, половина — поділ, центр — обмін",
     u"Drag header: edge — new group, half — split, center — swap"},
    {u"openAnother", u"Открыть ещё одно окно", u"Відкрити ще одне вікно", u"Open another window"},
    {u"moveToNewColumn", u"В новую колонку", u"У нову колонку", u"Move to new column"},
    {u"moveToNewRow", u"В новый ряд", u"У новий ряд", u"Move to new row"},
    {u"windowActions", u"Действия с окном", u"Дії з вікном", u"Window actions"},
    {u"splitColumn", u"Разделить колонку", u"Розділити колонку", u"Split column"},
    {u"splitRow", u"Разделить строку", u"Розділити рядок", u"Split row"},
    {u"joinColumn", u"Объединить колонку", u"Об’єднати колонку", u"Join column"},
    {u"joinRow", u"Объединить строку", u"Об’єднати рядок", u"Join row"},
    {u"maximizeWindow", u"Развернуть окно", u"Розгорнути вікно", u"Maximize window"},
    {u"restoreWindow", u"Восстановить окно", u"Відновити вікно", u"Restore window"},
    {u"closeWindow", u"Закрыть окно", u"Закрити вікно", u"Close window"},
    {u"activeWindow", u"активное окно", u"активне вікно", u"active window"},
    {u"placeholder", u"Содержимое окна появится в следующей версии.",
     u"Вміст вікна з’явиться в наступній версії.", u"The window's content arrives in a later version."},
    // Docking.
    {u"swapWindows", u"Поменять местами", u"Поміняти місцями", u"Swap windows"},
    {u"placeHere", u"Разместить здесь", u"Розмістити тут", u"Place here"},
    // Confirmations.
    {u"joinTitle", u"Объединить секции?", u"Об’єднати секції?", u"Join these sections?"},
    {u"joinText", u"Соседнее окно будет закрыто. Его можно снова открыть на панели инструментов.",
     u"Сусіднє вікно буде закрито. Його можна знову відкрити на панелі інструментів.",
     u"The adjacent window will close. You can reopen it from the toolbar."},
    {u"joinConfirm", u"Объединить", u"Об’єднати", u"Join"},
    {u"resetTitle", u"Сбросить раскладку?", u"Скинути розкладку?", u"Reset layout?"},
    {u"resetText", u"Все окна будут закрыты, полотно станет пустым.",
     u"Усі вікна буде закрито, полотно стане порожнім.",
     u"All windows will close, leaving an empty canvas."},
    {u"resetConfirm", u"Сбросить", u"Скинути", u"Reset"},
    {u"discardTitle", u"Удалить закрытые заметки и фото?", u"Видалити закриті нотатки та фото?",
     u"Discard closed notes and photos?"},
    {u"discardText",
     u"Содержимое закрытых окон будет удалено из памяти без возможности восстановления.",
     u"Вміст закритих вікон буде видалено з пам’яті без можливості відновлення.",
     u"Closed window contents will be removed from memory and cannot be restored."},
    {u"discardConfirm", u"Удалить", u"Видалити", u"Discard"},
    // Keyboard help.
    {u"helpTitle", u"Рабочее пространство", u"Робочий простір", u"Workspace"},
    {u"helpPan", u"Прокрутить полотно на одну группу", u"Прокрутити полотно на одну групу",
     u"Scroll the canvas by one group"},
    {u"helpDraft", u"Открыть изменения и перейти к сообщению коммита",
     u"Відкрити зміни й перейти до повідомлення коміту",
     u"Open changes and go to the commit message"},
    {u"helpMoveLeft", u"Переместить окно влево", u"Перемістити вікно ліворуч", u"Move the window left"},
    {u"helpMoveUp", u"Переместить окно вверх", u"Перемістити вікно вгору", u"Move the window up"},
    {u"helpMoveDown", u"Переместить окно вниз", u"Перемістити вікно вниз", u"Move the window down"},
    {u"helpMoveRight", u"Переместить окно вправо", u"Перемістити вікно праворуч",
     u"Move the window right"},
    {u"helpMaximize", u"Развернуть или восстановить окно", u"Розгорнути або відновити вікно",
     u"Maximize or restore the window"},
    {u"helpNewGroup", u"Перенести окно в новую группу", u"Перенести вікно в нову групу",
     u"Move the window to a new group"},
};
// clang-format on

struct ToolIcon {
    // Compared exactly against the tool name given to toolIcon; the first matching entry wins.
    QStringView tool;
    // A glyph name in the icon font, turned into a QString only when returned.
    QStringView icon;
};

// Searched in order by toolIcon; a tool not listed here gets the fallback icon instead of an empty
// name.
constexpr ToolIcon toolIcons[] = {
    {u"changes", u"checklist"},  {u"history", u"history"},
    {u"graph", u"account_tree"}, {u"diff", u"difference"},
    {u"stash", u"inventory_2"},  {u"branches", u"fork_right"},
    {u"tags", u"sell"},          {u"notes", u"edit_note"},
    {u"photo", u"image"},        {u"conflicts", u"merge_type"},
};

} // namespace

// The lookup and the choice of language column from the locale are done by tableText; this only
// binds it to the workspace table above.
QString text(QStringView id, const QLocale& locale) {
    return tableText(texts, id, locale);
}

// Delegates to the toolbar command titles, so a tool's window header, menu entry and toolbar
// tooltip use one shared title.
QString toolTitle(const QString& tool, const QLocale& locale) {
    return toolbarCommandTitle(tool, locale);
}

// Linear scan over the ten-entry table; the argument converts implicitly for the QStringView
// comparison.
QString toolIcon(const QString& tool) {
    for (const ToolIcon& entry : toolIcons) {
        if (entry.tool == tool)
            return entry.icon.toString();
    }
    // Any tool not in the table, including an empty name, gets this generic icon.
    return QStringLiteral("dashboard");
}

// When toolOf gives back the whole id, the id has no instance suffix and only the title is shown.
QString headerLabel(const QString& id, const QLocale& locale) {
    const QString tool = TilingLayout::toolOf(id);
    const QString title = toolTitle(tool, locale);
    if (tool.size() == id.size())
        return title;
    // Skips the tool part and the one separator character after it; if toolOf("notes#2") gives
    // "notes", the suffix is "2".
    const QString suffix = id.mid(tool.size() + 1);
    bool ok = false;
    // toLongLong fails on an empty, non-numeric or out-of-range suffix, leaving ok false so the
    // raw suffix is shown.
    const qlonglong n = suffix.toLongLong(&ok);
    // The max check keeps n + 1 from overflowing; ids count from zero, so suffix "0" shows as "1"
    // and "2" as "3", while "-1" would show as "0".
    const QString shown =
        ok && n < std::numeric_limits<qlonglong>::max() ? QString::number(n + 1) : suffix;
    // For "notes#2" this gives the notes title, then " · 3".
    return title + QStringLiteral(" · ") + shown;
}

} // namespace corvant::workspace
