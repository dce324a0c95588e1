// Lines of text laid out on printed pages: half an inch (720 twips) from the paper's left and top
// edges, a new page when the next line would pass the bottom margin. A tab moves to the start of
// the next column: the columns' widths, in twips, are given for a grid (columns wider together
// than the paper are drawn smaller, every column printed); without them a tab moves to the next
// stop of 8 characters, and a line longer than the room between the margins goes on over the
// next printed lines.
#pragma once

#include <QRectF>
#include <QStringList>

#include <functional>
#include <vector>

class QPainter;

namespace ombreval::ui {

inline constexpr int kPrintMarginTwips = 720;

// Paints the lines with the painter's font on pages of `paper` (device pixels at `resolution`
// dots per inch); `newPage` is called before each page after the first.
void PaintPrintedLines(QPainter& painter, const QRectF& paper, int resolution,
                       const QStringList& lines, const std::vector<int>& columnTwips,
                       const std::function<void()>& newPage);

}  // namespace ombreval::ui
