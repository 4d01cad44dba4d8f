#pragma once

#include <QString>

class QWidget;

namespace corvant::ui {

// Gives controls that have no accessible name one from what a sighted user sees beside them, in
// the current language, and keeps it current as that changes:
// - a button without readable text (an icon, or a symbol such as "×") takes its tooltip;
// - a text field without a label that names it (a buddy) takes its placeholder.
// A name set on purpose (setAccessibleName) is never replaced. Installs an application-wide
// event filter once; later calls do nothing. Needs a QApplication.
void installAccessibleNames();

// The name the filter would give `widget` now; empty when it would leave the widget alone.
QString derivedAccessibleName(const QWidget* widget);

// Tells assistive technology that `text` just appeared in `source` (a status line, a finished
// operation, an error), so that a screen reader reads it without the user moving focus.
void announce(QWidget* source, const QString& text);

} // namespace corvant::ui
