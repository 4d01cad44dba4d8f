#pragma once

#include <QMap>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <atomic>
#include <functional>
#include <optional>

namespace corvant {

// One line of git's progress output, such as
// "remote: Counting objects:  25% (1/4)" or "Receiving objects:  45% (450/1000), 1.20 MiB | 600.00
// KiB/s".
struct GitProgress {
    QString phase;       // connecting (the run began), counting, compressing, receiving,
                         // resolving, writing, enumerating, checkout, or other
    QString text;        // git's own name of the phase, as it wrote it
    int percent = -1;    // -1 when git gives a count only
    qint64 done = 0;     // objects (or files) so far
    qint64 total = 0;    // 0 when unknown
    QString transferred; // "1.20 MiB", empty when not given
    QString rate;        // "600.00 KiB/s", empty when not given
    bool remote = false; // the remote's side of the work

    friend bool operator==(const GitProgress&, const GitProgress&) = default;
};

// The progress record of one line of git's standard error; nothing for any other line.
std::optional<GitProgress> parseGitProgress(QStringView line);

// Whether a git command (its arguments, global options included) moves data to or from a
// remote: such a run reports progress and is limited by silence rather than by its length.
// Gives the index after which "--progress" goes, or -1.
qsizetype transferProgressPosition(const QStringList& args);

// What the caller of a transfer holds: where progress goes and how to stop it. Progress is
// delivered on the thread that runs git; cancel() may be called from any thread.
class GitTransfer {
public:
    std::function<void(const GitProgress&)> onProgress;
    // Laid over the environment of every run in scope (how git and ssh ask for a password).
    QMap<QString, QString> environment;

    void cancel() { m_cancelled.store(true); }
    bool cancelled() const { return m_cancelled.load(); }

private:
    std::atomic_bool m_cancelled = false;
};

// While alive, git runs on this thread report to and are cancelled through `transfer`.
class TransferScope {
public:
    explicit TransferScope(GitTransfer& transfer);
    ~TransferScope();
    TransferScope(const TransferScope&) = delete;
    TransferScope& operator=(const TransferScope&) = delete;

    static GitTransfer* current();

private:
    GitTransfer* m_previous;
};

} // namespace corvant
