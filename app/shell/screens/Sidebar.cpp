/*
 * Builds the navigation column: a scroll area with workspace actions, recent repositories and the
 * current project, plus a fixed bottom area with the error log, settings and version. render
 * clears both layouts and rebuilds every row from the controller and the shared command table.
 * Each row comes from tile, whose buttons are enabled only when bound and not busy, and are
 * registered with m_idle. The error log and settings buttons are then taken out of m_idle and stay
 * enabled while busy.
 */
#include "shell/screens/Sidebar.h"

#include "shell/state/AppController.h"
#include "shell/state/RecentRepositories.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/Plural.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Logo.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvant {

namespace {} // namespace

Sidebar::Sidebar(AppController& controller, const ShellCommands& commands, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_commands(commands) {
    setObjectName(QStringLiteral("sidebar"));
    // The fixed width is also the drawer's width, since placeSidebar keeps the current width when
    // it positions the sidebar over the content.
    setFixedWidth(248);
    setAttribute(Qt::WA_StyledBackground);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("sidebar-scroll"));
    m_scroll = scroll;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(scroll);
    m_list = new QVBoxLayout(content);
    m_list->setContentsMargins(14, 18, 14, 12);
    m_list->setSpacing(4);
    scroll->setWidget(content);
    outer->addWidget(scroll, 1);

    // The bottom area sits outside the scroll area, so the error log and settings stay visible
    // however long the list grows.
    auto* bottomHost = new QWidget(this);
    m_bottom = new QVBoxLayout(bottomHost);
    m_bottom->setContentsMargins(14, 6, 14, 14);
    m_bottom->setSpacing(4);
    outer->addWidget(bottomHost);
    render();
}

QString Sidebar::repositoryName(const QString& path) {
    return RecentRepositories::displayName(path);
}

QWidget* Sidebar::tile(const QString& icon, const QString& text, bool verbatim, bool selected,
                       const std::function<void()>& action, QWidget* trailing) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    auto* button = new QToolButton(row);
    // The object name uses the text as given, the localisation key or the verbatim name, so it
    // stays the same across languages.
    button->setObjectName(QStringLiteral("nav:") + text);
    button->setProperty("kind", QStringLiteral("nav"));
    button->setProperty("selected", selected);
    // Verbatim text is shown as is, for repository names and prebuilt strings. Otherwise the text
    // is a localisation key.
    button->setText(verbatim ? text : localize(text, locale()));
    if (!icon.isEmpty()) {
        button->setIcon(icons::icon(icon, 18,
                                    selected ? Theme::colors().onPrimaryContainer
                                             : Theme::colors().onSurfaceVariant));
        button->setIconSize(QSize(18, 18));
    }
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    button->setCursor(Qt::PointingHandCursor);
    // A tile without an action is disabled and gets a tooltip explaining why. A bound tile is
    // disabled only while the controller is busy.
    button->setEnabled(static_cast<bool>(action) && !m_controller.busy());
    m_idle.add(button);
    if (!action)
        button->setToolTip(notAvailableYet(locale()));
    if (action) {
        // onTileTapped runs before the action, so the window can close its drawer for any tap.
        connect(button, &QToolButton::clicked, button, [this, action] {
            if (onTileTapped)
                onTileTapped();
            action();
        });
    }
    layout->addWidget(button, 1);
    if (trailing)
        layout->addWidget(trailing);
    return row;
}

