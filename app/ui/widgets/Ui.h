#pragma once

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QString>

#include <functional>

class QLayout;
class QScrollArea;
class QVBoxLayout;

namespace corvant::ui {

// Roles that the application style sheet gives a look: "muted", "error", "section", "title",
// "subtitle", "mono", "strong", "warning" (orange).
void setRole(QWidget* widget, const char* role);

// A plain-text label; never interprets markup.
QLabel* label(const QString& text, const char* role = nullptr, QWidget* parent = nullptr);

// A tooltip that shows `text` exactly as it is: tooltips otherwise guess whether a text is
// markup, so a branch name or a path like "<b>x</b>" would be rendered.
QString plainToolTip(const QString& text);

// A name (path, branch) on one line: a line break becomes "⏎", a tab "␉", a carriage return
// "␍", any other control character its picture (U+2400 onwards), so that a file named with a
// line break shows as one row and its invisible characters can be seen.
QString oneLineName(const QString& name);

// A rounded, bordered surface ("card" in the style sheet).
QFrame* card(QWidget* parent = nullptr);

// A button bound to an action; disabled when the action is missing or `enabled` is false.
// `kind`: "filled", "tonal", "outlined", "text" (style sheet property).
QPushButton* button(const QString& text, const std::function<void()>& action, bool enabled = true,
                    const char* kind = "outlined", QWidget* parent = nullptr);

// A vertically scrolling page filling `owner`, its content a column centred horizontally and at
// most `maxWidth` wide.
struct ScrollPage {
    QScrollArea* scroll = nullptr;
    QVBoxLayout* column = nullptr;
};
ScrollPage centredScrollPage(QWidget* owner, int maxWidth);

// Hides and deletes (later) every item and widget of a layout but the last `keep` items (a final
// stretch, say).
void clearLayout(QLayout* layout, int keep = 0);
// Shows now, rather than on the next turn of the event loop as a layout does, the widgets just
// added to `layout` (and its inner layouts) that were not hidden on purpose, so that the layout
// can be measured at once.
void showLaidOutWidgets(QLayout* layout);

// What identifies a control across a rebuild of its view: the object name, else its class,
// tooltip, accessible name and text.
QString focusKey(const QWidget* widget);
// Whether the widget lies under `root` and is not hidden on purpose (a new child not yet shown
// counts as shown).
bool shownOrAboutTo(const QWidget* widget, const QWidget* root);
// Focuses the first focusable, enabled control under `root` (shown or about to be) with the key.
bool restoreFocus(QWidget* root, const QString& key);

// The text-scale factor of the interface, clamped to 1.0 … 1.5 (Theme::textScale).
double textScale(const QWidget* widget);

} // namespace corvant::ui
