#pragma once

#include "git/AmendState.h"
#include "git/DeletedBranchEvent.h"
#include "git/DiscardRecord.h"
#include "git/GitResult.h"
#include "git/GitSshCheck.h"
#include "git/GitTransfer.h"
#include "git/RepositorySnapshot.h"
#include "setup/onboarding/OnboardingStore.h"
#include "setup/settings/SettingsRecord.h"
#include "shell/state/AskpassServer.h"
#include "shell/state/ErrorLog.h"
#include "shell/state/SettingsFile.h"
#include "shell/state/SettingsWriter.h"
#include "ui/async/Async.h"
#include "ui/widgets/Pickers.h"

#include <QFuture>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QTimer;
class QWidget;

namespace corvant {

class GitService;
class HostingSearchService;
struct InitRequest;

// Text that must outlive the views that edit it: the commit message.
struct CommitDraftText {
    QString text;
    // "Amend last commit" is on: what HEAD of `amendRepository` was when it was switched on (the
    // text took its message). `beforeAmend` is the text typed before, given back when it goes off.
    std::optional<AmendState> amend;
    QString amendRepository;
    QString beforeAmend;
};

// The application's state and the operations on it; lives as long as the window. Views render
// from it and call its operations; git work runs on background threads and its continuation
// comes back here only while this object exists.
class AppController : public QObject {
    Q_OBJECT

public:
    using Operation = std::function<GitResult(const QString& repository)>;

    explicit AppController(std::shared_ptr<GitService> git = {},
                           std::unique_ptr<Pickers> pickers = {}, QObject* parent = nullptr);
    ~AppController() override;

    // ---- State ---------------------------------------------------------------------------------
    GitService& git() const { return *m_git; }
    std::shared_ptr<GitService> gitShared() const { return m_git; }
    const std::optional<RepositorySnapshot>& snapshot() const { return m_snapshot; }
    bool busy() const { return m_busy; }
    bool startupReady() const { return m_startupReady; }
    // The last check found no git that could be started (the runner's exit code 127): at
    // start-up, or when a repository failed to open for that reason.
    bool gitMissing() const { return m_gitMissing; }
    const QString& statusMessage() const { return m_statusMessage; }
    bool statusIsError() const { return m_statusIsError; }
    const QString& pathText() const { return m_pathText; }
    void setPathText(const QString& text) { m_pathText = text; }
    CommitDraftText& commitText() { return m_commitText; }
    const CommitDraftText& commitText() const { return m_commitText; }
    // Switches "amend last commit" on for the open repository with what its HEAD is (the commit
    // message becomes HEAD's), or off (the message typed before comes back).
    void setAmend(std::optional<AmendState> head);
    // The last discard, for its undo; it belongs to the repository it names.
    const std::optional<DiscardRecord>& lastDiscard() const { return m_lastDiscard; }
    void setLastDiscard(std::optional<DiscardRecord> record);
    const QStringList& recentRepositories() const { return m_recent; }
    const QList<DeletedBranchEvent>& deletedBranches() const { return m_deletedBranches; }
    const ErrorLog& errorLog() const { return m_errorLog; }
    // Command palette entries, most recently used first (kept in the settings).
    const QStringList& paletteRecent() const { return m_paletteRecent; }
    void rememberPaletteUse(const QString& id);
    std::optional<bool> darkOverride() const { return m_darkOverride; }
    std::optional<QString> languagePreference() const { return m_languagePreference; }
    bool tilingMode() const { return m_tilingMode; }
    const TilingAppearance& tilingAppearance() const { return m_settings.tilingAppearance; }
    const TilingLayout& tilingLayout() const { return m_settings.tilingLayout; }
    const TilingShortcuts& tilingShortcuts() const { return m_settings.tilingShortcuts; }
    // The workspace edited its layout: kept at once, saved a moment later, so that a burst of
    // changes (a divider dragged, keys held) is written once. A pending save is written when the
    // controller goes.
    void setTilingLayout(const TilingLayout& layout);
    // The workspace's accent, wallpaper and window opacity; saved at once.
    void setTilingAppearance(const TilingAppearance& appearance);

    // Language code in effect: the preference, else the system locale's; "en", "uk" or "ru".
    QString localeCode() const;
    // Deleted-branch events of the open repository (exact path).
    QList<DeletedBranchEvent> deletedBranchesOfOpenRepository() const;

