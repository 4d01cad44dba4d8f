/*
 * Parses a git diff into files, hunks and lines, and builds from the lines a user chose a smaller
 * patch that holds only those changes. parseDiff numbers each hunk line by its distance from the
 * first hunk header, the numbering that LineChoice uses, and keeps those raw lines. buildPatch
 * keeps chosen added and removed lines, turns unchosen ones into context or drops them depending
 * on direction, moves missing-newline markers so each side stays well formed, and recomputes every
 * hunk header from the lines it kept. unquote and quotedPatchPath handle git's C-style path
 * quoting.
 */
#include "git/LinePatch.h"

#include <QByteArrayView>

namespace corvant {

namespace {

bool startsWith(QByteArrayView line, QByteArrayView prefix) {
    return line.startsWith(prefix);
}

// Pieces of a view; positions past the end give empty views.
QByteArrayView midOf(QByteArrayView view, qsizetype from, qsizetype count = -1) {
    // A start at or past the end gives an empty view; a negative or too large count takes the
    // rest.
    if (from >= view.size())
        return {};
    const qsizetype left = view.size() - from;
    return view.sliced(from, count < 0 || count > left ? left : count);
}

QByteArrayView leftOf(QByteArrayView view, qsizetype count) {
    return view.first(count < 0 || count > view.size() ? view.size() : count);
}

// Undoes git's C-style quoting of a path ("a\tb", octal bytes); the text as it is when unquoted.
QByteArray unquote(QByteArrayView text) {
    // Only text wrapped in double quotes is unescaped; anything else is returned unchanged.
    if (text.size() < 2 || text.front() != '"' || text.back() != '"')
        return text.toByteArray();
    QByteArray out;
    for (qsizetype i = 1; i + 1 < text.size(); ++i) {
        const char c = text[i];
        // A backslash just before the closing quote has nothing to escape and is copied as it is.
        if (c != '\\' || i + 2 >= text.size()) {
            out += c;
            continue;
        }
        const char e = text[++i];
        switch (e) {
        case 'a':
            out += '\a';
            break;
        case 'b':
            out += '\b';
            break;
        case 'f':
            out += '\f';
            break;
        case 'n':
            out += '\n';
            break;
        case 'r':
            out += '\r';
            break;
        case 't':
            out += '\t';
            break;
        case 'v':
            out += '\v';
            break;
        default:
            // A three-digit octal escape whose first digit is 0 to 3 fits in one byte: \303 gives
            // 3*64 + 0*8 + 3 = 195.
            if (e >= '0' && e <= '3' && i + 2 < text.size()) {
                const int value = (e - '0') * 64 + (text[i + 1] - '0') * 8 + (text[i + 2] - '0');
                out += static_cast<char>(value);
                i += 2;
            } else {
                // Any other escaped character, such as a quote or a backslash, stands for itself.
                out += e;
            }
        }
    }
    return out;
}

// The path of a "--- " or "+++ " line: empty for /dev/null, else without the prefix.
QByteArray headerPath(QByteArrayView rest, QByteArrayView prefix) {
    // git ends the name with a tab when it holds a space.
    if (rest.endsWith('\t'))
        rest.chop(1);
    // /dev/null marks the missing side of a created or deleted file.
    if (rest == "/dev/null")
        return {};
    QByteArray path = unquote(rest);
    // The "a/" or "b/" prefix is stripped after unquoting, since the prefix sits inside the
    // quotes.
    if (path.startsWith(prefix))
        path.remove(0, prefix.size());
    return path;
}

// "-12,3" or "+7": start and count (1 when absent).
bool parseRange(QByteArrayView text, char sign, qint64& start, qint64& count) {
    // "-12,3" gives start 12 and count 3; "+7" gives start 7 and count 1.
    if (text.isEmpty() || text.front() != sign)
        return false;
    text = midOf(text, 1);
    const qsizetype comma = text.indexOf(',');
    bool ok = false;
    start = leftOf(text, comma < 0 ? text.size() : comma).toLongLong(&ok);
    if (!ok || start < 0)
        return false;
    count = 1;
    if (comma >= 0) {
        count = midOf(text, comma + 1).toLongLong(&ok);
        if (!ok || count < 0)
            return false;
    }
    return true;
}

std::optional<PatchHunk> parseHunkHeader(QByteArrayView line) {
    // @@ -a,b +c,d @@ section
    if (!line.startsWith("@@ "))
        return std::nullopt;
    // The search for the closing marker starts inside the opening "@@ ", so an empty range text
    // cannot match.
    const qsizetype end = line.indexOf(" @@", 2);
    if (end < 0)
        return std::nullopt;
    // The text between the markers, such as "-1,4 +1,5", must hold a space between the two ranges.
    const QByteArrayView ranges = midOf(line, 3, end - 3);
    const qsizetype space = ranges.indexOf(' ');
    if (space < 0)
        return std::nullopt;
    PatchHunk hunk;
    if (!parseRange(leftOf(ranges, space), '-', hunk.oldStart, hunk.oldCount) ||
        !parseRange(midOf(ranges, space + 1), '+', hunk.newStart, hunk.newCount))
        return std::nullopt;
    // Whatever follows the closing marker, usually a function name, is kept for the rebuilt
    // header.
    hunk.section = midOf(line, end + 3).toByteArray();
    return hunk;
}

bool hasSubmoduleMode(QByteArrayView line) {
    // Mode 160000 is git's mode for a submodule entry; the \r form accepts CRLF input.
    return line.endsWith(" 160000") || line.endsWith(" 160000\r");
}

// A line of the patch being built.
struct Out {
    char kind;
    QByteArray text;
    bool noNewline;
};

// A line without a final newline must be the last of each side it belongs to; where the choice
// made it a middle line, it gets a newline on that side (a context line becomes a removed and an
// added line).
QList<Out> placeMissingNewlines(const QList<Out>& lines) {
    // lastOld and lastNew are the last lines on the old side (anything but '+') and on the new
    // side (anything but '-').
    qsizetype lastOld = -1;
    qsizetype lastNew = -1;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (lines[i].kind != '+')
            lastOld = i;
        if (lines[i].kind != '-')
            lastNew = i;
    }
    QList<Out> result;
    QList<Out> tail;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        Out line = lines[i];
        if (!line.noNewline) {
            result << line;
            continue;
        }
        const bool endsOld = line.kind != '+' && i == lastOld;
        const bool endsNew = line.kind != '-' && i == lastNew;
        if (line.kind == '-') {
            line.noNewline = endsOld;
            result << line;
        } else if (line.kind == '+') {
            line.noNewline = endsNew;
            result << line;
        } else if (endsOld && endsNew) {
            result << line;
        } else if (endsOld) {
            // Forward example: removing "old" and adding "new", both without a final newline, with
            // only "+new" chosen, gives context "old" then "+new"; the context line becomes "-old"
            // without a newline plus "+old" with one.
            result << Out{'-', line.text, true} << Out{'+', line.text, false};
        } else if (endsNew) {
            result << Out{'-', line.text, false};
            // The added copy waits in tail, behind all the other lines, so that it stays the last
            // line of the new side.
            tail << Out{'+', line.text, true};
        } else {
            line.noNewline = false;
            result << line;
        }
    }
    return result + tail;
}

