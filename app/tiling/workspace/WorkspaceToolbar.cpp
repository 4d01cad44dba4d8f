/*
 * Builds the workspace's horizontal toolbar: a scrollable band of icon buttons made from the
 * entries table, each stored in m_buttons under its entry name. Clicks go to the controller
 * directly (chain, orientation, reset, window menu) or to the matching callable in the
 * controller's options().commands. refresh() is called from outside with the busy flag, unread
 * error count and shortcuts, and again by the controller's layoutChanged and activeChanged signals
 * with the cached copies of those values. retranslate() rebuilds labels, tooltips and icon
 * pixmaps; it runs after construction, on colour or locale change, and from refresh() only when
 * something shown in a label changed.
 */
#include "tiling/workspace/WorkspaceToolbar.h"

#include "tiling/workspace/WorkspaceController.h"
#include "tiling/workspace/WorkspaceTexts.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ActionMenu.h"
#include "ui/widgets/Ui.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QToolButton>

namespace corvant {

namespace {

// Minimum band width; with the band resizable and the horizontal bar shown as needed, a narrower
// viewport scrolls instead of squeezing buttons.
constexpr int toolbarWidth = 1100;
// Used both as the button icon size and as the pixel size of every pixmap rendered for buttons and
// menu entries.
constexpr int iconSize = 20;

// The entries of the band, in order; an empty name is a gap between its three parts.
struct Entry {
    // Key into m_buttons and, for plain commands, into options().commands; an empty name marks a
    // gap.
    const char* name;
    const char* objectName;
    const char* icon;
    // Only the window menu entry has this set; retranslate sets visible text only on such buttons.
    bool withText;
};

// Display order, left to right; the two gaps become stretches that split the band into three
// groups.
constexpr Entry entries[] = {
    {"settings", "tiling-settings", "settings", false},
    {"open", "tiling-open", "folder_open", false},
    {"init", "tiling-init", "create_new_folder", false},
    {"clone", "tiling-clone", "cloud_download", false},
    {"search", "tiling-search", "search", false},
    {"newBranch", "tiling-new-branch", "call_split", false},
    {"", "", "", false},
    {"previous", "chain-previous-window", "chevron_left", false},
    {"windowMenu", "chain-add-window", "add_box", true},
    {"next", "chain-next-window", "chevron_right", false},
    {"", "", "", false},
    {"orientation", "canvas-orientation", "view_column", false},
    {"errorLog", "tiling-error-log", "error_outline", false},
    {"refresh", "tiling-refresh", "refresh", false},
    {"reset", "tiling-reset", "restart_alt", false},
    {"pull", "tiling-pull", "download", false},
    {"push", "tiling-push", "upload", false},
    {"fetch", "tiling-fetch", "sync", false},
};

} // namespace

WorkspaceToolbar::WorkspaceToolbar(WorkspaceController& controller, QWidget* parent)
    : QScrollArea(parent)
    , m_controller(controller) {
    setObjectName(QStringLiteral("tiling-toolbar-scroll"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    // The vertical bar is never wanted because the height is fixed below to fit the band.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setFocusPolicy(Qt::NoFocus);

    // Created without a parent; setWidget below makes the scroll area its owner.
    m_band = new QWidget;
    m_band->setObjectName(QStringLiteral("tiling-toolbar"));
    m_band->setMinimumWidth(toolbarWidth);
    m_band->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(m_band);
    row->setContentsMargins(style::spacingM, 6, style::spacingM, 6);
    row->setSpacing(2);
    for (const Entry& entry : entries) {
        // Tests for an empty name by its first character being the terminator.
        if (!*entry.name) {
            row->addStretch(1);
            continue;
        }
        row->addWidget(addButton(QString::fromLatin1(entry.name),
                                 QString::fromLatin1(entry.objectName),
                                 QString::fromLatin1(entry.icon), entry.withText));
    }
    setWidget(m_band);
    // Reserves the horizontal bar's height up front, so a bar appearing on a narrow window neither
    // covers buttons nor changes the toolbar's height.
    setFixedHeight(m_band->sizeHint().height() + horizontalScrollBar()->sizeHint().height());

    // The count of unread errors, white on red, over the error log's icon.
    QToolButton* errors = m_buttons.value(QStringLiteral("errorLog"));
    // A child of the error log button, so its position is relative to that button; it passes mouse
    // events through so clicks still reach the button, and stays hidden until refresh sees a
    // positive count.
    m_badge = ui::label({}, "badge", errors);
    m_badge->setObjectName(QStringLiteral("tiling-error-count"));
    m_badge->setAlignment(Qt::AlignCenter);
    m_badge->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_badge->hide();

    // The controller is the connection context, so these connections end when the controller is
    // destroyed.
    auto* c = &m_controller;
    connect(m_buttons.value(QStringLiteral("previous")), &QToolButton::clicked, c,
            [c] { c->focusSequential(-1); });
    connect(m_buttons.value(QStringLiteral("next")), &QToolButton::clicked, c,
            [c] { c->focusSequential(1); });
    connect(m_buttons.value(QStringLiteral("windowMenu")), &QToolButton::clicked, this,
            [this] { showWindowMenu(); });
    // Flips orientation by passing the opposite of the current rows flag.
    connect(m_buttons.value(QStringLiteral("orientation")), &QToolButton::clicked, c,
            [c] { c->changeOrientation(!c->layout().rows()); });
    connect(m_buttons.value(QStringLiteral("reset")), &QToolButton::clicked, c,
            [c] { c->reset(); });
    // The command is looked up at click time, so one set in options later still runs; a missing
    // command makes the click do nothing. Orientation, reset and the chain are wired above
    // instead.
    for (const char* name : {"settings", "open", "init", "clone", "search", "newBranch", "errorLog",
                             "refresh", "pull", "push", "fetch"}) {
        const QString command = QString::fromLatin1(name);
        connect(m_buttons.value(command), &QToolButton::clicked, c, [c, command] {
            const auto run = c->options().commands.value(command);
            if (run)
                run();
        });
    }
    // The controller knows neither the busy flag nor the error count, so these rerun refresh with
    // the last values given to it.
    connect(c, &WorkspaceController::layoutChanged, this,
            [this] { refresh(m_busy, m_unread, m_shortcuts); });
    connect(c, &WorkspaceController::activeChanged, this,
            [this] { refresh(m_busy, m_unread, m_shortcuts); });
    // Gives the buttons labels and icons before the first refresh and sets m_labelled.
    retranslate();
}

QToolButton* WorkspaceToolbar::addButton(const QString& name, const QString& objectName,
                                         const QString& icon, bool withText) {
    auto* button = new QToolButton(m_band);
    button->setObjectName(objectName);
    button->setProperty("kind", QStringLiteral("icon"));
    button->setProperty("iconName", icon);
    button->setIconSize(QSize(iconSize, iconSize));
    button->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
    button->setFocusPolicy(Qt::StrongFocus);
    // Every button is reachable by entry name; lookups elsewhere by a name missing from entries
    // would yield null.
    m_buttons.insert(name, button);
    return button;
}

void WorkspaceToolbar::refresh(bool busy, int unreadErrors, const TilingShortcuts& shortcuts) {
    // Labels and icons change only with the keys, the error count and the orientation; a focus
    // move only enables or disables buttons.
    const bool relabel = !m_labelled || unreadErrors != m_unread || !(shortcuts == m_shortcuts) ||
                         m_controller.layout().rows() != m_rows;
    // Stored only after relabel is computed, since that test compares the new values with the old
    // ones.
    m_busy = busy;
    m_unread = unreadErrors;
    m_shortcuts = shortcuts;
    const auto available = [this](const char* name) {
        return static_cast<bool>(m_controller.options().commands.value(QString::fromLatin1(name)));
    };
    for (const char* name : {"settings", "open", "init", "clone", "search", "newBranch", "refresh",
                             "pull", "push", "fetch"}) {
        // Busy disables all ten command buttons at once; when idle, a button is enabled only if
        // its command exists.
        m_buttons.value(QString::fromLatin1(name))->setEnabled(!busy && available(name));
    }
    // Never disabled by an operation: the chain, the orientation, the error log and reset.
    m_buttons.value(QStringLiteral("previous"))->setEnabled(m_controller.canFocus(-1));
    m_buttons.value(QStringLiteral("next"))->setEnabled(m_controller.canFocus(1));
    // Only a missing command disables the error log; being busy does not.
    m_buttons.value(QStringLiteral("errorLog"))->setEnabled(available("errorLog"));
    m_badge->setText(QString::number(unreadErrors));
    m_badge->setVisible(unreadErrors > 0);
    // The badge sits at the button's top right corner: a 32-pixel button and a 12-pixel badge give
    // x = 20, and raise keeps it above the icon.
    if (unreadErrors > 0) {
        m_badge->adjustSize();
        QToolButton* errors = m_buttons.value(QStringLiteral("errorLog"));
        m_badge->move(errors->width() - m_badge->width(), 0);
        m_badge->raise();
    }
    if (relabel)
        retranslate();
}

// The disabled colour is the foreground at alpha 110 of 255. Icons are pixmaps rendered with a
// fixed colour, so retranslate must run to redraw them; the stylesheet only recolours text.
void WorkspaceToolbar::setColors(const QColor& background, const QColor& foreground) {
    m_foreground = foreground;
    m_band->setStyleSheet(
        QStringLiteral("#tiling-toolbar { background: %1; } #tiling-toolbar QToolButton { color: "
                       "%2; } #tiling-toolbar QToolButton:disabled { color: %3; }")
            .arg(Theme::css(background), Theme::css(foreground),
                 Theme::css(QColor(foreground.red(), foreground.green(), foreground.blue(), 110))));
    retranslate();
}

void WorkspaceToolbar::retranslate() {
    const QLocale loc = locale();
    // Recorded in m_rows so refresh can tell when the orientation changed and labels need
    // rebuilding.
    const bool rows = m_controller.layout().rows();
    m_labelled = true;
    m_rows = rows;
    // Until setColors is called, the theme's surface text colour is used.
    const QColor foreground = m_foreground.isValid() ? m_foreground : Theme::colors().onSurface;
    QColor disabled = foreground;
    disabled.setAlpha(110);
    for (auto it = m_buttons.cbegin(); it != m_buttons.cend(); ++it) {
        const QString& name = it.key();
        QToolButton* button = *it;
        QString label;
        QString keys;
        if (name == u"previous" || name == u"next") {
            label = workspace::text(name == u"previous" ? u"previousWindow" : u"nextWindow", loc);
            // Index 0 of the navigation shortcuts belongs to previous and index 1 to next.
            keys = m_shortcuts.navigation()[name == u"previous" ? 0 : 1].label();
        } else if (name == u"orientation") {
            label =
                workspace::text(rows ? u"orientationToHorizontal" : u"orientationToVertical", loc);
            keys = m_shortcuts.toolLabel(name);
            // Must be set before the icon is rendered below, which reads this property back.
            button->setProperty("iconName", rows ? QStringLiteral("view_agenda")
                                                 : QStringLiteral("view_column"));
        } else if (name == u"errorLog") {
            label = workspace::text(u"recentErrors", loc);
            keys = m_shortcuts.toolLabel(name);
        } else {
            // Plain command buttons share their titles with the application's other toolbar
            // commands.
            label = toolbarCommandTitle(name, loc);
            keys = m_shortcuts.toolLabel(name);
        }
        // The accessible name carries the unread count for screen readers, while the tooltip shows
        // only the label and keys.
        QString accessible = label;
        if (name == u"errorLog" && m_unread > 0)
            accessible += QStringLiteral(", ") + workspace::text(u"unreadErrors", loc) +
                          QString::number(m_unread);
        button->setAccessibleName(accessible);
        button->setToolTip(ui::plainToolTip(label + QStringLiteral(" (") + keys + u')'));
        if (button->toolButtonStyle() != Qt::ToolButtonIconOnly)
            button->setText(label);
        // Separate pixmaps for the normal and disabled states at the widget's device pixel ratio,
        // so disabled buttons dim in the chosen colour.
        QIcon icon;
        const QString iconName = button->property("iconName").toString();
        icon.addPixmap(icons::pixmap(iconName, iconSize, foreground, devicePixelRatioF()),
                       QIcon::Normal);
        icon.addPixmap(icons::pixmap(iconName, iconSize, disabled, devicePixelRatioF()),
                       QIcon::Disabled);
        button->setIcon(icon);
    }
    m_band->setAccessibleName(workspace::text(u"toolbar", loc));
}

// Builds a fresh menu on each call that deletes itself when closed, so the returned pointer is
// valid only while the menu is open.
QMenu* WorkspaceToolbar::showWindowMenu() {
    const QLocale loc = locale();
    auto* menu = new ui::ActionMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setObjectName(QStringLiteral("tiling-window-menu"));
    menu->setToolTipsVisible(true);
    auto* c = &m_controller;
    const QColor iconColor = Theme::colors().onSurfaceVariant;
    // One entry per tool id, in the order toolIds gives them; each opens that tool.
    for (const QString& tool : TilingLayout::toolIds()) {
        const QString title = workspace::toolTitle(tool, loc);
        const QString keys = m_shortcuts.toolLabel(tool);
        // The keys stand at the end of the entry, where a menu shows shortcuts.
        QAction* action = menu->addAction(
            icons::icon(workspace::toolIcon(tool), iconSize, iconColor), title + u'\t' + keys);
        action->setToolTip(title + QStringLiteral(" (") + keys + u')');
        action->setData(tool);
        action->setObjectName(QStringLiteral("window-menu-entry-") + tool);
        connect(action, &QAction::triggered, c, [c, tool] { c->open(tool); });
    }
    // The restore and discard entries appear only when the controller reports closed scratchpads.
    const QStringList closed = m_controller.closedScratchpads();
    if (!closed.isEmpty()) {
        menu->addSeparator();
        for (const QString& id : closed) {
            QAction* action = menu->addAction(workspace::text(u"restore", loc) + u' ' +
                                              workspace::headerLabel(id, loc));
            // The "restore:" prefix keeps this data apart from the plain tool ids of the entries
            // above.
            action->setData(QString(QStringLiteral("restore:") + id));
            connect(action, &QAction::triggered, c,
                    [c, id] { c->open(TilingLayout::toolOf(id), false, id); });
        }
        QAction* clear = menu->addAction(workspace::text(u"discardClosed", loc));
        clear->setData(QStringLiteral("clear-closed"));
        ui::ActionMenu::markDestructive(clear);
        connect(clear, &QAction::triggered, c, [c] { c->clearClosedScratchpads(); });
    }
    QToolButton* anchor = m_buttons.value(QStringLiteral("windowMenu"));
    // Opens just below the window menu button, aligned with its left edge, in global coordinates.
    menu->popup(anchor->mapToGlobal(QPoint(0, anchor->height())));
    return menu;
}

void WorkspaceToolbar::changeEvent(QEvent* event) {
    // A locale change rebuilds every text before the base class handles the event.
    if (event->type() == QEvent::LocaleChange)
        retranslate();
    QScrollArea::changeEvent(event);
}

} // namespace corvant
