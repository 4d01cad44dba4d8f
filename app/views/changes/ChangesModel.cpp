/*
 * Keeps the changed files as flat list rows and merges each new list into the current one in
 * place. setChanges matches rows by keys built from paths. It then removes, reorders, inserts and
 * updates rows in that order, each step working on the rows left by the one before. A row's check
 * state comes from the file's staged state, unless the user set a mark, which is held in a pending
 * map until the next list arrives. Busy and locale changes only re-announce every row, since
 * data() reads both on each call.
 */
#include "views/changes/ChangesModel.h"

#include "ui/i18n/Localisation.h"
#include "ui/widgets/Ui.h"

#include <QSet>

#include <algorithm>
#include <numeric>

namespace corvant {

ChangesModel::ChangesModel(QObject* parent)
    : QAbstractListModel(parent) {}

QString ChangesModel::statusText(const GitChange& change) {
    return change.conflicted() ? QStringLiteral("conflict") : change.status.trimmed();
}

// The first occurrence of a path keeps the bare path, and later ones add a NUL and their count.
// For example, paths a, b, a give the keys a, b and a+NUL+1.
QStringList ChangesModel::keys(const QList<GitChange>& changes) {
    QStringList result;
    result.reserve(changes.size());
    QHash<QString, int> seen;
    for (const GitChange& change : changes) {
        const int before = seen.value(change.path);
        seen.insert(change.path, before + 1);
        result.append(before == 0 ? change.path : change.path + QChar(0) + QString::number(before));
    }
    return result;
}

void ChangesModel::setBusy(bool busy) {
    // An unchanged value returns early, so a repeated call does not re-announce every row.
    if (busy == m_busy)
        return;
    m_busy = busy;
    emitAllChanged();
}

void ChangesModel::setLocale(const QLocale& locale) {
    if (locale == m_locale)
        return;
    m_locale = locale;
    emitAllChanged();
}

void ChangesModel::emitAllChanged() {
    // An empty list has no range to announce.
    if (!m_changes.isEmpty())
        emit dataChanged(index(0), index(static_cast<int>(m_changes.size()) - 1));
}

void ChangesModel::setChanges(const QList<GitChange>& changes) {
    // Pending marks are dropped on every new list. hadPending remembers whether rows must be
    // re-announced so marks show the staged state again.
    const bool hadPending = !m_pending.isEmpty();
    m_pending.clear();
    if (changes == m_changes) {
        // Same list: only put back check marks a refused toggle left behind.
        if (hadPending)
            emitAllChanged();
        return;
    }

    // Here the old list is empty and the new one is not, because two empty lists already returned
    // above, so the inserted range is never negative.
    if (m_changes.isEmpty()) { // nothing to keep: every row at once
        beginInsertRows({}, 0, static_cast<int>(changes.size() - 1));
        m_changes = changes;
        endInsertRows();
        return;
    }

    const QStringList newKeys = keys(changes);
    // oldKeys is kept parallel to m_changes through each removal and reorder below.
    QStringList oldKeys = keys(m_changes);
    QHash<QString, qsizetype> wanted;
    wanted.reserve(changes.size());
    for (qsizetype i = 0; i < newKeys.size(); ++i)
        wanted.insert(newKeys[i], i);

    // 1. Rows that went, removed in runs from the bottom up.
    for (auto row = m_changes.size() - 1; row >= 0;) {
        // Walking from the bottom keeps the row numbers above each removed run valid. For example,
        // old keys a, b, c, d with only a and d wanted remove b..c as one run of two.
        if (wanted.contains(oldKeys[row])) {
            --row;
            continue;
        }
        auto first = row;
        while (first > 0 && !wanted.contains(oldKeys[first - 1]))
            --first;
        beginRemoveRows({}, static_cast<int>(first), static_cast<int>(row));
        m_changes.remove(first, row - first + 1);
        oldKeys.remove(first, row - first + 1);
        endRemoveRows();
        row = first - 1;
    }

    // 2. The rows that stay, put in their new order (a staged file moves among the tracked
    // ones) in one layout change that carries the selection and the current row along.
    QList<qsizetype> target(m_changes.size());
    // After step 1 every remaining key is wanted, so each kept row's target is its index in the
    // new list.
    for (qsizetype i = 0; i < m_changes.size(); ++i)
        target[i] = wanted.value(oldKeys[i]);
    // Ascending targets mean the order already matches and no layout change is emitted. For
    // example, 0, 2, 5 stays, while 2, 0 is sorted.
    if (!std::is_sorted(target.cbegin(), target.cend())) {
        emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
        QList<qsizetype> order(m_changes.size());
        std::iota(order.begin(), order.end(), 0);
        // order[i] becomes the old row that moves to position i, and newRow is the inverse of that
        // mapping.
        std::sort(order.begin(), order.end(),
                  [&target](qsizetype a, qsizetype b) { return target[a] < target[b]; });
        QList<GitChange> sorted;
        sorted.reserve(m_changes.size());
        QStringList sortedKeys;
        sortedKeys.reserve(m_changes.size());
        QList<int> newRow(m_changes.size());
        for (qsizetype i = 0; i < order.size(); ++i) {
            sorted.append(m_changes[order[i]]);
            sortedKeys.append(oldKeys[order[i]]);
            newRow[order[i]] = static_cast<int>(i);
        }
        m_changes = std::move(sorted);
        oldKeys = std::move(sortedKeys);
        // Moves the persistent indexes, such as the selection and the current row, to their rows'
        // new places.
        const QModelIndexList persistent = persistentIndexList();
        for (const QModelIndex& old : persistent)
            changePersistentIndex(old, index(newRow.value(old.row())));
        emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    }

    // 3. New rows, inserted in runs where they belong.
    const QSet<QString> kept(oldKeys.cbegin(), oldKeys.cend());
    qsizetype row = 0;
    // row walks m_changes, which now holds the kept rows in the new order. A kept key advances
    // row, and a run of unkept keys is inserted at row. For example, new keys a, x, y, b with a
    // and b kept insert x and y at rows 1..2, and b lands at 3.
    for (qsizetype i = 0; i < changes.size();) {
        if (kept.contains(newKeys[i])) {
            ++row;
            ++i;
            continue;
        }
        qsizetype end = i + 1;
        while (end < changes.size() && !kept.contains(newKeys[end]))
            ++end;
        beginInsertRows({}, static_cast<int>(row), static_cast<int>(row + end - i - 1));
        // Default rows are inserted and then overwritten by the copy, so the run goes in as one
        // insertion.
        m_changes.insert(row, end - i, GitChange());
        std::copy(changes.cbegin() + i, changes.cbegin() + end, m_changes.begin() + row);
        endInsertRows();
        row += end - i;
        i = end;
    }

    // 4. Rows whose status changed, updated in runs.
    for (qsizetype i = 0; i < m_changes.size();) {
        // After steps 1–3, m_changes has the same keys in the same order as changes, so rows
        // compare index by index. Each run of differing rows is copied and announced with one
        // dataChanged.
        if (m_changes[i] == changes[i]) {
            ++i;
            continue;
        }
        qsizetype end = i;
        while (end < m_changes.size() && !(m_changes[end] == changes[end])) {
            m_changes[end] = changes[end];
            ++end;
        }
        emit dataChanged(index(static_cast<int>(i)), index(static_cast<int>(end - 1)));
        i = end;
    }
    // Pending marks were cleared, so every row is announced to repaint its mark from the staged
    // state.
    if (hadPending)
        emitAllChanged();
}

int ChangesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_changes.size());
}

