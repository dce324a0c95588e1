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
  const auto newPageWhenFull = [&] {
    if (y + lineHeight > bottom && y > 0.0) {
      newPage();
      place();
      y = 0.0;
    }
  };
  const auto nextLine = [&] {
    y += lineHeight;
    newPageWhenFull();
  };
  // Without columns a line longer than the room between the margins goes on over the next
  // printed lines, a little indented, broken after its last blank that fits (within a word that
  // fills a whole line, at the character that would pass the margin): no text runs past the
  // paper's edge. A blank before the punctuation that French sets apart (";", ":", "!", "?") keeps
  // the mark with its words.
  const double right = room / scale;
  const double indent = 2.0 * metrics.horizontalAdvance(QLatin1Char('0'));
  const auto fitting = [&](const QString& text, double from) {
    qsizetype low = 0, high = text.size();
    while (low < high) {
      const qsizetype mid = (low + high + 1) / 2;
      if (from + metrics.horizontalAdvance(text.left(mid)) <= right) low = mid;
      else high = mid - 1;
    }
    if (low > 0 && low < text.size() && text[low - 1].isHighSurrogate()) --low;
    return low;
  };
  const auto breaksAt = [](const QString& text, qsizetype at) {
    if (text[at] != QLatin1Char(' ')) return false;
    return at + 1 >= text.size() || !QStringLiteral(";:!?").contains(text[at + 1]);
  };
  const auto paintWrapped = [&](QString rest, double& x) {
    while (true) {
      const double width = metrics.horizontalAdvance(rest);
      if (x + width <= right || right <= indent) {
        painter.drawText(QPointF(x, y + metrics.ascent()), rest);
        x += width;
        return;
      }
      const qsizetype n = fitting(rest, x);
      qsizetype cut = n;
      if (n < rest.size() && !breaksAt(rest, n)) {
        qsizetype blank = n - 1;
        while (blank > 0 && !breaksAt(rest, blank)) --blank;
        if (blank > 0) {
          cut = blank;
        } else if (x > indent) {
          cut = 0;  // the word starts the next line
        }
      }
      // A character wider than the whole room is printed alone on its line.
      if (cut == 0 && x <= indent) cut = rest.size() > 1 && rest[0].isHighSurrogate() ? 2 : 1;
      if (cut > 0) painter.drawText(QPointF(x, y + metrics.ascent()), rest.left(cut));
      rest = rest.mid(cut);
      while (rest.startsWith(QLatin1Char(' '))) rest.remove(0, 1);
      if (rest.isEmpty()) {
        x = right;  // only blanks were left: the line is full
        return;
      }
      nextLine();
      x = indent;
    }
  };

  for (const QString& line : lines) {
    newPageWhenFull();
    const QStringList cells = line.split(QLatin1Char('\t'));
    double x = 0.0;
    for (qsizetype i = 0; i < cells.size(); ++i) {
      const QString& cell = cells[i];
      if (!columnTwips.empty()) {
        const double width = metrics.horizontalAdvance(cell);
        const auto column = static_cast<std::size_t>(i);
        x = columnStart(column);
        // A cell wider than its column is cut at the column's end, as the grid shows it.
        const double end = column < columnTwips.size() ? columnStart(column + 1) : x + width;
        painter.save();
        painter.setClipRect(QRectF(x, y, end - x, lineHeight), Qt::IntersectClip);
        painter.drawText(QPointF(x, y + metrics.ascent()), cell);
        painter.restore();
      } else {
        paintWrapped(cell, x);
        if (i + 1 < cells.size()) {
          x = (std::floor(x / tabStop) + 1.0) * tabStop;
          if (x >= right) {
            nextLine();
            x = 0.0;
          }
        }
      }
    }
    y += lineHeight;
  }
}

}  // namespace ombreval::ui
