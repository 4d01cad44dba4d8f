/*
 * Builds the named scenes that the screenshot tool renders, each a function that takes a Stage and
 * returns a top-level widget ready to capture, or null when the stage's repository cannot supply
 * that picture. A Stage loads one repository through a shared GitService and opens it in an
 * AppController parented to a host widget; most scenes read its snapshot or pass its controller
 * and host to the same flow functions the shell uses. Scenes that need a particular git state
 * build their own repositories once, in temporary folders, and the search scenes talk to a local
 * fake HTTP server. Everything runs on the GUI thread: waitUntil pumps the event loop until a
 * dialog's asynchronous loading settles, so each scene returns a widget already showing its final
 * content. all() joins these scenes with the settings scenes once per process.
 */
#include "Scenes.h"

#include "FakeHttpServer.h"
#include "git/GitError.h"
#include "git/GitService.h"
#include "setup/clone/CloneDialog.h"
#include "setup/clone/ProjectSearchDialog.h"
#include "setup/guides/GitIdentityDialog.h"
#include "setup/guides/StartupSetupDialog.h"
#include "setup/hosting/HostingSearchService.h"
#include "setup/init/InitRepositoryDialog.h"
#include "setup/onboarding/ConsentDialog.h"
#include "shell/flows/CommandFlows.h"
#include "shell/flows/CommandTable.h"
#include "shell/flows/CreateTagDialog.h"
#include "shell/flows/CredentialDialog.h"
#include "shell/flows/EditFlows.h"
#include "shell/flows/MergeDialog.h"
#include "shell/flows/NewBranchDialog.h"
#include "shell/flows/PaletteEntries.h"
#include "shell/flows/PublishTagDialog.h"
#include "shell/flows/PullDialog.h"
#include "shell/flows/PullFlows.h"
#include "shell/flows/RevertDialog.h"
#include "shell/flows/SequenceFlows.h"
#include "shell/screens/ErrorLogDialog.h"
#include "shell/screens/KeyboardHelp.h"
#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "tiling/workspace/WindowFrame.h"
#include "tiling/workspace/WorkspaceCanvas.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceScreen.h"
#include "tiling/workspace/panes/DiffPane.h"
#include "tiling/workspace/panes/HistoryPane.h"
#include "tiling/workspace/panes/PaneHost.h"
#include "tiling/workspace/panes/ScratchPanes.h"
#include "tiling/workspace/panes/ToolPanes.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/CommandPalette.h"
#include "ui/widgets/ConfirmFeatureAction.h"
#include "ui/widgets/KeyboardDialog.h"
#include "views/changes/ChangesList.h"
#include "views/conflicts/ConflictDraft.h"
#include "views/conflicts/ConflictResolverDialog.h"
#include "views/diff/FileDiffDialog.h"
#include "views/diff/PatchDialog.h"
#include "views/graph/BranchGraphView.h"
#include "views/history/CommitDetailsDialog.h"
#include "views/history/CommitHistoryDialog.h"
#include "views/stash/StashDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QImage>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QLinearGradient>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

