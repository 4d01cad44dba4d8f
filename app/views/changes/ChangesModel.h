#pragma once

#include "git/RepositorySnapshot.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QLocale>

namespace corvant {

// The changed files as list rows. A new list is merged in place: rows that went are removed,
// new ones inserted, changed ones updated and reordered ones moved, so views keep their
// selection, current row and scroll position. The check state is the file's staged state;
// setting it asks to stage or unstage (the mark shows at once and is put right by the next list).
class ChangesModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        ChangeRole = Qt::UserRole + 1, // the GitChange
        StatusTextRole,                // statusText(), localised
        CheckLabelRole,                // what the check mark does, with the name
        CheckToolTipRole,              // the check mark's tooltip
    };

    explicit ChangesModel(QObject* parent = nullptr);

    void setChanges(const QList<GitChange>& changes);
    const QList<GitChange>& changes() const { return m_changes; }
    const GitChange& change(int row) const { return m_changes.at(row); }
    // While busy the rows are shown disabled and check marks cannot be set.
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    void setLocale(const QLocale& locale);

    // "conflict" for a conflicted change, else the two status letters trimmed (unlocalised).
    static QString statusText(const GitChange& change);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // The check mark of `change` was set (true) or cleared (false).
    void toggled(const corvant::GitChange& change, bool staged);

private:
    // Rows are matched by path, so a file keeps its row when it is staged; a path listed twice
    // (deleted in the index and untracked) is told apart by its order.
    static QStringList keys(const QList<GitChange>& changes);
    void emitAllChanged();

    QList<GitChange> m_changes;
    QHash<int, bool> m_pending; // row → check mark set by the user, until the next list
    bool m_busy = false;
    QLocale m_locale;
};

} // namespace corvant
