#pragma once

#include <QAbstractItemView>
#include <QMouseEvent>

#include <functional>
#include <optional>
#include <utility>

namespace corvant::ui {

// The parts a view paints into its rows (buttons, marks) as the mouse meets them: which one it
// is over, for the hover look, and a click that counts only when the press and the release fall
// on the same part of the same row. `Part{}` is no part.
template <typename Part>
class RowParts {
public:
    // `locate`: the part of `row` at a point of the viewport.
    RowParts(QAbstractItemView* view, std::function<Part(int row, const QPoint& at)> locate)
        : m_view(view)
        , m_locate(std::move(locate)) {}

    int hoverRow() const { return m_hoverRow; }
    Part hoverPart() const { return m_hoverPart; }

    // From the view's mousePressEvent.
    void press(const QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        const int row = m_view->indexAt(at).row();
        m_pressedRow = event->button() == Qt::LeftButton ? row : -1;
        m_pressedPart = m_pressedRow < 0 ? Part{} : m_locate(m_pressedRow, at);
    }

    // From mouseReleaseEvent: the row and the part the release completes a click on, if any.
    std::optional<std::pair<int, Part>> release(const QMouseEvent* event) {
        const QPoint at = event->position().toPoint();
        const int row = m_view->indexAt(at).row();
        const int pressed = std::exchange(m_pressedRow, -1);
        if (event->button() != Qt::LeftButton || row < 0 || row != pressed)
            return std::nullopt;
        const Part part = m_locate(row, at);
        if (part != m_pressedPart)
            return std::nullopt;
        return std::make_pair(row, part);
    }

    // From mouseMoveEvent: the hover follows the mouse, and the pointing hand shows over a part
    // `pointing` says acts.
    void move(const QMouseEvent* event, const std::function<bool(int row, Part part)>& pointing) {
        const QPoint at = event->position().toPoint();
        const int row = m_view->indexAt(at).row();
        const Part part = row < 0 ? Part{} : m_locate(row, at);
        if (row == m_hoverRow && part == m_hoverPart)
            return;
        m_hoverRow = row;
        m_hoverPart = part;
        m_view->viewport()->setCursor(part != Part{} && pointing(row, part) ? Qt::PointingHandCursor
                                                                            : Qt::ArrowCursor);
        m_view->viewport()->update();
    }

    // From viewportEvent: the hover ends when the mouse leaves.
    void viewportEvent(const QEvent* event) {
        if (event->type() == QEvent::Leave)
            leave();
    }
    void leave() {
        if (m_hoverRow < 0 && m_hoverPart == Part{})
            return;
        m_hoverRow = -1;
        m_hoverPart = Part{};
        m_view->viewport()->update();
    }

private:
    QAbstractItemView* m_view;
    std::function<Part(int row, const QPoint& at)> m_locate;
    int m_hoverRow = -1;
    Part m_hoverPart{};
    int m_pressedRow = -1;
    Part m_pressedPart{};
};

} // namespace corvant::ui
