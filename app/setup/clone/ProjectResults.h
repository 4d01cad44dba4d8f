#pragma once

// The list of found projects: a model of HostedProject rows and a delegate that paints each as a
// card with a clone button.

#include "setup/hosting/HostedProject.h"

#include <QAbstractListModel>
#include <QStyledItemDelegate>

#include <functional>

namespace corvant {

class ProjectResultsModel : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void setProjects(QList<HostedProject> projects);
    const QList<HostedProject>& projects() const { return m_projects; }
    const HostedProject& project(int row) const { return m_projects.at(row); }

    int rowCount(const QModelIndex& parent = {}) const override;
    // DisplayRole and AccessibleTextRole: the card as one line of text, for screen readers;
    // AccessibleDescriptionRole: the description.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<HostedProject> m_projects;
};

class ProjectCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    // Called when the card's clone button is pressed with the mouse.
    std::function<void(int row)> onClone;

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the clone button of a card painted in `rect` lies.
    QRect cloneButtonRect(const QStyleOptionViewItem& option) const;
};

} // namespace corvant
