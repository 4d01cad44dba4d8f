#pragma once

#include "ui/widgets/FuzzyMatch.h"

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace corvant {

// One thing the command palette can do.
struct PaletteEntry {
    QString id;          // stable across runs; recent use is remembered by it
    QString title;       // in the interface language
    QString alias;       // also matched: the English name, in every language
    QString detail;      // shown beside the title: the keys, a path, a hash
    QString disabledWhy; // non-empty: shown, but cannot run now, for this reason
    std::function<void()> run;
};

// The palette's entries filtered and ranked by a query: by match quality (title or alias,
// whichever matches better), then by recent use, then in the order given.
class PaletteModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        DetailRole = Qt::UserRole + 1,
        DisabledReasonRole,
        MatchPositionsRole, // QList<int> into the title; empty when the alias matched
        IdRole,
    };

    explicit PaletteModel(QObject* parent = nullptr);

    void setEntries(QList<PaletteEntry> entries);
    // Ids, most recently used first.
    void setRecent(QStringList ids);
    void setQuery(const QString& query);
    const QString& query() const { return m_query; }

    // The entry shown at `row` of the filtered list.
    const PaletteEntry& entry(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    struct Shown {
        int entry = 0;
        int score = 0;
        QList<int> positions;
    };
    void refilter();

    QList<PaletteEntry> m_entries;
    QStringList m_recent;
    QString m_query;
    QList<Shown> m_shown;
};

} // namespace corvant
