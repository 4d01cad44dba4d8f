#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QStringList>

namespace corvant {

// What one notes or photo window holds.
struct Scratchpad {
    QString text;      // notes
    QImage photo;      // photo, already fitted within 2048 × 2048
    QString photoName; // the file name shown in the photo bar (empty for a pasted image)
    bool fill = false; // cover the window (cropped) instead of showing the whole photo
    double zoom = 1.0; // zoom and pan of the photo; not kept across runs
    QPointF pan;
    int notesScroll = 0; // scroll position of the notes field
};

// The notes and photo windows of every repository, kept in a folder of their own inside the
// settings folder: one JSON file per window ("notes-1.json"), and a PNG beside it for a photo.
// Files are replaced atomically. A file that cannot be read is skipped and named in
// loadErrors(); it stays on disk untouched, so nothing the user wrote is deleted by a reader
// that did not understand it. Ids are window ids of the "notes" and "photo" tools.
class ScratchpadStore : public QObject {
    Q_OBJECT
public:
    explicit ScratchpadStore(QString folder, QObject* parent = nullptr);

    const QString& folder() const { return m_folder; }
    // Reads the folder again; what was in memory is replaced.
    void load();
    // Files skipped by the last load, by name.
    const QStringList& loadErrors() const { return m_loadErrors; }

    // Windows that hold a pad, in the order they were made.
    QStringList ids() const { return m_order; }
    bool contains(const QString& id) const { return m_pads.contains(id); }
    // The pad of `id`, made empty on first use (an empty pad is not written until it holds
    // something).
    Scratchpad& pad(const QString& id);

    // Edits that are written at once. They return false (and keep the edit in memory) when the
    // file could not be written; lastError() says why.
    bool setText(const QString& id, const QString& text);
    bool setPhoto(const QString& id, const QImage& photo, const QString& name);
    bool setFill(const QString& id, bool fill);
    // Writes the pad as it is in memory.
    bool save(const QString& id);
    QString lastError() const { return m_lastError; }

    // A duplicated window starts as a copy of its source (not its zoom).
    void copy(const QString& from, const QString& to);
    // Forgets the pad and deletes its files.
    void discard(const QString& id);

    // Whether `id` names a notes or photo window.
    static bool isScratchpadId(const QString& id);
    // "notes#1" → "notes-1".
    static QString fileStem(const QString& id);

signals:
    void changed(const QString& id);

private:
    bool write(const QString& id);

    QString m_folder;
    QHash<QString, Scratchpad> m_pads;
    QStringList m_order;
    QStringList m_loadErrors;
    QString m_lastError;
};

} // namespace corvant