// A count of 1 is left out: (5, 1) gives "5" and (5, 0) gives "5,0".
QByteArray range(qint64 start, qint64 count) {
    QByteArray text = QByteArray::number(start);
    if (count != 1)
        text += ',' + QByteArray::number(count);
    return text;
}

} // namespace

QByteArray quotedPatchPath(const QByteArray& path) {
    bool needs = false;
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        // Quoting is needed only for a quote, a backslash, a control byte or DEL; bytes from 0x80
        // up pass through as they are.
        if (c == '"' || c == '\\' || u < 0x20 || u == 0x7f)
            needs = true;
    }
    if (!needs)
        return path;
    QByteArray out = "\"";
    for (const char c : path) {
        const auto u = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\a':
            out += "\\a";
            break;
        case '\b':
            out += "\\b";
            break;
        case '\f':
            out += "\\f";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\v':
            out += "\\v";
            break;
        default:
            // Other control bytes become three octal digits: 0x01 gives \001.
            if (u < 0x20 || u == 0x7f) {
                out += '\\';
                out += static_cast<char>('0' + ((u >> 6) & 7));
                out += static_cast<char>('0' + ((u >> 3) & 7));
                out += static_cast<char>('0' + (u & 7));
            } else {
                out += c;
            }
        }
    }
    return out + '"';
}

