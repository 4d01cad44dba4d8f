/*
 * Holds the application's state: the open repository snapshot, the busy flag, the status line, the
 * error log, the recent repositories and the preferences. It runs git work on background threads
 * and applies the results on its own thread. Every observed change goes through changeState(),
 * which compares a before and after Observed and emits only the matching signals, plus
 * stateChanged. Start-up runs prepareStart, then the consent check, then continueStartup (git
 * check and identity), then openRepository, with the first snapshot loading in parallel.
 * Operations set m_busy and refuse to start while it is set. Transfers report progress through a
 * shared sink and can be cancelled.
 */
#include "shell/state/AppController.h"

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "setup/hosting/HostingSearchService.h"
#include "setup/init/InitRepositoryDialog.h"
#include "setup/onboarding/LegalDocuments.h"
#include "setup/onboarding/ThirdPartyLicenses.h"
#include "shell/state/RecentRepositories.h"
#include "ui/i18n/Localisation.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QSet>
#include <QTimer>
#include <QtConcurrent>

namespace corvant {

namespace {

// Loading errors may carry a leading "Exception: "; the user never sees it.
QString withoutExceptionPrefix(QString text) {
    const QString prefix = QStringLiteral("Exception: ");
    // The first occurrence is removed wherever it sits, so "Load failed: Exception: bad" becomes
    // "Load failed: bad".
    const qsizetype at = text.indexOf(prefix);
    if (at >= 0)
        text.remove(at, prefix.size());
    return text;
}

} // namespace

// Where a transfer's progress goes from the thread that runs git: the controller while it
// lives. The lock keeps it from going away between the look and the post.
struct AppController::ProgressSink {
    QMutex mutex;
    AppController* target = nullptr;

