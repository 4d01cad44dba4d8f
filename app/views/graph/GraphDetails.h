#pragma once

#include "views/graph/GraphFacts.h"

#include <QColor>
#include <QFont>
#include <QLocale>
#include <QRect>
#include <QSize>

#include <QDateTime>
#include <optional>

class QPainter;

namespace corvant {

struct ThemeColors;

// The text beside a graph node: subject; short hash, author and date; a line of chips.
namespace graphDetails {
inline constexpr int verticalPadding = 5;
inline constexpr int chipHeight = 20;
inline constexpr int chipGap = 5;
inline constexpr int chipPaddingX = 6;
inline constexpr int lineGap = 4;

QFont subjectFont();
QFont hashFont();
QFont metaFont();
QFont chipFont();

// The hash shortened to 7 characters; the local author date as YYYY-MM-DD, empty without one.
QString shortHash(const QString& hash);
QString dateText(const std::optional<QDateTime>& date);
// The chip's colour by its kind.
QColor chipColor(GraphChipKind kind, const ThemeColors& colors);
// The chip's text in the language of `locale`; reference names are shown as git printed them.
QString chipText(const GraphChip& chip, const QLocale& locale);
QSize chipSize(const QString& text);

// Width of the row's line of chips, gaps included; 0 without chips.
int chipsWidth(const GitGraphRow& row, const GraphRowFacts& facts, const QLocale& locale);

// Paints one row's details into `area` (the row minus the graph column). The line of chips
// scrolls on its own: `chipScroll` pixels of it are hidden on the left.
void paint(QPainter& painter, const QRect& area, const GitGraphRow& row, const GraphRowFacts& facts,
           const ThemeColors& colors, const QLocale& locale, int chipScroll = 0);
void paintChip(QPainter& painter, const QRect& box, const QString& text, const QColor& color);
} // namespace graphDetails

} // namespace corvant
