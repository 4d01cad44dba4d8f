// The dashboard's cards: changes, recent commits, branches and tags.

#include "shell/screens/Dashboard.h"

#include "git/GitService.h"
#include "shell/flows/EditFlows.h"
#include "shell/state/AppController.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/Plural.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/ElidedLabel.h"
#include "ui/widgets/FlowBox.h"
#include "ui/widgets/Ui.h"
#include "views/branches/BranchChips.h"
#include "views/changes/ChangesList.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvant {

namespace {

// How many tag chips the tags card draws; any further tags are summed up in one count line
// instead. With 20 tags, for example, 12 chips appear and the count line covers the other 8.
constexpr int kTagChips = 12;

// Puts a vertical layout on the card with the padding and spacing all four cards share. The layout
// belongs to the card, so it goes when the card goes.
QVBoxLayout* cardLayout(QFrame* card) {
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(20, 18, 20, 18);
    layout->setSpacing(10);
    return layout;
}

// Puts the parts in a framed row, left to right, and marks the frame with the "chip" and "strong"
// properties. Adding the parts to the frame's layout makes the frame their parent.
QWidget* chip(const QList<QWidget*>& parts, bool strong = false) {
    auto* box = new QFrame;
    box->setProperty("chip", true);
    box->setProperty("strong", strong);
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(10, 4, 6, 4);
    layout->setSpacing(6);
    for (QWidget* part : parts)
        layout->addWidget(part);
    return box;
}

} // namespace

// Builds the changes card from the controller's snapshot. It holds the header actions, then either
// the clean-tree row or the kept changes list with the staged count and the commit area. Each
// command button is registered in m_idle so that showBusy() can disable it in place, and each is
// built enabled only if the controller was idle at build time.
QWidget* Dashboard::changesCard() {
    const auto& snapshot = *m_controller.snapshot();
    const QLocale loc = locale();
    const bool idle = !m_controller.busy();
    QFrame* card = ui::card();
    card->setObjectName(QStringLiteral("changes-card"));
    QVBoxLayout* layout = cardLayout(card);
    QList<QWidget*> actions;
    if (!snapshot.changes.isEmpty()) {
        // Stage all and discard all appear only when there are changes. They are disabled while a
        // conflict is present, as well as while busy.
        actions << m_idle.add(ui::button(localize(QStringLiteral("stageAll"), loc),
                                         m_commands.stageAll, idle && !snapshot.hasConflicts()));
        actions.last()->setObjectName(QStringLiteral("stage-all"));
        actions << m_idle.add(ui::button(localize(QStringLiteral("discardAllCommand"), loc),
                                         m_commands.discardAll, idle && !snapshot.hasConflicts(),
                                         "text"));
        actions.last()->setObjectName(QStringLiteral("discard-all"));
    }
    // The undo stays offered after everything was discarded and the tree is clean.
    if (flows::canUndoDiscard(m_controller)) {
        // Unlike the other commands, this one is built enabled whatever the busy state. It is
        // still registered in m_idle.
        actions << m_idle.add(ui::button(localize(QStringLiteral("undoDiscardCommand"), loc),
                                         m_commands.undoDiscard, true, "text"));
        actions.last()->setObjectName(QStringLiteral("undo-discard"));
    }
    layout->addWidget(cardHeader(QStringLiteral("changes"), actions,
                                 QStringLiteral("selectFilesToCommitClickAFilenameTo")));
    // A clean tree has no list and no staged row. The commit area needs at least one recent
    // commit, since only amending remains possible. Even then, addCommitArea() stops after the
    // amend switch unless an amend is in progress.
    if (snapshot.changes.isEmpty()) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        auto* icon = new QLabel;
        icon->setPixmap(icons::icon(u"check_circle", 18, Theme::colors().primary).pixmap(18));
        row->addWidget(icon);
        auto* clean = ui::label(localize(QStringLiteral("workingTreeIsClean"), loc), "muted");
        clean->setObjectName(QStringLiteral("working-tree-clean"));
        row->addWidget(clean, 1);
        layout->addLayout(row);
        // A message alone can still be amended.
        if (!snapshot.recentCommits.isEmpty())
            addCommitArea(layout);
        return card;
    }
    // The list is created only once. Its signals are connected only at creation, so later renders
    // add no duplicate connections. Each handler checks that its command is bound before calling
    // it.
    if (!m_changesList) {
        m_changesList = new ChangesList;
        connect(m_changesList, &ChangesList::toggled, this,
                [this](const GitChange& change, bool staged) {
                    if (m_commands.toggleStage)
                        m_commands.toggleStage(change, staged);
                });
        connect(m_changesList, &ChangesList::opened, this, [this](const GitChange& change) {
            if (m_commands.openDiff)
                m_commands.openDiff(change);
        });
    }
    // Taken from the card of the last render, which is on its way out.
    ChangesList* list = m_changesList;
    list->setTextScale(ui::textScale(this));
    list->setChanges(snapshot.changes);
    list->setBusy(m_controller.busy());
    // Adding the kept list to this card's layout gives it this card as parent, which takes it out
    // of the old card before that card is deleted.
    layout->addWidget(list);

    // Counts the staged entries among all changes. With 7 changes of which 3 are staged, the count
    // line gets 3 and 7, and unstage all is enabled because the count is above zero.
    const qsizetype staged = std::count_if(snapshot.changes.cbegin(), snapshot.changes.cend(),
                                           [](const GitChange& c) { return c.staged(); });
    auto* count = ui::label(
        localize(QStringLiteral("В индексе: %1 из %2").arg(staged).arg(snapshot.changes.size()),
                 loc),
        "muted");
    count->setObjectName(QStringLiteral("staged-count"));
    QPushButton* unstage = ui::button(localize(QStringLiteral("unstageAll"), loc),
                                      m_commands.unstageAll, idle && staged > 0, "text");
    unstage->setObjectName(QStringLiteral("unstage-all"));
    m_idle.add(unstage);
    // The 600 threshold grows with the text scale. At a scale of 1.5, the count and the button
    // share a row only when the layout width is 900 or more; below that a FlowBox holds them.
    if (m_layoutWidth >= 600 * ui::textScale(this)) {
        auto* stagedRow = new QHBoxLayout;
        stagedRow->addWidget(count, 1);
        stagedRow->addWidget(unstage);
        layout->addLayout(stagedRow);
    } else {
        // The narrowest page: the button goes under the count when both do not fit.
        auto* stagedRow = new FlowBox;
        stagedRow->setKeepsWidgetsWhole(true);
        stagedRow->add(count);
        stagedRow->add(unstage);
        layout->addWidget(stagedRow);
    }

    addCommitArea(layout);
    return card;
}

