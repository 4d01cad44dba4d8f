#pragma once

#include "tiling/model/TilingShortcuts.h"

#include <QColor>
#include <QHash>
#include <QScrollArea>

class QLabel;
class QMenu;
class QToolButton;

namespace corvant {

class WorkspaceController;

// The band over the canvas: the repository commands on the left, the window chain in the middle
// (previous window, the "Open window" menu, next window), and the canvas and remote commands on
// the right. At least 1100 pixels wide; it scrolls sideways in a narrower window.
class WorkspaceToolbar : public QScrollArea {
    Q_OBJECT
public:
    WorkspaceToolbar(WorkspaceController& controller, QWidget* parent = nullptr);

    // Enables, labels and tooltips from the state now.
    void refresh(bool busy, int unreadErrors, const TilingShortcuts& shortcuts);
    // Background (the accent or the surface) and the colour of what is on it.
    void setColors(const QColor& background, const QColor& foreground);
    // Opens the "Open window" menu under its button; returns it (it deletes itself).
    QMenu* showWindowMenu();
    QToolButton* button(const QString& name) const { return m_buttons.value(name); }

protected:
    void changeEvent(QEvent* event) override;

private:
    QToolButton* addButton(const QString& name, const QString& objectName, const QString& icon,
                           bool withText = false);
    void retranslate();

    WorkspaceController& m_controller;
    QWidget* m_band = nullptr;
    QHash<QString, QToolButton*> m_buttons;
    QLabel* m_badge = nullptr;
    QColor m_foreground;
    bool m_busy = false;
    int m_unread = 0;
    bool m_rows = false;
    bool m_labelled = false;
    TilingShortcuts m_shortcuts;
};

} // namespace corvant
