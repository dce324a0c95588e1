/*
 * Turns one page of a description into a record file of fixed-column text lines, and reads those
 * records back into the structs the drawing uses. CtlCreate scans the page twice. The first pass
 * gathers the paper code, each frame's curve count and its last scale and grid statement. The
 * second pass emits the records through TextField, RightText, WholeField and RealField, which pad
 * each value to its width. Each CtlRead function cuts one record at the same columns its writer
 * uses, so a width changed in a writer must change at the matching reader column, and every column
 * after it shifts.
 */
#include "curves/PageRecordFile.h"

#include "core/context/PendingError.h"
#include "core/files/TextFiles.h"
#include "curves/PageLanguage.h"
#include "platform/ui/UserInterface.h"


#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

namespace ombreval::curves {

namespace {

// Error numbers raised with core::OmbrevalError by this file's refusals; CtlCreate catches each of
// them and shows its description.
constexpr std::int32_t kErrRecordOverflow = 6;
constexpr std::int32_t kErrSubscript = 9;
constexpr std::int32_t kErrPastEnd = 62;

// Refuses a value that does not fit its column; it never returns, so callers need nothing after
// the call.
[[noreturn]] void TooLong(const QString& value, int width) {
  throw core::OmbrevalError(
      kErrRecordOverflow,
      QStringLiteral("valeur trop longue pour sa colonne de %1 caractères : %2").arg(width).arg(value));
}

// Right-aligns text in width characters, so "42" in 5 gives "   42"; a longer text is refused
// rather than cut, unlike TextField.
QString PadLeft(const QString& text, int width) {
  if (text.size() > width) TooLong(text, width);
  return QString(width - text.size(), u' ') + text;
}

// Fields of a record, columns counted from 1, blanks trimmed.
QString Col(const QString& record, int first, int width) {
  // QString::mid gives an empty or shorter string when the columns lie past the end of a short
  // record, so missing trailing fields read as blank.
  return TrimBlanks(record.mid(first - 1, width));
}

// Gives the number readers the text "0" for a blank field, so a blank style, width or colour reads
// as 0.
QString ZeroWhenBlank(const QString& text) { return text.isEmpty() ? QStringLiteral("0") : text; }

}  // namespace

QString TextField(const QString& value, int width) {
  QString text = TrimBlanks(value);
  if (text.isEmpty()) text = QStringLiteral(" ");
  // Long text is cut here, not refused, so it loses its tail without error: a 90-character title
  // in an 80-column field keeps its first 80 characters.
  text = text.left(width);
  return text + QString(width - text.size(), u' ');
}

QString RightText(const QString& value, int width) { return PadLeft(value, width); }

QString WholeField(const QString& fieldText, int width) {
  // The text goes through ReadWhole and is written back as the digits of that whole number, not as
  // typed.
  return PadLeft(QString::number(ReadWhole(fieldText)), width);
}

QString RealField(double value, int width, int decimals) {
  // Infinities and NaN are refused as too long, since no column can hold them.
  if (!std::isfinite(value)) TooLong(QString::number(value), width);
  // The decimal text of the value to 15 significant digits, in plain notation.
  int precision = 0;
  if (value != 0.0) {
    // The precision leaves 15 significant digits: for 123.456, log10 is about 2.09 and its floor
    // is 2, so 12 decimals. Zero keeps precision 0 and prints "0". The clamp gives huge values 0
    // decimals and tiny ones at most 40, which the 400-character buffer can hold.
    precision = 14 - static_cast<int>(std::floor(std::log10(std::fabs(value))));
    precision = std::clamp(precision, 0, 40);
  }
  char buffer[400];
  std::snprintf(buffer, sizeof buffer, "%.*f", precision, value);
  QString text = QString::fromLatin1(buffer);
  const qsizetype point = text.indexOf(u'.');
  QString integerPart = point < 0 ? text : text.left(point);
  QString fraction = point < 0 ? QString() : text.mid(point + 1);
  // The fraction is cut, not rounded, then padded with zeros: 123.456 with 2 decimals keeps "45",
  // giving "  123.45" in width 8, and a text with no point gets "00".
  fraction = fraction.left(decimals);
  fraction += QString(decimals - fraction.size(), u'0');
  // Between -1 and 0 the integer part is "-0", and only the sign is kept: -0.5 in width 8 with 2
  // decimals becomes "    -.50".
  if (integerPart == QStringLiteral("-0")) integerPart = QStringLiteral("-");
  const int integerWidth = width - decimals - 1;
  // The sign and integer part must fit in width - decimals - 1 characters, one being the point:
  // 123456.7 in width 8 with 2 decimals needs 6 of the 5 columns and is refused.
  if (integerPart.size() > integerWidth) TooLong(text, width);
  return QString(integerWidth - integerPart.size(), u' ') + integerPart + u'.' + fraction;
}

namespace {

// Lays out the frame record at the columns CtlReadCadre reads. The number is at 1, the curve count
// at 6, the four limits at 11, 19, 27 and 35, and the title at 43. Three whole fields sit at 123,
// 131 and 139, the title size at 147, f[9] at 155 and f[10] at 163.
QString CadreRecord(const QString& fieldsText, int frameNumber, int curveCount) {
  const QStringList f = KorbaneGetEline(fieldsText, kCadreFields);
  double titleSize = ReadNumber(f[8]);
  // A title size below 0.5 is written as 8.0, so records written here never reach the reader's own
  // default of 6.0, which applies below 0.001.
  if (titleSize < 0.5) titleSize = 8.0;
  return PadLeft(QString::number(frameNumber), 5) + PadLeft(QString::number(curveCount), 5) +
         RealField(ReadNumber(f[0]), 8, 2) + RealField(ReadNumber(f[1]), 8, 2) +
         RealField(ReadNumber(f[2]), 8, 2) + RealField(ReadNumber(f[3]), 8, 2) +
         TextField(f[4], 80) + WholeField(f[5], 8) + WholeField(f[6], 8) + WholeField(f[7], 8) +
         RealField(titleSize, 8, 2) + RealField(ReadNumber(f[9]), 8, 2) + RightText(f[10], 10);
}

QString ScaleLimit(const QString& field) {
  // A limit holding '/' is kept as a 10-character date text, any other as a number with 2
  // decimals; CtlReadEchelle treats the scale as dated only when both limits hold '/'.
  return field.contains(u'/') ? TextField(field, 10) : RealField(ReadNumber(field), 10, 2);
}

QString EchelleRecord(const QString& fieldsText) {
  const QStringList f = KorbaneGetEline(fieldsText, kEchelleFields);
  // The fields are written out of statement order: f[12], the label size, goes to column 67, and
  // f[0] goes to column 160, where the border is read. The columns run 1, 11, 21, 31, 41, 49, 57,
  // 62, 67, 75, 115, 155, 160, 165 and 175, as CtlReadEchelle reads them.
  return ScaleLimit(f[1]) + ScaleLimit(f[2]) + RealField(ReadNumber(f[3]), 10, 2) +
         RealField(ReadNumber(f[4]), 10, 2) + RealField(ReadNumber(f[5]), 8, 3) +
         RealField(ReadNumber(f[6]), 8, 3) + WholeField(f[7], 5) + WholeField(f[8], 5) +
         RealField(ReadNumber(f[12]), 8, 2) + TextField(f[9], 40) + TextField(f[10], 40) +
         TextField(f[11], 5) + TextField(f[0], 5) + TextField(f[13], 10) + TextField(f[14], 10);
}

QString GrilleRecord(const QString& fieldsText) {
  const QStringList f = KorbaneGetEline(fieldsText, kGrilleFields);
  // The columns are 1, 6, 11, 19, 27 and 35, as CtlReadGrille reads them; the last field is
  // written as typed, right-aligned.
  return WholeField(f[0], 5) + WholeField(f[1], 5) + WholeField(f[2], 8) + WholeField(f[3], 8) +
         WholeField(f[4], 8) + RightText(f[5], 10);
}

QString PlotxyRecord(const QString& fieldsText) {
  const QStringList f = KorbaneGetEline(fieldsText, kPlotxyFields);
  // The name is at 1, the file at 81 in 256 columns, and three whole fields at 337, 345 and 353. A
  // fixed 6.00 sits at 361, which CtlReadPlotxy skips. Then come the legend at 369, f[0] at 409,
  // f[7] at 414, and two whole fields at 422 and 430.
  return TextField(f[2], 80) + TextField(f[1], 256) + WholeField(f[4], 8) + WholeField(f[5], 8) +
         WholeField(f[6], 8) + RealField(6.0, 8, 2) + TextField(f[3], 40) + WholeField(f[0], 5) +
         TextField(f[7], 8) + WholeField(f[8], 8) + WholeField(f[9], 8);
}

QString CommentRecordText(const QString& fieldsText) {
  const QStringList f = KorbaneGetEline(fieldsText, kCommentFields);
  // Text parts are cut rather than refused, so only the whole fields at 130, 138 and 146 can fail
  // a comment as too long.
  return TextField(f[0], 8) + TextField(f[1], 8) + TextField(f[2], 8) + TextField(f[3], 5) +
         TextField(f[4], 100) + WholeField(f[5], 8) + WholeField(f[6], 8) + WholeField(f[7], 8) +
         TextField(f[8], 8) + TextField(f[9], 8);
}

// The PLOTXYZ block: its statement, the count line and that many lines of five fields.
void PlotxyzBlock(const QStringList& lines, qsizetype& i, QStringList& out) {
  // On entry i is on the PLOTXYZ line; on return it is on the block's last line, so the caller's
  // loop moves on past the block.
  const QStringList f = KorbaneGetEline(StatementFields(lines[i]), kPlotxyzFields);
  // The header line starts with "$$$  " and takes f[4], f[3], f[1], f[2], f[0] and f[5] in that
  // order.
  out.append(QStringLiteral("$$$  ") + TextField(f[4], 15) + TextField(f[3], 15) +
             RealField(ReadNumber(f[1]), 8, 2) + RealField(ReadNumber(f[2]), 8, 2) +
             RealField(ReadNumber(f[0]), 8, 2) + WholeField(f[5], 5));
  // Each call steps to the next line; running past the last line throws rather than reading
  // outside the list.
  auto next = [&]() -> QString {
    if (++i >= lines.size()) {
      throw core::OmbrevalError(kErrPastEnd,
                                QStringLiteral("Instruction PLOTXYZ incomplète en fin de page"));
    }
    return TrimBlanks(lines[i]);
  };
  const QString countText = KorbaneGetEline(next(), 1)[0];
  // A count of zero or less writes the count line and no field lines.
  const std::int32_t n = ReadWhole(countText);
  out.append(WholeField(countText, 5));
  // Every announced line must be there: a page ending after 3 of 5 lines throws on the fourth.
  for (std::int32_t k = 0; k < n; ++k) {
    const QStringList c = KorbaneGetEline(next(), 5);
    out.append(TextField(c[0], 10) + TextField(c[1], 10) + WholeField(c[2], 5) +
               WholeField(c[3], 5) + WholeField(c[4], 5));
  }
}

// END stops the collection just as ENDPAGE does.
bool IsEndOfPage(Keyword k) { return k == Keyword::EndPage || k == Keyword::End; }

}  // namespace

bool CtlCreate(ui::UserInterface& ui, const QString& pageFile, const QString& recordFile) {
  try {
    QStringList lines;
    // An unreadable page file throws into the catch below, which shows the message and returns
    // false.
    if (!core::ReadTextLines(pageFile, lines)) {
      throw core::OmbrevalError(core::kErrFileNotFound,
                                QStringLiteral("Fichier introuvable : ") + pageFile);
    }
    // 1. Collection: paper, frames with their curve counts and their last scale and grid.
    QString paper;
    int frames = 0;
    // Frames are numbered from 1, so slot 0 of each array stays unused and kMaxFrames + 1 slots
    // hold frames 1 to kMaxFrames.
    std::array<int, kMaxFrames + 1> curveCounts{};
    std::array<QString, kMaxFrames + 1> scaleTexts;
    std::array<QString, kMaxFrames + 1> gridTexts;
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const Keyword k = KeywordOf(lines[i]);
      if (IsEndOfPage(k)) break;
      if (k == Keyword::Page) {
        paper = PaperCode(StatementFields(lines[i]));
      } else if (k == Keyword::Cadre) {
        // The frame past kMaxFrames returns false at once with its own message, outside the catch
        // and before anything is written.
        if (++frames > kMaxFrames) {
          ui.messageBox(QStringLiteral("Dépassement de cadre max ") + QStringLiteral(" ") +
                            QString::number(kMaxFrames),
                        ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
          return false;
        }
        // The inner scan leaves i on the ENDCADRE line, and the outer ++i steps past it. A later
        // ECHELLE or GRILLE in the same frame replaces the earlier one.
        for (++i; i < lines.size(); ++i) {
          const Keyword inner = KeywordOf(lines[i]);
          if (inner == Keyword::EndCadre) break;
          if (inner == Keyword::Plotxy || inner == Keyword::Plotxyz) {
            // PLOTXY and PLOTXYZ each count as one curve, matching the one record or block the
            // second pass writes for each.
            ++curveCounts[static_cast<std::size_t>(frames)];
          } else if (inner == Keyword::Echelle) {
            scaleTexts[static_cast<std::size_t>(frames)] = StatementFields(lines[i]);
          } else if (inner == Keyword::Grille) {
            gridTexts[static_cast<std::size_t>(frames)] = StatementFields(lines[i]);
          }
        }
      }
    }
    // 2. Frames, with their scale, grid and curves.
    QStringList out;
    qsizetype i = 0;
    while (i < lines.size() && KeywordOf(lines[i]) != Keyword::Page) ++i;
    out.append(TextField(paper, 5) + PadLeft(QString::number(frames), 5));
    int frame = 0;
    for (++i; i < lines.size(); ++i) {
      if (KeywordOf(lines[i]) != Keyword::Cadre) continue;
      ++frame;
      const auto f = static_cast<std::size_t>(frame);
      // The frame's scale and grid records always follow its frame record, wherever those
      // statements sit in the frame, because they come from the first pass.
      out.append(CadreRecord(StatementFields(lines[i]), frame, curveCounts[f]));
      out.append(EchelleRecord(scaleTexts[f]));
      out.append(GrilleRecord(gridTexts[f]));
      for (++i; i < lines.size(); ++i) {
        const Keyword k = KeywordOf(lines[i]);
        if (k == Keyword::EndCadre) break;
        if (k == Keyword::Plotxy) {
          out.append(PlotxyRecord(StatementFields(lines[i])));
        } else if (k == Keyword::Plotxyz) {
          // PlotxyzBlock moves i to the block's last line, so this loop's ++i lands on the line
          // after the block.
          PlotxyzBlock(lines, i, out);
        }
      }
    }
    // 3. Comments, from anywhere in the page.
    QStringList comments;
    // Comments are gathered from every line of the file, inside or outside a frame, in file order.
    for (const QString& line : lines) {
      if (KeywordOf(line) != Keyword::Comment) continue;
      // The check runs before appending, so kMaxComments comments pass and the next one throws.
      if (comments.size() == kMaxComments) {
        throw core::OmbrevalError(kErrSubscript,
                                  QStringLiteral("Plus de %1 commentaires dans la page").arg(kMaxComments));
      }
      comments.append(StatementFields(line));
    }
    // The count record tells the reader how many comment records follow.
    out.append(PadLeft(QString::number(comments.size()), 5));
    for (const QString& c : comments) out.append(CommentRecordText(c));
    // The file is written only here, after every record is built, so any refusal above leaves
    // recordFile unwritten.
    if (!core::WriteTextFile(recordFile, out)) {
      throw core::OmbrevalError(core::kErrPathFileAccess,
                                QStringLiteral("Ecriture impossible : ") + recordFile);
    }
    return true;
  } catch (const core::OmbrevalError& e) {
    // Only core::OmbrevalError is caught; its description follows the page's failure notice.
    ui.messageBox(QStringLiteral("La page n'est pas dessinée : ") + e.description(),
                  QStringLiteral("Lecture de donnée"), ui::MessageIcon::Critical,
                  ui::MessageButtons::Ok);
    return false;
  }
}

std::uint32_t ColourOfNumber(std::int32_t value) {
  // Keeps the low 24 bits after the signed value wraps to unsigned: -1 gives 0xFFFFFF and 16777216
  // gives 0.
  return static_cast<std::uint32_t>(value) & 0xFFFFFFu;
}

PageRecord CtlReadPage(const QString& record) {
  PageRecord page;
  // The code is upper-cased before the lookup, so the lookup sees it in upper case whatever case
  // the record holds.
  page.paperCode = Col(record, 1, 5).toUpper();
  const PaperSize size = PaperOfCode(page.paperCode);
  page.width = size.width;
  page.height = size.height;
  page.a = size.a;
  page.b = size.b;
  page.frameCount = ReadWhole(Col(record, 6, 5));
  return page;
}

FrameRecord CtlReadCadre(const QString& record) {
  FrameRecord f;
  f.number = ReadWhole(Col(record, 1, 5));
  f.curveCount = ReadWhole(Col(record, 6, 5));
  f.left = ReadNumber(Col(record, 11, 8));
  f.right = ReadNumber(Col(record, 19, 8));
  f.bottom = ReadNumber(Col(record, 27, 8));
  f.top = ReadNumber(Col(record, 35, 8));
  f.title = Col(record, 43, 80);
  // Blank style, width and colour read as 0 through ZeroWhenBlank.
  f.lineStyle = ReadWhole(ZeroWhenBlank(Col(record, 123, 8)));
  f.lineWidth = ReadWhole(ZeroWhenBlank(Col(record, 131, 8)));
  f.lineColour = ColourOfNumber(ReadWhole(ZeroWhenBlank(Col(record, 139, 8))));
  f.titleSize = ReadNumber(Col(record, 147, 8));
  // A title size under 0.001 becomes 6.0.
  if (f.titleSize < 0.001) f.titleSize = 6.0;
  f.font = ReadWhole(Col(record, 155, 8));
  // A font number outside 0 to 12 falls back to 0.
  if (f.font > 12 || f.font < 0) f.font = 0;
  return f;
}

QDate ReadDate(const QString& text) {
  // Needs exactly three '/'-separated parts that all read as integers, else the result is an
  // invalid QDate: "1/2" and "1/x/2020" both give one.
  const QStringList parts = TrimBlanks(text).split(u'/');
  if (parts.size() != 3) return {};
  bool okDay = false, okMonth = false, okYear = false;
  const int day = parts[0].trimmed().toInt(&okDay);
  const int month = parts[1].trimmed().toInt(&okMonth);
  int year = parts[2].trimmed().toInt(&okYear);
  if (!okDay || !okMonth || !okYear) return {};
  // A year of two digits or fewer falls in 1930 to 2029, so "29" gives 2029 and "30" gives 1930;
  // longer years stand as written. QDate itself makes an impossible day or month invalid, such as
  // 31/2/2020.
  if (parts[2].trimmed().size() <= 2) year += year < 30 ? 2000 : 1900;
  return QDate(year, month, day);
}

namespace {

// A bad date throws here instead of giving an invalid QDate, and CtlReadEchelle lets the throw
// pass to its caller.
QDate RequireDate(const QString& text) {
  const QDate d = ReadDate(text);
  if (!d.isValid()) {
    throw core::OmbrevalError(13, QStringLiteral("Date incorrecte : ") + text);
  }
  return d;
}

}  // namespace

bool CtlReadEchelle(ui::UserInterface& ui, const QString& record, std::int32_t frameNumber,
                    ScaleRecord& s) {
  const QString x1 = Col(record, 1, 10);
  const QString x2 = Col(record, 11, 10);
  // The scale is dated only when both limits hold '/'.
  s.isDate = x1.contains(u'/') && x2.contains(u'/');
  s.yMin = ReadNumber(Col(record, 21, 10));
  s.yMax = ReadNumber(Col(record, 31, 10));
  QDate d1, d2;
  bool consistent = true;
  if (s.isDate) {
    d1 = RequireDate(x1);
    d2 = RequireDate(x2);
    // Equal limits pass; only a minimum above its maximum is refused, for dates as for numbers.
    consistent = d1 <= d2;
  } else {
    s.xMin = ReadNumber(x1);
    s.xMax = ReadNumber(x2);
    consistent = s.xMin <= s.xMax;
  }
  // When false is returned here, s holds only the fields read before this point.
  if (!consistent || s.yMin > s.yMax) {
    ui.messageBox(QStringLiteral("Revoir la ligne Echelle du Cadre ") + QString::number(frameNumber) +
                      QStringLiteral("\nIncoherence des X,Y minmax !"),
                  QStringLiteral("Echelle incohérente dans le fic Mst"), ui::MessageIcon::Critical,
                  ui::MessageButtons::Ok);
    return false;
  }
  // Columns 41 to 184 follow the layout EchelleRecord writes.
  s.xStep = ReadNumber(Col(record, 41, 8));
  s.yStep = ReadNumber(Col(record, 49, 8));
  s.xInterval = ReadWhole(Col(record, 57, 5));
  s.yInterval = ReadWhole(Col(record, 62, 5));
  s.labelSize = ReadNumber(Col(record, 67, 8));
  // A label size under 0.001 becomes 4.0, and a blank field12 becomes "H".
  if (s.labelSize < 0.001) s.labelSize = 4.0;
  s.xTitle = Col(record, 75, 40);
  s.yTitle = Col(record, 115, 40);
  s.field12 = Col(record, 155, 5).toUpper();
  if (s.field12.isEmpty()) s.field12 = QStringLiteral("H");
  s.border = Col(record, 160, 5).toUpper();
  const QString xFormat = Col(record, 165, 10);
  if (s.isDate) {
    // A dated scale needs a date origin in the X format column.
    if (!xFormat.contains(u'/')) {
      ui.messageBox(QStringLiteral("Revoir la ligne Echelle du cadre  ") +
                        QString::number(frameNumber) +
                        QStringLiteral("\nLa date origine n'est pas renseignée !"),
                    QStringLiteral("Echelle en date dans le fic Mst"), ui::MessageIcon::Critical,
                    ui::MessageButtons::Ok);
      return false;
    }
    s.dateOrigin = RequireDate(xFormat);
    s.xFormat = xFormat;
    // The date limits become day counts from the origin: with origin 1/1/2020 and limits 11/1/2020
    // and 1/2/2020, xMin is 10 and xMax is 31. Dates before the origin give negative counts.
    s.xMin = static_cast<double>(s.dateOrigin.daysTo(d1));
    s.xMax = static_cast<double>(s.dateOrigin.daysTo(d2));
  } else {
    // A blank X format falls back to "######0.00" on a numeric scale; a dated scale keeps its
    // origin text as the format.
    s.xFormat = xFormat.isEmpty() ? QStringLiteral("######0.00") : xFormat;
  }
  const QString yFormat = Col(record, 175, 10);
  s.yFormat = yFormat.isEmpty() ? QStringLiteral("######0.00") : yFormat;
  return true;
}

GridRecord CtlReadGrille(const QString& record) {
  GridRecord g;
  // The columns are 1, 6, 11, 19, 27 and 35, as GrilleRecord writes them; the background is a
  // 10-column field and is read without ZeroWhenBlank.
  g.gridX = ReadWhole(Col(record, 1, 5));
  g.gridY = ReadWhole(Col(record, 6, 5));
  g.style = ReadWhole(ZeroWhenBlank(Col(record, 11, 8)));
  g.width = ReadWhole(ZeroWhenBlank(Col(record, 19, 8)));
  g.colour = ColourOfNumber(ReadWhole(ZeroWhenBlank(Col(record, 27, 8))));
  g.background = ColourOfNumber(ReadWhole(Col(record, 35, 10)));
  return g;
}

CurveRecord CtlReadPlotxy(const QString& record) {
  CurveRecord c;
  c.name = Col(record, 1, 80);
  c.file = Col(record, 81, 256);
  // Line style, width, colour and fill stay as text, "0" when blank; column 361, holding the fixed
  // 6.00, is not read.
  c.lineStyle = ZeroWhenBlank(Col(record, 337, 8));
  c.lineWidth = ZeroWhenBlank(Col(record, 345, 8));
  c.lineColour = ZeroWhenBlank(Col(record, 353, 8));
  c.legend = Col(record, 369, 40);
  c.plotKind = ReadWhole(Col(record, 409, 5));
  c.fillColour = ZeroWhenBlank(Col(record, 414, 8));
  c.markerSize = ReadWhole(Col(record, 422, 8));
  // A marker size reading as 0 becomes 3.
  if (c.markerSize == 0) c.markerSize = 3;
  c.option = ReadWhole(Col(record, 430, 8));
  return c;
}

CommentRecord CtlReadComment(const QString& record) {
  CommentRecord c;
  c.size = ReadNumber(Col(record, 1, 8));
  c.x = ReadNumber(Col(record, 9, 8));
  c.y = ReadNumber(Col(record, 17, 8));
  // A blank angle reads as 0.
  c.angle = ReadNumber(ZeroWhenBlank(Col(record, 25, 5)));
  c.text = Col(record, 30, 100);
  c.font = ReadWhole(Col(record, 130, 8));
  c.field7 = ReadWhole(ZeroWhenBlank(Col(record, 138, 8)));
  c.colour = ColourOfNumber(ReadWhole(ZeroWhenBlank(Col(record, 146, 8))));
  c.horizontal = Col(record, 154, 8).toUpper();
  // Any horizontal anchor other than G, D or M, blank included, becomes "G"; likewise any vertical
  // one other than H, B or M becomes "B".
  if (c.horizontal != u"G" && c.horizontal != u"D" && c.horizontal != u"M") {
    c.horizontal = QStringLiteral("G");
  }
  c.vertical = Col(record, 162, 8).toUpper();
  if (c.vertical != u"H" && c.vertical != u"B" && c.vertical != u"M") {
    c.vertical = QStringLiteral("B");
  }
  return c;
}

}  // namespace ombreval::curves