// Always adds the amend switch. The warnings, the commit field and the commit button follow unless
// the tree is clean and no amend is in progress. The field is the dashboard's kept m_commitField:
// it must already exist and is only placed and filled here, never created.
void Dashboard::addCommitArea(QVBoxLayout* layout) {
    const auto& snapshot = *m_controller.snapshot();
    const QLocale loc = locale();
    const bool amending = flows::amending(m_controller);
    auto* amend = new QCheckBox(localize(QStringLiteral("amendLastCommit"), loc));
    amend->setObjectName(QStringLiteral("amend-commit"));
    amend->setChecked(amending);
    // The switch needs an idle controller, at least one recent commit and a bound amend command.
    amend->setEnabled(!m_controller.busy() && !snapshot.recentCommits.isEmpty() &&
                      static_cast<bool>(m_commands.amend));
    m_idle.add(amend);
    // The lambda holds a copy of the amend command as it was when the card was built. The switch
    // is the connection's context object, so the connection ends when the switch is deleted.
    const auto toggleAmend = m_commands.amend;
    connect(amend, &QCheckBox::clicked, amend, [toggleAmend] {
        if (toggleAmend)
            toggleAmend();
    });
    layout->addWidget(amend);
    // A clean tree that is not being amended gets only the switch, as there is nothing to commit.
    if (!amending && snapshot.changes.isEmpty())
        return;
    // What amending would rewrite, in words beside an icon.
    if (amending) {
        // This is dereferenced without a check. The branch relies on commitText().amend being set
        // whenever flows::amending() is true.
        const AmendState& head = *m_controller.commitText().amend;
        // Adds one warning row: an icon aligned to the top, then wrapping text for the given
        // localisation key, with the given object name. Each flag of the amended head adds its own
        // row, so a published merge shows both warnings.
        const auto warn = [&](const char* key, const char* name) {
            auto* row = new QWidget;
            row->setObjectName(QLatin1String(name));
            auto* rowLayout = new QHBoxLayout(row);
            rowLayout->setContentsMargins(0, 0, 0, 0);
            rowLayout->setSpacing(8);
            auto* icon = new QLabel;
            icon->setPixmap(icons::icon(u"warning", 18, warningColor(Theme::colors())).pixmap(18));
            rowLayout->addWidget(icon, 0, Qt::AlignTop);
            auto* text = ui::label(localize(QLatin1String(key), loc), "warning");
            text->setWordWrap(true);
            rowLayout->addWidget(text, 1);
            layout->addWidget(row);
        };
        if (head.published)
            warn("amendPublishedWarning", "amend-warning-published");
        if (head.merge)
            warn("amendMergeWarning", "amend-warning-merge");
    }
    m_commitField->setPlaceholderText(localize(QStringLiteral("commitMessageLabel"), loc));
    // The text is set only when it differs, because QLineEdit::setText moves the cursor to the end
    // and clears the undo history. A render while the user types therefore leaves the field as it
    // is.
    if (m_commitField->text() != m_controller.commitText().text)
        m_commitField->setText(m_controller.commitText().text);
    // The field stays editable while busy: text typed during a commit is kept.
    layout->addWidget(m_commitField);
    // The label follows the amend state. Whether the button is enabled comes from canCommit(), not
    // from idleness alone.
    QPushButton* commit = ui::button(
        localize(amending ? QStringLiteral("amendCommit") : QStringLiteral("createCommit"), loc),
        m_commands.commit, canCommit(), "filled");
    commit->setObjectName(QStringLiteral("create-commit"));
    m_idle.add(commit);
    layout->addWidget(commit);
}

