/*
 * Shows and sets Git's global commit author name and email, either through two fields that the app
 * writes or through commands the user runs in a terminal. A pair of radio buttons switches between
 * the two pages. The state lives in a few fields (m_busy, m_terminalMode, m_configured,
 * m_errorText, m_closed), and render() sets every widget from them. read() and save() run the
 * GitService call in the background, keep m_busy set while it runs, and drop the reply when the
 * dialog has already closed. The dialog reads the current identity as soon as it is built, to fill
 * the fields.
 */
#include "setup/guides/GitIdentityDialog.h"

#include "git/GitError.h"
#include "git/GitInit.h"
#include "git/GitService.h"
#include "setup/guides/CommandText.h"
#include "ui/async/Async.h"
#include "ui/i18n/Localisation.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/Accessibility.h"
#include "ui/widgets/DialogScroll.h"
#include "ui/widgets/Ui.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QVBoxLayout>

namespace corvant {

namespace {

// Shared by the email placeholder and the terminal commands, so both show the same example.
const QString exampleEmail = QStringLiteral("name@example.com");

// The label is the field's buddy, so its mnemonic focuses the field, and the same text becomes the
// field's accessible name.
QLabel* fieldLabel(const QString& text, QLineEdit* field) {
    auto* label = ui::label(text, "strong");
    label->setBuddy(field);
    field->setAccessibleName(text);
    return label;
}

} // namespace

QString GitIdentityDialog::terminalCommands() {
    // The first two commands set the values. After a blank line, the last two print what Git now
    // holds, so the user can check the result.
    return QStringLiteral("git config --global user.name \"Your name\"\n"
                          "git config --global user.email \"") +
           exampleEmail +
           QStringLiteral("\"\n\n"
                          "git config --global --get user.name\n"
                          "git config --global --get user.email");
}

bool GitIdentityDialog::acceptableIdentity(const QString& name, const QString& email) {
    // Rejected characters are the control characters 0x00 to 0x1f (newline and tab among them),
    // DEL and the angle brackets. Trimming only decides emptiness; save() writes the untrimmed
    // strings. Example: a name of only spaces fails, and so does an email containing a newline.
    static const QRegularExpression forbidden(QStringLiteral("[\\x00-\\x1f\\x7f<>]"));
    return !name.trimmed().isEmpty() && !email.trimmed().isEmpty() && !name.contains(forbidden) &&
           !email.contains(forbidden);
}

QString GitIdentityDialog::text(const char16_t* russian, const char16_t* ukrainian,
                                const char16_t* english) const {
    // Passes the three translations to setupText together with the dialog's locale, and setupText
    // chooses among them.
    return setupText(locale(), QString::fromUtf16(russian), QString::fromUtf16(ukrainian),
                     QString::fromUtf16(english));
}

GitIdentityDialog::GitIdentityDialog(std::shared_ptr<GitService> git, QWidget* parent)
    : KeyboardDialog(QString(), parent)
    , m_git(std::move(git)) {
    setObjectName(QStringLiteral("git-identity-dialog"));
    setPlainTitle(text(u"Автор коммитов Git", u"Автор комітів Git", u"Git commit author"));
    // The close guard reports false while a git call runs.
    setCloseGuard([this] { return !m_busy; });

    auto* body = new QWidget;
    body->setFixedWidth(580);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingM);

    auto* explanation = ui::label(text(
        u"Это имя и email для подписи авторства коммитов, а не вход в GitHub или GitLab. Corvant "
        u"не отправляет их разработчику: приложение лишь читает и записывает локальную "
        u"конфигурацию Git. Эти данные входят в коммиты и могут стать публичными при публикации "
        u"репозитория. Пароль и токен не нужны.",
        u"Це ім’я та email для зазначення авторства комітів, а не вхід у GitHub чи GitLab. "
        u"Corvant не надсилає їх розробнику: застосунок лише читає й записує локальну "
        u"конфігурацію Git. Ці дані входять до комітів і можуть стати публічними після публікації "
        u"репозиторію. Пароль і токен не потрібні.",
        u"This name and email identify the author of commits; they do not sign you into GitHub "
        u"or GitLab. Corvant does not send them to its developer: it only reads and writes your "
        u"local Git configuration. These details become part of commits and may be public when "
        u"you publish a repository. No password or token is needed."));
    explanation->setObjectName(QStringLiteral("git-identity-explanation"));
    explanation->setWordWrap(true);
    layout->addWidget(explanation);
    auto* note = ui::label(
        text(u"Параметр --global действует для всех репозиториев и Git-клиентов этого "
             u"пользователя. Локальные настройки отдельного репозитория имеют приоритет. "
             u"Существующие коммиты не изменятся.",
             u"Параметр --global діє для всіх репозиторіїв і Git-клієнтів цього користувача. "
             u"Локальні налаштування окремого репозиторію мають пріоритет. Наявні коміти не "
             u"зміняться.",
             u"--global applies to all repositories and Git clients for this user. "
             u"Repository-local settings take priority. Existing commits will not change."),
        "muted");
    note->setWordWrap(true);
    layout->addWidget(note);