    // The lock is held across both the target check and the queuing. The destructor clears target
    // under the same lock, so once it has done that, no new call is queued. The queued call runs
    // setProgress on the controller's thread.
    void post(const GitProgress& progress) {
        QMutexLocker lock(&mutex);
        if (target) {
            AppController* controller = target;
            QMetaObject::invokeMethod(
                controller, [controller, progress] { controller->setProgress(progress); },
                Qt::QueuedConnection);
        }
    }
};

// A null GitService or pickers argument is replaced by the default one.
AppController::AppController(std::shared_ptr<GitService> git, std::unique_ptr<Pickers> pickers,
                             QObject* parent)
    : QObject(parent)
    , m_progressSink(std::make_shared<ProgressSink>())
    , m_git(git ? std::move(git) : std::make_shared<GitService>())
    , m_pickers(pickers ? std::move(pickers) : std::make_unique<NativePickers>()) {
    // The sink is pointed at the controller before any transfer can exist.
    m_progressSink->target = this;
    registerThirdPartyLicenses();
    // The credential server exists only when its helper program sits beside the executable. Each
    // prompt goes to askCredential, or is answered with no value when no handler is set.
    if (const QString helper = AskpassServer::helperBesideProgram(); !helper.isEmpty()) {
        m_askpass = std::make_unique<AskpassServer>(
            helper, [this](const QString& prompt, AskpassServer::Reply reply) {
                if (askCredential)
                    askCredential(prompt, std::move(reply));
                else
                    reply(std::nullopt);
            });
    }
    // Until restoreSettings() loads a saved preference, the language follows the system locale.
    applyLanguageFlags();
}

AppController::~AppController() {
    // Nothing is saved at exit but what is still waiting to be.
    if (m_layoutSave && m_layoutSave->isActive())
        m_settingsWriter.enqueue(SettingsFile::encode(currentSettings()));
    if (m_hostingSearch)
        m_hostingSearch->dispose();
    // After this, progress records from a running transfer are no longer posted, and the transfer
    // is then asked to stop.
    QMutexLocker lock(&m_progressSink->mutex);
    m_progressSink->target = nullptr;
    if (m_transfer)
        m_transfer->cancel();
}

HostingSearchService& AppController::hostingSearch() {
    // The search service is created on first use, and dispose() runs in the destructor only when
    // it was created.
    if (!m_hostingSearch)
        m_hostingSearch = std::make_unique<HostingSearchService>();
    return *m_hostingSearch;
}

void AppController::setProgress(const GitProgress& progress) {
    // A record that arrives after its operation ended is dropped.
    if (!m_busy || !m_transfer)
        return;
    m_progress = progress;
    emit progressChanged();
}

void AppController::cancelOperation() {
    // canCancel() decides; m_cancelling is set before the transfer is cancelled, and the signal
    // lets views re-read canCancel().
    if (!canCancel())
        return;
    m_cancelling = true;
    m_transfer->cancel();
    emit progressChanged();
}

// ---- State -------------------------------------------------------------------------------------

// What the change signals tell apart. Copies are cheap: the lists are implicitly shared, so an
// unchanged snapshot compares by its shared data.
struct AppController::Observed {
    std::optional<RepositorySnapshot> snapshot;
    bool busy = false;
    QString status;
    bool statusIsError = false;
    QList<RecentError> errors;
    int unread = 0;
    QStringList recent;
    QList<DeletedBranchEvent> deleted;
    std::optional<bool> dark;
    QString locale;
    bool tiling = false;
    bool startup = false;
    bool commitGraphOffer = false;
};

AppController::Observed AppController::observe() const {
    // Aggregate initialisation: the order of these values must follow the field order of Observed.
    return {m_snapshot,
            m_busy,
            m_statusMessage,
            m_statusIsError,
            m_errorLog.entries(),
            m_errorLog.unread(),
            m_recent,
            m_deletedBranches,
            m_darkOverride,
            localeCode(),
            m_tilingMode,
            m_startupReady,
            m_commitGraphOffer};
}

void AppController::changeState(const std::function<void()>& change) {
    // Signals fire only for groups that differ between before and after, while stateChanged fires
    // on every call, even when nothing changed.
    const Observed before = observe();
    change();
    // An error status enters the log when it becomes an error or its text changes. Setting the
    // same error twice logs it once, and a non-error status never does.
    if (m_statusIsError && !m_statusMessage.isEmpty() &&
        (!before.statusIsError || before.status != m_statusMessage))
        appendRecentError(m_statusMessage);
    const Observed after = observe();
    // The commit-graph offer counts as part of the snapshot because the commit area shows it.
    if (before.snapshot != after.snapshot || before.commitGraphOffer != after.commitGraphOffer)
        emit snapshotChanged();
    if (before.busy != after.busy)
        emit busyChanged();
    if (before.status != after.status || before.statusIsError != after.statusIsError)
        emit statusChanged();
    if (before.errors != after.errors || before.unread != after.unread)
        emit errorLogChanged();
    if (before.recent != after.recent || before.deleted != after.deleted)
        emit repositoriesChanged();
    if (before.dark != after.dark || before.locale != after.locale ||
        before.tiling != after.tiling || before.startup != after.startup)
        emit preferencesChanged();
    emit stateChanged();
}

void AppController::setStatus(const QString& message, bool isError) {
    changeState([&] {
        m_statusMessage = message;
        m_statusIsError = isError;
    });
}

QString AppController::localeCode() const {
    // Any code other than en or uk gives ru. A preference of "de", or a German system with no
    // preference, yields "ru".
    const QString code = m_languagePreference
                             ? *m_languagePreference
                             : QLocale::languageToCode(QLocale::system().language());
    if (code == QLatin1String("en"))
        return QStringLiteral("en");
    if (code == QLatin1String("uk"))
        return QStringLiteral("uk");
    return QStringLiteral("ru");
}

void AppController::applyLanguageFlags() {
    const QString code = localeCode();
    // The two flags tell the localisation layer which language is active; both false means ru.
    setActiveLanguage(code == QLatin1String("en"), code == QLatin1String("uk"));
}

QList<DeletedBranchEvent> AppController::deletedBranchesOfOpenRepository() const {
    QList<DeletedBranchEvent> events;
    // With no repository open, the list is empty.
    if (!m_snapshot)
        return events;
    for (const DeletedBranchEvent& event : m_deletedBranches) {
        // Only events recorded for exactly the open path match; events for nested or enclosing
        // folders do not.
        if (event.repository == m_snapshot->path)
            events << event;
    }
    return events;
}

// ---- Start-up ----------------------------------------------------------------------------------

void AppController::prepareStart(const QString& startFolder) {
    // std::exchange returns the earlier value, so a second call returns at once and settings are
    // restored only once.
    if (std::exchange(m_startPrepared, true))
        return;
    restoreSettings();
    // A folder passed at start overrides the last path from the settings.
    if (!startFolder.isEmpty())
        m_pathText = startFolder;
    // The snapshot needs nothing the checks of initializeApp give: it loads while they run.
    if (const QString first = m_pathText.trimmed(); !first.isEmpty()) {
        const std::shared_ptr<GitService> git = m_git;
        const QStringList extra = graphRevisionsForPath(first);
        // The preload is used only by the first loadSnapshot() for this same path; see
        // loadSnapshot().
        m_preloadPath = first;
        m_preload = QtConcurrent::run(backgroundPool(), [git, first, extra] {
            // Tags are left out here and read afterwards by loadTags().
            return git->load(first, extra, nullptr, GitService::TagLoading::Later);
        });
    }
}

void AppController::initializeApp(const QString& startFolder) {
    prepareStart(startFolder);
    const OnboardingStore store;
    // Consent is read off the main thread. The result comes back on the controller's thread.
    runInBackground<bool>(
        this, [store] { return store.isAccepted(LegalDocuments::builtInRevision()); },
        [this, startFolder](Outcome<bool> accepted) {
            // A failed read counts as not accepted. Without an askConsent handler, start-up goes
            // on without asking.
            if ((accepted.ok() && *accepted.value) || !askConsent) {
                continueStartup(startFolder, false);
                return;
            }
            // No answer (the user chose to exit): start-up stays unfinished.
            m_preloadPath.clear();
            QPointer<AppController> self(this);
            askConsent([self, startFolder](std::optional<ConsentResult> result) {
                // Only an Accepted answer counts as a first acceptance, which is what later offers
                // the identity dialog.
                if (self && result)
                    self->continueStartup(startFolder, *result == ConsentResult::Accepted);
            });
        });
}

void AppController::continueStartup(const QString& startFolder, bool firstAcceptance) {
    const std::shared_ptr<GitService> git = m_git;
    runInBackground<GitResult>(
        this, [git] { return git->checkGitInstallation(); },
        [this, startFolder, firstAcceptance](Outcome<GitResult> check) {
            // Start-up is marked ready even when git is unusable, so the welcome screen can show
            // the error. Only a failed check or exit code 127 sets gitMissing, so exit code 1
            // shows the status without the hint.
            if (!check.ok() || check.value->exitCode != 0) {
                m_preloadPath.clear();
                changeState([&] {
                    m_startupReady = true;
                    m_gitMissing = !check.ok() || check.value->exitCode == 127;
                });
                setStatus(QStringLiteral("gitIsNotInstalledOrWasNotFound"), true);
                if (showStartupGuide)
                    showStartupGuide(std::nullopt);
                return;
            }
            QPointer<AppController> self(this);
            // ready() marks start-up done and opens the last path, then checks SSH access for it.
            // The path goes into the recent list only when it came from a start folder.
            auto ready = [self, startFolder] {
                if (!self)
                    return;
                self->changeState([&] { self->m_startupReady = true; });
                const QString last = self->m_pathText.trimmed();
                if (!last.isEmpty())
                    self->openRepository(last, !startFolder.isEmpty(), [self, last] {
                        if (self)
                            self->checkSshAccess(last);
                    });
            };
            if (!firstAcceptance || !askIdentity) {
                ready();
                return;
            }
            // After a first acceptance, the identity dialog when git has none yet.
            const std::shared_ptr<GitService> git = m_git;
            runInBackground<GitIdentity>(
                this, [git] { return git->globalIdentity(); },
                [this, ready](Outcome<GitIdentity> identity) {
                    // Both name and email must be non-empty. A failed read also leads to the
                    // identity dialog.
                    if (identity.ok() && !identity.value->name.isEmpty() &&
                        !identity.value->email.isEmpty()) {
                        ready();
                    } else {
                        m_preloadPath.clear();
                        // askIdentity receives ready() and is expected to call it when the dialog
                        // ends.
                        askIdentity(ready);
                    }
                });
        });
}

void AppController::checkSshAccess(const QString& path) {
    const std::shared_ptr<GitService> git = m_git;
    runInBackground<std::optional<GitSshCheck>>(
        this, [git, path] { return git->checkSshRemote(path); },
        [this](Outcome<std::optional<GitSshCheck>> check) {
            // The check stays silent when it could not run, when the repository has no SSH remote
            // (no value), or when access works.
            if (!check.ok() || !*check.value || (*check.value)->result.exitCode == 0)
                return;
            setStatus(QStringLiteral("Не удалось проверить SSH-доступ к ") + (*check.value)->host +
                          QStringLiteral("."),
                      true);
            if (onSshCheckFailed)
                onSshCheckFailed(**check.value);
        });
}

void AppController::restoreSettings() {
    const SettingsFile::Restored restored = SettingsFile::restore();
    // At most one problem is reported, in this order: a moved-aside file, a failed move, then
    // dropped fields.
    if (!restored.movedAside.isEmpty())
        setStatus(QStringLiteral("Файл настроек не читается, он сохранён как ") +
                      restored.movedAside,
                  true);
    else if (!restored.moveError.isEmpty())
        setStatus(QStringLiteral("Файл настроек не читается и не переименован: ") +
                      restored.moveError,
                  true);
    else if (!restored.droppedKeys.isEmpty())
        setStatus(QStringLiteral("В файле настроек пропущены поля неверного типа: ") +
                      restored.droppedKeys.join(QStringLiteral(", ")),
                  true);
    const std::optional<SettingsData>& data = restored.data;
    // Without data, the defaults from construction stay in place.
    if (!data)
        return;
    changeState([&] {
        m_tilingMode = data->tilingMode;
        m_settings.tilingAppearance = data->tilingAppearance;
        m_settings.tilingLayout = data->tilingLayout;
        m_settings.tilingShortcuts = data->tilingShortcuts;
        m_darkOverride = data->darkOverride;
        m_languagePreference = data->languagePreference;
        // Called inside the change so that a language change is seen by observe() and emits
        // preferencesChanged.
        applyLanguageFlags();
        m_recent = data->recentRepositories;
        m_deletedBranches = data->deletedBranches;
        m_paletteRecent = data->paletteRecent;
        m_settings.commitGraphDeclined = data->commitGraphDeclined;
    });
    // The path text is not observed, so it is set outside changeState().
    if (data->lastPath)
        m_pathText = *data->lastPath;
}

SettingsData AppController::currentSettings() const {
    SettingsData data;
    data.darkOverride = m_darkOverride;
    data.languagePreference = m_languagePreference;
    data.tilingMode = m_tilingMode;
    data.tilingAppearance = m_settings.tilingAppearance;
    data.tilingLayout = m_settings.tilingLayout;
    data.tilingShortcuts = m_settings.tilingShortcuts;
    // The last path is the open repository's path; with none open, the last path is left unset.
    if (m_snapshot)
        data.lastPath = m_snapshot->path;
    data.recentRepositories = m_recent;
    data.deletedBranches = m_deletedBranches;
    data.paletteRecent = m_paletteRecent;
    data.commitGraphDeclined = m_settings.commitGraphDeclined;
    return data;
}

QFuture<QString> AppController::saveSettings() {
    // Encoded now, so the write stores the state of this moment.
    QFuture<QString> written = m_settingsWriter.enqueue(SettingsFile::encode(currentSettings()));
    // The continuation runs on the controller's thread. An error is not shown again when the
    // current error status already ends with it, as deleteBranchRecorded's message does.
    written.then(this, [this](const QString& error) {
        // A failure the status line already tells in more words (a deleted branch whose event
        // was not stored) is not told again over it.
        if (!error.isEmpty() && !(m_statusIsError && m_statusMessage.endsWith(error)))
            setStatus(QStringLiteral("Не удалось сохранить настройки: ") + error, true);
    });
    return written;
}

// ---- Repositories ------------------------------------------------------------------------------

void AppController::loadSnapshot(const QString& path,
                                 std::function<void(Outcome<RepositorySnapshot>)> done) {
    auto arrived = [this, done = std::move(done)](Outcome<RepositorySnapshot> loaded) {
        // A snapshot read without tags is kept as a tagless copy. If the last known listing
        // belongs to the same path, it is filled in, so tags show at once.
        const bool tagless = loaded.ok() && loaded.value->tagsPending;
        const QString loadedPath = tagless ? loaded.value->path : QString();
        if (tagless) {
            m_taglessSnapshot = *loaded.value;
            // The last listing of this repository stands in until the new one is read.
            if (m_knownTags && m_knownTags->path == loadedPath)
                GitService::completeTags(*loaded.value, m_knownTags->listing);
        }
        // done() runs first so that it can make this snapshot the open one. loadTags() then reads
        // m_snapshot->path and starts only when it matches.
        done(std::move(loaded));
        if (tagless && m_snapshot && m_snapshot->path == loadedPath)
            loadTags();
    };
    if (!m_preloadPath.isEmpty()) {
        // The preload is consulted once: its path is cleared whether or not it matches, so a
        // different first path never uses the preload.
        const bool same = path == m_preloadPath;
        m_preloadPath.clear();
        if (same) {
            // The preload future is moved out and followed to completion on the controller's
            // thread, leaving m_preload empty.
            whenReady<RepositorySnapshot>(this, std::exchange(m_preload, {}), std::move(arrived));
            return;
        }
    }
    const std::shared_ptr<GitService> git = m_git;
    // Hashes of deleted branches related to this path are loaded as extra revisions, so the graph
    // still shows them.
    const QStringList extra = graphRevisionsForPath(path);
    runInBackground<RepositorySnapshot>(
        this,
        [git, path, extra] {
            return git->load(path, extra, nullptr, GitService::TagLoading::Later);
        },
        std::move(arrived));
}

void AppController::forgetTags() {
    // A new repository in a folder: what was read of the folder's last one is not its own.
    ++m_tagsRequest;
    m_taglessSnapshot.reset();
    m_knownTags.reset();
}

void AppController::loadTags() {
    // Each call takes a new number, and only the answer carrying the latest number is applied.
    const quint64 request = ++m_tagsRequest;
    const QString path = m_snapshot->path;
    const std::shared_ptr<GitService> git = m_git;
    runInBackground<TagListing>(
        this, [git, path] { return git->loadTags(path); },
        [this, request, path](Outcome<TagListing> listed) {
            // A newer snapshot (or another repository) came meanwhile: its own request answers.
            if (request != m_tagsRequest || !m_snapshot || m_snapshot->path != path ||
                !m_taglessSnapshot || m_taglessSnapshot->path != path)
                return;
            // A listing that failed shows as none, as it does in a whole snapshot.
            TagListing listing = listed.ok() ? std::move(*listed.value) : TagListing{};
            // The tags are added to the tagless copy, not to m_snapshot, which may already hold
            // older tags.
            RepositorySnapshot complete = *m_taglessSnapshot;
            GitService::completeTags(complete, listing);
            m_knownTags = KnownTags{path, std::move(listing)};
            // Unchanged when the listing that stood in was still right.
            changeState([&] { m_snapshot = std::move(complete); });
        });
}

void AppController::openRepository(const QString& path, bool remember, std::function<void()> done) {
    // An empty path or a running operation calls done() at once and changes nothing. Every path
    // through the method calls done() exactly once.
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty() || m_busy) {
        if (done)
            done();
        return;
    }
    changeState([&] {
        m_busy = true;
        m_statusMessage = QStringLiteral("openingRepository");
        m_statusIsError = false;
    });
    loadSnapshot(trimmed, [this, remember, done](Outcome<RepositorySnapshot> loaded) {
        if (loaded.ok()) {
            // A refresh keeps the commit-graph offer; another repository is checked anew.
            const bool another = !m_snapshot || m_snapshot->path != loaded.value->path;
            changeState([&] {
                if (another)
                    m_commitGraphOffer = false;
                m_snapshot = std::move(*loaded.value);
                m_pathText = m_snapshot->path;
                if (remember)
                    m_recent = RecentRepositories::remember(m_snapshot->path, m_recent);
                m_statusMessage.clear();
                m_statusIsError = false;
                m_gitMissing = false;
            });
            // Settings are saved because the last path and recent list may have changed.
            saveSettings();
            if (another)
                checkCommitGraph(m_snapshot->path);
        } else {
            const QString error = withoutExceptionPrefix(loaded.error);
            // The engine puts this key first when git could not be started.
            changeState([&] {
                m_gitMissing = error.startsWith(QLatin1String("gitIsNotInstalledOrWasNotFound"));
            });
            // Set after gitMissing, in its own change, so the error also enters the error log.
            setStatus(error, true);
        }
        // Busy is cleared on both success and failure, before done() runs.
        changeState([&] { m_busy = false; });
        if (done)
            done();
    });
}

