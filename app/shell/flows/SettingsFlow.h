#pragma once

// The settings dialog over the window, filled from the controller; what it returns on "Save" is
// applied and stored by the controller.

class QWidget;

namespace corvant {

class AppController;
class SettingsDialog;

namespace flows {

SettingsDialog* showSettingsDialog(AppController& controller, QWidget* parent);

} // namespace flows
} // namespace corvant