std::optional<ParsedDiff> parseDiff(const QByteArray& diff) {
    QList<QByteArrayView> lines;
    // A final newline yields no empty last line: "a\nb" and "a\nb\n" both give two lines.
    for (qsizetype start = 0; start < diff.size();) {
        qsizetype end = diff.indexOf('\n', start);
        if (end < 0)
            end = diff.size();
        lines << QByteArrayView(diff).sliced(start, end - start);
        start = end + 1;
    }

    ParsedDiff parsed;
    PatchFile* file = nullptr;
    // Index of the first "@@" line; every hunk and line index counts from it.
    qsizetype firstHunk = -1;
    qsizetype i = 0;
    while (i < lines.size()) {
        const QByteArrayView line = lines[i];
        const auto index = [&](qsizetype at) { return static_cast<int>(at - firstHunk); };
        if (startsWith(line, "diff --git ") || startsWith(line, "diff --cc ") ||
            startsWith(line, "diff --combined ")) {
            if (!startsWith(line, "diff --git "))
                return std::nullopt; // a combined diff of a conflict cannot be applied
            parsed.files.append(PatchFile{});
            file = &parsed.files.last();
            ++i;
            continue;
        }
        if (startsWith(line, "@@ ")) {
            std::optional<PatchHunk> hunk = parseHunkHeader(line);
            if (!hunk || !file)
                return std::nullopt;
            if (firstHunk < 0)
                firstHunk = i;
            hunk->index = index(i);
            // The header's counts are spent as body lines arrive; the loop also takes a "\" marker
            // right after the last line.
            qint64 oldLeft = hunk->oldCount;
            qint64 newLeft = hunk->newCount;
            ++i;
            while (i < lines.size() && (oldLeft > 0 || newLeft > 0 || startsWith(lines[i], "\\"))) {
                const QByteArrayView body = lines[i];
                if (startsWith(body, "\\")) {
                    // A marker with no line before it in the hunk rejects the diff.
                    if (hunk->lines.isEmpty())
                        return std::nullopt;
                    hunk->lines.last().noNewline = true;
                    ++i;
                    continue;
                }
                // An empty line is an empty context line (diff.suppressBlankEmpty).
                const char kind = body.isEmpty() ? ' ' : body.front();
                if (kind == ' ') {
                    --oldLeft;
                    --newLeft;
                } else if (kind == '-') {
                    --oldLeft;
                } else if (kind == '+') {
                    --newLeft;
                } else {
                    return std::nullopt;
                }
                // More lines of a kind than the header declares rejects the diff.
                if (oldLeft < 0 || newLeft < 0)
                    return std::nullopt;
                hunk->lines.append(
                    PatchLine{kind, body.isEmpty() ? QByteArray() : midOf(body, 1).toByteArray(),
                              false, index(i)});
                ++i;
            }
            // Fewer lines than declared, as in a cut-off diff, rejects it too.
            if (oldLeft > 0 || newLeft > 0)
                return std::nullopt;
            file->hunks.append(std::move(*hunk));
            continue;
        }
        // Text before any file is skipped; after a file has hunks, a "--- " line starts the next
        // file in diffs that lack "diff --git" lines.
        if (!file || (!file->hunks.isEmpty() && startsWith(line, "--- "))) {
            // A diff without "diff --git" starts at its "--- " line.
            if (!startsWith(line, "--- ")) {
                ++i;
                continue;
            }
            parsed.files.append(PatchFile{});
            file = &parsed.files.last();
        }
        if (!file->hunks.isEmpty())
            return std::nullopt; // header text after a hunk of the same file
        if (startsWith(line, "--- "))
            file->oldPath = headerPath(midOf(line, 4), "a/");
        else if (startsWith(line, "+++ "))
            file->newPath = headerPath(midOf(line, 4), "b/");
        else if (startsWith(line, "new file mode "))
            file->newFileMode = midOf(line, 14).trimmed().toByteArray();
        else if (startsWith(line, "deleted file mode "))
            file->deletedFileMode = midOf(line, 18).trimmed().toByteArray();
        else if (startsWith(line, "rename from ") || startsWith(line, "copy from "))
            file->renamed = true;
        else if (startsWith(line, "Binary files ") || startsWith(line, "GIT binary patch"))
            file->binary = true;
        // index and mode lines ending in the submodule mode mark the whole file as a submodule.
        if ((startsWith(line, "index ") || startsWith(line, "new file mode ") ||
             startsWith(line, "deleted file mode ") || startsWith(line, "old mode ") ||
             startsWith(line, "new mode ")) &&
            hasSubmoduleMode(line))
            file->submodule = true;
        ++i;
    }
    // Keeps the raw lines from the first hunk header to the end, numbered like the indexes.
    if (firstHunk >= 0) {
        for (qsizetype at = firstHunk; at < lines.size(); ++at)
            parsed.lines << lines[at].toByteArray();
    }
    return parsed;
}

