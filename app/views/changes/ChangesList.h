#pragma once

#include "git/RepositorySnapshot.h"

#include <QList>
#include <QListView>

namespace corvant {

class ChangeDelegate;
class ChangesModel;

// The changed files of the working tree, one painted row each (only the visible rows cost
// anything): a check mark that stages or unstages the file, and the rest of the row opens its
// diff (or the conflict resolver). Keyboard: arrows move, Space sets the check mark, Enter opens.
// A new list updates the rows in place. While busy, nothing reacts.
class ChangesList : public QListView {
    Q_OBJECT
public:
    static constexpr int rowHeight = 48;
    static constexpr int maxHeight = 420;
    // count × 48 × text scale, clamped to 48 … 420.
    static int listHeight(int count, double textScale);

    explicit ChangesList(QWidget* parent = nullptr);

    void setChanges(const QList<GitChange>& changes);
    const QList<GitChange>& changes() const;
    ChangesModel* changesModel() const { return m_model; }
    void setBusy(bool busy);
    bool busy() const;
    void setTextScale(double scale);
    // Fills the height it is given instead of fitting its rows (a workspace window).
    void setFillsHeight(bool fills);

    // The row of `path`, or -1.
    int rowOf(const QString& path) const;
    // Where the check mark of `row` is, in viewport coordinates.
    QRect checkRect(int row) const;
    // As a click or a key would: set the check mark of `row`, or open it. Nothing while busy.
    void toggleRow(int row);
    void openRow(int row);

signals:
    // The check mark of `change` was set (true) or cleared (false).
    void toggled(const corvant::GitChange& change, bool staged);
    // The row of `change` was activated.
    void opened(const corvant::GitChange& change);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool event(QEvent* event) override;

private:
    void updateHeight();

    ChangesModel* m_model = nullptr;
    ChangeDelegate* m_delegate = nullptr;
    double m_textScale = 1.0;
    bool m_fillsHeight = false;
    int m_pressedRow = -1;
};

} // namespace corvant
