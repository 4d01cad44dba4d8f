#pragma once

#include <memory>

class QWidget;

namespace corvant {

class AppController;
class ScratchpadStore;
struct PaneContext;
struct ShellCommands;

// What the workspace's panes get from the application: its Git service, the classic screen's
// commands, the error log and the notes and photos kept in the settings folder. `parent` hosts
// the dialogs the commands open.
std::shared_ptr<PaneContext> workspacePaneContext(AppController& controller,
                                                  const ShellCommands& commands, QWidget* parent,
                                                  std::shared_ptr<ScratchpadStore> scratchpads);

// The notes and photos of this run, read from the settings folder; files that cannot be read are
// logged as errors and left on disk.
std::shared_ptr<ScratchpadStore> loadScratchpads(AppController& controller);

} // namespace corvant
