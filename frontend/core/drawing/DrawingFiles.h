// The drawing saved under a name the user chooses, exported as a picture, copied to and pasted
// from the clipboard; the colour dialog; the colour scale of the capacity map read from the
// settings file; a shape drawn from points with the current drawing attributes.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace ombreval::drawing {

// Saves the drawing file under the name chosen in the save dialog (the name proposed: the
// given one, else the network file); the name chosen is handed back and its folder becomes the
// working folder. The drawing file is written under any name but a picture's (EMF, WMF, BMP, ICO,
// PNG, SVG, PDF): such a name is refused with the box "Erreur de sauvegarde" naming it, nothing
// written, as pictures are exported by ExportDrawing. False when the canvas is empty (no dialog),
// when the dialog is cancelled, when
// the user keeps a write-protected file (MayReplace) or, asked by `mayOverwrite` (given the name
// chosen), a file another save changed since, or after the box "Erreur de sauvegarde"
// with the reason when the file could not be written (the previous file is then kept whole).
bool SaveDrawing(core::ProgramContext& ctx, const canvas::Canvas& canvas, QString& fileName,
                 const std::function<bool(const QString&)>& mayOverwrite = {});

// Whether a save may replace the file: true unless it is write-protected and the user answers No
// to the question "Le fichier ... est protégé en écriture. Voulez-vous le remplacer ?".
bool MayReplace(core::ProgramContext& ctx, const QString& fileName);

// Exports the drawing's page area as a picture under the name chosen in the export dialog, the
// format following the name's last extension (EMF, WMF, BMP, PNG, SVG, PDF; EMF for a name
// without one). Returns the name, empty when the canvas is empty or the dialog cancelled. An
// extension that names no picture format, or a file that cannot be written, raises
// core::OmbrevalError (75) and writes nothing.
QString ExportDrawing(core::ProgramContext& ctx, const canvas::Canvas& canvas);

// Copies the selection, or the whole network framed on its extent when nothing is selected, to
// the clipboard (our format with a PNG of it); with nothing copied the box "Aucun Obj n'est
// copié !". The status then reads " ok <n> elm ont été copiés et prêts à être collés...".
void CopyElements(core::ProgramContext& ctx, canvas::Canvas& canvas);

// Adds the clipboard's objects to the canvas as one edit, selected, with the selection tool.
// An empty clipboard gives "Le presse-papier est vide !"; content of another program, or ours
// that the reader refuses, gives "Le contenu du presse-papier n'est pas au format xpr!" and adds
// nothing.
void PasteElements(core::ProgramContext& ctx, canvas::Canvas& canvas);

// The colour dialog on the current colour (attributes.colour), which takes the colour chosen;
// a dialog closed without a choice keeps it. Returns the colour, -1 on a failure.
std::int32_t ChooseColour(core::ProgramContext& ctx);

// Reads [Co Echelle] of the settings file: "Nombre de Co" = n (nearest integer, 0 when missing),
// then for i = 1 .. n "Co<i>" = "colour, level". Both lists start with entry 0 holding 0 and
// grow to i (the entries between holding 0) for each value present; a value without a level
// gives level 0. Returns n. A number beyond its type (32-bit count and colour, 16-bit level) is
// held at the end of its range, a text without a number read as 0; the first entry so held is
// given in `held` as "<key>=<value> : <taken> retenu" (empty when none was).
std::int32_t ReadColourScale(const QString& settingsFile, std::vector<std::int32_t>& colours,
                             std::vector<std::int16_t>& levels, QString* held = nullptr);

// Gives the attribute template the current fill style, line style, fill colour, line width (in
// drawing units) and line colour, then draws one shape from the points over their box:
//   kind 1 line, 2 rectangle, 3 ellipse, 4 polygon (1 point at least), 5 polyline (2 at least),
//   6 and 7 arc (exactly 4 points: the box of all four, from the direction of the first to that
//   of the second); any other kind draws nothing.
// finish: the new shape's finishing option becomes 2. One edit; failures are ignored.
void DrawShapeFromPoints(core::ProgramContext& ctx, canvas::Canvas& canvas,
                         std::span<const canvas::Point> points, std::int16_t kind, bool finish);

}  // namespace ombreval::drawing
