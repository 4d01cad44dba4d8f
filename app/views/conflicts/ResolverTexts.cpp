/*
 * Holds the resolver's wording in Russian, Ukrainian and English and returns it for a locale. A
 * private switch maps each ResolverText to a triple of UTF-16 literals. resolverText converts all
 * three to QString and leaves the choice among them to setupText with the given locale. Nothing is
 * cached, so each call builds the text afresh for the locale it is given.
 */
#include "views/conflicts/ResolverTexts.h"

#include "ui/i18n/Localisation.h"

namespace corvant {

namespace {

// The fields point to string literals with static storage, so a returned Texts never dangles. The
// field order is the order in which resolverText passes the strings on.
struct Texts {
    const char16_t* russian;
    const char16_t* ukrainian;
    const char16_t* english;
};

// clang-format off
Texts texts(ResolverText text) {
    // The switch has no default, so a ResolverText value added without a case here can be reported
    // by the compiler's switch warnings instead of silently reaching the empty return.
    switch (text) {
    case ResolverText::Title:
        return {u"Разрешение конфликта", u"Розв’язання конфлікту", u"Resolve conflict"};
    case ResolverText::Description:
        // The longest text. Its last sentence warns that for stash and revert the current and
        // incoming sides follow the operation being run.
        return {u"Выбирайте стороны для отдельных блоков или редактируйте результат. Кнопки под версиями заменяют весь файл. При stash/revert стороны соответствуют выполняемой операции.",
                u"Вибирайте боки для окремих блоків або редагуйте результат. Кнопки під версіями замінюють увесь файл. Для stash/revert боки відповідають поточній операції.",
                u"Choose sides for individual blocks or edit the result. Buttons below the versions replace the entire file. For stash/revert, sides reflect the operation being performed."};
    case ResolverText::Save:
        return {u"Сохранить и отметить решённым", u"Зберегти й позначити розв’язаним", u"Save and mark resolved"};
    case ResolverText::Reload:
        return {u"Обновить версии", u"Оновити версії", u"Reload versions"};
    case ResolverText::Close:
        return {u"Закрыть", u"Закрити", u"Close"};
    case ResolverText::Resolved:
        return {u"Конфликт разрешён.", u"Конфлікт розв’язано.", u"Conflict resolved."};
    case ResolverText::Loading:
        return {u"Читаю версии…", u"Читаю версії…", u"Reading versions…"};
    case ResolverText::Unavailable:
        return {u"Версии недоступны.", u"Версії недоступні.", u"Versions unavailable."};
    case ResolverText::CurrentPanel:
        return {u"Текущая версия", u"Поточна версія", u"Current version"};
    case ResolverText::IncomingPanel:
        return {u"Входящая версия", u"Вхідна версія", u"Incoming version"};
    // The panel title and the tab title share one wording but stay separate keys, so either can
    // change alone.
    case ResolverText::ResultPanel:
    case ResolverText::ResultTab:
        return {u"Результат", u"Результат", u"Result"};
    case ResolverText::TabsName:
        return {u"Версии и результат", u"Версії та результат", u"Versions and result"};
    case ResolverText::CurrentTab:
        return {u"Текущая", u"Поточна", u"Current"};
    case ResolverText::IncomingTab:
        return {u"Входящая", u"Вхідна", u"Incoming"};
    case ResolverText::BlockLabel:
        return {u"Первый неразрешённый блок:", u"Перший нерозв’язаний блок:", u"First unresolved block:"};
    // The block buttons use masculine forms in Russian and Ukrainian to agree with the word for
    // block. CurrentTab and IncomingTab use feminine forms to agree with the word for version,
    // while English uses the same word for both.
    case ResolverText::BlockCurrent:
        return {u"Текущий", u"Поточний", u"Current"};
    case ResolverText::BlockIncoming:
        return {u"Входящий", u"Вхідний", u"Incoming"};
    case ResolverText::BlockBoth:
        return {u"Оба", u"Обидва", u"Both"};
    case ResolverText::UseVersion:
        return {u"Использовать эту версию", u"Використати цю версію", u"Use this version"};
    case ResolverText::AbsentSide:
        return {u"Файл отсутствует на этой стороне.", u"Файл відсутній на цьому боці.", u"The file is absent on this side."};
    case ResolverText::BinarySide:
        // Shown in place of a side's text that cannot be displayed, pointing the user to taking
        // the version whole.
        return {u"Бинарные данные или текст не в UTF-8. Доступен выбор версии целиком.",
                u"Бінарні дані або текст не в UTF-8. Можна вибрати версію цілком.",
                u"Binary data or non-UTF-8 text. You can choose the entire version."};
    case ResolverText::Shortened:
        return {u"Предпросмотр сокращён; выбирается полный файл.",
                u"Попередній перегляд скорочено; вибирається повний файл.",
                u"Preview shortened; choosing uses the complete file."};
    case ResolverText::DeleteResult:
        return {u"Результат: удалить файл.", u"Результат: видалити файл.", u"Result: delete the file."};
    case ResolverText::ChooseHint:
        return {u"Выберите одну из версий целиком.", u"Виберіть одну з версій цілком.", u"Choose one of the complete versions."};
    case ResolverText::Chosen:
        return {u"Выбрана полная версия файла.", u"Вибрано повну версію файлу.", u"The complete file version is selected."};
    case ResolverText::DiscardQuestion:
        return {u"Отбросить несохранённый результат?", u"Відкинути незбережений результат?", u"Discard the unsaved result?"};
    case ResolverText::KeepEditing:
        return {u"Остаться", u"Залишитися", u"Keep editing"};
    case ResolverText::Discard:
        return {u"Отбросить", u"Відкинути", u"Discard"};
    // Paired with DeleteAndStage below, the button that names the action this question asks about.
    case ResolverText::DeleteQuestion:
        return {u"Удалить файл и отметить конфликт решённым?",
                u"Видалити файл і позначити конфлікт розв’язаним?",
                u"Delete the file and mark the conflict resolved?"};
    case ResolverText::DeleteAndStage:
        return {u"Удалить и добавить в индекс", u"Видалити й додати до індексу", u"Delete and stage"};
    case ResolverText::OpenExternal:
        return {u"Открыть во внешнем редакторе", u"Відкрити в зовнішньому редакторі", u"Open in external editor"};
    case ResolverText::MarkResolved:
        return {u"Отметить решённым", u"Позначити розв’язаним", u"Mark as resolved"};
    // Spells out that the file is staged as it is now, unlike Save, which writes and stages the
    // edited result.
    case ResolverText::MarkResolvedQuestion:
        return {u"Добавить файл в индекс в его нынешнем виде и отметить конфликт решённым?",
                u"Додати файл до індексу в нинішньому вигляді й позначити конфлікт розв’язаним?",
                u"Stage the file as it is now and mark the conflict resolved?"};
    case ResolverText::ResolvedAndStaged:
        return {u"Конфликт разрешён, файл добавлен в индекс. Завершите текущую операцию.",
                u"Конфлікт розв’язано, файл додано до індексу. Завершіть поточну операцію.",
                u"Conflict resolved and staged. Complete the current operation."};
    // Tab is typed into the text, so this tells the user that Ctrl+Tab is the way to leave the
    // editor.
    case ResolverText::EditorKeys:
        return {u"Tab вставляет табуляцию; Ctrl+Tab переходит к следующему элементу.",
                u"Tab вставляє табуляцію; Ctrl+Tab переходить до наступного елемента.",
                u"Tab inserts a tab; Ctrl+Tab moves to the next control."};
    }
    // Reached only for a value outside the named enumerators, such as one cast from an integer.
    // The three empty literals keep resolverText from reading null pointers.
    return {u"", u"", u""};
}
// clang-format on

} // namespace

// All three literals are converted, not only the one shown, because the choice is made inside
// setupText.
QString resolverText(const QLocale& locale, ResolverText text) {
    const Texts picked = texts(text);
    return setupText(locale, QString::fromUtf16(picked.russian),
                     QString::fromUtf16(picked.ukrainian), QString::fromUtf16(picked.english));
}

} // namespace corvant
