/*
 * Small factories that build widgets tagged with dynamic properties such as "role", "kind" and
 * "card" for styling, plus helpers for emptying layouts and reading the text scale.
 */
#include "shell/Ui.h"
#include "shell/Theme.h"

#include <QApplication>
#include <QLayout>
#include <QStyle>

namespace corvant::ui {

void setRole(QWidget* widget, const char* role) {
    widget->setProperty("role", QString::fromLatin1(role));
    // Style sheets do not re-read property selectors on a widget that is already polished, so the
    // widget is unpolished and polished again for the new role to apply.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QLabel* label(const QString& text, const char* role, QWidget* parent) {
    auto* result = new QLabel(parent);
    result->setTextFormat(Qt::PlainText);
    result->setText(text);
    // A null role leaves the property unset. No re-polish is needed because a fresh label has not
    // been polished yet.
    if (role)
        result->setProperty("role", QString::fromLatin1(role));
    return result;
}

QFrame* card(QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setProperty("card", true);
    frame->setFrameShape(QFrame::NoFrame);
    return frame;
}

QPushButton* button(const QString& text, const std::function<void()>& action, bool enabled,
                    const char* kind, QWidget* parent) {
    auto* result = new QPushButton(text, parent);
    result->setProperty("kind", QString::fromLatin1(kind));
    result->setProperty("buttonStyle", QString::fromLatin1(kind));
    // A button without an action is always disabled, whatever `enabled` says.
    result->setEnabled(enabled && static_cast<bool>(action));
    result->setCursor(Qt::PointingHandCursor);
    // Without this, a QPushButton inside a dialog can become the default and be pressed by Enter.
    result->setAutoDefault(false);
    if (action)
        QObject::connect(result, &QPushButton::clicked, result, [action] { action(); });
    return result;
}

void clearLayout(QLayout* layout) {
    // Items are taken from the front until takeAt returns null. Each item is deleted, and nested
    // layouts are emptied first.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget())
            widget->deleteLater();
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

// The widget argument is ignored; every widget gets the one scale kept by Theme.
double textScale(const QWidget*) {
    return Theme::textScale();
}

} // namespace corvant::ui
