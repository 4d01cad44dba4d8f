/*
 * Builds the repository dashboard as a scrolling column of cards, rebuilt from the controller's
 * current snapshot. It keeps the commit text, focus and scroll position across rebuilds. render
 * picks a layout width and calls buildPage, which asks header, banners, commitGraphOffer, summary
 * and the card builders for fresh widgets. It then narrows the layout until the page's minimum
 * width fits. Controls pass through m_idle.add as they are built, so showBusy and renderTags can
 * update the page without a full rebuild. A floating status slot is placed by placeStatus after
 * each render and resize, and m_shown keeps a copy of the snapshot last drawn.
 */
#include "shell/screens/Dashboard.h"

#include "git/GitService.h"
#include "shell/flows/CommandTable.h"
#include "shell/flows/SequenceFlows.h"
#include "shell/screens/TransferProgress.h"
#include "shell/state/AppController.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/Plural.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/FlowBox.h"
#include "ui/widgets/Spinner.h"
#include "ui/widgets/Ui.h"
#include "views/branches/BranchChips.h"
#include "views/changes/ChangesList.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace corvant {

namespace {

// Builds a 20 px icon button that runs action when clicked. It is enabled only when enabled is
// true and an action is bound, so an unbound command is always greyed out.
QToolButton* iconButton(QStringView name, const QString& tooltip,
                        const std::function<void()>& action, bool enabled) {
    auto* button = new QToolButton;
    button->setIcon(icons::icon(name, 20, Theme::colors().onSurfaceVariant));
    button->setIconSize(QSize(20, 20));
    // A missing command says why it is disabled, after what it would do.
    button->setToolTip(action ? tooltip
                              : tooltip + QStringLiteral(" — ") + notAvailableYet(QLocale()));
    button->setProperty("kind", QStringLiteral("icon"));
    button->setCursor(Qt::PointingHandCursor);
    button->setEnabled(enabled && static_cast<bool>(action));
    if (action)
        QObject::connect(button, &QToolButton::clicked, button, [action] { action(); });
    return button;
}

// Buttons in a row that wraps when the page is narrow.
QWidget* wrappingRow(const QList<QWidget*>& buttons) {
    auto* row = new FlowBox;
    row->setKeepsWidgetsWhole(true);
    for (QWidget* button : buttons)
        row->add(button);
    return row;
}

// Width classes decide the responsive layout; a render is needed only when one changes.
int widthClass(int width, double scale) {
    // Each threshold crossed sets its own bit, so crossing any one changes the value. At scale 1,
    // a width of 900 gives 4|2|1 = 7, and a width of 1100 gives 15. The two lower thresholds grow
    // with the text scale; the upper two are fixed.
    return (width >= 1050 ? 8 : 0) | (width >= 850 ? 4 : 0) | (width >= 650 * scale ? 2 : 0) |
           (width >= 600 * scale ? 1 : 0);
}

// The next narrower layout below `width`: just under the widest threshold it reaches; 0 when
// there is none.
int narrowerLayout(int width, double scale) {
    // Thresholds are tried widest first and rounded up. At scale 1.25 the lower thresholds are
    // 812.5 and 750, so width 820 gives 813 - 1 = 812. Then 812 gives 749, and 749 gives 0.
    for (const double threshold : {1050.0, 850.0, 650 * scale, 600 * scale}) {
        const int at = static_cast<int>(std::ceil(threshold));
        if (width >= at)
            return at - 1;
    }
    return 0;
}

} // namespace

