/*
 * Keeps the canvas's calibration objects in step with the context's calibration points. These
 * objects are picture symbols and hidden records, each tagged with a point Id and its real (Xcal,
 * Ycal) and drawing (Xlog, Ylog) coordinates. Each edit runs inside one canvas::Transaction that
 * is committed at the end, so a call is one undo step. RegenPtCalageObjs reads the points back
 * from the symbols and rebuilds the records from them. MajAllXYus recomputes the real coordinates
 * of placed elements through the calibration terms, so it belongs after CalageIdentite or any
 * other change of calibration.
 */
#include "core/calibration/CalibrationObjects.h"

#include <QString>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "canvas/drawing_file.h"
#include "canvasview/PictureExport.h"
#include "core/parameters/NetworkParameters.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "network/kinds.h"
#include "network/number_text.h"

namespace ombreval::calibration {

namespace {

using canvas::Canvas;
using canvas::Handle;

// The kinds as text, the form in which they are compared with the iName tag.
const std::string kRecordKind = network::IntegerToText(network::kind::kCalibrationRecord);
const std::string kSymbolKind = network::IntegerToText(network::kind::kCALAGE);

// Index 0 gives "Pt1", and index 2 gives "Pt3".
std::string PointId(std::size_t index) {
  return "Pt" + network::IntegerToText(static_cast<std::int64_t>(index) + 1);
}

// Both point arrays must hold at least count entries; the tests compare record tag lists in the
// order these tags are set.
void MakeRecords(core::ProgramContext& ctx, Canvas& canvas, const network::RealPoints& real,
                 const network::DrawingPoints& drawing, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    core::NewLibraryObject(ctx, canvas);
    canvas.SetTag("iName", kRecordKind);
    canvas.SetTag("Id", PointId(i));
    canvas.SetTag("libell", PointId(i));  // the label the point is shown and listed by
    canvas.SetTag("Xcal", network::DoubleToText(real[i].x));
    canvas.SetTag("Ycal", network::DoubleToText(real[i].y));
    canvas.SetTag("Xlog", network::IntegerToText(drawing[i].x));
    canvas.SetTag("Ylog", network::IntegerToText(drawing[i].y));
  }
}

// The nearest drawing unit (halves to even), held within the 32-bit range.
std::int32_t Round32(double value) {
  // Clamping before the cast keeps an out-of-range double from being converted to int32, which the
  // language leaves undefined; 939.5 rounds to 940 and 1060.5 to 1060.
  const double r = std::clamp(network::RoundHalfEven(value), -2147483648.0, 2147483647.0);
  return static_cast<std::int32_t>(r);
}

}  // namespace

// With W 20000 and H 15000, drawing (100, 200) maps to real (100, 14800). The points are stored
// before solving, so they are replaced whether or not a transform results.
bool CalageIdentite(core::ProgramContext& ctx) {
  const std::int32_t w = ctx.view.drawExtentX;
  const std::int32_t h = ctx.view.drawExtentY;
  const double wr = w;
  const double hr = h;
  const network::DrawingPoints drawing{{{0, 0}, {0, h}, {w, h}}};
  const network::RealPoints real{{{0, hr}, {0, 0}, {wr, 0}}};
  ctx.calibration.pointsDrawing = drawing;
  ctx.calibration.pointsReal = real;
  return network::CalageFromPts(ctx.calibration, real, drawing);
}

void CreatePtCalageObjs(core::ProgramContext& ctx, Canvas& canvas,
                        const network::RealPoints& real, const network::DrawingPoints& drawing) {
  canvas::Transaction edit(canvas, "Points de calage");
  // Every existing record is removed, so the records end up exactly one per point in real.
  network::DeleteElementsByTag(canvas, "iName", kRecordKind);
  MakeRecords(ctx, canvas, real, drawing, real.size());
  edit.Commit();
}

std::int32_t RegenPtCalageObjs(core::ProgramContext& ctx, Canvas& canvas,
                               network::RealPoints& real, network::DrawingPoints& drawing) {
  canvas::Transaction edit(canvas, "Points de calage");
  network::HandleArray symbols;
  // The symbols are read starting at symbols[1] for the first point, and n counts every symbol
  // found.
  const int n = network::CollectHandlesByTag(canvas, "iName", kSymbolKind, symbols);
  // The arrays hold three points: a fourth symbol, which the calibration tools never make, is
  // counted but not read.
  const std::size_t points = std::min<std::size_t>(static_cast<std::size_t>(n), real.size());
  for (std::size_t i = 0; i < points; ++i) {
    canvas.SetCurrentObject(symbols[i + 1]);
    real[i] = {network::TextToNumber(canvas.Tag("Xcal")),
               network::TextToNumber(canvas.Tag("Ycal"))};
    // Drawing coordinates are read as integers, so a tag "800.4" gives 800.
    drawing[i] = {network::TextToLong(canvas.Tag("Xlog")),
                  network::TextToLong(canvas.Tag("Ylog"))};
  }
  // With no symbols, every record is deleted and none is made, while real and drawing stay as they
  // were.
  network::DeleteElementsByTag(canvas, "iName", kRecordKind);
  MakeRecords(ctx, canvas, real, drawing, points);
  edit.Commit();
  // The count of symbols is returned, which can exceed the number of points read.
  return n;
}

