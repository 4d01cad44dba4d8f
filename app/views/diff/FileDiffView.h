#pragma once

#include "git/GitFileDiff.h"

#include <QList>
#include <QString>
#include <QWidget>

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

private:
    QList<DiffSection> m_sections;
    QList<DiffTextView*> m_views;
};

} // namespace corvant
