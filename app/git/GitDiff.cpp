// Diff of one working-tree file, and the synthetic preview of an untracked file.

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitTexts.h"
#include "git/OperationSupport.h"
#include "git/RunTogether.h"
#include "platform/ProcessPlatform.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

namespace corvant {

namespace {

// git looks for a zero byte in this many bytes at the start of a file.
constexpr qsizetype binaryProbeBytes = 8000;

// A diff's text; one cut at the cap ends after its last whole line, so that no half line (or
// half a character) is shown.
QString shownDiff(const GitResult& result) {
    QString text = result.stdOut;
    if (result.truncated) {
        const qsizetype lastBreak = text.lastIndexOf(u'\n');
        if (lastBreak >= 0)
            text.truncate(lastBreak + 1);
    }
    return text;
}

} // namespace

GitFileDiff GitService::diffFile(const QString& repository, const GitChange& change) const {
    if (change.nameNotUtf8)
        throw GitError(nonUtf8NameRefusal(change.path));
    return diffFile(repository, change.path, change.status, change.oldPath);
}

GitFileDiff GitService::diffFile(const QString& repository, const QString& path,
                                 const QString& status,
                                 const std::optional<QString>& oldPath) const {
    if (status == QLatin1String("??"))
        return GitFileDiff{QString(), untrackedFileDiff(repository, path), true};

    QStringList paths{QStringLiteral("--"), path};
    if (oldPath)
        paths << *oldPath;
    const QStringList common{QStringLiteral("--no-ext-diff"), QStringLiteral("--no-textconv"),
                             QStringLiteral("--no-color"), QStringLiteral("--unified=3")};
    const QStringList diff = detail::unquotedPaths() << QStringLiteral("diff");
    const QStringList staged = diff + QStringList{QStringLiteral("--cached")} + common + paths;
    const QStringList unstaged = diff + common + paths;
    // The text is shown as it is: a file in another encoding than UTF-8 must not fail the diff.
    GitRunOptions options;
    options.tolerantOutput = true;
    // Capped like a commit's patch: a large file's diff would otherwise be read whole (and laid
    // out whole by the view).
    options.maxOutputBytes = fileDiffLimit;
    options.optionalLocks = false;
    const std::vector<GitResult> results = runTogether<GitResult>({
        [&] { return git(repository, staged, options); },
        [&] { return git(repository, unstaged, options); },
    });
    for (const GitResult& result : results) {
        if (!result.ok()) {
            const QString text = result.message();
            throw GitError(text.isEmpty()
                               ? engineText(QLatin1String(textKey::couldNotLoadTheFileDiff))
                               : text);
        }
    }
    return GitFileDiff{shownDiff(results.at(0)), shownDiff(results.at(1)), false,
                       results.at(0).truncated, results.at(1).truncated};
}

QString GitService::untrackedFileDiff(const QString& repository, const QString& path) {
    auto text = [](const char* key) { return engineText(QLatin1String(key)); };
    const QString fullPath = platform::joinNative(repository, QDir::toNativeSeparators(path));
    const QFileInfo info(fullPath);
    if (info.isSymbolicLink())
        return text(textKey::symbolicLinkTextDiffIsUnavailable);
    if (!info.exists())
        return text(textKey::theFileHasBeenMovedOrDeleted);
    // Folders (a nested repository), pipes and devices are never opened: reading a pipe would
    // block, and none of them has text to show.
    if (!info.isFile())
        return text(textKey::binaryFileTextDiffIsUnavailable);
    if (info.size() > newFilePreviewBytes)
        return text(textKey::theFileIsLargerThan1MBPreview);

    QFile file(fullPath);
    if (!file.open(QIODevice::ReadOnly))
        return text(textKey::theFileHasBeenMovedOrDeleted);
    // One byte more than the limit tells a file that grew after the size check.
    const QByteArray bytes = file.read(newFilePreviewBytes + 1);
    if (bytes.size() > newFilePreviewBytes)
        return text(textKey::theFileIsLargerThan1MBPreview);

    // A zero byte among the first bytes makes a file binary, as git decides it for diffs.
    if (bytes.left(binaryProbeBytes).contains('\0'))
        return text(textKey::binaryFileTextDiffIsUnavailable);

    // Stateless: a sequence cut off at the end of the file is an error too.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless |
                                                     QStringDecoder::Flag::ConvertInitialBom);
    const QString content = decoder.decode(bytes);
    if (decoder.hasError())
        return text(textKey::binaryFileTextDiffIsUnavailable);
    if (content.isEmpty())
        return QString();

    QStringList lines = content.split(u'\n');
    if (content.endsWith(u'\n'))
        lines.removeLast();
    const qsizetype count = lines.size();

    QStringList output{QStringLiteral("--- /dev/null"), QStringLiteral("+++ b/") + path,
                       QStringLiteral("@@ -0,0 +1,%1 @@").arg(count)};
    const qsizetype shown = std::min<qsizetype>(count, newFilePreviewLines);
    for (qsizetype i = 0; i < shown; ++i)
        output << QStringLiteral("+") + lines.at(i);
    if (count > newFilePreviewLines)
        output << text(textKey::previewLimitedTo1000Lines);
    return output.join(u'\n');
}

} // namespace corvant
