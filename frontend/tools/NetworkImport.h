#pragma once
// The network import: nodes, catchment centroids and collectors read from a plain text table
// (fields separated by blanks) or from the data half of a MapInfo MIF/MID pair (fields separated
// by commas, texts in double quotes), one element per line, through a column map the user gives
// in its dialog (ColumnMaps.h). Nodes and catchments are placed at their real coordinates through
// the drawing's calibration; collectors are drawn between the nodes their table names.
//
// Each import is one edit of the canvas (one undo entry); it shows its progress in the gauge and
// lets the window paint while it runs. New elements are numbered after the highest number of the
// kind's Ids, or after the kind's count when that is larger, and the kind's Id counter is raised
// to the last number given, so that the next element drawn by hand gets a fresh Id. A table or a
// map file that cannot be read gives a box naming it, and nothing is created. Headless.
#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "tools/ColumnMaps.h"

#include <QString>

#include <cstdint>

namespace ombreval::tools {

// Nodes (kind 99, "Nod_" n): map rows 1 label, 2 X, 3 Y, 4 Z (`Zus`, optional). The label "-" or
// none becomes the Id; every label is trimmed, its blanks become "_" and it is upper-cased. An
// uncalibrated drawing is first calibrated on the extent of the table (imp_CalageFromNodExtent).
// Returns the number of non-blank table lines read; 0 when cancelled or refused.
std::int32_t imp_GenNod_TxtFile2Md(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                   const QString& tablePath, const QString& mapPath,
                                   const QString& separator, const ColumnMapOpener& opener);

// Catchment centroids (kind 1, "BV_" n): rows 1 label, 2 X, 3 Y, then `S`, `L`, `m`, `ci` as
// read (each optional). The label "-" or none becomes the Id; only a label holding a blank is
// rewritten (blanks to "_", upper case). No node is attached. Returns the non-blank lines read.
std::int32_t imp_GenBv_TxtFile2Md(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                  const QString& tablePath, const QString& mapPath,
                                  const QString& separator, const ColumnMapOpener& opener);

// Calibrates an uncalibrated drawing on the extent of a node table: the nodes' extent fills the
// middle third of the drawing area in each direction, real north at the top. It acts only when
// the drawing holds no calibration object (kinds 15 and 150) and the scale term XLAMU lies within
// 0.000001 of 1; a table without data lines, or nodes on one vertical or horizontal line, leave
// the calibration as it was. X and Y are read from the columns of the map as the node import
// reads them. Returns the number of non-blank lines.
std::int32_t imp_CalageFromNodExtent(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                     const QString& tablePath, const QString& separator,
                                     int xColumn, int yColumn);

// Writes the blank-separated copy of a MID node table: field 1 trimmed in double quotes, then
// fields 2 to 15 each after five blanks, fields 6 and 11 rewritten as labels (blanks to "_",
// upper case) in double quotes. Returns the number of non-blank lines; 0 after an error reported
// with "La table des noeuds n'est pas importée" (the copy then is not written).
std::int32_t imp_GenNod_MidFile2TxtFile(core::ProgramContext& ctx, const QString& midPath,
                                        const QString& textPath);

// Collectors of one kind, code "CI" (kind 5, `Dn`, blue), "PF" (kind 6, `IdSect`, red) or "PO"
// (kind 7, `IdSect`, cyan): map rows 1 label, 2 upstream node, 3 downstream node, 4 `ZRam`,
// 5 `ZRav`, 6 diameter or section, 7 `L`, 8 type, 9-11 `K`, `HD`, `SR` (PO: `Kmin`, `Largeur`,
// `Kmaj`). Lines whose type does not contain the code are skipped; an empty type counts as the
// code. Lines of a MID table are split first and then upper-cased, so a comma inside a quoted
// text shifts no column. The end nodes are found by label with both names normalised as the node
// import writes them (blanks to "_", without regard to case); the first node found wins. Each
// link is drawn with line style 16, the link thickness and the kind's colour, which stay the
// drawing attributes. Returns the number of lines of the kind.
std::int32_t imp_GenCana_TxtFile2Md(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                    const QString& code, const QString& tablePath,
                                    const QString& mapPath, const QString& separator,
                                    const ColumnMapOpener& opener);

// A label as the node import writes it: trimmed, every blank "_", upper case.
QString NormalisedLabel(const QString& label);

}  // namespace ombreval::tools