namespace corvant::scenes {

namespace {

using Made = std::unique_ptr<QWidget>;

// Opens `path` through the controller's callback-based openRepository and pumps events until the
// callback sets the flag. Success needs both the callback within waitUntil's time limit and a
// loaded snapshot afterwards, so an open that calls back without a snapshot still yields false.
bool openIn(AppController& controller, const QString& path) {
    bool finished = false;
    controller.openRepository(path, false, [&finished] { finished = true; });
    return waitUntil([&] { return finished; }) && controller.snapshot().has_value();
}

// A card on the page background, as the dashboard shows views.
Made inCard(QWidget* content, QSize size) {
    // The page owns the whole tree: both layouts and the card frame are parented through it, and
    // `content` joins it when added to the inner layout, so returning the unique_ptr hands over
    // everything.
    auto page = std::make_unique<QWidget>();
    page->setAutoFillBackground(true);
    auto* outer = new QVBoxLayout(page.get());
    outer->setContentsMargins(24, 24, 24, 24);
    auto* card = new QFrame;
    // A dynamic property, so style rules keyed on it can paint this frame as a card rather than as
    // a plain frame.
    card->setProperty("card", true);
    auto* inner = new QVBoxLayout(card);
    inner->setContentsMargins(12, 12, 12, 12);
    inner->addWidget(content);
    outer->addWidget(card);
    // The size is the whole page's, margins included: 960 by 720 leaves the content at most 960 −
    // 48 − 24 = 888 by 720 − 48 − 24 = 648 pixels.
    page->resize(size);
    return page;
}

// The main window, started as the program starts; with `repository`, that repository open.
Made mainWindow(const QString& repository) {
    // The window follows the controller's language and theme; the scenes follow the process's.
    const QString language = QLocale().name().left(2);
    // Language and theme are both read before initializeApp and pushed into the controller
    // afterwards, so the window matches the process the scenes run in.
    const bool dark = Theme::colors().dark;
    auto* controller = new AppController;
    auto window = std::make_unique<MainWindow>(controller);
    controller->initializeApp();
    controller->setPathText(QString()); // no repository reopens: the scene decides
    controller->setTilingMode(false);   // nor does a workspace scene's tiling mode
    // Only these three language codes are passed on; a locale such as "de_DE" gives "de", and the
    // controller keeps its own preference.
    if (language == u"en" || language == u"uk" || language == u"ru")
        controller->setLanguagePreference(language);
    controller->setThemePreference(dark);
    // The result is ignored: a slow startup still yields a window, rendered in whatever state the
    // controller reached before the time limit.
    waitUntil([controller] { return controller->startupReady() && !controller->busy(); });
    // An empty repository leaves the welcome screen. A failed open destroys the window through the
    // unique_ptr and returns null.
    if (!repository.isEmpty() && !openIn(*controller, repository))
        return nullptr;
    window->resize(1300, 860);
    // Called after the resize, so what is rendered reflects the 1300 by 860 size.
    window->renderNow();
    return window;
}

// Local branches other than the checked-out one, in snapshot order. A repository whose only local
// branch is the current one gives an empty list, and the merge scene then returns null.
QStringList otherLocalBranches(const RepositorySnapshot& snapshot) {
    QStringList names;
    for (const GitBranch& branch : snapshot.branches) {
        if (!branch.remote && !branch.current)
            names << branch.name;
    }
    return names;
}

// A repository of the resolver scenes' own, made once, whose merge stopped on two conflicts:
// "docs/guide.md" with two marker blocks, and "data/export.csv", left larger than the resolver
// writes. Empty when git could not make it.
QString conflictedRepository() {
    // Both statics live until the process ends, so every resolver scene reads the same repository.
    // The lambda runs only on the first call; later calls return the stored path even when
    // building failed.
    static QTemporaryDir folder;
    static const QString path = []() -> QString {
        if (!folder.isValid())
            return {};
        const QString repository = folder.filePath(QStringLiteral("conflicted"));
        // An empty file serves as the global git config and GIT_CONFIG_NOSYSTEM drops the system
        // one, so settings such as aliases, signing or merge options on the rendering machine
        // cannot change the outcome.
        const QString noConfig = folder.filePath(QStringLiteral("empty.gitconfig"));
        // Opened and closed at once on a temporary, which only creates the empty file.
        QFile(noConfig).open(QIODevice::WriteOnly);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), noConfig);
        auto git = [&](QStringList args, bool mayFail = false) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setWorkingDirectory(repository);
            // The identity is passed with -c on every command, ahead of the subcommand as git
            // expects, so commits succeed with no configured user.
            args = QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Corvant"),
                               QStringLiteral("-c"),
                               QStringLiteral("user.email=shots@example.invalid")} +
                   args;
            process.start(QStringLiteral("git"), args);
            // Closing stdin makes any command that tries to prompt read end-of-file instead of
            // waiting.
            process.closeWriteChannel();
            // Each command gets 30 seconds. With `mayFail` a command only has to finish, not
            // succeed; that is how the merge that stops on conflicts counts as a step that worked.
            return process.waitForFinished(30000) &&
                   (mayFail ||
                    (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0));
        };
        auto write = [&](const QString& relative, const QByteArray& bytes) {
            // Creates the file's parent folders first, such as "docs" for "docs/guide.md"; mkpath
            // also succeeds when the folder already exists.
            QDir(repository).mkpath(QFileInfo(relative).path());
            QFile file(QDir(repository).filePath(relative));
            return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(bytes) == bytes.size();
        };
        // The base text. Ours and theirs each change the same two lines, one in the first
        // paragraph and one under Limits, with unchanged lines between them, so the merge stops
        // with two separate conflict blocks in this file.
        const QByteArray guide =
            "# Export\n\nRun the export from the Tools menu.\n\nThe file is written to the "
            "Documents folder.\n\n## Formats\n\nCSV and JSON are supported.\n\n## Limits\n\n"
            "Up to 10 000 rows are exported.\n";
        QByteArray ours = guide;
        // QByteArray::replace edits in place and returns the same array, so the two replacements
        // chain on `ours` itself.
        ours.replace("from the Tools menu", "with Ctrl+E").replace("10 000", "50 000");
        QByteArray theirs = guide;
        theirs.replace("from the Tools menu", "from the File menu")
            .replace("Up to 10 000 rows are exported.", "Every row is exported.");
        const QString guidePath = QStringLiteral("docs/guide.md");
        const QString dataPath = QStringLiteral("data/export.csv");
        // Steps: a base commit on main, then feature/menus changing both files, then main changing
        // both files differently, then merging feature/menus into main. The && chain stops at the
        // first failing step, and any failure leaves the path empty.
        const bool made =
            QDir().mkpath(repository) &&
            git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
                 QStringLiteral("main")}) &&
            write(guidePath, guide) && write(dataPath, "id,name\n1,base\n") &&
            git({QStringLiteral("add"), QStringLiteral(".")}) &&
            git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                 QStringLiteral("Guide")}) &&
            git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
                 QStringLiteral("feature/menus")}) &&
            write(guidePath, theirs) && write(dataPath, "id,name\n1,theirs\n") &&
            git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
                 QStringLiteral("Menus")}) &&
            git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")}) &&
            write(guidePath, ours) && write(dataPath, "id,name\n1,ours\n") &&
            git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-am"),
                 QStringLiteral("Shortcuts")}) &&
            git({QStringLiteral("merge"), QStringLiteral("-q"), QStringLiteral("feature/menus")},
                true) &&
            write(dataPath, QByteArray(kConflictByteLimit + 1, 'x'));
        return made ? repository : QString();
    }();
    return path;
}

