#pragma once

#include <QWidget>

namespace corvant {

// A rounded box on the highest surface-container colour at 45 % opacity that holds a section's
// content with 12 pixels of padding.
class SectionBox : public QWidget {
    Q_OBJECT
public:
    explicit SectionBox(QWidget* content, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvant
