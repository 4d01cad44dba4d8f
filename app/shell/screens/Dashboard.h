#pragma once

#include "shell/flows/ShellCommands.h"
#include "ui/widgets/IdleControls.h"

#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QWidget>

#include <memory>

class QBoxLayout;
class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace corvant {

class AppController;
struct RepositorySnapshot;
class BranchChips;
class ChangesList;

// The open repository in classic mode: header, banners, summary, status line and the cards for
// changes, recent commits, branches and tags. Rebuilt from the controller when the repository
// changes, keeping the scroll position; an operation's start and end only change its commands'
// state, in place (showBusy). The status line is rebuilt on its own. The commit message field
// persists (its text lives in the controller).
class Dashboard : public QWidget {
    Q_OBJECT
public:
    Dashboard(AppController& controller, const ShellCommands& commands, QWidget* parent = nullptr);
    ~Dashboard() override;
    void render();
    // Whether `now` differs from what the page shows only in what a tag listing brings (the
    // tags, the rows and recent commits they mark): then renderTags() is enough.
    bool showsAllButTheTagsOf(const RepositorySnapshot& now) const;
    // Rebuilds the tags card (and the recent commits, if they changed) from the controller's
    // snapshot; the whole page when the keyboard focus is in one of them.
    void renderTags();
    // Rebuilds only the status line.
    void renderStatus();
    // An operation started (busy) or ended with the repository unchanged: disables the page's
    // commands in place, the commit message staying editable, or gives them back their state,
    // and redraws the status line. False, and nothing done, when only render() can show it (the
    // page was built busy, or the snapshot differs from the one shown).
    bool showBusy(bool busy);
    // Whether `widget` is one of the commands showBusy() disables.
    bool disabledWhileBusy(const QWidget* widget) const { return m_idle.holds(widget); }
    // Updates the running transfer's progress and its Cancel in the status line, in place.
    void renderProgress();
    // Shows the controller's commit message when something other than typing replaced it.
    void syncCommitField();
    QLineEdit* commitField() const { return m_commitField; }
    // Focuses the commit message field and, after the frame, scrolls it into view.
    void focusCommitField();

    // Whether committing is possible now: not busy, something staged, no conflict, no revert.
    bool canCommit() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // Builds the page's cards for m_layoutWidth.
    void buildPage();
    // The width the page can take without scrolling sideways.
    int pageRoom() const;
    QWidget* header();
    QWidget* banners();
    // The offer to write a commit-graph file, when the controller makes it.
    QWidget* commitGraphOffer();
    QWidget* summary();
    QWidget* statusLine();
    void placeStatus();
    // After a rebuild that took the focused control away: focus where the user continues.
    void placeFocus(const QString& name, const QString& text);
    QWidget* changesCard();
    // The amend switch, its warnings, the message field and the commit button.
    void addCommitArea(QVBoxLayout* layout);
    QWidget* activityCard();
    QWidget* branchesCard();
    QWidget* tagsCard();
    QWidget* cardHeader(const QString& titleKey, const QList<QWidget*>& actions,
                        const QString& hintKey = {});

    AppController& m_controller;
    const ShellCommands& m_commands;
    QVBoxLayout* m_page = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLineEdit* m_commitField = nullptr;
    // Kept across renders and given each new list, so that a new snapshot only updates its rows
    // (and its current row and scroll position stay). Goes with its card when there are no changes.
    QPointer<ChangesList> m_changesList;
    QPointer<BranchChips> m_branchChips; // the same, for the branches
    IdleControls m_idle;                 // the commands an operation disables

    QWidget* m_statusSlot = nullptr; // holds the status line, floating over the page
    int m_renderedWidthClass = -1;
    // The snapshot the page shows, and its two cards a tag listing changes.
    std::shared_ptr<const RepositorySnapshot> m_shown;
    QPointer<QWidget> m_tagsCard;
    QPointer<QWidget> m_activityCard;
    // The width the page is laid out for: the dashboard's own, or less when that layout did not
    // fit; the page's minimum width as built, and (when narrowed) what the wider one needed.
    int m_layoutWidth = 0;
    int m_pageNeeds = 0;
    int m_widerNeeds = 0;
    QString m_announcedStatus;
    QPointer<QLabel> m_progressLabel;
    QPointer<QPushButton> m_cancelButton;
};

} // namespace corvant