// A repository of the rebase scenes' own, made once: "feature/export" rebased onto "main"
// stopped at the first of its two commits on a conflict in "notes.md". Empty when git could not
// make it.
QString rebasingRepository() {
    // Same once-only pattern as conflictedRepository: a separate folder and repository, kept until
    // the process ends.
    static QTemporaryDir folder;
    static const QString path = []() -> QString {
        if (!folder.isValid())
            return {};
        const QString repository = folder.filePath(QStringLiteral("rebasing"));
        const QString noConfig = folder.filePath(QStringLiteral("empty.gitconfig"));
        QFile(noConfig).open(QIODevice::WriteOnly);
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GIT_CONFIG_NOSYSTEM"), QStringLiteral("1"));
        environment.insert(QStringLiteral("GIT_CONFIG_GLOBAL"), noConfig);
        // The editor is the shell's no-op command, so any step that opens an editor returns at
        // once and leaves the message as it is.
        environment.insert(QStringLiteral("GIT_EDITOR"), QStringLiteral(":"));
        const auto git = [&](const QStringList& args, bool mayFail = false) {
            QProcess process;
            process.setProcessEnvironment(environment);
            process.setWorkingDirectory(repository);
            process.start(QStringLiteral("git"),
                          QStringList{QStringLiteral("-c"), QStringLiteral("user.name=Corvant"),
                                      QStringLiteral("-c"),
                                      QStringLiteral("user.email=shots@example.invalid")} +
                              args);
            process.closeWriteChannel();
            return process.waitForFinished(30000) &&
                   (mayFail ||
                    (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0));
        };
        // Writes one file whole and commits only that path. The inner block closes the QFile
        // before git runs, so the bytes are on disk when they are added.
        const auto commit = [&](const QString& file, const QByteArray& bytes,
                                const QString& subject) {
            {
                QFile out(QDir(repository).filePath(file));
                if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
                    out.write(bytes) != bytes.size())
                    return false;
            }
            return git({QStringLiteral("add"), QStringLiteral("--"), file}) &&
                   git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"),
                        subject});
        };
        // main gets "Notes"; feature/export adds "Hourly export" and "CSV header"; main then
        // commits "On-demand export". Rebasing feature/export onto main replays "Hourly export"
        // first, which conflicts on notes.md and stops before "CSV header" is applied.
        const bool made =
            QDir().mkpath(repository) &&
            git({QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"),
                 QStringLiteral("main")}) &&
            commit(QStringLiteral("notes.md"), "Export runs nightly.\n", QStringLiteral("Notes")) &&
            git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("-b"),
                 QStringLiteral("feature/export")}) &&
            commit(QStringLiteral("notes.md"), "Export runs every hour.\n",
                   QStringLiteral("Hourly export")) &&
            commit(QStringLiteral("export.csv"), "id,name\n", QStringLiteral("CSV header")) &&
            git({QStringLiteral("checkout"), QStringLiteral("-q"), QStringLiteral("main")}) &&
            commit(QStringLiteral("notes.md"), "Export runs on demand.\n",
                   QStringLiteral("On-demand export")) &&
            git({QStringLiteral("checkout"), QStringLiteral("-q"),
                 QStringLiteral("feature/export")}) &&
            git({QStringLiteral("rebase"), QStringLiteral("main")}, true);
        return made ? repository : QString();
    }();
    return path;
}

// The resolver for `path` of the conflicted repository at `size`, its versions read.
Made conflictResolver(const QString& path, QSize size) {
    // The four resolver scenes share this repository; each builds its own dialog over it with a
    // fresh GitService.
    const QString repository = conflictedRepository();
    if (repository.isEmpty())
        return nullptr;
    auto dialog =
        std::make_unique<ConflictResolverDialog>(std::make_shared<GitService>(), repository, path);
    // The returned unique_ptr owns the dialog, so closing it must not also make Qt delete it.
    dialog->setAttribute(Qt::WA_DeleteOnClose, false);
    // The mark-resolved action returns false without calling its callback and does nothing with
    // the repository, which leaves the shared conflict in place for the next scene.
    dialog->setMarkResolvedAction([](std::function<void(bool)>) { return false; });
    dialog->resize(size);
    ConflictResolverDialog* shown = dialog.get();
    // Waits until the draft has finished reading the file's versions, so the panels are filled
    // when captured.
    waitUntil([shown] { return !shown->draft().busy(); });
    return dialog;
}

// A folder picker that always answers with the same folder.
class FixedPickers : public Pickers {
public:
    // Holds the folder every chooseFolder call answers with.
    explicit FixedPickers(QString folder)
        : m_folder(std::move(folder)) {}
    // Calls back at once, synchronously, with the fixed folder and an empty second field; the
    // parent, title and starting folder are ignored.
    void chooseFolder(QWidget*, const QString&, const std::optional<QString>&,
                      std::function<void(PickResult)> done) override {
        done({m_folder, {}});
    }
    // Answers at once with a default-constructed result.
    void openFile(QWidget*, const QList<FileTypeGroup>&,
                  std::function<void(PickResult)> done) override {
        done({});
    }

private:
    QString m_folder;
};

// A local server that answers like GitHub's search with a few projects and like a GitLab that
// refuses for now, so that the search dialog shows cards and a provider's error.
fake::HttpServer& hostingServer() {
    // Created on first use and never deleted, so it keeps listening for every later search scene
    // in the run.
    static fake::HttpServer* server = [] {
        // Three projects for the search results; the third has no description and no topics, so
        // the cards show both full and sparse entries.
        const QList<fake::Project> github = {
            {QStringLiteral("quasar-engine"),
             QStringLiteral("quasar"),
             QStringLiteral("A data-oriented 3D game engine with a hot-reloading editor, written "
                            "for fast iteration on large worlds."),
             {QStringLiteral("game-engine"), QStringLiteral("3d"), QStringLiteral("ecs"),
              QStringLiteral("vulkan"), QStringLiteral("editor")},
             18432,
             QStringLiteral("C++"),
             {},
             101},
            {QStringLiteral("tinyworks"),
             QStringLiteral("quasar-cli"),
             QStringLiteral("Command-line tools for Quasar projects."),
             {QStringLiteral("cli")},
             2310,
             QStringLiteral("Rust"),
             {},
             102},
            {QStringLiteral("river"), QStringLiteral("quasar-docs"), {}, {}, 87, {}, {}, 103},
        };
        // Requests whose path ends with "/search/repositories" get the hosting handler's answer
        // built from `github`; every other request gets a bare 429 (too many requests) response.
        auto* made = new fake::HttpServer([github](const fake::HttpRequest& request) {
            if (request.path.endsWith(u"/search/repositories"))
                return fake::hostingHandler(github, {})(request);
            fake::HttpResponse refused;
            refused.status = 429;
            return refused;
        });
        // Starts listening before the pointer is stored, so baseUrl is usable by the first caller.
        made->listen();
        return made;
    }();
    return *server;
}

