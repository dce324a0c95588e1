/*
 * Reads the numbers a user types, taking every comma as the decimal point. TypedNumberText swaps
 * the commas, and each reader goes through it before parsing. LeadingNumber does the parsing: it
 * builds a plain digit string for std::from_chars and applies the sign itself, so that a value
 * beyond a double still keeps its sign as infinity or zero. TypedNumberRefusal adds range and
 * decimal checks to WholeTypedNumber and uses CellNumberText to see whether the cell's rounding
 * would change the value typed.
 */
#include "platform/grid/TypedNumber.h"

#include "network/field_decimals.h"
#include "network/number_text.h"

#include <QRegularExpression>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace ombreval::grid {

QString TypedNumberText(const QString& typed) {
  QString text = typed;
  return text.replace(u',', u'.');
}

std::optional<double> WholeTypedNumber(const QString& typed) {
  // The pattern must match the whole trimmed text, with at most one point and only an E exponent,
  // so "1,5D2" and "2,5 mm" are refused here although LeadingNumber would read them.
  static const QRegularExpression kWhole(
      QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([Ee][+-]?\d+)?$)"));
  const QString text = TypedNumberText(typed.trimmed());
  if (!kWhole.match(text).hasMatch()) return std::nullopt;
  const std::optional<double> value = LeadingNumber(text);
  // A whole text beyond a double reaches this line as infinity ("1E999") and is refused; one below
  // the smallest double arrives as 0 and is kept.
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::optional<double> LeadingNumber(const QString& text) {
  static const QRegularExpression kNumber(
      QStringLiteral(R"(^[ \t]*([+-]?)(\d*)(?:\.(\d*))?(?:[EeDd]([+-]?\d+))?)"));
  const QRegularExpressionMatch m = kNumber.match(text);
  const QString whole = m.captured(2);
  const QString fraction = m.captured(3);
  // Every group of the pattern is optional, so a text with no digit on either side of the point
  // ("-", "e5", ",") still matches and is refused here.
  if (!m.hasMatch() || (whole.isEmpty() && fraction.isEmpty())) return std::nullopt;
  const bool negative = m.captured(1) == QStringLiteral("-");
  // A missing whole part becomes "0" and the sign is applied after parsing: "-,5" gives the digits
  // "0.5", then -0.5, and "-0,0" gives -0.0.
  std::string digits = (whole.isEmpty() ? QStringLiteral("0") : whole).toStdString();
  if (!fraction.isEmpty()) digits += "." + fraction.toStdString();
  // The exponent is always written with "e", so a file's "D2" parses like "E2".
  if (!m.captured(4).isEmpty()) digits += "e" + m.captured(4).toStdString();
  double value = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // Overflow and underflow both give this error, so the result is chosen from the place of the
  // first significant digit plus the exponent. "1E999" gives 1 + 999 > 0, so infinity; "1e-999"
  // gives 1 - 999, so 0; "0,0001e5" would give place -3, since the fraction has 3 leading zeros.
  if (error == std::errc::result_out_of_range) {
    // Beyond a double: too large when its first significant digit lies at or above the units.
    const qsizetype leadingZeros = whole.size() - QString(whole).remove(QRegularExpression(
                                                      QStringLiteral("^0+"))).size();
    const qsizetype significantWhole = whole.size() - leadingZeros;
    qsizetype place = significantWhole;  // of the first significant digit, units being 1
    if (significantWhole == 0) {
      place = -(fraction.size() - QString(fraction).remove(QRegularExpression(
                                      QStringLiteral("^0+"))).size());
    }
    const double exponent = m.captured(4).isEmpty() ? 0.0 : m.captured(4).toDouble();
    value = exponent + static_cast<double>(place) > 0.0 ? HUGE_VAL : 0.0;
  } else if (error != std::errc()) {
    return std::nullopt;
  }
  return negative ? -value : value;
}

std::optional<double> LeadingTypedNumber(const QString& typed) {
  // Unlike WholeTypedNumber, there is no whole-text check: text after the number is ignored ("2,5
  // mm" gives 2.5). Infinity is refused, while an underflow to 0 is kept.
  const std::optional<double> value = LeadingNumber(TypedNumberText(typed));
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

double TypedNumber(const QString& typed) {
  return network::TextToNumber(TypedNumberText(typed).toStdString());
}

QString TypedNumberRefusal(const QString& typed, double minimum, double maximum, int decimals) {
  const QString given = typed.trimmed();
  // WholeTypedNumber trims the text itself; `given` is trimmed only so that it can be quoted in
  // the message.
  const std::optional<double> value = WholeTypedNumber(typed);
  if (!value) return QStringLiteral("\"") + given + QStringLiteral("\" n'est pas un nombre");
  // `shown` sets the decimals used to print the limits: 2 when the box keeps as many decimals as
  // typed, and never more than 15.
  const int shown = decimals < 0 ? 2 : std::min(decimals, 15);
  // A number below the smallest double is read 0 while its digits are not all 0 ("1e-999").
  static const QRegularExpression kExponent(QStringLiteral("[EeDd]"));
  static const QRegularExpression kNonZero(QStringLiteral("[1-9]"));
  // Only the digits before the exponent are checked, so "1e-999" is refused as too small while
  // "0e-999" and "0,00" are a plain 0.
  if (*value == 0.0 && given.section(kExponent, 0, 0).contains(kNonZero))
    return given + QStringLiteral(" : nombre trop petit pour être gardé, il serait lu 0");
  if (*value < minimum || *value > maximum) {
    return given + QStringLiteral(" hors limites : de ") + QString::number(minimum, 'f', shown) +
           QStringLiteral(" à ") + QString::number(maximum, 'f', shown);
  }
  // Kept rounded to fewer decimals, it would be another number than the one typed.
  if (decimals < 0 || CellNumberText(*value, shown).toDouble() == *value) return {};
  if (shown == 0) return given + QStringLiteral(" : la cellule ne garde qu'un nombre entier");
  return given + QStringLiteral(" : trop de décimales, la cellule en garde ") +
         QString::number(shown);
}

QString TypedWholeNumberRefusal(const QString& typed, double minimum, double maximum) {
  const std::optional<double> value = WholeTypedNumber(typed);
  // A fractional value is refused with its own message before any range check: "12,5" gives 12.5,
  // which is not 12. A non-number or a whole value falls through to the general refusal with 0
  // decimals.
  if (value && *value != std::trunc(*value)) {
    return QStringLiteral("\"") + typed.trimmed() +
           QStringLiteral("\" n'est pas un nombre entier");
  }
  return TypedNumberRefusal(typed, minimum, maximum, 0);
}

QString CellNumberText(double value, int decimals) {
  return QString::fromStdString(network::FixedText(value, decimals));
}

}  // namespace ombreval::grid
