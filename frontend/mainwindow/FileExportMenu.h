// The picture of the drawing and the hidden exchange-format items of "&Fichier" > "&Exporter":
//   "&Emf Métafile de Windows" (MnuFi_Export_Emf): the drawing as a picture, SVG, PNG, BMP or PDF
//     by the extension chosen (SVG for any other); without a selection the whole network framed on
//     its extent, with one the selected objects alone framed on their bounds;
//   "Les &noeuds", "Les &collecteurs" of "Fichier &Mif/Mid de Mapinfo" (MnuFi_Export_Mif_Nod,
//     MnuFi_Export_Mif_Cana) and "Fichier &Dxf d'Autocad" (MnuFi_Export_Dxf): hidden; they say
//     "en cours..." and write nothing.
// The text tables of the same menu are TextExportMenu's. Headless.
#pragma once

#include "mainwindow/NetworkDocument.h"

namespace ombreval::mainwindow {

// Registers the four commands on the document.
void RegisterFileExportCommands(NetworkDocument& document);

// MnuFi_Export_Emf: nothing when the canvas holds no object; the save dialog; a file that cannot
// be written gives a box with the reason (the previous file is kept whole). Returns the path
// written, empty when nothing was.
QString ExportDrawingPicture(NetworkDocument& document);

}  // namespace ombreval::mainwindow
