/*
 * Holds the loaded commits as flat list rows that are only ever appended to, and serves each row's
 * subject, meta line, tooltip and accessible text from them. setShortMeta switches the meta line
 * between its full and short form. Paging is left to the owner: fetchMore calls the owner's
 * fetcher, gated by a flag the owner sets.
 */
#include "views/history/CommitListModel.h"

namespace corvant {

CommitListModel::CommitListModel(QObject* parent)
    : QAbstractListModel(parent) {}

void CommitListModel::append(const QList<GitCommit>& commits) {
    // An empty page inserts nothing, since beginInsertRows would otherwise get a last row before
    // the first.
    if (commits.isEmpty())
        return;
    // Rows are announced before the copy: with 100 held and 100 arriving, rows 100 to 199 are
    // inserted.
    const int first = static_cast<int>(m_commits.size());
    beginInsertRows({}, first, first + static_cast<int>(commits.size()) - 1);
    m_commits += commits;
    endInsertRows();
}

QString CommitListModel::meta(const GitCommit& commit) {
    QStringList parts{commit.hash, commit.author};
    if (commit.date)
        parts << commit.date->toLocalTime().toString(QStringLiteral("yyyy-MM-dd"));
    return parts.join(QStringLiteral(" · "));
}

QString CommitListModel::shortMeta(const GitCommit& commit) {
    // A hash shorter than 7 characters is kept whole.
    return commit.hash.left(7) + QStringLiteral(" · ") + commit.author;
}

void CommitListModel::setShortMeta(bool on) {
    if (on == m_shortMeta)
        return;
    m_shortMeta = on;
    // Only MetaRole is announced as changed, across all rows; with no rows there is nothing to
    // refresh.
    if (!m_commits.isEmpty())
        emit dataChanged(index(0, 0), index(static_cast<int>(m_commits.size()) - 1, 0), {MetaRole});
}

int CommitListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_commits.size());
}

QVariant CommitListModel::data(const QModelIndex& index, int role) const {
    // An invalid index, or a row past the end, gives an empty QVariant.
    if (!index.isValid() || index.row() >= m_commits.size())
        return {};
    const GitCommit& commit = m_commits[index.row()];
    switch (role) {
    case Qt::DisplayRole:
        return commit.subject;
    case Qt::AccessibleTextRole:
        return QString(commit.subject + QStringLiteral(" · ") + meta(commit));
    case Qt::ToolTipRole:
        // In short form the tooltip adds the full hash, which the meta line no longer shows.
        return m_shortMeta ? QString(commit.subject + u'\n' + commit.hash) : commit.subject;
    case CommitRole:
        return QVariant::fromValue(commit);
    case MetaRole:
        return m_shortMeta ? shortMeta(commit) : meta(commit);
    default:
        return {};
    }
}

bool CommitListModel::canFetchMore(const QModelIndex& parent) const {
    // Fetching applies to the root only, and needs both the owner's flag and a fetcher.
    return !parent.isValid() && m_canFetchMore && m_fetcher;
}

void CommitListModel::fetchMore(const QModelIndex& parent) {
    if (canFetchMore(parent))
        m_fetcher();
}

} // namespace corvant
