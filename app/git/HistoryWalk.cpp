/*
 * Serves history pages from one git log stream that stays open between calls: page() keeps reading
 * it while each request starts where the last one ended, and otherwise restarts it with a --skip
 * at the new offset. Each batch is decoded as UTF-8 and handed to the same commit parser as
 * GitService::loadHistory. The mutex guards the stream and the position together, and any GitError
 * drops the stream so that the next call starts a fresh walk.
 */
#include "git/HistoryWalk.h"

#include "git/GitError.h"
#include "git/GitService.h"
#include "git/GitStream.h"
#include "git/SnapshotParse.h"

#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <limits>

namespace corvant {

namespace {

const QString kHistoryFailed = QStringLiteral("Не удалось загрузить историю коммитов.");
constexpr qint64 kMaxPage = 500;
// git reads --skip as a C int.
constexpr qint64 kMaxSkip = std::numeric_limits<int>::max();

} // namespace

HistoryWalk::HistoryWalk(std::shared_ptr<const GitService> service, QString path)
    : m_service(std::move(service))
    , m_path(QFileInfo(path).absoluteFilePath()) {}

HistoryWalk::~HistoryWalk() = default;

QList<GitCommit> HistoryWalk::page(qint64 offset, qint64 count) {
    count = std::clamp<qint64>(count, 1, kMaxPage);
    offset = std::clamp<qint64>(offset, 0, kMaxSkip);
    std::lock_guard lock(m_mutex);
    try {
        // A walk starts on first use and on any jump: pages (0, 100) then (100, 100) share one
        // stream, while (50, 100) after them restarts with --skip=50.
        if (!m_stream || offset != m_position) {
            m_stream.reset();
            QStringList args{QStringLiteral("log"), QStringLiteral("--topo-order"),
                             QStringLiteral("--date=iso-strict"), parse::commitFormat()};
            if (offset > 0)
                args << QStringLiteral("--skip=%1").arg(offset);
            m_stream = std::make_unique<GitStream>(*m_service, m_path, args);
            m_position = offset;
        }
        const QByteArray records = m_stream->read(count);
        // Commit text is only shown: a message in a legacy encoding must not fail the page.
        QStringDecoder decoder(QStringDecoder::Utf8);
        const QString text = decoder.decode(records);
        // Counts newlines, plus one for data that ends without a newline: "a\nb" and "a\nb\n" both
        // add 2, and an empty read adds 0.
        m_position += records.count('\n') + (records.endsWith('\n') || records.isEmpty() ? 0 : 1);
        return parse::commits(text);
    } catch (const GitError& error) {
        // The next page starts a walk of its own.
        m_stream.reset();
        throw GitError(error.message().isEmpty() ? kHistoryFailed : error.message());
    }
}

} // namespace corvant
