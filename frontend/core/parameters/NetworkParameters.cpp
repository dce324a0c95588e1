#include "core/parameters/NetworkParameters.h"

#include "core/settings/GeneralProcedures.h"
#include "core/system/ObjectLookups.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/number_text.h"

#include <cmath>
#include <limits>
#include <string>

namespace ombreval::core {
namespace {

constexpr const char* kParamReseau = "ParamReseau";
constexpr const char* kZoomFactors = "ZoomFactors";
constexpr int kScenarioKind = 111;

// A logical coordinate from a real value: nearest whole unit, halves to even, held in 32 bits.
std::int32_t ToLogical(double value) {
  const double rounded = network::RoundHalfEven(value);
  if (!(rounded > std::numeric_limits<std::int32_t>::min())) {
    return std::numeric_limits<std::int32_t>::min();
  }
  if (rounded >= std::numeric_limits<std::int32_t>::max()) {
    return std::numeric_limits<std::int32_t>::max();
  }
  return static_cast<std::int32_t>(rounded);
}

// A real for a tag. A value that is not a number has no text form; it is stored as 0 so that a
// save never fails half-way.
std::string RealText(double value) {
  return std::isfinite(value) ? network::DoubleToText(value) : std::string("0");
}

std::string WholeText(double value) {
  return network::IntegerToText(ToLogical(value));
}

// The square at the data point that holds a record or a parameter object; current on return.
canvas::Handle AddDataPointSquare(ProgramContext& ctx, canvas::Canvas& canvas) {
  const double s = ctx.view.curSymbolSize;
  const double x = ctx.view.drawExtentX;
  const double y = ctx.view.drawExtentY;
  canvas.SetCurrentObject(canvas::kTemplate);
  const canvas::Handle h = canvas.AddPrimitive(
      canvas::ObjectType::Rectangle,
      {ToLogical(x - s), ToLogical(y - s), ToLogical(x + s), ToLogical(y + s)});
  canvas.SetLineColour(ctx.view.backgroundColour);
  canvas.SetHidden(true);
  return h;
}

// The parameter object of that Id, current on return: the one the network holds, put back as a
// fresh one would stand (other copies deleted), or a new one. Rewritten in place, it keeps its
// handle, so that the entries of the undo list that hold it still name the one object: an undo
// never brings back a second copy beside the one a save rewrote.
canvas::Handle ParameterObject(ProgramContext& ctx, canvas::Canvas& canvas, std::string_view id) {
  canvas::Handle kept = canvas::kNoObject;
  for (const canvas::Handle h : canvas.FindAllByTag("Id", id)) {
    if (kept == canvas::kNoObject && !canvas.Find(h)->IsConnector()) {
      kept = h;
    } else if (canvas.Exists(h)) {
      canvas.DeleteObject(h);
    }
  }
  if (kept == canvas::kNoObject) return AddDataPointSquare(ctx, canvas);
  const double s = ctx.view.curSymbolSize;
  const double x = ctx.view.drawExtentX;
  const double y = ctx.view.drawExtentY;
  canvas.SetCurrentObject(kept);
  canvas.SetType(canvas::ObjectType::Rectangle);
  canvas.SetBounds({ToLogical(x - s), ToLogical(y - s), ToLogical(x + s), ToLogical(y + s)});
  canvas.SetLineColour(ctx.view.backgroundColour);
  canvas.SetHidden(true);
  return kept;
}

}  // namespace

canvas::Handle NewLibraryObject(ProgramContext& ctx, canvas::Canvas& canvas) {
  return AddDataPointSquare(ctx, canvas);
}

void SaveParamReseau(ProgramContext& ctx, canvas::Canvas& canvas, ScrollPosition scroll) {
  ParameterObject(ctx, canvas, kParamReseau);
  const CalibrationTerms& t = ctx.calibration;
  const std::pair<const char*, std::string> parameters[] = {
      {"Id", kParamReseau},
      {"CalcMode", network::IntegerToText(ctx.calc.mode)},
      {"CalcDuree", RealText(ctx.calc.duration)},
      {"CalcDt", RealText(ctx.calc.timeStep)},
      {"SymbolSize", RealText(ctx.view.curSymbolSize)},
      {"LinkThick", RealText(ctx.view.curLinkThick)},
      {"Xecran", network::IntegerToText(ctx.view.drawExtentX)},
      {"Yecran", network::IntegerToText(ctx.view.drawExtentY)},
      {"XORI", RealText(t.xori)},
      {"YORI", RealText(t.yori)},
      {"XMUCOS", RealText(t.xmucos)},
      {"XMUSIN", RealText(t.xmusin)},
      {"XLAMU", RealText(t.xlamu)},
      {"XLACOS", RealText(t.xlacos)},
      {"XLASIN", RealText(t.xlasin)},
  };
  for (const auto& [key, value] : parameters) canvas.SetTag(key, value);

  ParameterObject(ctx, canvas, kZoomFactors);
  const std::pair<const char*, std::string> zoom[] = {
      {"Id", kZoomFactors},
      {"iGroup", "-1"},
      {"zZoom", RealText(ctx.view.zoomFactor)},
      {"zDx", WholeText(scroll.x)},
      {"zDy", WholeText(scroll.y)},
  };
  for (const auto& [key, value] : zoom) canvas.SetTag(key, value);
}

std::int32_t MoveDataObjectsToDataPoint(ProgramContext& ctx, canvas::Canvas& canvas,
                                        std::int32_t low, std::int32_t high, std::int32_t x,
                                        std::int32_t y) {
  // Collected first: moving objects while walking is left to nobody's guess.
  std::vector<canvas::Handle> moved;
  for (const auto& [handle, object] : canvas.Objects()) {
    const std::optional<std::string_view> name = object.FindTag("iName");
    const double code = name ? network::TextToNumber(*name) : 0.0;
    const std::optional<std::string_view> id = object.FindTag("Id");
    if ((code >= low && code <= high) || (id && *id == kParamReseau)) moved.push_back(handle);
  }
  for (const canvas::Handle h : moved) {
    canvas.SetCurrentObject(h);
    const canvas::Rect b = canvas.Bounds();
    const std::int32_t cx = ToLogical((static_cast<double>(b.left) + b.right) / 2.0);
    const std::int32_t cy = ToLogical((static_cast<double>(b.top) + b.bottom) / 2.0);
    canvas.MoveBy(ToLogical(static_cast<double>(x) - cx), ToLogical(static_cast<double>(y) - cy));
    canvas.SetLineColour(ctx.view.backgroundColour);
    canvas.SetFillColour(ctx.view.backgroundColour);
    canvas.SetHidden(true);
  }
  return static_cast<std::int32_t>(moved.size());
}

canvas::Handle GetParamCalc(canvas::Canvas& canvas, CalcParams& record) {
  const canvas::Handle h = network::FindHandleById(canvas, kParamReseau);
  if (!canvas::IsRealHandle(h)) return canvas::kNoObject;
  canvas.SetCurrentObject(h);
  const double mode = network::RoundHalfEven(network::TextToNumber(canvas.Tag("CalcMode")));
  record.mode = static_cast<std::int16_t>(
      std::fmax(-32768.0, std::fmin(32767.0, mode)));
  record.duration = network::TextToNumber(canvas.Tag("CalcDuree"));
  record.timeStep = network::TextToNumber(canvas.Tag("CalcDt"));
  return h;
}

namespace {

// The record of the active scenario, or 0; the current object is left as the caller keeps it.
canvas::Handle FindActiveScenario(ProgramContext& ctx, canvas::Canvas& canvas) {
  const canvas::Handle h =
      network::FindElementById(canvas, kScenarioKind, ctx.activeScenarioId.toStdString());
  return canvas::IsRealHandle(h) ? h : canvas::kNoObject;
}

}  // namespace

QString GetCalcModeLabel(ProgramContext& ctx, canvas::Canvas& canvas) {
  network::CurrentObjectKeeper keeper(canvas);
  const canvas::Handle h = FindActiveScenario(ctx, canvas);
  if (h == canvas::kNoObject) return QString();
  canvas.SetCurrentObject(h);
  const std::string text = canvas.Tag("CalcMode");
  const double first = network::TextToNumber(text.substr(0, 1));
  ctx.calc.mode = static_cast<std::int16_t>(first - 1.0);
  return ctx.calc.mode != 0 ? QStringLiteral(" (dim)") : QStringLiteral(" (diag)");
}

QString GetIdPluieScn(ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle& handle) {
  network::CurrentObjectKeeper keeper(canvas);
  const canvas::Handle h = FindActiveScenario(ctx, canvas);
  if (h == canvas::kNoObject) return QString();
  handle = h;
  canvas.SetCurrentObject(h);
  return QString::fromStdString(canvas.Tag("IdPluie"));
}

void LoadParamDessin(ProgramContext& ctx, const QString& settingsFile) {
  const QString section = QStringLiteral("Paramètres");
  const auto read = [&](const char* key) {
    return network::TextToNumber(
        IniRead(section, QString::fromUtf8(key), 40, settingsFile).toStdString());
  };
  ctx.view.curSymbolSize = read("Taille des symboles");
  ctx.view.curLinkThick = read("Epaisseur de trait");
  const std::int32_t extent = ToLogical(read("Résolution Maxi"));
  ctx.view.drawExtentX = extent;
  ctx.view.drawExtentY = extent;
}

}  // namespace ombreval::core
