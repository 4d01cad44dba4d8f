#include "platform/Display.h"
#include "shell/AppController.h"
#include "shell/MainWindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
    const QString noDisplay = corvant::platform::missingDisplayMessage();
    if (!noDisplay.isEmpty()) {
        std::fprintf(stderr, "%s\n", noDisplay.toLocal8Bit().constData());
        return 1;
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("corvant"));
    QApplication::setApplicationVersion(QStringLiteral("0.6.0"));

    corvant::MainWindow window;
    window.resize(1280, 720);
    window.move(10, 10);
    window.show();
    window.controller().initializeApp();
    return QApplication::exec();
}
