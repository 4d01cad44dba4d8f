#pragma once

#include "git/RepositorySnapshot.h"
#include "ui/widgets/RowParts.h"

#include <QListView>

namespace corvant {

class CommitListModel;

// The rows of the history, painted (only the visible ones cost anything): a dot, the subject,
// the hash, author and date, a "view changes" control and a menu button for the commit's
// actions. Compact rows show the view control as an icon alone. Keyboard: arrows move, Enter
// views the changes, the menu key (or Shift+F10) opens the actions.
class CommitListView : public QListView {
    Q_OBJECT
public:
    enum class Part { None, Row, View, Actions };

    explicit CommitListView(CommitListModel* model, QWidget* parent = nullptr);

    void setCompact(bool compact);
    bool compact() const { return m_compact; }
    void setViewEnabled(bool enabled);

    // Where a part of `row` is, in viewport coordinates; and which part is at a point.
    QRect partRect(int row, Part part) const;
    Part partAt(const QPoint& viewportPoint) const;

signals:
    void viewRequested(int row);
    // The actions of `row` were asked for; `at` is where a menu should open (global).
    void actionsRequested(int row, const QPoint& at);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class CommitRowDelegate;
    ui::RowParts<Part> m_parts;
    bool m_compact = false;
    bool m_viewEnabled = true;
};

} // namespace corvant