// The commit field is created once and kept across rebuilds. Its edits are written straight into
// the controller's commit text. The status slot is a direct child of the dashboard, not of the
// scroll page, so it can float over the page.
Dashboard::Dashboard(AppController& controller, const ShellCommands& commands, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_commands(commands) {
    setObjectName(QStringLiteral("dashboard"));
    const ui::ScrollPage page = ui::centredScrollPage(this, 1380);
    m_scroll = page.scroll;
    m_page = page.column;
    m_page->setSpacing(16);

    m_commitField = new QLineEdit;
    m_commitField->setObjectName(QStringLiteral("commit-message"));
    connect(m_commitField, &QLineEdit::textEdited, this,
            [this](const QString& text) { m_controller.commitText().text = text; });
    // The status line floats over the bottom of the page, where the eye is after an action,
    // and appearing moves nothing under the mouse.
    m_statusSlot = new QWidget(this);
    m_statusSlot->setObjectName(QStringLiteral("status-slot"));
    m_statusSlot->hide();
    auto* slotLayout = new QVBoxLayout(m_statusSlot);
    slotLayout->setContentsMargins(0, 0, 0, 0);
    connect(m_commitField, &QLineEdit::returnPressed, this, [this] {
        if (canCommit() && m_commands.commit)
            m_commands.commit();
    });
    // With no snapshot yet this draws nothing, and the page stays empty until a later render.
    render();
}

// While the field has a parent it is deleted along with it, so only an orphaned field is deleted
// here.
Dashboard::~Dashboard() {
    // Between renders, and whenever the changes card is not shown, the field has no parent.
    if (!m_commitField->parent())
        delete m_commitField;
}

// Writes only when the texts differ, so setText does not move the cursor while the user types.
void Dashboard::syncCommitField() {
    if (m_commitField->text() != m_controller.commitText().text)
        m_commitField->setText(m_controller.commitText().text);
}

// Rebuilds only the floating status line, leaving the page alone. The slot is hidden when there is
// no message.
void Dashboard::renderStatus() {
    if (!m_controller.snapshot())
        return;
    ui::clearLayout(m_statusSlot->layout());
    QWidget* status = statusLine();
    if (status)
        m_statusSlot->layout()->addWidget(status);
    m_statusSlot->setVisible(status != nullptr);
    placeStatus();
}

// Does nothing until a busy status line has created the label and the button. The slot is placed
// again only when their shown state flips, because that is what changes its height.
void Dashboard::renderProgress() {
    if (!m_progressLabel || !m_cancelButton)
        return;
    const std::optional<GitProgress>& progress = m_controller.transferProgress();
    const QString text = progress ? transferProgressSummary(*progress, locale()) : QString();
    const bool wasShown = !m_progressLabel->isHidden() || !m_cancelButton->isHidden();
    m_progressLabel->setText(text);
    m_progressLabel->setHidden(text.isEmpty());
    m_cancelButton->setHidden(!m_controller.canCancel());
    if (wasShown != (!m_progressLabel->isHidden() || !m_cancelButton->isHidden()))
        placeStatus();
}

// Centres the slot, at most 760 px wide, 16 px above the bottom edge. The side margin is 36 px on
// windows wider than 1050 and 22 px otherwise. At a width of 1200: side 36, available 1128, slot
// 760 wide at x 220.
void Dashboard::placeStatus() {
    const int side = width() > 1050 ? 36 : 22;
    const int available = std::max(0, width() - 2 * side);
    const int slotWidth = std::min(available, 760);
    const int slotHeight = m_statusSlot->layout()->hasHeightForWidth()
                               ? m_statusSlot->layout()->heightForWidth(slotWidth)
                               : m_statusSlot->sizeHint().height();
    m_statusSlot->setGeometry((width() - slotWidth) / 2, height() - slotHeight - 16, slotWidth,
                              slotHeight);
    m_statusSlot->raise();
    // Room under the last card, so that the end of the page can be scrolled out from under it.
    QMargins margins = m_page->contentsMargins();
    margins.setBottom(28 + (m_statusSlot->isVisible() ? slotHeight + 16 : 0));
    m_page->setContentsMargins(margins);
}

bool Dashboard::canCommit() const {
    return flows::canCommit(m_controller);
}

// Does nothing while the field is outside the page. The scroll waits one event loop turn for the
// layout, and the parent is checked again because a render in between can detach the field.
void Dashboard::focusCommitField() {
    if (!m_commitField->parent())
        return;
    m_commitField->setFocus(Qt::ShortcutFocusReason);
    QTimer::singleShot(0, this, [this] {
        if (m_commitField->parent())
            m_scroll->ensureWidgetVisible(m_commitField, 24, 24);
    });
}

// Rebuilds when the width class changes, or when the current layout no longer fits the room. It
// also rebuilds when a layout narrowed below the window now has room for the wider one it gave up.
// Any other resize only moves the status slot.
void Dashboard::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Before its first render the page is sized by whoever renders it.
    if (m_renderedWidthClass < 0) {
        placeStatus();
        return;
    }
    const int room = pageRoom();
    const bool squeezed = m_layoutWidth < width();
    if (widthClass(width(), ui::textScale(this)) != m_renderedWidthClass ||
        (room < m_pageNeeds && m_layoutWidth > 0) || (squeezed && room >= m_widerNeeds))
        render();
    else
        placeStatus();
}

