/*
 * Checks the translation layer: the per-language catalogue tables, localize(), which turns a
 * catalogue key or a recognised Russian message into English or Ukrainian, and the inline helpers
 * that pick one of three texts by locale. The in() helper passes explicit language flags, so most
 * checks do not depend on the process-wide language, and cleanup() resets that language after each
 * test that sets it. textOf() reads the catalogue directly and serves as the reference answer.
 * Data rows cover bare keys, keys followed by a colon or a line break, pattern rules with captured
 * parts and counted units, and texts that must come back unchanged.
 */
#include "CorvantVersion.h"
#include "git/GitTexts.h"
#include "ui/i18n/Catalogue.h"
#include "ui/i18n/Localisation.h"

#include <QSet>
#include <QtConcurrent>
#include <QtTest>

#include <numeric>

using namespace corvant;
using namespace Qt::StringLiterals;

namespace {

// The catalogue's keys in catalogue order.
const QStringList expectedKeys = {
    u"abortMerge"_s,
    u"abortRevert"_s,
    u"abortRevertWarning"_s,
    u"abortTheCurrentMerge"_s,
    u"abortingMerge"_s,
    u"addRepositoryReadme"_s,
    u"alreadyStaged"_s,
    u"applicationLocation"_s,
    u"applyStash"_s,
    u"binaryFileTextDiffIsUnavailable"_s,
    u"branch"_s,
    u"branchCreated"_s,
    u"branchDeletedEventAddedToTheGraph"_s,
    u"branchGraph"_s,
    u"branchHistoryWillAppearAfterTheFirstCommit"_s,
    u"branchName"_s,
    u"branchPoint"_s,
    u"branchSwitched"_s,
    u"branchToMerge"_s,
    u"branchUpdated"_s,
    u"branches"_s,
    u"cancel"_s,
    u"cannotDeleteTheCurrentBranch"_s,
    u"cannotPushSwitchToALocalBranchFirst"_s,
    u"changes"_s,
    u"changesPushed"_s,
    u"changesStaged"_s,
    u"checkYourSSHConnection"_s,
    u"chooseADestinationFolder"_s,
    u"chooseAFolderToCloneTheProjectInto"_s,
    u"chooseDestinationFolder"_s,
    u"chooseFolder"_s,
    u"chooseGitHubAndOrGitLabToSearch"_s,
    u"chooseMergeParent"_s,
    u"chooseRepositoryFolder"_s,
    u"chooseRepositoryPath"_s,
    u"chooseTheProjectRootFolderCorvantWillCheck"_s,
    u"clean"_s,
    u"cleanWorkingTreeRequired"_s,
    u"clone"_s,
    u"cloneFromURL"_s,
    u"cloneRepository"_s,
    u"cloningRepository"_s,
    u"close"_s,
    u"comingSoon"_s,
    u"commitActions"_s,
    u"commitCreated"_s,
    u"commitHistory"_s,
    u"commitMessage"_s,
    u"commitMessageLabel"_s,
    u"commitOrDiscardYourUncommittedChangesFirst"_s,
    u"comparisonParent"_s,
    u"componentLicenses"_s,
    u"configureAnUpstreamOrOriginRemoteBeforeUsing"_s,
    u"configureAuthorBeforeInit"_s,
    u"confirmRevert"_s,
    u"conflict"_s,
    u"connecting"_s,
    u"continueRevert"_s,
    u"copyPreview"_s,
    u"copyrightHolder"_s,
    u"copyrightHolderHint"_s,
    u"copyrightHolderRequired"_s,
    u"couldNotLoadCommitHistory"_s,
    u"couldNotLoadHistory"_s,
    u"couldNotLoadResults"_s,
    u"couldNotLoadTheFileDiff"_s,
    u"couldNotOpenTheFolderPicker"_s,
    u"couldNotReachTheServiceCheckYourInternet"_s,
    u"couldNotVerifySSHAccessTo"_s,
    u"couldNotVerifyTheGitRepositoryInThis"_s,
    u"create"_s,
    u"createAVersionTagFirst"_s,
    u"createBranch"_s,
    u"createCommit"_s,
    u"createInitialCommit"_s,
    u"createRepository"_s,
    u"createTag"_s,
    u"creatingBranch"_s,
    u"creatingCommit"_s,
    u"currentBranch"_s,
    u"currentBranchMovedToTheSelectedCommit"_s,
    u"currentPROJECT"_s,
    u"darkTheme"_s,
    u"delete"_s,
    u"deleteBranch"_s,
    u"deleteBranch2"_s,
    u"deleted"_s,
    u"doNotPutAPasswordOrTokenIn"_s,
    u"documentation"_s,
    u"done"_s,
    u"dropStash"_s,
    u"dropStashWarning"_s,
    u"emptyStashes"_s,
    u"enterABranchName"_s,
    u"enterAKeywordAndSelectSearch"_s,
    u"enterAVersionForExampleV100"_s,
    u"enterTheRepositoryHTTPSOrSSHURL"_s,
    u"fetchingUpdates"_s,
    u"fileStaged"_s,
    u"fileUnstaged"_s,
    u"finishGitOperationFirst"_s,
    u"focusCommitShortcut"_s,
    u"forExampleQuasarGameEngineCli"_s,
    u"gitCouldNotCloneTheRepository"_s,
    u"gitIsNotInstalledOrWasNotFound"_s,
    u"gitMadeClearer"_s,
    u"gitMustBeInstalledAndAvailableInPATH"_s,
    u"gitNotFound"_s,
    u"gitReturnedAFilenameOrTextThatIs"_s,
    u"gitWillAbortTheUnfinishedMergeSaveAny"_s,
    u"gotIt"_s,
    u"graph"_s,
    u"ifYouDoNotWantToConfigureSSH"_s,
    u"ignoredFilesWouldBeOverwritten"_s,
    u"includeFileInCommit"_s,
    u"includeUntracked"_s,
    u"indexCleared"_s,
    u"initExplanation"_s,
    u"initialBranch"_s,
    u"initialCommitHint"_s,
    u"invalidCommit"_s,
    u"invalidStarterFile"_s,
    u"corvantUsesGitToWorkWithRepositoriesInstall"_s,
    u"corvantVersion"_s,
    u"corvantWillCreateAFolderNamedAfterThe"_s,
    u"keepAsIs"_s,
    u"keyboardShortcuts"_s,
    u"language"_s,
    u"lightTheme"_s,
    u"loadMore"_s,
    u"mainlineParent"_s,
    u"makeSureTheConflictIsResolvedAndConflict"_s,
    u"markConflictResolvedAndStageFile"_s,
    u"merge"_s,
    u"merge2"_s,
    u"mergeAborted"_s,
    u"mergeBranch"_s,
    u"mergeBranches"_s,
    u"mergeInProgress"_s,
    u"mergeRevertWarning"_s,
    u"message"_s,
    u"message1CreateAKeyIfYouDoNot"_s,
    u"message2AddTheContentsOfSshIdEd25519"_s,
    u"more"_s,
    u"navigationMenu"_s,
    u"newBranch"_s,
    u"newFile"_s,
    u"newVersionTag"_s,
    u"noBranchesFound"_s,
    u"noChangesFoundForThisFile"_s,
    u"noChangesToStash"_s,
    u"noCommitFiles"_s,
    u"noCommitsYet"_s,
    u"noRemoteIsConfiguredForPushingTags"_s,
    u"noRepositoryGitignore"_s,
    u"noRepositoryLicense"_s,
    u"noResultsFound"_s,
    u"noTagsYetCreateATagToMark"_s,
    u"noUpstreamBranch"_s,
    u"openAGitRepositoryFirst"_s,
    u"openALocalProjectAndManageBranchesChanges"_s,
    u"openALocalRepository"_s,
    u"openAProjectFolderOrCloneARepository"_s,
    u"openBranchGraph"_s,
    u"openHistory"_s,
    u"openRepositoryShortcut"_s,
    u"openingRepository"_s,
    u"operationRunning"_s,
    u"parentFolder"_s,
    u"patchTruncated"_s,
    u"popStash"_s,
    u"popStashWarning"_s,
    u"previewLimitedTo1000Lines"_s,
    u"previewRepositoryFiles"_s,
    u"privacyPolicy"_s,
    u"profile"_s,
    u"projectSearch"_s,
    u"publish"_s,
    u"pullingChanges"_s,
    u"push"_s,
    u"pushTag"_s,
    u"pushingChanges"_s,
    u"quickSetup"_s,
    u"recentREPOSITORIES"_s,
    u"recentlyOpenedProjectsWillAppearHere"_s,
    u"refresh"_s,
    u"refreshRepositoryShortcut"_s,
    u"releaseDescription"_s,
    u"releaseTag"_s,
    u"removeFromRecent"_s,
    u"replaceRemoteHistory"_s,
    u"repository"_s,
    u"repositoryAlreadyExists"_s,
    u"repositoryCloned"_s,
    u"repositoryCreatedPartially"_s,
    u"repositoryFolder"_s,
    u"repositoryGitignore"_s,
    u"repositoryLicense"_s,
    u"repositoryReadmeHint"_s,
    u"resetBranch"_s,
    u"resetIsAvailableOnlyOnALocalBranch"_s,
    u"resetTheCurrentBranch"_s,
    u"resetToThisCommit"_s,
    u"resettingBranchTo"_s,
    u"resolveConflict"_s,
    u"resolveConflictsFirst"_s,
    u"retry"_s,
    u"revertAction"_s,
    u"revertCommit"_s,
    u"revertExplanation"_s,
    u"revertInProgress"_s,
    u"revertNeedsBranch"_s,
    u"rollbackPushedToTheRemoteBranch"_s,
    u"safelyUpdatingTheRemoteBranch"_s,
    u"save"_s,
    u"saveStash"_s,
    u"search"_s,
    u"searchFailedCheckYourInternetConnection"_s,
    u"searchMatchesInProjectNamesAndTopicsResults"_s,
    u"searchPublicProjects"_s,
    u"selectFilesToCommitClickAFilenameTo"_s,
    u"settings"_s,
    u"showingCachedResults"_s,
    u"stageAll"_s,
    u"stageFile"_s,
    u"stageFileLabel"_s,
    u"stagingChanges"_s,
    u"starterFileExists"_s,
    u"stashActions"_s,
    u"stashAppliedButRetained"_s,
    u"stashHelp"_s,
    u"stashMessage"_s,
    u"stashNeedsFirstCommit"_s,
    u"stashNoLongerExists"_s,
    u"stashRestoreHelp"_s,
    u"stashTitle"_s,
    u"switchingBranch"_s,
    u"symbolicLinkTextDiffIsUnavailable"_s,
    u"syncStatus"_s,
    u"tagName"_s,
    u"termsOfService"_s,
    u"theCommandFailed"_s,
    u"theFileHasBeenMovedOrDeleted"_s,
    u"theFileIsLargerThan1MBPreview"_s,
    u"theLocalBranch"_s,
    u"theRemoteBranchHasNewerCommits"_s,
    u"theSelectedCommitIsNotPartOfThe"_s,
    u"theSelectedCommitWasNotFound"_s,
    u"theSelectedFolderIsNotInsideAGit"_s,
    u"theServiceRateLimitedTheSearchTryAgain"_s,
    u"theTagListIsStillLoading"_s,
    u"theTagWillBeCreatedAtTheCurrent"_s,
    u"theTagWillBeCreatedAtTheCurrent2"_s,
    u"theTagWillBePushedToTheRemote"_s,
    u"thereAreUnresolvedConflictsOpenTheDiffResolve"_s,
    u"thereIsNoOtherLocalBranchToMerge"_s,
    u"thisBranchHasNoUpstreamAddTheOrigin"_s,
    u"thisRepositoryHasNoCommitsYet"_s,
    u"turnOffToUseTheLightTheme"_s,
    u"uncommittedChanges"_s,
    u"unstageAll"_s,
    u"unstagingChanges"_s,
    u"updatesFetched"_s,
    u"userGuide"_s,
    u"versionTag"_s,
    u"versionTags"_s,
    u"viewChanges"_s,
    u"viewFileDiff"_s,
    u"waitForTheCurrentOperationToFinish"_s,
    u"whatChangedInThisVersion"_s,
    u"willBeDeletedGitWillRefuseIfIt"_s,
    u"willBeMergedInto"_s,
    u"workingTree"_s,
    u"workingTreeIsClean"_s,
    u"workspace"_s,
    u"forcePushNeedsNewerGit"_s,
    u"pullBeforePushing"_s,
    u"invalidBranchName"_s,
    u"bareRepositoryIsNotSupported"_s,
    u"notAGitRepository"_s,
    u"repositoryOwnedByAnotherUser"_s,
    u"nameIsNotUtf8"_s,
    u"pullNeedsCleanTree"_s,
    u"pullRebaseNeedsOneBranch"_s,
    u"pullStoppedOnConflicts"_s,
    u"noSequenceInProgress"_s,
    u"sequenceStoppedOnConflicts"_s,
    u"pullSummary"_s,
    u"asOfLastFetch"_s,
    u"pullNoUpstream"_s,
    u"pullMethodLabel"_s,
    u"pullRebaseOption"_s,
    u"pullRebaseHint"_s,
    u"pullMergeHint"_s,
    u"pullDefaultOption"_s,
    u"pullAutostash"_s,
    u"pullLocalChangesWarning"_s,
    u"rebaseInProgress"_s,
    u"rebaseOfBranchInProgress"_s,
    u"amInProgress"_s,
    u"cherryPickInProgress"_s,
    u"sequenceStep"_s,
    u"sequenceResolveConflicts"_s,
    u"sequenceContinueWhenReady"_s,
    u"continueSequence"_s,
    u"skipSequence"_s,
    u"abortSequence"_s,
    u"continueSequenceCommand"_s,
    u"skipSequenceCommand"_s,
    u"abortSequenceCommand"_s,
    u"abortSequenceQuestion"_s,
    u"abortSequenceWarning"_s,
    u"continuingSequence"_s,
    u"sequenceContinued"_s,
    u"skippingSequenceStep"_s,
    u"sequenceStepSkipped"_s,
    u"abortingSequence"_s,
    u"sequenceAborted"_s,
    u"remoteTrackingBranchItem"_s,
    u"noLinesChosen"_s,
    u"binaryWholeFileOnly"_s,
    u"submoduleWholeOnly"_s,
    u"renamedLinesWholeFile"_s,
    u"diffChangedChooseAgain"_s,
    u"diffNotReadable"_s,
    u"discardFolderRefused"_s,
    u"amendNeedsCommit"_s,
    u"discardCopyFailed"_s,
    u"undoFileChanged"_s,
    u"undoCopyMissing"_s,
    u"stageLines"_s,
    u"unstageLines"_s,
    u"discardLines"_s,
    u"stageLinesCommand"_s,
    u"unstageLinesCommand"_s,
    u"discardLinesCommand"_s,
    u"discardFileCommand"_s,
    u"discardAllCommand"_s,
    u"undoDiscardCommand"_s,
    u"amendLastCommit"_s,
    u"amendCommit"_s,
    u"amendPublishedWarning"_s,
    u"amendMergeWarning"_s,
    u"amendAnyway"_s,
    u"discardChangesQuestion"_s,
    u"discardCopyNote"_s,
    u"discardConfirm"_s,
    u"discardedToTrash"_s,
    u"discardedToFolder"_s,
    u"changesDiscarded"_s,
    u"discardRestored"_s,
    u"linesStaged"_s,
    u"linesUnstaged"_s,
    u"commitAmended"_s,
    u"stagingLines"_s,
    u"unstagingLines"_s,
    u"discardingChanges"_s,
    u"amendingCommit"_s,
    u"restoringDiscarded"_s,
    u"chooseLinesFirst"_s,
    u"enterClonesTheSelectedProject"_s,
    u"copyCommand"_s,
    u"loading"_s,
    u"couldNotSaveTheBackgroundImage"_s,
    u"commitGraphOffer"_s,
    u"writeCommitGraph"_s,
    u"noThanks"_s,
    u"writingCommitGraph"_s,
    u"commitGraphWritten"_s,
};

// Resolves the code with languageFromCode and passes both flags explicitly, so the result ignores
// setActiveLanguage; Russian is the case where both flags are false.
QString in(const QString& code, const QString& text) {
    const Language language = languageFromCode(code);
    return localize(text, language == Language::English, language == Language::Ukrainian);
}

// Linear search of one language's table. An absent key gives an empty QString, which the callers
// then reject as blank or as a mismatch.
QString textOf(Language language, QStringView key) {
    for (const catalogue::Entry& entry : catalogue::texts(language)) {
        if (entry.key == key)
            return entry.text.toString();
    }
    return {};
}

// The three languages the checks repeat over; Russian comes first as the source language of the
// rules.
constexpr Language allLanguages[] = {Language::Russian, Language::English, Language::Ukrainian};

// Full Russian confirmation text shared by the English and Ukrainian rule rows. Those rows expect
// the branch name, commit hash and subject to be carried over while the sentence is reworded into
// a question and the trailing Продолжить? is dropped.
const QString rollbackQuestion =
    u"Ветка «main» будет перемещена к коммиту abc1234 — Fix parser.\n\nВсе более новые коммиты "
    u"исчезнут из истории этой локальной ветки. Удалённая ветка не изменится. Продолжить?"_s;

// Shared by the force-push rule rows; the branch name sits inside the text, and a row that appends
// extra words shows that only the whole question is translated.
const QString forcePushQuestion =
    u"Чтобы опубликовать откат, можно заменить историю удалённой ветки «main» состоянием "
    u"локальной ветки. Коммиты, которых нет локально, будут удалены с remote. Операция использует "
    u"--force-with-lease и будет отклонена, если remote изменился после последнего получения "
    u"данных. Продолжить?"_s;

} // namespace

