#include "git/SequenceState.h"

#include <QList>

namespace corvant {

QString sequenceKindName(SequenceState::Kind kind) {
    switch (kind) {
    case SequenceState::Kind::Rebase:
        return QStringLiteral("rebase");
    case SequenceState::Kind::Am:
        return QStringLiteral("am");
    case SequenceState::Kind::CherryPick:
        return QStringLiteral("cherry-pick");
    }
    return {};
}

namespace {

// The commands of a todo or done list: lines that are neither blank nor comments.
QList<QByteArray> commands(const QByteArray& list) {
    QList<QByteArray> result;
    for (const QByteArray& line : list.split('\n')) {
        const QByteArray command = line.trimmed();
        if (!command.isEmpty() && !command.startsWith('#'))
            result.append(command);
    }
    return result;
}

// A positive number written alone in a file; 0 for anything else.
int number(const QByteArray& text) {
    bool ok = false;
    const int value = text.trimmed().toInt(&ok);
    return ok && value > 0 ? value : 0;
}

// "refs/heads/main" → "main"; "detached HEAD" and anything else → empty.
QString branchOf(const QByteArray& headName) {
    const QByteArray name = headName.trimmed();
    const QByteArray prefix = "refs/heads/";
    return name.startsWith(prefix) ? QString::fromUtf8(name.sliced(prefix.size())) : QString();
}

} // namespace

namespace parse {

std::optional<SequenceState> sequenceState(const SequenceFiles& files) {
    if (files.rebaseMerge) {
        SequenceState state;
        // msgnum and end appear once the first step ran; before, the lists tell.
        const qsizetype done = commands(files.done).size();
        state.step = number(files.msgnum);
        if (state.step == 0)
            state.step = static_cast<int>(done);
        state.total = number(files.end);
        if (state.total == 0)
            state.total = static_cast<int>(done + commands(files.todo).size());
        state.branch = branchOf(files.headName);
        return state;
    }
    if (files.rebaseApply) {
        SequenceState state;
        state.kind = files.applying ? SequenceState::Kind::Am : SequenceState::Kind::Rebase;
        state.step = number(files.next);
        state.total = number(files.last);
        if (!files.applying)
            state.branch = branchOf(files.applyHeadName);
        return state;
    }
    // A pick of several commits keeps its list in the sequencer; a revert of several keeps
    // "revert" lines there and is no cherry-pick.
    const QList<QByteArray> picks = commands(files.sequencerTodo);
    const bool picking =
        !picks.isEmpty() && (picks.first().startsWith("pick ") || picks.first().startsWith("p "));
    if (files.cherryPickHead || picking) {
        SequenceState state;
        state.kind = SequenceState::Kind::CherryPick;
        return state;
    }
    return std::nullopt;
}

} // namespace parse

} // namespace corvant
