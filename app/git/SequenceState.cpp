#include "git/SequenceState.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>

namespace corvant {

namespace {

// The bytes of a file, empty when it is missing or unreadable; git's lists are small. Only a
// regular file is opened: a pipe put there would block the read for good.
QByteArray contentOf(const QString& path) {
    if (!QFileInfo(path).isFile())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(4 * 1024 * 1024);
}

} // namespace

QStringList sequenceGitPaths() {
    return {QStringLiteral("rebase-merge"), QStringLiteral("rebase-apply"),
            QStringLiteral("sequencer"), QStringLiteral("CHERRY_PICK_HEAD")};
}

SequenceFiles readSequenceFiles(const QString& base, const QStringList& located) {
    SequenceFiles files;
    if (located.size() < 4)
        return files;
    const QDir folder(base);
    const QString merge = folder.absoluteFilePath(located.at(0));
    const QString apply = folder.absoluteFilePath(located.at(1));
    const QString sequencer = folder.absoluteFilePath(located.at(2));
    const auto in = [](const QString& place, const char* name) {
        return contentOf(place + u'/' + QLatin1String(name));
    };
    files.rebaseMerge = QFileInfo(merge).isDir();
    if (files.rebaseMerge) {
        files.msgnum = in(merge, "msgnum");
        files.end = in(merge, "end");
        files.headName = in(merge, "head-name");
        files.done = in(merge, "done");
        files.todo = in(merge, "git-rebase-todo");
    }
    files.rebaseApply = QFileInfo(apply).isDir();
    if (files.rebaseApply) {
        files.applying = QFileInfo::exists(apply + QStringLiteral("/applying"));
        files.next = in(apply, "next");
        files.last = in(apply, "last");
        files.applyHeadName = in(apply, "head-name");
    }
    files.cherryPickHead = QFileInfo::exists(folder.absoluteFilePath(located.at(3)));
    if (QFileInfo(sequencer).isDir())
        files.sequencerTodo = in(sequencer, "todo");
    return files;
}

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
