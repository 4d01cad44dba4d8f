/*
 * Turns the output of single git runs, read as bytes where names must round-trip and as text
 * otherwise, into records: branches, status changes, commits, graph rows, remotes, tags and
 * reference tips. Everything splits its input with the non-allocating piece helpers and passes
 * names through decodeName, which flags bytes that are not UTF-8. The graph functions chain:
 * graphRows yields rows, decorateRefs (fed by refTips) overwrites every row's decoration,
 * decorateTags appends to it, and referencedCommits reads it. decorateRefs must run before
 * decorateTags, since it would erase the tags otherwise.
 */
#include "git/SnapshotParse.h"

#include "git/GitService.h"

#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace corvant::parse {

namespace {

// Calls `f` for every piece of `text` (a string or byte view) between separators, like split
// with empty parts kept, without allocating.
template <typename View, typename Separator, typename F>
void eachPiece(View text, Separator separator, F&& f) {
    // Each piece runs from `start` up to the next separator, and `start` then skips exactly one
    // element. So "a,,b" gives "a", "", "b", an empty text gives one empty piece, and a trailing
    // separator gives a final empty piece.
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = text.indexOf(separator, start);
        if (end < 0) {
            f(text.sliced(start));
            return;
        }
        f(text.sliced(start, end - start));
        start = end + 1;
    }
}

template <typename F>
void forEachPiece(QStringView text, QChar separator, F&& f) {
    eachPiece(text, separator, std::forward<F>(f));
}

// The first N pieces of a line (a string or byte view) and how many pieces it has in all.
template <typename View, std::size_t N>
struct Fields {
    std::array<View, N> at;
    qsizetype count = 0;
};

// Every piece is counted but only the first N are stored, so callers test `count` before trusting
// a slot. With N = 3, "a\0b\0c\0d" stores a, b, c and has count 4. A slot past `count` stays a
// default (empty) view.
template <std::size_t N, typename View, typename Separator>
Fields<View, N> splitFields(View line, Separator separator) {
    Fields<View, N> fields;
    eachPiece(line, separator, [&](View piece) {
        if (fields.count < static_cast<qsizetype>(N))
            fields.at[static_cast<std::size_t>(fields.count)] = piece;
        ++fields.count;
    });
    return fields;
}

// `ok` is only ever cleared, never set, so one flag collects the failure of several calls. isDigit
// alone admits digits of other scripts, and the `> '9'` test keeps ASCII only. The caller must
// ensure `at + 1` is inside the text.
int twoDigits(QStringView text, qsizetype at, bool& ok) {
    const QChar a = text[at];
    const QChar b = text[at + 1];
    if (!a.isDigit() || !b.isDigit() || a.unicode() > '9' || b.unicode() > '9') {
        ok = false;
        return 0;
    }
    return (a.unicode() - '0') * 10 + (b.unicode() - '0');
}

// Runs of whitespace collapse, and leading or trailing whitespace never yields an empty part: "  a
// b " gives "a", "b".
QStringList splitWhitespace(QStringView text) {
    QStringList parts;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        while (i < n && text[i].isSpace())
            ++i;
        const qsizetype start = i;
        while (i < n && !text[i].isSpace())
            ++i;
        if (i > start)
            parts.append(text.sliced(start, i - start).toString());
    }
    return parts;
}

// The status letters as a shared text: the common pairs are made once, so a status of many
// files does not allocate a two-letter string per entry.
QString statusCode(QByteArrayView code) {
    // Matching codes return the stored string, which shares its data through QString's implicit
    // sharing. Any other pair gets a fresh string of its own.
    static const QString common[] = {
        QStringLiteral("??"), QStringLiteral(" M"), QStringLiteral("M "), QStringLiteral("MM"),
        QStringLiteral("A "), QStringLiteral("AM"), QStringLiteral(" D"), QStringLiteral("D "),
        QStringLiteral("R "), QStringLiteral("RM"), QStringLiteral("UU"), QStringLiteral(" T"),
    };
    const QString text = QString::fromLatin1(code);
    for (const QString& known : common) {
        if (known == text)
            return known;
    }
    return text;
}

template <typename F>
void forEachBytePiece(QByteArrayView text, char separator, F&& f) {
    eachPiece(text, separator, std::forward<F>(f));
}

} // namespace