void Sidebar::render() {
    // Clears both layouts and resets m_idle with the current busy state before any tile is added,
    // so the buttons built below are the ones it manages.
    ui::clearLayout(m_list);
    ui::clearLayout(m_bottom);
    m_idle.rebuilt(m_controller.busy());
    const auto& snapshot = m_controller.snapshot();
    const QLocale loc = locale();
    m_scroll->setAccessibleName(localize(QStringLiteral("navigationMenu"), loc));

    auto* brand = new QWidget;
    auto* brandRow = new QHBoxLayout(brand);
    brandRow->setContentsMargins(4, 0, 0, 12);
    brandRow->setSpacing(10);
    auto* logo = new QLabel(brand);
    // Renders the logo at the device pixel ratio, rounded up to whole pixels. At ratio 1.25, 38 ×
    // 1.25 = 47.5 rounds to 48, giving a ratio of 48/38 ≈ 1.263.
    logo->setPixmap(logoPixmap(38, std::ceil(38 * devicePixelRatioF()) / 38.0));
    logo->setFixedSize(38, 38);
    brandRow->addWidget(logo);
    brandRow->addWidget(ui::label(QStringLiteral("Corvant"), "brand"));
    brandRow->addStretch();
    // The brand is always built and then discarded when hidden. In compact mode the window's app
    // bar shows the title instead.
    if (m_showsBrand)
        m_list->addWidget(brand);
    else
        brand->deleteLater();

    m_list->addWidget(ui::label(localize(QStringLiteral("workspace"), loc), "section"));
    // The repository tile shows as selected whenever any repository is open.
    m_list->addWidget(tile(QStringLiteral("folder_open"), QStringLiteral("repository"), false,
                           snapshot.has_value(), m_commands.openFolder));
    m_list->addWidget(tile(QStringLiteral("add"), QStringLiteral("createRepository"), false, false,
                           m_commands.createRepository));
    m_list->addWidget(tile(QStringLiteral("cloud_download"), QStringLiteral("clone"), false, false,
                           m_commands.clone));
    m_list->addWidget(tile(QStringLiteral("search"), QStringLiteral("projectSearch"), false, false,
                           m_commands.projectSearch));

    m_list->addSpacing(12);
    m_list->addWidget(ui::label(localize(QStringLiteral("recentREPOSITORIES"), loc), "section"));
    const QStringList& recent = m_controller.recentRepositories();
    if (recent.isEmpty()) {
        auto* hint = ui::label(
            localize(QStringLiteral("recentlyOpenedProjectsWillAppearHere"), loc), "muted");
        hint->setWordWrap(true);
        m_list->addWidget(hint);
    }
    for (const QString& path : recent) {
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("remove-recent:") + path);
        remove->setIcon(icons::icon(u"close", 16, Theme::colors().onSurfaceVariant));
        remove->setIconSize(QSize(16, 16));
        remove->setProperty("kind", QStringLiteral("icon"));
        remove->setToolTip(localize(QStringLiteral("removeFromRecent"), loc));
        remove->setEnabled(static_cast<bool>(m_commands.removeRecent));
        // The handlers capture copies of the command functions and the path, so each row acts on
        // its own path even after m_commands changes.
        const auto removeRecent = m_commands.removeRecent;
        connect(remove, &QToolButton::clicked, remove, [removeRecent, path] {
            if (removeRecent)
                removeRecent(path);
        });
        const auto openRecent = m_commands.openRecent;
        QWidget* row =
            tile(QStringLiteral("folder"), repositoryName(path), true,
                 snapshot && snapshot->path == path,
                 openRecent ? std::function<void()>([openRecent, path] { openRecent(path); })
                            : std::function<void()>(),
                 remove);
        row->setToolTip(ui::plainToolTip(path));
        m_list->addWidget(row);
    }

    m_list->addSpacing(12);
    m_list->addWidget(ui::label(localize(QStringLiteral("currentPROJECT"), loc), "section"));
    if (!snapshot) {
        auto* hint = ui::label(
            localize(QStringLiteral("openAProjectFolderOrCloneARepository"), loc), "muted");
        hint->setWordWrap(true);
        m_list->addWidget(hint);
    } else {
        auto* box = new QFrame;
        box->setProperty("tinted", true);
        auto* boxLayout = new QVBoxLayout(box);
        boxLayout->setContentsMargins(12, 10, 12, 10);
        boxLayout->setSpacing(2);
        auto* name = ui::label(snapshot->name, "strong");
        name->setToolTip(ui::plainToolTip(snapshot->path));
        boxLayout->addWidget(name);
        boxLayout->addWidget(ui::label(QStringLiteral("⎇ ") + snapshot->branch, "muted"));
        boxLayout->addWidget(ui::label(counted(snapshot->branches.size(), phrase::branches, loc) +
                                           QStringLiteral("  ·  ") +
                                           counted(snapshot->changes.size(), phrase::changes, loc),
                                       "muted"));
        m_list->addWidget(box);
    }
    m_list->addStretch();

    QLabel* badge = nullptr;
    // The badge exists only when there are unread errors. With none, the tile has no trailing
    // widget.
    if (const int unread = m_controller.errorLog().unread(); unread > 0) {
        badge = ui::label(QString::number(unread), "badge");
        badge->setObjectName(QStringLiteral("error-log-badge"));
        badge->setAlignment(Qt::AlignCenter);
    }
    QWidget* errors =
        tile(QStringLiteral("error_outline"),
             setupText(loc, QStringLiteral("Последние ошибки"), QStringLiteral("Останні помилки"),
                       QStringLiteral("Recent errors")),
             true, false, m_commands.errorLog, badge);
    errors->setObjectName(QStringLiteral("error-log-tile"));
    if (auto* button = errors->findChild<QToolButton*>()) {
        // Enabled whenever the command is bound, and removed from m_idle so busy changes do not
        // disable it.
        button->setEnabled(static_cast<bool>(m_commands.errorLog)); // also while busy
        m_idle.remove(button);
        if (badge)
            button->setAccessibleName(button->text() + QStringLiteral(" (") + badge->text() + u')');
    }
    m_bottom->addWidget(errors);
    // Theme, language and keys touch no repository: they stay open while git works, as the
    // command's own key does.
    QWidget* settings = tile(QStringLiteral("settings"), QStringLiteral("settings"), false, false,
                             m_commands.settings);
    // Like the error log, settings stays enabled while busy, matching its keyboard shortcut.
    if (auto* button = settings->findChild<QToolButton*>()) {
        button->setEnabled(static_cast<bool>(m_commands.settings));
        m_idle.remove(button);
    }
    m_bottom->addWidget(settings);
    m_bottom->addWidget(ui::label(localize(QStringLiteral("corvantVersion"), loc), "muted"));
}

} // namespace corvant
