/*
 * Gives the Russian texts the engine puts into results and previews, looked up by the textKey
 * catalogue keys, plus two refusal messages that carry a path or name. A hash table built once
 * maps each key to its text. engineText reads that table and falls back to the key itself. The two
 * refusal functions do not use the table: each joins a fixed sentence with the text passed in.
 */
#include "git/GitTexts.h"

#include <QHash>

namespace corvant {

namespace {

// Returns a reference to one static table, so a lookup neither rebuilds nor copies it; in this
// file only engineText reads it.
const QHash<QString, QString>& texts() {
    // Initialised once, on the first call. Each textKey constant becomes a QString key through
    // QLatin1String, so lookups by plain QString keys match. The grouping comments follow the
    // groups of the header.
    static const QHash<QString, QString> table = {
        {QLatin1String(textKey::finishGitOperationFirst),
         QStringLiteral("Сначала завершите или отмените текущую операцию Git.")},
        {QLatin1String(textKey::cleanWorkingTreeRequired),
         QStringLiteral("Сначала сделайте коммит или сохраните изменения в stash. Рабочая папка "
                        "должна быть чистой.")},
        {QLatin1String(textKey::resolveConflictsFirst),
         QStringLiteral("Сначала разрешите конфликты.")},
        {QLatin1String(textKey::revertNeedsBranch),
         QStringLiteral("Для revert переключитесь на локальную ветку.")},
        {QLatin1String(textKey::chooseMergeParent),
         QStringLiteral("Выберите основного родителя merge-коммита.")},
        {QLatin1String(textKey::invalidCommit), QStringLiteral("Некорректный коммит.")},
        {QLatin1String(textKey::theFileHasBeenMovedOrDeleted),
         QStringLiteral("Файл уже перемещён или удалён.")},
        {QLatin1String(textKey::symbolicLinkTextDiffIsUnavailable),
         QStringLiteral("Символическая ссылка — текстовый diff недоступен.")},
        {QLatin1String(textKey::theFileIsLargerThan1MBPreview),
         QStringLiteral("Файл больше 1 МБ. Для безопасности предпросмотр большого нового файла "
                        "отключён.")},
        {QLatin1String(textKey::binaryFileTextDiffIsUnavailable),
         QStringLiteral("Бинарный файл — текстовый diff недоступен.")},
        {QLatin1String(textKey::previewLimitedTo1000Lines),
         QStringLiteral("… предпросмотр ограничен 1000 строками")},
        {QLatin1String(textKey::couldNotLoadTheFileDiff),
         QStringLiteral("Не удалось получить diff файла.")},
        {QLatin1String(textKey::invalidBranchName),
         QStringLiteral("Git не примет такое имя ветки: без пробелов, «..», «//», «@{» и символов "
                        "~ ^ : ? * [ \\; не «@» и не «HEAD»; не начинается с «-», «/» или «.» и не "
                        "заканчивается на «/», «.» или «.lock».")},
        {QLatin1String(textKey::bareRepositoryIsNotSupported),
         QStringLiteral("Это bare-репозиторий: у него нет рабочей папки. Corvant работает только с "
                        "репозиториями, у которых она есть.")},
        // Remotes and stash.
        {QLatin1String(textKey::cannotPushSwitchToALocalBranchFirst),
         QStringLiteral("Нельзя отправить изменения: сначала переключитесь на локальную ветку.")},
        {QLatin1String(textKey::thisBranchHasNoUpstreamAddTheOrigin),
         QStringLiteral("У этой ветки нет upstream. Добавьте удалённый репозиторий origin или "
                        "настройте upstream вручную.")},
        {QLatin1String(textKey::configureAnUpstreamOrOriginRemoteBeforeUsing),
         QStringLiteral("Для безопасной принудительной отправки настройте upstream или remote "
                        "origin.")},
        {QLatin1String(textKey::doNotPutAPasswordOrTokenIn),
         QStringLiteral("Не добавляйте пароль или токен в URL репозитория. Настройте credential "
                        "helper Git или используйте SSH-ключ.")},
        {QLatin1String(textKey::stashNoLongerExists),
         QStringLiteral("Этот stash больше не существует. Обновите список.")},
        {QLatin1String(textKey::stashNeedsFirstCommit),
         QStringLiteral("Для stash нужен хотя бы один коммит.")},
        {QLatin1String(textKey::noChangesToStash),
         QStringLiteral("Нет изменений для сохранения в stash.")},
        {QLatin1String(textKey::stashAppliedButRetained),
         QStringLiteral("Изменения восстановлены, но запись stash удалить не удалось. Она "
                        "сохранена в списке.")},
        {QLatin1String(textKey::forcePushNeedsNewerGit),
         QStringLiteral("Для безопасной принудительной отправки нужен Git 2.30 или новее. "
                        "Обновите Git и повторите.")},
        // Lines, discards, amend.
        {QLatin1String(textKey::noLinesChosen),
         QStringLiteral("Не выбрано ни одной добавленной или удалённой строки.")},
        {QLatin1String(textKey::binaryWholeFileOnly),
         QStringLiteral("Бинарный файл можно добавить в индекс, убрать из него или отменить "
                        "только целиком.")},
        {QLatin1String(textKey::submoduleWholeOnly),
         QStringLiteral("Подмодуль можно изменить только целиком.")},
        {QLatin1String(textKey::renamedLinesWholeFile),
         QStringLiteral("Строки переименованного файла можно добавить в индекс только вместе с "
                        "файлом.")},
        {QLatin1String(textKey::diffChangedChooseAgain),
         QStringLiteral("Файл изменился после показа diff. Выберите строки заново в обновлённом "
                        "diff.")},
        {QLatin1String(textKey::diffNotReadable),
         QStringLiteral("Не удалось разобрать diff файла.")},
        {QLatin1String(textKey::discardFolderRefused),
         QStringLiteral("Папку или вложенный репозиторий здесь отменить нельзя.")},
        {QLatin1String(textKey::amendNeedsCommit),
         QStringLiteral("Исправлять нечего: коммитов ещё нет.")},
        // Pull and stopped sequences.
        {QLatin1String(textKey::pullNeedsCleanTree),
         QStringLiteral("Pull отменён: ветка разошлась с удалённой, а в рабочей папке есть "
                        "незакоммиченные изменения. Сделайте коммит, сохраните их в stash или "
                        "включите «Временно убрать локальные изменения».")},
        {QLatin1String(textKey::pullRebaseNeedsOneBranch),
         QStringLiteral("Rebase возможен только на одну ветку, а fetch отметил для слияния "
                        "несколько. Выберите слияние.")},
        {QLatin1String(textKey::pullStoppedOnConflicts),
         QStringLiteral("Pull остановился на конфликтах. Разрешите их и продолжите операцию или "
                        "отмените её.")},
        {QLatin1String(textKey::noSequenceInProgress),
         QStringLiteral("Нет незавершённого rebase, am или cherry-pick.")},
        {QLatin1String(textKey::sequenceStoppedOnConflicts),
         QStringLiteral("Операция снова остановилась на конфликтах. Разрешите их и продолжите.")},
    };
    // The table lives until program exit, so the returned reference stays valid.
    return table;
}

} // namespace

// Any key not in the table comes back unchanged. For example, engineText("invalidCommit") gives
// that key's Russian sentence, but engineText("someOtherKey") gives "someOtherKey".
QString engineText(const QString& key) {
    // The second argument of QHash::value is returned when the key is absent, which gives the
    // fallback.
    return texts().value(key, key);
}

// The path is appended as given, without quoting or escaping, right after the closing colon and
// space.
QString ignoredFileRefusal(const QString& path) {
    // Not a table entry, so engineText never produces this text and cannot map a key back to it.
    return QStringLiteral("Операция отменена: локальный игнорируемый файл может быть "
                          "перезаписан: ") +
           path;
}

// `shown` is appended unchanged, U+FFFD characters included, so the user sees the name as it was
// decoded.
QString nonUtf8NameRefusal(const QString& shown) {
    return QStringLiteral("Имя не в кодировке UTF-8, Corvant не может передать его Git без "
                          "искажений: ") +
           shown;
}

} // namespace corvant
