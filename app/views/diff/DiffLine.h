#pragma once

#include "ui/theme/Theme.h"

#include <QColor>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace corvant {

// The class of one line of a unified diff. File headers ("+++", "---") and hunk headers are
// context; only content lines are added or removed.
enum class DiffLineClass { Added, Removed, Context };

DiffLineClass classifyDiffLine(QStringView line);
bool isHunkHeader(QStringView line);
// "added", "removed" or "context".
QString diffLineClassName(DiffLineClass lineClass);
// The line's identity, "diff-<class>-<index>", which stays the same while scrolling.
QString diffLineIdentity(QStringView line, int index);

// How one line is drawn: background (none for context) and text colour.
struct DiffLineStyle {
    DiffLineClass lineClass = DiffLineClass::Context;
    std::optional<QColor> background;
    QColor text;
    QString identity;
};

DiffLineStyle diffLine(QStringView line, int index, const ThemeColors& colors);

// The lines of a diff text: split at "\n", without the empty piece after a final newline.
QStringList splitDiffLines(const QString& text);

} // namespace corvant
