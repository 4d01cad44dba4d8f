#pragma once

#include "ui/widgets/KeyboardDialog.h"

#include <memory>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;

namespace corvant {

class GitService;

// Shows and sets the global git author name and e-mail: in the app, or through terminal
// commands the user copies and then checks. It reads the configuration as it opens, with its
// fields locked until the read ends; while it reads or writes, Escape does not close it.
class GitIdentityDialog : public KeyboardDialog {
    Q_OBJECT
public:
    explicit GitIdentityDialog(std::shared_ptr<GitService> git, QWidget* parent = nullptr);

    // The five terminal lines that "Copy commands" puts on the clipboard.
    static QString terminalCommands();
    // Whether the dialog lets a name and e-mail, as typed, go to git: each non-blank and free
    // of control characters, "<" and ">".
    static bool acceptableIdentity(const QString& name, const QString& email);

    bool busy() const { return m_busy; }
    bool terminalMode() const { return m_terminalMode; }
    bool configured() const { return m_configured; }
    // The message at the bottom, empty when none shows.
    QString error() const { return m_errorText; }
    QLineEdit* nameField() const { return m_name; }
    QLineEdit* emailField() const { return m_email; }

    // Reads the configured identity into the fields; with `verify`, also says whether both are
    // set (the terminal tab's check).
    void read(bool verify);
    // Writes both values with git; closes when git stored them.
    void save();
    void setTerminalMode(bool terminal);
    void copyCommands();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QString text(const char16_t* russian, const char16_t* ukrainian, const char16_t* english) const;
    void setError(const QString& message);
    void render();

    std::shared_ptr<GitService> m_git;
    bool m_busy = true;
    bool m_terminalMode = false;
    bool m_configured = false;
    bool m_closed = false;
    QString m_errorText;
    QRadioButton* m_inApp = nullptr;
    QRadioButton* m_inTerminal = nullptr;
    QProgressBar* m_progress = nullptr;
    QWidget* m_appPage = nullptr;
    QWidget* m_terminalPage = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_email = nullptr;
    QPushButton* m_check = nullptr;
    QLabel* m_configuredLine = nullptr;
    QLabel* m_error = nullptr;
    QPushButton* m_skip = nullptr;
    QPushButton* m_save = nullptr;
};

} // namespace corvant
