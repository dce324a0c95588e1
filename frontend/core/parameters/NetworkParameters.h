// The network parameter objects and the data records at the data point.
//
// A network file holds nothing but canvas objects, so the settings that belong to one network
// travel inside it as two hidden objects at the data point (DrawExtentX, DrawExtentY), the far
// corner of the drawing area:
//   ParamReseau  Id, CalcMode, CalcDuree, CalcDt, SymbolSize, LinkThick, Xecran, Yecran, XORI,
//                YORI, XMUCOS, XMUSIN, XLAMU, XLACOS, XLASIN (in this order; no iName, no iGroup)
//   ZoomFactors  Id, iGroup "-1", zZoom, zDx, zDy (the view origin at the time of saving)
// Every data record (kind codes 100 to 1000) lies there too, as a hidden square.
//
// Numbers are written with "." as decimal point: integers without decimals, reals with the
// digits they need (at most 15 significant), so 1.2E-17 reads back as it was written.
// Headless: Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <cstdint>

namespace ombreval::core {

// A new data record: an empty square (type 2) of half-side CurSymbolSize centred on the data
// point, with the background colour ("CoBack Ecran") as its line colour and hidden, so it never
// shows whatever the page colour. It takes the template's other attributes, carries no tag and
// is the current object on return. Every window that creates a data record makes it here.
canvas::Handle NewLibraryObject(ProgramContext& ctx, canvas::Canvas& canvas);

// Where the view stood when the network was saved (window units, the canvas view's origin).
struct ScrollPosition {
  double x = 0.0;
  double y = 0.0;
};

// Rewrites both parameter objects from the context: every object with Id "ParamReseau" or
// "ZoomFactors" is deleted first, so one of each is left. ZoomFactors is current on return.
void SaveParamReseau(ProgramContext& ctx, canvas::Canvas& canvas, ScrollPosition scroll);

// Moves every object whose iName, read as a number (empty reads 0), lies in low..high, and the
// ParamReseau object, so that its centre is on (x, y); gives it the background colour as line
// and fill colour and hides it. Returns how many objects moved. ZoomFactors and the network
// elements stay where they are.
std::int32_t MoveDataObjectsToDataPoint(ProgramContext& ctx, canvas::Canvas& canvas,
                                        std::int32_t low, std::int32_t high, std::int32_t x,
                                        std::int32_t y);

// The calculation parameters stored on ParamReseau (the capacity map reads them).
struct CalcParams {
  std::int16_t mode = 0;    // 0 diagnostic, 1 sizing
  double duration = 0.0;    // minutes
  double timeStep = 0.0;    // minutes
};
// Fills the record from ParamReseau and returns its handle (the object stays current); 0 and the
// record untouched when there is none.
canvas::Handle GetParamCalc(canvas::Canvas& canvas, CalcParams& record);

// Reads the calculation mode of the active scenario (kind 111 whose Id is the context's
// activeScenarioId) into ctx.calc.mode and returns " (dim)" or " (diag)"; "" and the mode
// unchanged when the scenario has no record. The current object is kept.
//   CalcMode "1: mode diagnostic" -> 0, " (diag)"; "2: mode dimensionnement" -> 1, " (dim)";
//   empty -> -1, " (dim)".
QString GetCalcModeLabel(ProgramContext& ctx, canvas::Canvas& canvas);

// The IdPluie tag of the active scenario's record, and that record's handle in `handle`; "" and
// `handle` untouched when there is no record. The current object is kept.
QString GetIdPluieScn(ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle& handle);

// Reads [Paramètres] "Taille des symboles", "Epaisseur de trait" and "Résolution Maxi" (the
// latter rounded, into both extents) from the settings file; a missing key gives 0 (no floor).
void LoadParamDessin(ProgramContext& ctx, const QString& settingsFile);

}  // namespace ombreval::core
