#include "git/GitError.h"
#include "git/GitService.h"
#include "git/SnapshotParse.h"

#include <QFileInfo>

#include <algorithm>
#include <limits>

namespace corvant {

namespace {

const QString kHistoryFailed = QStringLiteral("Не удалось загрузить историю коммитов.");

constexpr qint64 kMaxPage = 500;
// git reads --skip as a C int and wraps larger values round to the first page.
constexpr qint64 kMaxSkip = std::numeric_limits<int>::max();

} // namespace

QList<GitCommit> GitService::loadHistory(const QString& path, qint64 limit, qint64 skip) const {
    limit = std::clamp<qint64>(limit, 1, kMaxPage);
    skip = std::clamp<qint64>(skip, 0, kMaxSkip);
    GitRunOptions read;
    read.optionalLocks = false;
    // Commit text is only shown: a message in a legacy encoding must not fail the page.
    read.tolerantOutput = true;
    // Absolute: git runs in the folder and is also given it with -C.
    const GitResult result =
        git(QFileInfo(path).absoluteFilePath(),
            {QStringLiteral("log"), QStringLiteral("--topo-order"),
             QStringLiteral("--max-count=%1").arg(limit), QStringLiteral("--skip=%1").arg(skip),
             QStringLiteral("--date=iso-strict"), parse::commitFormat()},
            read);
    if (!result.ok()) {
        const QString message = result.message();
        throw GitError(message.isEmpty() ? kHistoryFailed : message);
    }
    return parse::commits(result.stdOut);
}

} // namespace corvant