void AppController::checkCommitGraph(const QString& repository) {
    // A repository the user declined for is never checked again.
    if (m_settings.commitGraphDeclined.contains(repository))
        return;
    const std::shared_ptr<GitService> git = m_git;
    runInBackground<bool>(
        this,
        [git, repository] {
            return git->commitGraphWorthWriting(repository, commitGraphWorthFrom);
        },
        [this, repository](Outcome<bool> worth) {
            // Another repository may have opened meanwhile.
            if (!worth.ok() || !*worth.value || !m_snapshot || m_snapshot->path != repository ||
                m_settings.commitGraphDeclined.contains(repository))
                return;
            changeState([&] { m_commitGraphOffer = true; });
        });
}

void AppController::writeCommitGraph() {
    if (!m_commitGraphOffer)
        return;
    const std::shared_ptr<GitService> git = m_git;
    // runAction() captures the open repository's path.
    const bool started = runAction(
        QStringLiteral("writingCommitGraph"),
        [git](const QString& repository) { return git->writeCommitGraph(repository); },
        QStringLiteral("commitGraphWritten"));
    // The offer is cleared only when the action started; a refusal, such as while busy, keeps it.
    if (started)
        changeState([&] { m_commitGraphOffer = false; });
}

void AppController::declineCommitGraph() {
    if (!m_commitGraphOffer || !m_snapshot)
        return;
    changeState([&] {
        m_commitGraphOffer = false;
        // Declines are kept per path, with no duplicates, and saved with the settings.
        if (!m_settings.commitGraphDeclined.contains(m_snapshot->path))
            m_settings.commitGraphDeclined << m_snapshot->path;
    });
    saveSettings();
}

