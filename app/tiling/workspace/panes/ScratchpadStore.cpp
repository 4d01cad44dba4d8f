/*
 * Keeps the scratch pads of notes and photo panes in memory, keyed by pane id with a creation
 * order. Each pad is mirrored to a folder as a compact JSON file, plus a PNG for its photo. load
 * rebuilds memory from the folder and lists files it could not use, pad looks up or creates an
 * entry, and the setters change a pad, write it and emit changed. Writes go through QSaveFile, and
 * the last failure's text is kept for the panes to report.
 */
#include "tiling/workspace/panes/ScratchpadStore.h"

#include "tiling/model/TilingLayout.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

#include <algorithm>

namespace corvant {

namespace {

// A pad file larger than this is not a pad we wrote.
constexpr qint64 maxPadFile = 8 * 1024 * 1024;
// load skips files whose version differs from this one.
constexpr int formatVersion = 1;

bool saveBytes(const QString& path, const QByteArray& bytes, QString* error) {
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // save leaves the previous file whole; the failure text goes to error.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace

ScratchpadStore::ScratchpadStore(QString folder, QObject* parent)
    : QObject(parent)
    , m_folder(std::move(folder)) {}

// Only valid layout ids whose tool is notes or photo count; write refuses any other id.
bool ScratchpadStore::isScratchpadId(const QString& id) {
    const QString tool = TilingLayout::toolOf(id);
    return TilingLayout::isValidId(id) &&
           (tool == QLatin1String("notes") || tool == QLatin1String("photo"));
}

// Each '#' in an id becomes '-' in file names, so notes#2 is stored as notes-2.json.
QString ScratchpadStore::fileStem(const QString& id) {
    QString stem = id;
    stem.replace(QLatin1Char('#'), QLatin1Char('-'));
    return stem;
}

void ScratchpadStore::load() {
    // Loading replaces everything in memory, so unsaved pads and earlier error lists are dropped.
    m_pads.clear();
    m_order.clear();
    m_loadErrors.clear();
    const QDir dir(m_folder);
    struct Found {
        qint64 made;
        QString id;
    };
    QList<Found> found;
    // Only the folder's .json files are scanned; a PNG is read only when its pad's JSON says it
    // has a photo.
    for (const QFileInfo& info : dir.entryInfoList({QStringLiteral("*.json")}, QDir::Files)) {
        const auto skip = [&] { m_loadErrors.append(info.fileName()); };
        if (info.size() > maxPadFile) {
            skip();
            continue;
        }
        QFile file(info.filePath());
        if (!file.open(QIODevice::ReadOnly)) {
            skip();
            continue;
        }
        QJsonParseError parseError;
        const QJsonDocument document = QJsonDocument::fromJson(file.readAll(), &parseError);
        const QJsonObject object = document.object();
        const QString id = object.value(QStringLiteral("id")).toString();
        // A file is skipped when it does not parse to an object, has another version or an id that
        // is not a scratchpad id, is named other than its id's stem, or repeats an id already
        // loaded.
        if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
            object.value(QStringLiteral("version")).toInt() != formatVersion ||
            !isScratchpadId(id) || fileStem(id) != info.completeBaseName() || m_pads.contains(id)) {
            skip();
            continue;
        }
        Scratchpad pad;
        pad.text = object.value(QStringLiteral("text")).toString();
        pad.fill = object.value(QStringLiteral("fill")).toBool();
        pad.photoName = object.value(QStringLiteral("photoName")).toString();
        // A negative stored scroll is raised to 0.
        pad.notesScroll = std::max(0, object.value(QStringLiteral("notesScroll")).toInt());
        if (object.value(QStringLiteral("photo")).toBool()) {
            // A photo that no longer reads leaves the pad without one; the window says so.
            QImageReader reader(dir.filePath(fileStem(id) + QStringLiteral(".png")), "png");
            pad.photo = reader.read();
            if (pad.photo.isNull())
                m_loadErrors.append(fileStem(id) + QStringLiteral(".png"));
        }
        m_pads.insert(id, pad);
        // made holds the order index that write stored; a missing value reads as 0.
        found.append({static_cast<qint64>(object.value(QStringLiteral("made")).toDouble()), id});
    }
    // Sorting by made restores the saved order, and the stable sort keeps directory order for
    // equal values.
    std::stable_sort(found.begin(), found.end(),
                     [](const Found& a, const Found& b) { return a.made < b.made; });
    for (const Found& f : found)
        m_order.append(f.id);
}

// An unknown id gets an empty pad in memory, appended to the order, without any file being
// written.
Scratchpad& ScratchpadStore::pad(const QString& id) {
    auto it = m_pads.find(id);
    if (it == m_pads.end()) {
        it = m_pads.insert(id, Scratchpad{});
        m_order.append(id);
    }
    return *it;
}

bool ScratchpadStore::setText(const QString& id, const QString& text) {
    Scratchpad& p = pad(id);
    // An unchanged text writes nothing and emits nothing.
    if (p.text == text)
        return true;
    p.text = text;
    const bool ok = write(id);
    // changed is emitted even when the write fails, since memory already holds the new text.
    emit changed(id);
    return ok;
}

bool ScratchpadStore::setPhoto(const QString& id, const QImage& photo, const QString& name) {
    Scratchpad& p = pad(id);
    p.photo = photo;
    p.photoName = name;
    // A new photo starts unzoomed.
    p.zoom = 1.0;
    p.pan = {};
    bool ok = true;
    if (!QDir().mkpath(m_folder)) {
        m_lastError = m_folder;
        ok = false;
    } else {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        // The photo is stored as PNG whatever it was loaded from; load reads it back as PNG.
        photo.save(&buffer, "PNG");
        ok = saveBytes(QDir(m_folder).filePath(fileStem(id) + QStringLiteral(".png")), bytes,
                       &m_lastError);
    }
    // write is called before the && so the JSON is written even when the PNG failed; ok is true
    // only if both succeeded.
    ok = write(id) && ok;
    emit changed(id);
    return ok;
}

bool ScratchpadStore::setFill(const QString& id, bool fill) {
    Scratchpad& p = pad(id);
    p.fill = fill;
    p.zoom = 1.0;
    p.pan = {};
    const bool ok = write(id);
    emit changed(id);
    return ok;
}

bool ScratchpadStore::save(const QString& id) {
    return write(id);
}

bool ScratchpadStore::write(const QString& id) {
    if (!isScratchpadId(id))
        return false;
    const Scratchpad& p = pad(id);
    if (!QDir().mkpath(m_folder)) {
        m_lastError = m_folder;
        return false;
    }
    // made is the pad's current index in the order, which load sorts by.
    const QJsonObject object{
        {QStringLiteral("version"), formatVersion},
        {QStringLiteral("id"), id},
        {QStringLiteral("made"), static_cast<double>(m_order.indexOf(id))},
        {QStringLiteral("text"), p.text},
        {QStringLiteral("fill"), p.fill},
        {QStringLiteral("photo"), !p.photo.isNull()},
        {QStringLiteral("photoName"), p.photoName},
        {QStringLiteral("notesScroll"), p.notesScroll},
    };
    return saveBytes(QDir(m_folder).filePath(fileStem(id) + QStringLiteral(".json")),
                     QJsonDocument(object).toJson(QJsonDocument::Compact), &m_lastError);
}

void ScratchpadStore::copy(const QString& from, const QString& to) {
    if (!m_pads.contains(from) || from == to)
        return;
    // The source is copied by value before pad(to) may insert into the hash.
    const Scratchpad source = m_pads.value(from);
    Scratchpad& target = pad(to);
    target.text = source.text;
    target.photo = source.photo;
    target.photoName = source.photoName;
    target.fill = source.fill;
    target.zoom = source.zoom;
    target.pan = source.pan;
    // setPhoto writes the target's PNG but resets zoom and pan, so they are set again from the
    // source afterwards.
    if (!target.photo.isNull())
        setPhoto(to, target.photo, target.photoName);
    target.zoom = source.zoom;
    target.pan = source.pan;
    // The JSON is written once more so text and fill reach the file even when there is no photo.
    write(to);
    emit changed(to);
}

void ScratchpadStore::discard(const QString& id) {
    // Unknown ids do nothing; otherwise both files are removed, and a missing PNG is simply not
    // there to remove.
    if (!m_pads.remove(id))
        return;
    m_order.removeAll(id);
    const QDir dir(m_folder);
    QFile::remove(dir.filePath(fileStem(id) + QStringLiteral(".json")));
    QFile::remove(dir.filePath(fileStem(id) + QStringLiteral(".png")));
    emit changed(id);
}

} // namespace corvant