// Builds the recent commits card: an open-history action when commits exist, then up to four
// commits. Each commit shows an elided subject above a muted line of hash, author and local date.
QWidget* Dashboard::activityCard() {
    const auto& snapshot = *m_controller.snapshot();
    const QLocale loc = locale();
    QFrame* card = ui::card();
    card->setObjectName(QStringLiteral("activity-card"));
    QVBoxLayout* layout = cardLayout(card);
    QList<QWidget*> actions;
    if (!snapshot.recentCommits.isEmpty())
        actions << m_idle.add(ui::button(localize(QStringLiteral("openHistory"), loc),
                                         m_commands.history, !m_controller.busy(), "text"));
    layout->addWidget(cardHeader(QStringLiteral("commitHistory"), actions));
    if (snapshot.recentCommits.isEmpty()) {
        layout->addWidget(ui::label(localize(QStringLiteral("noCommitsYet"), loc), "muted"));
        return card;
    }
    // mid(0, 4) yields fewer entries for a shorter list; two commits give two rows.
    for (const GitCommit& commit : snapshot.recentCommits.mid(0, 4)) {
        auto* subject = new ElidedLabel(commit.subject);
        ui::setRole(subject, "strong");
        layout->addWidget(subject);
        // A commit without a date still gets its line, which then ends in the separator and an
        // empty date.
        const QString date = commit.date
                                 ? commit.date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"))
                                 : QString();
        layout->addWidget(ui::label(commit.hash + QStringLiteral(" · ") + commit.author +
                                        QStringLiteral(" · ") + date,
                                    "muted"));
    }
    return card;
}

