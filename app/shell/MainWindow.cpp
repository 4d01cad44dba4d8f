/*
 * Gives the main window its title and, as its only central widget, a centred plain-text label with
 * that same name, drawn demi-bold at two and a half times the label's default point size.
 */
#include "shell/MainWindow.h"

#include <QLabel>

namespace corvant {

MainWindow::MainWindow(QWidget* parent)
    : QMainWindow(parent) {
    setObjectName(QStringLiteral("main-window"));
    setWindowTitle(QStringLiteral("Corvant"));
    auto* placeholder = new QLabel(QStringLiteral("Corvant"), this);
    placeholder->setObjectName(QStringLiteral("placeholder"));
    placeholder->setTextFormat(Qt::PlainText);
    placeholder->setAlignment(Qt::AlignCenter);
    QFont font = placeholder->font();
    font.setPointSizeF(font.pointSizeF() * 2.5);
    font.setWeight(QFont::DemiBold);
    placeholder->setFont(font);
    setCentralWidget(placeholder);
}

} // namespace corvant
