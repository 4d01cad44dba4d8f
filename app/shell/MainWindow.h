#pragma once

#include <QMainWindow>

namespace corvant {

// The program's one top-level window.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget* parent = nullptr);
};

} // namespace corvant
