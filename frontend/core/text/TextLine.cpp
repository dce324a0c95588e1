/*
 * Reads and writes the text lines of the program's data files, where only the space counts as a
 * blank. SplitFields and GetEline cut a line into fields, and a double quote protects blanks
 * inside a field. The file readers rely on GetLineComment to find the apostrophe-delimited header
 * or key they look for. The writers pad or right-align values into fixed-width fields, and
 * FormatFixed rounds on decimal digits itself.
 */
#include "core/text/TextLine.h"

#include "core/files/ErrorReport.h"
#include "core/files/PathUtilities.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace ombreval::core {
namespace {

const QChar kBlank = QLatin1Char(' ');
const QChar kQuote = QLatin1Char('"');
const QChar kApostrophe = QLatin1Char('\'');

// Strips only leading spaces; tabs are kept.
QString TrimLeft(const QString& text) {
  qsizetype i = 0;
  while (i < text.size() && text[i] == kBlank) ++i;
  return text.mid(i);
}

QString RightAlign(const QString& text, qsizetype width) {
  // Never truncates: a text longer than the width comes back whole, which FixedFieldFor checks
  // for.
  return text.size() >= width ? text : QString(width - text.size(), kBlank) + text;
}

}  // namespace

QString TrimBlanks(const QString& text) {
  qsizetype begin = 0;
  qsizetype end = text.size();
  while (begin < end && text[begin] == kBlank) ++begin;
  while (end > begin && text[end - 1] == kBlank) --end;
  return text.mid(begin, end - begin);
}

