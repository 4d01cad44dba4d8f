#pragma once

#include <QColor>
#include <QWidget>

namespace corvant {

// A small indeterminate progress ring that turns while it is visible.
class Spinner : public QWidget {
public:
    explicit Spinner(int size, QColor color, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void timerEvent(QTimerEvent* event) override;

private:
    QColor m_color;
    int m_angle = 0;
    int m_timer = 0;
};

} // namespace corvant