class LocalisationTest : public QObject {
    Q_OBJECT

private slots:
    // Runs after every test function and restores Russian (both flags false), so a language set by
    // one test cannot leak into the next.
    void cleanup() { setActiveLanguage(false, false); }

    // The key list must match keyCount, hold no duplicates (the set keeps the same size) and
    // appear in the same order in every language's table, so the tables line up entry by entry.
    void tablesHoldEveryKeyInCatalogueOrder() {
        QCOMPARE(expectedKeys.size(), catalogue::keyCount);
        QCOMPARE(QSet<QString>(expectedKeys.begin(), expectedKeys.end()).size(),
                 catalogue::keyCount);
        for (Language language : allLanguages) {
            QStringList keys;
            for (const catalogue::Entry& entry : catalogue::texts(language))
                keys << entry.key.toString();
            QCOMPARE(keys, expectedKeys);
        }
    }

    // For each key in each language the rendered text must be non-blank, must differ from the key
    // itself, so a lookup that falls back to the key name fails, and must equal the catalogue
    // text.
    void everyKeyRendersInEveryLanguage() {
        for (Language language : allLanguages) {
            const QString code = languageCode(language);
            for (const QString& key : expectedKeys) {
                const QString shown = in(code, key);
                // The message names the language code and key, so a failure points at the exact
                // entry.
                QVERIFY2(!shown.trimmed().isEmpty(), qPrintable(code + u' ' + key));
                QVERIFY2(shown != key, qPrintable(code + u' ' + key));
                QCOMPARE(shown, textOf(language, key));
            }
        }
    }

