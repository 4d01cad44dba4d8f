/*
 * Builds the main window's widget tree once and then re-renders parts of it from the controller's
 * state. Controller signals name the screen parts they affect; scheduleRender ORs those part bits
 * into m_pendingParts and runs one render on the next event-loop turn. render picks the
 * placeholder, the tiling workspace, the dashboard or the welcome page, and places the sidebar
 * inline or as a drawer by width. It also restores keyboard focus lost in the rebuild. An
 * application-wide event filter handles Escape for the drawer, Enter on buttons, locale changes
 * and body resizes.
 */
#include "shell/screens/MainWindow.h"

#include "platform/Display.h"
#include "platform/desktop/SystemColourScheme.h"
#include "shell/flows/CommandTable.h"
#include "shell/flows/ConflictFlow.h"
#include "shell/flows/CredentialDialog.h"
#include "shell/flows/PaletteEntries.h"
#include "shell/flows/StartupFlows.h"
#include "shell/screens/Dashboard.h"
#include "shell/screens/DrawerScrim.h"
#include "shell/screens/ErrorLogDialog.h"
#include "shell/screens/KeyboardHelp.h"
#include "shell/screens/Sidebar.h"
#include "shell/screens/Welcome.h"
#include "shell/screens/WorkspacePanes.h"
#include "shell/state/AppController.h"
#include "tiling/workspace/WorkspaceScreen.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/CommandPalette.h"
#include "ui/widgets/Ui.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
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
    // Holds the one translator this function has installed. Each call removes and deletes it
    // before loading another, so language switches never stack translators.
    static QTranslator* translator = nullptr;
    if (translator) {
        QCoreApplication::removeTranslator(translator);
        delete translator;
        translator = nullptr;
    }
    // English needs no toolkit translation, so switching to English leaves none installed.
    if (locale.language() == QLocale::English)
        return;
    auto* loaded = new QTranslator;
    // A failed load is deleted and the pointer stays null, so the toolkit falls back to its
    // built-in texts.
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
    ui::installAccessibleNames();
    setWindowTitle(QStringLiteral("Corvant"));
    // Styled from birth: a style or style sheet set later polishes every widget again.
    applyTheme();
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
    // Toggles the drawer and renders the sidebar synchronously, so the drawer is placed and shown
    // before focus moves into it. Focus goes to the first enabled button visible within the
    // sidebar.
    connect(m_drawerButton, &QToolButton::clicked, this, [this] {
        m_drawerOpen = !m_drawerOpen;
        render(SidebarPart);
        if (m_drawerOpen) { // the keyboard follows the drawer
            const auto buttons = m_sidebar->findChildren<QAbstractButton*>();
            for (QAbstractButton* button : buttons) {
                if (button->isEnabled() && button->isVisibleTo(m_sidebar)) {
                    button->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        }
    });
    barLayout->addWidget(m_drawerButton);
    barLayout->addWidget(ui::label(QStringLiteral("Corvant"), "title"));
    barLayout->addStretch();
    scaffoldLayout->addWidget(m_appBar);

    auto* body = new QWidget(m_scaffold);
    m_body = body;
    auto* bodyLayout = new QHBoxLayout(body);
    m_bodyLayout = bodyLayout;
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->setSpacing(0);
    m_sidebar = new Sidebar(*m_controller, m_commands, body);
    // Closes the drawer after a tile is tapped. The render is deferred to the next event-loop
    // turn, so it runs after the tile's own action.
    m_sidebar->onTileTapped = [this] {
        if (!m_drawerOpen)
            return;
        m_drawerOpen = false;
        scheduleRender(SidebarPart);
    };
    bodyLayout->addWidget(m_sidebar);
    m_content = new QStackedWidget(body);
    m_welcome = new Welcome(*m_controller, m_commands, m_content);
    m_dashboard = new Dashboard(*m_controller, m_commands, m_content);
    m_content->addWidget(m_welcome);
    m_content->addWidget(m_dashboard);
    bodyLayout->addWidget(m_content, 1);
    scaffoldLayout->addWidget(body, 1);
    // In compact mode the sidebar opens as a drawer over the content, on a scrim.
    m_scrim = new DrawerScrim(body);
    // Closing the drawer puts the focus back on the button that opened it, so keyboard users do
    // not lose their place.
    m_scrim->onDismiss = [this] {
        m_drawerOpen = false;
        render(SidebarPart);
        m_drawerButton->setFocus(Qt::OtherFocusReason);
    };
    m_pages->addWidget(m_scaffold);
    setCentralWidget(m_pages);

    installShortcuts();
    // Installed on the application object, this filter sees every object's events, not only the
    // window's. eventFilter relies on that for the body's resizes, application locale changes and
    // key presses in any child.
    QCoreApplication::instance()->installEventFilter(this);
    // Each change repaints only what shows it.
    const auto schedule = [this](int parts) { return [this, parts] { scheduleRender(parts); }; };
    connect(m_controller, &AppController::snapshotChanged, this, [this] {
        // The tag list follows the rest of a snapshot: its arrival rebuilds its own card only.
        const auto& snapshot = m_controller->snapshot();
        scheduleRender(snapshot && m_dashboard->showsAllButTheTagsOf(*snapshot)
                           ? TagsPart
                           : SidebarPart | ContentPart);
    });
    // An operation's start and end change the commands' state in place; what else it changed
    // comes with its own signal.
    connect(m_controller, &AppController::busyChanged, this, schedule(BusyPart));
    connect(m_controller, &AppController::statusChanged, this, schedule(StatusPart));
    connect(m_controller, &AppController::errorLogChanged, this,
            schedule(SidebarPart | StatusPart));
    connect(m_controller, &AppController::repositoriesChanged, this,
            schedule(SidebarPart | ContentPart));
    connect(m_controller, &AppController::preferencesChanged, this, schedule(Everything));
    // The desktop's light/dark choice, followed while the theme is "system".
    connect(platform::SystemColourScheme::instance(), &platform::SystemColourScheme::changed, this,
            schedule(Everything));
    // Theme::changed may fire several times during a transition. Only the change whose colours
    // match the target for m_dark ends the settling and triggers one full render.
    connect(Theme::instance(), &Theme::changed, this, [this, schedule] {
        if (m_themeSettling && Theme::colors() == ThemeColors::generate(Theme::seed, m_dark)) {
            m_themeSettling = false;
            schedule(Everything)();
        }
    });
    connect(m_controller, &AppController::commitTextChanged, m_dashboard,
            &Dashboard::syncCommitField);
    connect(m_controller, &AppController::progressChanged, m_dashboard, &Dashboard::renderProgress);
    render();
}

MainWindow::~MainWindow() = default;

// The threshold grows with the text scale, clamped to 1.0–1.5. At scale 1.25 it is 1125, so width
// 1000 is compact. At scale 2.0 it caps at 1350.
bool MainWindow::isCompact(int width, double textScale) {
    return width < 900 * std::clamp(textScale, 1.0, 1.5);
}

void MainWindow::buildCommands() {
    // Binds the shared command table and the controller's dialogs first. The assignments below add
    // or replace only the entries that need this window.
    m_commands = flows::bindCommands(*m_controller, this);
    flows::bindConflictResolver(*m_controller, this);
    flows::bindCredentialPrompt(*m_controller, this);
    flows::bindStartupDialogs(*m_controller, this);
    // What only the window can do.
    m_commands.focusCommitMessage = [this] {
        // Flushes pending parts first, so the workspace or dashboard that should hold the field is
        // already current.
        renderNow();
        if (m_workspace)
            m_workspace->focusDraft();
        else
            m_dashboard->focusCommitField();
    };
    m_commands.help = [this] {
        showKeyboardHelp(this, m_controller->tilingMode(), m_controller->tilingShortcuts());
    };
    m_commands.errorLog = [this] { showErrorLog(*m_controller, this); };
    m_commands.palette = [this] { showPalette(); };
}

CommandPalette* MainWindow::showPalette() {
    auto* palette =
        new CommandPalette(flows::paletteEntries(*m_controller, m_commands, this, locale()),
                           m_controller->paletteRecent(), this);
    // Each run palette entry is reported to the controller, which also supplies the recent list
    // the next palette starts with.
    connect(palette, &CommandPalette::entryRun, m_controller, &AppController::rememberPaletteUse);
    palette->open();
    return palette;
}

void MainWindow::installShortcuts() {
    // Commands without keys or without a slot get no shortcut. Each key of a command gets its own
    // QShortcut with the same handler.
    for (const flows::Command& command : flows::commands()) {
        if (command.keys.isEmpty() || !command.slot)
            continue;
        const auto slot = command.slot;
        const auto enabled = command.enabled;
        for (const QKeySequence& key : command.keys) {
            auto* shortcut = new QShortcut(key, this);
            shortcut->setObjectName(QStringLiteral("shortcut-") + command.id);
            shortcut->setContext(Qt::WindowShortcut);
            shortcut->setAutoRepeat(true);
            // The slot is read through the member pointer at activation, so it runs whatever
            // m_commands holds then. The command's enabled predicate is checked against the
            // controller on every press, including auto-repeats.
            connect(shortcut, &QShortcut::activated, this, [this, slot, enabled] {
                const std::function<void()>& run = m_commands.*slot;
                if (run && enabled(*m_controller))
                    run();
            });
        }
    }
}

bool MainWindow::placeWorkspace() {
    const auto& snapshot = m_controller->snapshot();
    const bool wanted = m_controller->tilingMode() && snapshot.has_value();
    // Drops the workspace when tiling is off, no repository is open, or another repository's path
    // is open. The short-circuit ensures both snapshots are non-null before their paths are
    // compared.
    if (m_workspace && (!wanted || m_workspace->inputs().snapshot->path != snapshot->path)) {
        // Another repository starts a fresh workspace; the layout stays with the application.
        if (m_content->currentWidget() == m_workspace)
            m_content->setCurrentWidget(snapshot ? static_cast<QWidget*>(m_dashboard) : m_welcome);
        m_content->removeWidget(m_workspace);
        m_workspace->hide();
        // deleteLater rather than delete, since a render may be running from inside the
        // workspace's own handlers.
        m_workspace->deleteLater();
        m_workspace = nullptr;
    }
    if (!wanted)
        return false;
    if (!m_workspace) {
        WorkspaceOptions options;
        // The callbacks hold a QPointer, so they become no-ops or return empty values if the
        // controller is gone before the workspace.
        QPointer<AppController> controller(m_controller);
        options.saveLayout = [controller](const TilingLayout& layout) {
            if (controller)
                controller->setTilingLayout(layout);
        };
        options.busy = [controller] { return controller && controller->busy(); };
        options.commitMessage = [controller] {
            return controller ? controller->commitText().text : QString();
        };
        // The toolbar binds to the same commands as the classic screen.
        const std::pair<const char*, std::function<void()> ShellCommands::*> commands[] = {
            {"settings", &ShellCommands::settings},
            {"open", &ShellCommands::openFolder},
            {"init", &ShellCommands::createRepository},
            {"clone", &ShellCommands::clone},
            {"search", &ShellCommands::projectSearch},
            {"newBranch", &ShellCommands::newBranch},
            {"refresh", &ShellCommands::refresh},
            {"errorLog", &ShellCommands::errorLog},
            {"pull", &ShellCommands::pull},
            {"push", &ShellCommands::push},
            {"fetch", &ShellCommands::fetch},
            {"completeMerge", &ShellCommands::completeMerge},
            {"abortMerge", &ShellCommands::abortMerge},
            {"continueRevert", &ShellCommands::continueRevert},
            {"abortRevert", &ShellCommands::abortRevert},
        };
        // Only commands that are actually bound become toolbar commands. Unbound slots are left
        // out rather than added as empty actions.
        for (const auto& [name, slot] : commands) {
            if (m_commands.*slot)
                options.commands.insert(QString::fromLatin1(name), m_commands.*slot);
        }
        // Loaded lazily on the first workspace and kept afterwards, so a later repository's
        // workspace reuses the same store.
        if (!m_scratchpads)
            m_scratchpads = loadScratchpads(*m_controller);
        options.panes = workspacePaneContext(*m_controller, m_commands, this, m_scratchpads);
        m_workspace =
            new WorkspaceScreen(m_controller->tilingLayout(), std::move(options), m_content);
        m_content->addWidget(m_workspace);
    }
    // Fresh inputs on every render keep the workspace's busy state, unread count, keys and
    // appearance current.
    m_workspace->setInputs({snapshot, m_controller->busy(), m_controller->errorLog().unread(),
                            m_controller->tilingShortcuts(), m_controller->tilingAppearance()});
    m_content->setCurrentWidget(m_workspace);
    return true;
}

void MainWindow::scheduleRender(int parts) {
    // Coalesces requests within one turn. Only the first call queues a timer, and later calls just
    // OR in their bits. For example, BusyPart (16) then StatusPart (4) give one render of 20.
    const bool pending = m_pendingParts != 0;
    m_pendingParts |= parts;
    if (pending)
        return;
    QTimer::singleShot(0, this, [this] {
        // A direct render in the meantime clears m_pendingParts, so the queued render then has
        // nothing to do.
        if (m_pendingParts)
            render(m_pendingParts);
    });
}

void MainWindow::renderNow() {
    render();
}

void MainWindow::placeSidebar(bool compact) {
    // The sidebar is a drawer only when compact and open. Otherwise it sits in the body row,
    // hidden when compact.
    const bool drawer = compact && m_drawerOpen;
    if (drawer) {
        // Out of the row, over the content.
        m_bodyLayout->removeWidget(m_sidebar);
        m_scrim->setGeometry(m_body->rect());
        m_scrim->show();
        m_scrim->raise();
        m_sidebar->setGeometry(0, 0, m_sidebar->width(), m_body->height());
        m_sidebar->show();
        m_sidebar->raise();
    } else {
        m_scrim->hide();
        // Re-inserted only if a drawer phase removed it, always at the row's front.
        if (m_bodyLayout->indexOf(m_sidebar) < 0)
            m_bodyLayout->insertWidget(0, m_sidebar);
        m_sidebar->setVisible(!compact);
    }
}

void MainWindow::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);

    // The pages follow their own width; only the scaffold's compact switch needs a render here.
    if (isCompact(width(), ui::textScale(this)) != m_renderedCompact)
        render();
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // The system's regional settings changed (the application object hears it, not widgets).
    // The open drawer and its scrim follow the size of the body they cover.
    if (watched == m_body && event->type() == QEvent::Resize && !m_scrim->isHidden())
        placeSidebar(true);
    if (watched == QCoreApplication::instance() && event->type() == QEvent::LocaleChange)
        m_controller->systemLocaleChanged();
    // Enter presses the focused button of this window, as Space does (dialogs handle their own).
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Escape closes the open drawer, wherever the focus is in this window.
        if (key->key() == Qt::Key_Escape && !m_scrim->isHidden() && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == this) {
            m_scrim->onDismiss();
            return true;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        // Only plain Enter or Return on an enabled button of this window counts. Buttons in other
        // windows are left to those windows.
        if (button && button->window() == this && key->modifiers() == Qt::NoModifier &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) && button->isEnabled()) {
            button->click(); // at once: a re-render may replace the button soon
            return true;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

bool MainWindow::event(QEvent* event) {
    // A full render runs later through applyTheme, which rereads the system preference.
    if (event->type() == QEvent::ThemeChange) // the system's light/dark setting may have changed
        scheduleRender();
    return QMainWindow::event(event);
}

void MainWindow::applyTheme() {
    const bool dark = m_controller->darkOverride().value_or(
        platform::SystemColourScheme::instance()->prefersDark());
    // Reapplies only on the first call or when the dark choice changed, so repeated renders do not
    // restart the theme.
    if (!m_themeApplied || dark != m_dark) {
        m_themeApplied = true;
        m_dark = dark;
        Theme::apply(dark);
        // The applied colours can differ from the target while the theme animates. In that case
        // the Theme::changed handler renders again once they match.
        m_themeSettling = Theme::colors() != ThemeColors::generate(Theme::seed, dark);
    }
}

void MainWindow::render(int parts) {
    // A full render also covers what is still pending.
    parts |= m_pendingParts;
    // Pending bits are cleared first, so a render scheduled by work below starts from a clean set.
    m_pendingParts = 0;
    applyTheme();
    const QLocale locale(m_controller->localeCode());
    if (this->locale() != locale) {
        // A locale change re-renders everything, since every text may change.
        parts = Everything;
        // Dialogs are windows of their own and take the default locale, not the parent's.
        QLocale::setDefault(locale);
        setLocale(locale);
        loadToolkitTranslation(locale);
    }
    // Before start-up completes only the placeholder shows. The pending bits are already cleared
    // here.
    if (!m_controller->startupReady()) {
        m_pages->setCurrentWidget(m_placeholder);
        return;
    }
    m_pages->setCurrentWidget(m_scaffold);
    // The screen is rebuilt below; the control that had the keyboard focus gets it back.
    QWidget* focused = focusWidget();
    // Only focus inside the scaffold is remembered, as a key that can find the rebuilt control
    // again.
    const QString focusKey =
        focused && m_scaffold->isAncestorOf(focused) ? ui::focusKey(focused) : QString();
    const bool compact = isCompact(width(), ui::textScale(this));
    m_renderedCompact = compact;
    // Leaving compact mode always closes the drawer, so growing the window back does not leave it
    // open.
    if (!compact)
        m_drawerOpen = false;
    m_appBar->setVisible(compact);
    m_drawerButton->setAccessibleName(localize(QStringLiteral("navigationMenu"), locale));
    m_drawerButton->setToolTip(m_drawerButton->accessibleName());
    m_sidebar->setShowsBrand(!compact);
    placeSidebar(compact);
    const bool busy = m_controller->busy();
    if ((parts & BusyPart) && busy)
        holdFocusWhileBusy(focused);
    // showBusy returning false means the sidebar cannot change its state in place and needs a full
    // rebuild.
    if ((parts & SidebarPart) || ((parts & BusyPart) && !m_sidebar->showBusy(busy)))
        m_sidebar->render();
    if (placeWorkspace()) {
        // The workspace fills the window alone: no sidebar, no app bar.
        m_appBar->hide();
        m_sidebar->hide();
        m_scrim->hide();
    } else if (m_controller->snapshot()) {
        // Switching to the dashboard from another page forces a full content render.
        if (m_content->currentWidget() != m_dashboard)
            parts |= ContentPart;
        m_content->setCurrentWidget(m_dashboard);
        // For a busy change alone, the dashboard first tries an in-place update. If that works the
        // status is covered too; if not, the whole content is rebuilt.
        if ((parts & BusyPart) && !(parts & ContentPart)) {
            if (m_dashboard->showBusy(busy))
                parts &= ~StatusPart; // shown with it
            else
                parts |= ContentPart;
        }
        if (parts & ContentPart) {
            // The page takes its final width first, so that it is built once, for that width.
            if (layout())
                layout()->activate();
            m_dashboard->render();
        } else {
            if (parts & TagsPart)
                m_dashboard->renderTags();
            if (parts & StatusPart)
                m_dashboard->renderStatus();
        }
    } else {
        m_content->setCurrentWidget(m_welcome);
        if (parts & (ContentPart | StatusPart | BusyPart))
            m_welcome->render();
    }
    QWidget* now = focusWidget();
    // Restores the focus if it was lost, moved to another widget, or left on a widget that is
    // neither shown nor about to be.
    if (!focusKey.isEmpty() && (!now || now != focused || !ui::shownOrAboutTo(now, m_scaffold)))
        ui::restoreFocus(m_scaffold, focusKey);
    // Runs once the operation has ended. If the user moved the focus off the holder in the
    // meantime, it stays where they put it.
    if (!m_busyFocusKey.isEmpty() && !busy) {
        // Unless the user moved it meanwhile, the focus goes back to the control it left.
        if (m_busyFocusHolder && focusWidget() == m_busyFocusHolder)
            ui::restoreFocus(m_scaffold, m_busyFocusKey);
        m_busyFocusKey.clear();
        m_busyFocusHolder = nullptr;
    }
}

void MainWindow::holdFocusWhileBusy(QWidget* focused) {
    // Acts only when the focused control is one the sidebar or the visible dashboard disables
    // while busy.
    if (!focused || !(m_sidebar->disabledWhileBusy(focused) ||
                      (m_dashboard->isVisible() && m_dashboard->disabledWhileBusy(focused))))
        return;
    // Disabled, the control would hand the focus to the next one in the chain; it waits on the
    // scrolling page around it instead, which a screen reader names.
    QWidget* holder = focused->parentWidget();
    // Walks up to the nearest scroll area. Without one the focus is not held, and the busy key
    // stays unset.
    while (holder && !qobject_cast<QAbstractScrollArea*>(holder))
        holder = holder->parentWidget();
    if (!holder)
        return;
    m_busyFocusKey = ui::focusKey(focused);
    m_busyFocusHolder = holder;
    holder->setFocus(Qt::OtherFocusReason);
}

} // namespace corvant
