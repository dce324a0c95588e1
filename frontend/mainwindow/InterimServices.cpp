#include "mainwindow/InterimServices.h"

#include "canvas/drawing_file.h"
#include "core/files/FileDialogs.h"
#include "core/files/PathUtilities.h"
#include "core/system/ObjectLookups.h"
#include "network/CoordinateTransform.h"
#include "network/ElementLookups.h"
#include "network/TagText.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <cmath>
#include <filesystem>
#include <string>

namespace ombreval::mainwindow::interim {
namespace {

std::int32_t Rounded(double v) {
  return static_cast<std::int32_t>(network::RoundHalfEven(v));
}

canvas::Handle AddDataShape(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  const double s = ctx.view.curSymbolSize;
  const canvas::Rect r{Rounded(ctx.view.drawExtentX - s), Rounded(ctx.view.drawExtentY - s),
                       Rounded(ctx.view.drawExtentX + s), Rounded(ctx.view.drawExtentY + s)};
  canvas.SetCurrentObject(canvas::kTemplate);
  const canvas::Handle h = canvas.AddPrimitive(canvas::ObjectType::Rectangle, r);
  canvas.SetLineColour(ctx.view.backgroundColour);
  canvas.SetHidden(true);
  return h;
}

std::string Num(double v) { return network::DoubleToText(std::isfinite(v) ? v : 0.0); }

}  // namespace

void SaveParamReseau(core::ProgramContext& ctx, canvasview::CanvasView& view) {
  canvas::Canvas& canvas = view.Model();
  core::DelObjById(canvas, "ParamReseau");
  AddDataShape(ctx, canvas);
  const core::CalibrationTerms& t = ctx.calibration;
  canvas.SetTag("Id", "ParamReseau");
  canvas.SetTag("CalcMode", network::IntegerToText(ctx.calc.mode));
  canvas.SetTag("CalcDuree", Num(ctx.calc.duration));
  canvas.SetTag("CalcDt", Num(ctx.calc.timeStep));
  canvas.SetTag("SymbolSize", Num(ctx.view.curSymbolSize));
  canvas.SetTag("LinkThick", Num(ctx.view.curLinkThick));
  canvas.SetTag("Xecran", network::IntegerToText(ctx.view.drawExtentX));
  canvas.SetTag("Yecran", network::IntegerToText(ctx.view.drawExtentY));
  canvas.SetTag("XORI", Num(t.xori));
  canvas.SetTag("YORI", Num(t.yori));
  canvas.SetTag("XMUCOS", Num(t.xmucos));
  canvas.SetTag("XMUSIN", Num(t.xmusin));
  canvas.SetTag("XLAMU", Num(t.xlamu));
  canvas.SetTag("XLACOS", Num(t.xlacos));
  canvas.SetTag("XLASIN", Num(t.xlasin));

  core::DelObjById(canvas, "ZoomFactors");
  const canvasview::PointF origin = view.Settings().viewOrigin;
  AddDataShape(ctx, canvas);
  canvas.SetTag("Id", "ZoomFactors");
  canvas.SetTag("iGroup", "-1");
  canvas.SetTag("zZoom", Num(ctx.view.zoomFactor));
  canvas.SetTag("zDx", network::IntegerToText(Rounded(origin.x)));
  canvas.SetTag("zDy", network::IntegerToText(Rounded(origin.y)));
}

std::int32_t MoveDataObjectsToDataPoint(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                        int low, int high, std::int32_t x, std::int32_t y) {
  std::int32_t moved = 0;
  std::vector<canvas::Handle> handles;
  for (const auto& [h, object] : canvas.Objects()) {
    if (object.type == canvas::ObjectType::Connector) continue;
    handles.push_back(h);
  }
  for (canvas::Handle h : handles) {
    canvas.SetCurrentObject(h);
    const double kind = network::TextToNumber(canvas.Tag("iName"));
    if (!((kind >= low && kind <= high) || canvas.Tag("Id") == "ParamReseau")) continue;
    ++moved;
    const canvas::Rect b = canvas.Bounds();
    const std::int32_t cx = Rounded((static_cast<double>(b.left) + b.right) / 2.0);
    const std::int32_t cy = Rounded((static_cast<double>(b.top) + b.bottom) / 2.0);
    canvas.MoveBy(x - cx, y - cy);
    canvas.SetLineColour(ctx.view.backgroundColour);
    canvas.SetFillColour(ctx.view.backgroundColour);
    canvas.SetHidden(true);
  }
  return moved;
}

QString GetCalcModeLabel(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  const canvas::Handle kept = canvas.CurrentObject();
  const canvas::Handle h =
      network::FindElementById(canvas, 111, ctx.activeScenarioId.toStdString());
  QString label;
  if (h >= canvas::kFirstRealHandle) {
    canvas.SetCurrentObject(h);
    const std::string mode = canvas.Tag("CalcMode");
    const double first = mode.empty() ? 0.0 : network::TextToNumber(mode.substr(0, 1));
    ctx.calc.mode = static_cast<std::int16_t>(first - 1.0);
    label = ctx.calc.mode != 0 ? QStringLiteral(" (dim)") : QStringLiteral(" (diag)");
  }
  if (kept == 0 || kept == canvas::kAllObjects || kept == canvas::kSelection ||
      kept == canvas::kTemplate || kept == canvas::kPage || canvas.Exists(kept))
    canvas.SetCurrentObject(kept);
  return label;
}

void RegenPtsCalage(core::ProgramContext& ctx, canvas::Canvas& canvas) {
  network::RealPoints real{};
  network::DrawingPoints drawing{};
  network::GetPtsCalageSymbols(canvas, real, drawing);
  if (network::MajTagsPtCalage(ctx, canvas)) {
    network::GetPtsCalage(canvas, ctx.calibration.pointsReal, ctx.calibration.pointsDrawing);
  }
}

bool CalageIdentite(core::ProgramContext& ctx) { return network::InitCalageDefaut(ctx); }

void SaveDrawing(core::ProgramContext& ctx, canvas::Canvas& canvas, QString& name) {
  if (canvas.ObjectCount() == 0) return;
  name = core::ShowSaveFileDialog(ctx, QStringLiteral("Sauvegarder le dessin en fichier"),
                                  QStringLiteral("Fichier Mtf|*.mtf|Autre fichier|*.*"),
                                  QStringLiteral("Mtf"), name);
  if (name.isEmpty()) return;
  ctx.workingFolder = core::GetDirPart(name);
  try {
    canvas::WriteDrawingFile(canvas, std::filesystem::path(name.toStdString()));
  } catch (const canvas::CanvasError& e) {
    ctx.ui().exclamation(QString::fromStdString(e.what()));
    name.clear();
  }
}

}  // namespace ombreval::mainwindow::interim