// The strict second decoding runs only when the lenient text holds U+FFFD. Names that are plain
// UTF-8 therefore cost one decode.
DecodedName decodeName(QByteArrayView bytes) {
    DecodedName name{QString::fromUtf8(bytes), true};
    // U+FFFD may also stand for itself (EF BF BD); only a strict decoding tells.
    if (name.text.contains(QChar::ReplacementCharacter)) {
        QStringDecoder strict(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        [[maybe_unused]] const QString strictText = strict.decode(bytes);
        name.utf8 = !strict.hasError();
    }
    return name;
}

// Empty output must return early, since eachPiece would report one empty piece for it. A final
// NUL's empty tail is dropped, so "a\0b\0" gives a, b, while empty pieces in the middle are kept.
QList<QByteArrayView> nulPieces(QByteArrayView output) {
    QList<QByteArrayView> pieces;
    if (output.isEmpty())
        return pieces;
    forEachBytePiece(output, '\0', [&](QByteArrayView piece) { pieces.append(piece); });
    if (output.endsWith('\0'))
        pieces.removeLast();
    return pieces;
}

// Fields are separated by NUL (%00). branches reads fields 0 to 2 and refTips reads fields 0, 3
// and 4, so the order here is what both depend on.
QString branchFormat() {
    return QStringLiteral(
        "--format=%(HEAD)%00%(refname:short)%00%(upstream:short)%00%(refname)%00%(objectname)");
}

QString commitFormat() {
    return QStringLiteral("--format=%H%x00%s%x00%an%x00%aI");
}

// The Made variant keeps the trailing %x00 so that each line still has six fields, the last one
// empty. graphRows rejects lines with fewer.
QString graphRowFormat(Decoration decoration) {
    return decoration == Decoration::ByGit
               ? QStringLiteral("--pretty=format:%H%x00%P%x00%s%x00%an%x00%aI%x00%d")
               : QStringLiteral("--pretty=format:%H%x00%P%x00%s%x00%an%x00%aI%x00");
}

// Upper-case hexadecimal digits are rejected, as is any length other than 40.
bool isFullHash(QStringView text) {
    if (text.size() != 40)
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'a' && u <= 'f')))
            return false;
    }
    return true;
}

// The fast path reads fixed positions: year from 0 to 3, month at 5, day at 8, time at 11, 14 and
// 17, offset sign at 19, hours at 20 and minutes at 23. For "+05:30" the offset is 5 * 3600 + 30 *
// 60 = 19800 seconds. Any other shape, or a fast parse that fails its checks, falls back to Qt's
// ISO parser.
std::optional<QDateTime> isoDate(QStringView text) {
    // Fast path for what git prints: YYYY-MM-DDTHH:MM:SS+HH:MM.
    if (text.size() == 25 && text[4] == u'-' && text[7] == u'-' && text[10] == u'T' &&
        text[13] == u':' && text[16] == u':' && (text[19] == u'+' || text[19] == u'-') &&
        text[22] == u':') {
        bool ok = true;
        const int year = twoDigits(text, 0, ok) * 100 + twoDigits(text, 2, ok);
        const QDate date(year, twoDigits(text, 5, ok), twoDigits(text, 8, ok));
        const QTime time(twoDigits(text, 11, ok), twoDigits(text, 14, ok), twoDigits(text, 17, ok));
        const int offsetHours = twoDigits(text, 20, ok);
        const int offsetMinutes = twoDigits(text, 23, ok);
        if (ok && date.isValid() && time.isValid() && offsetMinutes < 60) {
            const int offset =
                (text[19] == u'-' ? -1 : 1) * (offsetHours * 3600 + offsetMinutes * 60);
            return QDateTime(date, time, Qt::OffsetFromUTC, offset);
        }
    }
    const QDateTime parsed = QDateTime::fromString(text.toString(), Qt::ISODate);
    if (!parsed.isValid())
        return std::nullopt;
    return parsed;
}

// If both runs succeeded there is nothing to report. A failed status with a non-empty message
// wins. A failed branch run is reported only when the status gave no message, and a succeeded
// branch run never supplies text, so the result can then be an empty string.
std::optional<QString> listingFailure(const GitResult& branches, const GitResult& status) {
    if (branches.ok() && status.ok())
        return std::nullopt;
    const QString statusMessage = status.ok() ? QString() : status.message();
    if (!statusMessage.isEmpty() || branches.ok())
        return statusMessage;
    return branches.message();
}

