#include "shell/screens/MainWindow.h"

#include "git/GitService.h"
#include "platform/Display.h"
#include "shell/flows/CommandFlows.h"
#include "shell/screens/Dashboard.h"
#include "shell/screens/ErrorLogDialog.h"
#include "shell/screens/KeyboardHelp.h"
#include "shell/screens/Sidebar.h"
#include "shell/screens/Welcome.h"
#include "shell/state/AppController.h"
#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"
#include "views/diff/FileDiffDialog.h"
#include "views/graph/BranchGraphDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QShortcut>
#include <QStackedWidget>
#include <QTimer>
#include <QToolButton>
#include <QTranslator>
#include <QVBoxLayout>

namespace corvant {

namespace {

// Qt's own texts (context menus of text fields, standard buttons) in the interface language.
void loadToolkitTranslation(const QLocale& locale) {
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    if (locale.language() == QLocale::English)
        return;
    auto* loaded = new QTranslator;
    if (loaded->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(loaded);
        translator = loaded;
    } else {
        delete loaded;
    }
}

} // namespace

MainWindow::MainWindow(AppController* controller, QWidget* parent)
    : QMainWindow(parent)
    , m_controller(controller ? controller : new AppController) {
    m_controller->setParent(this);
    setObjectName(QStringLiteral("main-window"));
    setWindowTitle(QStringLiteral("Corvant"));
    buildCommands();

    m_pages = new QStackedWidget(this);
    auto* placeholder = ui::label(QStringLiteral("Corvant"), "display");
    placeholder->setObjectName(QStringLiteral("placeholder"));
    placeholder->setAlignment(Qt::AlignCenter);
    m_placeholder = placeholder;
    m_pages->addWidget(m_placeholder);

    m_scaffold = new QWidget(m_pages);
    auto* scaffoldLayout = new QVBoxLayout(m_scaffold);
    scaffoldLayout->setContentsMargins(0, 0, 0, 0);
    scaffoldLayout->setSpacing(0);
    m_appBar = new QWidget(m_scaffold);
    m_appBar->setObjectName(QStringLiteral("app-bar"));
    auto* barLayout = new QHBoxLayout(m_appBar);
    barLayout->setContentsMargins(8, 6, 12, 6);
    m_drawerButton = new QToolButton(m_appBar);
    m_drawerButton->setText(QStringLiteral("☰"));
    m_drawerButton->setObjectName(QStringLiteral("navigation-menu"));
    m_drawerButton->setProperty("kind", QStringLiteral("icon"));
    connect(m_drawerButton, &QToolButton::clicked, this, [this] {
        m_drawerOpen = !m_drawerOpen;
        render();
    });
    barLayout->addWidget(m_drawerButton);
    barLayout->addWidget(ui::label(QStringLiteral("Corvant"), "title"));
    barLayout->addStretch();
    scaffoldLayout->addWidget(m_appBar);

    auto* body = new QWidget(m_scaffold);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    m_sidebar = new Sidebar(*m_controller, m_commands, body);
    m_sidebar->onTileTapped = [this] {
        if (!m_drawerOpen)
            return;
        m_drawerOpen = false;
        scheduleRender();
    };
    bodyLayout->addWidget(m_sidebar);
    m_content = new QStackedWidget(body);
    m_welcome = new Welcome(*m_controller, m_commands, m_content);
    m_dashboard = new Dashboard(*m_controller, m_commands, m_content);
    m_content->addWidget(m_welcome);
    m_content->addWidget(m_dashboard);
    bodyLayout->addWidget(m_content, 1);
    scaffoldLayout->addWidget(body, 1);
    m_pages->addWidget(m_scaffold);
    setCentralWidget(m_pages);

    installShortcuts();
    QCoreApplication::instance()->installEventFilter(this);
    connect(m_controller, &AppController::stateChanged, this, &MainWindow::scheduleRender);
    render();
}

MainWindow::~MainWindow() = default;

bool MainWindow::isCompact(int width, double textScale) {
    return width < 900 * std::clamp(textScale, 1.0, 1.5);
}

void MainWindow::buildCommands() {
    AppController* c = m_controller;
    const std::shared_ptr<GitService> git = c->gitShared();
    m_commands.openFolder = [this, c] { c->pickRepository(this); };
    m_commands.openRecent = [c](const QString& path) { c->openRepository(path, true); };
    m_commands.removeRecent = [c](const QString& path) { c->removeRecentRepository(path); };
    m_commands.refresh = [c] { c->refresh(); };
    m_commands.commit = [c] { c->commit(); };
    m_commands.toggleStage = [c](const GitChange& change, bool stage) {
        c->toggleFileStage(change, stage);
    };
    m_commands.stageAll = [c, git] {
        c->runAction(
            QStringLiteral("stagingChanges"),
            [git](const QString& repository) { return git->stageAll(repository); },
            QStringLiteral("changesStaged"));
    };
    m_commands.unstageAll = [c, git] {
        c->runAction(
            QStringLiteral("unstagingChanges"),
            [git](const QString& repository) { return git->unstageAll(repository); },
            QStringLiteral("indexCleared"));
    };
    m_commands.checkout = [c, git](const QString& name) {
        c->runAction(
            QStringLiteral("switchingBranch"),
            [git, name](const QString& repository) { return git->checkout(repository, name); },
            QStringLiteral("branchSwitched"));
    };
    m_commands.fetch = [c, git] {
        c->runAction(
            QStringLiteral("fetchingUpdates"),
            [git](const QString& repository) { return git->fetch(repository); },
            QStringLiteral("updatesFetched"));
    };
    m_commands.pull = [c, git] {
        c->runAction(
            QStringLiteral("pullingChanges"),
            [git](const QString& repository) { return git->pull(repository); },
            QStringLiteral("branchUpdated"));
    };
    m_commands.graph = [this, c] {
        if (!c->snapshot())
            return;
        (new BranchGraphDialog(*c->snapshot(), c->deletedBranches(), this))->open();
    };
    m_commands.openDiff = [this, c, git](const GitChange& change) {
        if (change.conflicted()) {
            c->toggleFileStage(change, true);
            return;
        }
        if (!c->snapshot() || c->busy())
            return;
        const QString repository = c->snapshot()->path;
        runInBackground<GitFileDiff>(
            this, [git, repository, change] { return git->diffFile(repository, change); },
            [this, c, change](Outcome<GitFileDiff> diff) {
                if (!diff.ok()) {
                    c->showStatus(QStringLiteral("Не удалось открыть diff: ") + diff.error, true);
                    return;
                }
                (new FileDiffDialog(change.path, *diff.value, this))->open();
            });
    };
    m_commands.completeMerge = [this, c, git] {
        const QLocale loc = locale();
        c->runAction(
            setupText(loc, QStringLiteral("Завершаю слияние…"), QStringLiteral("Завершую злиття…"),
                      QStringLiteral("Completing merge…")),
            [git](const QString& repository) { return git->continueMerge(repository); },
            setupText(loc, QStringLiteral("Слияние завершено"), QStringLiteral("Злиття завершено"),
                      QStringLiteral("Merge completed")));
    };
    m_commands.errorLog = [this, c] { showErrorLog(*c, this); };
    m_commands.merge = [this, c] { flows::showMergeDialog(*c, this); };
    m_commands.newBranch = [this, c] { flows::showBranchDialog(*c, this); };
    m_commands.deleteBranch = [this, c](const QString& name) {
        flows::confirmDeleteBranch(*c, this, name);
    };
    m_commands.createTag = [this, c] { flows::showCreateTagDialog(*c, this); };
    m_commands.publishTag = [this, c] { flows::showPublishTagDialog(*c, this); };
    m_commands.abortMerge = [this, c] { flows::confirmAbortMerge(*c, this); };
    m_commands.abortRevert = [this, c] { flows::confirmAbortRevert(*c, this); };
    m_commands.push = [this, c] { flows::push(*c, this); };
    m_commands.history = [this, c] { flows::showHistoryDialog(*c, this); };
    m_commands.stash = [this, c] { flows::showStashDialog(*c, this); };
    m_commands.continueRevert = [c, git] {
        c->runAction(QStringLiteral("operationRunning"),
                     [git](const QString& repository) { return git->continueRevert(repository); });
    };
}

void MainWindow::installShortcuts() {
    auto bind = [this](const QList<QKeySequence>& keys, const std::function<void()>& action) {
        for (const QKeySequence& key : keys) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setAutoRepeat(true);
            connect(shortcut, &QShortcut::activated, this, action);
        }
    };
    bind({QKeySequence(Qt::CTRL | Qt::Key_O), QKeySequence(Qt::META | Qt::Key_O)},
         [this] { m_commands.openFolder(); });
    bind({QKeySequence(Qt::CTRL | Qt::Key_R), QKeySequence(Qt::META | Qt::Key_R)},
         [this] { m_controller->refresh(); });
    bind({QKeySequence(Qt::CTRL | Qt::Key_M), QKeySequence(Qt::META | Qt::Key_M)}, [this] {
        if (!m_controller->snapshot())
            return;
        renderNow();
        m_dashboard->focusCommitField();
    });
    bind({QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter),
          QKeySequence(Qt::META | Qt::Key_Return), QKeySequence(Qt::META | Qt::Key_Enter)},
         [this] { m_controller->commit(); });
    bind({QKeySequence(Qt::Key_F1)},
         [this] { showKeyboardHelp(this, m_controller->tilingMode()); });
}

