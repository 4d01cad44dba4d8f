/*
 * Provides dialogs that capture the next key as a new binding. KeyCaptureDialog filters key events
 * aimed at itself or its children, translates each press and release through m_tracker and passes
 * it to feedKey(). feedKey() asks the subclass's decide() for a capture::Outcome, then ignores the
 * key, cancels, shows the refusal text, or stores the outcome and accepts. ShortcutCaptureDialog
 * judges against the taken signatures; ToolKeyCaptureDialog also refuses taken letters.
 */
#include "setup/settings/CaptureDialogs.h"

#include "setup/settings/SettingsTexts.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>

namespace corvant {

// Title and hint are looked up once here; only the refusal text's id is kept, since that text is
// shown later.
KeyCaptureDialog::KeyCaptureDialog(const QString& titleId, const QString& hintId,
                                   const QString& refusalId, const QLocale& locale, QWidget* parent)
    : KeyboardDialog(QString(), parent)
    , m_refusalId(refusalId) {
    setObjectName(QStringLiteral("key-capture-dialog"));
    setLocale(locale);
    setPlainTitle(settings::text(titleId, locale));
    m_line = new QLabel(settings::text(hintId, locale));
    m_line->setObjectName(QStringLiteral("capture-line"));
    m_line->setTextFormat(Qt::PlainText);
    m_line->setWordWrap(true);
    // The fixed width with word wrap makes the longer refusal text wrap rather than widen the
    // dialog.
    m_line->setFixedWidth(430);
    m_line->setFocusPolicy(Qt::StrongFocus);
    m_line->setAccessibleName(m_line->text());
    setContent(m_line);
    addButton(QStringLiteral("cancel"), ButtonStyle::Text, [this] { reject(); });
}

void KeyCaptureDialog::showEvent(QShowEvent* event) {
    KeyboardDialog::showEvent(event);
    // The label takes the focus once the dialog shows, so keys go to a child of the dialog, which
    // eventFilter() needs before it captures them.
    m_line->setFocus(Qt::OtherFocusReason);
}

bool KeyCaptureDialog::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride)
        return KeyboardDialog::eventFilter(watched, event);
    auto* target = qobject_cast<QWidget*>(watched);
    // Keys meant for widgets outside the dialog, or sent while it is hidden, are left unhandled.
    if (!isVisible() || !target || (target != this && !isAncestorOf(target)))
        return false;
    // Every key belongs to the capture: none may trigger a shortcut or press a button.
    event->accept();
    // A ShortcutOverride is only accepted, which stops a shortcut from firing; the press and
    // release that follow are the events fed on.
    if (type != QEvent::ShortcutOverride)
        feedKey(m_tracker.translate(*static_cast<QKeyEvent*>(event), false));
    return true;
}

void KeyCaptureDialog::feedKey(const KeyEventData& event) {
    const capture::Outcome outcome = decide(event);
    switch (outcome.kind) {
    // Ignore leaves the dialog open with its current text.
    case capture::Outcome::Ignore:
        return;
    case capture::Outcome::Cancel:
        // The stored result is cleared before rejecting, so a cancelled dialog never reports a
        // key.
        m_result.reset();
        reject();
        return;
    case capture::Outcome::Refuse:
        // A refusal keeps the dialog open for another key; the refusal text replaces the hint and
        // the accessible name follows it.
        m_refused = true;
        m_line->setText(settings::text(m_refusalId, locale()));
        m_line->setAccessibleName(m_line->text());
        return;
    case capture::Outcome::Binding:
    case capture::Outcome::Letter:
        // Both kinds are stored whole; the caller reads the outcome's kind to apply it.
        m_result = outcome;
        accept();
        return;
    }
}

ShortcutCaptureDialog::ShortcutCaptureDialog(QStringList takenSignatures, const QLocale& locale,
                                             QWidget* parent)
    : KeyCaptureDialog(QStringLiteral("shortcutTitle"), QStringLiteral("shortcutHint"),
                       QStringLiteral("shortcutRefused"), locale, parent)
    , m_taken(std::move(takenSignatures)) {
    setObjectName(QStringLiteral("shortcut-capture-dialog"));
}

capture::Outcome ShortcutCaptureDialog::decide(const KeyEventData& event) const {
    // Only signatures are judged here; there is no letter list.
    return capture::shortcutKey(event, m_taken);
}

ToolKeyCaptureDialog::ToolKeyCaptureDialog(QList<keys::Physical> takenLetters,
                                           QStringList takenSignatures, const QLocale& locale,
                                           QWidget* parent)
    : KeyCaptureDialog(QStringLiteral("toolKeyTitle"), QStringLiteral("toolKeyHint"),
                       QStringLiteral("toolKeyRefused"), locale, parent)
    , m_letters(std::move(takenLetters))
    , m_taken(std::move(takenSignatures)) {
    setObjectName(QStringLiteral("tool-key-capture-dialog"));
}

capture::Outcome ToolKeyCaptureDialog::decide(const KeyEventData& event) const {
    // Judges the key against both the taken letters and the taken signatures.
    return capture::toolKey(event, m_letters, m_taken);
}

} // namespace corvant