// Exit code 127 is checked before the message is looked at. Each recognised case returns its key,
// followed by git's message after a blank line when there is one. An unrecognised failure returns
// git's message unchanged, or a fixed sentence when that message is empty.
QString repositoryCheckFailure(const GitResult& check) {
    const QString message = check.message();
    auto withDetails = [&message](const QString& key) {
        return message.isEmpty() ? key : key + QStringLiteral("\n\n") + message;
    };
    if (check.exitCode == 127)
        return withDetails(QStringLiteral("gitIsNotInstalledOrWasNotFound"));
    // git's own wording (English unless git is translated for the user's locale, in which case
    // its text already speaks the user's language). 2.35.2 and 2.36 said "unsafe repository".
    if (message.contains(QLatin1String("dubious ownership")) ||
        message.contains(QLatin1String("unsafe repository")))
        return withDetails(QStringLiteral("repositoryOwnedByAnotherUser"));
    if (message.contains(QLatin1String("not a git repository"), Qt::CaseInsensitive))
        return withDetails(QStringLiteral("notAGitRepository"));
    return message.isEmpty() ? QStringLiteral("Не удалось проверить Git-репозиторий в этой папке.")
                             : message;
}

// Lines are split on newlines and blank ones skipped. A line with fewer than two NUL fields is
// taken whole as the name. Field 0 is always set because every line has at least one piece, and
// the upstream is read only when a third field exists.
QList<GitBranch> branches(QByteArrayView output) {
    QList<GitBranch> result;
    forEachBytePiece(output, '\n', [&](QByteArrayView line) {
        if (line.trimmed().isEmpty())
            return;
        const auto split = splitFields<3>(line, '\0');
        const auto& fields = split.at;
        const qsizetype count = split.count;
        const DecodedName name = decodeName((count >= 2 ? fields[1] : line).trimmed());
        // "(HEAD detached at 1a2b3c4)", "(no branch, rebasing x)": HEAD itself, not a branch.
        // Ref names cannot hold spaces, so no real branch looks like this.
        if (name.text.startsWith(u'(') && name.text.contains(u' '))
            return;
        GitBranch branch;
        branch.name = name.text;
        branch.nameNotUtf8 = !name.utf8;
        branch.current = fields[0].trimmed() == "*";
        if (count >= 3) {
            const QByteArrayView upstream = fields[2].trimmed();
            if (!upstream.isEmpty())
                branch.upstream = decodeName(upstream).text;
        }
        // Only the short name is tested, so a name under "remotes/" counts as a remote branch.
        branch.remote = branch.name.startsWith(QLatin1String("remotes/"));
        result.append(std::move(branch));
    });
    return result;
}

QList<GitChange> untracked(QByteArrayView output) {
    const QList<QByteArrayView> names = nulPieces(output);
    QList<GitChange> changes;
    changes.reserve(names.size());
    for (const QByteArrayView name : names) {
        if (name.isEmpty())
            continue;
        GitChange change;
        change.status = statusCode("??");
        const DecodedName decoded = decodeName(name);
        change.path = decoded.text;
        change.nameNotUtf8 = !decoded.utf8;
        changes.append(std::move(change));
    }
    return changes;
}

// Only the first bracket group is read, and within it each count is searched for independently:
// "[behind 2]" gives {0, 2} and "[gone]" gives {0, 0}. A number too large for int also yields 0.
std::pair<int, int> aheadBehind(QStringView header) {
    static const QRegularExpression brackets(QStringLiteral(R"(\[([^\]]+)\])"));
    static const QRegularExpression ahead(QStringLiteral(R"(ahead (\d+))"));
    static const QRegularExpression behind(QStringLiteral(R"(behind (\d+))"));
    const QRegularExpressionMatch inBrackets = brackets.match(header);
    if (!inBrackets.hasMatch())
        return {0, 0};
    const QStringView counts = inBrackets.capturedView(1);
    auto number = [&](const QRegularExpression& pattern) {
        const QRegularExpressionMatch match = pattern.match(counts);
        if (!match.hasMatch())
            return 0;
        bool ok = false;
        const int value = match.capturedView(1).toInt(&ok);
        return ok ? value : 0;
    };
    return {number(ahead), number(behind)};
}

