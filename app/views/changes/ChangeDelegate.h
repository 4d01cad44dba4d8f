#pragma once

#include <QStyledItemDelegate>

namespace corvant {

// Paints one change of a ChangesModel: the stage check mark, then the path, the status letters
// ("conflict" for a conflict) and an icon (merge for a conflict, eye otherwise). A name that is
// not UTF-8 carries a warning sign. Hover, focus and busy (disabled) are drawn from the option.
class ChangeDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ChangeDelegate(QObject* parent = nullptr);

    void setRowHeight(int height) { m_rowHeight = height; }
    int rowHeight() const { return m_rowHeight; }
    // Where the check mark of a row is; the rest of the row opens the file.
    static QRect checkRect(const QRect& row, const QWidget* widget);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    bool helpEvent(QHelpEvent* event, QAbstractItemView* view, const QStyleOptionViewItem& option,
                   const QModelIndex& index) override;

protected:
    // The view decides what a click does; the default would toggle by the style's geometry.
    bool editorEvent(QEvent*, QAbstractItemModel*, const QStyleOptionViewItem&,
                     const QModelIndex&) override {
        return false;
    }

private:
    int m_rowHeight = 48;
};

} // namespace corvant
