// The element builder of the network importers (GIS exchange files, text tables): it places the
// symbols and links of many elements without any mouse gesture and gives each the default tags
// of its kind; the importer then overwrites what it reads (identifier, real coordinates, end
// nodes, levels, section ...).
//
// It differs from the interactive factory (network/ElementFactory.h) on purpose: the Id is taken
// once from the raised counter (a duplicate is left for the importer to resolve); links carry no
// sNodAm, sNodAv, ZRam, ZRav or L (their ends are found through the connector); no real
// coordinates, no Xcal/Ycal, no Export; the Qsec of a simple nodal catchment and of a catchment
// outlet is 0.1.
//
// Each operation is one edit of the canvas: a failure is reported and leaves no half-built
// object behind, and the kind's counter as it was.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <string>

namespace ombreval::imports {

// The identifier and label an importer gives an element, written in place of the kind's own
// (same tags, same order), so that they are not written twice.
struct ElementNames {
  std::string id;
  std::string label;
};

// Places the symbol of a one-node element (or a node) of the kind centred on the drawing point
// (x, y), rounded: the picture file (of the symbols folder; "X.wmf" reads "X.svg") on a square of
// side CurSymbolSize, then the kind's tags, then the symbol resized around its centre to the
// zoom so that it looks as one drawn by hand. Sets MouseLogX/Y to the point and BoundsRect to
// the first square. The new symbol is current; its handle, 0 after a failure reported under
// "L'élément importé n'est pas placé", or, when `failure` is given, handed there for the importer to list
// with its line (no box).
canvas::Handle clim_CreateSymbolInamed(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                       const QString& symbolFile, double x, double y, int kind,
                                       const ElementNames* names = nullptr,
                                       QString* failure = nullptr);

// Draws a link of the kind from the upstream node object to the downstream one, both ends
// attached, with the current line style, colour and width (in drawing units), no end decoration
// and the kind's tags. The link is current; its handle, 0 when an end is below 1 or both ends
// are one object (nothing drawn, no counter raised), or after a failure reported under
// "La liaison importée n'est pas tracée" (or handed to `failure` when given, as above).
canvas::Handle clim_Draw_A_Link(core::ProgramContext& ctx, canvas::Canvas& canvas, int kind,
                                canvas::Handle upstream, canvas::Handle downstream,
                                const ElementNames* names = nullptr, QString* failure = nullptr);

// Writes the default tags of the kind on the current object and sets the current kind code. A
// kind below 100 raises its counter, whatever it is; kinds 18 to 20, 22 to 98 and 100 and above
// get no tags; kind 17 gets the action-radius tags when an object is current. With names, the
// Id and libell are those (the counter is raised all the same).
void CreateSymbolDefTags(core::ProgramContext& ctx, canvas::Canvas& canvas, int kind,
                         const ElementNames* names = nullptr);

}  // namespace ombreval::imports