// The header is read only when the output begins with "## ", and it ends at the first NUL or
// newline. The min keeps `start` within the output when that header has no terminator.
StatusSummary status(QByteArrayView output) {
    StatusSummary summary;
    qsizetype start = 0;
    if (output.startsWith("## ")) {
        qsizetype end = 0;
        while (end < output.size() && output[end] != '\0' && output[end] != '\n')
            ++end;
        std::tie(summary.ahead, summary.behind) = aheadBehind(QString::fromUtf8(output.first(end)));
        start = std::min(end + 1, output.size());
    }
    const QList<QByteArrayView> entries = nulPieces(output.sliced(start));

    summary.changes.reserve(entries.size());
    for (qsizetype i = 0; i < entries.size();) {
        const QByteArrayView entry = entries[i];
        // An entry needs two code letters, a space and at least one path byte. Anything shorter,
        // or without the space, is skipped one piece at a time.
        if (entry.size() < 4 || entry[2] != ' ') {
            ++i;
            continue;
        }
        GitChange change;
        const QByteArrayView code = entry.first(2);
        change.status = statusCode(code);
        const DecodedName path = decodeName(entry.sliced(3));
        change.path = path.text;
        change.nameNotUtf8 = !path.utf8;
        ++i;
        // A rename or copy in either column owns the next piece as its original path: "R
        // new\0old\0" gives path "new" and oldPath "old". `i` advances even when that piece is
        // missing, which simply ends the loop.
        if (code.contains('R') || code.contains('C')) {
            if (i < entries.size()) {
                const DecodedName oldPath = decodeName(entries[i]);
                change.oldPath = oldPath.text;
                change.nameNotUtf8 = change.nameNotUtf8 || !oldPath.utf8;
            }
            ++i;
        }
        summary.changes.append(std::move(change));
    }
    return summary;
}

// Lines with fewer than four fields, or with an empty hash, are dropped. A hash is cut only when
// it is longer than `hashLength`, and an unparsable date stays nullopt.
QList<GitCommit> commits(QStringView output, std::optional<qsizetype> hashLength) {
    QList<GitCommit> result;
    forEachPiece(output, u'\n', [&](QStringView line) {
        const auto fields = splitFields<4>(line, u'\0');
        if (fields.count < 4 || fields.at[0].isEmpty())
            return;
        QStringView hash = fields.at[0];
        if (hashLength && hash.size() > *hashLength)
            hash = hash.first(*hashLength);
        result.append(GitCommit{hash.toString(), fields.at[1].toString(), fields.at[2].toString(),
                                isoDate(fields.at[3])});
    });
    return result;
}

QList<GitGraphRow> graphRows(QStringView output) {
    QList<GitGraphRow> result;
    // The newline count plus one is an upper bound on the number of rows.
    result.reserve(output.count(u'\n') + 1);
    forEachPiece(output, u'\n', [&](QStringView line) {
        if (line.isEmpty())
            return;
        const auto fields = splitFields<6>(line, u'\0');
        // Requiring a full hash in the untrimmed field 0 also rejects lines with stray leading
        // text. A root commit has an empty parent field and gets no parents.
        if (fields.count < 6 || !isFullHash(fields.at[0]))
            return;
        const QStringView parents = fields.at[1].trimmed();
        result.append(GitGraphRow{
            fields.at[0].toString(), parents.isEmpty() ? QStringList() : splitWhitespace(parents),
            fields.at[2].trimmed().toString(), fields.at[3].trimmed().toString(),
            isoDate(fields.at[4].trimmed()), fields.at[5].trimmed().toString()});
    });
    return result;
}

namespace {

// "(HEAD -> main, tag: v1, refs/stash, grafted)": whether any piece names a reference the
// history's starting points include (all but the stash; "grafted" and "replaced" are marks).
bool decoratesReference(QStringView decoration) {
    QStringView inner = decoration.trimmed();
    if (inner.startsWith(u'(') && inner.endsWith(u')'))
        inner = inner.sliced(1, inner.size() - 2);
    bool found = false;
    forEachPiece(inner, u',', [&](QStringView piece) {
        piece = piece.trimmed();
        if (!piece.isEmpty() && piece != u"refs/stash" && piece != u"grafted" &&
            piece != u"replaced")
            found = true;
    });
    return found;
}

} // namespace