    // ---- Start-up ------------------------------------------------------------------------------
    // Restores the settings; asks for the legal documents' acceptance unless the current
    // revision was accepted (no answer: start-up stops there); checks git (missing: the guide,
    // and nothing opens); after a first acceptance asks for the git identity when it is not
    // set; marks start-up done and opens `startFolder`'s repository, or without one reopens the
    // last repository.
    void initializeApp(const QString& startFolder = {});
    // The first part of initializeApp, for before the window is built: restores the settings
    // (the window is then built in the right language and theme) and starts loading the
    // repository start-up will open, so git works while the widgets are made. initializeApp
    // skips what this did.
    void prepareStart(const QString& startFolder = {});
    // The start-up's dialogs, set by the window. A controller without them has no one to ask
    // and skips those steps. `done` of askConsent gets none when the user chose to exit.
    std::function<void(std::function<void(std::optional<ConsentResult>)> done)> askConsent;
    std::function<void(std::function<void()> done)> askIdentity;
    // The set-up guide: without a check, how to install git.
    std::function<void(const std::optional<GitSshCheck>&)> showStartupGuide;
    void restoreSettings();
    // Tests SSH access to the repository's SSH remote, if it has one; a failure goes to the
    // status line and to `onSshCheckFailed` (the set-up guide).
    void checkSshAccess(const QString& path);
    std::function<void(const GitSshCheck&)> onSshCheckFailed;
    // Chains a write of the current state after the pending ones; the future finishes with it.
    QFuture<QString> saveSettings();

    // ---- Repositories --------------------------------------------------------------------------
    void openRepository(const QString& path, bool remember = true, std::function<void()> done = {});
    void refresh(std::function<void()> done = {});
    void reloadCurrentRepository(bool isError, const QString& message,
                                 std::function<void()> done = {});
    // A folder handed over by a later start of the program: opened once the current work is
    // done.
    void openFromOutside(const QString& folder);
    // The folder picker, then openRepository.
    void pickRepository(QWidget* parent);
    void removeRecentRepository(const QString& path);
    void addDeletedBranch(const DeletedBranchEvent& event);
    QStringList graphRevisionsForPath(const QString& path) const;

    // The open repository has no commit-graph file and a history long enough for one to speed
    // its walks up (from `commitGraphWorthFrom` commits), and the user has not refused it there.
    // Checked each time a repository opens.
    bool commitGraphOffered() const { return m_commitGraphOffer; }
    static constexpr int commitGraphWorthFrom = 5000;
    // Writes it under the busy flag, then reloads; the offer goes either way.
    void writeCommitGraph();
    // Refused: not offered for this repository again (kept in the settings).
    void declineCommitGraph();

    // ---- Actions -------------------------------------------------------------------------------
    // Runs a repository operation under the busy flag with progress and result in the status
    // line, then reloads. Returns false at once (and never calls `done`) when no repository is
    // open or another operation runs; `done` receives whether git succeeded.
    bool runAction(const QString& progress, Operation operation,
                   const QString& success = QStringLiteral("done"),
                   std::function<void(bool)> done = {});
    // The running operation's last transfer progress; nothing when none was reported.
    const std::optional<GitProgress>& transferProgress() const { return m_progress; }
    // Whether the running operation has begun a transfer (clone, fetch, pull, push) and can
    // still be cancelled.
    bool canCancel() const { return m_busy && m_transfer && m_progress && !m_cancelling; }
    // Stops the running operation's transfer: git is asked to stop, later steps do not start,
    // and the status line says the operation was cancelled.
    void cancelOperation();
    // Asks the user for what git or ssh prompts for (a user name, password, passphrase) while
    // an action runs; set by the view layer. Unset, every prompt is cancelled.
    AskpassServer::Asker askCredential;
    // Clones `url` into a new folder inside `folder` under the busy flag, with progress, cancel
    // and password prompts like any transfer, then opens the clone and puts it first among the
    // recent repositories. While busy it only says so (not as an error) and returns false;
    // `done` receives whether the clone was opened.
    bool cloneRepository(const QString& url, const QString& folder,
                         std::function<void(bool)> done = {});
    // The project search service of this run, made on first use.
    HostingSearchService& hostingSearch();
    Pickers& pickers() const { return *m_pickers; }
    // Runs git under the busy flag without touching the status line or the snapshot. While busy,
    // `done` gets at once a result with stderr "busy" and exit code 1.
    void runGit(Operation operation, std::function<void(Outcome<GitResult>)> done);

    // Creates the requested repository under the busy flag, opens it and puts it first among the
    // recent repositories. `done` gets an empty text on success, else the message for the
    // dialog: git's refusal, or "waitForTheCurrentOperationToFinish" while busy. A repository
    // created only in part is opened with git's message in the status line.
    void createRepository(const InitRequest& request, std::function<void(QString)> done);

    // Deletes a local branch under the busy flag and records its head as a deleted-branch event
    // (saved with the settings), so the graph keeps showing its commits. Returns false at once
    // when no repository is open or another operation runs; `done` receives whether the branch
    // was deleted.
    bool deleteBranchRecorded(const QString& branch, std::function<void(bool)> done = {});

    bool commitDraft(const QString& message, std::function<void(bool)> done = {});
    void commit(std::function<void(bool)> done = {});
    // Stages or unstages one file; an unmerged file goes to the conflict resolver instead.
    void toggleFileStage(const GitChange& change, bool stage);
    // Refuses an operation on a branch of the snapshot whose name is not UTF-8, with a message
    // naming it; true when refused.
    bool refuseNonUtf8Branch(const QString& name);
    // Opens the conflict resolver for an unmerged file; set by the view layer.
    std::function<void(const GitChange&)> openConflictResolver;

    // ---- Errors --------------------------------------------------------------------------------
    void appendRecentError(const QString& message);
    // Sets the status line (an error is logged once, like every status error).
    void showStatus(const QString& message, bool isError) { setStatus(message, isError); }
    void reportToolError(const QString& message);
    void markErrorsRead();

    // ---- Preferences ---------------------------------------------------------------------------
    void setThemePreference(std::optional<bool> darkOverride);
    void setLanguagePreference(std::optional<QString> language);
    void setTilingMode(bool on);
    // The system locale changed.
    void systemLocaleChanged();
    // Applies what the settings dialog returned. A new background image is first copied into
    // the settings folder (a failed copy applies nothing and says so); then every value changes
    // at once and the file is written; once the file holds the new image, older copies go.
    // `done` gets an empty text when the record was stored, else the message shown.
    void applySettings(const SettingsRecord& record, std::function<void(QString)> done = {});

signals:
    // What changed, so a screen repaints only that part. A change may emit several of these;
    // stateChanged follows every change.
    void snapshotChanged();     // the open repository or what it holds
    void busyChanged();         // an operation started or ended
    void statusChanged();       // the status line
    void errorLogChanged();     // entries or the unread count
    void repositoriesChanged(); // recent repositories, deleted-branch events, the last discard
    void preferencesChanged();  // theme, language, tiling mode, start-up done
    void commitTextChanged();   // the commit message was replaced (not by typing)
    void progressChanged();     // the running transfer's progress, or whether it can be cancelled
    void stateChanged();

private:
    // Every state change goes through here: a new error left in the status line is logged once,
    // and the signals of what changed are emitted.
    void changeState(const std::function<void()>& change);
    struct Observed;
    Observed observe() const;
    void setStatus(const QString& message, bool isError);
    void applyLanguageFlags();
    void commitSettings(const SettingsRecord& record, const TilingAppearance& appearance,
                        std::function<void(QString)> done);
    // Start-up after the consent: the git check, the identity, the last repository.
    void continueStartup(const QString& startFolder, bool firstAcceptance);
    SettingsData currentSettings() const;
    // Loads without the tag list, which follows (loadTags); the last listing of the same
    // repository stands in until then.
    void loadSnapshot(const QString& path, std::function<void(Outcome<RepositorySnapshot>)> done);
    void loadTags();
    void forgetTags();
    void checkCommitGraph(const QString& repository);

    void setProgress(const GitProgress& progress);
    // The transfer of the operation about to run: progress comes here, and git and ssh ask for
    // passwords through the bridge with a token of this run's own (returned in `token`).
    std::shared_ptr<GitTransfer> beginTransfer(QString& token);
    void endTransfer(const QString& token);

    std::unique_ptr<AskpassServer> m_askpass;
    std::unique_ptr<HostingSearchService> m_hostingSearch;
    struct ProgressSink;
    std::shared_ptr<ProgressSink> m_progressSink;
    std::shared_ptr<GitTransfer> m_transfer; // the running operation's, while busy
    std::optional<GitProgress> m_progress;
    bool m_cancelling = false;
    std::shared_ptr<GitService> m_git;
    std::unique_ptr<Pickers> m_pickers;
    QString m_pathText;
    CommitDraftText m_commitText;
    std::optional<DiscardRecord> m_lastDiscard;
    QList<DeletedBranchEvent> m_deletedBranches;
    QStringList m_recent;
    QStringList m_paletteRecent;
    std::optional<RepositorySnapshot> m_snapshot;
    // The last snapshot loaded without tags, as loaded: what the tag list completes. The last
    // listing read stands in for the next snapshot of the same repository.
    std::optional<RepositorySnapshot> m_taglessSnapshot;
    struct KnownTags {
        QString path;
        TagListing listing;
    };
    std::optional<KnownTags> m_knownTags;
    quint64 m_tagsRequest = 0; // only the newest request's answer is taken
    // The snapshot of the folder start-up opens, loaded beside the consent and git checks; the
    // first load of that folder takes it, unless a dialog came between (it would be old).
    QFuture<RepositorySnapshot> m_preload;
    QString m_preloadPath;
    bool m_startPrepared = false;
    std::optional<bool> m_darkOverride;
    std::optional<QString> m_languagePreference;
    bool m_busy = false;
    bool m_tilingMode = false;
    SettingsData m_settings; // holds the tiling values and the refused commit-graph offers
    bool m_startupReady = false;
    bool m_commitGraphOffer = false;
    bool m_gitMissing = false;
    QString m_statusMessage;
    bool m_statusIsError = false;
    ErrorLog m_errorLog;
    SettingsWriter m_settingsWriter;
    QTimer* m_layoutSave = nullptr;
};

} // namespace corvant
