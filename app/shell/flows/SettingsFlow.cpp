/*
 * Opens the settings dialog filled from the controller's current choices, and hands its result
 * back to the controller when it closes. The dialog deletes itself on close. The result is applied
 * only if the controller still exists and the dialog produced one.
 */
#include "shell/flows/SettingsFlow.h"

#include "setup/settings/SettingsDialog.h"
#include "shell/state/AppController.h"

#include <QCoreApplication>
#include <QPointer>

namespace corvant::flows {

SettingsDialog* showSettingsDialog(AppController& controller, QWidget* parent) {
    SettingsDialog::Input input;
    const std::optional<bool> dark = controller.darkOverride();
    // No override maps to "system", true to "dark" and false to "light". A missing language
    // preference is likewise shown as "system".
    input.current.themePreference = !dark   ? QStringLiteral("system")
                                    : *dark ? QStringLiteral("dark")
                                            : QStringLiteral("light");
    input.current.languagePreference =
        controller.languagePreference().value_or(QStringLiteral("system"));
    input.current.tilingMode = controller.tilingMode();
    input.current.tilingAppearance = controller.tilingAppearance();
    input.current.tilingShortcuts = controller.tilingShortcuts();
    input.applicationPath = QCoreApplication::applicationFilePath();
    input.git = controller.gitShared();
    auto* dialog = new SettingsDialog(std::move(input), controller.pickers(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QPointer<AppController> owner(&controller);
    // Connected with the controller as context, so the connection is dropped if the controller is
    // destroyed. An empty result applies nothing.
    QObject::connect(dialog, &QDialog::finished, &controller, [owner, dialog] {
        if (owner && dialog->result())
            owner->applySettings(*dialog->result());
    });
    dialog->open();
    return dialog;
}

} // namespace corvant::flows