// This relies on `rows` listing children before parents, so a row's parents are marked before they
// are met. With rows S "(refs/stash)" whose parent is X, A "(HEAD -> main)" whose parent is B,
// then X and B: S is skipped, so X is never reached, while A is taken and then B through A. A
// count of zero gives an empty list.
QList<GitCommit> referencedCommits(const QList<GitGraphRow>& rows, qsizetype count,
                                   qsizetype hashLength) {
    QList<GitCommit> result;
    QSet<QString> reached;
    for (const GitGraphRow& row : rows) {
        if (result.size() >= count)
            break;
        if (!reached.contains(row.hash) && !decoratesReference(row.decoration))
            continue;
        for (const QString& parent : row.parents)
            reached.insert(parent);
        result.append(GitCommit{row.hash.left(hashLength), row.subject, row.author, row.date});
    }
    return result;
}

// Push lines are dropped. The lazy URL group followed by `\s+` keeps the spaces before "(fetch)"
// out of the URL. Entries are deduplicated after redaction, and names separately.
RemoteList remotes(QStringView output) {
    // "<name>\t<url> (fetch)": a name may hold spaces, never a tab.
    static const QRegularExpression line(QStringLiteral(R"(^([^\t]+)\t(.+?)\s+\((fetch|push)\)$)"));
    RemoteList result;
    forEachPiece(output, u'\n', [&](QStringView text) {
        const QRegularExpressionMatch match = line.match(text);
        if (!match.hasMatch() || match.capturedView(3) != u"fetch")
            return;
        const QString name = match.captured(1);
        const QString entry =
            GitService::redactCredentials(name + QStringLiteral(" · ") + match.capturedView(2));
        if (!result.remotes.contains(entry))
            result.remotes.append(entry);
        if (!result.names.contains(name))
            result.names.append(name);
    });
    return result;
}

// Digits are classed by `kind`: 0 for any other byte, 1 for '1' to '9' and 2 for '0'. The end of a
// text reads as byte 0, so it counts as a non-digit.
int versionCompare(QByteArrayView a, QByteArrayView b) {
    // glibc's strverscmp, which git's versioncmp follows: states of the scan (N normal,
    // I integral part, F fractional part with leading zeros, Z leading zeros) and what a
    // difference means in each.
    enum : int { N = 0, I = 3, F = 6, Z = 9, CMP = 2, LEN = 3 };
    static constexpr int next[] = {N, I, Z, N, I, I, N, F, F, N, F, Z};
    static constexpr int result[] = {CMP, CMP, CMP, CMP, LEN, CMP, CMP, CMP, CMP, CMP, -1,  -1,
                                     +1,  LEN, LEN, +1,  LEN, LEN, CMP, CMP, CMP, CMP, CMP, CMP,
                                     CMP, CMP, CMP, CMP, +1,  +1,  -1,  CMP, CMP, -1,  CMP, CMP};
    const auto at = [](QByteArrayView text, qsizetype i) -> unsigned char {
        return i < text.size() ? static_cast<unsigned char>(text[i]) : 0;
    };
    const auto kind = [](unsigned char c) { return (c == '0') + (c >= '0' && c <= '9'); };
    // The common start is skipped at once (sorting many tags compares long shared prefixes):
    // any character but a digit puts the scan back to N, so its state where the two differ
    // follows from the digits just before that place alone.
    const qsizetype shorter = std::min(a.size(), b.size());
    // `i` is the first index where the two differ, or the shorter length when one text is a prefix
    // of the other.
    const qsizetype i = std::mismatch(a.data(), a.data() + shorter, b.data()).first - a.data();
    if (i == a.size() && i == b.size())
        return 0;
    qsizetype runStart = i;
    while (runStart > 0 && a[runStart - 1] >= '0' && a[runStart - 1] <= '9')
        --runStart;
    int state = N;
    // Replaying only the digits just before `i`, starting from N, rebuilds the scan's state at the
    // difference.
    for (qsizetype k = runStart; k < i; ++k)
        state = next[state + kind(static_cast<unsigned char>(a[k]))];
    const unsigned char c1 = at(a, i);
    const unsigned char c2 = at(b, i);
    const int diff = c1 - c2;
    // States are multiples of 3 below 12, so `state + kind(c1)` is a row from 0 to 11 and
    // `kind(c2)` picks its column in the 36-entry table.
    state = result[(state + kind(c1)) * 3 + kind(c2)];
    if (state == CMP)
        return diff;
    // In LEN the longer digit run is the larger one, and runs of equal length fall back to the
    // first differing digit. For "v1.9" against "v1.10", the difference is '9' against '1'; j
    // looks one place further, finds no digit in the first and '0' in the second, and returns -1.
    if (state == LEN) {
        qsizetype j = i + 1;
        for (;; ++j) {
            const bool digit1 = at(a, j) >= '0' && at(a, j) <= '9';
            const bool digit2 = at(b, j) >= '0' && at(b, j) <= '9';
            if (!digit1)
                return digit2 ? -1 : diff;
            if (!digit2)
                return 1;
        }
    }
    // Any state other than CMP or LEN is itself the result, -1 or +1.
    return state;
}

