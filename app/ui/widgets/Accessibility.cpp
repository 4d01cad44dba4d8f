#include "ui/widgets/Accessibility.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAccessible>
#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QTextDocumentFragment>

namespace corvant::ui {

namespace {

// Marks a name this filter gave, so it may be replaced when what it came from changes.
constexpr char derivedProperty[] = "corvantDerivedAccessibleName";

// Text a screen reader can say: letters or digits, not only symbols.
bool readable(const QString& text) {
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isLetterOrNumber(); });
}

QString plainText(const QString& text) {
    if (Qt::mightBeRichText(text))
        return QTextDocumentFragment::fromHtml(text).toPlainText().trimmed();
    return text.trimmed();
}

// Whether a label in the same window names this widget.
bool hasBuddy(const QWidget* widget) {
    const QWidget* window = widget->window();
    const QList<QLabel*> labels = window->findChildren<QLabel*>();
    return std::any_of(labels.cbegin(), labels.cend(),
                       [widget](const QLabel* label) { return label->buddy() == widget; });
}

void applyDerivedName(QWidget* widget) {
    // The property holds the name this filter gave; any other name was set on purpose.
    const QString given = widget->property(derivedProperty).toString();
    const QString current = widget->accessibleName();
    if (!current.isEmpty() && current != given)
        return;
    const QString name = derivedAccessibleName(widget);
    if (name != current)
        widget->setAccessibleName(name);
    widget->setProperty(derivedProperty, name);
}

class AccessibleNames : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Polish:
        case QEvent::Show:
        case QEvent::ToolTipChange:
        case QEvent::LanguageChange:
        case QEvent::LocaleChange:
            if (watched->isWidgetType())
                applyDerivedName(static_cast<QWidget*>(watched));
            break;
        default:
            break;
        }
        return false;
    }
};

} // namespace

QString derivedAccessibleName(const QWidget* widget) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) {
        if (readable(button->text()))
            return {};
        return plainText(button->toolTip());
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(widget)) {
        if (hasBuddy(field))
            return {};
        const QString placeholder = plainText(field->placeholderText());
        return placeholder.isEmpty() ? plainText(field->toolTip()) : placeholder;
    }
    if (qobject_cast<const QAbstractScrollArea*>(widget)) {
        // A scrolling region inside a dialog is named by the dialog; the main window names its
        // regions itself.
        const QWidget* window = widget->window();
        if (window != widget && !qobject_cast<const QMainWindow*>(window))
            return window->windowTitle();
    }
    return {};
}

void installAccessibleNames() {
    static AccessibleNames* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new AccessibleNames(qApp);
    qApp->installEventFilter(filter);
}

void announce(QWidget* source, const QString& text) {
    if (!source || text.isEmpty())
        return;
    QAccessibleEvent event(source, QAccessible::Alert);
    QAccessible::updateAccessibility(&event);
}

} // namespace corvant::ui