void MainWindow::scheduleRender() {
    if (m_renderPending)
        return;
    m_renderPending = true;
    QTimer::singleShot(0, this, [this] {
        if (m_renderPending)
            render();
    });
}

void MainWindow::renderNow() {
    render();
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    // The pages follow their own width; only the scaffold's compact switch needs a render here.
    if (isCompact(width(), ui::textScale(this)) != m_renderedCompact)
        render();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The system's regional settings changed (the application object hears it, not widgets).
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        m_controller->systemLocaleChanged();
    // Enter presses the focused button of this window, as Space does (dialogs handle their own).
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        auto* button = qobject_cast<QAbstractButton*>(watched);
        if (button && button->window() == this && key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && button->isEnabled()) {
            button->click(); // at once: a re-render may replace the button soon
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event) {
    if (event->type() == QEvent::ThemeChange) // the system's light/dark setting may have changed
        scheduleRender();
    return QMainWindow::event(event);
}

void MainWindow::render() {
    m_renderPending = false;
    const bool dark = m_controller->darkOverride().value_or(platform::systemPrefersDark());
    if (!m_themeApplied || dark != m_dark) {
        m_themeApplied = true;
        m_dark = dark;
        Theme::apply(dark);
    }
    const QLocale locale(m_controller->localeCode());
    if (this->locale() != locale) {
        // Dialogs are windows of their own and take the default locale, not the parent's.
        QLocale::setDefault(locale);
        setLocale(locale);
        loadToolkitTranslation(locale);
    }
    if (!m_controller->startupReady()) {
        m_pages->setCurrentWidget(m_placeholder);
        return;
    }
    m_pages->setCurrentWidget(m_scaffold);
    // The screen is rebuilt below; the control that had the keyboard focus gets it back.
    QWidget* focused = focusWidget();
    const QString focusKey =
        focused && m_scaffold->isAncestorOf(focused) ? ui::focusKey(focused) : QString();
    const bool compact = isCompact(width(), ui::textScale(this));
    m_renderedCompact = compact;
    if (!compact)
        m_drawerOpen = false;
    m_appBar->setVisible(compact);
    m_drawerButton->setAccessibleName(localize(QStringLiteral("navigationMenu"), locale));
    m_drawerButton->setToolTip(m_drawerButton->accessibleName());
    m_sidebar->setVisible(!compact || m_drawerOpen);
    m_sidebar->render();
    if (m_controller->snapshot()) {
        m_content->setCurrentWidget(m_dashboard);
        m_dashboard->render();
    } else {
        m_content->setCurrentWidget(m_welcome);
        m_welcome->render();
    }
    QWidget* now = focusWidget();
    if (!focusKey.isEmpty() && (!now || now != focused || !ui::shownOrAboutTo(now, m_scaffold)))
        ui::restoreFocus(m_scaffold, focusKey);
}

} // namespace corvant
