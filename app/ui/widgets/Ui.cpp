/*
 * Small helpers shared by the interface: factories for labels, buttons, cards and a centred scroll
 * page; text made safe for tooltips and one-line display; clearing layouts and showing freshly
 * added widgets at once; and keeping the focus across a rebuild, by taking focusKey() of the
 * focused control before the rebuild and passing it to restoreFocus() after.
 */
#include "ui/widgets/Ui.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QScrollArea>
#include <QStyle>
#include <QVBoxLayout>

namespace corvant::ui {

void setRole(QWidget* widget, const char* role) {
    widget->setProperty("role", QString::fromLatin1(role));
    // Style sheet rules that select on a property are not reapplied when it changes; unpolishing
    // and polishing again makes the new role take effect.
    widget->style()->unpolish(widget);
    widget->style()->polish(widget);
}

QLabel* label(const QString& text, const char* role, QWidget* parent) {
    auto* result = new QLabel(parent);
    result->setTextFormat(Qt::PlainText);
    result->setText(text);
    if (role)
        result->setProperty("role", QString::fromLatin1(role));
    return result;
}

QString plainToolTip(const QString& text) {
    // An empty text gives an empty tooltip, so none shows.
    if (text.isEmpty())
        return {};
    // Escaping keeps markup in the text literal, the paragraph makes Qt treat the tooltip as rich
    // text, and pre-wrap keeps its spaces and line breaks.
    return QStringLiteral("<p style=\"white-space: pre-wrap\">") + text.toHtmlEscaped() +
           QStringLiteral("</p>");
}

QString oneLineName(const QString& name) {
    QString shown;
    shown.reserve(name.size());
    for (const QChar c : name) {
        const char16_t u = c.unicode();
        // Line feed, next line (U+0085), line separator and paragraph separator all become ⏎.
        if (u == u'\n' || u == 0x85 || u == 0x2028 || u == 0x2029)
            shown += u'⏎';
        else if (u < 0x20)
            shown += QChar(0x2400 + u); // ␉ for a tab, ␍ for a carriage return, …
        else if (u == 0x7f)
            shown += QChar(0x2421); // ␡
        else
            shown += c;
    }
    return shown;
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
    // The same value is set under both property names the style sheet may select on.
    result->setProperty("buttonStyle", QString::fromLatin1(kind));
    if (!action)
        result->setToolTip(notAvailableYet(QLocale()));
    result->setEnabled(enabled && static_cast<bool>(action));
    result->setCursor(Qt::PointingHandCursor);
    // Not an auto-default button, so it does not become a dialog's default and take Enter when it
    // has the focus.
    result->setAutoDefault(false);
    if (action)
        QObject::connect(result, &QPushButton::clicked, result, [action] { action(); });
    return result;
}

ScrollPage centredScrollPage(QWidget* owner, int maxWidth) {
    auto* outer = new QVBoxLayout(owner);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(owner);
    scroll->setObjectName(QStringLiteral("centred-scroll-page"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(0, 0, 0, 0);
    auto* column = new QWidget(page);
    column->setMaximumWidth(maxWidth);
    auto* columnLayout = new QVBoxLayout(column);
    centre->addStretch();
    // The column's stretch of 100 against the two side stretches lets it take the width up to
    // `maxWidth`, after which the stretches share the rest equally and centre it.
    centre->addWidget(column, 100);
    centre->addStretch();
    scroll->setWidget(page);
    outer->addWidget(scroll);
    return {scroll, columnLayout};
}

void clearLayout(QLayout* layout, int keep) {
    // Items are taken from the front, so the last `keep` stay: five items with keep 1 lose the
    // first four.
    while (layout->count() > keep) {
        QLayoutItem* item = layout->takeAt(0);
        if (QWidget* widget = item->widget()) {
            widget->hide(); // gone from sight and from focus searches at once
            widget->deleteLater();
        } else if (QLayout* inner = item->layout())
            clearLayout(inner);
        delete item;
    }
}

void showLaidOutWidgets(QLayout* layout) {
    QWidget* owner = layout->parentWidget();
    // Widgets under a hidden owner will show with it, so nothing is done.
    if (!owner || !owner->isVisible())
        return;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* widget = item->widget()) {
            // A new child is hidden without the explicit show-hide flag; only one hidden by a call
            // to hide() stays hidden.
            if (!(widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide)))
                widget->show();
        } else if (QLayout* inner = item->layout()) {
            showLaidOutWidgets(inner);
        }
    }
}

QString focusKey(const QWidget* widget) {
    if (!widget)
        return {};
    if (!widget->objectName().isEmpty())
        return widget->objectName();
    // A button with no tooltip or accessible name and text "Refresh" gives
    // "QPushButton|||Refresh".
    QString key = QString::fromLatin1(widget->metaObject()->className()) + u'|' +
                  widget->toolTip() + u'|' + widget->accessibleName();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        key += u'|' + button->text();
    return key;
}

bool shownOrAboutTo(const QWidget* widget, const QWidget* root) {
    // New children count as hidden until their first show; only an explicit hide() says no.
    for (; widget && widget != root; widget = widget->parentWidget()) {
        if (widget->isHidden() && widget->testAttribute(Qt::WA_WState_ExplicitShowHide))
            return false;
    }
    // Reaching null instead of `root` means the widget is not under it.
    return widget == root;
}

bool restoreFocus(QWidget* root, const QString& key) {
    if (key.isEmpty())
        return false;
    // Children are searched in findChildren's order; when several share a key, the first found
    // takes the focus.
    const QList<QWidget*> candidates = root->findChildren<QWidget*>();
    for (QWidget* widget : candidates) {
        if (widget->focusPolicy() != Qt::NoFocus && widget->isEnabled() &&
            shownOrAboutTo(widget, root) && focusKey(widget) == key) {
            widget->setFocus(Qt::OtherFocusReason);
            return true;
        }
    }
    return false;
}

double textScale(const QWidget*) {
    return Theme::textScale();
}

} // namespace corvant::ui
