#pragma once

// Every screen and dialog of the program, built against a real repository, ready to show. The
// screenshot tool renders them and the accessibility test walks them, so a dialog added here is
// both seen and checked.

#include "git/RepositorySnapshot.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

namespace corvant {

class AppController;
class GitService;

namespace scenes {

// What the scenes are built from: the engine, the repository's snapshot and a controller with
// the repository open. Construction runs git and waits for the controller (throws GitError).
class Stage {
public:
    explicit Stage(const QString& repository);
    ~Stage();

    GitService& git() const { return *m_git; }
    const RepositorySnapshot& snapshot() const { return m_snapshot; }
    AppController& controller() const { return *m_controller; }
    // An invisible window that scenes use as the parent of their dialogs.
    QWidget* host() const { return m_host.get(); }

private:
    std::shared_ptr<GitService> m_git;
    RepositorySnapshot m_snapshot;
    std::unique_ptr<QWidget> m_host;
    AppController* m_controller = nullptr; // owned by m_host
};

struct Scene {
    QString name;
    // The scene's top-level widget, sized and loaded (waits for its background loads); null when
    // the repository lacks what the scene shows (no changes, no second branch…).
    std::function<std::unique_ptr<QWidget>(Stage&)> make;
};

const QList<Scene>& all();
// The settings dialog and the key capture dialogs (part of all()).
QList<Scene> settingsScenes();

// Runs the event loop until `done` holds or `milliseconds` pass; returns whether it holds.
bool waitUntil(const std::function<bool()>& done, int milliseconds = 15000);

} // namespace scenes
} // namespace corvant