    auto* selector = new QHBoxLayout;
    selector->setSpacing(style::spacingL);
    m_inApp = new QRadioButton(text(u"В приложении", u"У застосунку", u"In the app"));
    m_inApp->setObjectName(QStringLiteral("git-identity-in-app"));
    m_inApp->setChecked(true);
    m_inTerminal = new QRadioButton(text(u"В терминале", u"У терміналі", u"In a terminal"));
    m_inTerminal->setObjectName(QStringLiteral("git-identity-in-terminal"));
    // The group keeps the two radio buttons exclusive.
    auto* group = new QButtonGroup(this);
    group->addButton(m_inApp);
    group->addButton(m_inTerminal);
    // Only m_inTerminal is connected: toggled fires on both checking and unchecking, so a switch
    // in either direction reaches setTerminalMode with the new mode.
    connect(m_inTerminal, &QRadioButton::toggled, this, [this](bool on) { setTerminalMode(on); });
    selector->addWidget(m_inApp);
    selector->addWidget(m_inTerminal);
    selector->addStretch(1);
    layout->addLayout(selector);

    m_progress = new QProgressBar;
    m_progress->setObjectName(QStringLiteral("git-identity-progress"));
    // A range of 0 to 0 makes the bar an indeterminate busy indicator.
    m_progress->setRange(0, 0);
    m_progress->setTextVisible(false);
    m_progress->setAccessibleName(localize(QStringLiteral("loading"), locale()));
    layout->addWidget(m_progress);

    auto* appPage = new QWidget;
    m_appPage = appPage;
    auto* appLayout = new QVBoxLayout(appPage);
    appLayout->setContentsMargins(0, 0, 0, 0);
    appLayout->setSpacing(style::spacingXs);
    m_name = new QLineEdit;
    m_name->setObjectName(QStringLiteral("git-author-name"));
    appLayout->addWidget(fieldLabel(text(u"Имя автора", u"Ім’я автора", u"Author name"), m_name));
    appLayout->addWidget(m_name);
    appLayout->addSpacing(style::spacingS);
    m_email = new QLineEdit;
    m_email->setObjectName(QStringLiteral("git-author-email"));
    m_email->setPlaceholderText(exampleEmail);
    m_email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    appLayout->addWidget(fieldLabel(QStringLiteral("Email"), m_email));
    appLayout->addWidget(m_email);
    connect(m_name, &QLineEdit::returnPressed, this,
            [this] { m_email->setFocus(Qt::OtherFocusReason); });
    connect(m_email, &QLineEdit::returnPressed, this, [this] { save(); });
    layout->addWidget(appPage);

    auto* terminalPage = new QWidget;
    m_terminalPage = terminalPage;
    auto* terminalLayout = new QVBoxLayout(terminalPage);
    terminalLayout->setContentsMargins(0, 0, 0, 0);
    terminalLayout->setSpacing(style::spacingS);
    auto* instruction = ui::label(
        text(u"Откройте терминал и выполните команды, заменив примеры своим именем и email. "
             u"Последние две команды проверяют результат. Можно использовать приватный noreply "
             u"email вашего Git-хостинга.",
             u"Відкрийте термінал і виконайте команди, замінивши приклади своїм ім’ям та email. "
             u"Останні дві команди перевіряють результат. Можна використати приватний noreply "
             u"email вашого Git-хостингу.",
             u"Open a terminal and run these commands, replacing the examples with your name and "
             u"email. The last two commands check the result. You can use a private noreply "
             u"email from your Git hosting provider."));
    instruction->setWordWrap(true);
    terminalLayout->addWidget(instruction);
    const QString copyLabel = text(u"Копировать команды", u"Копіювати команди", u"Copy commands");
    auto* commands = new CommandText(terminalCommands(), copyLabel);
    commands->setObjectName(QStringLiteral("git-identity-commands"));
    commands->label()->setFont(Theme::monoFont(14));
    // Wrapping is off so that each command stays on one line, the way it must be typed.
    commands->label()->setWordWrap(false);
    commands->copyButton()->hide(); // the labelled button below copies them
    terminalLayout->addWidget(commands);
    auto* terminalButtons = new QHBoxLayout;
    auto* copy = ui::button(
        copyLabel, [this] { copyCommands(); }, true, "outlined");
    copy->setObjectName(QStringLiteral("git-identity-copy"));
    terminalButtons->addWidget(copy);
    // This button rereads the global identity with verify set, so the outcome is reported as
    // configured or missing.
    m_check = ui::button(
        text(u"Проверить настройки", u"Перевірити налаштування", u"Check settings"),
        [this] { read(true); }, true, "outlined");
    m_check->setObjectName(QStringLiteral("git-identity-check"));
    terminalButtons->addWidget(m_check);
    terminalButtons->addStretch(1);
    terminalLayout->addLayout(terminalButtons);
    m_configuredLine =
        ui::label(text(u"Имя и email настроены в Git.", u"Ім’я та email налаштовані в Git.",
                       u"Name and email are configured in Git."));
    m_configuredLine->setObjectName(QStringLiteral("git-identity-configured"));
    m_configuredLine->setWordWrap(true);
    terminalLayout->addWidget(m_configuredLine);
    layout->addWidget(terminalPage);