int Dashboard::pageRoom() const {
    // The vertical scroll bar is counted as shown: a page narrowed to fit grows taller.
    return m_scroll->width() - m_scroll->verticalScrollBar()->sizeHint().width();
}

// Fills the page for m_layoutWidth rather than the window width, so render can rebuild it
// narrower. From 850 up, changes and activity share one row in a 6 to 5 ratio; below that they
// stack.
void Dashboard::buildPage() {
    ui::clearLayout(m_page);
    m_idle.rebuilt(m_controller.busy());
    const int margin = m_layoutWidth > 1050 ? 36 : 22;
    m_page->setContentsMargins(margin, 24, margin, 28);
    m_page->addWidget(header());
    if (QWidget* banner = banners())
        m_page->addWidget(banner);
    if (QWidget* offer = commitGraphOffer())
        m_page->addWidget(offer);
    m_page->addWidget(summary());

    QWidget* changes = changesCard();
    QWidget* activity = activityCard();
    m_activityCard = activity;
    if (m_layoutWidth >= 850) {
        auto* row = new QHBoxLayout;
        row->setSpacing(16);
        row->addWidget(changes, 6, Qt::AlignTop);
        row->addWidget(activity, 5, Qt::AlignTop);
        m_page->addLayout(row);
    } else {
        m_page->addWidget(changes);
        m_page->addWidget(activity);
    }
    m_page->addWidget(branchesCard());
    m_tagsCard = tagsCard();
    m_page->addWidget(m_tagsCard);
    m_page->addStretch();
    // Shown now, so that the page can be measured at once (a layout leaves out what is hidden).
    ui::showLaidOutWidgets(m_page);
}