    // Section labels are stored already in capitals in every language; comparing with toUpper()
    // catches any lower-case letter.
    void sectionLabelsAndVersionLine() {
        for (Language language : allLanguages) {
            for (QStringView key : {u"workspace", u"recentREPOSITORIES", u"currentPROJECT"}) {
                const QString text = textOf(language, key);
                QCOMPARE(text, text.toUpper());
            }
            // The build's own version, so that a release changes nothing here.
            QCOMPARE(textOf(language, u"corvantVersion"),
                     QStringLiteral("Corvant  ·  ") + QStringLiteral(CORVANT_VERSION));
        }
    }

    void reverseTableHasOneEntryPerRecognisedText() {
        const auto& reverse = catalogue::reverseTable();
        // The reverse table maps recognised Russian texts to keys; its size is fixed at 347 so an
        // added or lost entry fails here, and each value must be one of the catalogue keys.
        QCOMPARE(reverse.size(), 347);
        const QSet<QString> keys(expectedKeys.begin(), expectedKeys.end());
        for (auto it = reverse.cbegin(); it != reverse.cend(); ++it)
            QVERIFY2(keys.contains(it.value().toString()), qPrintable(it.key().toString()));

        QSet<QString> withoutEntry;
        for (QStringView key : catalogue::keysWithoutReverseEntry())
            withoutEntry << key.toString();
        // 23 keys have no reverse entry and 6 keys are reworded; both counts are pinned like the
        // table size.
        QCOMPARE(withoutEntry.size(), 23);
        QSet<QString> reworded;
        for (const catalogue::EarlierWording& row : catalogue::earlierWordings())
            reworded << row.key.toString();
        QCOMPARE(reworded.size(), 6);
        // No reverse entry may lead to a key that is listed as having none.
        for (auto it = reverse.cbegin(); it != reverse.cend(); ++it)
            QVERIFY2(!withoutEntry.contains(it.value().toString()),
                     qPrintable(it.value().toString()));

        // Every other key's Russian text is recognised as that key in every language.
        for (const QString& key : expectedKeys) {
            // Keys in either exception group are skipped; they are covered by
            // earlierWordingsShowTheCurrentText and unrecognisedCatalogueTexts.
            if (withoutEntry.contains(key) || reworded.contains(key))
                continue;
            const QString russian = textOf(Language::Russian, key);
            // The Russian text must map back to its own key, and localizing it must give each
            // language's catalogue text, including Russian, where it comes back as itself.
            QCOMPARE(reverse.value(russian).toString(), key);
            for (Language language : allLanguages)
                QCOMPARE(in(languageCode(language), russian), textOf(language, key));
        }
    }