// Builds the branches card. Merge, create and graph are always offered. The kept chips view
// follows when a local branch exists, then the remotes, each in a chip.
QWidget* Dashboard::branchesCard() {
    const auto& snapshot = *m_controller.snapshot();
    const QLocale loc = locale();
    const bool idle = !m_controller.busy();
    QFrame* card = ui::card();
    card->setObjectName(QStringLiteral("branches-card"));
    QVBoxLayout* layout = cardLayout(card);
    layout->addWidget(
        cardHeader(QStringLiteral("branches"),
                   {m_idle.add(ui::button(localize(QStringLiteral("mergeBranch"), loc),
                                          m_commands.merge, idle, "text")),
                    m_idle.add(ui::button(localize(QStringLiteral("create"), loc),
                                          m_commands.newBranch, idle, "text")),
                    m_idle.add(ui::button(localize(QStringLiteral("graph"), loc), m_commands.graph,
                                          idle, "text"))}));
    // Only local branches decide whether the view is shown. A list of remote branches alone gets
    // the empty text, but when the view is shown, setBranches() receives every branch, remotes
    // included.
    const bool any = std::any_of(snapshot.branches.cbegin(), snapshot.branches.cend(),
                                 [](const GitBranch& branch) { return !branch.remote; });
    if (!any) {
        layout->addWidget(ui::label(localize(QStringLiteral("noBranchesFound"), loc), "muted"));
    } else {
        // Like the changes list, the view is created once with its signals connected once. Each
        // handler checks that its command is bound.
        if (!m_branchChips) {
            m_branchChips = new BranchChips;
            connect(m_branchChips, &BranchChips::checkoutRequested, this,
                    [this](const QString& name) {
                        if (m_commands.checkout)
                            m_commands.checkout(name);
                    });
            connect(m_branchChips, &BranchChips::deleteRequested, this,
                    [this](const QString& name) {
                        if (m_commands.deleteBranch)
                            m_commands.deleteBranch(name);
                    });
        }
        // One view for any number of branches, kept across renders like the changes list.
        m_branchChips->setBranches(snapshot.branches);
        m_branchChips->setBusy(!idle);
        layout->addWidget(m_branchChips);
    }
    if (!snapshot.remotes.isEmpty()) {
        auto* remotes = new FlowBox;
        for (const QString& remote : snapshot.remotes) {
            // The remote is shown, and given as a tooltip, only after
            // GitService::redactCredentials(). Each chip is capped at 450 pixels wide.
            auto* text = ui::label(GitService::redactCredentials(remote), "muted");
            text->setToolTip(ui::plainToolTip(GitService::redactCredentials(remote)));
            QWidget* c = chip({text});
            c->setMaximumWidth(450);
            remotes->add(c);
        }
        layout->addWidget(remotes);
    }
    return card;
}

// Builds the tags card: create and push commands, then the empty or loading text, or up to
// kTagChips chips followed by a count of the rest.
QWidget* Dashboard::tagsCard() {
    const auto& snapshot = *m_controller.snapshot();
    const QLocale loc = locale();
    const bool idle = !m_controller.busy();
    QFrame* card = ui::card();
    card->setObjectName(QStringLiteral("tags-card"));
    QVBoxLayout* layout = cardLayout(card);
    layout->addWidget(cardHeader(QStringLiteral("versionTags"),
                                 {m_idle.add(ui::button(localize(QStringLiteral("createTag"), loc),
                                                        m_commands.createTag, idle, "text")),
                                  m_idle.add(ui::button(localize(QStringLiteral("pushTag"), loc),
                                                        m_commands.publishTag, idle, "tonal"))}));
    if (snapshot.tags.isEmpty()) {
        // The list follows the rest of the snapshot: none yet is not "none".
        QLabel* none =
            ui::label(localize(snapshot.tagsPending ? QStringLiteral("theTagListIsStillLoading")
                                                    : QStringLiteral("noTagsYetCreateATagToMark"),
                               loc),
                      "muted");
        none->setWordWrap(true);
        layout->addWidget(none);
        return card;
    }
    auto* flow = new FlowBox;
    // Each chip holds the tag's name and hash. Its object name is "tag-chip:" followed by the tag
    // name.
    for (const GitTag& tag : snapshot.tags.mid(0, kTagChips)) {
        QWidget* c = chip({ui::label(tag.name, "strong"), ui::label(tag.hash, "mono")});
        c->setObjectName(QStringLiteral("tag-chip:") + tag.name);
        flow->add(c);
    }
    layout->addWidget(flow);
    // Counts only the tags beyond the chips; 15 tags give a count of 3.
    if (snapshot.tags.size() > kTagChips) {
        auto* more =
            ui::label(counted(snapshot.tags.size() - kTagChips, phrase::moreTags, loc), "muted");
        more->setObjectName(QStringLiteral("more-tags"));
        layout->addWidget(more);
    }
    return card;
}

} // namespace corvant
