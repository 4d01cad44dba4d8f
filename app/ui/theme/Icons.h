#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QPixmap>
#include <QStringView>

namespace corvant {

// Glyphs of the bundled Material icon font, by their Material names ("content_copy",
// "visibility", "call_merge", …). An unknown name paints nothing.
namespace icons {

// The icon font at a pixel size; loads the bundled font on first use.
QFont font(int pixelSize);
// The font's code point for a name, or 0 when the name is not one we use.
char16_t codepoint(QStringView name);
QPixmap pixmap(QStringView name, int pixelSize, const QColor& color, qreal devicePixelRatio = 1);
QIcon icon(QStringView name, int pixelSize, const QColor& color);
// True once the font loaded from the resources.
bool available();
// Registers the bundled font on a worker thread (the font database is thread-safe), so that the
// first icons drawn on the UI thread do not wait for it. Needs the application object.
void loadInBackground();

} // namespace icons

} // namespace corvant