    // A reworded key's earlier wording must differ from its current Russian text, yet localizing
    // it in every language, Russian included, must give the current text; an old message is
    // therefore brought up to date even when the shown language is Russian.
    void earlierWordingsShowTheCurrentText() {
        for (const catalogue::EarlierWording& row : catalogue::earlierWordings()) {
            QVERIFY(row.text != textOf(Language::Russian, row.key));
            for (Language language : allLanguages)
                QCOMPARE(in(languageCode(language), row.text.toString()),
                         textOf(language, row.key));
        }
    }

    void unrecognisedCatalogueTexts_data() {
        QTest::addColumn<QString>("key");
        // A key without a reverse entry, and a reworded key known by its earlier wording only.
        QTest::newRow("resolveConflict") << u"resolveConflict"_s;
        QTest::newRow("viewFileDiff") << u"viewFileDiff"_s;
        QTest::newRow("noUpstreamBranch") << u"noUpstreamBranch"_s;
    }

    // The current Russian text of these keys is not recognised, so English and Ukrainian both
    // return it unchanged. The emptiness check stops a missing key from passing, because an empty
    // string would also come back unchanged.
    void unrecognisedCatalogueTexts() {
        QFETCH(QString, key);
        const QString russian = textOf(Language::Russian, key);
        QVERIFY(!russian.isEmpty());
        QCOMPARE(in(u"en"_s, russian), russian);
        QCOMPARE(in(u"uk"_s, russian), russian);
    }

    // Rows are tagged with their language code; the first loop repeats the same five cases for ru,
    // en and uk.
    void localize_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");

        const QString gitLine =
            u"fatal: not a git repository (or any of the parent directories): .git"_s;
        for (const QString& code : {u"ru"_s, u"en"_s, u"uk"_s}) {
            // Appended to each row name so the three languages' rows carry distinct tags.
            const QByteArray suffix = ' ' + code.toLatin1();
            // Both the key done and its Russian text Готово must resolve; English gives Done, and
            // Ukrainian is expected to read Готово like Russian.
            const QString done = code == u"en" ? u"Done"_s : u"Готово"_s;
            QTest::newRow(QByteArray("key done" + suffix).constData()) << code << u"done"_s << done;
            QTest::newRow(QByteArray("text Готово" + suffix).constData())
                << code << u"Готово"_s << done;
            QTest::newRow(QByteArray("commit message" + suffix).constData())
                << code << u"Сообщение коммита"_s
                << textOf(languageFromCode(code), u"commitMessage");
            // A git message that is neither a key nor a recognised text passes through untouched
            // in every language.
            QTest::newRow(QByteArray("git error line" + suffix).constData())
                << code << gitLine << gitLine;
            QTest::newRow(QByteArray("empty" + suffix).constData())
                << code << QString() << QString();
        }
        // The earlier wording Нет upstream is replaced by the current Russian text even in
        // Russian.
        QTest::newRow("earlier wording in Russian")
            << u"ru"_s << u"Нет upstream"_s << u"Нет отслеживаемой ветки"_s;
        QTest::newRow("earlier wording in English")
            << u"en"_s << u"Нет upstream"_s << u"No upstream branch"_s;

        // A key followed by a colon is translated and the colon and the rest are kept, giving File
        // already exists … folder: README.md.
        QTest::newRow("prefixed key with colon, en")
            << u"en"_s << u"starterFileExists: README.md"_s
            << u"File already exists. Disable its creation or choose another folder: README.md"_s;
        QTest::newRow("prefixed key with colon, ru")
            << u"ru"_s << u"starterFileExists: LICENSE"_s
            << u"Файл уже существует. Отключите его создание или выберите другую папку: LICENSE"_s;
        // A key followed by a line break keeps the break and every following line, so a file list
        // after the key survives intact.
        QTest::newRow("prefixed key with line break keeps the list, en")
            << u"en"_s << u"starterFileExists\nREADME.md\n.gitignore"_s
            << u"File already exists. Disable its creation or choose another folder\nREADME.md\n.gitignore"_s;
        QTest::newRow("prefixed key with line break, uk")
            << u"uk"_s << u"repositoryCreatedPartially\nfatal: bad"_s
            << u"Репозиторій створено, але завершити налаштування не вдалося. Створені файли збережено; перевірте зміни перед наступним комітом.\nfatal: bad"_s;
        // The engine's own texts are the catalogue's Russian ones.
        for (const char* key : {textKey::pullNeedsCleanTree, textKey::pullRebaseNeedsOneBranch,
                                textKey::pullStoppedOnConflicts, textKey::noSequenceInProgress,
                                textKey::sequenceStoppedOnConflicts}) {
            // engineText gives the Russian sentence that the git layer produces for a key;
            // localizing it in English or Ukrainian must give that language's catalogue text,
            // which shows the engine and the catalogue share wording.
            for (const Language language : {Language::English, Language::Ukrainian}) {
                // addRow formats the tag from the key and the language code, keeping each row's
                // tag distinct.
                QTest::addRow("%s, %s", key, qPrintable(languageCode(language)))
                    << languageCode(language) << engineText(QLatin1String(key))
                    << textOf(language, QString::fromLatin1(key));
            }
        }
        // Why a folder does not open: our sentence in each language, git's text beneath.
        const QString notRepository = u"\n\nfatal: not a git repository (or any of the parent "
                                      u"directories): .git"_s;
        const QString dubious = u"\n\nfatal: detected dubious ownership in repository at '/r'"_s;
        // Each key is followed by a blank line and git's own output; the key becomes the sentence
        // of the chosen language while the git details below it stay as they are.
        for (const QString& code : {u"ru"_s, u"en"_s, u"uk"_s}) {
            const Language language = languageFromCode(code);
            for (const QString& key : {u"notAGitRepository"_s, u"repositoryOwnedByAnotherUser"_s,
                                       u"gitIsNotInstalledOrWasNotFound"_s}) {
                // Only the ownership key gets the dubious-ownership output; the other two reuse
                // the not-a-repository line, since only the key part is translated.
                const QString details =
                    key == u"repositoryOwnedByAnotherUser" ? dubious : notRepository;
                QTest::newRow(qPrintable(key + u' ' + code))
                    << code << key + details << textOf(language, key) + details;
            }
        }
        // nonUtf8NameRefusal builds the Russian refusal around a name; the translated sentence
        // must keep the name, replacement character included, after the colon.
        QTest::newRow("name not UTF-8, en")
            << u"en"_s << nonUtf8NameRefusal(u"caf\ufffd.txt"_s)
            << u"The name is not valid UTF-8, so Corvant cannot pass it to Git unchanged: caf\ufffd.txt"_s;
        QTest::newRow("name not UTF-8, uk")
            << u"uk"_s << nonUtf8NameRefusal(u"caf\ufffd"_s)
            << u"Назва не в кодуванні UTF-8, тож Corvant не може передати її Git без спотворень: caf\ufffd"_s;
        // The engine's own texts are the catalogue's Russian ones.
        for (const char* key :
             {textKey::invalidBranchName, textKey::bareRepositoryIsNotSupported}) {
            // English rows for two more engine texts, which must map to the English catalogue text
            // of the same key.
            QTest::newRow(key) << u"en"_s << engineText(QLatin1String(key))
                               << textOf(Language::English, QString::fromLatin1(key));
        }
        // A key counts only when it stands alone or is followed by a colon or a line break; glued
        // to more text it is left as written.
        QTest::newRow("key glued to more text is no key")
            << u"en"_s << u"starterFileExistsREADME.md"_s << u"starterFileExistsREADME.md"_s;
        // A whole text is required for a key match, so done inside all done is not replaced.
        QTest::newRow("key inside a text is left") << u"en"_s << u"all done"_s << u"all done"_s;

