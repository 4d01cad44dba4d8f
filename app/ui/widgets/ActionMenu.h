#pragma once

#include <QMenu>

namespace corvant::ui {

// A menu that draws the actions marked destructive (markDestructive) in the theme's error
// colour, so an action that throws work away stands apart from its neighbours.
class ActionMenu : public QMenu {
    Q_OBJECT

public:
    using QMenu::QMenu;

    static void markDestructive(QAction* action);
    static bool isDestructive(const QAction* action);

protected:
    void initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const override;
};

} // namespace corvant::ui
