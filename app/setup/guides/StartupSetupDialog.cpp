/*
 * Builds the start-up guide in one of two forms, chosen by whether `sshCheck` holds a value.
 * Without it, the guide lists one install line per system. With it, the guide explains the failed
 * SSH access to the remote's host, shows git's or ssh's own message, and gives key, test and
 * fallback steps. Every command sits in a CommandText with a copy label. The object name, icon and
 * first argument of KeyboardDialog switch on the same test, and one filled "gotIt" button accepts
 * the dialog.
 */
#include "setup/guides/StartupSetupDialog.h"

#include "setup/guides/CommandText.h"
#include "ui/i18n/Localisation.h"
#include "ui/i18n/LocalizedText.h"
#include "ui/theme/Icons.h"
#include "ui/theme/Theme.h"
#include "ui/widgets/DialogScroll.h"
#include "ui/widgets/Ui.h"

#include <QLabel>
#include <QVBoxLayout>

namespace corvant {

namespace {

// Each text goes to a word-wrapped LocalizedText; the role is set only when one is passed, so the
// default null leaves the label without a role.
LocalizedText* paragraph(const QString& source, const char* role = nullptr) {
    auto* label = new LocalizedText(source);
    label->setWordWrap(true);
    if (role)
        ui::setRole(label, role);
    return label;
}

} // namespace

// The Windows entry is a download page, not a command, yet it is shown in the same CommandText as
// the commands.
QString StartupSetupDialog::gitForWindowsPage() {
    return QStringLiteral("https://git-scm.com/download/win");
}

// The e-mail in quotes is a sample the user is expected to replace before running it.
QString StartupSetupDialog::keygenCommand() {
    return QStringLiteral("ssh-keygen -t ed25519 -C \"name@example.com\"");
}

StartupSetupDialog::StartupSetupDialog(std::optional<GitSshCheck> sshCheck, QWidget* parent)
    : KeyboardDialog(sshCheck ? QStringLiteral("checkYourSSHConnection")
                              : QStringLiteral("gitNotFound"),
                     parent) {
    // The locale is read once so the copy label is localised with the dialog's own locale.
    const QLocale loc = locale();
    setObjectName(sshCheck ? QStringLiteral("ssh-guide") : QStringLiteral("git-install-guide"));
    setIcon(icons::pixmap(sshCheck ? u"vpn_key" : u"download", 28, Theme::colors().error,
                          devicePixelRatioF()));
    // The install lines append ": " and the system name to this label, giving each copy button a
    // distinct label such as "<copy label>: Fedora"; the SSH commands use it bare.
    const QString copyLabel = localize(QStringLiteral("copyCommand"), loc);

    auto* body = new QWidget;
    // Word-wrapped labels in the body lay out at this fixed width, and the scroll wrapper below
    // holds the body.
    body->setFixedWidth(540);
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(style::spacingS);

    if (!sshCheck) {
        layout->addWidget(paragraph(QStringLiteral("corvantUsesGitToWorkWithRepositoriesInstall")));
        // The array order is the order the systems appear on screen.
        const std::pair<QString, QString> ways[] = {
            {QStringLiteral("Windows"), gitForWindowsPage()},
            {QStringLiteral("macOS"), QStringLiteral("xcode-select --install")},
            {QStringLiteral("Ubuntu / Debian"), QStringLiteral("sudo apt install git")},
            {QStringLiteral("Fedora"), QStringLiteral("sudo dnf install git")},
        };
        for (const auto& [system, command] : ways) {
            layout->addSpacing(style::spacingXs);
            layout->addWidget(ui::label(system, "strong"));
            auto* line = new CommandText(command, copyLabel + QStringLiteral(": ") + system);
            // The system name goes into the object name as written, so spaces and the slash
            // remain, as in "install-Ubuntu / Debian".
            line->setObjectName(QStringLiteral("install-") + system);
            layout->addWidget(line);
        }
    } else {
        // The sentence is assembled from the remote and host and then given whole to
        // LocalizedText.
        layout->addWidget(paragraph(QStringLiteral("Не удалось проверить доступ к remote «") +
                                    sshCheck->remote + QStringLiteral("» по SSH (") +
                                    sshCheck->host +
                                    QStringLiteral("). Проверьте интернет, SSH-ключ и права "
                                                   "доступа к репозиторию.")));
        // The detail label is added only for a non-empty message, and it is selectable so the user
        // can copy the text.
        if (const QString message = sshCheck->result.message(); !message.isEmpty()) {
            // Git's or ssh's own words: shown as they are.
            auto* detail = ui::label(message, "muted");
            detail->setObjectName(QStringLiteral("ssh-guide-detail"));
            detail->setFont(Theme::uiFont(style::fontSmall));
            detail->setWordWrap(true);
            detail->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                            Qt::TextSelectableByKeyboard);
            layout->addWidget(detail);
        }
        layout->addSpacing(style::spacingXs);
        auto* heading = paragraph(QStringLiteral("quickSetup"), "strong");
        layout->addWidget(heading);
        layout->addWidget(paragraph(QStringLiteral("message1CreateAKeyIfYouDoNot")));
        auto* keygen = new CommandText(keygenCommand(), copyLabel);
        keygen->setObjectName(QStringLiteral("ssh-keygen"));
        layout->addWidget(keygen);
        layout->addWidget(paragraph(QStringLiteral("message2AddTheContentsOfSshIdEd25519")));
        // The same host goes into the sentence and the command below, so they always agree: host X
        // gives "ssh -T git@X".
        auto* test =
            paragraph(QStringLiteral("3. Проверьте доступ командой ssh -T git@") + sshCheck->host +
                      QStringLiteral(", затем убедитесь, что remote использует SSH "
                                     "URL."));
        test->setObjectName(QStringLiteral("ssh-guide-test"));
        layout->addWidget(test);
        auto* testCommand =
            new CommandText(QStringLiteral("ssh -T git@") + sshCheck->host, copyLabel);
        testCommand->setObjectName(QStringLiteral("ssh-test-command"));
        layout->addWidget(testCommand);
        layout->addSpacing(style::spacingXs);
        layout->addWidget(paragraph(QStringLiteral("ifYouDoNotWantToConfigureSSH"), "muted"));
    }
    // The stretch keeps the paragraphs packed at the top when there is spare height.
    layout->addStretch(1);

    setContent(new DialogScroll(body));
    addButton(
        QStringLiteral("gotIt"), ButtonStyle::Filled, [this] { accept(); }, true,
        QStringLiteral("startup-guide-got-it"));
}

} // namespace corvant
