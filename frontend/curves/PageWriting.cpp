/*
 * Produces and rewrites the text of page descriptions. PageNumber and the local helpers turn
 * numbers and fields into page text. MstAutoScale derives a frame's limits, steps and label
 * formats from a curve file's extremes. ReadScaleStatement, EchelleLine, GrilleLine and
 * RewriteScaleLines read a page's ECHELLE and GRILLE statements, rebuild them from edited values
 * and write them back, with ScaleLimitsMessage checking an edited pair of limits in between.
 * WriteMstQuorel builds the quick viewer's one-frame page, calling MstAutoScale on the curves it
 * gathers and QuorelCurveStyle once per curve.
 */
#include "curves/PageWriting.h"

#include "core/context/ProgramContext.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "curves/AxisSteps.h"
#include "curves/CurveFiles.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <QDate>
#include <QFile>

#include <algorithm>
#include <cmath>

namespace ombreval::curves {

namespace {

const QChar kQuote = QLatin1Char('"');

QString Quoted(const QString& text) { return kQuote + text + kQuote; }

// Blanks around the field are dropped before the conversion, so " 12.5 " and "12.5" read alike.
double Number(const QString& text) { return network::TextToNumber(text.trimmed().toStdString()); }

QString WholeText(const QString& text) {
  // The value is rounded to a whole number before printing, so "3.7" gives "4" and a label or grid
  // count never carries decimals.
  return QString::number(static_cast<long long>(network::RoundHalfEven(Number(text))));
}

QString CellText(double value) { return QString::fromStdString(network::DoubleToText(value)); }

// Only a space ends the word, and the result is upper-cased: "  Echelle \"F\" 0 10" gives
// "ECHELLE".
QString FirstWord(const QString& line) {
  const QString t = line.trimmed();
  const qsizetype blank = t.indexOf(QLatin1Char(' '));
  return (blank < 0 ? t : t.left(blank)).toUpper();
}

QDate DateOf(const QString& text) {
  // Formats are tried from the longest to the shortest, so a four-digit year is read before the
  // two-digit and year-less forms. No match gives an invalid QDate.
  for (const char* format : {"d/M/yyyy", "d/M/yy", "d/M"}) {
    const QDate d = QDate::fromString(text.trimmed(), QLatin1String(format));
    if (d.isValid()) return d;
  }
  return {};
}

}  // namespace

QString PageNumber(double value) {
  QString text = QString::fromStdString(network::DoubleToText(value));
  // Leading zeros are cut only when DoubleToText's text starts exactly with "0." or "-0.", so
  // whole numbers and values of 1 or more keep their text.
  if (text.startsWith(QLatin1String("0."))) text.remove(0, 1);
  if (text.startsWith(QLatin1String("-0."))) text.remove(1, 1);
  return value < 0 ? text : QLatin1Char(' ') + text;
}

// --- Automatic scale ---------------------------------------------------------------------------

bool MstAutoScale(ui::UserInterface& ui, const QString& crbFile, AutoScale& s) {
  // These starting extremes are sentinels that CrbMinMax moves only when the file holds points. A
  // yMax still below -999999990 below means that no point was scanned.
  s.xMin = 999999999.0;
  s.yMin = 999999999.0;
  s.xMax = -9999999999.0;
  s.yMax = -9999999999.0;
  CrbMinMax(ui, crbFile, s.xMin, s.xMax, s.yMin, s.yMax);
  if (s.yMax < -999999990.0) {
    ui.information(QStringLiteral("Anomalie dans le fichier de courbes à restituer \r") + crbFile,
                   QStringLiteral("Controle de cohérence"));
    return false;
  }
  // The scanned extremes are kept so the rounded limits can be checked against them further down.
  const double lowest = s.yMin;
  const double highest = s.yMax;
  const auto round = [](double v) { return network::RoundHalfEven(v); };
  s.xStep = (s.xMax - s.xMin) / 10.0;
  s.yStep = (s.yMax - s.yMin) / 10.0;
  // Y spans under 0.2 give a step under 0.02. Such limits are first spread by halving the minimum
  // and scaling the maximum by 1.25, each then rounded.
  if (s.yStep < 0.02) {
    s.yMin = round(s.yMin / 2.0);
    s.yMax = round(s.yMax * 1.25);
  }
  // The step is compared with the division count itself.
  for (int n = 10; s.xStep < n && n > 1;) {
    --n;
    s.xStep = (s.xMax - s.xMin) / n;
  }
  // Worked case: yMin 2.3, yMax 7.6 gives yStep 0.53. The loop lowers m down to 1, where the step
  // becomes the whole span, 5.3.
  for (int m = 10; s.yStep < m && m > 1;) {
    --m;
    s.yStep = (s.yMax - s.yMin) / m;
  }
  if (std::fabs(s.xMax - s.xMin) < 0.01) s.xMax = s.xMin + 10.0 * s.xStep;
  if (std::fabs(s.yMax - s.yMin) < 0.01) s.yMax = s.yMin + 10.0 * s.yStep;
  if (std::fabs(s.xMax - s.xStep) < 0.01) s.xStep = s.xMax / 10.0;
  if (std::fabs(s.yMax - s.yStep) < 0.01) s.yStep = s.yMax / 10.0;
  // Each limit is pushed one step outwards and then rounded. With the numbers above, below = -3.0
  // and above = 12.9, so the axis runs from -3 to 13.
  const double below = s.yMin - s.yStep;
  const double above = s.yMax + s.yStep;
  s.yMin = round(below);
  s.yMax = round(above);
  // A maximum this close to zero is lifted to 0.5 so the axis keeps some height.
  if (std::fabs(s.yMax) < 0.5) s.yMax = 0.5;
  // A limit rounded to the nearest whole number can cut the curves (a peak of 1.145 under an
  // axis that ends at 1): such a limit is rounded outwards instead.
  if (s.yMax < highest) s.yMax = std::ceil(std::max(above, highest));
  if (s.yMin > lowest) s.yMin = std::floor(std::min(below, lowest));
  // The steps computed above only shape the limits. The drawn steps, their subdivision counts
  // (copied into both interval fields) and the label formats come from MstStepForX and MstStepForY
  // on the maxima.
  const StepChoice x = MstStepForX(s.xMax);
  s.xStep = x.step;
  s.xIntervals = x.subdivisions;
  s.xIntervals2 = x.subdivisions;
  s.xFormat = MstNumFormat(StepText(s.xStep).trimmed());
  const StepChoice y = MstStepForY(s.yMax);
  s.yStep = y.step;
  s.yIntervals = y.subdivisions;
  s.yIntervals2 = y.subdivisions;
  s.yFormat = MstNumFormat(StepText(s.yStep).trimmed());
  // Limits that still coincide are spread by one step each way so the frame has a height.
  if (std::fabs(s.yMax - s.yMin) < 0.001) {
    s.yMin -= s.yStep;
    s.yMax += s.yStep;
  }
  if (s.yMin == 0.0) s.yMin = 0.0;  // no "-0" on the page
  return true;
}

// --- Scale statements --------------------------------------------------------------------------

QString Get1XlineFromMst(ui::UserInterface& ui, const QString& keyword, const QString& file) {
  QStringList lines;
  // A missing or unreadable file both give the message and an empty result, which callers treat
  // the same as a page without the keyword.
  if (!core::FileExists(file) || !core::ReadTextLines(file, lines)) {
    ui.plain(QStringLiteral("fichier non trouvé : ") + file);
    return {};
  }
  const QString wanted = keyword.toUpper();
  for (const QString& line : lines) {
    if (FirstWord(line) == wanted) return line.trimmed();
  }
  return {};
}

ScaleStatement ReadScaleStatement(ui::UserInterface& ui, const QString& file) {
  ScaleStatement s;
  const QString e = Get1XlineFromMst(ui, QStringLiteral("ECHELLE"), file);
  if (e.isEmpty()) return s;
  // The GRILLE line is looked up only while the file still exists, so a file that has vanished
  // after the ECHELLE read gives no second message.
  const QString g = core::FileExists(file) ? Get1XlineFromMst(ui, QStringLiteral("GRILLE"), file)
                                           : QString();
  QStringList f;
  core::SplitFields(ui, e, f);
  // Field 0 is the keyword itself. An index past the end of a short line yields the given default:
  // "0" for numbers, or an empty text when {} is passed.
  const auto field = [&f](int k, const QString& missing = QStringLiteral("0")) {
    return k < f.size() ? f[k] : missing;
  };
  const auto limit = [&](int k) {
    const QString t = field(k);
    // A limit holding "/" is a date and is kept verbatim. Any other limit is normalised through
    // Number and CellText.
    return t.contains(QLatin1Char('/')) ? t : CellText(Number(t));
  };
  s.found = true;
  s.border = field(1, {});
  s.xMin = limit(2);
  s.xMax = limit(3);
  s.yMin = CellText(Number(field(4)));
  s.yMax = CellText(Number(field(5)));
  s.xStep = CellText(Number(field(6)));
  s.yStep = CellText(Number(field(7)));
  s.xLabels = WholeText(field(8));
  s.yLabels = WholeText(field(9));
  s.xTitle = field(10, {});
  s.yTitle = field(11, {});
  s.field12 = field(12, {});
  s.labelSize = Number(field(13));
  s.xFormat = field(14, {});
  QStringList gf;
  if (!g.isEmpty()) core::SplitFields(ui, g, gf);
  // The keyword is kept as read, so GrilleLine writes it back with its own spelling.
  if (!gf.isEmpty()) s.grilleKeyword = gf[0];
  s.vGrid = WholeText(gf.size() > 1 ? gf[1] : QString());
  s.hGrid = WholeText(gf.size() > 2 ? gf[2] : QString());
  // Fields 3 to 5 as read ("0" when missing); the background colour when the line has one.
  for (int k = 3; k <= 5; ++k) s.grilleRest << (k < gf.size() ? gf[k] : QStringLiteral("0"));
  if (gf.size() > 6) s.grilleRest << gf[6];
  return s;
}

bool IsDateScale(const ScaleStatement& s) {
  return s.xMin.contains(QLatin1Char('/')) && s.xMax.contains(QLatin1Char('/'));
}

QString EchelleLine(const ScaleStatement& s) {
  const bool dates = IsDateScale(s);
  // Field order: keyword, quoted border, X limits, Y limits, the two steps, the two label counts,
  // three quoted titles, label size, then the quoted X and Y formats.
  QString line = QStringLiteral("ECHELLE ") + Quoted(s.border);
  if (dates) {
    line += QLatin1Char(' ') + s.xMin.trimmed() + QLatin1Char(' ') + s.xMax.trimmed();
  } else {
    line += QLatin1Char(' ') + PageNumber(Number(s.xMin)) + QLatin1Char(' ') +
            PageNumber(Number(s.xMax));
  }
  for (const QString* v : {&s.yMin, &s.yMax, &s.xStep, &s.yStep}) {
    line += QLatin1Char(' ') + PageNumber(Number(*v));
  }
  for (const QString* v : {&s.xLabels, &s.yLabels}) {
    // Label counts are rounded to whole numbers before printing, so a cell holding "3.6" is
    // written as " 4".
    line += QLatin1Char(' ') + PageNumber(Number(WholeText(*v)));
  }
  line += QLatin1Char(' ');
  for (const QString* t : {&s.xTitle, &s.yTitle, &s.field12}) line += Quoted(*t) + QLatin1Char(' ');
  // A numeric scale's label formats are recomputed from the edited steps. A date scale keeps field
  // 14 as it was read.
  const QString xFormat = dates ? s.xFormat : MstNumFormat(StepText(Number(s.xStep)).trimmed());
  const QString yFormat = MstNumFormat(StepText(Number(s.yStep)).trimmed());
  line += PageNumber(s.labelSize) + QLatin1Char(' ') + Quoted(xFormat) + QLatin1Char(' ') +
          Quoted(yFormat);
  return line;
}

QString GrilleLine(const ScaleStatement& s) {
  QString line = s.grilleKeyword + QLatin1Char(' ') + WholeText(s.vGrid) + QLatin1Char(' ') +
                 WholeText(s.hGrid);
  for (const QString& f : s.grilleRest) line += QLatin1Char(' ') + f;
  return line;
}

bool RewriteScaleLines(const QString& mstFile, const ScaleStatement& s) {
  QStringList lines;
  if (!core::ReadTextLines(mstFile, lines)) return false;
  const QString echelle = EchelleLine(s);
  const QString grille = GrilleLine(s);
  QStringList out;
  // Every ECHELLE or GRILLE line of the page receives the same rebuilt text. Only the exact words
  // ECHELLE, ECH, GRILLE and GRI are matched, and all other lines are kept but trimmed.
  for (const QString& line : lines) {
    const QString word = FirstWord(line);
    if (word == u"ECHELLE" || word == u"ECH") {
      out << echelle;
    } else if (word == u"GRILLE" || word == u"GRI") {
      out << grille;
    } else {
      out << line.trimmed();
    }
  }
  return core::WriteTextFile(mstFile, out);
}

QString ScaleLimitsMessage(char axis, const QString& minText, const QString& maxText) {
  const QString a = QString(QLatin1Char(axis));
  // A "/" in the X maximum switches to a date comparison. If either date fails to parse, no
  // message is given.
  if (axis == 'X' && maxText.contains(QLatin1Char('/'))) {
    const QDate lo = DateOf(minText);
    const QDate hi = DateOf(maxText);
    if (lo.isValid() && hi.isValid() && lo > hi) {
      return QStringLiteral("Incohérence entre les dates Xmin et Xmax :\r\n     Date Xmin = ") +
             lo.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral("\r\n     Date Xmax = ") +
             hi.toString(QStringLiteral("dd/MM/yyyy"));
    }
    return {};
  }
  const double lo = Number(minText);
  const double hi = Number(maxText);
  // Equal limits pass. For example, minText "5" with maxText "3" on axis 'Y' yields the message
  // listing Ymin = " 5" and Ymax = " 3".
  if (lo <= hi) return {};
  return QStringLiteral("Incohérence entre les valeurs %1min et %1max :\r\n     %1min = ").arg(a) +
         PageNumber(lo) + QStringLiteral("\r\n     %1max = ").arg(a) + PageNumber(hi);
}

// --- Quick viewer ------------------------------------------------------------------------------

QString MstFrameTitle(const QString& kind, const QString& pageTitle) {
  const QString k = kind.toUpper();
  if (k == u"DEB" || k == u"HYS") return QStringLiteral("Hydrogramme");
  if (k == u"LIM") return QStringLiteral("Limnigramme");
  if (k == u"APP") return QStringLiteral("Apport");
  return pageTitle;
}

// For kinds other than DEB, HYS and LIM, both titles are left exactly as the caller passed them.
void MstAxisTitles(const QString& kind, QString& xTitle, QString& yTitle) {
  const QString k = kind.toUpper();
  if (k == u"DEB" || k == u"HYS") {
    xTitle = QStringLiteral("Temps(mn)");
    yTitle = QStringLiteral("Débit (m3/s)");
  } else if (k == u"LIM") {
    xTitle = QStringLiteral("Temps(mn)");
    yTitle = QStringLiteral("Cote (m)");
  }
}

QuorelStyle QuorelCurveStyle(int position) {
  static const long kColours[6] = {16711680, 255, 0, 4895487, 10158235, 65280};
  QuorelStyle s;
  // The colour cycles every six positions while the line style changes with each block of six. So
  // position 7 takes position 1's colour in the second style, and every position past 18 keeps the
  // last style.
  s.colour = kColours[(position - 1) % 6];
  if (position <= 6) {
    s.lineStyle = 0;
    s.lineWidth = 2;
  } else if (position <= 12) {
    s.lineStyle = 2;
    s.lineWidth = 0;
  } else if (position <= 18) {
    s.lineStyle = 1;
    s.lineWidth = 0;
  } else {
    s.lineStyle = 2;
    s.lineWidth = 4;
  }
  return s;
}

bool WriteMstQuorel(core::ProgramContext& ctx, const QString& idFile, const QString& mstFile,
                    QString& crbFile, const QString& kind, const QString& commentName) {
  QStringList lines;
  core::ReadTextLines(idFile, lines);
  QStringList names;
  for (const QString& line : lines) {
    if (!line.trimmed().isEmpty()) names << line.trimmed();
  }
  // Blank lines are skipped. With no name left, false is returned before the identifiers file is
  // touched.
  if (names.isEmpty()) return false;
  // The identifiers file is removed so that the XtCourbe calls below rebuild it holding only the
  // listed curves.
  QFile::remove(idFile);
  for (const QString& name : names) core::XtCourbe(ctx, name, crbFile, idFile);
  AutoScale s;
  MstAutoScale(ctx.ui(), idFile, s);
  // The no-points sentinel that MstAutoScale leaves in yMax is tested here instead of its return
  // value.
  if (s.yMax < -99999999.0) return false;
  const QString frameTitle = MstFrameTitle(kind, ctx.handOver.pageTitle);
  QString xTitle;
  QString yTitle;
  MstAxisTitles(kind, xTitle, yTitle);
  // The Plotxy lines name the curve file without its folder.
  if (crbFile.contains(QLatin1Char('\\')) || crbFile.contains(QLatin1Char('/'))) {
    crbFile = core::GetFileNamePart(crbFile);
  }
  const auto N = PageNumber;
  QStringList page;
  page << QStringLiteral("PAGE  \"A4\"  \"H\"  ") + Quoted(ctx.handOver.pageTitle);
  page << QStringLiteral(" Cadre ") + N(3) + N(28) + N(3) + N(19) + QStringLiteral("  ") +
              Quoted(frameTitle) + QStringLiteral("  6 0 0 7 0 0");
  page << QStringLiteral("    Echelle \"F\" ") + N(s.xMin) + QLatin1Char(' ') + N(s.xMax) +
              QLatin1Char(' ') + N(s.yMin) + QLatin1Char(' ') + N(s.yMax) + QLatin1Char(' ') +
              N(s.xStep) + QLatin1Char(' ') + N(s.yStep) + QLatin1Char(' ') + s.xIntervals +
              QLatin1Char(' ') + s.yIntervals + QLatin1Char(' ') + Quoted(xTitle) +
              QStringLiteral("  ") + Quoted(yTitle) + QStringLiteral("  \"V\" 4 ") +
              Quoted(s.xFormat) + QLatin1Char(' ') + Quoted(s.yFormat);
  page << QStringLiteral("    Grille ") + s.xIntervals + QLatin1Char(' ') + s.yIntervals +
              QStringLiteral(" 2 0 0");
  int i = 0;
  for (const QString& name : names) {
    const QuorelStyle st = QuorelCurveStyle(++i);
    page << QStringLiteral("    Plotxy 1 ") + Quoted(crbFile) + QLatin1Char(' ') + Quoted(name) +
                QLatin1Char(' ') + Quoted(name) + N(st.lineStyle) + N(st.lineWidth) +
                N(static_cast<double>(st.colour)) + QLatin1Char(' ') +
                N(static_cast<double>(st.colour)) + QStringLiteral(" 4");
  }
  page << QStringLiteral(" EndCadre");
  // The closing comment cuts the name at its first dot: "run.v2.crb" gives "run".
  QString base = core::GetFileNamePart(commentName);
  const qsizetype dot = base.indexOf(QLatin1Char('.'));
  if (dot >= 0) base = base.left(dot);
  page << QStringLiteral(" COMMENT 4 ") + N(3) + QStringLiteral(" 1.5  0. \" Vendrane, fichier ") +
              base + QStringLiteral("\" Arial\"0 0");
  // The page ends with ENDPAGE followed by an empty line.
  page << QStringLiteral("ENDPAGE") << QString();
  return core::WriteTextFile(mstFile, page);
}

}  // namespace ombreval::curves
