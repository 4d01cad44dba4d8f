// The panes of the workspace on a real repository: routing a file or a commit into the diff
// window, per-window memory across moves and rebuilds, history paging, commits from a second
// changes window, the conflict editor's list, and the notes and photo scratchpads with their
// store and the photo refusals.

#include "git/GitService.h"
#include "support/RepoFixture.h"
#include "tiling/workspace/PaneMemory.h"
#include "tiling/workspace/WindowFrame.h"
#include "tiling/workspace/WorkspaceCanvas.h"
#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceScreen.h"
#include "tiling/workspace/panes/CardPanes.h"
#include "tiling/workspace/panes/ChangesPane.h"
#include "tiling/workspace/panes/DiffPane.h"
#include "tiling/workspace/panes/HistoryPane.h"
#include "tiling/workspace/panes/PaneHost.h"
#include "tiling/workspace/panes/PhotoLoad.h"
#include "tiling/workspace/panes/ScratchPanes.h"
#include "tiling/workspace/panes/ScratchpadStore.h"
#include "tiling/workspace/panes/ToolPanes.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/KeyboardDialog.h"
#include "views/branches/BranchChips.h"
#include "views/changes/ChangesList.h"
#include "views/diff/DiffTextView.h"
#include "views/diff/FileDiffView.h"
#include "views/diff/PatchView.h"
#include "views/graph/BranchGraphView.h"
#include "views/history/CommitDetailsDialog.h"
#include "views/history/CommitListModel.h"
#include "views/history/CommitListView.h"

#include <QBuffer>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QImageReader>
#include <QJsonArray>
#include <QJsonObject>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <QtTest>

using namespace corvant;

namespace {

void settle() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TilingLayout layoutOf(const QStringList& ids) {
    QJsonArray array;
    for (const QString& id : ids)
        array.append(id.isEmpty() ? QJsonValue() : QJsonValue(id));
    return TilingLayout::fromJson(QJsonObject{{"version", 3}, {"slots", array}});
}

QByteArray pngBytes(QSize size, QColor colour = Qt::red) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A workspace over a real repository with every pane, the error log collected and the
// scratchpads kept in a temporary folder.
struct Shown {
    QWidget window;
    WorkspaceScreen* screen = nullptr;
    WorkspaceInputs inputs;
    std::shared_ptr<GitService> git = std::make_shared<GitService>();
    std::shared_ptr<PaneContext> context = std::make_shared<PaneContext>();
    QStringList errors;
    QStringList commits; // messages handed to commitDraft
    bool commitSucceeds = true;
    QString repository;

    Shown(const QString& path, const TilingLayout& layout, const QString& scratchFolder,
          QSize size = QSize(1400, 800)) {
        repository = path;
        context->git = git;
        context->reportError = [this](const QString& message) { errors.append(message); };
        context->commitDraft = [this](const QString& message, std::function<void(bool)> done) {
            if (message.isEmpty())
                return false;
            commits.append(message);
            done(commitSucceeds);
            return true;
        };
        context->toggleStage = [](const GitChange&, bool) {};
        context->scratchpads = std::make_shared<ScratchpadStore>(scratchFolder);
        context->scratchpads->load();
        WorkspaceOptions options;
        options.panes = context;
        screen = new WorkspaceScreen(layout, std::move(options), &window);
        auto* box = new QVBoxLayout(&window);
        box->setContentsMargins(0, 0, 0, 0);
        box->addWidget(screen);
        reload();
        window.resize(size);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        settle();
    }
    void reload() {
        inputs.snapshot = git->load(repository);
        screen->setInputs(inputs);
        settle();
    }
    WorkspaceController& c() const { return screen->controller(); }
    PaneHost& host() const { return *screen->panes(); }
    template <typename T>
    T* pane(const QString& id) const {
        WindowFrame* frame = screen->canvas()->frame(id);
        return frame ? qobject_cast<T*>(frame->pane()) : nullptr;
    }
    GitChange change(const QString& path) const {
        for (const GitChange& change : inputs.snapshot->changes) {
            if (change.path == path)
                return change;
        }
        return {};
    }
};

QString shownText(DiffTextView* view) {
    return view ? view->toPlainText() : QString();
}

// A repository with two commits and a modified file.
void prepare(test::RepoFixture& repo) {
    repo.commitFile("a.txt", "one\n", "First commit");
    repo.commitFile("b.txt", "two\n", "Add the second file");
    repo.write("a.txt", "one\nadded line\n");
}

} // namespace

class WorkspacePanesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() {
        test::isolateEnvironment();
        QLocale::setDefault(QLocale(QLocale::English));
        Theme::apply(false);
    }
    void init() { Theme::setAnimationsEnabled(false); }

    // The four real panes over a repository: the changed file, the last subject, and a file
    // chosen in changes opening its patch in the diff window.
    void fourPanesShowTheRepositoryAndAFileRoutesToTheDiff() {
        test::RepoFixture repo;
        prepare(repo);
        QTemporaryDir scratch;
        Shown s(repo.path(), layoutOf({"changes", "diff", "history", ""}), scratch.path());
        auto* changes = s.pane<ChangesPane>("changes");
        QVERIFY(changes);
        QCOMPARE(changes->list()->changes().size(), 1);
        QCOMPARE(changes->list()->changes().first().path, QStringLiteral("a.txt"));

        auto* history = s.pane<HistoryPane>("history");
        QVERIFY(history);
        QTRY_COMPARE(history->model()->rowCount(), 2);
        QCOMPARE(history->model()->commits().first().subject,
                 QStringLiteral("Add the second file"));
        QVERIFY(!history->loadMoreButton()->isVisible());
        // A row shows the short hash; the full one stays in its tooltip and accessible text.
        const GitCommit top = history->model()->commits().first();
        const QModelIndex row = history->model()->index(0, 0);
        QCOMPARE(top.hash.size(), 40);
        QCOMPARE(row.data(CommitListModel::MetaRole).toString(),
                 top.hash.left(7) + QStringLiteral(" · ") + top.author);
        QVERIFY(row.data(Qt::ToolTipRole).toString().contains(top.hash));
        QVERIFY(row.data(Qt::AccessibleTextRole).toString().contains(top.hash));

        auto* diff = s.pane<DiffPane>("diff");
        QVERIFY(diff);
        QCOMPARE(diff->showing(), DiffPane::Showing::Hint);
        changes->list()->openRow(0);
        QCOMPARE(s.c().memory("diff").change->path, QStringLiteral("a.txt"));
        QCOMPARE(diff->showing(), DiffPane::Showing::File);
        QTRY_VERIFY(diff->fileView());
        QVERIFY(shownText(diff->fileView()->sectionViews().value(0)).contains("+added line"));
        QVERIFY(s.errors.isEmpty());
    }

    // Each selection replaces the one before in the diff window, opening it when absent.
    void selectionsReplaceEachOtherAndOpenTheDiffWindow() {
        test::RepoFixture repo;
        prepare(repo);
        repo.git({"stash", "push", "-m", "parked"});
        repo.write("a.txt", "one\nadded line\n");
        QTemporaryDir scratch;
        Shown s(repo.path(), layoutOf({"history", ""}), scratch.path());
        QCOMPARE(s.c().layout().indexOf("diff"), -1);
        const QList<GitStash> stashes = s.git->loadStashes(repo.path());
        QCOMPARE(stashes.size(), 1);

        QCOMPARE(s.host().showStash(stashes.first()), QStringLiteral("diff"));
        settle();
        auto* diff = s.pane<DiffPane>("diff");
        QVERIFY(diff);
        QCOMPARE(diff->showing(), DiffPane::Showing::Stash);
        QTRY_VERIFY(diff->patchView());
        QVERIFY(diff->patchView()->shown().lines.join('\n').contains("+added line"));

        auto* history = s.pane<HistoryPane>("history");
        QTRY_COMPARE(history->model()->rowCount(), 2);
        // A commit chosen in the history replaces the stash and is highlighted there.
        emit history->view()->viewRequested(1);
        settle();
        const PaneMemory& m = s.c().memory("diff");
        QVERIFY(!m.stash && !m.change);
        QCOMPARE(m.commit->subject, QStringLiteral("First commit"));
        QCOMPARE(diff->showing(), DiffPane::Showing::Commit);
        QCOMPARE(history->view()->currentIndex().row(), 1);
        QTRY_VERIFY(diff->patchView());
        QVERIFY(diff->patchView()->shown().lines.join('\n').contains("+one"));
        // Another file selection replaces the commit.
        s.host().selectFile(s.change("a.txt"));
        QVERIFY(!m.commit);
        QCOMPARE(diff->showing(), DiffPane::Showing::File);
        // Only one diff window was opened for all three.
        QCOMPARE(s.c().layout().indexOf("diff#1"), -1);
    }

    // A conflicted file goes to the conflict editor, which lists it in its drop-down.
    void aConflictedFileOpensTheConflictEditor() {
        test::RepoFixture repo;
        repo.makeConflict();
        QTemporaryDir scratch;
        Shown s(repo.path(), layoutOf({"changes", ""}), scratch.path());
        const GitChange conflicted = s.change("conflict.txt");
        QVERIFY(conflicted.conflicted());
        QCOMPARE(s.host().selectFile(conflicted), QStringLiteral("conflicts"));
        settle();
        QCOMPARE(s.c().memory("conflicts").conflictPath, std::optional<QString>("conflict.txt"));
        auto* editor = s.pane<ConflictsPane>("conflicts");
        QVERIFY(editor);
        QCOMPARE(editor->files()->currentText(), QStringLiteral("conflict.txt"));
        QVERIFY(editor->resolver());
        QCOMPARE(s.c().layout().indexOf("diff"), -1);
    }

    // The graph window shows the branches deleted from within the program, as the graph dialog
    // does, and reads past the snapshot's rows from a walk that includes their commits.
    void graphShowsDeletedBranchesAndReadsDeeper() {
        test::RepoFixture repo;
        // 80 commits on main, and a branch "old" off the tenth with one commit of its own.
        QByteArray stream;
        for (int i = 1; i <= 80; ++i)
            stream += "commit refs/heads/main\nmark :" + QByteArray::number(i) +
                      "\ncommitter A <a@example.com> " + QByteArray::number(1700000000 + 10 * i) +
                      " +0000\ndata 2\nc\n\n";
        stream += "commit refs/heads/old\ncommitter A <a@example.com> 1700000105 +0000\n"
                  "data 3\nold\nfrom :10\n\n";
        repo.gitBytes({"fast-import", "--quiet"}, stream);
        QCOMPARE(repo.lastExitCode(), 0);
        const QString old = repo.git({"rev-parse", "old"}).trimmed();
        repo.git({"branch", "-D", "old"});
        QCOMPARE(repo.lastExitCode(), 0);

        QTemporaryDir scratch;
        Shown s(repo.path(), layoutOf({"", ""}), scratch.path());
        const QString path = s.inputs.snapshot->path;
        QStringList walkedFor;
        s.context->deletedBranches = [&] {
            return QList<DeletedBranchEvent>{{path, "old", old, "2026-01-01T00:00:00"}};
        };
        s.context->graphRevisions = [&](const QString& repository) {
            walkedFor.append(repository);
            return repository == path ? QStringList{old} : QStringList{};
        };
        s.inputs.snapshot = s.git->load(path, {old});
        s.screen->setInputs(s.inputs);
        s.c().open("graph");
        settle();
        auto* graph = s.pane<GraphPane>("graph");
        QVERIFY(graph);
        BranchGraphView* view = graph->view();
        QCOMPARE(view->timeline().rows.size(), 60);
        QVERIFY(walkedFor.contains(path));
        // Scrolled down, the deeper pages come from the walk; the deleted branch's commit is
        // among them with its chip.
        QScrollBar* bar = view->verticalScrollBar();
        QTRY_VERIFY([&] {
            bar->setValue(bar->maximum());
            return view->timeline().rowIndex.contains(old) && !view->loadingRows();
        }());
        QCOMPARE(view->timeline().rows.size(), 81);
        QCOMPARE(view->timeline().facts[view->timeline().rowIndex.value(old)].deletedBranches,
                 QStringList{"old"});
        QVERIFY(s.errors.isEmpty());
    }

    // The branches window works like the dashboard's chips: the current branch is marked by a
    // sign and in its accessible text, Enter switches and Delete deletes any other branch, and
    // neither acts on the current branch or while a command runs.
    void branchesSwitchAndDeleteFromTheKeyboard() {
        test::RepoFixture repo;
        repo.commitFile("a.txt", "a\n", "first");
        repo.git({"branch", "topic"});
        QTemporaryDir scratch;
        Shown s(repo.path(), layoutOf({"branches", ""}), scratch.path());
        QStringList asked;
        s.context->checkout = [&](const QString& branch) { asked << "checkout " + branch; };
        s.context->deleteBranch = [&](const QString& branch) { asked << "delete " + branch; };
        auto* pane = s.pane<BranchesPane>("branches");
        QVERIFY(pane);
        BranchChips* chips = pane->chips();
        QVERIFY(chips->isVisible());
        QCOMPARE(chips->branches().size(), 2);
        const int main = chips->rowOf("main");
        const int topic = chips->rowOf("topic");
        QVERIFY(main >= 0 && topic >= 0);
        const QModelIndex current = chips->model()->index(main, 0);
        QVERIFY(current.data(Qt::DisplayRole).toString().startsWith(QStringLiteral("● ")));
        QCOMPARE(current.data(Qt::AccessibleTextRole).toString(), "Current branch: main");
        QCOMPARE(chips->model()->index(topic, 0).data(Qt::AccessibleTextRole).toString(), "topic");
        // The chips take the window's height, not a card's six rows.
        QVERIFY(chips->height() > 6 * 40);

        chips->setFocus();
        const auto press = [&](int row, Qt::Key key) {
            chips->setCurrentIndex(chips->model()->index(row, 0));
            QTest::keyClick(chips, key);
        };
        press(topic, Qt::Key_Return);
        press(topic, Qt::Key_Delete);
        press(main, Qt::Key_Return);
        press(main, Qt::Key_Delete);
        QCOMPARE(asked, (QStringList{"checkout topic", "delete topic"}));
        s.host().setBusy(true);
        press(topic, Qt::Key_Return);
        press(topic, Qt::Key_Delete);
        QCOMPARE(asked.size(), 2);
        s.host().setBusy(false);
        press(topic, Qt::Key_Return);
        QCOMPARE(asked.last(), "checkout topic");
    }

    // A failed load shows in the pane and reaches the error log once, with the window title.
    void aFailedLoadIsReportedOnceWithTheWindowTitle() {
        test::RepoFixture repo;
        prepare(repo);
        QTemporaryDir scratch;
        Shown s(repo.path(), layoutOf({"diff", ""}), scratch.path());
        GitStash missing{QString(40, QLatin1Char('f')), "stash@{7}", "gone"};
        s.host().showStash(missing);
        auto* diff = s.pane<DiffPane>("diff");
        QTRY_VERIFY(diff->errorView());
        QTRY_COMPARE(s.errors.size(), 1);
        QVERIFY(s.errors.first().startsWith(QStringLiteral("Diff")));
        QVERIFY(s.errors.first().contains(QStringLiteral(": ")));
        s.inputs.busy = true; // a redraw for another reason reports nothing new
        s.screen->setInputs(s.inputs);
        settle();
        QCOMPARE(s.errors.size(), 1);
    }

    // Scroll position and selection stay with the window through a move, a maximise and a
    // rebuild of its frame.
    void paneMemorySurvivesMoveMaximiseAndRebuild() {
        test::RepoFixture repo;
        for (int i = 0; i < 60; ++i)
            repo.commitFile("f.txt", QByteArray::number(i), QStringLiteral("Commit %1").arg(i));
        QTemporaryDir scratch;
        Shown s(repo.path(), layoutOf({"history", "", "notes", "", "branches", "", "tags", ""}),
                scratch.path(), QSize(1200, 500));
        auto* history = s.pane<HistoryPane>("history");
        QTRY_COMPARE(history->model()->rowCount(), 60);
        QScrollBar* bar = history->view()->verticalScrollBar();
        QTRY_VERIFY(bar->maximum() > 100);
        bar->setValue(100);
        emit history->view()->viewRequested(5);
        settle();
        const QString chosen = s.c().memory("history").commit->hash;

        // Whatever pane shows the window now scrolls and highlights as before.
        const auto remembered = [&] {
            HistoryPane* pane = s.pane<HistoryPane>("history");
            QVERIFY(pane);
            QTRY_COMPARE(pane->model()->rowCount(), 60);
            QTRY_COMPARE(pane->view()->verticalScrollBar()->value(), 100);
            QCOMPARE(pane->model()->commits().at(pane->view()->currentIndex().row()).hash, chosen);
        };
        s.c().activate(s.c().layout().indexOf("history"));
        s.c().moveActive("right");
        settle();
        QCOMPARE(s.c().layout().indexOf("history"), 2);
        remembered();
        s.c().toggleMaximize(2);
        settle();
        remembered();
        s.c().toggleMaximize(2);
        settle();
        remembered();
        history = s.pane<HistoryPane>("history");

        // A rebuilt frame (the window left the built range and came back) restores from the
        // memory, though its loads start again.
        QPointer<HistoryPane> first(history);
        s.c().reveal(s.c().layout().indexOf("tags"));
        QTRY_VERIFY(!s.screen->canvas()->frame("history"));
        QTRY_VERIFY(!first);
        s.c().reveal(s.c().layout().indexOf("history"));
        QTRY_VERIFY(s.pane<HistoryPane>("history"));
        remembered();
    }

    // History paging: exactly one page shows "load more"; pressing it asks only for what
    // follows and removes the button when nothing came.
    void historyPagesLoadOnlyWhatFollows_data() {
        QTest::addColumn<int>("total");
        QTest::addColumn<int>("prefix");
        QTest::addColumn<int>("limit");
        QTest::addColumn<int>("loaded");
        QTest::addColumn<bool>("more");
        QTest::addColumn<QList<qint64>>("skips");
        QTest::newRow("short history") << 30 << 0 << 100 << 30 << false << QList<qint64>{0};
        QTest::newRow("exactly one page") << 100 << 0 << 100 << 100 << true << QList<qint64>{0};
        QTest::newRow("more after exactly one page")
            << 100 << 100 << 200 << 100 << false << QList<qint64>{100};
        QTest::newRow("two pages to reach the limit")
            << 250 << 0 << 200 << 200 << true << QList<qint64>{0, 100};
        QTest::newRow("prefix already at the limit")
            << 250 << 100 << 100 << 100 << true << QList<qint64>{};
    }
    void historyPagesLoadOnlyWhatFollows() {
        QFETCH(int, total);
        QFETCH(int, prefix);
        QFETCH(int, limit);
        QFETCH(int, loaded);
        QFETCH(bool, more);
        QFETCH(QList<qint64>, skips);
        const auto commitAt = [](qint64 i) { return GitCommit{QString::number(i), {}, {}, {}}; };
        QList<qint64> asked;
        const auto page = [&](qint64 count, qint64 skip) {
            asked.append(skip);
            QList<GitCommit> out;
            for (qint64 i = skip; i < std::min<qint64>(total, skip + count); ++i)
                out.append(commitAt(i));
            return out;
        };
        QList<GitCommit> before;
        for (int i = 0; i < prefix; ++i)
            before.append(commitAt(i));
        const HistoryPages pages = HistoryPages::load(page, before, limit);
        QCOMPARE(pages.commits.size(), loaded);
        QCOMPARE(pages.hasMore, more);
        QCOMPARE(asked, skips);
        for (int i = 0; i < pages.commits.size(); ++i)
            QCOMPARE(pages.commits[i].hash, QString::number(i));
    }

    // A second changes window commits with its own message and clears only that one; an empty
    // message does nothing, and a failed commit keeps the text.
    void aSecondChangesWindowCommitsItsOwnMessage() {
        test::RepoFixture repo;
        prepare(repo);
        repo.git({"add", "a.txt"});
        QTemporaryDir scratch;
        QString appMessage = "application message";
        Shown s(repo.path(), layoutOf({"changes", "", "changes#1", ""}), scratch.path());
        s.context->commitMessage = [&] { return appMessage; };
        static_cast<Pane*>(s.pane<ChangesPane>("changes"))->render();
        auto* second = s.pane<ChangesPane>("changes#1");
        QVERIFY(second);
        // The application's own Ctrl+Enter (which commits its message) stays out of the way.
        int windowCommits = 0;
        auto* windowKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_Return), &s.window);
        connect(windowKey, &QShortcut::activated, [&] { ++windowCommits; });
        connect(windowKey, &QShortcut::activatedAmbiguously, [&] { ++windowCommits; });
        QTest::keyClick(second->messageField(), Qt::Key_Return, Qt::ControlModifier);
        QVERIFY(s.commits.isEmpty());

        second->messageField()->setFocus();
        QTest::keyClicks(second->messageField(), "  Second window  ");
        s.commitSucceeds = false;
        QTest::keyClick(second->messageField(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(s.commits, QStringList{"Second window"});
        QCOMPARE(second->messageField()->text(), QStringLiteral("  Second window  "));
        s.commitSucceeds = true;
        QTest::keyClick(second->messageField(), Qt::Key_Return, Qt::ControlModifier);
        QCOMPARE(s.commits.size(), 2);
        QCOMPARE(windowCommits, 0);
        QCOMPARE(s.c().memory("changes#1").commitMessage, QString());
        QCOMPARE(second->messageField()->text(), QString());
        QCOMPARE(appMessage, QStringLiteral("application message"));
        QCOMPARE(s.pane<ChangesPane>("changes")->messageField()->text(), appMessage);
    }

    // Photo refusals: size, broken data, formats not offered, and pixel counts that would take
    // gigabytes; the boundary of 20 MiB itself is accepted.
    void photoRefusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error");
        const QByteArray png = pngBytes(QSize(4, 3));
        QTest::newRow("png") << png << QString();
        QByteArray padded = png;
        padded.append(QByteArray(PhotoLoad::maxBytes - png.size(), '\0'));
        QTest::newRow("exactly 20 MiB") << padded << QString();
        QTest::newRow("one byte more") << padded + QByteArray(1, '\0') << "photoError";
        QTest::newRow("truncated png") << png.left(png.size() / 2) << "photoError";
        QTest::newRow("not an image") << QByteArray("hello, photo") << "photoError";
        QTest::newRow("empty") << QByteArray() << "photoError";
        QByteArray bmp;
        QBuffer buffer(&bmp);
        buffer.open(QIODevice::WriteOnly);
        QImage(4, 4, QImage::Format_RGB32).save(&buffer, "BMP");
        QTest::newRow("bmp is not offered") << bmp << "photoError";
        QTest::newRow("too many pixels")
            << pngBytes(QSize(PhotoLoad::maxSide + 1, 1)) << "photoTooLarge";
    }
    void photoRefusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        const PhotoLoad load = PhotoLoad::fromBytes(bytes);
        QCOMPARE(load.error, error);
        QCOMPARE(load.image.isNull(), !error.isEmpty());
    }

    void photoIsFittedAndAGifShowsItsFirstFrame() {
        const PhotoLoad big = PhotoLoad::fromBytes(pngBytes(QSize(4096, 1024)));
        QCOMPARE(big.image.size(), QSize(2048, 512));
        const PhotoLoad small = PhotoLoad::fromImage(QImage(QSize(10, 20), QImage::Format_RGB32));
        QCOMPARE(small.image.size(), QSize(10, 20)); // never enlarged
        if (!QImageReader::supportedImageFormats().contains("gif"))
            QSKIP("this Qt reads no GIF");
        // GIF89a, 1 × 1, two frames: red, then blue.
        const QByteArray gif = QByteArray::fromHex("47494638396101000100800000"
                                                   "ff00000000ff"
                                                   "21f904000a000000"
                                                   "2c0000000001000100000202440100"
                                                   "21f904000a000000"
                                                   "2c00000000010001000002024c0100"
                                                   "3b");
        const PhotoLoad first = PhotoLoad::fromBytes(gif);
        QVERIFY2(first.ok(), qPrintable(first.error));
        QCOMPARE(first.image.pixelColor(0, 0), QColor(Qt::red));
    }

    // A refused photo keeps the one shown, says so in the pane and logs it once.
    void aRefusedPhotoKeepsTheShownOne() {
        test::RepoFixture repo;
        prepare(repo);
        QTemporaryDir scratch;
        QTemporaryDir files;
        Shown s(repo.path(), layoutOf({"photo#2", ""}), scratch.path());
        auto* photo = s.pane<PhotoPane>("photo#2");
        QVERIFY(photo);
        const QString good = files.filePath("good.png");
        QFile goodFile(good);
        QVERIFY(goodFile.open(QIODevice::WriteOnly));
        goodFile.write(pngBytes(QSize(8, 8), Qt::green));
        goodFile.close();
        QVERIFY(photo->takeFile(good));
        QCOMPARE(s.context->scratchpads->pad("photo#2").photoName, QStringLiteral("good.png"));

        const QString broken = files.filePath("broken.jpg");
        QFile brokenFile(broken);
        QVERIFY(brokenFile.open(QIODevice::WriteOnly));
        brokenFile.write("\xff\xd8\xff\xe0 not really");
        brokenFile.close();
        QVERIFY(!photo->takeFile(broken));
        QCOMPARE(photo->errorText(), QStringLiteral("photoError"));
        QCOMPARE(s.errors.size(), 1);
        QVERIFY(s.errors.first().contains("Could not open photo"));
        const Scratchpad& pad = s.context->scratchpads->pad("photo#2");
        QCOMPARE(pad.photoName, QStringLiteral("good.png"));
        QCOMPARE(pad.photo.pixelColor(0, 0), QColor(Qt::green));
        QVERIFY(!photo->takeFile(files.filePath("missing.png")));

        // A pasted image replaces it.
        QImage pasted(QSize(5, 7), QImage::Format_RGB32);
        pasted.fill(Qt::blue);
        QGuiApplication::clipboard()->setImage(pasted);
        photo->setFocus();
        QTest::keyClick(photo, Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(s.context->scratchpads->pad("photo#2").photo.size(), QSize(5, 7));
        QCOMPARE(photo->errorText(), QString());
    }

    // The store: pads come back after a restart; damaged files are skipped, named and left on
    // disk; discarding deletes the files.
    void scratchpadStoreSurvivesBadFiles() {
        QTemporaryDir dir;
        {
            ScratchpadStore store(dir.path());
            QVERIFY(store.setText("notes", "first pad"));
            QVERIFY(store.setText("notes#1", "second pad"));
            QVERIFY(store.setPhoto("photo#2", QImage(QSize(3, 3), QImage::Format_RGB32), "p.png"));
            store.setFill("photo#2", true);
        }
        const auto put = [&](const QString& name, const QByteArray& bytes) {
            QFile file(dir.filePath(name));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        };
        put("notes-5.json", "{ not json");
        put("notes-6.json", "{\"version\": 99, \"id\": \"notes#6\", \"text\": \"future\"}");
        put("notes-7.json", "{\"version\": 1, \"id\": \"notes#8\", \"text\": \"wrong file\"}");
        put("graph.json", "{\"version\": 1, \"id\": \"graph\", \"text\": \"not a pad\"}");
        put("notes-9.json", "[1, 2, 3]");

        ScratchpadStore store(dir.path());
        store.load();
        QCOMPARE(store.ids(), (QStringList{"notes", "notes#1", "photo#2"}));
        QCOMPARE(store.pad("notes").text, QStringLiteral("first pad"));
        QCOMPARE(store.pad("notes#1").text, QStringLiteral("second pad"));
        QCOMPARE(store.pad("photo#2").photo.size(), QSize(3, 3));
        QVERIFY(store.pad("photo#2").fill);
        QStringList errors = store.loadErrors();
        errors.sort();
        QCOMPARE(errors, (QStringList{"graph.json", "notes-5.json", "notes-6.json", "notes-7.json",
                                      "notes-9.json"}));
        QVERIFY(QFile::exists(dir.filePath("notes-5.json")));

        store.discard("photo#2");
        QVERIFY(!QFile::exists(dir.filePath("photo-2.json")));
        QVERIFY(!QFile::exists(dir.filePath("photo-2.png")));
        // A damaged photo leaves its pad without one and names the file.
        put("photo-3.json", "{\"version\": 1, \"id\": \"photo#3\", \"photo\": true, \"made\": 5}");
        put("photo-3.png", "broken");
        store.load();
        QVERIFY(store.contains("photo#3"));
        QVERIFY(store.pad("photo#3").photo.isNull());
        QVERIFY(store.loadErrors().contains("photo-3.png"));
    }

    // Typed notes are in the store after the window closes and in a new workspace; the closed
    // pad is offered for restoring, and discarding it deletes it.
    void notesOutliveTheirWindowAndCanBeDiscarded() {
        test::RepoFixture repo;
        prepare(repo);
        QTemporaryDir scratch;
        {
            Shown s(repo.path(), layoutOf({"notes", "", "changes", ""}), scratch.path());
            auto* notes = s.pane<NotesPane>("notes");
            QVERIFY(notes);
            notes->editor()->setFocus();
            QTest::keyClicks(notes->editor(), "remember this");
            s.c().closeWindow(s.c().layout().indexOf("notes"));
            settle();
            QCOMPARE(s.c().closedScratchpads(), QStringList{"notes"});
        }
        ScratchpadStore reread(scratch.path());
        reread.load();
        QCOMPARE(reread.pad("notes").text, QStringLiteral("remember this"));

        Shown s(repo.path(), layoutOf({"changes", ""}), scratch.path());
        QCOMPARE(s.c().closedScratchpads(), QStringList{"notes"});
        s.c().open("notes", false, "notes");
        settle();
        QCOMPARE(s.pane<NotesPane>("notes")->editor()->toPlainText(),
                 QStringLiteral("remember this"));
        s.c().closeWindow(s.c().layout().indexOf("notes"));
        settle();
        // Clearing closed pads asks first; only the confirming answer deletes.
        s.c().clearClosedScratchpads();
        settle();
        KeyboardDialog* dialog = nullptr;
        for (QWidget* top : QApplication::topLevelWidgets()) {
            if (top->objectName() == "tiling-confirm-discard" && top->isVisible())
                dialog = qobject_cast<KeyboardDialog*>(top);
        }
        QVERIFY(dialog);
        QVERIFY(QFile::exists(QDir(scratch.path()).filePath("notes.json")));
        dialog->initialFocusButton()->click();
        settle();
        QVERIFY(s.c().closedScratchpads().isEmpty());
        QVERIFY(!QFile::exists(QDir(scratch.path()).filePath("notes.json")));
    }
};

QTEST_MAIN(WorkspacePanesTest)
#include "tst_ui_workspace_panes.moc"
