/*
 * Classifies unified-diff lines and derives their colours and stable names from the class.
 * classifyDiffLine feeds the class name, the identity and diffLine, which picks theme-dependent
 * colours. splitDiffLines prepares a text for these per-line calls.
 */
#include "views/diff/DiffLine.h"

namespace corvant {

DiffLineClass classifyDiffLine(QStringView line) {
    // A leading "+++" or "---" marks a file header, so such a line counts as context, not as a
    // change.
    if (line.startsWith(u'+') && !line.startsWith(u"+++"))
        return DiffLineClass::Added;
    if (line.startsWith(u'-') && !line.startsWith(u"---"))
        return DiffLineClass::Removed;
    return DiffLineClass::Context;
}

bool isHunkHeader(QStringView line) {
    return line.startsWith(u"@@");
}

QString diffLineClassName(DiffLineClass lineClass) {
    switch (lineClass) {
    case DiffLineClass::Added:
        return QStringLiteral("added");
    case DiffLineClass::Removed:
        return QStringLiteral("removed");
    case DiffLineClass::Context:
        break;
    }
    return QStringLiteral("context");
}

// Built from the class and the index only, so two lines of the same class differ by index alone.
QString diffLineIdentity(QStringView line, int index) {
    return QStringLiteral("diff-") + diffLineClassName(classifyDiffLine(line)) + u'-' +
           QString::number(index);
}

DiffLineStyle diffLine(QStringView line, int index, const ThemeColors& colors) {
    DiffLineStyle result;
    result.lineClass = classifyDiffLine(line);
    result.identity = diffLineIdentity(line, index);
    const bool dark = colors.dark;
    switch (result.lineClass) {
    case DiffLineClass::Added:
        result.background = QColor::fromRgba(dark ? style::diffAddedBackgroundDark
                                                  : style::diffAddedBackgroundLight);
        result.text = QColor::fromRgba(dark ? style::diffAddedTextDark : style::diffAddedTextLight);
        break;
    case DiffLineClass::Removed:
        result.background = QColor::fromRgba(dark ? style::diffRemovedBackgroundDark
                                                  : style::diffRemovedBackgroundLight);
        result.text =
            QColor::fromRgba(dark ? style::diffRemovedTextDark : style::diffRemovedTextLight);
        break;
    case DiffLineClass::Context:
        // Context lines have no background. Among them, only hunk headers take the primary colour.
        result.text = isHunkHeader(line) ? colors.primary : colors.onSurface;
        break;
    }
    return result;
}

QStringList splitDiffLines(const QString& text) {
    QStringList lines = text.split(u'\n');
    // Only the single piece after a final newline is dropped; an empty text still yields one empty
    // line.
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    return lines;
}

} // namespace corvant