// Nothing is drawn without a snapshot. The width class is recorded before building, so resizeEvent
// can compare against it.
void Dashboard::render() {
    if (!m_controller.snapshot())
        return;
    const double scale = ui::textScale(this);
    const int previousClass = m_renderedWidthClass;
    m_renderedWidthClass = widthClass(width(), scale);
    m_scroll->setAccessibleName(m_controller.snapshot()->name);
    // The field outlives the rebuild; so do its focus and cursor.
    QWidget* focused = window()->focusWidget();
    const bool fieldFocused = focused == m_commitField;
    const int cursor = m_commitField->cursorPosition();
    // Any other focused control of the page is rebuilt: remember which it was.
    const bool focusInPage = focused && !fieldFocused && isAncestorOf(focused);
    const QString focusedName = focusInPage ? focused->objectName() : QString();
    const auto* focusedButton = focusInPage ? qobject_cast<QAbstractButton*>(focused) : nullptr;
    const QString focusedText = focusedButton ? focusedButton->text() : QString();
    // The rebuilt page is about as tall as before: the view stays where the user left it.
    QScrollBar* scrollBar = m_scroll->verticalScrollBar();
    const int scrolled = scrollBar->value();
    // Detached before the rebuild, so it is not removed along with the old page's widgets.
    m_commitField->setParent(nullptr);
    // Laid out for the window's width; when the texts (a language's longer words, a larger
    // text scale) make that wider than the room, for the next narrower layout, until it fits.
    const int room = pageRoom();
    // A page narrowed before starts from the layout that fitted while the wider one still would
    // not: each render builds the page once.
    if (m_renderedWidthClass != previousClass || m_layoutWidth >= width() || room >= m_widerNeeds) {
        m_layoutWidth = width();
        m_widerNeeds = 0;
    }
    buildPage();
    m_pageNeeds = m_page->totalMinimumSize().width();
    // Each pass stores the first over-wide minimum in m_widerNeeds and steps to the next narrower
    // layout. The loop stops at 0 even if the page still does not fit. For example, at width 900
    // and scale 1, a page needing 950 px in 880 px of room is rebuilt at 849, where the cards
    // stack.
    while (m_pageNeeds > room && m_layoutWidth > 0) {
        if (m_widerNeeds == 0)
            m_widerNeeds = m_pageNeeds;
        m_commitField->setParent(nullptr);
        m_layoutWidth = narrowerLayout(m_layoutWidth, scale);
        buildPage();
        m_pageNeeds = m_page->totalMinimumSize().width();
    }
    flows::addKeyHints(this, locale());
    renderStatus();
    // Lay the new page out now, so the scroll range is the new one before the value returns.
    m_page->activate();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    scrollBar->setValue(scrolled);
    // Records what is on screen, for showBusy and renderTags to compare against.
    m_shown = std::make_shared<const RepositorySnapshot>(*m_controller.snapshot());
    // The field regains focus only if the new page took it back in.
    if (fieldFocused && m_commitField->parent()) {
        m_commitField->setFocus(Qt::OtherFocusReason);
        m_commitField->setCursorPosition(cursor);
    } else if (focusInPage) {
        placeFocus(focusedName, focusedText);
    }
}

// Switches the shown controls between busy and idle without a rebuild, and returns true when that
// was enough; false tells the caller to render instead. It refuses when nothing has been drawn,
// when going idle while the snapshot differs from the one drawn, or when m_idle.show declines.
bool Dashboard::showBusy(bool busy) {
    const std::optional<RepositorySnapshot>& snapshot = m_controller.snapshot();
    if (!snapshot || !m_shown || (!busy && *snapshot != *m_shown) || !m_idle.show(busy))
        return false;
    if (m_changesList)
        m_changesList->setBusy(busy);
    if (m_branchChips)
        m_branchChips->setBusy(busy);
    renderStatus();
    return true;
}

// True when now differs from the shown snapshot only in tags, tag pending state, recent commits
// and graph decorations. It copies now, puts the shown values back into those fields and compares
// the rest. No tag change at all, a change in whether there are recent commits, or a different
// graph length gives false.
bool Dashboard::showsAllButTheTagsOf(const RepositorySnapshot& now) const {
    if (!m_shown || (m_shown->tags == now.tags && m_shown->tagsPending == now.tagsPending) ||
        m_shown->recentCommits.isEmpty() != now.recentCommits.isEmpty() ||
        m_shown->graph.size() != now.graph.size())
        return false;
    RepositorySnapshot rest = now;
    rest.tags = m_shown->tags;
    rest.tagsPending = m_shown->tagsPending;
    rest.recentCommits = m_shown->recentCommits;
    for (qsizetype i = 0; i < rest.graph.size(); ++i)
        rest.graph[i].decoration = m_shown->graph.at(i).decoration;
    return rest == *m_shown;
}

