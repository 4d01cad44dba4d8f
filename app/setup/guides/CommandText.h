#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace corvant {

// Commands to type into a terminal: monospace, selectable with the mouse and the keyboard, with
// a button that copies them all to the clipboard.
class CommandText : public QWidget {
    Q_OBJECT
public:
    // `copyLabel` names the copy button (its tooltip and accessible name).
    CommandText(const QString& commands, const QString& copyLabel, QWidget* parent = nullptr);

    QString commands() const { return m_commands; }
    QLabel* label() const { return m_label; }
    QToolButton* copyButton() const { return m_copy; }
    void copy() const;

private:
    QString m_commands;
    QLabel* m_label = nullptr;
    QToolButton* m_copy = nullptr;
};

} // namespace corvant
