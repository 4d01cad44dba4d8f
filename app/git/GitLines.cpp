// Staging, unstaging and discarding chosen lines of one file: a patch of those lines, applied
// with `git apply` to the index (or, for a discard, to the working file).

#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/LinePatch.h"
#include "git/LineSupport.h"
#include "git/OperationSupport.h"
#include "platform/ProcessPlatform.h"

#include <QDir>
#include <QFileInfo>
#include <QStringDecoder>

namespace corvant {

namespace {

// The refusal carries exit code 1 and the engine text for the key.
GitResult refusal(const char* key) {
    return GitService::operationFailure(QLatin1String(key));
}

QString shownText(const QByteArray& line) {
    QStringDecoder decoder(QStringDecoder::Utf8);
    QString text = decoder.decode(line);
    // The new-file preview drops a byte order mark that the diff keeps.
    text.remove(QChar(0xFEFF));
    return text;
}

// Whether the diff read now is, at every hunk with a chosen line, what the choice was made on.
bool matchesShown(const ParsedDiff& diff, const QSet<int>& chosen, const QStringList& shown) {
    // Compares the line at one index of the diff read now with the text shown when the choice was
    // made; an index out of range on either side counts as a change. The mark is removed on both
    // sides, so the new-file preview and the diff still compare equal.
    const auto same = [&](int index) {
        if (index < 0 || index >= diff.lines.size() || index >= shown.size())
            return false;
        QString seen = shown.at(index);
        seen.remove(QChar(0xFEFF));
        return shownText(diff.lines.at(index)) == seen;
    };
    // Only hunks holding a chosen added or removed line are checked: each such line and the hunk's
    // own header line must match, while other hunks may differ freely and chosen context lines are
    // ignored.
    for (const PatchFile& file : diff.files) {
        for (const PatchHunk& hunk : file.hunks) {
            bool touched = false;
            for (const PatchLine& line : hunk.lines) {
                if (line.kind == ' ' || !chosen.contains(line.index))
                    continue;
                touched = true;
                if (!same(line.index))
                    return false;
            }
            if (touched && !same(hunk.index))
                return false;
        }
    }
    return true;
}

// The arguments of `git apply` that make it exact whatever the configuration says: no
// whitespace fixing, no matching that ignores whitespace.
QStringList applyArguments(const QStringList& mode) {
    // For mode {"--cached"} this gives `-c apply.ignoreWhitespace=no apply --whitespace=nowarn
    // --cached -`; the final "-" makes git read the patch from standard input.
    return QStringList{QStringLiteral("-c"), QStringLiteral("apply.ignoreWhitespace=no"),
                       QStringLiteral("apply"), QStringLiteral("--whitespace=nowarn")} +
           mode + QStringList{QStringLiteral("-")};
}

} // namespace

namespace detail {

// Each step can stop with a refusal: no lines, a failed diff read, an unreadable diff, a diff that
// changed since it was shown, or a patch that cannot be built. The patch and changedLines are set
// only when every step passes; `staged` picks the index-against-HEAD diff instead of the
// working-tree one.
PreparedPatch preparePatch(const GitService& service, const QString& repository,
                           const LineChoice& choice, bool staged, PatchDirection direction) {
    PreparedPatch prepared;
    if (choice.lines.isEmpty()) {
        prepared.refusal = refusal(textKey::noLinesChosen);
        return prepared;
    }
    const GitResult diff = service.lineDiff(repository, choice.path, choice.oldPath, staged);
    if (!diff.ok()) {
        prepared.refusal = diff;
        return prepared;
    }
    const std::optional<ParsedDiff> parsed = parseDiff(diff.bytes.value_or(QByteArray()));
    if (!parsed) {
        prepared.refusal = refusal(textKey::diffNotReadable);
        return prepared;
    }
    // A set, so a line index chosen twice counts once.
    const QSet<int> chosen(choice.lines.cbegin(), choice.lines.cend());
    // Without a shown text the diff is taken as it is now, unchecked.
    if (choice.shown && !matchesShown(*parsed, chosen, *choice.shown)) {
        prepared.refusal = refusal(textKey::diffChangedChooseAgain);
        return prepared;
    }
    const BuiltPatch built = buildPatch(*parsed, chosen, direction);
    switch (built.problem) {
    case BuiltPatch::Problem::None:
        break;
    // Indexes were given, yet buildPatch found no line it could take.
    case BuiltPatch::Problem::NothingChosen:
        prepared.refusal = refusal(textKey::noLinesChosen);
        return prepared;
    case BuiltPatch::Problem::Binary:
        prepared.refusal = refusal(textKey::binaryWholeFileOnly);
        return prepared;
    case BuiltPatch::Problem::Submodule:
        prepared.refusal = refusal(textKey::submoduleWholeOnly);
        return prepared;
    case BuiltPatch::Problem::Rename:
        prepared.refusal = refusal(textKey::renamedLinesWholeFile);
        return prepared;
    }
    prepared.patch = built.text;
    prepared.changedLines = built.changedLines;
    return prepared;
}

// The patch reaches git through the run's input, matching the "-" argument.
GitResult applyPatch(const GitService& service, const QString& repository, const QByteArray& patch,
                     const QStringList& mode) {
    GitRunOptions options;
    options.input = patch;
    return service.git(repository, applyArguments(mode), options);
}

// A path is untracked when ls-files does not list it yet it exists on disk; a failing ls-files
// answers false, so lineDiff falls back to an ordinary diff.
bool isUntracked(const GitService& service, const QString& repository, const QString& path) {
    const GitResult listed =
        readGit(service, repository,
                {QStringLiteral("ls-files"), QStringLiteral("-z"), QStringLiteral("--"), path});
    if (!listed.ok())
        return false;
    // Only an exact entry counts: a folder path would list the files below it.
    return !splitNul(listed.stdOut).contains(path) &&
           QFileInfo::exists(platform::joinNative(repository, QDir::toNativeSeparators(path)));
}

} // namespace detail

GitResult GitService::lineDiff(const QString& repository, const QString& path,
                               const std::optional<QString>& oldPath, bool staged) const {
    GitRunOptions raw;
    raw.rawOutput = true;
    raw.optionalLocks = false;
    // Fixed prefixes and no text conversion: the patch is made of the file's own bytes.
    const QStringList common{QStringLiteral("--no-ext-diff"),   QStringLiteral("--no-color"),
                             QStringLiteral("--no-textconv"),   QStringLiteral("--unified=3"),
                             QStringLiteral("--src-prefix=a/"), QStringLiteral("--dst-prefix=b/")};
    // An untracked file has no index entry, so it is diffed against /dev/null, which yields a
    // whole-file addition patch.
    if (!staged && detail::isUntracked(*this, repository, path)) {
        GitResult result =
            git(repository,
                QStringList{QStringLiteral("diff"), QStringLiteral("--no-index")} + common +
                    QStringList{QStringLiteral("--"), QStringLiteral("/dev/null"), path},
                raw);
        // Without the index, git answers 1 when the files differ.
        if (result.exitCode == 1 && result.stdErr.trimmed().isEmpty())
            result.exitCode = 0;
        return result;
    }
    // With --cached the index is diffed against HEAD, otherwise the working tree against the
    // index; a rename's old path is added so both sides appear in one diff.
    QStringList args{QStringLiteral("diff")};
    if (staged)
        args << QStringLiteral("--cached");
    args << common << QStringLiteral("--") << path;
    if (oldPath)
        args << *oldPath;
    return git(repository, args, raw);
}

// A forward patch from the unstaged diff, applied with --cached, changes the index only, leaving
// the working file as it is.
GitResult GitService::stageLines(const QString& repository, const LineChoice& choice) const {
    const detail::PreparedPatch prepared =
        detail::preparePatch(*this, repository, choice, false, PatchDirection::Forward);
    if (prepared.refusal)
        return *prepared.refusal;
    return detail::applyPatch(*this, repository, prepared.patch, {QStringLiteral("--cached")});
}

// The patch is built from the staged diff in the Reverse direction and applied reversed to the
// index only, taking the chosen lines back out of it.
GitResult GitService::unstageLines(const QString& repository, const LineChoice& choice) const {
    const detail::PreparedPatch prepared =
        detail::preparePatch(*this, repository, choice, true, PatchDirection::Reverse);
    if (prepared.refusal)
        return *prepared.refusal;
    return detail::applyPatch(*this, repository, prepared.patch,
                              {QStringLiteral("--cached"), QStringLiteral("--reverse")});
}

} // namespace corvant
