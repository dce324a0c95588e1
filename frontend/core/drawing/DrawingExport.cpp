/*
 * Writes the network as a drawing file or a picture, or puts it on the clipboard. The
 * whole-network paths first build a framed copy: FrameNetwork serializes the canvas, parses the
 * result onto a scratch canvas and sets that copy's page area to the network's bounds, so the
 * caller's canvas is left as it was. PictureFormatOfName chooses the picture format from the
 * name's extension and falls back on the save kind only when there is none. Failures come back as
 * false with a message in error, and exceptions do not leave ExportEmfReso.
 */
#include "core/drawing/DrawingExport.h"

#include <QByteArray>
#include <QFileInfo>

#include <exception>
#include <filesystem>
#include <memory>
#include <string>

#include "canvas/drawing_file.h"
#include "canvasview/CanvasView.h"
#include "canvasview/PictureExport.h"
#include "core/files/FileDialogs.h"
#include "core/view/CanvasViewProcedures.h"
#include "platform/ui/UserInterface.h"

namespace ombreval::drawing {

namespace {

using canvasview::RectF;

// The network on a canvas of its own, its page area on the network's extent.
struct FramedCopy {
  // Holds objects parsed from the network's serialization, so a page change here does not reach
  // the network.
  canvas::Canvas copy;
  // The rectangle the rendered picture is fitted to.
  RectF frame;
};

std::unique_ptr<FramedCopy> FrameNetwork(core::ProgramContext& ctx,
                                         const canvas::Canvas& network) {
  auto framed = std::make_unique<FramedCopy>();
  // A serialize-then-parse round trip gives the scratch canvas objects of its own, separate from
  // the network's.
  framed->copy.ReplaceWith(canvas::ParseDrawing(canvas::SerializeDrawing(network)));
  canvasview::CanvasView view(framed->copy);
  const view::NetworkBounds b = view::ergetResoBound(ctx, view);
  // Bounds with min above max hold nothing. Example: 900..5100 by 900..3100 passes, and that
  // rectangle becomes both the picture frame and the copy's page area.
  if (b.xMin <= b.xMax && b.yMin <= b.yMax) {
    framed->frame = {static_cast<double>(b.xMin), static_cast<double>(b.yMin),
                     static_cast<double>(b.xMax), static_cast<double>(b.yMax)};
    canvas::PageSettings page = framed->copy.Page();
    page.area = {b.xMin, b.yMin, b.xMax, b.yMax};
    framed->copy.SetPage(page);
  } else {
    // No element drawn (or a background picture shown): the whole drawing.
    framed->frame = canvasview::DrawingBounds(framed->copy, 0);
  }
  return framed;
}

// The format used when a file name has no extension: Icon gives PNG, and EnhancedMetafile or any
// other kind, Drawing included, falls to EMF.
canvasview::PictureFormat FormatOfKind(SaveFormat kind) {
  switch (kind) {
    case SaveFormat::Bitmap:
      return canvasview::PictureFormat::Bmp;
    case SaveFormat::Icon:
      return canvasview::PictureFormat::Png;
    case SaveFormat::Metafile:
      return canvasview::PictureFormat::Wmf;
    default:
      return canvasview::PictureFormat::Emf;
  }
}

}  // namespace

// The extension is tried first. Only a name with no suffix falls back on the kind, so "reseau"
// with Bitmap gives BMP, while "reseau.gif" is refused whatever the kind; suffix() takes the last
// extension only.
bool PictureFormatOfName(const QString& path, SaveFormat kind, canvasview::PictureFormat& format,
                         QString& error) {
  if (canvasview::PictureFormatOfPath(path, format)) return true;
  const QString extension = QFileInfo(path).suffix();
  if (extension.isEmpty()) {
    format = FormatOfKind(kind);
    return true;
  }
  error = QStringLiteral("Format d'image non pris en charge : .%1 (emf, wmf, bmp, png, svg, pdf)")
              .arg(extension);
  return false;
}

bool ExportEmfReso(core::ProgramContext& ctx, const canvas::Canvas& network, const QString& path,
                   SaveFormat kind, QString& error) {
  try {
    const std::unique_ptr<FramedCopy> framed = FrameNetwork(ctx, network);
    // The drawing kind never looks at the extension, so a name ending ".svg" still receives a
    // drawing file.
    if (kind == SaveFormat::Drawing) {
      canvas::WriteDrawingFile(framed->copy, std::filesystem::path(path.toStdString()));
      return true;
    }
    canvasview::PictureFormat format{};
    // The format is checked before anything is written, so a refused extension leaves no file
    // behind.
    if (!PictureFormatOfName(path, kind, format, error)) return false;
    return canvasview::ExportPicture(framed->copy, framed->frame, path, format, {}, error);
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
    return false;
  }
}

bool ExportSelectionOrNetwork(core::ProgramContext& ctx, const canvas::Canvas& canvas,
                              const QString& path, QString& error) {
  // With nothing selected, the whole network goes through the framed copy with EMF as the fallback
  // kind. With a selection, the selected objects are drawn straight from the canvas, with no copy
  // made.
  if (canvas.SelectedCount() == 0) {
    return ExportEmfReso(ctx, canvas, path, SaveFormat::EnhancedMetafile, error);
  }
  canvasview::PictureFormat format{};
  if (!PictureFormatOfName(path, SaveFormat::EnhancedMetafile, format, error)) return false;
  return canvasview::ExportSelectedPicture(canvas, path, format, {}, error);
}

// The filter holds six label|pattern pairs, and the title list gives one title per pair in the
// same order, so both metafile entries share the first title.
QString ShowPictureSaveDialog(core::ProgramContext& ctx) {
  // The title names the kind of file chosen: the metafiles keep the export's own title, the
  // other kinds are no metafile.
  const QString metafile = QStringLiteral("Exporter le dessin en fichier metafile de Windows");
  return core::ShowSaveFileDialog(
             ctx, metafile,
             QStringLiteral("Fichier Emf|*.emf|Fichier Wmf|*.wmf|Fichier Bmp|*.bmp|"
                            "Fichier Png|*.png|Fichier Svg|*.svg|Fichier Pdf|*.pdf"),
             QStringLiteral("emf"), QStringLiteral("*.emf"),
             {metafile, metafile, QStringLiteral("Exporter le dessin en image BMP"),
              QStringLiteral("Exporter le dessin en image PNG"),
              QStringLiteral("Exporter le dessin en image SVG"),
              QStringLiteral("Exporter le dessin en fichier PDF")})
      .trimmed();
}

// The copy is framed before the objects are counted. An empty network returns 0 before the
// clipboard is touched, so whatever was there stays.
std::int32_t CopyResoToClipboard(core::ProgramContext& ctx, const canvas::Canvas& network) {
  const std::unique_ptr<FramedCopy> framed = FrameNetwork(ctx, network);
  const std::size_t count = framed->copy.ObjectCount();
  if (count == 0) return 0;
  const std::string payload = canvas::SerializeDrawing(framed->copy);
  // A single call sets both the serialized drawing under the canvas's MIME type and an image
  // rendered from the framed copy.
  ctx.ui().setClipboardData(QString::fromUtf8(canvas::kDrawingMimeType.data(),
                                              static_cast<qsizetype>(canvas::kDrawingMimeType.size())),
                            QByteArray::fromStdString(payload),
                            canvasview::RenderImage(framed->copy, framed->frame, {}));
  return static_cast<std::int32_t>(count);
}

}  // namespace ombreval::drawing