void AppController::openFromOutside(const QString& folder) {
    if (folder.isEmpty())
        return;
    // Waits for a running operation (and for start-up) rather than dropping the request.
    if (m_busy || !m_startupReady) {
        // It retries every 200 ms with no limit until the controller is idle and start-up is done.
        QTimer::singleShot(200, this, [this, folder] { openFromOutside(folder); });
        return;
    }
    openRepository(folder, true, [this, folder] { checkSshAccess(folder); });
}

void AppController::refresh(std::function<void()> done) {
    if (!m_snapshot) {
        if (done)
            done();
        return;
    }
    // Reopening the same path keeps the commit-graph offer and does not remember it again.
    openRepository(m_snapshot->path, false, std::move(done));
}

void AppController::reloadCurrentRepository(bool isError, const QString& message,
                                            std::function<void()> done) {
    if (!m_snapshot) {
        if (done)
            done();
        return;
    }
    loadSnapshot(m_snapshot->path, [this, isError, message,
                                    done](Outcome<RepositorySnapshot> loaded) {
        if (loaded.ok()) {
            changeState([&] {
                m_snapshot = std::move(*loaded.value);
                m_pathText = m_snapshot->path;
                m_statusMessage = message;
                m_statusIsError = isError;
            });
            saveSettings();
        } else {
            // On failure, the reload error is appended on a new line after the message it was
            // meant to show.
            setStatus(message + QStringLiteral("\nНе удалось обновить состояние репозитория: ") +
                          loaded.error,
                      true);
        }
        if (done)
            done();
    });
}

