#pragma once

#include "git/CommitRecords.h"

#include <QStringList>
#include <QWidget>

class QPushButton;

namespace corvant {

class DiffTextView;
class LocalizedText;

// The lines of a patch that are shown: at most the first 4000, and whether the note about a
// cut patch is due (the patch hit its byte cap, or had more lines).
struct PatchLines {
    static constexpr int limit = 4000;
    QStringList lines;
    bool truncated = false;

    static PatchLines from(const GitPatch& patch);
    friend bool operator==(const PatchLines&, const PatchLines&) = default;
};

// One patch (a commit file or a stash entry): the truncation note when due, a copy button that
// puts the shown lines on the clipboard, and the coloured lines.
class PatchView : public QWidget {
    Q_OBJECT
public:
    explicit PatchView(const GitPatch& patch, QWidget* parent = nullptr);

    const PatchLines& shown() const { return m_shown; }
    DiffTextView* linesView() const { return m_view; }
    // Copies the shown lines joined by newlines.
    void copyToClipboard() const;

private:
    PatchLines m_shown;
    DiffTextView* m_view = nullptr;
};

} // namespace corvant