    m_error = ui::label(QString(), "error");
    m_error->setObjectName(QStringLiteral("git-identity-error"));
    m_error->setWordWrap(true);
    layout->addWidget(m_error);
    layout->addStretch(1);

    setContent(new DialogScroll(body));

    // The skip action checks m_busy again, in addition to the button's disabled state, before
    // rejecting.
    m_skip = addButton(
        text(u"Продолжить без изменений", u"Продовжити без змін", u"Continue without changes"),
        ButtonStyle::Text,
        [this] {
            if (!m_busy)
                reject();
        },
        false, QStringLiteral("skip-git-identity"));
    m_save = addButton(
        text(u"Сохранить в Git", u"Зберегти в Git", u"Save to Git"), ButtonStyle::Filled,
        [this] { save(); }, false, QStringLiteral("save-git-identity"));
    // render() runs before read(false), which sets m_busy and renders again; the read fills the
    // fields with any identity that is already configured.
    render();
    read(false);
}

void GitIdentityDialog::showEvent(QShowEvent* event) {
    KeyboardDialog::showEvent(event);
    // Focus goes to the name field only on the app page and only when no read is running; a read
    // that finishes later moves the focus itself.
    if (!m_busy && !m_terminalMode)
        m_name->setFocus(Qt::OtherFocusReason);
}

void GitIdentityDialog::done(int result) {
    // m_closed is set before the base class closes the dialog, so replies from git calls still
    // running are dropped and read() refuses to start.
    m_closed = true;
    KeyboardDialog::done(result);
}

void GitIdentityDialog::render() {
    // Every input is disabled while busy.
    m_inApp->setEnabled(!m_busy);
    m_inTerminal->setEnabled(!m_busy);
    m_progress->setVisible(m_busy);
    // Only the page of the chosen way is shown, and only it takes room.
    m_appPage->setVisible(!m_terminalMode);
    m_terminalPage->setVisible(m_terminalMode);
    m_name->setEnabled(!m_busy);
    m_email->setEnabled(!m_busy);
    m_check->setEnabled(!m_busy);
    // The configured line appears only after a check that found both values.
    m_configuredLine->setVisible(m_configured);
    m_error->setText(m_errorText);
    m_error->setVisible(!m_errorText.isEmpty());
    m_skip->setEnabled(!m_busy);
    // Save is hidden on the terminal page, where the user sets the values in a terminal.
    m_save->setVisible(!m_terminalMode);
    m_save->setEnabled(!m_busy);
}

void GitIdentityDialog::setError(const QString& message) {
    m_errorText = message;
    render();
    // Only a non-empty message is announced; an empty one just hides the error line.
    if (!message.isEmpty())
        ui::announce(m_error, message);
}

void GitIdentityDialog::setTerminalMode(bool terminal) {
    // While busy, a change checks the button of the current mode again. That toggles m_inTerminal
    // back, so this method runs again with the mode it already has, passes this guard, and only
    // clears the error and re-renders.
    if (m_busy && terminal != m_terminalMode) {
        // The selector is locked while git runs; put it back.
        (terminal ? m_inApp : m_inTerminal)->setChecked(true);
        return;
    }
    m_terminalMode = terminal;
    // When called with a mode the buttons don't show, the matching button is checked. Its toggled
    // signal calls back with the same mode and changes nothing else.
    if (m_inTerminal->isChecked() != terminal)
        (terminal ? m_inTerminal : m_inApp)->setChecked(true);
    // Switching pages drops any error from the other page.
    m_errorText.clear();
    render();
}

