#pragma once

#include "git/RepositorySnapshot.h"

#include <QList>
#include <QScrollArea>

namespace corvant {

class ChangeRow;

// The changed files of the working tree: per file a check box that stages or unstages it and a
// row that opens its diff (or the conflict resolver). While busy, nothing reacts.
class ChangesList : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int rowHeight = 48;
    static constexpr int maxHeight = 420;
    // count × 48 × text scale, clamped to 48 … 420.
    static int listHeight(int count, double textScale);

    explicit ChangesList(QWidget* parent = nullptr);

    void setChanges(const QList<GitChange>& changes);
    const QList<GitChange>& changes() const { return m_changes; }
    void setBusy(bool busy);
    bool busy() const { return m_busy; }
    void setTextScale(double scale);

    QList<ChangeRow*> rows() const { return m_rows; }

signals:
    // The check box of `change` was set (true) or cleared (false).
    void toggled(const corvant::GitChange& change, bool staged);
    // The row of `change` was activated.
    void opened(const corvant::GitChange& change);

private:
    void rebuild();

    QList<GitChange> m_changes;
    QList<ChangeRow*> m_rows;
    QWidget* m_body = nullptr;
    bool m_busy = false;
    double m_textScale = 1.0;
};

} // namespace corvant
