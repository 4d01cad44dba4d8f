#pragma once

#include <QWidget>

#include <functional>

namespace corvant {

// The dimmed layer under an open navigation drawer: it covers the content, and a click on it
// or Escape closes the drawer (through `onDismiss`).
class DrawerScrim : public QWidget {
    Q_OBJECT
public:
    explicit DrawerScrim(QWidget* parent = nullptr);
    std::function<void()> onDismiss;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace corvant
