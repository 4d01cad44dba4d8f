#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace corvant {

// Lines chosen in the diff of one file, for staging, unstaging or discarding them.
struct LineChoice {
    QString path;
    // The source of a staged rename or copy, when the diff shown was of both paths.
    std::optional<QString> oldPath;
    // Chosen lines, 0-based, counted from the diff's first hunk header ("@@"). Lines that are not
    // added or removed are ignored.
    QList<int> lines;
    // The diff's lines from its first hunk header on, as the choice was made on them. When
    // given, the operation is refused if the diff read now differs at a chosen line or at the
    // header of its hunk (the file changed since).
    std::optional<QStringList> shown;
};

} // namespace corvant
