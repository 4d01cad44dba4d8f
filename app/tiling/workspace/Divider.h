#pragma once

#include <QAbstractSlider>
#include <QColor>

#include <functional>

namespace corvant {

// A 10-pixel band between two groups or two sections that resizes them: dragging moves the
// ratio with the pointer, the arrow keys and the accessibility increase / decrease actions step
// it by 0.05. It is a slider (25 … 75 %) so that screen readers read and change its value.
class Divider : public QAbstractSlider {
    Q_OBJECT
public:
    // `across`: the band lies across the x axis (a vertical band, dragged sideways).
    explicit Divider(QWidget* parent = nullptr);

    void setAcross(bool across);
    bool across() const { return m_across; }
    // The ratio shown, without signalling.
    void showRatio(double ratio);
    // The extent a whole ratio of 1 spans, so a drag moves the band with the pointer.
    void setDividedExtent(double extent) { m_dividedExtent = extent; }
    void setColor(const QColor& color);

    // A drag moved the ratio to this value.
    std::function<void(double ratio)> onDrag;
    // The drag ended.
    std::function<void()> onDragEnd;
    // A keyboard or accessibility step of ±0.05.
    std::function<void(double delta)> onStep;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    bool m_across = true;
    bool m_dragging = false;
    bool m_showing = false;
    double m_pressRatio = 0.5;
    double m_pressPosition = 0;
    double m_dividedExtent = 1;
    QColor m_color;
};

} // namespace corvant
