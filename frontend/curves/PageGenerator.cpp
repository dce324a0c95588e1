/*
 * Turns the columns of a data grid into a curve file and a one-frame page description, then hands
 * the page to the drawing window. SS2Mst reads each column through the grid routine, optionally
 * reshapes the points (section outline, first point dropped for rain data), and writes the curve
 * file. It then reads the file back for its limits, picks rounded limits and steps, and writes the
 * page lines. PreviewGridCurves runs SS2Mst into the program's work folder with the title stored
 * in the hand-over, and copies the result to the fixed page file the drawing window reads.
 */
#include "curves/PageGenerator.h"

#include "core/context/WorkFiles.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/grid/GridRoutines.h"
#include "curves/AxisSteps.h"
#include "curves/CurveFiles.h"
#include "curves/CurveWriting.h"
#include "curves/PageWriting.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <QFile>

#include <algorithm>

namespace ombreval::curves {

// Column 4 gives kPalette[2]. Column 1 and column 8 both give kDark[0], and column 14 wraps back
// to kDark[0] through the modulo.
long CurveColourOfColumn(int column) {
  // The 16-colour palette's entries 9 to 14 for columns 2 to 7.
  static const long kPalette[] = {16711680, 65280, 16776960, 255, 16711935, 65535};
  // Past column 7 the palette's next entry is white, unseen on the page: dark colours instead
  // (black, dark red, dark green, navy, teal, purple).
  static const long kDark[] = {0, 128, 32768, 8388608, 8421376, 8388736};
  // Column 0 (the selected block) and any negative column share the first palette entry.
  if (column <= 0) return 16711680;
  if (column >= 2 && column <= 7) return kPalette[column - 2];
  return kDark[(std::max(column, 8) - 8) % 6];
}

QString SS2Mst(core::ProgramContext& ctx, grid::GridModel& grid, const QString& mstFile,
               QString& crbFile, const QString& kind) {
  // In block mode the single curve is column 0, whose data is read from grid column 2 (see the
  // call below). Otherwise there is one curve per column from 2 to MaxCols.
  const bool blockMode = grid.IsBlockSelected();
  const bool section = ctx.currentAction == QLatin1String("SEC");
  const bool pluvio = kind == QLatin1String("Pluvio");
  std::vector<int> columns;
  if (blockMode) {
    columns.push_back(0);
  } else {
    for (int c = 2; c <= grid.MaxCols(); ++c) columns.push_back(c);
  }
  // Keep the caller's name first: the PLOTXY lines use it, while crbFile is replaced by the path
  // actually written.
  const QString plotName = crbFile;
  const QString folder = core::GetDirPart(mstFile);
  // With no folder part in mstFile, the curve file is the bare name "xy.crb".
  crbFile = (folder.isEmpty() ? QString() : folder + QLatin1Char('/')) + QStringLiteral("xy.crb");
  // Both are work files of the curve windows: quitting deletes them, unless the user had a file
  // of that name there before.
  core::NoteNewWorkFile(ctx, crbFile);
  core::NoteNewWorkFile(ctx, mstFile);

  std::vector<CurveBlock> curves;
  std::vector<CurvePoint> lastPoints;
  for (int c : columns) {
    CurveBlock curve{kind + QString::number(c), 2, {}};
    std::vector<double> x;
    std::vector<double> y;
    // Points come back numbered 1 to n; index 0 is not used.
    const int n = core::SS_GetTabXY(ctx, grid, x, y, c == 0 ? 2 : c);
    if (n == 0) {
      int bad = 0;
      // On an empty column, the curves collected so far are still written before giving up; the
      // bad-point count is ignored.
      WriteCurveFile(crbFile, curves, bad);  // the curves written so far
      return {};
    }
    std::vector<CurvePoint> points;
    for (int i = 1; i <= n; ++i) points.push_back({x[static_cast<std::size_t>(i)], y[static_cast<std::size_t>(i)], 0, 0});
    // Rows of (width, height) become a closed outline: the left half at -width/2 in row order,
    // then the right half at +width/2 in reverse. Rows (4, 0), (2, 1) give (-2, 0), (-1, 1), (1,
    // 1), (2, 0).
    if (section) {
      std::vector<CurvePoint> outline;
      for (const CurvePoint& p : points) outline.push_back({-p[0] / 2.0, p[1], 0, 0});
      for (auto it = points.rbegin(); it != points.rend(); ++it) outline.push_back({(*it)[0] / 2.0, (*it)[1], 0, 0});
      points = outline;
    }
    // Applied after the section reshaping; the refusal message below adds 1 back to the bad
    // point's index to count it.
    if (pluvio && !points.empty()) points.erase(points.begin());
    curve.points = points;
    // Only the last curve is used for the two-point check and the section limits.
    lastPoints = points;
    curves.push_back(curve);
  }
  int badPoint = 0;
  QString badCurve;
  QStringList crbLines;
  if (!CurveFileLines(curves, crbLines, badPoint, &badCurve)) {
    ctx.ui().information(CurveRowRefusal(badPoint + (pluvio ? 1 : 0)), ctx.handOver.pageTitle);
    return {};
  }
  core::WriteTextFile(crbFile, crbLines);
  // The curve file has already been written; the page file is left empty.
  if (lastPoints.size() < 2) {
    core::WriteTextFile(mstFile, {});
    return {};
  }

  double xMin = 999999999.0;
  double yMin = 999999999.0;
  double xMax = -9999999999.0;
  double yMax = -9999999999.0;
  // The limits are read back from the curve file just written, starting from sentinels that any
  // real point replaces.
  CrbMinMax(ctx.ui(), crbFile, xMin, xMax, yMin, yMax);
  // Limits are rounded half to even to whole numbers, and the maxima are raised by 1 so they stay
  // above the data.
  const auto round = [](double v) { return static_cast<std::int32_t>(network::RoundHalfEven(v)); };
  MstRoundLimits(2, round(xMin), round(xMax) + 1, round(yMin), round(yMax) + 1, xMin, xMax, yMin,
                 yMax);
  const StepChoice xs = MstNiceStep(xMin, xMax);
  const StepChoice ys = MstNiceStep(yMin, yMax);
  // A section is shown with equal spans on both axes. The last curve's extent is widened by two
  // steps on each side, then the shorter axis is stretched to the longer span. Example: x -2..2
  // and y 0..1 with steps of 1 give x -4..4 (8) and y -2..3 (5), so yMax becomes -2 + 8 = 6.
  if (section) {
    double lx = lastPoints[0][0], hx = lx, ly = lastPoints[0][1], hy = ly;
    for (const CurvePoint& p : lastPoints) {
      lx = std::min(lx, p[0]);
      hx = std::max(hx, p[0]);
      ly = std::min(ly, p[1]);
      hy = std::max(hy, p[1]);
    }
    xMin = lx - 2 * xs.step;
    xMax = hx + 2 * xs.step;
    yMin = ly - 2 * ys.step;
    yMax = hy + 2 * ys.step;
    if (xMax - xMin <= yMax - yMin) {
      xMax = xMin + (yMax - yMin);
    } else {
      yMax = yMin + (xMax - xMin);
    }
  }
  const QString xFormat = MstNumFormat(StepText(xs.step).trimmed());
  const QString yFormat = MstNumFormat(StepText(ys.step).trimmed());
  const QString title = ctx.handOver.pageTitle;
  const QChar q = QLatin1Char('"');
  // Every number field is written with a leading space.
  const auto N = [](double v) { return QLatin1Char(' ') + PageNumber(v); };
  QStringList page;
  page << QStringLiteral("PAGE  \"A4\"  \"H\"  ") + q + title + q;
  // The frame always spans 2 to 28 cm across and 2 to 20 cm up.
  page << QStringLiteral(" Cadre") + N(2) + N(28) + N(2) + N(20) + QStringLiteral("  ") + q + title +
              q + QStringLiteral("  6 1 0 6 0 65535");
  page << QStringLiteral("    Echelle \"F\"") + N(xMin) + N(xMax) + N(yMin) + N(yMax) + N(xs.step) +
              N(ys.step) + QLatin1Char(' ') + xs.subdivisions + QLatin1Char(' ') +
              ys.subdivisions + QStringLiteral(" \"\"  \"\"  \"V\" 5 ") + q + xFormat + q +
              QLatin1Char(' ') + q + yFormat + q;
  page << QStringLiteral("    Grille ") + xs.subdivisions + QLatin1Char(' ') + ys.subdivisions +
              QStringLiteral(" 2 1 0");
  for (const CurveBlock& curve : curves) {
    // The column number follows the kind prefix in the curve name: "Pluvio3" gives 3, and block
    // mode's "…0" gives 0.
    const int c = curve.name.mid(kind.size()).toInt();
    page << QStringLiteral("    Plotxy 1 ") + q + plotName + q + QLatin1Char(' ') + q + curve.name +
                q + QStringLiteral(" \"\" 0 2 ") + QString::number(CurveColourOfColumn(c));
  }
  page << QStringLiteral(" EndCadre") << QStringLiteral("ENDPAGE") << QString();
  // A failed write returns an empty text, the same result as the refusals above.
  if (!core::WriteTextFile(mstFile, page)) return {};
  return mstFile;
}

// Noted as a work file before the copy. The old copy is removed first because QFile::copy does not
// overwrite an existing file.
bool PutPageForDrawingWindow(core::ProgramContext& ctx, const QString& page) {
  ctx.handOver.pageFile = ctx.WorkFilesFolder() + QStringLiteral("/Trevanil.Mst");
  core::NoteNewWorkFile(ctx, ctx.handOver.pageFile);
  QFile::remove(ctx.handOver.pageFile);
  return QFile::copy(page, ctx.handOver.pageFile);
}

bool PreviewGridCurves(core::ProgramContext& ctx, grid::GridModel& grid, const QString& title,
                       const QString& kind) {
  ctx.handOver.pageTitle = title;
  const QString folder = ctx.WorkFilesFolder();
  QString crb = folder + QStringLiteral("/xy.crb");
  const QString page = SS2Mst(ctx, grid, folder + QStringLiteral("/xy.mst"), crb, kind);
  // Stored even when empty, so a failed preview clears the last page generated.
  ctx.handOver.lastPageFile = page;
  if (page.isEmpty()) return false;
  return PutPageForDrawingWindow(ctx, page);
}

}  // namespace ombreval::curves
