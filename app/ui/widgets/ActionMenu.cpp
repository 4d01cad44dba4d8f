/*
 * Tags actions with a dynamic property. When the menu builds the style option for an entry that is
 * tagged and enabled, it recolours the entry's text roles to the theme's error colour before the
 * style draws it.
 */
#include "ui/widgets/ActionMenu.h"

#include "ui/theme/Theme.h"

#include <QAction>
#include <QStyleOptionMenuItem>

namespace corvant::ui {

namespace {
constexpr char kDestructive[] = "corvantDestructive";
}

void ActionMenu::markDestructive(QAction* action) {
    action->setProperty(kDestructive, true);
}

bool ActionMenu::isDestructive(const QAction* action) {
    return action && action->property(kDestructive).toBool();
}

void ActionMenu::initStyleOption(QStyleOptionMenuItem* option, const QAction* action) const {
    QMenu::initStyleOption(option, action);
    if (!isDestructive(action) || !action->isEnabled())
        return;
    // A disabled entry keeps the greyed text every disabled entry has.
    const QColor error = Theme::colors().error;
    // The Disabled group is left untouched. All four roles are set so that the entry stays red
    // whether or not it is highlighted.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText,
                                         QPalette::HighlightedText})
            option->palette.setColor(group, role, error);
    }
}

} // namespace corvant::ui
