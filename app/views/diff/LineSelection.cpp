#include "views/diff/LineSelection.h"

#include <QRegularExpression>

namespace corvant {

namespace {

// The part each line plays: 'h' a hunk header ('H' when the lines shown end before the hunk does),
// ' ' '+' '-' a line of a hunk, '\\' a "no newline" marker, 0 anything else (file headers,
// notes). Hunk bodies are measured by the header's counts, so a removed line that reads "--- x"
// is still a removed line.
struct Roles {
    QList<char> kind;
    int firstHunk = -1;
};

Roles rolesOf(const QStringList& lines) {
    static const QRegularExpression header(
        QStringLiteral("^@@ -\\d+(?:,(\\d+))? \\+\\d+(?:,(\\d+))? @@"));
    Roles roles;
    roles.kind.fill(0, lines.size());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QRegularExpressionMatch match = header.match(lines.at(i));
        if (!match.hasMatch())
            continue;
        roles.kind[i] = 'h';
        if (roles.firstHunk < 0)
            roles.firstHunk = static_cast<int>(i);
        qint64 oldLeft = match.captured(1).isEmpty() ? 1 : match.captured(1).toLongLong();
        qint64 newLeft = match.captured(2).isEmpty() ? 1 : match.captured(2).toLongLong();
        qsizetype at = i + 1;
        while (at < lines.size() &&
               (oldLeft > 0 || newLeft > 0 || lines.at(at).startsWith(u'\\'))) {
            const QString& line = lines.at(at);
            const QChar first = line.isEmpty() ? u' ' : line.at(0);
            if (first == u'\\') {
                roles.kind[at] = '\\';
            } else if (first == u' ' && oldLeft > 0 && newLeft > 0) {
                roles.kind[at] = ' ';
                --oldLeft;
                --newLeft;
            } else if (first == u'-' && oldLeft > 0) {
                roles.kind[at] = '-';
                --oldLeft;
            } else if (first == u'+' && newLeft > 0) {
                roles.kind[at] = '+';
                --newLeft;
            } else {
                break; // not what the counts promise: the hunk ends here
            }
            ++at;
        }
        if (oldLeft > 0 || newLeft > 0)
            roles.kind[i] = 'H';
        i = at - 1;
    }
    return roles;
}

std::optional<LineSelection> collect(const QStringList& lines, const Roles& roles, qsizetype from,
                                     qsizetype to) {
    LineSelection selection;
    for (qsizetype i = std::max<qsizetype>(from, 0); i <= to && i < lines.size(); ++i) {
        if (roles.kind.at(i) == '+' || roles.kind.at(i) == '-') {
            selection.lines << static_cast<int>(i - roles.firstHunk);
            ++selection.changedLines;
        }
    }
    if (selection.lines.isEmpty())
        return std::nullopt;
    selection.shown = lines.mid(roles.firstHunk);
    return selection;
}

} // namespace

std::optional<LineSelection> selectedLines(const QStringList& lines, int first, int last) {
    const Roles roles = rolesOf(lines);
    if (roles.firstHunk < 0)
        return std::nullopt;
    return collect(lines, roles, std::min(first, last), std::max(first, last));
}

std::optional<LineSelection> hunkAt(const QStringList& lines, int line) {
    const Roles roles = rolesOf(lines);
    if (roles.firstHunk < 0 || line < 0 || line >= lines.size() || roles.kind.at(line) == 0)
        return std::nullopt;
    const auto isHeader = [&](qsizetype at) {
        return roles.kind.at(at) == 'h' || roles.kind.at(at) == 'H';
    };
    qsizetype start = line;
    while (!isHeader(start))
        --start;
    // A hunk cut short on screen is not taken whole: part of it would be left out.
    if (roles.kind.at(start) == 'H')
        return std::nullopt;
    qsizetype end = start + 1;
    while (end < lines.size() && roles.kind.at(end) != 0 && !isHeader(end))
        ++end;
    return collect(lines, roles, start, end - 1);
}

} // namespace corvant
