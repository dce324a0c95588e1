/*
 * Reads statement lines of the page-description language: MstKeyword and KeywordOf classify a
 * line, StatementFields cuts off its keyword, and KorbaneGetEline splits the rest into a fixed
 * number of fields. StatementFault splits with each statement's field count and checks the fields
 * read as numbers. PaperCode and PaperOfCode turn a PAGE line into a sheet, the font table maps
 * font numbers, and ReadWhole adds rounding and a range check to ReadNumber.
 */
#include "curves/PageLanguage.h"

#include "core/context/PendingError.h"
#include "curves/CurveFiles.h"
#include "network/number_text.h"

#include <array>
#include <cmath>
#include <limits>
#include <vector>

namespace ombreval::curves {

namespace {

struct Font {
  const char16_t* name;
  const char16_t* family;
};

// Indexed by font number; both lookups below clamp numbers outside 0 to 12 to 0 first, so the 13
// entries are never overrun.
constexpr std::array<Font, 13> kFonts{{
    {u"ARIAL", u"DejaVu Sans"},
    {u"BOOK ANTIQUA", u"DejaVu Serif"},
    {u"CG TIMES", u"DejaVu Serif"},
    {u"COURIER NEW", u"DejaVu Sans Mono"},
    {u"MODERN", u"DejaVu Sans"},
    {u"MS LINEDRAW", u"DejaVu Sans Mono"},
    {u"MS SANS SERIF", u"DejaVu Sans"},
    {u"MS SERIF", u"DejaVu Serif"},
    {u"ROMAN", u"DejaVu Serif"},
    {u"SYSTEM", u"DejaVu Sans"},
    {u"TERMINAL", u"DejaVu Sans Mono"},
    {u"TIMES NEW ROMAN", u"DejaVu Serif"},
    {u"SYMBOL", u"DejaVu Sans"},
}};

}  // namespace

// Only U+0020 is stripped: "  a\t " becomes "a\t", and an all-blank line gives an empty string
// once start meets end.
QString TrimBlanks(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && text[start] == u' ') ++start;
  while (end > start && text[end - 1] == u' ') --end;
  return text.mid(start, end - start);
}

QString MstKeyword(const QString& line) {
  const QString trimmed = TrimBlanks(line);
  const qsizetype blank = trimmed.indexOf(u' ');
  return (blank < 0 ? trimmed : trimmed.left(blank)).toUpper();
}

// Matches are exact on the whole keyword: "PAGEX" is Other, and END is distinct from the ENDPAGE
// forms.
Keyword KeywordOf(const QString& line) {
  const QString k = MstKeyword(line);
  if (k == u"PAGE" || k == u"PAG") return Keyword::Page;
  if (k == u"ENDPAGE" || k == u"ENDPAG" || k == u"ENDP") return Keyword::EndPage;
  if (k == u"END") return Keyword::End;
  if (k == u"CADRE" || k == u"CAD") return Keyword::Cadre;
  if (k == u"ENDCADRE" || k == u"ENDCAD" || k == u"ENDC") return Keyword::EndCadre;
  if (k == u"ECHELLE" || k == u"ECH") return Keyword::Echelle;
  if (k == u"GRILLE" || k == u"GRI") return Keyword::Grille;
  if (k == u"PLOTXY") return Keyword::Plotxy;
  if (k == u"PLOTXYZ") return Keyword::Plotxyz;
  if (k == u"COMMENT" || k == u"COM" || k == u"COMMENTAIRE") return Keyword::Comment;
  return Keyword::Other;
}

QString StatementFields(const QString& line) {
  const QString trimmed = TrimBlanks(line);
  // "  Cadre   2 28" trims to "Cadre   2 28"; the 5 keyword characters are cut, and the loop below
  // strips the blanks left, giving "2 28".
  QString rest = trimmed.mid(MstKeyword(trimmed).size());
  qsizetype start = 0;
  while (start < rest.size() && rest[start] == u' ') ++start;
  return rest.mid(start);
}

// Every branch of the loop appends exactly one entry, so the list holds n fields for n > 0 and
// none for n <= 0.
QStringList KorbaneGetEline(const QString& fieldsText, int n, bool* unclosed) {
  if (unclosed != nullptr) *unclosed = false;
  QStringList fields;
  if (n <= 0) return fields;
  fields.reserve(n);
  qsizetype pos = 0;
  const qsizetype size = fieldsText.size();
  bool broken = false;
  for (int k = 0; k < n; ++k) {
    while (pos < size && fieldsText[pos] == u' ') ++pos;
    if (broken) {
      fields.append(QString());
      continue;
    }
    if (pos >= size) {
      // Missing at the end of the line: "0", the statement's last field empty.
      fields.append(k == n - 1 ? QString() : QStringLiteral("0"));
      continue;
    }
    if (fieldsText[pos] == u'"') {
      const qsizetype close = fieldsText.indexOf(u'"', pos + 1);
      if (close < 0) {
        broken = true;
        if (unclosed != nullptr) *unclosed = true;
        fields.append(QString());
        continue;
      }
      fields.append(TrimBlanks(fieldsText.mid(pos + 1, close - pos - 1)));
      pos = close + 1;
      continue;
    }
    qsizetype end = pos;
    while (end < size && fieldsText[end] != u' ') ++end;
    fields.append(fieldsText.mid(pos, end - pos));
    pos = end;
  }
  return fields;
}