Made projectSearch() {
    static QTemporaryDir cache;
    HostingSearchOptions options;
    // Both providers point at the same local server; the overridden flags are set so the options
    // use these endpoints.
    options.endpoints.github = QUrl(hostingServer().baseUrl());
    options.endpoints.gitlab = QUrl(hostingServer().baseUrl());
    options.endpoints.githubOverridden = true;
    options.endpoints.gitlabOverridden = true;
    // Never the user's own cache, and a fresh one each time: the same picture every run.
    static int number = 0;
    // The counter gives cache-1.json on the first call and cache-2.json on the next, so no scene
    // reuses results cached by an earlier one in the same run.
    options.cacheFile = cache.filePath(QStringLiteral("cache-%1.json").arg(++number));
    // Created raw, then parented to the dialog, so the service is deleted with it.
    auto* service = new HostingSearchService(options);
    auto dialog = std::make_unique<ProjectSearchDialog>(*service);
    service->setParent(dialog.get());
    dialog->queryField()->setText(QStringLiteral("quasar"));
    bool finished = false;
    // Connected before search() runs, so the flag is set even if the signal fires during that
    // call.
    QObject::connect(dialog.get(), &ProjectSearchDialog::searchFinished, dialog.get(),
                     [&finished] { finished = true; });
    dialog->search();
    // The result is ignored; after the time limit the dialog is returned in whatever state the
    // search reached.
    waitUntil([&finished] { return finished; });
    dialog->resize(900, 700);
    return dialog;
}

Made cloneDialog() {
    // Both statics persist, so every clone scene offers the same existing temporary folder as the
    // destination.
    static QTemporaryDir parent;
    static FixedPickers pickers(parent.path());
    auto dialog = std::make_unique<CloneDialog>(
        pickers, QStringLiteral("https://github.com/quasar-engine/quasar.git"));
    // An empty action, so the project-search button does nothing in this scene.
    dialog->setProjectSearch([] {});
    // FixedPickers answers synchronously, so the destination is filled before this call returns.
    dialog->pickDestination();
    return dialog;
}

// The first start: the consent with its documents loaded, the identity with example values
// (never the identity of whoever renders the pictures), and the creation dialog showing git's
// refusal.
Made consentDialog() {
    static QTemporaryDir settings; // nothing is accepted there
    auto dialog = std::make_unique<ConsentDialog>(OnboardingStore(settings.path()));
    ConsentDialog* shown = dialog.get();
    // Either outcome ends the wait, so the dialog is pictured with its documents or with its
    // failure.
    waitUntil([shown] { return shown->documentsLoaded() || shown->failed(); });
    return dialog;
}

Made identityDialog() {
    // The dialog reads the current git identity asynchronously.
    auto dialog = std::make_unique<GitIdentityDialog>(std::make_shared<GitService>());
    GitIdentityDialog* shown = dialog.get();
    // The fields are set only after loading ends, so the loaded identity cannot overwrite the
    // example values.
    waitUntil([shown] { return !shown->busy(); });
    dialog->nameField()->setText(QStringLiteral("Ann Lee"));
    dialog->emailField()->setText(QStringLiteral("ann@example.com"));
    return dialog;
}

Made createRepositoryRefused() {
    static NativePickers pickers; // never opened here
    // The creation step calls `finished` at once with an error key and touches no disk, so
    // create() shows the refusal.
    auto dialog = std::make_unique<InitRepositoryDialog>(
        pickers, [](const InitRequest&, const InitRepositoryDialog::Finished& finished) {
            finished(QStringLiteral("starterFileExists: README.md"));
        });
    // The folder under the home directory is only text in the field; nothing is created there.
    dialog->folderField()->setText(QDir::home().filePath(QStringLiteral("projects/atlas")));
    dialog->readmeBox()->setChecked(true);
    // findData gives −1 when no item carries that data, which leaves the box with no current item.
    dialog->licenseBox()->setCurrentIndex(dialog->licenseBox()->findData(QStringLiteral("MIT")));
    dialog->holderField()->setText(QStringLiteral("Ann Lee"));
    dialog->gitignoreBox()->setCurrentIndex(
        dialog->gitignoreBox()->findData(QStringLiteral("C / C++")));
    dialog->initialCommitBox()->setChecked(true);
    // Runs after every field is filled, so the request carries them all and the runner's answer
    // appears in the dialog.
    dialog->create();
    return dialog;
}

// The main window in tiling mode, its layout holding `ids` (an empty id is an empty slot);
// `then` acts on the shown workspace.
Made workspaceWindow(const QString& repository, const QStringList& ids,
                     const std::function<void(WorkspaceScreen&)>& then = {},
                     const TilingAppearance& appearance = {}) {
    // mainWindow returns null on any failure, and qobject_cast of null is null, so one check
    // covers both.
    Made window = mainWindow(repository);
    auto* main = qobject_cast<MainWindow*>(window.get());
    if (!main)
        return nullptr;
    // An empty id becomes JSON null: {"notes", "", "photo#1", ""} gives ["notes", null, "photo#1",
    // null].
    QJsonArray slotArray;
    for (const QString& id : ids)
        slotArray.append(id.isEmpty() ? QJsonValue() : QJsonValue(id));
    // A version-3 layout object with only the slot list.
    main->controller().setTilingLayout(TilingLayout::fromJson(
        QJsonObject{{QStringLiteral("version"), 3}, {QStringLiteral("slots"), slotArray}}));
    main->controller().setTilingAppearance(appearance);
    // Tiling mode is switched on only after the layout and appearance are set.
    main->controller().setTilingMode(true);
    main->renderNow();
    WorkspaceScreen* screen = main->workspace();
    // Null when no workspace exists after rendering, in which case the window is destroyed with
    // the returned pointer.
    if (!screen)
        return nullptr;
    window->show();
    // The result is ignored; after the time limit the workspace is used with or without its
    // wallpaper.
    waitUntil([screen] { return screen->wallpaperReady(); });
    // One more pass of events, so work posted when the wallpaper became ready is handled before
    // `then` runs.
    QCoreApplication::processEvents();
    if (then)
        then(*screen);
    return window;
}