void AppController::pickRepository(QWidget* parent) {
    if (m_busy)
        return;
    QString initial = m_snapshot ? m_snapshot->path : m_pathText.trimmed();
    std::optional<QString> initialFolder;
    // The picker starts in the current folder only when that folder exists.
    if (!initial.isEmpty() && QFileInfo(initial).isDir())
        initialFolder = initial;
    QPointer<AppController> self(this);
    m_pickers->chooseFolder(
        parent, localize(QStringLiteral("chooseFolder")), initialFolder, [self](PickResult picked) {
            if (!self)
                return;
            // A picker error sets an error status. Cancelling (no path) does nothing.
            if (!picked.error.isEmpty()) {
                self->setStatus(QStringLiteral("Не удалось открыть выбор папки: ") + picked.error,
                                true);
                return;
            }
            if (!picked.path)
                return;
            self->m_pathText = *picked.path;
            self->openRepository(*picked.path, true);
        });
}

void AppController::removeRecentRepository(const QString& path) {
    changeState([&] { m_recent = RecentRepositories::remove(path, m_recent); });
    saveSettings();
}

void AppController::addDeletedBranch(const DeletedBranchEvent& event) {
    changeState([&] { m_deletedBranches << event; });
}

QStringList AppController::graphRevisionsForPath(const QString& path) const {
    // A separator is required, so "/a" contains "/a/b" but not "/ab".
    auto within = [](const QString& inner, const QString& outer) {
        return inner.startsWith(outer + u'/') || inner.startsWith(outer + QDir::separator());
    };
    QStringList hashes;
    QSet<QString> seen;
    for (const DeletedBranchEvent& event : m_deletedBranches) {
        // Events of the same path, of an enclosing folder or of a nested one count. Hashes keep
        // the order of the events, without duplicates.
        const bool related = event.repository == path || within(path, event.repository) ||
                             within(event.repository, path);
        if (related && !seen.contains(event.hash)) {
            seen.insert(event.hash);
            hashes << event.hash;
        }
    }
    return hashes;
}

// ---- Actions -----------------------------------------------------------------------------------

bool AppController::runAction(const QString& progress, Operation operation, const QString& success,
                              std::function<void(bool)> done) {
    // Returns false and does nothing when no repository is open or something already runs.
    // Otherwise it returns true, and the outcome arrives through done.
    if (!m_snapshot || m_busy)
        return false;
    // The path is taken now, so the operation works on this repository even if the snapshot
    // changes meanwhile.
    const QString repository = m_snapshot->path;
    QString token;
    const std::shared_ptr<GitTransfer> transfer = beginTransfer(token);
    changeState([&] {
        m_busy = true;
        m_statusMessage = progress;
        m_statusIsError = false;
    });
    runInBackground<GitResult>(
        this,
        [operation = std::move(operation), repository, transfer] {
            const TransferScope scope(*transfer);
            return operation(repository);
        },
        [this, success, done, token](Outcome<GitResult> outcome) {
            // The transfer and credential token end before the status is set, so progress and
            // Cancel disappear first.
            endTransfer(token);
            auto finish = [this, done](bool ok) {
                changeState([&] { m_busy = false; });
                if (done)
                    done(ok);
            };
            if (!outcome.ok()) {
                setStatus(outcome.error, true);
                finish(false);
                return;
            }
            const GitResult& result = *outcome.value;
            const bool ok = result.exitCode == 0;
            // The user stopped it: said, but not an error to log.
            const bool cancelled = result.exitCode == GitService::cancelledExitCode &&
                                   result.message() == GitService::cancelledMessage();
            QString message = success;
            if (!ok) {
                message = result.message();
                if (message.isEmpty())
                    message = QStringLiteral("theCommandFailed");
            }
            // Busy stays set through the reload and is cleared only when the reload calls back.
            // done receives whether git exited with 0.
            reloadCurrentRepository(!ok && !cancelled, message, [finish, ok] { finish(ok); });
        });
    return true;
}

