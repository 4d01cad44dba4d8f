#pragma once

#include <QComboBox>

namespace corvant {

// A combo box that draws its own drop-down chevron in the theme's colours. The application style
// sheet styles the drop-down area flat, which leaves Qt without an arrow to draw; without one a
// combo box looks like a read-only text field.
class ComboBox : public QComboBox {
    Q_OBJECT
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace corvant