BuiltPatch buildPatch(const ParsedDiff& diff, const QSet<int>& chosen, PatchDirection direction) {
    BuiltPatch built;
    const bool forward = direction == PatchDirection::Forward;
    bool sawBinary = false;
    for (const PatchFile& file : diff.files) {
        sawBinary = sawBinary || file.binary;
        int chosenHere = 0;
        int addedTotal = 0;
        int removedTotal = 0;
        int addedChosen = 0;
        int removedChosen = 0;
        for (const PatchHunk& hunk : file.hunks) {
            for (const PatchLine& line : hunk.lines) {
                // This first pass only counts added and removed lines, in total and chosen, for
                // each file.
                const bool picked = chosen.contains(line.index);
                if (line.kind == '+') {
                    ++addedTotal;
                    addedChosen += picked;
                } else if (line.kind == '-') {
                    ++removedTotal;
                    removedChosen += picked;
                }
            }
        }
        chosenHere = addedChosen + removedChosen;
        // Files without a chosen change are left out of the patch.
        if (chosenHere == 0)
            continue;
        if (file.submodule) {
            built.problem = BuiltPatch::Problem::Submodule;
            return built;
        }
        // Renames are refused only forward; in reverse the file is written under its new path.
        if (file.renamed && forward) {
            built.problem = BuiltPatch::Problem::Rename;
            return built;
        }
        // The side that changes is made of the chosen lines and the kept ones; it stays a new
        // file, or a deleted one, only while the choice covers the whole file.
        bool creation = false;
        bool deletion = false;
        // Forward, unchosen removals stay as context, so a deletion holds only when every removed
        // line is chosen; in reverse unchosen additions stay, so a creation holds only when every
        // added line is chosen.
        if (!file.renamed) {
            if (forward) {
                creation = file.creation();
                deletion = file.deletion() && removedChosen == removedTotal;
            } else {
                creation = file.creation() && addedChosen == addedTotal;
                deletion = file.deletion();
            }
        }
        // The new path is used unless the new side is /dev/null.
        const QByteArray path = file.newPath.isEmpty() ? file.oldPath : file.newPath;
        QByteArray text = "diff --git " + quotedPatchPath("a/" + path) + ' ' +
                          quotedPatchPath("b/" + path) + '\n';
        if (creation)
            text += "new file mode " +
                    (file.newFileMode.isEmpty() ? QByteArray("100644") : file.newFileMode) + '\n';
        if (deletion)
            text += "deleted file mode " +
                    (file.deletedFileMode.isEmpty() ? QByteArray("100644") : file.deletedFileMode) +
                    '\n';
        text += "--- " + (creation ? QByteArray("/dev/null") : quotedPatchPath("a/" + path)) + '\n';
        text += "+++ " + (deletion ? QByteArray("/dev/null") : quotedPatchPath("b/" + path)) + '\n';

        // How far the changing side has moved from the kept one, over the hunks written so far.
        qint64 shift = 0;
        for (const PatchHunk& hunk : file.hunks) {
            QList<Out> lines;
            bool any = false;
            for (const PatchLine& line : hunk.lines) {
                // Context lines are never picked; forward, an unchosen removal becomes context and
                // an unchosen addition is dropped, and in reverse it is the other way round.
                const bool picked = line.kind != ' ' && chosen.contains(line.index);
                any = any || picked;
                if (line.kind == ' ' || picked)
                    lines << Out{line.kind, line.text, line.noNewline};
                else if ((line.kind == '-') == forward)
                    lines << Out{' ', line.text, line.noNewline};
            }
            // A hunk without chosen lines is skipped; shift still carries the effect of the hunks
            // written before it.
            if (!any)
                continue;
            lines = placeMissingNewlines(lines);
            qint64 oldCount = 0;
            qint64 newCount = 0;
            for (const Out& line : lines) {
                oldCount += line.kind != '+';
                newCount += line.kind != '-';
            }
            qint64 oldStart = 0;
            qint64 newStart = 0;
            // A side without lines names the line before the place, hence the ±1 for count 0.
            if (forward) {
                oldStart = hunk.oldStart;
                const qint64 first =
                    (hunk.oldCount > 0 ? hunk.oldStart : hunk.oldStart + 1) + shift;
                newStart = newCount > 0 ? first : first - 1;
            } else {
                newStart = hunk.newStart;
                const qint64 first =
                    (hunk.newCount > 0 ? hunk.newStart : hunk.newStart + 1) - shift;
                oldStart = oldCount > 0 ? first : first - 1;
            }
            // The shift grows by the net lines this hunk adds, for the hunks after it.
            shift += newCount - oldCount;
            text += "@@ -" + range(oldStart, oldCount) + " +" + range(newStart, newCount) + " @@" +
                    hunk.section + '\n';
            for (const Out& line : lines) {
                text += line.kind + line.text + '\n';
                // The marker follows the line it belongs to, as git writes it.
                if (line.noNewline)
                    text += "\\ No newline at end of file\n";
            }
        }
        built.text += text;
        // changedLines counts the chosen added and removed lines of every file that made it into
        // the patch.
        built.changedLines += chosenHere;
    }
    // An empty patch is put down to binary content when any file of the diff was binary, chosen or
    // not, and otherwise to nothing being chosen.
    if (built.text.isEmpty())
        built.problem =
            sawBinary ? BuiltPatch::Problem::Binary : BuiltPatch::Problem::NothingChosen;
    return built;
}

} // namespace corvant