QList<TagRef> tagRefs(QByteArrayView output) {
    // Views into the output; a tag's peeled line follows its own.
    struct Entry {
        QByteArrayView name;
        QByteArrayView target;
    };
    std::vector<Entry> entries;
    entries.reserve(static_cast<std::size_t>(output.count('\n')));
    constexpr QByteArrayView prefix = "refs/tags/";
    constexpr QByteArrayView peeled = "^{}";
    forEachBytePiece(output, '\n', [&](QByteArrayView line) {
        // A line must be "<hash> refs/tags/<name>" with a non-empty hash. Every other line is
        // ignored.
        const qsizetype space = line.indexOf(' ');
        if (space <= 0 || !line.sliced(space + 1).startsWith(prefix))
            return;
        const QByteArrayView hash = line.first(space);
        QByteArrayView name = line.sliced(space + 1 + prefix.size());
        // A peeled line replaces the target only of the entry just before it, and only if the
        // names match. An annotated tag thus ends up pointing at its commit, while a peeled line
        // on its own is dropped.
        if (name.endsWith(peeled)) {
            name.chop(peeled.size());
            if (!entries.empty() && entries.back().name == name)
                entries.back().target = hash;
            return;
        }
        if (!name.isEmpty())
            entries.push_back({name, hash});
    });
    // The stable sort keeps the listing order of names that compare equal, and `> 0` puts the
    // highest version first.
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& x, const Entry& y) {
        return versionCompare(x.name, y.name) > 0;
    });
    QList<TagRef> result;
    result.reserve(static_cast<qsizetype>(entries.size()));
    // The entries are views into `output`, so they are turned into strings here, while the output
    // is still alive.
    for (const Entry& entry : entries)
        result.append(TagRef{decodeName(entry.name).text, QString::fromLatin1(entry.target)});
    return result;
}

QList<GitTag> tagRecords(const QList<TagRef>& tags, qsizetype hashLength) {
    QList<GitTag> result;
    result.reserve(tags.size());
    for (const TagRef& tag : tags)
        result.append(GitTag{tag.name, tag.target.left(hashLength)});
    return result;
}

// Tag targets must be full hashes to match `rows[i].hash` exactly. If a hash appears twice, the
// later row's index replaces the earlier one.
void decorateTags(QList<GitGraphRow>& rows, const QList<TagRef>& tags) {
    if (tags.isEmpty() || rows.isEmpty())
        return;
    QHash<QString, qsizetype> rowOf;
    rowOf.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        rowOf.insert(rows[i].hash, i);
    QHash<qsizetype, QStringList> names;
    for (const TagRef& tag : tags) {
        const auto row = rowOf.constFind(tag.target);
        if (row != rowOf.cend())
            names[*row].append(QStringLiteral("tag: ") + tag.name);
    }
    for (auto it = names.cbegin(); it != names.cend(); ++it) {
        QString& decoration = rows[it.key()].decoration;
        const QString added = it.value().join(QStringLiteral(", "));
        // An existing decoration has its closing parenthesis chopped and reclosed after the tags:
        // "(HEAD -> main)" with tag v1 becomes "(HEAD -> main, tag: v1)".
        decoration = decoration.isEmpty()
                         ? QString(u'(' + added + u')')
                         : QString(decoration.chopped(1) + QStringLiteral(", ") + added + u')');
    }
}