Qt::ItemFlags ChangesModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable |
           Qt::ItemNeverHasChildren;
}

QVariant ChangesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_changes.size())
        return {};
    const GitChange& change = m_changes[index.row()];
    const bool conflict = change.conflicted();
    // Why nothing can be done with this file, where the row offers to act on it.
    const auto notUtf8 = [&] {
        return change.nameNotUtf8 ? localize(QStringLiteral("nameIsNotUtf8"), m_locale) : QString();
    };
    switch (role) {
    case Qt::DisplayRole:
        return ui::oneLineName(change.path);
    case Qt::AccessibleTextRole:
        return QString(
            localize(conflict ? QStringLiteral("resolveConflict") : QStringLiteral("viewFileDiff"),
                     m_locale) +
            QStringLiteral(": ") + ui::oneLineName(change.path));
    case Qt::AccessibleDescriptionRole:
        return notUtf8();
    case Qt::ToolTipRole: {
        const QString why = notUtf8();
        return ui::plainToolTip(ui::oneLineName(change.path) +
                                (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
    }
    case Qt::CheckStateRole:
        // A pending mark wins over the staged state until the next setChanges clears it.
        return m_pending.value(index.row(), change.staged()) ? Qt::Checked : Qt::Unchecked;
    case ChangeRole:
        return QVariant::fromValue(change);
    case StatusTextRole:
        // The unlocalised status text serves as the localisation key.
        return localize(statusText(change), m_locale);
    case CheckLabelRole:
        return QString(localize(QStringLiteral("stageFileLabel"), m_locale) + QStringLiteral(": ") +
                       ui::oneLineName(change.path));
    case CheckToolTipRole: {
        const QString why = notUtf8();
        return QString(localize(conflict ? QStringLiteral("resolveConflict")
                                         : QStringLiteral("includeFileInCommit"),
                                m_locale) +
                       (why.isEmpty() ? QString() : QStringLiteral("\n\n") + why));
    }
    default:
        return {};
    }
}

bool ChangesModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    // Only the check state can be set, and never while busy. The mark is stored as pending before
    // toggled is emitted, so a slot that reads the model sees the new mark.
    if (role != Qt::CheckStateRole || !index.isValid() || m_busy)
        return false;
    const bool staged = value.toInt() == Qt::Checked;
    // Taken as a copy before the signals, so the toggled argument stays valid even if a slot
    // replaces the list.
    const GitChange change = m_changes.at(index.row());
    m_pending.insert(index.row(), staged);
    emit dataChanged(index, index, {Qt::CheckStateRole});
    emit toggled(change, staged);
    return true;
}

} // namespace corvant
