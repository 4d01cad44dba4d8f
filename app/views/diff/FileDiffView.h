#pragma once

#include "git/GitFileDiff.h"
#include "views/diff/LineSelection.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class QLabel;

namespace corvant {

class DiffTextView;

// One titled part of a file diff; the title is a catalogue key. `truncated`: the diff reached
// its cap and only its beginning is here.
struct DiffSection {
    QString title;
    QString text;
    bool truncated = false;
    friend bool operator==(const DiffSection&, const DiffSection&) = default;
};

// The parts shown for a file: the new-file preview alone, or the staged and then the unstaged
// diff, each only when it is not blank.
QList<DiffSection> fileDiffSections(const GitFileDiff& diff);
// The added and removed lines of all `sections`, as a whole-file discard counts them.
int changedLineCount(const QList<DiffSection>& sections);

// The staged and unstaged diff of one working-tree file, section by section, or the note that
// there are no changes. A section shows at most PatchLines::limit lines, with the note that it
// is cut when it was. Used in the file diff dialog and in the workspace's diff pane.
class FileDiffView : public QWidget {
    Q_OBJECT
public:
    explicit FileDiffView(const GitFileDiff& diff, QWidget* parent = nullptr);

    const QList<DiffSection>& sections() const { return m_sections; }
    // The lines view of each section, in order.
    QList<DiffTextView*> sectionViews() const { return m_views; }

    // The line commands a section offers: stage and discard for the working tree and a new
    // file, unstage for what is staged.
    static QList<LineAction> actionsOf(const QString& section);
    // Shows the line commands: a button per command under each section title (acting on that
    // section) and a message line at the bottom. Off until called.
    void enableLineActions();
    bool lineActionsEnabled() const { return m_lineActions; }
    // The section the commands act on: the one with the focus, else the last one that had it,
    // else the first. Its title, and the cursor's line in it.
    QString currentSection() const;
    int currentLine() const;
    // Puts the focus into the section `title` with the cursor on `line`; false without it.
    bool setCurrent(const QString& title, int line);
    // What `action` takes in the current section: the selected added and removed lines, else the
    // hunk at the cursor. Nothing when the section does not offer the action or holds no such
    // line there.
    std::optional<LineSelection> lineSelection(LineAction action) const;
    // The message line (a result or an error, announced to screen readers); empty hides it.
    void setMessage(const QString& text, bool error);
    QString message() const;

signals:
    // A section's button for `action` was pressed; that section is now the current one.
    void lineActionRequested(corvant::LineAction action);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QList<DiffSection> m_sections;
    QList<DiffTextView*> m_views;
    QList<QWidget*> m_parts; // one per section, holding its title, buttons and lines
    int m_current = -1;
    bool m_lineActions = false;
    QWidget* m_messageRow = nullptr;
    QLabel* m_messageIcon = nullptr;
    QLabel* m_messageText = nullptr;
};

} // namespace corvant
