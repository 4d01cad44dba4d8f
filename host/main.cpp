#include "CorvantVersion.h"
#include "platform/Display.h"
#include "platform/ProcessPlatform.h"
#include "shell/screens/MainWindow.h"
#include "shell/state/AppController.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    const QString noDisplay = corvant::platform::missingDisplayMessage();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    corvant::platform::installChildProcessCleanup();
    QApplication::setApplicationName(QStringLiteral("corvant"));
    QApplication::setApplicationVersion(QStringLiteral(CORVANT_VERSION));

    corvant::MainWindow window;
    window.resize(1280, 720);
    window.move(10, 10);
    window.show();
    window.controller().initializeApp();
    return QApplication::exec();
}