std::shared_ptr<GitTransfer> AppController::beginTransfer(QString& token) {
    auto transfer = std::make_shared<GitTransfer>();
    // Records go through the shared sink, not through this, so a worker thread reaches the
    // controller only while it exists.
    transfer->onProgress = [sink = m_progressSink](const GitProgress& record) {
        sink->post(record);
    };
    token.clear();
    // The token stays empty when there is no credential server or it fails to start; endTransfer()
    // then has nothing to revoke.
    if (m_askpass && m_askpass->start()) {
        transfer->environment = m_askpass->environmentForRun();
        token = transfer->environment.value(AskpassServer::tokenVariable());
    }
    // Starting a transfer drops the previous one's progress and cancel state.
    m_transfer = transfer;
    m_progress.reset();
    m_cancelling = false;
    return transfer;
}

void AppController::endTransfer(const QString& token) {
    if (m_askpass && !token.isEmpty())
        m_askpass->revoke(token);
    m_transfer.reset();
    m_progress.reset();
    m_cancelling = false;
    // Emitted so that views hide the progress line and Cancel.
    emit progressChanged();
}

bool AppController::cloneRepository(const QString& url, const QString& folder,
                                    std::function<void(bool)> done) {
    // When busy, it refuses with a non-error status and returns false. Otherwise it returns true
    // and reports the result through done.
    if (m_busy) {
        setStatus(QStringLiteral("waitForTheCurrentOperationToFinish"), false);
        return false;
    }
    // The engine resolves a relative folder the same way before it clones.
    const QString parent = QDir::isRelativePath(folder) && !folder.isEmpty()
                               ? QFileInfo(folder).absoluteFilePath()
                               : folder;
    // Computed now, since the clone result does not say where it went and the new repository must
    // be loaded from there.
    const QString target = GitService::cloneTargetPath(url, parent);
    QString token;
    const std::shared_ptr<GitTransfer> transfer = beginTransfer(token);
    changeState([&] {
        m_busy = true;
        m_statusMessage = QStringLiteral("cloningRepository");
        m_statusIsError = false;
    });
    const std::shared_ptr<GitService> git = m_git;
    runInBackground<GitResult>(
        this,
        [git, url, parent, transfer] {
            const TransferScope scope(*transfer);
            return git->clone(url, parent);
        },
        [this, target, token, transfer, done](Outcome<GitResult> outcome) {
            endTransfer(token);
            auto finish = [this, done](bool ok) {
                changeState([&] { m_busy = false; });
                if (done)
                    done(ok);
            };
            if (!outcome.ok()) {
                setStatus(withoutExceptionPrefix(outcome.error), true);
                finish(false);
                return;
            }
            const GitResult& result = *outcome.value;
            if (result.exitCode != 0) {
                // The user stopped it: said, but not an error to log.
                const bool cancelled = transfer->cancelled();
                const QString message = result.message();
                setStatus(message.isEmpty() ? QStringLiteral("gitCouldNotCloneTheRepository")
                                            : message,
                          !cancelled);
                finish(false);
                return;
            }
            // A new clone: deleted-branch events of an earlier folder there do not belong to it.
            const std::shared_ptr<GitService> git = m_git;
            runInBackground<RepositorySnapshot>(
                this, [git, target] { return git->load(target, {}); },
                [this, finish](Outcome<RepositorySnapshot> loaded) {
                    if (!loaded.ok()) {
                        setStatus(withoutExceptionPrefix(loaded.error), true);
                        finish(false);
                        return;
                    }
                    // The previous repository's tag listing and pending tag requests are dropped
                    // before the new snapshot is set.
                    forgetTags();
                    changeState([&] {
                        m_snapshot = std::move(*loaded.value);
                        m_pathText = m_snapshot->path;
                        m_recent = RecentRepositories::remember(m_snapshot->path, m_recent);
                        m_statusMessage = QStringLiteral("repositoryCloned");
                        m_statusIsError = false;
                        m_gitMissing = false;
                    });
                    saveSettings();
                    // Busy is cleared only after the new snapshot is in place.
                    finish(true);
                });
        });
    return true;
}

void AppController::createRepository(const InitRequest& request,
                                     std::function<void(QString)> done) {
    // done always runs once: with an empty string on success, otherwise with a message or key.
    if (m_busy) {
        done(QStringLiteral("waitForTheCurrentOperationToFinish"));
        return;
    }
    changeState([&] { m_busy = true; });
    // The folder is cleaned and made absolute, so the snapshot path matches what load() reports.
    const QString path = QDir::cleanPath(QFileInfo(request.folder).absoluteFilePath());
    const std::shared_ptr<GitService> git = m_git;
    runInBackground<InitRepositoryResult>(
        this,
        [git, request] {
            return git->initRepository(request.folder, request.branch, request.files,
                                       request.initialCommit);
        },
        [this, path, done](Outcome<InitRepositoryResult> outcome) {
            const auto fail = [this, &done](const QString& message) {
                changeState([&] { m_busy = false; });
                done(message.isEmpty() ? QStringLiteral("theCommandFailed") : message);
            };
            if (!outcome.ok()) {
                fail(withoutExceptionPrefix(outcome.error));
                return;
            }
            const GitResult& result = initOutcome(*outcome.value);
            // When the result is a GitInitResult, a non-zero exit still opens the repository and
            // its message becomes an error status. Any other result fails on a non-zero exit.
            const bool initialised = std::holds_alternative<GitInitResult>(*outcome.value);
            if (!initialised && result.exitCode != 0) {
                fail(result.message());
                return;
            }
            // Created only in part: the repository opens, and git's message says what is left.
            const QString partial = result.exitCode != 0 ? result.message() : QString();
            // A new repository: deleted-branch events of an earlier folder here are not its own.
            const std::shared_ptr<GitService> git = m_git;
            runInBackground<RepositorySnapshot>(
                this, [git, path] { return git->load(path, {}); },
                [this, partial, done](Outcome<RepositorySnapshot> loaded) {
                    if (!loaded.ok()) {
                        changeState([&] { m_busy = false; });
                        done(withoutExceptionPrefix(loaded.error));
                        return;
                    }
                    forgetTags();
                    changeState([&] {
                        m_snapshot = std::move(*loaded.value);
                        m_pathText = m_snapshot->path;
                        m_recent = RecentRepositories::remember(m_snapshot->path, m_recent);
                        m_statusMessage = partial;
                        m_statusIsError = !partial.isEmpty();
                        m_gitMissing = false;
                        // Busy ends in the same change that installs the snapshot, so views see
                        // both at once.
                        m_busy = false;
                    });
                    saveSettings();
                    done({});
                });
        });
}

void AppController::runGit(Operation operation, std::function<void(Outcome<GitResult>)> done) {
    // A refusal comes back synchronously as a made-up result with exit code 1 and a key in stdErr.
    // No status is set and nothing is reloaded; the caller handles the outcome.
    if (m_busy || !m_snapshot) {
        GitResult refused;
        refused.stdErr =
            m_busy ? QStringLiteral("busy") : QStringLiteral("openAGitRepositoryFirst");
        refused.exitCode = 1;
        done(Outcome<GitResult>{refused, {}});
        return;
    }
    const QString repository = m_snapshot->path;
    changeState([&] { m_busy = true; });
    runInBackground<GitResult>(
        this, [operation = std::move(operation), repository] { return operation(repository); },
        [this, done](Outcome<GitResult> outcome) {
            changeState([&] { m_busy = false; });
            done(std::move(outcome));
        });
}

bool AppController::deleteBranchRecorded(const QString& branch, std::function<void(bool)> done) {
    // Returns false without action when no repository is open or something already runs.
    if (!m_snapshot || m_busy)
        return false;
    const QString repository = m_snapshot->path;
    changeState([&] {
        m_busy = true;
        m_statusMessage = QStringLiteral("Удаляю ветку…");
        m_statusIsError = false;
    });
    struct Deletion {
        GitResult head;
        std::optional<GitResult> deleted; // only when the head was read
    };
    const std::shared_ptr<GitService> git = m_git;
    runInBackground<Deletion>(
        this,
        [git, repository, branch] {
            Deletion deletion;
            // The branch's commit is read before deleting, so the deleted-branch event can keep
            // its hash for the graph. If the read fails, nothing is deleted.
            deletion.head = git->branchHead(repository, branch);
            if (deletion.head.exitCode == 0)
                deletion.deleted = git->deleteBranch(repository, branch);
            return deletion;
        },
        [this, repository, branch, done](Outcome<Deletion> outcome) {
            auto finish = [this, done](bool ok) {
                changeState([&] { m_busy = false; });
                if (done)
                    done(ok);
            };
            auto failureText = [](const GitResult& result) {
                const QString message = result.message();
                return message.isEmpty() ? QStringLiteral("theCommandFailed") : message;
            };
            if (!outcome.ok()) {
                setStatus(outcome.error, true);
                finish(false);
                return;
            }
            const Deletion& deletion = *outcome.value;
            if (deletion.head.exitCode != 0) {
                setStatus(failureText(deletion.head), true);
                finish(false);
                return;
            }
            // deleted is always set here, because the head read succeeded.
            if (deletion.deleted->exitCode != 0) {
                reloadCurrentRepository(true, failureText(*deletion.deleted),
                                        [finish] { finish(false); });
                return;
            }
            DeletedBranchEvent event;
            event.repository = repository;
            event.branch = branch;
            // The hash is git's output trimmed of its newline.
            event.hash = deletion.head.stdOut.trimmed();
            event.deletedAt = QDateTime::currentDateTime().toString(Qt::ISODate);
            addDeletedBranch(event);
            // Success is told only once the event is stored.
            m_settingsWriter.enqueue(SettingsFile::encode(currentSettings()))
                .then(this, [this, finish](const QString& error) {
                    if (error.isEmpty())
                        reloadCurrentRepository(false,
                                                QStringLiteral("branchDeletedEventAddedToTheGraph"),
                                                [finish] { finish(true); });
                    else
                        reloadCurrentRepository(
                            true,
                            QStringLiteral("Ветка удалена, но событие не сохранено: ") + error,
                            [finish] { finish(true); });
                });
        });
    return true;
}

bool AppController::commitDraft(const QString& message, std::function<void(bool)> done) {
    const QString trimmed = message.trimmed();
    // A commit needs a non-empty trimmed message, an idle controller, an open repository, no
    // conflicts and no revert in progress.
    if (trimmed.isEmpty() || m_busy || !m_snapshot || m_snapshot->hasConflicts() ||
        m_snapshot->revertInProgress)
        return false;
    const bool anyStaged = std::any_of(m_snapshot->changes.cbegin(), m_snapshot->changes.cend(),
                                       [](const GitChange& change) { return change.staged(); });
    // With nothing staged, there is nothing to commit and no action starts.
    if (!anyStaged)
        return false;
    const std::shared_ptr<GitService> git = m_git;
    return runAction(
        QStringLiteral("creatingCommit"),
        [git, trimmed](const QString& repository) { return git->commit(repository, trimmed); },
        QStringLiteral("commitCreated"), std::move(done));
}

