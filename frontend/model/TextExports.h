// The text exports of the network: inflows (catchments, catchment outlets, hydrograph injections),
// pipes (circular, closed and open collectors) and nodes, each kind into a fixed-column text file
// "<folder>/<network base name>_<code>.txt" with no header, written whole (Windows-1252, CR LF)
// or not at all.
//
// Numbers are read from tags in two ways: leniently (the leading number, 0 when there is none) or
// strictly (the whole text must be a number; a missing tag reads as 0). A strict reading that
// fails skips the row and is named in the log.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <string>

namespace ombreval::model {

// The strict reading of a tag's text: blanks around, then a whole number ("." as decimal point,
// optional sign and exponent); nothing for any other text.
std::optional<double> StrictNumber(const std::string& text);

// What one export writer did: the rows or blocks written, whether its file was written, and the
// log lines of what it skipped.
struct ExportOutcome {
  int rows = 0;
  bool written = true;
  QStringList problems;
};

// The codes of the ticked lines of a selection file: for every line holding ":", the text before
// the first ":", trimmed. A missing file gives none.
int LitFicSelection(const QString& path, QStringList& codes);

// The points of an injection counted for the export: k from 1 to `NbPt` (rounded) with both
// X<k> and Y<k> non-blank. The current object is kept.
std::int32_t GetNbPtHydro(canvas::Canvas& canvas, canvas::Handle handle);

// Catchments (kind 1; their `Xus`, `Yus` first recomputed from the middle of their symbol) or
// catchment outlets (kind 3): one row each, then an empty line. No element: no file.
ExportOutcome ExportTxtBv(canvas::Canvas& canvas, core::ProgramContext& ctx, int kind,
                          const QString& path);
// Hydrograph injections (kind 4): head row, point count, the counted points, an empty line.
ExportOutcome ExportTxtHy(canvas::Canvas& canvas, int kind, const QString& path);
// Collectors of kind 5, 6 or 7: one row each, labels of the nodes at both ends.
ExportOutcome ExportTxtCana(canvas::Canvas& canvas, int kind, const QString& path);

// The drivers: for every code of the selection file, the kind's file in the folder (the network
// file's folder when the folder is blank) and a line of the log "ExportApp.msg". They return the
// number of codes read (0: nothing written, no log); `failedFiles` receives the number of kinds
// with a file not written or rows skipped.
int ExportTxtSingularites(canvas::Canvas& canvas, core::ProgramContext& ctx,
                          const QString& selectionPath, const QString& logPath,
                          const QString& folder, int* failedFiles = nullptr);
int ExportTxtCanalisations(canvas::Canvas& canvas, core::ProgramContext& ctx,
                           const QString& selectionPath, const QString& logPath,
                           const QString& folder, int* failedFiles = nullptr);

// The file's lines in the log window under the title; a missing file shows nothing.
void AfficheFicTxt(core::ProgramContext& ctx, const QString& title, const QString& path);

// Every object of the group (`iGroup`, 99 for nodes) in canvas order, one 54-character row each:
// label (18, left-aligned), `Xus`, `Yus` (12.3) and `Zus` (12.2). The file is written whole; on a
// failure the error box under "ExportObjData2TxtFile", no file, 0 and `failed` set.
std::int16_t ExportObjData2TxtFile(core::ProgramContext& ctx, const QString& path,
                                   canvas::Canvas& canvas, std::int16_t group,
                                   bool* failed = nullptr);

// The network base name of the exports: the open network file's name up to its first ".".
QString ExportBaseName(const core::ProgramContext& ctx);

}  // namespace ombreval::model
