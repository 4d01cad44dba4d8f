// The catalogue beyond the text tables: what the reverse table leaves out or adds, the
// prefixed keys, the prefix translations and the rewrite rules for messages that are built at
// run time from Russian pieces.

#include "ui/i18n/Catalogue.h"
#include "ui/i18n/Plural.h"

#include <QString>

namespace corvant::catalogue {

namespace {

using enum RewriteKind;

// Keys kept out of the reverse table, so their Russian text is never mapped back to them; the
// static_assert below pins the list at 23 entries, and changing the list means changing that
// count.
constexpr QStringView withoutReverse[] = {
    u"addRepositoryReadme",    u"commitMessageLabel",
    u"componentLicenses",      u"copyrightHolder",
    u"copyrightHolderHint",    u"copyrightHolderRequired",
    u"createInitialCommit",    u"focusCommitShortcut",
    u"initialCommitHint",      u"keyboardShortcuts",
    u"navigationMenu",         u"noRepositoryGitignore",
    u"noRepositoryLicense",    u"openRepositoryShortcut",
    u"previewRepositoryFiles", u"refreshRepositoryShortcut",
    u"removeFromRecent",       u"repositoryGitignore",
    u"repositoryLicense",      u"repositoryReadmeHint",
    u"resolveConflict",        u"stageFileLabel",
    u"viewFileDiff",
};
static_assert(std::size(withoutReverse) == 23);

// clang-format off
constexpr EarlierWording earlier[] = {
    {u"Нет upstream", u"noUpstreamBranch"},
    {u"Заменить историю remote", u"replaceRemoteHistory"},
    {u"Отметьте файлы для коммита · нажмите на имя, чтобы увидеть diff", u"selectFilesToCommitClickAFilenameTo"},
    {u"Есть неразрешённые конфликты. Откройте diff, исправьте файлы во внешнем редакторе и добавьте их в индекс.", u"thereAreUnresolvedConflictsOpenTheDiffResolve"},
    {u"Незакоммиченные изменения", u"uncommittedChanges"},
    {u"Рабочая копия чистая", u"workingTreeIsClean"},
};
// clang-format on

constexpr QStringView prefixed[] = {u"starterFileExists",
                                    u"repositoryCreatedPartially",
                                    u"notAGitRepository",
                                    u"repositoryOwnedByAnotherUser",
                                    u"gitIsNotInstalledOrWasNotFound",
                                    u"discardCopyFailed",
                                    u"undoFileChanged",
                                    u"undoCopyMissing",
                                    u"discardedToTrash",
                                    u"discardedToFolder"};

// clang-format off
constexpr PrefixTranslation prefixRows[] = {
    {u"Откат отменён: локальный игнорируемый файл может быть перезаписан: ",
     u"Відкіт скасовано: локальний ігнорований файл може бути перезаписано: ",
     u"Rollback cancelled: a local ignored file could be overwritten: "},
    {u"Не удалось выбрать папку: ", u"Не вдалося вибрати теку: ", u"Could not select folder: "},
    {u"Операция отменена: локальный игнорируемый файл может быть перезаписан: ",
     u"Операцію скасовано: локальний ігнорований файл може бути перезаписано: ",
     u"Operation cancelled: a local ignored file could be overwritten: "},
    {u"Имя не в кодировке UTF-8, Corvant не может передать его Git без искажений: ",
     u"Назва не в кодуванні UTF-8, тож Corvant не може передати її Git без спотворень: ",
     u"The name is not valid UTF-8, so Corvant cannot pass it to Git unchanged: "},
};

// Shared by the Ukrainian and English rules; the groups are the branch, the commit and the text
// after the dash. Both results drop the final question sentence and end the first sentence with a
// question mark instead.
constexpr QStringView rollbackQuestion =
    u"^Ветка «(.+)» будет перемещена к коммиту (.+) — (.+)\\.\\n\\nВсе более новые коммиты исчезнут из истории этой локальной ветки\\. Удалённая ветка не изменится\\. Продолжить\\?$";

// Only the English rules use this pattern.
constexpr QStringView deleteBranchQuestion =
    u"^Локальная ветка «(.+)» будет удалена\\. Git не удалит её, если в ней есть неслитые коммиты\\.$";

// One group, the remote branch name, which both results reuse as $1.
constexpr QStringView forcePushQuestion =
    u"^Чтобы опубликовать откат, можно заменить историю удалённой ветки «(.+)» состоянием локальной ветки\\. Коммиты, которых нет локально, будут удалены с remote\\. Операция использует --force-with-lease и будет отклонена, если remote изменился после последнего получения данных\\. Продолжить\\?$";

// The commits a forced push would remove follow as lines "<short hash>  <subject>".
constexpr QStringView rewrittenBranchQuestion =
    u"^Локальная ветка «(.+)» переписана \\(например, откатом\\), а в удалённой ветке остались коммиты, которых нет локально\\. Принудительная отправка удалит с remote эти коммиты:\\n\\n([\\s\\S]+)\\n\\nОперация использует --force-with-lease и --force-if-includes и будет отклонена, если remote изменился после последнего получения данных\\. Заменить историю remote\\?$";

// Tried in the listed order, so where rules overlap the order counts. A Pattern maps the whole
// text, e.g. "В индексе: 3 из 5" becomes "В індексі: 3 із 5"; a Wrap keeps the middle, e.g.
// "Добавляю a.txt в индекс…" becomes "Додаю a.txt до індексу…".
constexpr Rewrite ukrainianRules[] = {
    {Pattern, u"^В индексе: (\\d+) из (\\d+)$", {}, u"В індексі: $1 із $2", {}},
    {Pattern, u"^(\\d+) файлов изменено$", {}, u"Змінено файлів: $1", {}},
    {Pattern, u"^(\\d+) веток  ·  (\\d+) изменений$", {}, u"$1 гілок · $2 змін", {}},
    {Pattern, u"^Удалена: (.+)$", {}, u"Видалено: $1", {}},
    {Pattern, u"^Ветка «(.+)» будет влита в «(.+)»\\.$", {}, u"Гілку «$1» буде злито до «$2».", {}},
    {Pattern, u"^Удалить ветку (.+)$", {}, u"Видалити гілку $1", {}},
    {Pattern, u"^Тег (.+) создан$", {}, u"Тег $1 створено", {}},
    {Pattern, u"^Тег (.+) отправлен в (.+)$", {}, u"Тег $1 надіслано до $2", {}},
    {Pattern, u"^Ветка (.+) слита в (.+)$", {}, u"Гілку $1 злито до $2", {}},
    {Pattern, u"^И ещё (\\d+) тегов$", {}, u"І ще тегів: $1", {}},
    {Pattern, u"^Тег будет создан на текущем коммите \\((.+)\\)\\.$", {}, u"Тег буде створено на поточному коміті ($1).", {}},
    {Pattern, rollbackQuestion, {}, u"Гілку «$1» буде переміщено до коміту $2 — $3?\n\nУсі новіші коміти зникнуть з історії цієї локальної гілки. Віддалена гілка не зміниться.", {}},
    {Prefix, u"Не удалось загрузить историю: ", {}, u"Не вдалося завантажити історію: ", {}},
    {Prefix, u"Файл настроек не читается, он сохранён как ", {}, u"Файл налаштувань не читається, його збережено як ", {}},
    {Prefix, u"Файл настроек не читается и не переименован: ", {}, u"Файл налаштувань не читається і не перейменований: ", {}},
    {Prefix, u"В файле настроек пропущены поля неверного типа: ", {}, u"У файлі налаштувань пропущено поля хибного типу: ", {}},
    {Prefix, u"Не удалось сохранить настройки: ", {}, u"Не вдалося зберегти налаштування: ", {}},
    {Prefix, u"Ветка удалена, но событие не сохранено: ", {}, u"Гілку видалено, але подію не збережено: ", {}},
    {Prefix, u"Не удалось обновить состояние репозитория: ", {}, u"Не вдалося оновити стан репозиторію: ", {}},
    {Prefix, u"Не удалось выбрать папку: ", {}, u"Не вдалося вибрати теку: ", {}},
    {Prefix, u"Не удалось открыть выбор папки: ", {}, u"Не вдалося відкрити вибір теки: ", {}},
    {Prefix, u"Папка не найдена: ", {}, u"Теку не знайдено: ", {}},
    {Prefix, u"Git остановлен сигналом ", {}, u"Git зупинено сигналом ", {}},
    {Pattern, u"^Операция отменена\\.$", {}, u"Операцію скасовано.", {}},
    {Pattern, u"^Git ничего не сообщал (\\d+) сек\\.; операция остановлена\\.$", {}, u"Git нічого не повідомляв $1 с; операцію зупинено.", {}},
    {Pattern, u"^Git ничего не сообщал (\\d+) мс; операция остановлена\\.$", {}, u"Git нічого не повідомляв $1 мс; операцію зупинено.", {}},
    {Prefix, u"Другой процесс Git держит блокировку: ", {}, u"Інший процес Git тримає блокування: ", {}},
    {Prefix, u"Не удалось открыть diff: ", {}, u"Не вдалося відкрити diff: ", {}},
    {Prefix, u"Удалена: ", {}, u"Видалено: ", {}},
    {Prefix, u"Создаю тег ", {}, u"Створюю тег ", {}},
    {Prefix, u"Отправляю тег ", {}, u"Надсилаю тег ", {}},
    {Prefix, u"Сливаю ветку ", {}, u"Зливаю гілку ", {}},
    {Wrap, u"Добавляю ", u" в индекс…", u"Додаю ", u" до індексу…"},
    {Wrap, u"Убираю ", u" из индекса…", u"Прибираю ", u" з індексу…"},
    {Pattern, u"^Удаляю ветку…$", {}, u"Видаляю гілку…", {}},
    {Pattern, forcePushQuestion, {}, u"Щоб опублікувати відкат, можна замінити історію віддаленої гілки «$1» станом локальної гілки. Коміти, яких немає локально, буде видалено з remote. Операція використовує --force-with-lease і буде відхилена, якщо remote змінився після останнього отримання даних. Продовжити?", {}},
    {Pattern, rewrittenBranchQuestion, {}, u"Локальну гілку «$1» переписано (наприклад, відкотом), а у віддаленій гілці лишилися коміти, яких немає локально. Примусове надсилання видалить з remote ці коміти:\n\n$2\n\nОперація використовує --force-with-lease і --force-if-includes і буде відхилена, якщо remote змінився після останнього отримання даних. Замінити історію remote?", {}},
};

// Prefix rows that have `then` pairs replace the prefix and then the first occurrence of each
// `from`, in order. For example, "Не удалось проверить доступ к remote «origin» по SSH (…).
// Проверьте интернет, SSH-ключ и права доступа к репозиторию." ends as "Could not verify access to
// remote “origin” over SSH (…). Check your internet connection, SSH key, and repository
// permissions." The English Wraps drop the index words: "Добавляю a.txt в индекс…" becomes
// "Staging a.txt…".
constexpr Rewrite englishRules[] = {
    {Pattern, u"^В индексе: (\\d+) из (\\d+)$", {}, u"Staged: $1 of $2", {}},
    {Pattern, u"^(\\d+) файлов изменено$", {}, u"$1 files changed", {}},
    {Pattern, u"^(\\d+) веток  ·  (\\d+) изменений$", {}, u"$1 branches · $2 changes", {}},
    {Pattern, u"^Ветка «(.+)» будет влита в «(.+)»\\.$", {}, u"Branch “$1” will be merged into “$2”.", {}},
    {Pattern, u"^Удалить ветку (.+)$", {}, u"Delete branch $1", {}},
    {Pattern, u"^Тег (.+) создан$", {}, u"Tag $1 created", {}},
    {Pattern, u"^Тег (.+) отправлен в (.+)$", {}, u"Tag $1 pushed to $2", {}},
    {Pattern, u"^Ветка (.+) слита в (.+)$", {}, u"Branch $1 merged into $2", {}},
    {Pattern, rollbackQuestion, {}, u"Move branch “$1” to commit $2 — $3?\n\nAll newer commits will disappear from this local branch history. The remote branch will not change.", {}},
    {Pattern, deleteBranchQuestion, {}, u"Local branch “$1” will be deleted. Git will refuse if it contains unmerged commits.", {}},
    {Pattern, u"^Тег будет создан на текущем коммите \\((.+)\\)\\.$", {}, u"The tag will be created at the current commit ($1).", {}},
    {Pattern, u"^И ещё (\\d+) тегов$", {}, u"And $1 more tags", {}},
    {Prefix, u"Не удалось загрузить историю: ", {}, u"Could not load history: ", {}},
    {Prefix, u"Файл настроек не читается, он сохранён как ", {}, u"The settings file cannot be read; it was kept as ", {}},
    {Prefix, u"Файл настроек не читается и не переименован: ", {}, u"The settings file cannot be read and was not renamed: ", {}},
    {Prefix, u"В файле настроек пропущены поля неверного типа: ", {}, u"Settings fields of the wrong type were skipped: ", {}},
    {Prefix, u"Не удалось сохранить настройки: ", {}, u"Could not save settings: ", {}},
    {Prefix, u"Ветка удалена, но событие не сохранено: ", {}, u"Branch deleted, but the event was not saved: ", {}},
    {Prefix, u"Не удалось обновить состояние репозитория: ", {}, u"Could not refresh repository state: ", {}},
    {Prefix, u"Не удалось открыть выбор папки: ", {}, u"Could not open folder picker: ", {}},
    {Prefix, u"Папка не найдена: ", {}, u"Folder not found: ", {}},
    {Prefix, u"Git остановлен сигналом ", {}, u"Git was stopped by signal ", {}},
    {Pattern, u"^Операция отменена\\.$", {}, u"Operation cancelled.", {}},
    {Pattern, u"^Git ничего не сообщал (\\d+) сек\\.; операция остановлена\\.$", {}, u"Git reported nothing for $1 s; the operation was stopped.", {}},
    {Pattern, u"^Git ничего не сообщал (\\d+) мс; операция остановлена\\.$", {}, u"Git reported nothing for $1 ms; the operation was stopped.", {}},
    {Prefix, u"Другой процесс Git держит блокировку: ", {}, u"Another git process holds the lock: ", {}},
    {Prefix, u"Слишком частый поиск. Повторите через ", {}, u"Search rate limit reached. Try again in ", {}},
    {Prefix, u"Сервис ограничил поиск. Повторите через ", {}, u"Search rate limit reached. Try again in ", {}},
    {Prefix, u"Не удалось проверить доступ к remote «", {}, u"Could not verify access to remote “", {},
     {{{u"» по SSH (", u"” over SSH ("},
       {u"). Проверьте интернет, SSH-ключ и права доступа к репозиторию.", u"). Check your internet connection, SSH key, and repository permissions."}}}},
    {Prefix, u"3. Проверьте доступ командой ssh -T git@", {}, u"3. Test access with ssh -T git@", {},
     {{{u", затем убедитесь, что remote использует SSH URL.", u", then make sure the remote uses an SSH URL."}, {}}}},
    {Prefix, u"Удалена: ", {}, u"Deleted: ", {}},
    {Prefix, u"Не удалось проверить SSH-доступ к ", {}, u"Could not verify SSH access to ", {}},
    {Wrap, u"Добавляю ", u" в индекс…", u"Staging ", u"…"},
    {Wrap, u"Убираю ", u" из индекса…", u"Unstaging ", u"…"},
    {Prefix, u"Не удалось открыть diff: ", {}, u"Could not open diff: ", {}},
    {Prefix, u"Не удалось открыть создание ветки: ", {}, u"Could not open branch creation: ", {}},
    {Prefix, u"Не удалось открыть окно клонирования: ", {}, u"Could not open the clone dialog: ", {}},
    {Prefix, u"Создаю тег ", {}, u"Creating tag ", {}},
    {Prefix, u"Отправляю тег ", {}, u"Pushing tag ", {}},
    {Prefix, u"Сливаю ветку ", {}, u"Merging branch ", {}},
    {Prefix, u"Откатываю ветку к ", {}, u"Resetting branch to ", {}},
    {Pattern, u"^Удаляю ветку…$", {}, u"Deleting branch…", {}},
    {Pattern, forcePushQuestion, {}, u"To publish the rollback, the history of the remote branch “$1” can be replaced with the local branch. Commits that are not present locally will be removed from the remote. The operation uses --force-with-lease and is refused if the remote changed since the last fetch. Continue?", {}},
    {Pattern, rewrittenBranchQuestion, {}, u"The local branch “$1” was rewritten (for example, by a rollback), and the remote branch still has commits that are not present locally. A forced push removes these commits from the remote:\n\n$2\n\nThe operation uses --force-with-lease and --force-if-includes and is refused if the remote changed since the last fetch. Replace the remote history?", {}},
};
// clang-format on

static_assert(std::size(ukrainianRules) == 37);
// Each rule list is pinned at its count, 37 Ukrainian and 44 English, so adding or removing a rule
// means changing its assert.
static_assert(std::size(englishRules) == 44);

// Each row matches a start, a decimal count and an end. For example, "Git-команда не завершилась
// за 30 сек." matches the first row with the count 30, and the second row, which has the same
// start, is told apart by its " мс." end.
const CountedRewrite countedRows[] = {
    {u"Git-команда не завершилась за ", u" сек.", &phrase::gitTimeoutSeconds},
    {u"Git-команда не завершилась за ", u" мс.", &phrase::gitTimeoutMilliseconds},
    {u"Слишком частый поиск. Повторите через ", u" сек.", &phrase::searchRateLimited},
    {u"Сервис ограничил поиск. Повторите через ", u" сек.", &phrase::serviceRateLimited},
};

} // namespace

// Russian falls through to the Russian table, as does any value outside the three listed.
std::span<const Entry> texts(Language language) {
    switch (language) {
    case Language::English:
        return detail::englishTexts();
    case Language::Ukrainian:
        return detail::ukrainianTexts();
    case Language::Russian:
        break;
    }
    return detail::russianTexts();
}

// These accessors return spans over static arrays, valid for the whole run.
std::span<const QStringView> keysWithoutReverseEntry() {
    return withoutReverse;
}

std::span<const EarlierWording> earlierWordings() {
    return earlier;
}

// Built on first call; static initialisation makes that happen once even across threads.
const QHash<QStringView, QStringView>& reverseTable() {
    static const QHash<QStringView, QStringView> table = [] {
        QHash<QStringView, QStringView> result;
        // A key is left out when it is listed in withoutReverse or has an earlier wording, since a
        // reworded key is to be found by its earlier text only.
        const auto excluded = [](QStringView key) {
            for (QStringView other : withoutReverse) {
                if (other == key)
                    return true;
            }
            for (const EarlierWording& row : earlier) {
                if (row.key == key)
                    return true;
            }
            return false;
        };
        for (const Entry& entry : detail::russianTexts()) {
            // When several keys share one Russian text, the first in table order keeps it; later
            // ones are skipped rather than overwriting it.
            if (!excluded(entry.key) && !result.contains(entry.text))
                result.insert(entry.text, entry.key);
        }
        // insert overwrites, so an earlier wording equal to another key's current text maps to the
        // reworded key.
        for (const EarlierWording& row : earlier)
            result.insert(row.text, row.key);
        return result;
    }();
    return table;
}

std::span<const QStringView> prefixedKeys() {
    return prefixed;
}

std::span<const PrefixTranslation> prefixTranslations() {
    return prefixRows;
}

std::span<const CountedRewrite> countedRewrites() {
    return countedRows;
}

// Russian gets an empty span: Russian text has no rewrite rules.
std::span<const Rewrite> rewrites(Language language) {
    switch (language) {
    case Language::English:
        return englishRules;
    case Language::Ukrainian:
        return ukrainianRules;
    case Language::Russian:
        break;
    }
    return {};
}

} // namespace corvant::catalogue