void AppController::commit(std::function<void(bool)> done) {
    const QString message = m_commitText.text.trimmed();
    QPointer<AppController> self(this);
    const bool started = commitDraft(message, [self, message, done](bool ok) {
        // The draft is cleared only when it still matches what was committed. Text typed during
        // the commit is kept.
        if (self && ok && self->m_commitText.text.trimmed() == message) {
            self->m_commitText.text.clear();
            emit self->commitTextChanged();
            emit self->stateChanged();
        }
        if (done)
            done(ok);
    });
    // done also hears false when the commit never started, so it runs exactly once.
    if (!started && done)
        done(false);
}

void AppController::toggleFileStage(const GitChange& change, bool stage) {
    if (m_busy)
        return;
    // Files whose names git cannot handle as UTF-8 are refused with an error status before
    // anything runs.
    if (const auto refusal = GitService::nonUtf8Refusal(change)) {
        setStatus(refusal->message(), true);
        return;
    }
    // Staging a conflicted file opens the resolver instead; unstaging it goes through runAction
    // like any other file.
    if (stage && change.conflicted()) {
        if (openConflictResolver)
            openConflictResolver(change);
        else
            setStatus(QStringLiteral("resolveConflictsFirst"), true);
        return;
    }
    const std::shared_ptr<GitService> git = m_git;
    const QString file = change.path;
    if (stage) {
        runAction(
            QStringLiteral("Добавляю ") + file + QStringLiteral(" в индекс…"),
            [git, change](const QString& repository) { return git->stageFile(repository, change); },
            QStringLiteral("fileStaged"));
    } else {
        runAction(
            QStringLiteral("Убираю ") + file + QStringLiteral(" из индекса…"),
            [git, change](const QString& repository) {
                return git->unstageFile(repository, change);
            },
            QStringLiteral("fileUnstaged"));
    }
}

bool AppController::refuseNonUtf8Branch(const QString& name) {
    if (!m_snapshot)
        return false;
    for (const GitBranch& branch : m_snapshot->branches) {
        // A branch counts only when its name matches and it is flagged as not UTF-8. The refusal
        // is then shown and true is returned.
        if (branch.nameNotUtf8 && branch.name == name) {
            setStatus(nonUtf8NameRefusal(name), true);
            return true;
        }
    }
    return false;
}

// ---- Errors ------------------------------------------------------------------------------------

void AppController::appendRecentError(const QString& message) {
    // Emits nothing by itself; callers wrap it in changeState() so errorLogChanged fires.
    m_errorLog.append(message);
}

void AppController::reportToolError(const QString& message) {
    changeState([&] { appendRecentError(message); });
}

void AppController::rememberPaletteUse(const QString& id) {
    // Keeps the most recent ids first, with no duplicates and at most 50. It emits no signal and
    // only saves.
    m_paletteRecent.removeAll(id);
    m_paletteRecent.prepend(id);
    while (m_paletteRecent.size() > 50)
        m_paletteRecent.removeLast();
    saveSettings();
}

void AppController::markErrorsRead() {
    changeState([&] { m_errorLog.markRead(); });
}

// ---- Preferences -------------------------------------------------------------------------------

void AppController::setThemePreference(std::optional<bool> darkOverride) {
    changeState([&] { m_darkOverride = darkOverride; });
    saveSettings();
}

void AppController::setLanguagePreference(std::optional<QString> language) {
    changeState([&] {
        m_languagePreference = std::move(language);
        applyLanguageFlags();
    });
    saveSettings();
}

void AppController::setTilingLayout(const TilingLayout& layout) {
    // Layout changes emit nothing and are saved 300 ms after the last one, so a burst of updates
    // writes once.
    m_settings.tilingLayout = layout;
    if (!m_layoutSave) {
        m_layoutSave = new QTimer(this);
        m_layoutSave->setSingleShot(true);
        m_layoutSave->setInterval(300);
        connect(m_layoutSave, &QTimer::timeout, this, [this] { saveSettings(); });
    }
    m_layoutSave->start();
}

void AppController::setTilingAppearance(const TilingAppearance& appearance) {
    m_settings.tilingAppearance = appearance;
    // Appearance is not part of Observed, so the signals are emitted here directly.
    emit preferencesChanged();
    emit stateChanged();
    saveSettings();
}

void AppController::setTilingMode(bool on) {
    changeState([&] { m_tilingMode = on; });
    saveSettings();
}

void AppController::systemLocaleChanged() {
    // With an explicit language preference, system locale changes are ignored.
    if (m_languagePreference)
        return;
    changeState([&] { applyLanguageFlags(); });
}

void AppController::setAmend(std::optional<AmendState> head) {
    if (head && m_snapshot) {
        // The draft is saved only when entering amend mode. Switching to another head keeps the
        // first draft, and leaving restores it. For example, draft "wip", then amend A, then amend
        // B, then leave gives back "wip".
        if (!m_commitText.amend)
            m_commitText.beforeAmend = m_commitText.text;
        m_commitText.text = head->message;
        m_commitText.amend = std::move(head);
        m_commitText.amendRepository = m_snapshot->path;
    } else {
        if (m_commitText.amend)
            m_commitText.text = m_commitText.beforeAmend;
        m_commitText.amend.reset();
        m_commitText.amendRepository.clear();
        m_commitText.beforeAmend.clear();
    }
    emit commitTextChanged();
    // The commit area shows the mode and its warnings.
    emit snapshotChanged();
    emit stateChanged();
}

void AppController::setLastDiscard(std::optional<DiscardRecord> record) {
    // Emitted as repositoriesChanged, since Observed does not hold the discard record.
    m_lastDiscard = std::move(record);
    emit repositoriesChanged();
    emit stateChanged();
}

} // namespace corvant