// The context's own arrays are passed, so they are updated in place.
std::int32_t RegenPtsCalage(core::ProgramContext& ctx, Canvas& canvas) {
  return RegenPtCalageObjs(ctx, canvas, ctx.calibration.pointsReal,
                           ctx.calibration.pointsDrawing);
}

void CreatePtCalageSymbols(core::ProgramContext& ctx, Canvas& canvas,
                           const network::RealPoints& real,
                           const network::DrawingPoints& drawing) {
  canvas::Transaction edit(canvas, "Points de calage");
  network::DeleteElementsByTag(canvas, "iName", kSymbolKind);
  QString path = ctx.symbolsFolder + QStringLiteral("/CAL.wmf");
  // Backslashes in the folder path become forward slashes.
  path.replace(QLatin1Char('\\'), QLatin1Char('/'));
  const canvas::PicturePtr picture = canvasview::LoadDrawablePicture(path);
  canvas.SetCurrentObject(canvas::kTemplate);
  canvas.SetPicture(picture);
  // With a size of 121 and a point (1000, 9000), the square runs from 939.5 to 1060.5, which
  // rounds to 940 and 1060.
  const double s = ctx.view.curSymbolSize;
  for (std::size_t i = 0; i < real.size(); ++i) {
    const double x = drawing[i].x;
    const double y = drawing[i].y;
    canvas.AddPicture({Round32(x - s / 2), Round32(y - s / 2), Round32(x + s / 2),
                       Round32(y + s / 2)});
    canvas.SetTag("iName", kSymbolKind);
    canvas.SetTag("Id", PointId(i));
    canvas.SetTag("Xlog", network::IntegerToText(drawing[i].x));
    canvas.SetTag("Ylog", network::IntegerToText(drawing[i].y));
    canvas.SetTag("Xcal", network::DoubleToText(real[i].x));
    canvas.SetTag("Ycal", network::DoubleToText(real[i].y));
  }
  edit.Commit();
}

std::int32_t MajAllXYus(core::ProgramContext& ctx, Canvas& canvas) {
  canvas.SetCurrentObject(canvas::kPage);
  // An empty page returns 0 before any transaction is opened.
  if (canvas.ObjectCount() == 0) return 0;
  canvas::Transaction edit(canvas, "Coordonnées réelles");
  // The handles are gathered first and the tags changed in a second loop, so no tag is set while
  // the objects are being iterated; an object without iName reads as kind 0.
  std::vector<Handle> placed;
  for (const auto& [handle, object] : canvas.Objects()) {
    const std::optional<std::string_view> code = object.FindTag("iName");
    const double kind = code ? network::TextToNumber(*code) : 0.0;
    if (kind == network::kind::kNOD || kind == network::kind::kPLU ||
        kind == network::kind::kBVS || kind == network::kind::kBV) {
      placed.push_back(handle);
    }
  }
  for (const Handle h : placed) {
    canvas.SetCurrentObject(h);
    const canvas::Rect r = canvas.Bounds();
    // The centre is written as text, so sides 100 and 221 give "160.5".
    canvas.SetTag("Xlog", network::DoubleToText((static_cast<double>(r.left) + r.right) / 2));
    canvas.SetTag("Ylog", network::DoubleToText((static_cast<double>(r.top) + r.bottom) / 2));
    // Reading the centre back with TextToLong rounds it: "160.5" gives 160 and "2.5" gives 2, and
    // the real coordinates come from these integers.
    const std::int32_t x = network::TextToLong(canvas.Tag("Xlog"));
    const std::int32_t y = network::TextToLong(canvas.Tag("Ylog"));
    canvas.SetTag("Xus", network::DoubleToText(network::XlogToXus(ctx.calibration, x, y)));
    canvas.SetTag("Yus", network::DoubleToText(network::YlogToYus(ctx.calibration, x, y)));
  }
  edit.Commit();
  // The page is made current again after the commit, so the caller finds it current.
  canvas.SetCurrentObject(canvas::kPage);
  return static_cast<std::int32_t>(placed.size());
}

}  // namespace ombreval::calibration