// An unclosed quote is reported before any number, and of the numeric fields the first failing one
// in list order is the one named.
QString StatementFault(Keyword keyword, const QString& fieldsText) {
  int count = 0;
  std::vector<int> numbers;  // fields, from 1, read as numbers
  switch (keyword) {
    case Keyword::Cadre: count = kCadreFields; numbers = {1, 2, 3, 4, 6, 7, 8, 9}; break;
    case Keyword::Echelle: count = kEchelleFields; numbers = {2, 3, 4, 5, 6, 7, 8, 9, 13}; break;
    case Keyword::Grille: count = kGrilleFields; numbers = {1, 2, 3, 4, 5, 6}; break;
    case Keyword::Plotxy: count = kPlotxyFields; numbers = {1, 5, 6, 7, 8, 9, 10}; break;
    case Keyword::Comment: count = kCommentFields; numbers = {1, 2, 3, 4, 8}; break;
    default: return {};
  }
  bool unclosed = false;
  const QStringList fields = KorbaneGetEline(fieldsText, count, &unclosed);
  if (unclosed) return QStringLiteral("Guillemet non fermé");
  // The X limits of a date scale are dates, which the scale reader checks when it draws them.
  const bool dates = keyword == Keyword::Echelle && fields[1].contains(u'/') &&
                     fields[2].contains(u'/');
  for (const int k : numbers) {
    // Only when fields 2 and 3 both hold a slash are those two skipped; the rest of the list is
    // still checked.
    if (dates && (k == 2 || k == 3)) continue;
    const QString& field = fields[k - 1];
    // Index k - 1 stays in range: each list's largest number is within its statement's count, and
    // the splitter returns count entries.
    if (field.isEmpty() || network::StrictNumber(field.toStdString())) continue;
    return QStringLiteral("Champ %1 (\"%2\") non numérique").arg(k).arg(field);
  }
  return {};
}

// Quotes and blanks are dropped before counting: PAGE fields "A4" "H" "Essai" give A4HEs, and A3H
// "Long" gives A3HLo, which matches no sheet.
QString PaperCode(const QString& fieldsText) {
  QString code;
  for (QChar c : fieldsText) {
    if (c == u' ' || c == u'"') continue;
    code.append(c);
    if (code.size() == 5) break;
  }
  return code;
}

PaperSize PaperOfCode(const QString& code) {
  struct Sheet {
    const char16_t* code;
    double width;
    double height;
  };
  static constexpr Sheet kSheets[] = {
      {u"A4H", 29.7, 21.0},  {u"A4V", 21.0, 29.7},  {u"A3H", 42.0, 29.7}, {u"A3V", 29.7, 42.0},
      {u"A2H", 59.4, 42.0},  {u"A2V", 42.0, 59.4},  {u"A1H", 84.0, 59.4}, {u"A1V", 59.4, 84.0},
      {u"A0H", 118.8, 84.0}, {u"A0V", 84.0, 118.8},
  };
  // a4v matches A4V after upper-casing; a trailing V swaps the offsets, giving 21.0 x 29.7 with a
  // 0.04 and b 0.095, and no match returns the struct's defaults.
  const QString upper = code.trimmed().toUpper();
  for (const Sheet& s : kSheets) {
    if (upper == QStringView(s.code)) {
      const bool portrait = upper.endsWith(u'V');
      return {s.width, s.height, portrait ? 0.04 : 0.095, portrait ? 0.095 : 0.04};
    }
  }
  return {};
}

QString FontNameOfNumber(int number) {
  // Number 15 falls back to 0, ARIAL; 11 gives TIMES NEW ROMAN.
  if (number < 0 || number > 12) number = 0;
  return QString::fromUtf16(kFonts[static_cast<std::size_t>(number)].name);
}

QString FontFamilyOfNumber(int number) {
  if (number < 0 || number > 12) number = 0;
  return QString::fromUtf16(kFonts[static_cast<std::size_t>(number)].family);
}

double ReadNumber(const QString& text) { return LenientNumber(text); }

std::int32_t ReadWhole(const QString& text) {
  const double r = network::RoundHalfEven(ReadNumber(text));
  // The negated range test also throws for NaN, which fails both comparisons; 2.5 gives 2 and -3.5
  // gives -4.
  if (!(r >= std::numeric_limits<std::int32_t>::min() &&
        r <= std::numeric_limits<std::int32_t>::max())) {
    throw core::OmbrevalError(6, QStringLiteral("Dépassement de capacité : ") + text);
  }
  return static_cast<std::int32_t>(r);
}

}  // namespace ombreval::curves
