#pragma once

#include "git/ConflictFile.h"
#include "git/ConflictText.h"
#include "git/GitResult.h"
#include "ui/async/Async.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

namespace corvant {

class GitService;

// The working state of resolving one conflicted file, apart from any widget, so that several
// views (a dialog, a workspace pane) can show and edit the same draft. The result is kept as
// exact text: line ends, a missing final newline and a byte-order mark stay as the chosen
// blocks have them, and the saved bytes are that text in UTF-8 (or the bytes of a whole version
// chosen). Loading and saving run git on a background thread; every change is announced by
// `changed` until the draft is disposed.
class ConflictDraft : public QObject {
    Q_OBJECT
public:
    enum class Side { Current, Incoming };
    enum class Take { Current, Incoming, Both };

    ConflictDraft(std::shared_ptr<const GitService> git, QString repository, QString path,
                  QObject* parent = nullptr);
    ~ConflictDraft() override;

    const QString& repository() const { return m_repository; }
    const QString& path() const { return m_path; }

    // The conflict as last loaded.
    const std::optional<ConflictFile>& file() const { return m_file; }
    // The result as text, exact.
    const QString& text() const { return m_text; }
    // The bytes and mode of a whole version chosen as the result.
    const std::optional<QByteArray>& chosenBytes() const { return m_chosenBytes; }
    const std::optional<QString>& mode() const { return m_mode; }
    // A failure kind (conflictKind), empty when none.
    const QString& error() const { return m_error; }
    bool busy() const { return m_busy; }
    // The result differs from what was loaded and is not saved.
    bool dirty() const { return m_dirty; }
    // The result is "delete the file".
    bool deletes() const { return m_delete; }
    // The last save succeeded.
    bool resolved() const { return m_resolved; }
    bool disposed() const { return m_disposed; }

    // The result can be edited as text: every version is text and the file is not deleted.
    bool textEditable() const;
    // The first complete marker block of the result text.
    std::optional<ConflictBlock> firstBlock() const;
    // How many complete marker blocks the result text still has.
    int blocksLeft() const;
    // Loaded, idle, no reload needed, and a result the engine takes: a deletion, a whole
    // version, or text whose marker-like lines all come from the versions.
    bool saveEnabled() const;
    // What a save writes: nothing when the file is deleted.
    std::optional<QByteArray> resultBytes() const;
    // The line break that new lines of the result get: the result's usual one, else that of
    // the working file or a side, else "\n".
    QString newLineBreak() const;

    // Reads the versions again (nothing while busy); the view asks before it drops a dirty
    // result.
    void load();
    // The same, on the calling thread.
    void loadNow();
    // Takes a whole version; an absent side means deleting the file.
    void choose(Side side);
    // The result becomes "delete the file".
    void chooseDeletion();
    // Replaces the first marker block with a side or both; returns the block's start in the
    // text, nothing when no block is left.
    std::optional<qsizetype> acceptBlock(Take take);
    // The result text becomes `text` exactly (an edit); drops a whole version or a deletion
    // chosen before.
    void setText(const QString& text);
    // An edit typed into an editor that shows the result as `lines`: lines that kept their
    // place keep their line breaks, new ones get newLineBreak().
    void typeLines(const QStringList& lines);
    // Writes the result and stages it (nothing while busy or without a file). The view asks
    // before it deletes the file.
    void save();
    // The same, on the calling thread.
    void saveNow();
    // The unsaved result is given up (the view closes without saving).
    void forgetChanges();
    // Ends the draft: running loads and saves are no longer reported, nothing is announced.
    void dispose();

signals:
    void changed();
    // A save ended; `resolved` tells whether the file was written and staged.
    void saveFinished(bool resolved);

private:
    struct Loaded {
        std::optional<ConflictFile> file;
        QString error;
    };
    struct SaveJob {
        ConflictFile file;
        std::optional<QByteArray> bytes;
        std::optional<QString> mode;
    };

    static Loaded runLoad(const GitService& git, const QString& repository, const QString& path);
    bool startLoad();
    void finishLoad(const Loaded& loaded);
    std::optional<SaveJob> startSave();
    void finishSave(const std::optional<GitResult>& result);
    void edited(const QString& text);
    void publish();

    std::shared_ptr<const GitService> m_git;
    QString m_repository;
    QString m_path;

    std::optional<ConflictFile> m_file;
    QString m_text;
    std::optional<QByteArray> m_chosenBytes;
    std::optional<QString> m_mode;
    QString m_error;
    bool m_busy = false;
    bool m_dirty = false;
    bool m_delete = false;
    bool m_resolved = false;
    bool m_disposed = false;
    LatestOnly m_jobs{this};
};

} // namespace corvant
