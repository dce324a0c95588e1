// The whole network as a picture or on the clipboard, framed on its extent (the bounds of its
// elements and nodes, data records left out). The network is copied on a scratch canvas made for
// the call, so that framing never touches the network document.
#pragma once

#include "canvas/canvas.h"
#include "canvasview/PictureExport.h"
#include "core/context/ProgramContext.h"

#include <QString>

#include <cstdint>

namespace ombreval::drawing {

// What a save writes, numbered as the network documents number the canvas's save formats. The
// icon 3 stands for its nearest format here, PNG.
enum class SaveFormat : int {
  Bitmap = 1,
  Metafile = 2,
  Icon = 3,
  EnhancedMetafile = 4,
  Drawing = 10,  // the drawing file (".mtf")
};

// Writes the network framed on its extent to the file: the drawing file for kind 10 (its page
// area set to the extent); otherwise a picture in the format the file's last extension names
// (EMF, WMF, BMP, PNG, SVG, PDF), the kind's for a name without extension. False, with the
// reason in `error`, when the extension names no picture format (nothing is then written) or
// the file could not be written (the previous file is then kept whole).
// The format a picture file's name asks for: its last extension's, else `kind`'s. False, with
// the message in `error`, when the extension names no format that pictures are written in.
bool PictureFormatOfName(const QString& path, SaveFormat kind, canvasview::PictureFormat& format,
                         QString& error);

bool ExportEmfReso(core::ProgramContext& ctx, const canvas::Canvas& network, const QString& path,
                   SaveFormat kind, QString& error);

// The picture the export items write, in the format its extension names (EMF for a name
// without one): with a selection, the selected objects alone framed on their bounds; without,
// the whole network framed on its extent (ExportEmfReso). False, with the reason in `error`, as
// for ExportEmfReso.
bool ExportSelectionOrNetwork(core::ProgramContext& ctx, const canvas::Canvas& canvas,
                              const QString& path, QString& error);

// The save dialog of the picture exports: the enhanced metafile first (the name proposed), then
// the Windows metafile, the bitmap, and PNG, SVG and PDF; the picture's format then follows the
// extension of the name chosen. Its title names the kind chosen: "Exporter le dessin en fichier
// metafile de Windows" for the two metafiles, "Exporter le dessin en image PNG" (BMP, SVG) and
// "Exporter le dessin en fichier PDF" for the others. The name, empty when the dialog was
// cancelled or left without a name.
QString ShowPictureSaveDialog(core::ProgramContext& ctx);

// Puts the whole network, framed on its extent, on the clipboard in the canvas's own format
// with a PNG of it for other programs. Returns the number of objects copied; 0 copies nothing.
std::int32_t CopyResoToClipboard(core::ProgramContext& ctx, const canvas::Canvas& network);

}  // namespace ombreval::drawing
