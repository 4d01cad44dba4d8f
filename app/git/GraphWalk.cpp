/*
 * Streams the commit graph from one running git log and hands it out page by page. page() holds
 * the mutex and restarts the stream when the requested offset is not where the last page ended.
 * Each page is read through next(), which decodes records, adds tag names and drops the stash's
 * own commits. The stash set and tag list are read on the first restart only and kept for later
 * walks. The static helpers build the log and stash arguments and turn the stash listing into
 * hashes.
 */
#include "git/GraphWalk.h"

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitStream.h"
#include "git/SnapshotParse.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>

namespace corvant {

namespace {

// The most rows one page returns and one skipping step reads.
constexpr qint64 kMaxPage = 1000;
// The stash's own commits are no history: "--all" leaves refs/stash out, and the rows the
// reflog brings in are dropped after the walk.
const QString kWithoutStash = QStringLiteral("--exclude=refs/stash");

} // namespace

QStringList GraphWalk::arguments(const QStringList& extraRevisions, std::optional<qsizetype> rows,
                                 Start start) {
    // A recorded head whose commit is gone must not empty the whole graph; nor must HEAD on a
    // branch without commits. Given first: it holds for the revisions after it.
    QStringList args{QStringLiteral("log"), QStringLiteral("--ignore-missing")};
    // Git applies --exclude only to the --all that follows it, so both exclusions come first.
    if (start == Start::Everything) {
        args << kWithoutStash << QStringLiteral("--exclude=refs/tags/*") << QStringLiteral("--all")
             << QStringLiteral("--reflog") << QStringLiteral("--decorate")
             << QStringLiteral("--decorate-refs-exclude=refs/tags");
    } else {
        // In the order "--all" takes them: branches, remote branches, HEAD, then the reflog.
        args << QStringLiteral("--branches") << QStringLiteral("--remotes")
             << QStringLiteral("HEAD") << QStringLiteral("--reflog");
    }
    args << QStringLiteral("--topo-order") << QStringLiteral("--color=never")
         << QStringLiteral("--date=short")
         << parse::graphRowFormat(start == Start::Everything ? parse::Decoration::ByGit
                                                             : parse::Decoration::Made);
    // page() passes no limit, so its stream runs until the history ends.
    if (rows)
        args << QStringLiteral("-n") << QString::number(*rows);
    for (const QString& revision : extraRevisions) {
        if (parse::isFullHash(revision))
            args << revision;
    }
    // Revisions only: a file named HEAD is no reason to stop.
    args << QStringLiteral("--");
    return args;
}

QList<parse::TagRef> GraphWalk::readTags(const GitService& service, const QString& path,
                                         const GitRunOptions& options) {
    GitRunOptions bytes = options;
    bytes.rawOutput = true;
    // Exit code 1: no tags.
    const GitResult listed = service.git(
        path, {QStringLiteral("show-ref"), QStringLiteral("--tags"), QStringLiteral("-d")}, bytes);
    // A failed run or one without tags has no bytes, and parsing an empty array yields no tags.
    return parse::tagRefs(listed.bytes.value_or(QByteArray()));
}

QStringList GraphWalk::stashArguments() {
    return {QStringLiteral("stash"), QStringLiteral("list"), QStringLiteral("--format=%H %P")};
}

QSet<QString> GraphWalk::stashCommits(const GitService& service, const QString& path,
                                      const GitRunOptions& options) {
    return stashCommits(service.git(path, stashArguments(), options));
}

QSet<QString> GraphWalk::stashCommits(const GitResult& listed) {
    QSet<QString> commits;
    if (!listed.ok())
        return commits;
    for (const QString& line : listed.stdOut.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList hashes = line.split(u' ', Qt::SkipEmptyParts);
        for (qsizetype i = 0; i < hashes.size(); ++i) {
            // Index 1 is the first parent, the commit the entry was made on; for "s b i", s and i
            // are kept.
            if (i != 1)
                commits.insert(hashes.at(i));
        }
    }
    return commits;
}

GraphWalk::GraphWalk(std::shared_ptr<const GitService> service, QString path,
                     QStringList extraRevisions)
    : m_service(std::move(service))
    , m_path(QFileInfo(path).absoluteFilePath())
    , m_extra(std::move(extraRevisions)) {}

GraphWalk::~GraphWalk() = default;

QList<GitGraphRow> GraphWalk::next(qint64 count) {
    QList<GitGraphRow> rows;
    while (rows.size() < count) {
        const QByteArray records = m_stream->read(count - rows.size());
        // Empty records mean git has ended the walk.
        if (records.isEmpty())
            break;
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(records);
        QList<GitGraphRow> read = parse::graphRows(text);
        parse::decorateTags(read, m_tags);
        for (GitGraphRow& row : read) {
            // Hidden rows can make a read give fewer rows than asked, which is why the loop reads
            // again until `count` is reached or the stream ends.
            if (!m_hidden->contains(row.hash) || m_extra.contains(row.hash))
                rows.append(std::move(row));
        }
    }
    // Counts shown rows only, so it matches the offsets callers pass.
    m_position += rows.size();
    return rows;
}

QList<GitGraphRow> GraphWalk::page(qint64 offset, qint64 count) {
    count = std::clamp<qint64>(count, 1, kMaxPage);
    offset = std::max<qint64>(offset, 0);
    std::lock_guard lock(m_mutex);
    try {
        // A new walk is needed when none is running or the caller jumped to another offset.
        if (!m_stream || offset != m_position) {
            m_stream.reset();
            GitRunOptions read;
            read.optionalLocks = false;
            read.tolerantOutput = true;
            if (!m_hidden) {
                m_hidden = stashCommits(*m_service, m_path, read);
                m_tags = readTags(*m_service, m_path, read);
            }
            m_stream =
                std::make_unique<GitStream>(*m_service, m_path, arguments(m_extra, std::nullopt));
            m_position = 0;
            // Passes over earlier rows in steps of at most 1000; for example, offset 2500 takes
            // 1000, 1000, then 500. A history shorter than the offset gives an empty page.
            while (m_position < offset) {
                if (next(std::min(kMaxPage, offset - m_position)).isEmpty())
                    return {};
            }
        }
        return next(count);
    } catch (const GitError&) {
        // Dropping the stream makes the next call start a fresh walk.
        m_stream.reset();
        throw;
    }
}

} // namespace corvant