        // The staged-count pattern captures both numbers: English reorders nothing, Ukrainian
        // changes only the words, and Russian returns the input.
        QTest::newRow("staged count, en")
            << u"en"_s << u"В индексе: 3 из 5"_s << u"Staged: 3 of 5"_s;
        QTest::newRow("staged count, uk")
            << u"uk"_s << u"В индексе: 3 из 5"_s << u"В індексі: 3 із 5"_s;
        QTest::newRow("staged count, ru")
            << u"ru"_s << u"В индексе: 3 из 5"_s << u"В индексе: 3 из 5"_s;
        // A trailing newline stops the match, so the pattern must end exactly at the end of the
        // text.
        QTest::newRow("pattern is anchored at the end")
            << u"en"_s << u"В индексе: 3 из 5\n"_s << u"В индексе: 3 из 5\n"_s;
        // A captured tag name may not contain a carriage return; the text is returned as given
        // rather than translated around it.
        QTest::newRow("pattern group does not cross a carriage return")
            << u"en"_s << u"Тег a\rb создан"_s << u"Тег a\rb создан"_s;
        // The same holds for a line feed inside the captured name.
        QTest::newRow("pattern group does not cross a line break")
            << u"en"_s << u"Тег a\nb создан"_s << u"Тег a\nb создан"_s;

        // The captured path may contain spaces and a folder separator: docs/read me.md carries
        // over whole.
        QTest::newRow("staging a file, en")
            << u"en"_s << u"Добавляю docs/read me.md в индекс…"_s << u"Staging docs/read me.md…"_s;
        // Without the в индекс… ending the staging pattern does not match, and the text stays
        // Russian.
        QTest::newRow("staging without the ending")
            << u"en"_s << u"Добавляю docs/a.md"_s << u"Добавляю docs/a.md"_s;
        // With no path between them, the opening Добавляю and the closing в индекс… would have to
        // share one space; the pattern refuses that overlap and leaves the text alone.
        QTest::newRow("wrap pieces may not overlap")
            << u"en"_s << u"Добавляю в индекс…"_s << u"Добавляю в индекс…"_s;

        // The time-out count is captured and the unit is spelled out: 120 сек. becomes within 120
        // seconds.
        QTest::newRow("time-out, en") << u"en"_s << u"Git-команда не завершилась за 120 сек."_s
                                      << u"Git command did not finish within 120 seconds."_s;
        // The time-out is counted: each language says it in the grammatical number.
        QTest::newRow("time-out, uk") << u"uk"_s << u"Git-команда не завершилась за 120 сек."_s
                                      << u"Git-команда не завершилася за 120 секунд."_s;
        // The English unit follows the count: 1 takes second, any other count seconds.
        QTest::newRow("time-out of one second, en")
            << u"en"_s << u"Git-команда не завершилась за 1 сек."_s
            << u"Git command did not finish within 1 second."_s;
        // Ukrainian has three plural forms: 120 gives секунд, 2 gives секунди, and 21 takes the
        // singular form мілісекунду.
        QTest::newRow("time-out of two seconds, uk")
            << u"uk"_s << u"Git-команда не завершилась за 2 сек."_s
            << u"Git-команда не завершилася за 2 секунди."_s;
        // The мс unit turns into milliseconds, with the same counting as seconds.
        QTest::newRow("time-out in milliseconds, en")
            << u"en"_s << u"Git-команда не завершилась за 400 мс."_s
            << u"Git command did not finish within 400 milliseconds."_s;
        QTest::newRow("time-out in milliseconds, uk")
            << u"uk"_s << u"Git-команда не завершилась за 21 мс."_s
            << u"Git-команда не завершилася за 21 мілісекунду."_s;
        // In Russian the time-out rule does not apply and the abbreviation stays.
        QTest::newRow("time-out in milliseconds, ru")
            << u"ru"_s << u"Git-команда не завершилась за 400 мс."_s
            << u"Git-команда не завершилась за 400 мс."_s;
        // No digits between за and сек. means no match.
        QTest::newRow("time-out without a count stays")
            << u"en"_s << u"Git-команда не завершилась за  сек."_s
            << u"Git-команда не завершилась за  сек."_s;
        // A minus sign is not part of the count, so a signed number leaves the text unchanged.
        QTest::newRow("time-out with a signed count stays")
            << u"en"_s << u"Git-команда не завершилась за -5 сек."_s
            << u"Git-команда не завершилась за -5 сек."_s;

