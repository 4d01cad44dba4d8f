/*
 * Keeps the full entry list, the recent ids and the query, and rebuilds the visible rows from all
 * three whenever any of them is set. Each visible row holds the index of its entry in the full
 * list, its best match score and the title positions to highlight; entry() and data() read through
 * that index. Every rebuild is wrapped in a model reset, so attached views drop their rows and
 * indices each time.
 */
#include "ui/widgets/PaletteModel.h"

#include <QHash>

#include <algorithm>

namespace corvant {

PaletteModel::PaletteModel(QObject* parent)
    : QAbstractListModel(parent) {}

void PaletteModel::setEntries(QList<PaletteEntry> entries) {
    m_entries = std::move(entries);
    refilter();
}

void PaletteModel::setRecent(QStringList ids) {
    m_recent = std::move(ids);
    refilter();
}

void PaletteModel::setQuery(const QString& query) {
    // The same query returns before the rebuild, so repeating it does not reset attached views.
    if (query == m_query)
        return;
    m_query = query;
    refilter();
}

const PaletteEntry& PaletteModel::entry(int row) const {
    // `row` must lie inside the filtered list; unlike data(), nothing checks it here.
    return m_entries[m_shown[row].entry];
}

void PaletteModel::refilter() {
    beginResetModel();
    m_shown.clear();
    QHash<QString, int> recency;
    // Maps each id to its place in the recent list; QHash::insert replaces, so an id listed twice
    // keeps its later, less recent place.
    for (int i = 0; i < m_recent.size(); ++i)
        recency.insert(m_recent[i], i);
    for (int i = 0; i < m_entries.size(); ++i) {
        const PaletteEntry& entry = m_entries[i];
        std::optional<FuzzyMatch> title = fuzzyMatch(m_query, entry.title);
        std::optional<FuzzyMatch> alias;
        // An empty alias, or one equal to the title, would only repeat the title's match, so it is
        // not tried.
        if (!entry.alias.isEmpty() && entry.alias != entry.title)
            alias = fuzzyMatch(m_query, entry.alias);
        if (!title && !alias)
            continue;
        Shown shown;
        shown.entry = i;
        // A tie goes to the title so its highlight positions survive; when the alias wins (title
        // 40, alias 55 gives score 55) the positions stay empty, since they would index the alias,
        // not the title.
        if (title && (!alias || title->score >= alias->score)) {
            shown.score = title->score;
            shown.positions = title->positions;
        } else {
            shown.score = alias->score;
        }
        m_shown.append(std::move(shown));
    }
    const auto recentRank = [&recency](const PaletteEntry& entry) {
        // Entries never used rank after every recent one.
        return recency.value(entry.id, std::numeric_limits<int>::max());
    };
    // Higher score first, then more recent; stable_sort keeps the given order among rows equal on
    // both, so two entries scoring 30, one at recent place 2 and one unused, show the recent one
    // first.
    std::stable_sort(m_shown.begin(), m_shown.end(), [&](const Shown& a, const Shown& b) {
        if (a.score != b.score)
            return a.score > b.score;
        return recentRank(m_entries[a.entry]) < recentRank(m_entries[b.entry]);
    });
    endResetModel();
}

int PaletteModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(m_shown.size());
}

QVariant PaletteModel::data(const QModelIndex& index, int role) const {
    // Rows past the filtered list answer with an empty value.
    if (!index.isValid() || index.row() >= m_shown.size())
        return {};
    const Shown& shown = m_shown[index.row()];
    const PaletteEntry& entry = m_entries[shown.entry];
    switch (role) {
    case Qt::DisplayRole:
        return entry.title;
    case Qt::ToolTipRole:
        return entry.disabledWhy;
    case Qt::AccessibleTextRole: {
        QString text = entry.title;
        if (!entry.detail.isEmpty())
            text += QStringLiteral(", ") + entry.detail;
        if (!entry.disabledWhy.isEmpty())
            text += QStringLiteral(" (") + entry.disabledWhy + u')';
        return text;
    }
    case DetailRole:
        return entry.detail;
    case DisabledReasonRole:
        return entry.disabledWhy;
    case MatchPositionsRole:
        return QVariant::fromValue(shown.positions);
    case IdRole:
        return entry.id;
    default:
        return {};
    }
}

Qt::ItemFlags PaletteModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Disabled entries stay selectable, so the keyboard can reach them and read why.
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

} // namespace corvant