std::int16_t SplitFields(ui::UserInterface& ui, const QString& line, QStringList& fields,
                         const QString& separator) {
  // An empty separator means the blank. With the blank as separator, runs of blanks act as one,
  // because the rest is trimmed after each field.
  const QString sep = separator.isEmpty() ? QStringLiteral(" ") : separator;
  const bool blankSeparator = sep == QStringLiteral(" ");
  QString rest = TrimBlanks(line);
  fields.clear();
  std::int16_t count = 0;
  for (;;) {
    // An entry is appended on each pass and the list is cut to count at the end, so on success it
    // holds exactly count fields.
    fields.append(QString());
    rest = TrimBlanks(rest);
    QString field;
    if (rest.startsWith(kQuote)) {
      rest = rest.mid(1);
      const qsizetype close = rest.indexOf(kQuote);
      // A missing closing quote shows the message and returns 0, leaving whatever fields were
      // already filled.
      if (close < 0) {
        ui.messageBox(QStringLiteral("Un 2eme guillemet manque pour l'element ") + rest,
                      ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
        return 0;
      }
      field = rest.left(close);
      // The character after the closing quote is taken as the separator, whatever it is.
      rest = rest.mid(close + 2);
    } else {
      const qsizetype p = rest.indexOf(sep);
      if (p < 0) {
        // The last piece becomes a field only when something is left. "a b" gives "a" then "b", a
        // count of 2.
        if (!rest.isEmpty()) {
          fields[count] = rest;
          ++count;
        }
        fields.resize(count);
        return count;
      }
      // A non-blank separator found at the start yields an empty field: "a,,b" with "," gives "a",
      // "", "b".
      if (!blankSeparator && p == 0) {
        rest = TrimLeft(rest.mid(sep.size()));
      } else {
        field = rest.left(p);
        rest = TrimBlanks(rest.mid(p + sep.size()));
      }
    }
    fields[count] = TrimBlanks(field);
    ++count;
  }
}

// Always fills n positions, padding the list first. Positions beyond the line's end read "0",
// except the last one, which keeps the text it held before, trimmed.
void GetEline(ui::UserInterface& ui, const QString& line, std::int16_t n, QStringList& fields) {
  while (fields.size() < n) fields.append(QString());
  QString rest = line;
  for (std::int16_t i = 1; i <= n; ++i) {
    rest = TrimLeft(rest);
    QString field;
    if (rest.isEmpty()) {
      if (i < n) fields[i - 1] = QStringLiteral("0");
      fields[i - 1] = TrimBlanks(fields[i - 1]);
      continue;
    }
    if (rest.startsWith(kQuote)) {
      rest = rest.mid(1);
      const qsizetype close = rest.indexOf(kQuote);
      if (close < 0) {
        ui.beep();
        ui.messageBox(
            QStringLiteral("Un guillemet manque dans la ligne ") + rest,
            ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
        // On a missing quote the remaining positions keep their earlier contents.
        return;
      }
      field = rest.left(close);
      // Only the closing quote is skipped here; the TrimLeft of the next pass removes the blanks
      // after it.
      rest = rest.mid(close + 1);
    } else {
      const qsizetype blank = rest.indexOf(kBlank);
      if (blank < 0) {
        field = rest;
        rest.clear();
      } else {
        field = rest.left(blank);
        // Only the one blank is skipped; the next pass's TrimLeft removes any further blanks.
        rest = rest.mid(blank + 1);
      }
    }
    fields[i - 1] = TrimBlanks(field);
  }
}

QString GetLineComment(const QString& line, std::int16_t& position) {
  const qsizetype first = line.indexOf(kApostrophe);
  if (first < 0) {
    position = 0;
    return QString();
  }
  // Position is the 1-based place of the first apostrophe, capped at INT16_MAX, and 0 means no
  // comment. For "'Q1'" the position is 1 and the comment is "Q1".
  position = static_cast<std::int16_t>(std::min<qsizetype>(first + 1, INT16_MAX));
  const qsizetype second = line.indexOf(kApostrophe, first + 1);
  const QString comment =
      second < 0 ? line.mid(first + 1) : line.mid(first + 1, second - first - 1);
  return TrimBlanks(comment);
}

QString ReadDataLine(TextLineReader& file, std::int16_t& position, QString& comment) {
  if (file.atEnd()) return QString();
  const QString line = file.readLine();
  // The comment is taken from the trimmed line, so the position counts from its first non-blank
  // character; the line itself is returned untrimmed.
  comment = GetLineComment(TrimBlanks(line), position);
  return line;
}

QString ReadLineComment(TextLineReader& file, std::int16_t& position) {
  if (file.atEnd()) return QString();
  return GetLineComment(TrimBlanks(file.readLine()), position);
}

bool FileStartsWithComment(ui::UserInterface& ui, const QString& path) {
  TextLineReader file;
  if (!file.open(path)) return false;
  while (!file.atEnd()) {
    const QString line = file.readLine();
    // Blank lines are skipped; the first non-blank line alone decides. SplitFields may show its
    // missing-quote box, which is why the user interface is passed in.
    if (TrimBlanks(line).isEmpty()) continue;
    QStringList fields;
    return SplitFields(ui, line, fields) >= 1 && fields[0].startsWith(kApostrophe);
  }
  return false;
}

std::int16_t XtCourbe(ProgramContext& ctx, const QString& name, const QString& source,
                      const QString& destination) {
  TextLineReader file;
  // Return codes: 1 when the source cannot be read, 2 when the curve is missing, too short or
  // cannot be written, and 0 on success.
  if (!FileExists(source) || !file.open(source)) {
    ctx.ui().plain(QStringLiteral("La courbe ") + TrimBlanks(name) +
                   QStringLiteral(" n'est pas lue : fichier ") + source +
                   QStringLiteral(" introuvable"));
    return 1;
  }
  const QString wanted = TrimBlanks(name);
  while (!file.atEnd()) {
    std::int16_t position = 0;
    QString comment;
    const QString header = ReadDataLine(file, position, comment);
    // A header on the file's last line has no data lines to take.
    if (file.atEnd()) break;
    // Lines without an apostrophe, and headers naming another curve, are passed over; names are
    // compared without regard to case.
    if (position == 0 || TrimBlanks(comment).compare(wanted, Qt::CaseInsensitive) != 0) continue;
    QStringList block{header};
    int copied = 0;
    while (!file.atEnd()) {
      const QString line = file.readLine();
      // The next header ends the block. Blank lines are dropped and never copied.
      if (line.contains(kApostrophe)) break;
      if (TrimBlanks(line).isEmpty()) continue;
      block.append(line);
      ++copied;
    }
    // The block is appended in one write, so a failure leaves the destination as it was.
    if (!AppendTextLines(destination, block)) {
      ctx.raise(kErrPathFileAccess, QStringLiteral("Erreur d'accès au fichier : ") + destination);
      ShowErrorReport(ctx, QStringLiteral("La courbe ") + wanted + QStringLiteral(" n'est pas copiée"));
      return 2;
    }
    // The block is written even with fewer than two data lines, but only two or more count as
    // success.
    return copied >= 2 ? 0 : 2;
  }
  return 2;
}

bool FindKeyInFile(ui::UserInterface& ui, const QString& path, const QString& key) {
  TextLineReader file;
  if (!FileExists(path) || !file.open(path)) {
    ui.plain(QStringLiteral("Fichier ") + path +
             QStringLiteral(" introuvable!\nEnregistrer les données et Quitter le programme!"));
    return false;
  }
  const QString wanted = TrimBlanks(key);
  while (!file.atEnd()) {
    std::int16_t position = 0;
    const QString comment = ReadLineComment(file, position);
    // An empty comment never matches, so an empty key is never found.
    if (!comment.isEmpty() && comment.compare(wanted, Qt::CaseInsensitive) == 0) return true;
  }
  return false;
}

// Mode 0 pads on the right, mode 2 on the left, and mode 1 centres with the odd blank on the
// right: "ab", width 5 gives " ab  ". Any other mode adds no padding.
QString AlignText(const QString& text, std::int16_t width, std::int16_t mode) {
  const QString t = TrimBlanks(text);
  const qsizetype w = width < 0 ? 0 : width;
  // A text wider than the field is cut. A negative width counts as 0, so any non-empty text comes
  // back empty, while an empty text still gives one blank.
  if (t.size() > w) return t.left(w);
  if (t.isEmpty()) return QStringLiteral(" ");
  const qsizetype d = w - t.size();
  switch (mode) {
    case 0:
      return t + QString(d, kBlank);
    case 1:
      return QString(d / 2, kBlank) + t + QString(d - d / 2, kBlank);
    case 2:
      return QString(d, kBlank) + t;
    default:
      return t;
  }
}

// A number wider than the width is returned whole, not cut.
QString IntToField(std::int16_t value, std::int16_t width) {
  return RightAlign(QString::number(value), width);
}

QString LongToField(std::int32_t value, std::int32_t width) {
  return RightAlign(QString::number(value), width);
}

QString FormatFixed(double value, std::int16_t width, std::int16_t decimals) {
  const int dec = decimals < 0 ? 0 : decimals;
  // Room is what the integer part and sign may fill before the point: width 8 with 2 decimals
  // leaves 5.
  const qsizetype room = std::max<qsizetype>(static_cast<qsizetype>(width) - dec - 1, 0);
  // A value that is not a number has no place in a data file: it is written as 0.
  if (!std::isfinite(value)) value = 0.0;
  // The value to 15 significant digits, as the number is shown elsewhere, then rounded to the
  // decimals with halves going away from zero.
  char buffer[64];
  // Gives 15 significant digits: 12.345 prints as 1.23450000000000e+01, so the digits are
  // "123450000000000" and the exponent is 1.
  std::snprintf(buffer, sizeof buffer, "%.14e", std::fabs(value));
  QString digits;  // the 15 significant digits
  int exponent = 0;
  {
    const QString text = QString::fromLatin1(buffer);  // d.dddddddddddddde±xx
    digits = text.left(1) + text.mid(2, 14);
    exponent = text.mid(text.indexOf(QLatin1Char('e')) + 1).toInt();
  }
  // Decimal digits of the value: integer digits, then the fraction, padded as needed.
  const int integerCount = exponent + 1;
  QString integerPart;
  QString fraction;
  // A value below 1 gets leading zeros in its fraction: 0.0456 has exponent -2, so the fraction
  // becomes "0456…".
  if (integerCount <= 0) {
    fraction = QString(-integerCount, QLatin1Char('0')) + digits;
  } else if (integerCount >= digits.size()) {
    integerPart = digits + QString(integerCount - digits.size(), QLatin1Char('0'));
  } else {
    integerPart = digits.left(integerCount);
    fraction = digits.mid(integerCount);
  }
  // Rounds half away from zero on the decimal digits, using only the digit after the last kept
  // one; the sign is added later, so negatives round the same way. 12.345 with 2 decimals gives
  // the digits "1234", rounded to "1235".
  const bool roundUp = fraction.size() > dec && fraction[dec] >= QLatin1Char('5');
  fraction = fraction.left(dec);
  fraction += QString(dec - fraction.size(), QLatin1Char('0'));
  QString number = integerPart + fraction;  // all digits, no point
  if (roundUp) {
    qsizetype i = number.size() - 1;
    for (; i >= 0; --i) {
      if (number[i] == QLatin1Char('9')) {
        number[i] = QLatin1Char('0');
      } else {
        number[i] = QChar(number[i].unicode() + 1);
        break;
      }
    }
    // A carry through all nines adds a leading 1: 9.996 with 2 decimals gives "999", then "1000",
    // printed as 10.00.
    if (i < 0) number.prepend(QLatin1Char('1'));
  }
  QString intDigits = number.left(number.size() - dec);
  const QString decDigits = number.right(dec);
  // Optional digits print nothing for a zero integer part.
  while (!intDigits.isEmpty() && intDigits.front() == QLatin1Char('0')) intDigits.remove(0, 1);
  // The zero test runs on the rounded digits, so -0.004 with 2 decimals prints 0.00 without a
  // minus sign.
  const bool isZero =
      std::all_of(number.begin(), number.end(), [](QChar c) { return c == QLatin1Char('0'); });
  QString integerText = (value < 0 && !isZero ? QStringLiteral("-") : QString()) + intDigits;
  if (integerText.isEmpty()) integerText = QStringLiteral("0");
  // The point is always written, even with 0 decimals. An integer part wider than the room makes
  // the text wider than the width: 12.345 with width 8 gives "   12.35".
  return RightAlign(integerText, room) + QLatin1Char('.') + decDigits;
}

std::optional<QString> FixedFieldFor(double value, std::int16_t width, std::int16_t decimals) {
  if (!std::isfinite(value)) return std::nullopt;
  QString text = FormatFixed(value, width, decimals);
  // Unlike FormatFixed, a value that is not finite or a text wider than the field gives no value.
  // 123456.7 with width 8 and 2 decimals makes 9 characters, so it is refused.
  if (text.size() > width) return std::nullopt;
  return text;
}

}  // namespace ombreval::core
