#include "CorvantVersion.h"
#include "platform/Display.h"
#include "platform/ProcessPlatform.h"
#include "platform/desktop/HostWindow.h"
#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"
#include "shell/state/InstanceChannel.h"
#include "shell/state/SettingsFile.h"
#include "shell/state/StartOptions.h"
#include "ui/theme/Icons.h"

#include <QApplication>
#include <QScreen>

#include <cstdio>

namespace {

QStringList processArguments(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    return arguments;
}

} // namespace

int main(int argc, char** argv) {
    using namespace corvant;
    platform::attachHostConsole();
    // Before any display is needed: --help and --version work in a bare terminal.
    const StartOptions options =
        parseStartOptions(processArguments(argc, argv), terminalLanguage());
    if (options.action != StartOptions::Action::Run) {
        std::fputs(options.output.toLocal8Bit().constData(),
                   options.action == StartOptions::Action::Fail ? stderr : stdout);
        return options.exitCode();
    }
    const QString noDisplay = platform::missingDisplayMessage();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    platform::installChildProcessCleanup();
    QApplication::setApplicationName(QStringLiteral("corvant"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANT_VERSION));
    // The installed desktop entry, so that docks and Wayland match the window to its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("dev.corvant.Corvant"));

    const QString channelName = InstanceChannel::socketName(SettingsFile::folder());
    if (InstanceChannel::handOver(channelName, options.folder))
        return 0;

    // Git starts on the repository and the icon font loads while the window is built.
    icons::loadInBackground();
    auto* controller = new AppController;
    controller->prepareStart(options.folder);
    MainWindow window(controller);
    // 1280 × 720 at (10, 10), but never larger than the screen: a small screen gets the
    // whole of its free area.
    const QRect screen = window.screen()->availableGeometry();
    window.resize(QSize(1280, 720).boundedTo(screen.size() - QSize(20, 20)));
    window.move(screen.topLeft() + QPoint(10, 10));
    window.show();
    platform::followSystemTitleBar(&window);
    InstanceChannel channel;
    // Without the channel the program still works; a later start opens a window of its own.
    channel.listen(channelName, [&window](const QString& folder) {
        window.setWindowState((window.windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
        window.raise();
        window.activateWindow();
        window.controller().openFromOutside(folder);
    });
    window.controller().initializeApp(options.folder);
    return QApplication::exec();
}