// The pane of window `id`, once its frame is built.
template <typename T>
T* paneOf(WorkspaceScreen& screen, const QString& id) {
    // Null when no frame has that id, or when its pane is not a T.
    WindowFrame* frame = screen.canvas()->frame(id);
    return frame ? qobject_cast<T*>(frame->pane()) : nullptr;
}

// Routes the first changed file into the diff window; waits for its diff and the history.
void showFirstChange(WorkspaceScreen& screen) {
    // Returns at once, without waiting, when there is no host, no snapshot or no changed file.
    PaneHost* host = screen.panes();
    if (!host || !host->snapshot() || host->snapshot()->changes.isEmpty())
        return;
    // selectFile returns the id of the window that will show the file, so the wait below looks for
    // that id rather than a fixed one.
    const QString id = host->selectFile(host->snapshot()->changes.first());
    // Done when the diff pane exists and has loaded, and the history pane has loaded or does not
    // exist at all; at most 5 seconds.
    waitUntil(
        [&screen, id] {
            auto* diff = paneOf<DiffPane>(screen, id);
            auto* history = paneOf<HistoryPane>(screen, QStringLiteral("history"));
            return diff && !diff->loading() && (!history || !history->loading());
        },
        5000);
}

// A wallpaper of the scenes' own: a soft diagonal gradient, made once.
QString sceneWallpaper() {
    // Kept until the process ends, like the repositories, so every wallpaper scene uses the same
    // file.
    static QTemporaryDir folder;
    static const QString path = [] {
        const QString file = folder.filePath(QStringLiteral("wallpaper-1"));
        QImage image(640, 400, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(40 + x / 5, 90 + y / 6, 160 + (x + y) / 16));
        }
        image.save(file, "PNG");
        return file;
    }();
    return path;
}

