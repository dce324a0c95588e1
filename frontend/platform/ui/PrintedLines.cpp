#include "platform/ui/PrintedLines.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ombreval::ui {

void PaintPrintedLines(QPainter& painter, const QRectF& paper, int resolution,
                       const QStringList& lines, const std::vector<int>& columnTwips,
                       const std::function<void()>& newPage) {
  const double margin = kPrintMarginTwips * resolution / 1440.0;
  // Columns wider together than the paper are drawn smaller, so that every column is printed.
  double scale = 1.0;
  double allColumns = 0.0;
  for (const int twips : columnTwips) allColumns += twips * resolution / 1440.0;
  const double room = paper.width() - 2.0 * margin;
  if (allColumns > room && room > 0.0) scale = room / allColumns;
  const auto place = [&] {
    painter.resetTransform();
    painter.translate(paper.left() + margin, paper.top() + margin);
    painter.scale(scale, scale);
  };
  place();
  const double bottom = (paper.height() - 2.0 * margin) / scale;
  const QFontMetricsF metrics(painter.font(), painter.device());
  const double lineHeight = metrics.lineSpacing();
  const double tabStop = 8.0 * metrics.horizontalAdvance(QLatin1Char('0'));
  const auto columnStart = [&](std::size_t column) {
    double twips = 0.0;
    for (std::size_t i = 0; i < column && i < columnTwips.size(); ++i) twips += columnTwips[i];
    return twips * resolution / 1440.0;
  };

  double y = 0.0;
  for (const QString& line : lines) {
    if (y + lineHeight > bottom && y > 0.0) {
      newPage();
      place();
      y = 0.0;
    }
    const QStringList cells = line.split(QLatin1Char('\t'));
    double x = 0.0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
      const QString& cell = cells[i];
      const double width = metrics.horizontalAdvance(cell);
      if (!columnTwips.empty()) {
        const auto column = static_cast<std::size_t>(i);
        x = columnStart(column);
        // A cell wider than its column is cut at the column's end, as the grid shows it.
        const double end = column < columnTwips.size() ? columnStart(column + 1) : x + width;
        painter.save();
        painter.setClipRect(QRectF(x, y, end - x, lineHeight), Qt::IntersectClip);
        painter.drawText(QPointF(x, y + metrics.ascent()), cell);
        painter.restore();
      } else {
        painter.drawText(QPointF(x, y + metrics.ascent()), cell);
        x = (std::floor((x + width) / tabStop) + 1.0) * tabStop;
      }
    }
    y += lineHeight;
  }
}

}  // namespace ombreval::ui
