#pragma once

#include "git/RepositorySnapshot.h"
#include "ui/widgets/RowParts.h"

#include <QListView>

namespace corvant {

class BranchChipsModel;

// The local branches as painted chips that wrap like words (only the visible ones cost
// anything): the current branch marked and drawn strong, a warning sign before a name that is
// not UTF-8, and a small delete mark on each. A chip switches to its branch; its mark deletes it.
// Neither acts on the current branch or while busy. Keyboard: arrows move, Enter switches,
// Delete deletes. At most `maxRows` rows of chips show; the rest scroll.
class BranchChips : public QListView {
    Q_OBJECT
public:
    // Name: where a chip's text goes (never the answer of a hit test).
    enum class Part { None, Chip, Remove, Name };
    static constexpr int maxRows = 6;

    explicit BranchChips(QWidget* parent = nullptr);

    // The local branches of `branches` (remote ones are left out), in their order.
    void setBranches(const QList<GitBranch>& branches);
    const QList<GitBranch>& branches() const;
    void setBusy(bool busy);
    // Fills the height it is given (a window of its own) instead of fitting its rows of chips,
    // up to maxRows, as it does inside a card.
    void setFillsHeight(bool fills);

    // The row of the branch `name`, or -1.
    int rowOf(const QString& name) const;
    // Where a part of a row's chip is, in viewport coordinates.
    QRect partRect(int row, Part part) const;
    // Whether the branch of `row` can be switched to or deleted now.
    bool actionable(int row) const;

    QSize sizeHint() const override;

signals:
    void checkoutRequested(const QString& branch);
    void deleteRequested(const QString& branch);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    friend class BranchChipDelegate;
    void act(int row, Part part);
    // The part of `row` a click at `at` meets: the delete mark, the chip, or none.
    Part hitPart(int row, const QPoint& at) const;
    void updateHeight();

    BranchChipsModel* m_model = nullptr;
    ui::RowParts<Part> m_parts;
    int m_fitHeight = 0;
    bool m_fillsHeight = false;
};

} // namespace corvant