// Each entry pairs a scene name with its builder; returning null means the stage's repository
// cannot supply that picture.
QList<Scene> build() {
    return {
        {QStringLiteral("welcome"), [](Stage&) { return mainWindow(QString()); }},
        {QStringLiteral("dashboard"), [](Stage& s) { return mainWindow(s.snapshot().path); }},
        {QStringLiteral("dashboard-error"),
         [](Stage& s) -> Made {
             // The same window as "dashboard", plus a status message with the flag set.
             Made window = mainWindow(s.snapshot().path);
             if (auto* main = qobject_cast<MainWindow*>(window.get())) {
                 main->controller().showStatus(QStringLiteral("theCommandFailed"), true);
                 // Rendered again, so the picture includes the status.
                 main->renderNow();
             }
             return window;
         }},
        {QStringLiteral("dashboard-drawer"),
         [](Stage& s) -> Made {
             // The drawer needs a repository; without a window there is nothing to open.
             Made window = mainWindow(s.snapshot().path);
             if (!window)
                 return nullptr;
             // Narrowed to 820 pixels before rendering, the width at which the navigation-menu
             // button is sought.
             window->resize(820, 700);
             auto* main = qobject_cast<MainWindow*>(window.get());
             // No null check on `main`: a non-null window from mainWindow is always a MainWindow.
             main->renderNow();
             // When no button with that object name exists, the window is returned without the
             // drawer.
             if (auto* menu = window->findChild<QToolButton*>(QStringLiteral("navigation-menu")))
                 menu->click();
             return window;
         }},
        {QStringLiteral("graph"),
         [](Stage& s) {
             auto* view = new BranchGraphView;
             view->setGraph(s.snapshot(), {});
             return inCard(view, QSize(960, 720));
         }},
        {QStringLiteral("changes"),
         [](Stage& s) {
             auto* changes = new ChangesList;
             changes->setChanges(s.snapshot().changes);
             // The list's own height after setChanges sets the page height; the 80 pixels cover
             // the 48 of page margins and 24 of card margins, with a little spare.
             return inCard(changes, QSize(560, changes->height() + 80));
         }},
        {QStringLiteral("filediff"),
         [](Stage& s) -> Made {
             // A clean working tree has no change to show.
             if (s.snapshot().changes.isEmpty())
                 return nullptr;
             const GitChange& change = s.snapshot().changes.first();
             // The diff is read synchronously here, before the dialog exists.
             const GitFileDiff diff =
                 s.git().diffFile(s.snapshot().path, change.path, change.status, change.oldPath);
             // With its line commands, as the dashboard opens it.
             Made dialog(flows::showFileDiff(s.controller(), s.host(), change, diff));
             dialog->resize(960, 720);
             return dialog;
         }},
        {QStringLiteral("discard-file"),
         [](Stage& s) -> Made {
             if (s.snapshot().changes.isEmpty())
                 return nullptr;
             return Made(flows::confirmDiscardFile(s.controller(), s.host(),
                                                   s.snapshot().changes.first(), 3));
         }},
        {QStringLiteral("discard-all"),
         [](Stage& s) { return Made(flows::confirmDiscardAll(s.controller(), s.host())); }},
        {QStringLiteral("amend-warning"),
         [](Stage& s) {
             return Made(flows::confirmAmend(s.host(), AmendState{QString(), true, true}, {}));
         }},
        {QStringLiteral("dashboard-amend"),
         [](Stage& s) -> Made {
             Made window = mainWindow(s.snapshot().path);
             auto* main = qobject_cast<MainWindow*>(window.get());
             // Checked before the snapshot is dereferenced; amending needs at least one recent
             // commit.
             if (!main || main->controller().snapshot()->recentCommits.isEmpty())
                 return nullptr;
             main->controller().setAmend(
                 AmendState{QStringLiteral("Tidy the settings dialog"), true, true});
             main->renderNow();
             return window;
         }},
        {QStringLiteral("patch"),
         [](Stage& s) -> Made {
             if (s.snapshot().graph.isEmpty())
                 return nullptr;
             // The first graph entry is the commit whose first file's patch is shown.
             const QString head = s.snapshot().graph.first().hash;
             GitService* git = &s.git();
             // The loader runs git on a thread-pool thread and returns its future. A commit with
             // no files throws, so the dialog shows an error instead of a patch.
             auto loader = [git, path = s.snapshot().path, head]() {
                 return QtConcurrent::run([git, path, head] {
                     const GitCommitDetails details = git->commitDetails(path, head);
                     const QList<GitCommitFile> files = git->commitFiles(path, details, 0);
                     if (files.isEmpty())
                         throw GitError(QStringLiteral("noChangesFoundForThisFile"));
                     return git->commitFileDiff(path, details, files.first(), 0);
                 });
             };
             auto dialog =
                 std::make_unique<PatchDialog>(s.snapshot().graph.first().subject, loader);
             dialog->resize(1000, 720);
             PatchDialog* shown = dialog.get();
             // Either a patch view or an error text ends the wait.
             waitUntil([shown] { return shown->patchView() || !shown->errorText().isEmpty(); });
             return dialog;
         }},
        {QStringLiteral("command-palette"),
         [](Stage& s) -> Made {
             // Kept in a static and reassigned on each call, so the bound commands outlive this
             // lambda and remain valid while the palette is shown.
             static ShellCommands commands;
             commands = flows::bindCommands(s.controller(), s.host());
             auto palette = std::make_unique<CommandPalette>(
                 flows::paletteEntries(s.controller(), commands, s.host(), QLocale()),
                 QStringList(), s.host());
             // The query is typed in, so the palette is pictured with "br" filtering its entries.
             palette->searchField()->setText(QStringLiteral("br"));
             return palette;
         }},
        {QStringLiteral("keyboard-help"),
         [](Stage& s) { return Made(showKeyboardHelp(s.host(), true)); }},
        {QStringLiteral("confirm"),
         [](Stage& s) {
             // The confirm callback ignores its answer.
             return Made(confirmFeatureAction(
                 s.host(), QStringLiteral("dropStash"), QStringLiteral("dropStashWarning"),
                 QStringLiteral("delete"), [](bool) {},
                 QStringLiteral("stash@{0} · WIP on main: 1a2b3c4 Tidy the settings dialog")));
         }},
        {QStringLiteral("error-log"),
         [](Stage&) {
             // Two entries a minute apart, timed from the moment of rendering.
             const QDateTime now = QDateTime::currentDateTime();
             return Made(std::make_unique<ErrorLogDialog>(QList<RecentError>{
                 {now, QStringLiteral("theCommandFailed")},
                 {now.addSecs(-60), QStringLiteral("Could not read from remote repository.")}}));
         }},
        {QStringLiteral("merge"),
         [](Stage& s) -> Made {
             // Merging needs another local branch.
             const QStringList others = otherLocalBranches(s.snapshot());
             if (others.isEmpty())
                 return nullptr;
             return std::make_unique<MergeDialog>(others, s.snapshot().remoteBranches,
                                                  s.snapshot().branch, s.snapshot().clean);
         }},
        // Getting a repository: the clone dialog, and a project search with a provider's error.
        {QStringLiteral("clone"), [](Stage&) { return cloneDialog(); }},
        {QStringLiteral("project-search"), [](Stage&) { return projectSearch(); }},
        // The first start, and creating a repository.
        {QStringLiteral("consent"), [](Stage&) { return consentDialog(); }},
        {QStringLiteral("git-identity"), [](Stage&) { return identityDialog(); }},
        {QStringLiteral("guide-git"),
         [](Stage&) { return Made(std::make_unique<StartupSetupDialog>(std::nullopt)); }},
        {QStringLiteral("guide-ssh"),
         [](Stage&) {
             // A failed check with exit code 255 and the permission-denied message, so the SSH
             // guide shows its failure path.
             return Made(std::make_unique<StartupSetupDialog>(GitSshCheck{
                 QStringLiteral("origin"), QStringLiteral("github.com"),
                 GitResult::failure(255, QStringLiteral("git@github.com: Permission denied "
                                                        "(publickey)."))}));
         }},
        {QStringLiteral("create-repository"), [](Stage&) { return createRepositoryRefused(); }},
        {QStringLiteral("new-branch"),
         [](Stage&) { return Made(std::make_unique<NewBranchDialog>()); }},
        {QStringLiteral("credential"),
         [](Stage&) {
             return Made(std::make_unique<CredentialDialog>(
                 QStringLiteral("Password for 'https://alice@example.com': ")));
         }},
        {QStringLiteral("create-tag"),
         [](Stage& s) { return Made(std::make_unique<CreateTagDialog>(s.snapshot().branch)); }},
        {QStringLiteral("publish-tag"),
         [](Stage& s) -> Made {
             // Tag names in snapshot order; a repository without tags gives null.
             QStringList tags;
             for (const GitTag& tag : s.snapshot().tags)
                 tags << tag.name;
             if (tags.isEmpty())
                 return nullptr;
             return std::make_unique<PublishTagDialog>(
                 tags, QStringList{QStringLiteral("upstream"), QStringLiteral("origin")});
         }},
        {QStringLiteral("revert"),
         [](Stage& s) -> Made {
             if (s.snapshot().graph.isEmpty())
                 return nullptr;
             // The details of the first graph commit are read synchronously; the callback ignores
             // its argument.
             const GitCommitDetails details =
                 s.git().commitDetails(s.snapshot().path, s.snapshot().graph.first().hash);
             return std::make_unique<RevertDialog>(details, [](int) {});
         }},
        {QStringLiteral("history"),
         [](Stage& s) -> Made {
             // The flow creates the dialog and starts loading; null when it cannot.
             CommitHistoryDialog* dialog = flows::showHistoryDialog(s.controller(), s.host());
             if (!dialog)
                 return nullptr;
             bool loaded = false;
             // Connected before waiting, so the first page's signal sets the flag; the flag lives
             // on this stack frame.
             QObject::connect(dialog, &CommitHistoryDialog::pageLoaded, dialog,
                              [&loaded] { loaded = true; });
             waitUntil([&loaded] { return loaded; });
             dialog->resize(1100, 720);
             return Made(dialog);
         }},
        {QStringLiteral("commit-details"),
         [](Stage& s) -> Made {
             if (s.snapshot().recentCommits.isEmpty())
                 return nullptr;
             CommitDetailsDialog* dialog = flows::showCommitDetails(
                 s.controller(), s.host(), s.snapshot().recentCommits.first(), 0);
             if (!dialog)
                 return nullptr;
             bool settled = false;
             // Either a shown patch or a failed load ends the wait, so a commit whose patch cannot
             // load still gets a picture.
             QObject::connect(dialog, &CommitDetailsDialog::patchShown, dialog,
                              [&settled] { settled = true; });
             QObject::connect(dialog, &CommitDetailsDialog::loadFailed, dialog,
                              [&settled] { settled = true; });
             waitUntil([&settled] { return settled; });
             dialog->resize(1000, 720);
             return Made(dialog);
         }},
        {QStringLiteral("stash"),
         [](Stage& s) -> Made {
             StashDialog* dialog = flows::showStashDialog(s.controller(), s.host());
             if (!dialog)
                 return nullptr;
             bool loaded = false;
             // Waits for the stash list to load before the dialog is returned.
             QObject::connect(dialog, &StashDialog::listLoaded, dialog,
                              [&loaded] { loaded = true; });
             waitUntil([&loaded] { return loaded; });
             return Made(dialog);
         }},
        // The conflict resolver: three panels, tabs when narrow, compact when low, and a file it
        // cannot write.
        {QStringLiteral("conflict-resolver"),
         [](Stage&) {
             // The same file at different sizes picks the layout: 1180 by 760 shows three panels,
             // 860 wide switches to tabs, 600 high is compact.
             return conflictResolver(QStringLiteral("docs/guide.md"), {1180, 760});
         }},
        {QStringLiteral("conflict-resolver-tabs"),
         [](Stage&) {
             return conflictResolver(QStringLiteral("docs/guide.md"), {860, 760});
         }},
        {QStringLiteral("conflict-resolver-compact"),
         [](Stage&) {
             return conflictResolver(QStringLiteral("docs/guide.md"), {1000, 600});
         }},
        {QStringLiteral("conflict-resolver-error"),
         [](Stage&) {
             // The CSV file is larger than the resolver writes, so this scene shows its error.
             return conflictResolver(QStringLiteral("data/export.csv"), {1180, 760});
         }},
        // Pull when both sides have commits and there are local changes.
        {QStringLiteral("pull"),
         [](Stage& s) -> Made {
             // The situation comes from the snapshot, then is overridden so the picture always
             // shows both sides with commits and local changes.
             PullSituation situation = flows::pullSituation(s.snapshot());
             // Without an upstream, one is made from the branch: "main" gives "origin/main".
             if (situation.upstream.isEmpty())
                 situation.upstream = QStringLiteral("origin/") + s.snapshot().branch;
             situation.ahead = 2;
             situation.behind = 3;
             situation.localChanges = true;
             situation.configured = PullMethod::Rebase;
             return std::make_unique<PullDialog>(situation);
         }},
        // A rebase stopped on a conflict, and abandoning it.
        {QStringLiteral("dashboard-rebase"),
         [](Stage&) -> Made {
             // The main window on the stopped rebase; null when the repository could not be built.
             const QString repository = rebasingRepository();
             return repository.isEmpty() ? nullptr : mainWindow(repository);
         }},
        {QStringLiteral("abort-sequence"),
         [](Stage&) -> Made {
             const QString repository = rebasingRepository();
             if (repository.isEmpty())
                 return nullptr;
             // A controller of its own, opened on the rebase repository rather than the stage's;
             // it is deleted on each failure path.
             auto* controller = new AppController;
             if (!openIn(*controller, repository)) {
                 delete controller;
                 return nullptr;
             }
             KeyboardDialog* dialog = flows::confirmAbortSequence(*controller, nullptr);
             if (!dialog) {
                 delete controller;
                 return nullptr;
             }
             // Parented to the dialog on success, so deleting the dialog deletes the controller.
             controller->setParent(dialog);
             return Made(dialog);
         }},
        {QStringLiteral("workspace-empty"),
         [](Stage& s) { return workspaceWindow(s.snapshot().path, {}); }},
        {QStringLiteral("workspace-one"),
         [](Stage& s) { return workspaceWindow(s.snapshot().path, {QStringLiteral("changes")}); }},
        {QStringLiteral("workspace-four"),
         [](Stage& s) {
             // showFirstChange runs once the workspace is shown, filling the diff and history
             // windows.
             return workspaceWindow(s.snapshot().path,
                                    {QStringLiteral("changes"), QStringLiteral("history"),
                                     QStringLiteral("graph"), QStringLiteral("diff")},
                                    showFirstChange);
         }},
        {QStringLiteral("workspace-panes"),
         [](Stage& s) {
             return workspaceWindow(
                 s.snapshot().path,
                 {QStringLiteral("stash"), QStringLiteral("branches"), QStringLiteral("tags"),
                  QStringLiteral("conflicts")},
                 [](WorkspaceScreen& screen) {
                     // Waits up to 5 seconds for the stash pane's dialog to finish loading; other
                     // panes are not waited for.
                     waitUntil(
                         [&screen] {
                             auto* stash = paneOf<StashPane>(screen, QStringLiteral("stash"));
                             return stash && stash->dialog() && !stash->dialog()->loading();
                         },
                         5000);
                 });
         }},
        {QStringLiteral("workspace-scratchpads"),
         [](Stage& s) {
             return workspaceWindow(
                 s.snapshot().path,
                 {QStringLiteral("notes"), QString(), QStringLiteral("photo#1"), QString()},
                 [](WorkspaceScreen& screen) {
                     // Each pane is filled only when its frame and pane exist.
                     if (auto* notes = paneOf<NotesPane>(screen, QStringLiteral("notes")))
                         notes->editor()->setPlainText(QStringLiteral(
                             "Release checklist\n- tag the build\n- update the changelog"));
                     if (auto* photo = paneOf<PhotoPane>(screen, QStringLiteral("photo#1"))) {
                         // A gradient drawn in memory and handed to the photo pane under a file
                         // name, so no file is read.
                         QImage picture(640, 400, QImage::Format_RGB32);
                         QPainter painter(&picture);
                         QLinearGradient gradient(0, 0, 640, 400);
                         gradient.setColorAt(0, QColor(0x1565C0));
                         gradient.setColorAt(1, QColor(0xF9A825));
                         painter.fillRect(picture.rect(), gradient);
                         painter.end();
                         photo->takeImage(picture, QStringLiteral("reference.png"));
                     }
                 });
         }},
        {QStringLiteral("workspace-twelve"),
         [](Stage& s) {
             // Every tool id plus a numbered diff and a numbered notes window.
             QStringList ids = TilingLayout::toolIds();
             ids << QStringLiteral("diff#1") << QStringLiteral("notes#1");
             return workspaceWindow(s.snapshot().path, ids, [](WorkspaceScreen& screen) {
                 // Activates and reveals the window at index 6, the seventh slot, then waits up to
                 // half a second for the canvas to stop moving.
                 screen.controller().activate(6);
                 screen.controller().reveal(6);
                 waitUntil([&screen] { return !screen.canvas()->moving(); }, 500);
             });
         }},
        {QStringLiteral("workspace-maximized"),
         [](Stage& s) {
             return workspaceWindow(
                 s.snapshot().path,
                 {QStringLiteral("changes"), QStringLiteral("history"), QStringLiteral("graph"),
                  QStringLiteral("diff")},
                 [](WorkspaceScreen& screen) { screen.controller().toggleMaximize(3); });
         }},
        {QStringLiteral("workspace-drag"),
         [](Stage& s) {
             return workspaceWindow(
                 s.snapshot().path,
                 {QStringLiteral("changes"), QStringLiteral("history"), QStringLiteral("graph"),
                  QString()},
                 [](WorkspaceScreen& screen) {
                     WorkspaceCanvas* canvas = screen.canvas();
                     WindowFrame* graph = canvas->frame(QStringLiteral("graph"));
                     WindowFrame* changes = canvas->frame(QStringLiteral("changes"));
                     // Nothing is dragged when either frame is missing.
                     if (!graph || !changes)
                         return;
                     // The target point is the horizontal centre of the changes frame, one sixth
                     // of its height below its top: a frame 600 pixels high at top 0 gives y =
                     // 100. It is mapped to global coordinates through the canvas before dragMove.
                     const QRect over = changes->geometry();
                     canvas->dragMove(graph,
                                      canvas->mapToGlobal(QPoint(over.center().x(),
                                                                 over.top() + over.height() / 6)));
                 });
         }},
        {QStringLiteral("workspace-wallpaper"),
         [](Stage& s) {
             return workspaceWindow(s.snapshot().path,
                                    {QStringLiteral("changes"), QStringLiteral("history"),
                                     QStringLiteral("graph"), QString()},
                                    {}, TilingAppearance(sceneWallpaper(), 0xFF1565C0u, 0.8, {}));
         }},
    };
}

} // namespace

