/*
 * Gives dialogs a common frame (a title with an optional icon, a body slot and a right-aligned
 * button row) and common keyboard handling. An application-wide event filter sends every key press
 * aimed at the visible dialog or its children to handleKey, so Escape, Enter and the arrows are
 * handled before the focused widget sees them. The title and button labels are kept as source keys
 * and localised again on a locale or language change. showEvent fits the dialog into its owner
 * window and gives the focus to an initial button.
 */
#include "ui/widgets/KeyboardDialog.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/ElidedLabel.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>

namespace corvant {

// Walks from the widget up to its window. It is true when the widget or an ancestor takes typed
// text: a line edit, a spin box, an editable combo box, or a text edit that is not read-only.
// handleKey then leaves the key to it.
bool isInsideTextField(const QWidget* widget) {
    for (const QWidget* w = widget; w; w = w->parentWidget()) {
        if (qobject_cast<const QLineEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w))
            return true;
        if (auto* edit = qobject_cast<const QTextEdit*>(w); edit && !edit->isReadOnly())
            return true;
        if (auto* edit = qobject_cast<const QPlainTextEdit*>(w); edit && !edit->isReadOnly())
            return true;
        if (auto* combo = qobject_cast<const QComboBox*>(w); combo && combo->isEditable())
            return true;
        if (w->isWindow())
            break;
    }
    return false;
}

KeyboardDialog::KeyboardDialog(const QString& title, QWidget* parent)
    : QDialog(parent)
    , m_titleSource(title) {
    setObjectName(QStringLiteral("keyboard-dialog"));
    setWindowModality(Qt::WindowModal);
    ui::installAccessibleNames();

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(style::spacingXl, style::spacingXl - 4, style::spacingXl,
                              style::spacingL);
    outer->setSpacing(style::spacingL);

    auto* header = new QHBoxLayout;
    header->setSpacing(style::spacingM);
    m_icon = new QLabel(this);
    m_icon->hide();
    m_title = new ElidedLabel(QString(), this);
    m_title->setObjectName(QStringLiteral("dialog-title"));
    m_title->setFont(Theme::uiFont(style::fontHeadline, QFont::DemiBold));
    header->addWidget(m_icon);
    header->addWidget(m_title, 1);
    outer->addLayout(header);

    m_body = new QVBoxLayout;
    m_body->setContentsMargins(0, 0, 0, 0);
    outer->addLayout(m_body, 1);

    m_buttonRow = new QHBoxLayout;
    m_buttonRow->setSpacing(style::spacingS);
    m_buttonRow->addStretch(1);
    outer->addLayout(m_buttonRow);

    // Filtering at the application catches keys before child widgets consume them; eventFilter
    // narrows this to the keys of this dialog.
    qApp->installEventFilter(this);
    retranslate();
}

void KeyboardDialog::setPlainTitle(const QString& title) {
    m_titleSource = title;
    m_titleLocalized = false;
    retranslate();
}

QLabel* KeyboardDialog::titleLabel() const {
    return m_title;
}

void KeyboardDialog::setContent(QWidget* content) {
    // The old content is deleted later, not at once, so it may still be running an event when it
    // is replaced.
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    if (content)
        m_body->addWidget(content);
}

void KeyboardDialog::setIcon(const QPixmap& icon) {
    m_icon->setPixmap(icon);
    m_icon->setVisible(!icon.isNull());
}

QPushButton* KeyboardDialog::addButton(const QString& label, ButtonStyle buttonStyle,
                                       std::function<void()> onPress, bool autofocus,
                                       const QString& objectName) {
    auto* button = new QPushButton(this);
    // Without an objectName, the label key names the button, e.g. label "cancel" gives
    // "dialog-button-cancel".
    button->setObjectName(objectName.isEmpty() ? QStringLiteral("dialog-button-") + label
                                               : objectName);
    // No button is default or auto-default, so Enter goes to handleKey and keyPressEvent rather
    // than to QDialog's default-button handling.
    button->setAutoDefault(false);
    button->setDefault(false);
    button->setCursor(Qt::PointingHandCursor);
    if (buttonStyle == ButtonStyle::Filled)
        button->setProperty("buttonStyle", QStringLiteral("filled"));
    else if (buttonStyle == ButtonStyle::Tonal)
        button->setProperty("buttonStyle", QStringLiteral("tonal"));
    button->setProperty("textButton", buttonStyle == ButtonStyle::Text);
    if (onPress)
        connect(button, &QPushButton::clicked, this, [onPress = std::move(onPress)] { onPress(); });
    m_buttonRow->addWidget(button);
    m_buttons.append(button);
    m_buttonLabels.append(label);
    if (autofocus)
        m_autofocus.append(button);
    button->setText(localize(label, locale()));
    return button;
}

