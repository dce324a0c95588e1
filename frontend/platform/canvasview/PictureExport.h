// Export of the drawing as a picture framed on a rectangle of the drawing (as a rule the bounds
// of the network): PNG and BMP images, SVG and PDF vector files, Windows metafiles (EMF, WMF). The file is written whole or not
// at all: a temporary file in the same folder is renamed over the target.
#pragma once

#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"

namespace ombreval::canvasview {

enum class PictureFormat { Png, Bmp, Svg, Pdf, Emf, Wmf };

// The format named by a file's extension, without regard to case; false for any other.
bool PictureFormatOfPath(const QString& path, PictureFormat& format);

struct ExportOptions {
  // Size of the longer side of the picture in pixels (images), points (SVG, PDF) or tenths of
  // a millimetre (metafiles).
  int longSidePx = 2000;
  double marginPx = 20.0;
  bool paintSelection = false;
  canvas::PicturePtr background;
  canvas::Rect backgroundRect;
};

// The bounds of every shown object, widened by `marginUnits` on each side; an empty drawing gives
// its page area.
RectF DrawingBounds(const canvas::Canvas& model, double marginUnits);

// The picture as an image (white background), framed as ExportPicture frames it.
QImage RenderImage(const canvas::Canvas& model, const RectF& frame, const ExportOptions& options);

// Writes the picture; returns false with a message in `error` when the file cannot be written.
bool ExportPicture(const canvas::Canvas& model, const RectF& frame, const QString& path,
                   PictureFormat format, const ExportOptions& options, QString& error);

// Where a view prints on a sheet, in the printer's dots (`resolution` a inch, `paper` the whole
// sheet): half an inch (720 twips) from the sheet's left and top edges, 21 cm wide, as high as the
// view's proportions make it. A sheet narrower or shorter than that shrinks the picture, keeping
// its proportions, to what it holds within the same half-inch margin, so that the view is never
// cut by the sheet's edge.
QRectF PrintedViewRect(const RectF& view, const QRectF& paper, int resolution);

// Prints the part `view` of the drawing on the sheet at PrintedViewRect, without selection marks
// or grid, nothing of the drawing outside that rectangle.
void PrintView(const canvas::Canvas& model, const RectF& view, QPainter& painter,
               const QRectF& paper, int resolution, const ExportOptions& options);
// Writes a picture of the selected objects alone, framed on their bounds (a selected collector is
// drawn between its end objects, selected or not). False, with the reason in `error`, when
// nothing is selected or the file cannot be written.
bool ExportSelectedPicture(const canvas::Canvas& model, const QString& path, PictureFormat format,
                           const ExportOptions& options, QString& error);

// The size in pixels at which a picture shows at its natural size; false when its bytes cannot be
// read as a picture (a raster image of any format Qt reads, SVG, or a Windows metafile).
bool PictureNaturalSize(const canvas::Picture& picture, QSizeF& size);

// Reads a picture file as canvas::LoadPictureFile does (a metafile, else the SVG of its name)
// and checks that it can be drawn. A file that cannot be read, or whose bytes cannot be drawn,
// throws canvas::CanvasError "Impossible de charger l'image <path>".
canvas::PicturePtr LoadDrawablePicture(const QString& path);

// While one lives, a picture file that LoadDrawablePicture has read or checked since it opened is
// taken as it is, without looking at the file again: an import that places thousands of symbols
// looks at each symbol file once, instead of twice a symbol. A change to the file during the
// batch is seen once the last batch has closed. Batches may nest.
class PictureBatch {
 public:
  PictureBatch();
  ~PictureBatch();
  PictureBatch(const PictureBatch&) = delete;
  PictureBatch& operator=(const PictureBatch&) = delete;
};

}  // namespace ombreval::canvasview
