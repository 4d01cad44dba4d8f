/*
 * Decides whether the focused widget takes typed text by walking from it up through its parents,
 * stopping at the first window. The first line edit, text edit, plain text edit or spin box found
 * decides the answer by its read-only flag. An editable combo box answers yes, while a
 * non-editable one lets the walk continue upward. A null focus gives false.
 */
#include "platform/desktop/KeyEventTranslation.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace corvant::platform {

bool isEditingText(const QWidget* focus) {
    for (const QWidget* widget = focus; widget; widget = widget->parentWidget()) {
        if (const auto* line = qobject_cast<const QLineEdit*>(widget))
            return !line->isReadOnly();
        if (const auto* text = qobject_cast<const QTextEdit*>(widget))
            return !text->isReadOnly();
        if (const auto* plain = qobject_cast<const QPlainTextEdit*>(widget))
            return !plain->isReadOnly();
        if (const auto* spin = qobject_cast<const QAbstractSpinBox*>(widget))
            return !spin->isReadOnly();
        // A non-editable combo box does not end the walk, so an editable ancestor can still count.
        if (const auto* combo = qobject_cast<const QComboBox*>(widget)) {
            if (combo->isEditable())
                return true;
        }
        // The walk stops at the widget's own window, so fields of a parent window never count.
        if (widget->isWindow())
            break;
    }
    return false;
}

} // namespace corvant::platform
