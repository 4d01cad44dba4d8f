#pragma once

#include "ui/widgets/KeyboardDialog.h"

#include <functional>
#include <optional>

class QLineEdit;

namespace corvant {

class AppController;

// What git or ssh asks for while an action runs, as they word it: a user name, a password or
// token, a key's passphrase, or the confirmation of an unknown host key. A password is typed
// hidden; nothing typed here is kept.
class CredentialDialog : public KeyboardDialog {
    Q_OBJECT
public:
    explicit CredentialDialog(const QString& prompt, QWidget* parent = nullptr);

    // Called once: with the answer, or with nothing when the dialog is cancelled.
    std::function<void(std::optional<QString>)> onAnswer;

    // Whether the prompt asks for something that is shown as typed (a user name, a yes/no).
    static bool isVisibleAnswer(const QString& prompt);

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    QLineEdit* m_answer = nullptr;
    bool m_answered = false;
};

namespace flows {
// Routes the controller's prompts to a CredentialDialog over `window`; cancelling one cancels
// the running action.
void bindCredentialPrompt(AppController& controller, QWidget* window);
} // namespace flows

} // namespace corvant
