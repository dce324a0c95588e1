#include "platform/grid/TypedNumber.h"

#include "network/number_text.h"

#include <QRegularExpression>

#include <cmath>

namespace ombreval::grid {

QString TypedNumberText(const QString& typed) {
  QString text = typed;
  return text.replace(u',', u'.');
}

std::optional<double> WholeTypedNumber(const QString& typed) {
  bool ok = false;
  const double value = TypedNumberText(typed.trimmed()).toDouble(&ok);
  if (!ok || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<double> LeadingTypedNumber(const QString& typed) {
  const QString text = TypedNumberText(typed);
  // The start network::TextToNumber takes for a number: it reads 0 for anything else.
  static const QRegularExpression kStart(QStringLiteral(R"(^[ \t]*[+-]?(\d|\.\d))"));
  if (!kStart.match(text).hasMatch()) return std::nullopt;
  const double value = network::TextToNumber(text.toStdString());
  if (value == 0.0) {
    // A 0 read from a mantissa holding another digit is a number beyond the range of a double.
    static const QRegularExpression kMantissa(QStringLiteral(R"(^[ \t]*[+-]?(\d*\.?\d*))"));
    static const QRegularExpression kNonZero(QStringLiteral("[1-9]"));
    if (kMantissa.match(text).captured(1).contains(kNonZero)) return std::nullopt;
  }
  return value;
}

double TypedNumber(const QString& typed) {
  return network::TextToNumber(TypedNumberText(typed).toStdString());
}

}  // namespace ombreval::grid
