#pragma once

#include "git/GitError.h"

#include <QByteArray>
#include <QString>

#include <memory>
#include <mutex>
#include <optional>

namespace corvant {

namespace detail {

// A value computed once, on first use; safe to read from several threads. A copy starts
// without the value, so a record copied and then changed never shows a stale one.
template <typename T>
class LazyValue {
public:
    LazyValue() = default;
    LazyValue(const LazyValue&) {}
    LazyValue& operator=(const LazyValue&) {
        m_cell = std::make_unique<Cell>();
        return *this;
    }

    template <typename Compute>
    const T& get(Compute compute) const {
        std::call_once(m_cell->once, [&] { m_cell->value = compute(); });
        return m_cell->value;
    }

private:
    struct Cell {
        std::once_flag once;
        T value{};
    };
    std::unique_ptr<Cell> m_cell = std::make_unique<Cell>();
};

} // namespace detail

// The failure kinds of conflict loading and resolution.
namespace conflictKind {
inline const QString read = QStringLiteral("read");
inline const QString stale = QStringLiteral("stale");
inline const QString unsupported = QStringLiteral("unsupported");
inline const QString large = QStringLiteral("large");
inline const QString unsafe = QStringLiteral("unsafe");
inline const QString markers = QStringLiteral("markers");
inline const QString write = QStringLiteral("write");
inline const QString savedNotStaged = QStringLiteral("savedNotStaged");
} // namespace conflictKind

// Loading or checking a conflicted file failed; `kind` names why (conflictKind). The message
// is the kind as well, so a generic handler shows something meaningful.
class ConflictException : public GitError {
public:
    explicit ConflictException(const QString& kind)
        : GitError(kind) {}
    const QString& kind() const { return message(); }
};

// Versions, the working file and a resolution are limited to this many bytes.
inline constexpr qint64 kConflictByteLimit = 1048576;

// One side of a conflict as stored in the index.
struct ConflictVersion {
    ConflictVersion() = default;
    ConflictVersion(QByteArray bytes, QString mode)
        : bytes(std::move(bytes))
        , mode(std::move(mode)) {}

    QByteArray bytes; // the blob, exact
    QString mode;     // "100644" or "100755"

    // The decoded text; nothing for binary content (a zero byte, or not UTF-8).
    const std::optional<QString>& text() const;

    friend bool operator==(const ConflictVersion& a, const ConflictVersion& b) {
        return a.bytes == b.bytes && a.mode == b.mode;
    }

private:
    detail::LazyValue<std::optional<QString>> m_text;
};

// One conflicted file as read at one moment.
struct ConflictFile {
    QString path;         // relative to the repository, '/'-separated, as git lists it
    QString indexEntries; // raw `ls-files --unmerged -z` output: the conflict's fingerprint
    std::optional<QByteArray> workingBytes; // nothing when the working file does not exist
    std::optional<ConflictVersion> ours;    // stage 2; nothing when absent on that side
    std::optional<ConflictVersion> theirs;  // stage 3; nothing when absent on that side

    // Empty when there is no working file; nothing when the working file is binary.
    const std::optional<QString>& workingText() const;
    // The working file and every present side are text.
    bool editable() const;

    friend bool operator==(const ConflictFile& a, const ConflictFile& b) {
        return a.path == b.path && a.indexEntries == b.indexEntries &&
               a.workingBytes == b.workingBytes && a.ours == b.ours && a.theirs == b.theirs;
    }

private:
    detail::LazyValue<std::optional<QString>> m_workingText;
};

} // namespace corvant
