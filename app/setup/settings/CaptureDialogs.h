#pragma once

#include "platform/desktop/KeyEventTranslation.h"
#include "setup/settings/CaptureRules.h"
#include "ui/widgets/KeyboardDialog.h"

#include <QLocale>

#include <optional>

class QLabel;

namespace corvant {

// A small dialog that takes the next acceptable key press as its result. One line of text has
// the keyboard focus and gets every key event (none of them reaches another shortcut); Escape
// or "Cancel" closes it with nothing. A refused key replaces the hint by the refusal text.
class KeyCaptureDialog : public KeyboardDialog {
    Q_OBJECT
public:
    // The accepted key (kind Binding or Letter); none until one is pressed, and after a cancel.
    const std::optional<capture::Outcome>& result() const { return m_result; }
    bool refused() const { return m_refused; }
    QLabel* line() const { return m_line; }

    // One key event as the line receives it.
    void feedKey(const KeyEventData& event);

protected:
    KeyCaptureDialog(const QString& titleId, const QString& hintId, const QString& refusalId,
                     const QLocale& locale, QWidget* parent);
    virtual capture::Outcome decide(const KeyEventData& event) const = 0;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    QString m_refusalId;
    QLabel* m_line = nullptr;
    platform::KeyTracker m_tracker;
    std::optional<capture::Outcome> m_result;
    bool m_refused = false;
};

// Captures a binding for moving, stepping through or acting on windows.
class ShortcutCaptureDialog : public KeyCaptureDialog {
    Q_OBJECT
public:
    ShortcutCaptureDialog(QStringList takenSignatures, const QLocale& locale,
                          QWidget* parent = nullptr);

protected:
    capture::Outcome decide(const KeyEventData& event) const override;

private:
    QStringList m_taken;
};

// Captures what a toolbar entry reacts to: a letter after the shared prefix, or a binding of
// its own.
class ToolKeyCaptureDialog : public KeyCaptureDialog {
    Q_OBJECT
public:
    ToolKeyCaptureDialog(QList<keys::Physical> takenLetters, QStringList takenSignatures,
                         const QLocale& locale, QWidget* parent = nullptr);

protected:
    capture::Outcome decide(const KeyEventData& event) const override;

private:
    QList<keys::Physical> m_letters;
    QStringList m_taken;
};

} // namespace corvant
