#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <memory>

namespace corvant {

class GitService;

// One git run inside a repository whose standard output is read on demand, some records at a
// time: for walks too long to read whole (the history, the graph). Started like a background
// read of GitService::git. The process lives on a thread of the stream's own (a QProcess belongs
// to the thread that made it); while nobody reads, a full pipe holds it still. Destroying the
// stream ends the process. Use from one thread at a time.
class GitStream {
public:
    // Starts `git <args>` in `repository`; throws GitError when git cannot be started.
    GitStream(const GitService& service, const QString& repository, const QStringList& args,
              char separator = '\n');
    ~GitStream();
    GitStream(const GitStream&) = delete;
    GitStream& operator=(const GitStream&) = delete;

    // Up to `count` more records, each with its separator (the last one of the output may lack
    // it); fewer only at the end of the output. Waits at most the service's time limit for them,
    // then ends the process. Throws GitError when git failed (its message) or took too long.
    QByteArray read(qsizetype count);
    // Everything has been read.
    bool atEnd() const;

private:
    struct Worker;
    std::unique_ptr<Worker> m_worker;
};

} // namespace corvant
