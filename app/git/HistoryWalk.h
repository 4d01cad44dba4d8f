#pragma once

#include "git/RepositorySnapshot.h"

#include <QList>
#include <QString>

#include <memory>
#include <mutex>

namespace corvant {

class GitService;
class GitStream;

// The current branch's history, newest first, read page by page from one running walk
// (`git log --topo-order`, the format of GitService::loadHistory): the next page continues where
// the last one ended, so a page costs the same at any depth. Safe to call from any thread, one
// page at a time. The walk's git ends with this object.
class HistoryWalk {
public:
    HistoryWalk(std::shared_ptr<const GitService> service, QString path);
    ~HistoryWalk();

    // Commits [offset, offset + count) of the history; `count` is clamped to 1 … 500. The running
    // walk continues when `offset` is where the last page ended; any other offset (a retry after a
    // failure) starts a new walk there. Throws GitError with the message for the user.
    QList<GitCommit> page(qint64 offset, qint64 count);

private:
    std::shared_ptr<const GitService> m_service;
    QString m_path;
    std::mutex m_mutex;
    std::unique_ptr<GitStream> m_stream;
    qint64 m_position = 0; // commits the running walk has given
};

} // namespace corvant
