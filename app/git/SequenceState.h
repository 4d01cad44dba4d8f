#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

namespace corvant {

// A rebase, `git am` or cherry-pick that git stopped in the middle of: on a conflict, an
// "edit" or "break" of an interactive rebase, or a patch that does not apply.
struct SequenceState {
    // Git keeps an interactive and a plain rebase alike (.git/rebase-merge, marked interactive
    // in both cases since 2.26) and an old-style one with `am` (.git/rebase-apply): all three are
    // a Rebase here.
    enum class Kind : std::uint8_t { Rebase, Am, CherryPick };

    Kind kind = Kind::Rebase;
    int step = 0;   // the step git stopped at, 1-based; 0 when git keeps no count
    int total = 0;  // steps in all; 0 when git keeps no count
    QString branch; // the branch being rebased; empty when detached or not a rebase

    friend bool operator==(const SequenceState&, const SequenceState&) = default;
};

// "rebase", "am", "cherry-pick".
QString sequenceKindName(SequenceState::Kind kind);

// What git keeps on disk about a stopped sequence, as read; a missing file is empty and a
// missing folder false.
struct SequenceFiles {
    bool rebaseMerge = false; // .git/rebase-merge
    QByteArray msgnum, end, headName, done, todo;
    bool rebaseApply = false; // .git/rebase-apply
    bool applying = false;    // rebase-apply/applying: `git am`, not a rebase
    QByteArray next, last, applyHeadName;
    bool cherryPickHead = false; // CHERRY_PICK_HEAD
    QByteArray sequencerTodo;    // .git/sequencer/todo
};

// The places git keeps a stopped sequence in, as names for `git rev-parse --git-path`, in the
// order readSequenceFiles takes them.
QStringList sequenceGitPaths();
// Reads those places; `located` holds what `--git-path` printed for each, relative to `base`
// (the folder git ran in) or absolute.
SequenceFiles readSequenceFiles(const QString& base, const QStringList& located);

namespace parse {
// The stopped sequence those files describe, if any. A rebase comes first: a cherry-pick git
// runs inside one is one of its steps.
std::optional<SequenceState> sequenceState(const SequenceFiles& files);
} // namespace parse

} // namespace corvant
