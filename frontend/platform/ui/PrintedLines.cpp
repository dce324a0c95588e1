#include "platform/ui/PrintedLines.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

namespace ombreval::ui {

void PaintPrintedLines(QPainter& painter, const QRectF& paper, int resolution,
                       const QStringList& lines, const std::vector<int>& columnTwips,
                       const std::function<void()>& newPage) {
  const double margin = kPrintMarginTwips * resolution / 1440.0;
  const double left = paper.left() + margin;
  const double top = paper.top() + margin;
  const double bottom = paper.bottom() - margin;
  const QFontMetricsF metrics(painter.font(), painter.device());
  const double lineHeight = metrics.lineSpacing();
  const double tabStop = 8.0 * metrics.horizontalAdvance(QLatin1Char('0'));
  const auto columnStart = [&](std::size_t column) {
    double twips = 0.0;
    for (std::size_t i = 0; i < column && i < columnTwips.size(); ++i) twips += columnTwips[i];
    return left + twips * resolution / 1440.0;
  };

  double y = top;
  for (const QString& line : lines) {
    if (y + lineHeight > bottom && y > top) {
      newPage();
      y = top;
    }
    const QStringList cells = line.split(QLatin1Char('\t'));
    double x = left;
    for (qsizetype i = 0; i < cells.size(); ++i) {
      const QString& cell = cells[i];
      const double width = metrics.horizontalAdvance(cell);
      double next = 0.0;
      if (!columnTwips.empty()) {
        x = columnStart(static_cast<std::size_t>(i));
        // A cell wider than its column is cut at the column's end, as the grid shows it.
        next = columnStart(static_cast<std::size_t>(i) + 1);
        const double room = static_cast<std::size_t>(i) < columnTwips.size() ? next - x : width;
        painter.save();
        painter.setClipRect(QRectF(x, y, room, lineHeight));
        painter.drawText(QPointF(x, y + metrics.ascent()), cell);
        painter.restore();
      } else {
        painter.drawText(QPointF(x, y + metrics.ascent()), cell);
        next = left + (std::floor((x + width - left) / tabStop) + 1.0) * tabStop;
      }
      x = next;
    }
    y += lineHeight;
  }
}

}  // namespace ombreval::ui
