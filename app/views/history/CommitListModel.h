#pragma once

#include "git/RepositorySnapshot.h"

#include <QAbstractListModel>
#include <QList>

#include <functional>

namespace corvant {

// Commits as list rows, grown a page at a time. A view that shows the last row asks for the next
// page through fetchMore, which calls `fetcher` while `setCanFetchMore(true)`.
class CommitListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        CommitRole = Qt::UserRole + 1, // the GitCommit
        MetaRole,                      // the line under the subject (see meta)
    };

    explicit CommitListModel(QObject* parent = nullptr);

    void append(const QList<GitCommit>& commits);
    const QList<GitCommit>& commits() const { return m_commits; }
    void setCanFetchMore(bool can) { m_canFetchMore = can; }
    void setFetcher(std::function<void()> fetcher) { m_fetcher = std::move(fetcher); }
    // Short rows: the line under the subject holds the short hash and the author only. The full
    // hash stays in the row's tooltip and accessible text.
    void setShortMeta(bool on);
    bool shortMeta() const { return m_shortMeta; }

    // The line under the subject: the hash, the author and the local date, joined by " · ".
    static QString meta(const GitCommit& commit);
    // The same line for short rows: the first 7 characters of the hash and the author.
    static QString shortMeta(const GitCommit& commit);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool canFetchMore(const QModelIndex& parent) const override;
    void fetchMore(const QModelIndex& parent) override;

private:
    QList<GitCommit> m_commits;
    bool m_canFetchMore = false;
    bool m_shortMeta = false;
    std::function<void()> m_fetcher;
};

} // namespace corvant
