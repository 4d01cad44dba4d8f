#pragma once

#include <QProxyStyle>

namespace corvant {

// The toolkit style under the application style sheet: Fusion, with check boxes drawn in the
// theme's colours (rounded box, filled with a check mark when checked).
class AppStyle : public QProxyStyle {
public:
    AppStyle();

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;
};

} // namespace corvant