// Swaps in a new tags card, plus a new activity card when recent commits changed, leaving the rest
// of the page as it is. It falls back to a full render when a card is missing, when the snapshot
// changed more than that, or when focus sits inside either card and would be lost with it.
void Dashboard::renderTags() {
    const std::optional<RepositorySnapshot>& snapshot = m_controller.snapshot();
    QWidget* focused = window()->focusWidget();
    const bool focusInCards =
        focused && ((m_tagsCard && m_tagsCard->isAncestorOf(focused)) ||
                    (m_activityCard && m_activityCard->isAncestorOf(focused)));
    if (!snapshot || !m_shown || !m_tagsCard || !m_activityCard || focusInCards ||
        !showsAllButTheTagsOf(*snapshot)) {
        render();
        return;
    }
    // replaceWidget returns the layout item that held the old card, and that item is deleted here.
    // The card itself is hidden and goes through deleteLater, and the member is pointed at the new
    // card.
    const auto replace = [this](QPointer<QWidget>& card, QWidget* with) {
        delete m_page->replaceWidget(card, with);
        card->hide();
        card->deleteLater();
        card = with;
        if (isVisible())
            with->show();
    };
    if (m_controller.busy())
        m_idle.partlyRebuiltBusy();
    if (snapshot->recentCommits != m_shown->recentCommits)
        replace(m_activityCard, activityCard());
    replace(m_tagsCard, tagsCard());
    flows::addKeyHints(this, locale());
    m_shown = std::make_shared<const RepositorySnapshot>(*snapshot);
}