QPushButton* KeyboardDialog::addCloseButton(const QString& label) {
    return addButton(label, ButtonStyle::Text, [this] { accept(); });
}

// The first button added with autofocus wins. Otherwise the last enabled text-style button, the
// rightmost in the row, gets the focus; otherwise no button does.
QPushButton* KeyboardDialog::initialFocusButton() const {
    for (QPushButton* button : m_buttons) {
        if (m_autofocus.contains(button))
            return button;
    }
    for (auto it = m_buttons.crbegin(); it != m_buttons.crend(); ++it) {
        if ((*it)->property("textButton").toBool() && (*it)->isEnabled())
            return *it;
    }
    return nullptr;
}

void KeyboardDialog::showEvent(QShowEvent* event) {
    // Never larger than the window it belongs to; the content scrolls inside.
    if (const QWidget* owner = parentWidget() ? parentWidget()->window() : nullptr;
        owner && owner->isVisible()) {
        // The dialog leaves 16 px on each side of its owner, but never shrinks below its minimum
        // size hint; e.g. an 800x600 owner gives at most 768x568, centred on the owner.
        const QSize room = owner->size() - QSize(32, 32);
        const QSize fitted = size().boundedTo(room).expandedTo(minimumSizeHint());
        if (fitted != size())
            resize(fitted);
        const QPoint centre = owner->geometry().center();
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
    QDialog::showEvent(event);
    if (QPushButton* button = initialFocusButton())
        button->setFocus(Qt::OtherFocusReason);
}

bool KeyboardDialog::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !isVisible())
        return false;
    auto* target = qobject_cast<QWidget*>(watched);
    // Only keys aimed at this dialog or its descendants are handled; other windows are left alone.
    if (!target || (target != this && !isAncestorOf(target)))
        return false;
    return handleKey(static_cast<QKeyEvent*>(event));
}

bool KeyboardDialog::handleKey(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        // Escape is consumed even when the close guard refuses, so it never reaches the focused
        // widget.
        if (!m_closeGuard || m_closeGuard())
            reject();
        return true;
    }
    QWidget* focused = QApplication::focusWidget();
    // Text fields keep Enter and the arrow keys for editing.
    if (focused && isAncestorOf(focused) && isInsideTextField(focused))
        return false;
    // A list whose rows act on Enter (property "handlesEnter") keeps the key.
    for (QWidget* w = focused; w && w != this; w = w->parentWidget()) {
        if (w->property("handlesEnter").toBool())
            return false;
    }
    QAbstractButton* focusedButton = nullptr;
    for (QWidget* w = focused; w && w != this; w = w->parentWidget()) {
        if ((focusedButton = qobject_cast<QAbstractButton*>(w)))
            break;
    }
    // The parent walk can leave the dialog when the focus is outside it; a button found there does
    // not count.
    if (focusedButton && !isAncestorOf(focusedButton))
        focusedButton = nullptr;
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        // Enter presses the focused button, or else the last button added. A disabled one swallows
        // the key and does nothing.
        QAbstractButton* button =
            focusedButton ? focusedButton : (m_buttons.isEmpty() ? nullptr : m_buttons.constLast());
        if (button && button->isEnabled())
            button->click();
        return true;
    }
    case Qt::Key_Left:
    case Qt::Key_Right:
        if (!focusedButton)
            return false;
        // The arrow keys move the focus only while a button holds it, to the next or previous
        // widget in the focus chain.
        focusNextPrevChild(event->key() == Qt::Key_Right);
        return true;
    default:
        return false;
    }
}

void KeyboardDialog::keyPressEvent(QKeyEvent* event) {
    // Enter that a text field left unused does not press a default button here.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // Accepting here stops QDialog from pressing a default button on an Enter that a child
        // left unused.
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void KeyboardDialog::closeEvent(QCloseEvent* event) {
    // A refusing close guard also keeps the dialog open when it is closed from the window frame.
    if (m_closeGuard && !m_closeGuard()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void KeyboardDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::LocaleChange || event->type() == QEvent::LanguageChange)
        retranslate();
}

void KeyboardDialog::retranslate() {
    // setPlainTitle clears m_titleLocalized so that its title is shown as given; button labels are
    // always looked up.
    const QString title = m_titleLocalized ? localize(m_titleSource, locale()) : m_titleSource;
    m_title->setFullText(title);
    // An empty title hides the label, so no empty title line shows.
    m_title->setVisible(!title.isEmpty());
    setWindowTitle(title);
    for (int i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setText(localize(m_buttonLabels[i], locale()));
}

} // namespace corvant