void GitIdentityDialog::copyCommands() {
    // A temporary CommandText built from the same commands places on the clipboard the text the
    // hidden copy button would place; it is destroyed at the end of the statement.
    CommandText(terminalCommands(), QString()).copy();
}

void GitIdentityDialog::read(bool verify) {
    // Nothing starts once the dialog has closed.
    if (m_closed)
        return;
    m_busy = true;
    m_errorText.clear();
    // m_configured is reset at the start of every read, so the configured line stays hidden until
    // this read confirms it.
    m_configured = false;
    render();
    // The background task captures its own shared_ptr copy, which keeps the service alive for the
    // call without capturing this.
    const std::shared_ptr<GitService> git = m_git;
    runInBackground<GitIdentity>(
        this, [git] { return git->globalIdentity(); },
        [this, verify](Outcome<GitIdentity> identity) {
            // A reply that arrives after the dialog closed is ignored.
            if (m_closed)
                return;
            m_busy = false;
            if (!identity.ok()) {
                setError(text(u"Не удалось прочитать настройки Git. Проверьте установку Git и "
                              u"доступ к конфигурации.",
                              u"Не вдалося прочитати налаштування Git. Перевірте встановлення Git "
                              u"і доступ до конфігурації.",
                              u"Could not read Git settings. Check the Git installation and "
                              u"access to its configuration."));
                return;
            }
            // The fields take Git's global values, empty ones included, and replace anything
            // typed.
            m_name->setText(identity.value->name);
            m_email->setText(identity.value->email);
            // Only a check can count as configured, and only when both values are non-empty.
            // Example: a check that finds a name but no email leaves m_configured false and
            // reports the missing value.
            m_configured =
                verify && !identity.value->name.isEmpty() && !identity.value->email.isEmpty();
            if (verify && !m_configured) {
                setError(text(u"Имя или email ещё не настроены.",
                              u"Ім’я або email ще не налаштовані.",
                              u"Name or email is still missing."));
                return;
            }
            render();
            // A successful check announces the configured line. Otherwise, on the app page of a
            // visible dialog, focus goes back to the name field.
            if (m_configured)
                ui::announce(m_configuredLine, m_configuredLine->text());
            else if (!m_terminalMode && isVisible())
                m_name->setFocus(Qt::OtherFocusReason);
        });
}

void GitIdentityDialog::save() {
    // In terminal mode the user sets the values, so save does nothing; the same holds while busy
    // or after closing.
    if (m_busy || m_closed || m_terminalMode)
        return;
    const QString name = m_name->text();
    const QString email = m_email->text();
    if (!acceptableIdentity(name, email)) {
        setError(text(u"Заполните имя и email без переносов строк и символов < >.",
                      u"Заповніть ім’я та email без переносів рядків і символів < >.",
                      u"Enter a name and email without line breaks or < > characters."));
        return;
    }
    // From here until the reply arrives, m_busy disables every input and makes the close guard
    // refuse.
    m_busy = true;
    m_errorText.clear();
    render();
    const std::shared_ptr<GitService> git = m_git;
    runInBackground<GitResult>(
        this, [git, name, email] { return git->configureGlobalIdentity(name, email); },
        [this](Outcome<GitResult> result) {
            if (m_closed)
                return;
            m_busy = false;
            // A failed Outcome means the call itself did not complete; a non-zero exit code is
            // handled below.
            if (!result.ok()) {
                setError(text(u"Ошибка записи. Проверьте настройки Git в терминале.",
                              u"Помилка запису. Перевірте налаштування Git у терміналі.",
                              u"Write failed. Check your Git settings in a terminal."));
                return;
            }
            if (result.value->exitCode == 0) {
                accept();
                return;
            }
            // For a non-zero exit, git's own message follows the localised text on a new line.
            setError(text(u"Не удалось полностью сохранить настройки. Одно из значений могло "
                          u"измениться. Проверьте их в терминале.",
                          u"Не вдалося повністю зберегти налаштування. Одне зі значень могло "
                          u"змінитися. Перевірте їх у терміналі.",
                          u"Could not save all settings. One value may have changed. Check them "
                          u"in your terminal.") +
                     u'\n' + result.value->message());
        });
}

} // namespace corvant