// With a name, a widget matches on its object name and, for buttons, on its text too. Without a
// name, only a button with the same non-empty text matches. The first match in findChildren order
// takes the focus; with no match, focus is left where it is.
void Dashboard::placeFocus(const QString& name, const QString& text) {
    const auto usable = [this](QWidget* widget) {
        return widget && widget->isEnabled() && ui::shownOrAboutTo(widget, this);
    };
    // The keyboard goes on where the result is: an error's log button, else the control that
    // had the focus, rebuilt.
    if (m_controller.statusIsError()) {
        if (auto* log =
                m_statusSlot->findChild<QAbstractButton*>(QStringLiteral("status-error-log"));
            usable(log)) {
            log->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
    for (auto* widget : findChildren<QWidget*>()) {
        if (!usable(widget) || widget->focusPolicy() == Qt::NoFocus)
            continue;
        const auto* button = qobject_cast<QAbstractButton*>(widget);
        const bool same = !name.isEmpty()
                              ? widget->objectName() == name && (!button || button->text() == text)
                              : button && !text.isEmpty() && button->text() == text;
        if (same) {
            widget->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

// Laid out in one row from 650 px times the text scale, with the titles taking the spare width.
// Below that, the titles sit above the buttons, which a stretch pushes to the left.
QWidget* Dashboard::header() {
    const auto& snapshot = *m_controller.snapshot();
    const QLocale loc = locale();
    const bool idle = !m_controller.busy();
    auto* box = new QWidget;
    const bool oneRow = m_layoutWidth >= 650 * ui::textScale(this);
    QBoxLayout* layout = oneRow ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->setSpacing(2);
    // A long folder name must not widen the page: it ends in "…", whole in its tooltip.
    auto* name = new ElidedLabel(snapshot.name);
    ui::setRole(name, "display");
    titles->addWidget(name);
    auto* path = new ElidedLabel(snapshot.path);
    ui::setRole(path, "muted");
    titles->addWidget(path);
    layout->addLayout(titles, oneRow ? 1 : 0);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    buttons->addWidget(
        m_idle.add(iconButton(u"archive", QStringLiteral("Stash"), m_commands.stash, idle)));
    buttons->addWidget(
        m_idle.add(iconButton(u"account_tree", localize(QStringLiteral("openBranchGraph"), loc),
                              m_commands.graph, idle)));
    buttons->addWidget(
        m_idle.add(iconButton(u"cloud_download", localize(QStringLiteral("cloneRepository"), loc),
                              m_commands.clone, idle)));
    buttons->addWidget(m_idle.add(iconButton(u"refresh", localize(QStringLiteral("refresh"), loc),
                                             m_commands.refresh, idle)));
    buttons->addWidget(
        m_idle.add(ui::button(QStringLiteral("Fetch"), m_commands.fetch, idle, "filled")));
    if (!oneRow)
        buttons->addStretch();
    layout->addLayout(buttons);
    return box;
}

// A stopped sequence comes before a revert, and a revert before a merge; with none of these there
// is no banner. For a sequence, text is the finished sentence. For the others it is a key,
// localised when the label is made.
QWidget* Dashboard::banners() {
    const auto& snapshot = *m_controller.snapshot();
    const QLocale loc = locale();
    const bool idle = !m_controller.busy();
    QString text;
    QList<QPushButton*> buttons;
    if (snapshot.sequence) {
        // Shown as it is: already in the interface language, with the step and the branch.
        text = flows::sequenceSummary(*snapshot.sequence, snapshot.hasConflicts(), loc);
        buttons << ui::button(localize(QStringLiteral("continueSequence"), loc),
                              m_commands.continueSequence, idle, "tonal")
                << ui::button(localize(QStringLiteral("skipSequence"), loc),
                              m_commands.skipSequence, idle, "text")
                << ui::button(localize(QStringLiteral("abortSequence"), loc),
                              m_commands.abortSequence, idle, "text");
        // Object names let placeFocus find the same button after a rebuild.
        const char* names[] = {"sequence-continue", "sequence-skip", "sequence-abort"};
        for (qsizetype i = 0; i < buttons.size(); ++i)
            buttons[i]->setObjectName(QLatin1String(names[i]));
    } else if (snapshot.revertInProgress) {
        text = QStringLiteral("revertInProgress");
        buttons << ui::button(localize(QStringLiteral("continueRevert"), loc),
                              m_commands.continueRevert, idle, "tonal")
                << ui::button(localize(QStringLiteral("abortRevert"), loc), m_commands.abortRevert,
                              idle, "text");
    } else if (snapshot.mergeInProgress) {
        text = snapshot.hasConflicts()
                   ? QStringLiteral("thereAreUnresolvedConflictsOpenTheDiffResolve")
                   : QStringLiteral("mergeInProgress");
        buttons << ui::button(setupText(loc, QStringLiteral("Завершить слияние"),
                                        QStringLiteral("Завершити злиття"),
                                        QStringLiteral("Complete merge")),
                              m_commands.completeMerge, idle, "tonal")
                << ui::button(localize(QStringLiteral("abortMerge"), loc), m_commands.abortMerge,
                              idle, "text");
    } else {
        return nullptr;
    }
    QFrame* banner = ui::card();
    banner->setObjectName(QStringLiteral("operation-banner"));
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(18, 12, 18, 12);
    auto* message = ui::label(snapshot.sequence ? text : localize(text, loc), "error");
    message->setWordWrap(true);
    layout->addWidget(message, 1);
    for (QPushButton* button : buttons)
        layout->addWidget(m_idle.add(button));
    return banner;
}

// Shown only while the controller offers to write a commit graph. Both buttons call the controller
// directly, not a shell command.
QWidget* Dashboard::commitGraphOffer() {
    if (!m_controller.commitGraphOffered())
        return nullptr;
    const QLocale loc = locale();
    const bool idle = !m_controller.busy();
    QFrame* banner = ui::card();
    banner->setObjectName(QStringLiteral("commit-graph-offer"));
    auto* layout = new QHBoxLayout(banner);
    layout->setContentsMargins(18, 12, 18, 12);
    auto* message = ui::label(localize(QStringLiteral("commitGraphOffer"), loc));
    message->setWordWrap(true);
    layout->addWidget(message, 1);
    AppController* controller = &m_controller;
    QPushButton* write = ui::button(
        localize(QStringLiteral("writeCommitGraph"), loc),
        [controller] { controller->writeCommitGraph(); }, idle, "tonal");
    write->setObjectName(QStringLiteral("commit-graph-write"));
    QPushButton* decline = ui::button(
        localize(QStringLiteral("noThanks"), loc),
        [controller] { controller->declineCommitGraph(); }, idle, "text");
    decline->setObjectName(QStringLiteral("commit-graph-decline"));
    layout->addWidget(m_idle.add(write));
    layout->addWidget(m_idle.add(decline));
    return banner;
}

// Three tiles sit in a row from 600 px times the text scale and stack below that. In a row, Pull
// and Push sit on the left and Stash and the new-branch button on the right; otherwise all four
// wrap. Sync reads as ahead↑ behind↓, for example 2↑  0↓, and only when there is an upstream.
QWidget* Dashboard::summary() {
    const auto& snapshot = *m_controller.snapshot();
    const QLocale loc = locale();
    const bool idle = !m_controller.busy();
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    const bool inRow = m_layoutWidth >= 600 * ui::textScale(this);
    QBoxLayout* tiles = inRow ? static_cast<QBoxLayout*>(new QHBoxLayout)
                              : static_cast<QBoxLayout*>(new QVBoxLayout);
    tiles->setSpacing(12);
    auto addTile = [&](const QString& titleKey, const QString& value, const char* name) {
        QFrame* tile = ui::card();
        tile->setObjectName(QString::fromLatin1(name));
        auto* tileLayout = new QVBoxLayout(tile);
        tileLayout->setContentsMargins(18, 14, 18, 14);
        tileLayout->addWidget(ui::label(localize(titleKey, loc), "muted"));
        tileLayout->addWidget(ui::label(value, "title"));
        tiles->addWidget(tile, 1);
    };
    addTile(QStringLiteral("currentBranch"), snapshot.branch, "summary-branch");
    addTile(QStringLiteral("workingTree"),
            snapshot.clean ? localize(QStringLiteral("clean"), loc)
                           : counted(snapshot.changes.size(), phrase::filesChanged, loc),
            "summary-working-tree");
    addTile(QStringLiteral("syncStatus"),
            snapshot.hasUpstream
                ? QStringLiteral("%1↑  %2↓").arg(snapshot.ahead).arg(snapshot.behind)
                : localize(QStringLiteral("noUpstreamBranch"), loc),
            "summary-sync");
    layout->addLayout(tiles);
    QList<QWidget*> buttons{m_idle.add(ui::button(QStringLiteral("Pull"), m_commands.pull, idle)),
                            m_idle.add(ui::button(QStringLiteral("Push"), m_commands.push, idle)),
                            m_idle.add(ui::button(QStringLiteral("Stash"), m_commands.stash, idle)),
                            m_idle.add(ui::button(localize(QStringLiteral("newBranch"), loc),
                                                  m_commands.newBranch, idle))};
    if (inRow) {
        auto* actions = new QHBoxLayout;
        actions->addWidget(buttons[0]);
        actions->addWidget(buttons[1]);
        actions->addStretch();
        actions->addWidget(buttons[2]);
        actions->addWidget(buttons[3]);
        layout->addLayout(actions);
    } else {
        layout->addWidget(wrappingRow(buttons));
    }
    return box;
}

// Returns null for an empty message. A busy status gets a spinner and a progress row with a cancel
// button, both hidden until renderProgress runs. An idle error adds the error log button when that
// command is bound.
QWidget* Dashboard::statusLine() {
    const QString& message = m_controller.statusMessage();
    if (message.isEmpty())
        return nullptr;
    const QLocale loc = locale();
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("status-line"));
    box->setProperty("status", m_controller.statusIsError() ? QStringLiteral("error")
                                                            : QStringLiteral("info"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(14, 10, 14, 10);
    const bool error = m_controller.statusIsError();
    const QColor tone = error ? Theme::colors().error : Theme::colors().primary;
    QWidget* icon = nullptr;
    if (m_controller.busy()) {
        icon = new Spinner(18, tone);
    } else {
        auto* image = new QLabel;
        image->setPixmap(
            icons::icon(error ? u"error_outline" : u"check_circle", 18, tone).pixmap(18));
        image->setFixedSize(18, 18);
        icon = image;
    }
    icon->setObjectName(QStringLiteral("status-icon"));
    layout->addWidget(icon, 0, Qt::AlignTop);
    // A message made of a stored message and an appended reason is localised line by line.
    QString text = localize(message, loc);
    // Lines are tried one by one only when localising the whole message changed nothing.
    if (text == message && message.contains(u'\n')) {
        QStringList lines = message.split(u'\n');
        for (QString& line : lines)
            line = localize(line, loc);
        text = lines.join(u'\n');
    }
    // Redaction runs on the final text, whichever way it was localised.
    auto* label = ui::label(GitService::redactCredentials(text), nullptr);
    label->setObjectName(QStringLiteral("status-text"));
    label->setWordWrap(true);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // Announced like a live region: assistive technology hears each new message once, not again
    // when the page is rebuilt around it.
    if (m_announcedStatus != text) {
        m_announcedStatus = text;
        // Deferred one event loop turn, with the label as context, so the call is dropped if the
        // label is deleted first.
        QTimer::singleShot(0, label, [label, text] { ui::announce(label, text); });
    }
    if (m_controller.busy()) {
        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        texts->addWidget(label);
        m_progressLabel = ui::label(QString(), "muted");
        m_progressLabel->setObjectName(QStringLiteral("status-progress"));
        m_progressLabel->hide();
        texts->addWidget(m_progressLabel);
        layout->addLayout(texts, 1);
        m_cancelButton = ui::button(
            localize(QStringLiteral("cancel"), loc), [this] { m_controller.cancelOperation(); },
            true, "text");
        m_cancelButton->setObjectName(QStringLiteral("status-cancel"));
        m_cancelButton->hide();
        layout->addWidget(m_cancelButton, 0, Qt::AlignTop);
        // Filled in without rebuilding: progress comes several times a second.
        QTimer::singleShot(0, this, [this] { renderProgress(); });
    } else {
        layout->addWidget(label, 1);
    }
    if (error && !m_controller.busy() && m_commands.errorLog) {
        auto* log =
            ui::button(toolbarCommandTitle(u"errorLog", loc), m_commands.errorLog, true, "text");
        log->setObjectName(QStringLiteral("status-error-log"));
        layout->addWidget(log, 0, Qt::AlignTop);
    }
    return box;
}

// From 650 px times the text scale, titles sit on the left and actions on the right. Narrower, the
// actions wrap below the titles. The hint is left out when hintKey is empty.
QWidget* Dashboard::cardHeader(const QString& titleKey, const QList<QWidget*>& actions,
                               const QString& hintKey) {
    const QLocale loc = locale();
    auto* box = new QWidget;
    const bool oneRow = m_layoutWidth >= 650 * ui::textScale(this);
    QBoxLayout* layout = oneRow ? static_cast<QBoxLayout*>(new QHBoxLayout(box))
                                : static_cast<QBoxLayout*>(new QVBoxLayout(box));
    layout->setContentsMargins(0, 0, 0, 0);
    auto* titles = new QVBoxLayout;
    titles->addWidget(ui::label(localize(titleKey, loc), "title"));
    if (!hintKey.isEmpty()) {
        auto* hint = ui::label(localize(hintKey, loc), "muted");
        hint->setWordWrap(true);
        titles->addWidget(hint);
    }
    layout->addLayout(titles, 1);
    if (!oneRow) {
        // Under the titles, as many to a row as fit.
        if (!actions.isEmpty())
            layout->addWidget(wrappingRow(actions));
        return box;
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    for (QWidget* action : actions)
        buttons->addWidget(action);
    layout->addLayout(buttons);
    return box;
}

} // namespace corvant
