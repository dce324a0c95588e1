/*
 * Reads curve-file lines. An apostrophe marks a header whose name lies between apostrophes; data
 * lines are cut into 10-character fields, which LenientNumber reads after dropping every blank.
 */
#include "core/text/CurveLine.h"

#include "network/number_text.h"

namespace ombreval::core {

namespace {
constexpr int kFieldWidth = 10;
}

bool IsCurveHeader(const QString& line) { return line.contains(u'\''); }

QString CurveHeaderName(const QString& line) {
  const qsizetype first = line.indexOf(u'\'');
  if (first < 0) return {};
  const qsizetype next = line.indexOf(u'\'', first + 1);
  // With no closing apostrophe the name runs to the line's end: "'Q1 x" gives "Q1 x".
  const QString name = next < 0 ? line.mid(first + 1) : line.mid(first + 1, next - first - 1);
  return name.trimmed();
}

double LenientNumber(const QString& text) {
  QString packed = text;
  packed.remove(u' ');
  return network::TextToNumber(packed.toStdString());
}

double CurveField(const QString& line, int field) {
  if (field < 1) return 0.0;
  // Field 2 is mid(10, 10), characters 11 to 20; a field beyond the line's end is empty and reads
  // 0.
  return LenientNumber(line.mid((field - 1) * kFieldWidth, kFieldWidth));
}

}  // namespace ombreval::core