        // A known Russian prefix before a colon is translated and everything after it, here a
        // path, is kept.
        QTest::newRow("rollback prefix, en")
            << u"en"_s
            << u"Откат отменён: локальный игнорируемый файл может быть перезаписан: build/out.txt"_s
            << u"Rollback cancelled: a local ignored file could be overwritten: build/out.txt"_s;
        QTest::newRow("rollback prefix, uk")
            << u"uk"_s
            << u"Откат отменён: локальный игнорируемый файл может быть перезаписан: build/out.txt"_s
            << u"Відкіт скасовано: локальний ігнорований файл може бути перезаписано: build/out.txt"_s;
        QTest::newRow("ignored-file refusal, en")
            << u"en"_s
            << u"Операция отменена: локальный игнорируемый файл может быть перезаписан: conf/app.ini"_s
            << u"Operation cancelled: a local ignored file could be overwritten: conf/app.ini"_s;
        QTest::newRow("ignored-file refusal, uk")
            << u"uk"_s
            << u"Операция отменена: локальный игнорируемый файл может быть перезаписан: conf/app.ini"_s
            << u"Операцію скасовано: локальний ігнорований файл може бути перезаписано: conf/app.ini"_s;
        // Prefix translations do not apply to Russian output.
        QTest::newRow("prefix translations are not applied in Russian")
            << u"ru"_s << u"Не удалось выбрать папку: denied"_s
            << u"Не удалось выбрать папку: denied"_s;
        QTest::newRow("folder picker prefix, en")
            << u"en"_s << u"Не удалось выбрать папку: denied"_s
            << u"Could not select folder: denied"_s;
        // What follows a translated prefix is localized again, so a second known prefix (Папка не
        // найдена) is translated in turn.
        QTest::newRow("refresh failure names the folder, en")
            << u"en"_s
            << u"Не удалось обновить состояние репозитория: Папка не найдена: /srv/repo"_s
            << u"Could not refresh repository state: Folder not found: /srv/repo"_s;
        QTest::newRow("refresh failure names the folder, uk")
            << u"uk"_s
            << u"Не удалось обновить состояние репозитория: Папка не найдена: /srv/repo"_s
            << u"Не вдалося оновити стан репозиторію: Теку не знайдено: /srv/repo"_s;
        // A catalogue key after a prefix is also resolved: theCommandFailed becomes The command
        // failed.
        QTest::newRow("prefixed message localised after the prefix, en")
            << u"en"_s << u"Не удалось выбрать папку: theCommandFailed"_s
            << u"Could not select folder: The command failed."_s;
        // This sentence has an English rule but no Ukrainian one, so Ukrainian shows the Russian
        // text.
        QTest::newRow("English-only rule stays Russian in Ukrainian")
            << u"uk"_s
            << u"Локальная ветка «old» будет удалена. Git не удалит её, если в ней есть неслитые коммиты."_s
            << u"Локальная ветка «old» будет удалена. Git не удалит её, если в ней есть неслитые коммиты."_s;
    }

    void localize() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(in(language, text), expected);
    }

    // Each helper tags its row with the language it checks; rules() then also confirms that
    // Russian returns every row's input unchanged.
    void rules_data() {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        const auto uk = [](const char* name, const QString& text, const QString& expected) {
            QTest::newRow(QByteArray("uk ").append(name).constData())
                << u"uk"_s << text << expected;
        };
        const auto en = [](const char* name, const QString& text, const QString& expected) {
            QTest::newRow(QByteArray("en ").append(name).constData())
                << u"en"_s << text << expected;
        };

        // Counts and names inside a text are captured and placed into the translated sentence; the
        // Ukrainian count rows move the number after a colon, as in Змінено файлів: 7.
        uk("1", u"В индексе: 3 из 5"_s, u"В індексі: 3 із 5"_s);
        uk("2", u"7 файлов изменено"_s, u"Змінено файлів: 7"_s);
        // The double spaces around the middle dot collapse to single spaces in the translation.
        uk("3", u"4 веток  ·  12 изменений"_s, u"4 гілок · 12 змін"_s);
        uk("4", u"Удалена: feature/x"_s, u"Видалено: feature/x"_s);
        uk("5", u"Ветка «feature» будет влита в «main»."_s,
           u"Гілку «feature» буде злито до «main»."_s);
        uk("6", u"Удалить ветку old"_s, u"Видалити гілку old"_s);
        uk("7", u"Тег v1.0.0 создан"_s, u"Тег v1.0.0 створено"_s);
        uk("8", u"Тег v1.0.0 отправлен в origin"_s, u"Тег v1.0.0 надіслано до origin"_s);
        uk("9", u"Ветка feature слита в main"_s, u"Гілку feature злито до main"_s);
        uk("10", u"И ещё 3 тегов"_s, u"І ще тегів: 3"_s);
        uk("11", u"Тег будет создан на текущем коммите (main)."_s,
           u"Тег буде створено на поточному коміті (main)."_s);
        // The long rollback question is matched as a whole, with branch, hash and subject carried
        // into the reworded Ukrainian question.
        uk("12", rollbackQuestion,
           u"Гілку «main» буде переміщено до коміту abc1234 — Fix parser?\n\nУсі новіші коміти "
           u"зникнуть з історії цієї локальної гілки. Віддалена гілка не зміниться."_s);
        uk("13", u"Не удалось загрузить историю: boom"_s,
           u"Не вдалося завантажити історію: boom"_s);
        uk("14", u"Не удалось обновить состояние репозитория: boom"_s,
           u"Не вдалося оновити стан репозиторію: boom"_s);
        uk("15", u"Не удалось выбрать папку: boom"_s, u"Не вдалося вибрати теку: boom"_s);
        uk("16", u"Не удалось открыть выбор папки: boom"_s,
           u"Не вдалося відкрити вибір теки: boom"_s);
        uk("17", u"Папка не найдена: /srv/repo"_s, u"Теку не знайдено: /srv/repo"_s);
        uk("18", u"Не удалось открыть diff: boom"_s, u"Не вдалося відкрити diff: boom"_s);
        // The captured name after Удалена: may run across a line break here and is kept as it is.
        uk("19", u"Удалена: a\nb"_s, u"Видалено: a\nb"_s);
        uk("20", u"Создаю тег v2…"_s, u"Створюю тег v2…"_s);
        uk("21", u"Отправляю тег v2…"_s, u"Надсилаю тег v2…"_s);
        uk("22", u"Сливаю ветку dev…"_s, u"Зливаю гілку dev…"_s);
        uk("23", u"Добавляю src/a.txt в индекс…"_s, u"Додаю src/a.txt до індексу…"_s);
        uk("24", u"Убираю src/a.txt из индекса…"_s, u"Прибираю src/a.txt з індексу…"_s);
        uk("25", u"Удаляю ветку…"_s, u"Видаляю гілку…"_s);
        uk("26", forcePushQuestion,
           u"Щоб опублікувати відкат, можна замінити історію віддаленої гілки «main» станом "
           u"локальної гілки. Коміти, яких немає локально, буде видалено з remote. Операція "
           u"використовує --force-with-lease і буде відхилена, якщо remote змінився після "
           u"останнього отримання даних. Продовжити?"_s);

        // The same kinds of rules in English; the guillemets around names become typographic
        // double quotes, as in row 4.
        en("1", u"В индексе: 3 из 5"_s, u"Staged: 3 of 5"_s);
        en("2", u"7 файлов изменено"_s, u"7 files changed"_s);
        en("3", u"4 веток  ·  12 изменений"_s, u"4 branches · 12 changes"_s);
        en("4", u"Ветка «feature» будет влита в «main»."_s,
           u"Branch “feature” will be merged into “main”."_s);
        en("5", u"Удалить ветку old"_s, u"Delete branch old"_s);
        en("6", u"Тег v1.0.0 создан"_s, u"Tag v1.0.0 created"_s);
        en("7", u"Тег v1.0.0 отправлен в origin"_s, u"Tag v1.0.0 pushed to origin"_s);
        en("8", u"Ветка feature слита в main"_s, u"Branch feature merged into main"_s);
        // The English rollback question likewise keeps the branch, hash and subject and drops the
        // trailing request to continue.
        en("9", rollbackQuestion,
           u"Move branch “main” to commit abc1234 — Fix parser?\n\nAll newer commits will "
           u"disappear "
           u"from this local branch history. The remote branch will not change."_s);
        en("10",
           u"Локальная ветка «old» будет удалена. Git не удалит её, если в ней есть неслитые коммиты."_s,
           u"Local branch “old” will be deleted. Git will refuse if it contains unmerged commits."_s);
        en("11", u"Тег будет создан на текущем коммите (main)."_s,
           u"The tag will be created at the current commit (main)."_s);
        en("12", u"И ещё 3 тегов"_s, u"And 3 more tags"_s);
        en("13", u"Не удалось загрузить историю: boom"_s, u"Could not load history: boom"_s);
        en("14", u"Git-команда не завершилась за 5 сек."_s,
           u"Git command did not finish within 5 seconds."_s);
        en("15", u"Не удалось обновить состояние репозитория: boom"_s,
           u"Could not refresh repository state: boom"_s);
        en("16", u"Не удалось открыть выбор папки: boom"_s,
           u"Could not open folder picker: boom"_s);
        en("17", u"Папка не найдена: /srv/repo"_s, u"Folder not found: /srv/repo"_s);
        // The seconds are counted in the language shown, not left in Russian.
        en("18", u"Слишком частый поиск. Повторите через 42 сек."_s,
           u"Search rate limit reached. Try again in 42 seconds."_s);
        en("19", u"Сервис ограничил поиск. Повторите через 1 сек."_s,
           u"Search rate limit reached. Try again in 1 second."_s);
        // The rate-limit waits are counted like the time-outs: 42 gives секунди and 5 gives секунд
        // in Ukrainian.
        uk("search rate", u"Слишком частый поиск. Повторите через 42 сек."_s,
           u"Забагато пошуків. Повторіть через 42 секунди."_s);
        uk("service rate", u"Сервис ограничил поиск. Повторите через 5 сек."_s,
           u"Сервіс обмежив пошук. Повторіть через 5 секунд."_s);
        // The remote name and host are captured and carried into the English sentence.
        en("20",
           u"Не удалось проверить доступ к remote «origin» по SSH (github.com). Проверьте "
           u"интернет, "
           u"SSH-ключ и права доступа к репозиторию."_s,
           u"Could not verify access to remote “origin” over SSH (github.com). Check your internet "
           u"connection, SSH key, and repository permissions."_s);
        // A numbered instruction step with a command inside it; the command text is kept exactly.
        en("21",
           u"3. Проверьте доступ командой ssh -T git@github.com, затем убедитесь, что remote "
           u"использует SSH URL."_s,
           u"3. Test access with ssh -T git@github.com, then make sure the remote uses an SSH URL."_s);
        en("22", u"Удалена: feature/x"_s, u"Deleted: feature/x"_s);
        en("23", u"Не удалось проверить SSH-доступ к github.com."_s,
           u"Could not verify SSH access to github.com."_s);
        en("24", u"Добавляю src/a.txt в индекс…"_s, u"Staging src/a.txt…"_s);
        en("25", u"Убираю src/a.txt из индекса…"_s, u"Unstaging src/a.txt…"_s);
        en("26", u"Не удалось открыть diff: boom"_s, u"Could not open diff: boom"_s);
        en("27", u"Не удалось открыть создание ветки: boom"_s,
           u"Could not open branch creation: boom"_s);
        en("28", u"Не удалось открыть окно клонирования: boom"_s,
           u"Could not open the clone dialog: boom"_s);
        en("29", u"Создаю тег v2…"_s, u"Creating tag v2…"_s);
        en("30", u"Отправляю тег v2…"_s, u"Pushing tag v2…"_s);
        en("31", u"Сливаю ветку dev…"_s, u"Merging branch dev…"_s);
        en("32", u"Откатываю ветку к abc1234…"_s, u"Resetting branch to abc1234…"_s);
        en("33", u"Удаляю ветку…"_s, u"Deleting branch…"_s);
        // The force-push question is translated only when it matches in full; the next row shows a
        // changed ending stays Russian.
        en("34", forcePushQuestion,
           u"To publish the rollback, the history of the remote branch “main” can be replaced with "
           u"the local branch. Commits that are not present locally will be removed from the "
           u"remote. The operation uses --force-with-lease and is refused if the remote changed "
           u"since the last fetch. Continue?"_s);
        // The question is matched whole: a changed sentence stays in Russian.
        en("force-push question, other ending", forcePushQuestion + u" Точно?"_s,
           forcePushQuestion + u" Точно?"_s);

        // The path of the set-aside settings file is captured and kept, dots and suffix included.
        const QString movedAside =
            u"Файл настроек не читается, он сохранён как /h/settings.json.bad-1"_s;
        en("settings moved aside", movedAside,
           u"The settings file cannot be read; it was kept as /h/settings.json.bad-1"_s);
        uk("settings moved aside", movedAside,
           u"Файл налаштувань не читається, його збережено як /h/settings.json.bad-1"_s);
        // The error detail after the colon is kept untranslated.
        const QString notRenamed = u"Файл настроек не читается и не переименован: denied"_s;
        en("settings not renamed", notRenamed,
           u"The settings file cannot be read and was not renamed: denied"_s);
        uk("settings not renamed", notRenamed,
           u"Файл налаштувань не читається і не перейменований: denied"_s);
        // The list of skipped field names after the colon is kept as written.
        const QString dropped = u"В файле настроек пропущены поля неверного типа: lastPath, dark"_s;
        en("settings fields dropped", dropped,
           u"Settings fields of the wrong type were skipped: lastPath, dark"_s);
        uk("settings fields dropped", dropped,
           u"У файлі налаштувань пропущено поля хибного типу: lastPath, dark"_s);

        // Both languages keep the operating-system message after the colon.
        const QString saveFailed = u"Не удалось сохранить настройки: disk full"_s;
        en("settings not saved", saveFailed, u"Could not save settings: disk full"_s);
        uk("settings not saved", saveFailed, u"Не вдалося зберегти налаштування: disk full"_s);
        const QString eventLost = u"Ветка удалена, но событие не сохранено: disk full"_s;
        en("deleted branch not recorded", eventLost,
           u"Branch deleted, but the event was not saved: disk full"_s);
        uk("deleted branch not recorded", eventLost,
           u"Гілку видалено, але подію не збережено: disk full"_s);

        // The signal number and every line after the first are carried over.
        const QString stopped = u"Git остановлен сигналом 15.\nerror: x"_s;
        en("stopped by a signal", stopped, u"Git was stopped by signal 15.\nerror: x"_s);
        uk("stopped by a signal", stopped, u"Git зупинено сигналом 15.\nerror: x"_s);
        // The lock-file path is kept whole.
        const QString locked = u"Другой процесс Git держит блокировку: /r/.git/index.lock"_s;
        en("lock held", locked, u"Another git process holds the lock: /r/.git/index.lock"_s);
        en("cancelled", u"Операция отменена."_s, u"Operation cancelled."_s);
        uk("cancelled", u"Операция отменена."_s, u"Операцію скасовано."_s);
        // The silence rule writes the English unit as s rather than spelling it out as the
        // time-out rule does, and Ukrainian keeps мс.
        en("silence", u"Git ничего не сообщал 120 сек.; операция остановлена."_s,
           u"Git reported nothing for 120 s; the operation was stopped."_s);
        uk("silence in ms", u"Git ничего не сообщал 400 мс; операция остановлена."_s,
           u"Git нічого не повідомляв 400 мс; операцію зупинено."_s);
        uk("lock held", locked, u"Інший процес Git тримає блокування: /r/.git/index.lock"_s);

        // A group's text is taken as it stands, even when it looks like a group reference.
        en("group text is not expanded again", u"Ветка «$2» будет влита в «x»."_s,
           u"Branch “$2” will be merged into “x”."_s);
    }

    // Each row is also checked in Russian, where no rule may change the text.
    void rules() {
        QFETCH(QString, language);
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(in(language, text), expected);
        // No rule applies in Russian.
        QCOMPARE(in(u"ru"_s, text), text);
    }

    // Setting both flags leaves only Ukrainian active, so the flags never report two languages at
    // once; the one-argument localize follows whichever flag is set.
    void flagsAreNeverBothSet() {
        setActiveLanguage(true, true);
        QVERIFY(ukrainianActive());
        QVERIFY(!englishActive());
        QCOMPARE(corvant::localize(u"theCommandFailed"_s), u"Команда завершилася з помилкою."_s);
        setActiveLanguage(true, false);
        QVERIFY(englishActive());
        QVERIFY(!ukrainianActive());
        QCOMPARE(corvant::localize(u"theCommandFailed"_s), u"The command failed."_s);
        setActiveLanguage(false, false);
        QVERIFY(!englishActive());
        QVERIFY(!ukrainianActive());
        QCOMPARE(corvant::localize(u"theCommandFailed"_s), u"Команда завершилась с ошибкой."_s);
    }

    // Explicit false overrides force Russian whatever the process flags say, and they switch off
    // the pattern rules too, so the staged-count text stays as given.
    void overridesReplaceTheFlags() {
        const QString russian = u"Команда завершилась с ошибкой."_s;
        for (const auto& [english, ukrainian] :
             {std::pair{true, false}, std::pair{false, true}, std::pair{true, true}}) {
            setActiveLanguage(english, ukrainian);
            QCOMPARE(corvant::localize(u"theCommandFailed"_s, false, false), russian);
            QCOMPARE(corvant::localize(u"В индексе: 1 из 2"_s, false, false),
                     u"В индексе: 1 из 2"_s);
        }
        // One override given: the other flag still comes from the process; Ukrainian wins.
        setActiveLanguage(false, true);
        // English is given as true, Ukrainian comes from the process as true, and Ukrainian wins.
        QCOMPARE(corvant::localize(u"theCommandFailed"_s, true),
                 u"Команда завершилася з помилкою."_s);
        // Both overrides given: English only.
        QCOMPARE(corvant::localize(u"theCommandFailed"_s, true, false), u"The command failed."_s);
        setActiveLanguage(true, false);
        // English comes from the process as true, the Ukrainian override is true, and Ukrainian
        // wins again.
        QCOMPARE(corvant::localize(u"theCommandFailed"_s, std::nullopt, true),
                 u"Команда завершилася з помилкою."_s);
        // With English overridden to false and Ukrainian off in the process, the result is
        // Russian.
        QCOMPARE(corvant::localize(u"theCommandFailed"_s, false), russian);
    }

    void localizeFromManyThreads() {
        // Explicit overrides give the same answer while another thread keeps switching the
        // process-wide language.
        std::atomic<bool> stop{false};
        // Cycles through the three states: i % 3 == 0 clears both flags, 1 sets English and 2 sets
        // Ukrainian, until stop is raised.
        QFuture<void> switcher = QtConcurrent::run([&stop] {
            for (int i = 0; !stop.load(); ++i)
                setActiveLanguage(i % 3 == 1, i % 3 == 2);
        });
        // Eight rounds mapped across the pool, each running 2000 iterations against the switching
        // thread.
        QList<int> rounds(8);
        std::iota(rounds.begin(), rounds.end(), 0);
        const QList<bool> results = QtConcurrent::blockingMapped(rounds, [](int round) {
            bool ok = true;
            for (int i = 0; i < 2000; ++i) {
                // The round number in the path gives each worker its own text and expected result,
                // so an answer computed for another worker would fail the comparison.
                ok = ok && in(u"en"_s, u"Добавляю f" + QString::number(round) + u" в индекс…") ==
                               u"Staging f" + QString::number(round) + u'…';
                ok = ok && in(u"uk"_s, u"mergeAborted"_s) == u"Злиття скасовано"_s;
                // Russian with explicit flags still upgrades the earlier wording, whatever the
                // switcher has set.
                ok = ok && in(u"ru"_s, u"Нет upstream"_s) == u"Нет отслеживаемой ветки"_s;
            }
            return ok;
        });
        stop = true;
        switcher.waitForFinished();
        // Every round must report true; the switcher is stopped and joined first, so no thread
        // outlives the captured stop flag.
        QCOMPARE(results, QList<bool>(rounds.size(), true));
    }

    // One row per locale; German shows that a language with no texts of its own falls back to
    // Russian.
    void inlineTexts_data() {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("toolbarClose");
        QTest::addColumn<QString>("unknownToolbar");
        QTest::addColumn<QString>("staleConflict");
        QTest::addColumn<QString>("otherConflict");
        QTest::addColumn<QString>("rules");
        QTest::addColumn<QString>("otherDocument");
        QTest::newRow("ru")
            << QLocale(QLocale::Russian) << u"Закрыть активное окно"_s << u"Fetch"_s
            << u"Файл или конфликт изменился вне этого окна. Загрузите версии заново."_s
            << u"Не удалось прочитать или сохранить конфликт. Проверьте доступ к репозиторию."_s
            << u"Правила пользования"_s << u"Политика конфиденциальности"_s;
        QTest::newRow("uk")
            << QLocale(QLocale::Ukrainian) << u"Закрити активне вікно"_s << u"Fetch"_s
            << u"Файл або конфлікт змінився поза цим вікном. Завантажте версії знову."_s
            << u"Не вдалося прочитати або зберегти конфлікт. Перевірте доступ до репозиторію."_s
            << u"Правила користування"_s << u"Політика конфіденційності"_s;
        QTest::newRow("en")
            << QLocale(QLocale::English, QLocale::UnitedKingdom) << u"Close active window"_s
            << u"Fetch"_s
            << u"The file or conflict changed outside this window. Reload the versions."_s
            << u"Could not read or save the conflict. Check repository access."_s
            << u"Usage rules"_s << u"Privacy policy"_s;
        QTest::newRow("other language shows Russian")
            << QLocale(QLocale::German) << u"Закрыть активное окно"_s << u"Fetch"_s
            << u"Файл или конфликт изменился вне этого окна. Загрузите версии заново."_s
            << u"Не удалось прочитать или сохранить конфликт. Проверьте доступ к репозиторию."_s
            << u"Правила пользования"_s << u"Политика конфиденциальности"_s;
    }

    void inlineTexts() {
        QFETCH(QLocale, locale);
        QFETCH(QString, toolbarClose);
        QCOMPARE(toolbarCommandTitle(u"close", locale), toolbarClose);
        QFETCH(QString, unknownToolbar);
        // An unknown toolbar command gives Fetch in every locale.
        QCOMPARE(toolbarCommandTitle(u"fetch", locale), unknownToolbar);
        QFETCH(QString, staleConflict);
        QCOMPARE(conflictError(locale, u"stale"), staleConflict);
        QFETCH(QString, otherConflict);
        QCOMPARE(conflictError(locale, u"io"), otherConflict);
        // unsafe and unsupported share one message, which differs from the io message.
        QCOMPARE(conflictError(locale, u"unsafe"), conflictError(locale, u"unsupported"));
        QVERIFY(conflictError(locale, u"unsafe") != otherConflict);
        QFETCH(QString, rules);
        QCOMPARE(documentTitle(locale, u"rules"), rules);
        QFETCH(QString, otherDocument);
        QCOMPARE(documentTitle(locale, u"privacy"), otherDocument);
        // An empty document name gives the same title as privacy; only rules gets the usage-rules
        // title in these rows.
        QCOMPARE(documentTitle(locale, u""), otherDocument);
        // setupText returns the English or Ukrainian argument when languageOf maps the locale to
        // that language, and the Russian argument otherwise.
        QCOMPARE(setupText(locale, u"ру"_s, u"ук"_s, u"en"_s),
                 languageOf(locale) == Language::English     ? u"en"_s
                 : languageOf(locale) == Language::Ukrainian ? u"ук"_s
                                                             : u"ру"_s);
    }

    // This overload hands the Russian, Ukrainian and English titles to the chooser in that order
    // and returns whatever the chooser returns.
    void toolbarTitlePicksAmongThreeTexts() {
        QStringList seen;
        const QString title = toolbarCommandTitle(
            u"orientation", [&seen](const QString& ru, const QString& uk, const QString& en) {
                seen = {ru, uk, en};
                return uk;
            });
        QCOMPARE(seen, (QStringList{u"Ориентация полотна"_s, u"Орієнтація полотна"_s,
                                    u"Canvas orientation"_s}));
        QCOMPARE(title, u"Орієнтація полотна"_s);
        QCOMPARE(toolbarCommandTitle(
                     u"push", [](const QString&, const QString&, const QString& en) { return en; }),
                 u"Push"_s);
    }
};

// QTEST_GUILESS_MAIN provides a QCoreApplication without a GUI, which is all these text checks and
// the thread pool need.
QTEST_GUILESS_MAIN(LocalisationTest)
#include "tst_localisation.moc"