// Branch lines need all five fields and a full hash, so entries without a commit are skipped. Only
// names under refs/heads/ become tips. The "*" entry sets `head` in every case, but `headRef` only
// when it is a branch.
RefTips refTips(QByteArrayView branchOutput, QStringView remoteOutput) {
    RefTips tips;
    forEachBytePiece(branchOutput, '\n', [&](QByteArrayView line) {
        const auto split = splitFields<5>(line, '\0');
        if (split.count < 5)
            return;
        const auto& fields = split.at;
        const QString target = QString::fromLatin1(fields[4].trimmed());
        if (!isFullHash(target))
            return;
        const bool branch = fields[3].startsWith("refs/heads/");
        if (branch)
            tips.refs.append(RefTip{fields[3].toByteArray(), target});
        if (fields[0].trimmed() == "*") { // HEAD's entry: its branch, or "(HEAD detached at …)"
            tips.head = target;
            if (branch)
                tips.headRef = fields[3].toByteArray();
        }
    });
    // Remote lines need four fields, the full name in field 2 under refs/remotes/ and a full hash
    // in field 3.
    forEachPiece(remoteOutput, u'\n', [&](QStringView line) {
        const auto fields = splitFields<4>(line, u'\0');
        if (fields.count >= 4 && fields.at[2].startsWith(u"refs/remotes/") &&
            isFullHash(fields.at[3].trimmed()))
            tips.refs.append(RefTip{fields.at[2].toUtf8(), fields.at[3].trimmed().toString()});
    });
    return tips;
}

void decorateRefs(QList<GitGraphRow>& rows, const RefTips& tips,
                  const std::optional<QString>& stash) {
    // With a ref for main, another for origin/main and HEAD on main, all at one commit, the
    // descending sort puts origin/main first. main is then skipped as the head reference, so the
    // decoration becomes "(HEAD -> main, origin/main)".
    QList<RefTip> refs = tips.refs;
    if (stash)
        refs.append(RefTip{QByteArrayLiteral("refs/stash"), *stash});
    // git collects them in the order it lists references and puts each in front.
    std::sort(refs.begin(), refs.end(),
              [](const RefTip& a, const RefTip& b) { return a.name > b.name; });
    QHash<QString, QStringList> names;
    for (const RefTip& ref : refs) {
        if (ref.name == tips.headRef)
            continue; // shown with HEAD
        QByteArrayView shown = ref.name;
        for (const QByteArrayView prefix :
             {QByteArrayView("refs/heads/"), QByteArrayView("refs/remotes/")}) {
            if (shown.startsWith(prefix))
                shown = shown.sliced(prefix.size());
        }
        // The stash keeps its full name, because neither prefix matches it.
        names[ref.target].append(QString::fromUtf8(shown));
    }
    if (tips.head) {
        QStringList& onHead = names[*tips.head];
        // 11 is the length of "refs/heads/", which refTips only stores for names under that
        // prefix. Prepending puts the HEAD entry before every other name on that commit.
        onHead.prepend(tips.headRef.isEmpty()
                           ? QStringLiteral("HEAD")
                           : QStringLiteral("HEAD -> ") +
                                 QString::fromUtf8(QByteArrayView(tips.headRef).sliced(11)));
    }
    for (GitGraphRow& row : rows) {
        const auto found = names.constFind(row.hash);
        // Every row is overwritten, left empty when no reference points at it. Any decoration
        // added earlier, such as tags, is lost.
        row.decoration = found == names.cend()
                             ? QString()
                             : QString(u'(' + found->join(QStringLiteral(", ")) + u')');
    }
}

TopLevel topLevel(QStringView output, const QString& requested) {
    TopLevel result;
    const QStringView printed = output.trimmed();
    // Backslashes are turned into slashes only in the copy used for the name, so `path` keeps
    // git's form. "D:\src\proj\" gives the name "proj". When nothing remains after the last slash,
    // as with "/", the whole path becomes the name.
    result.path = printed.isEmpty() ? requested : printed.toString();
    QString normal = result.path;
    normal.replace(u'\\', u'/');
    if (normal.endsWith(u'/'))
        normal.chop(1);
    result.name = normal.sliced(normal.lastIndexOf(u'/') + 1);
    if (result.name.isEmpty())
        result.name = result.path;
    return result;
}

} // namespace corvant::parse
