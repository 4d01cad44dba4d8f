#pragma once

#include "git/GitStashRecords.h"
#include "ui/widgets/RowParts.h"

#include <QListView>

class QMenu;

namespace corvant {

class StashListModel;

// The stash entries as painted rows (only the visible ones cost anything): the entry's name and
// subject, then "View changes", "Apply stash" and a menu of the rest (pop, drop). Nothing acts
// while disabled by setIdle(false). Keyboard: arrows move, Enter views the changes, Ctrl+Enter
// applies, Delete drops (the dialog asks first), the menu key or Shift+F10 opens the menu.
class StashList : public QListView {
    Q_OBJECT
public:
    enum class Part { None, View, Apply, More };

    explicit StashList(QWidget* parent = nullptr);

    // A list with the same hashes keeps the current row and the scroll position.
    void setEntries(const QList<GitStash>& entries);
    const QList<GitStash>& entries() const;
    void setIdle(bool idle);
    bool idle() const;

    // The row of the entry with `hash`, or -1.
    int rowOf(const QString& hash) const;
    // Where a button of a row is, in viewport coordinates.
    QRect partRect(int row, Part part) const;
    // Opens the menu of a row's other actions (object names "stash-pop" and "stash-drop") and
    // returns it; none while not idle.
    QMenu* openMenu(int row);

signals:
    void viewRequested(const GitStash& stash);
    void applyRequested(const GitStash& stash);
    void popRequested(const GitStash& stash);
    void dropRequested(const GitStash& stash);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class StashRowDelegate;
    Part partAt(int row, const QPoint& point) const;
    void act(int row, Part part);

    StashListModel* m_model = nullptr;
    ui::RowParts<Part> m_parts;
};

} // namespace corvant