// m_snapshot is loaded through m_git, so m_git must be initialized first.
Stage::Stage(const QString& repository)
    : m_git(std::make_shared<GitService>())
    , m_snapshot(m_git->load(repository))
    , m_host(std::make_unique<QWidget>()) {
    // Parented to the host widget, so the controller is deleted with it; it shares the stage's
    // GitService.
    m_controller = new AppController(m_git, {}, m_host.get());
    // Opens the path the snapshot reports and throws when that fails, so a Stage never exists
    // without an open controller.
    if (!openIn(*m_controller, m_snapshot.path))
        throw GitError(QStringLiteral("theCommandFailed"));
}

Stage::~Stage() = default;

const QList<Scene>& all() {
    // Built on the first call only: this file's scenes first, then the settings scenes.
    static const QList<Scene> scenes = build() + settingsScenes();
    return scenes;
}

// The condition is tested before anything is pumped, so an already-true condition returns at once.
// After the time limit it is still tested once more before giving up, so a condition met at the
// last moment counts.
bool waitUntil(const std::function<bool()>& done, int milliseconds) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > milliseconds)
            return false;
        // Handles events for at most 20 ms per pass.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        // Deferred deletions are run explicitly, so objects released with deleteLater are
        // destroyed while waiting rather than kept alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // A short sleep keeps the loop from spinning while worker threads finish.
        QThread::msleep(2);
    }
    return true;
}

} // namespace corvant::scenes
