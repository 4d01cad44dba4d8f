#pragma once

#include "shell/flows/ShellCommands.h"

#include <QPointer>
#include <QWidget>

class QLabel;
class QPushButton;
class QScrollArea;
class QVBoxLayout;

namespace corvant {

class AppController;

// Shown while no repository is open: open a folder, clone or create one.
class Welcome : public QWidget {
    Q_OBJECT
public:
    Welcome(AppController& controller, const ShellCommands& commands, QWidget* parent = nullptr);
    void render();
    // Updates the running transfer's progress and its Cancel, in place.
    void renderProgress();

private:
    AppController& m_controller;
    const ShellCommands& m_commands;
    QVBoxLayout* m_column = nullptr;
    QScrollArea* m_scroll = nullptr;
    QString m_announcedStatus;
    QPointer<QLabel> m_progressLabel;
    QPointer<QPushButton> m_cancelButton;
};

} // namespace corvant
