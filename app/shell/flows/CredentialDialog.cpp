/*
 * Shows one prompt from git or ssh with a single answer field and hands the answer back exactly
 * once. The constructor builds the label, field and buttons: Enter and "done" accept, "cancel"
 * rejects. done() turns the result into an optional answer, clears the field, and calls onAnswer
 * only on its first call. bindCredentialPrompt installs the controller's askCredential callback,
 * which opens a self-deleting dialog for each prompt, passes the answer to the reply, and cancels
 * the running operation when there is no answer.
 */
#include "shell/flows/CredentialDialog.h"

#include "shell/state/AppController.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Ui.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace corvant {

CredentialDialog::CredentialDialog(const QString& prompt, QWidget* parent)
    : KeyboardDialog(QStringLiteral("Git"), parent) {
    setObjectName(QStringLiteral("credential-dialog"));
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);
    auto* question = ui::label(prompt.trimmed(), nullptr);
    question->setObjectName(QStringLiteral("credential-prompt"));
    question->setWordWrap(true);
    question->setTextFormat(Qt::PlainText);
    layout->addWidget(question);
    m_answer = new QLineEdit;
    m_answer->setObjectName(QStringLiteral("credential-answer"));
    m_answer->setMinimumWidth(360);
    m_answer->setAccessibleName(prompt.trimmed());
    // A prompt starting with "Username" or containing "(yes/no" is shown as typed; any other
    // prompt, such as one for a password, is masked.
    if (!isVisibleAnswer(prompt))
        m_answer->setEchoMode(QLineEdit::Password);
    question->setBuddy(m_answer);
    layout->addWidget(m_answer);
    setContent(body);
    connect(m_answer, &QLineEdit::returnPressed, this, [this] { accept(); });
    addButton(QStringLiteral("cancel"), ButtonStyle::Text, [this] { reject(); });
    addButton(
        QStringLiteral("done"), ButtonStyle::Text, [this] { accept(); }, false,
        QStringLiteral("credential-submit"));
}

bool CredentialDialog::isVisibleAnswer(const QString& prompt) {
    // Trimmed so leading whitespace does not defeat startsWith; both tests ignore case, so
    // "username:" matches too.
    const QString text = prompt.trimmed();
    return text.startsWith(QLatin1String("Username"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("(yes/no"), Qt::CaseInsensitive);
}

void CredentialDialog::showEvent(QShowEvent* event) {
    KeyboardDialog::showEvent(event);
    // Focus is set after the base showEvent, so typing goes into the answer straight away.
    m_answer->setFocus(Qt::OtherFocusReason);
}

void CredentialDialog::done(int result) {
    // done() can run more than once; only the first call reports, and later calls still reach the
    // base done().
    if (!m_answered) {
        m_answered = true;
        const std::optional<QString> answer =
            result == QDialog::Accepted ? std::optional<QString>(m_answer->text()) : std::nullopt;
        // Cleared so the typed secret does not stay in the widget after the dialog closes.
        m_answer->clear();
        if (onAnswer)
            onAnswer(answer);
    }
    KeyboardDialog::done(result);
}

namespace flows {

void bindCredentialPrompt(AppController& controller, QWidget* window) {
    // QPointers let the stored callback tell whether the controller or window has since been
    // destroyed.
    QPointer<AppController> self(&controller);
    QPointer<QWidget> parent(window);
    controller.askCredential = [self, parent](const QString& prompt, AskpassServer::Reply reply) {
        // With no window left, it replies with nothing at once instead of opening a dialog.
        if (!parent) {
            reply(std::nullopt);
            return;
        }
        auto* dialog = new CredentialDialog(prompt, parent);
        // Each prompt gets a new dialog, which frees itself once closed.
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->onAnswer = [self, reply](std::optional<QString> answer) {
            // Read before the answer is moved into the reply; the operation is cancelled only when
            // there was no answer and the controller still exists.
            const bool cancelled = !answer.has_value();
            reply(std::move(answer));
            if (cancelled && self)
                self->cancelOperation();
        };
        // open() returns at once, and the answer arrives later through onAnswer.
        dialog->open();
    };
}

} // namespace flows

} // namespace corvant
