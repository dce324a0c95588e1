/*
 * Exports a canvas model as a PNG, BMP, SVG, PDF or metafile picture, prints a view of it, and
 * loads and measures the picture files a drawing places. An export picks a frame (the whole
 * drawing, or only the selection), sizes the picture by its longer side, and paints with
 * CanvasPainter into the device of the chosen format. It writes through QSaveFile, so a failed
 * export leaves any existing file as it was. Loaded pictures go into a process-wide cache keyed by
 * path. Entries are checked against stat stamps of the file and its folder, and inside an open
 * PictureBatch each entry is checked only once.
 */
#include "canvasview/PictureExport.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>
#include <QSvgGenerator>
#include <QSvgRenderer>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <mutex>
#include <string>

#include <sys/stat.h>
#include <time.h>

#include "canvas/drawing_file.h"
#include "canvasview/CanvasPainter.h"
#include "canvasview/MetafileDevice.h"
#include "canvasview/MetafileReader.h"

namespace ombreval::canvasview {

// The suffix is compared in lower case, so "plan.PNG" gives Png. An unknown or missing suffix
// returns false and leaves format as it was.
bool PictureFormatOfPath(const QString& path, PictureFormat& format) {
  const QString suffix = QFileInfo(path).suffix().toLower();
  if (suffix == QLatin1String("png")) {
    format = PictureFormat::Png;
  } else if (suffix == QLatin1String("bmp")) {
    format = PictureFormat::Bmp;
  } else if (suffix == QLatin1String("svg")) {
    format = PictureFormat::Svg;
  } else if (suffix == QLatin1String("pdf")) {
    format = PictureFormat::Pdf;
  } else if (suffix == QLatin1String("emf")) {
    format = PictureFormat::Emf;
  } else if (suffix == QLatin1String("wmf")) {
    format = PictureFormat::Wmf;
  } else {
    return false;
  }
  return true;
}

// Takes the union of the bounds of the objects that are not hidden and widens it by marginUnits on
// every side.
RectF DrawingBounds(const canvas::Canvas& model, double marginUnits) {
  double left = std::numeric_limits<double>::max();
  double top = left;
  double right = std::numeric_limits<double>::lowest();
  double bottom = right;
  for (const auto& [handle, object] : model.Objects()) {
    if (object.hidden) continue;
    left = std::min<double>(left, object.bounds.left);
    top = std::min<double>(top, object.bounds.top);
    right = std::max<double>(right, object.bounds.right);
    bottom = std::max<double>(bottom, object.bounds.bottom);
  }
  // No visible object leaves left at its maximum and right at its lowest. The page area is then
  // returned, without any margin.
  if (left > right) {
    const canvas::Rect& a = model.Page().area;
    return {static_cast<double>(a.left), static_cast<double>(a.top),
            static_cast<double>(a.right), static_cast<double>(a.bottom)};
  }
  return {left - marginUnits, top - marginUnits, right + marginUnits, bottom + marginUnits};
}

namespace {

// The picture's size: the frame's proportions, its longer side `longSidePx`.
QSize PictureSize(const RectF& frame, const ExportOptions& options) {
  // Sides are floored at 1 so that a flat frame cannot divide by zero below.
  const double w = std::max(frame.right - frame.left, 1.0);
  const double h = std::max(frame.bottom - frame.top, 1.0);
  const double longSide = std::max(options.longSidePx, 16);
  // The longer side gets longSide and the other keeps the proportions: a 300 x 100 frame with
  // longSidePx 1200 gives 1200 x 400; longSidePx below 16 counts as 16.
  return {std::max(1, static_cast<int>(std::lround(w >= h ? longSide : longSide * w / h))),
          std::max(1, static_cast<int>(std::lround(h >= w ? longSide : longSide * h / w)))};
}

PaintOptions PaintOptionsOf(const ExportOptions& options) {
  PaintOptions paintOptions;
  // Exports never show the grid.
  paintOptions.paintGrid = false;
  paintOptions.paintSelection = options.paintSelection;
  paintOptions.background = options.background;
  paintOptions.backgroundRect = options.backgroundRect;
  return paintOptions;
}

}  // namespace

// Fills the image with white first, then fits frame into the whole image, leaving marginPx pixels
// around it.
QImage RenderImage(const canvas::Canvas& model, const RectF& frame, const ExportOptions& options) {
  const QSize size = PictureSize(frame, options);
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  CanvasPainter painter;
  painter.Paint(p, model, FrameFitting(frame, QRectF(QPointF(0, 0), QSizeF(size)),
                                       options.marginPx),
                PaintOptionsOf(options));
  return image;
}

bool ExportPicture(const canvas::Canvas& model, const RectF& frame, const QString& path,
                   PictureFormat format, const ExportOptions& options, QString& error) {
  const QSize size = PictureSize(frame, options);
  const int widthPx = size.width();
  const int heightPx = size.height();
  const PaintOptions paintOptions = PaintOptionsOf(options);
  CanvasPainter painter;

  // QSaveFile writes to a temporary file and replaces path only on commit.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) {
    error = QStringLiteral("Impossible d'écrire le fichier %1 : %2").arg(path, file.errorString());
    return false;
  }
  bool written = true;
  // SVG and metafiles paint in these pixel coordinates; PDF fits to the writer's own page
  // rectangle instead.
  const QRectF device(0, 0, widthPx, heightPx);
  switch (format) {
    case PictureFormat::Png:
    case PictureFormat::Bmp: {
      const QImage image = RenderImage(model, frame, options);
      written = image.save(&file, format == PictureFormat::Png ? "PNG" : "BMP");
      break;
    }
    case PictureFormat::Svg: {
      QSvgGenerator generator;
      generator.setOutputDevice(&file);
      generator.setSize(QSize(widthPx, heightPx));
      // With the view box equal to the size, one SVG user unit is one pixel.
      generator.setViewBox(device);
      generator.setTitle(QStringLiteral("Ombreval"));
      QPainter p;
      written = p.begin(&generator);
      if (written) {
        PaintFrame f = FrameFitting(frame, device, options.marginPx);
        f.vector = true;
        painter.Paint(p, model, f, paintOptions);
        p.end();
      }
      break;
    }
    case PictureFormat::Pdf: {
      QPdfWriter writer(&file);
      // At 72 dpi with the page given in points, each pixel becomes one point, so the page
      // measures widthPx x heightPx points with no margins.
      writer.setResolution(72);
      writer.setPageSize(QPageSize(QSizeF(widthPx, heightPx), QPageSize::Point));
      writer.setPageMargins(QMarginsF(0, 0, 0, 0));
      writer.setTitle(QStringLiteral("Ombreval"));
      QPainter p;
      written = p.begin(&writer);
      if (written) {
        const QRectF page(0, 0, writer.width(), writer.height());
        PaintFrame f = FrameFitting(frame, page, options.marginPx);
        f.vector = true;
        painter.Paint(p, model, f, paintOptions);
        p.end();
      }
      break;
    }
    case PictureFormat::Emf:
    case PictureFormat::Wmf: {
      MetafileDevice metafile(format == PictureFormat::Emf ? MetafileKind::Emf
                                                            : MetafileKind::Wmf,
                              QSize(widthPx, heightPx));
      QPainter p;
      written = p.begin(&metafile);
      if (written) {
        PaintFrame f = FrameFitting(frame, device, options.marginPx);
        f.vector = true;
        painter.Paint(p, model, f, paintOptions);
        // The metafile is built when the painter ends, so a failed end() fails the export. So does
        // an empty Bytes(), which the device gives when the metafile could not be made.
        written = p.end();
      }
      // A short write counts as a failure.
      written = written && !metafile.Bytes().isEmpty() &&
                file.write(metafile.Bytes()) == metafile.Bytes().size();
      break;
    }
  }
  // cancelWriting drops the temporary file, so the target keeps its earlier content.
  if (!written || !file.commit()) {
    file.cancelWriting();
    error = QStringLiteral("Impossible d'écrire le fichier %1").arg(path);
    return false;
  }
  return true;
}

// Places the view 21 cm wide at half-inch margins (720 twips), with its height following its
// proportions. It is shrunk evenly to fit inside the margins but never enlarged. At resolution
// 600, the margin is 300 dots and the width about 4961 dots. A square view on a 4000 x 6000 paper
// has a room of 3400 x 5400, so it shrinks by about 0.685 to 3400 x 3400 at (300, 300) from the
// paper's corner.
QRectF PrintedViewRect(const RectF& view, const QRectF& paper, int resolution) {
  constexpr double kTwipsPerInch = 1440.0;
  constexpr double kMarginTwips = 720.0;
  constexpr double kWidthTwips = kTwipsPerInch / 2.54 * 21.0;  // 21 cm
  const double dots = resolution / kTwipsPerInch;
  const double margin = kMarginTwips * dots;
  const double w = std::max(view.right - view.left, 1.0);
  const double h = std::max(view.bottom - view.top, 1.0);
  double width = kWidthTwips * dots;
  double height = width * h / w;
  const double roomW = std::max(paper.width() - 2 * margin, 1.0);
  const double roomH = std::max(paper.height() - 2 * margin, 1.0);
  const double shrink = std::min({1.0, roomW / width, roomH / height});
  width *= shrink;
  height *= shrink;
  return {paper.left() + margin, paper.top() + margin, width, height};
}

void PrintView(const canvas::Canvas& model, const RectF& view, QPainter& painter,
               const QRectF& paper, int resolution, const ExportOptions& options) {
  const QRectF target = PrintedViewRect(view, paper, resolution);
  painter.save();
  // The clip keeps the drawing inside its target rectangle; save and restore keep the clip and
  // state from reaching the caller's painter.
  painter.setClipRect(target);
  // A zero margin makes the view fill the target exactly.
  PaintFrame frame = FrameFitting(view, target, 0.0);
  frame.vector = true;
  PaintOptions paintOptions = PaintOptionsOf(options);
  CanvasPainter canvasPainter;
  canvasPainter.Paint(painter, model, frame, paintOptions);
  painter.restore();
}

bool ExportSelectedPicture(const canvas::Canvas& model, const QString& path, PictureFormat format,
                           const ExportOptions& options, QString& error) {
  // With nothing selected there is no frame, so the export is refused with a message.
  if (model.SelectedCount() == 0) {
    error = QStringLiteral("Aucun objet n'est sélectionné.");
    return false;
  }
  // A copy of the whole drawing, so that a selected collector keeps its end objects, with every
  // object that is not selected hidden. The copy keeps the drawing order, hence the positions.
  std::vector<bool> selected;
  selected.reserve(model.ObjectCount());
  // Flags are taken in the order of Objects() and matched by position with the copy's objects
  // below, which relies on the copy keeping that order.
  for (const auto& [handle, object] : model.Objects()) selected.push_back(model.IsSelected(handle));
  canvas::Canvas copy;
  try {
    // The copy comes from a serialize-and-parse round trip; any exception it throws becomes the
    // error message.
    copy.ReplaceWith(canvas::ParseDrawing(canvas::SerializeDrawing(model)));
    std::size_t i = 0;
    for (canvas::Handle h = copy.FirstObject(); h != canvas::kNoObject; h = copy.NextObject()) {
      // Objects past the recorded flags stay shown.
      if (i < selected.size() && !selected[i]) copy.SetHidden(true);
      ++i;
    }
  } catch (const std::exception& failure) {
    error = QString::fromUtf8(failure.what());
    return false;
  }
  // Framed on the selected objects; a collector reaches the edges of its end symbols, so their
  // bounds count for it (a straight collector alone would otherwise be a picture one unit high).
  RectF frame{std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
              std::numeric_limits<double>::lowest(), std::numeric_limits<double>::lowest()};
  const auto widen = [&frame](const canvas::Rect& r) {
    frame.left = std::min<double>(frame.left, r.left);
    frame.top = std::min<double>(frame.top, r.top);
    frame.right = std::max<double>(frame.right, r.right);
    frame.bottom = std::max<double>(frame.bottom, r.bottom);
  };
  for (const auto& [handle, object] : copy.Objects()) {
    if (object.hidden) continue;
    widen(object.bounds);
    if (!object.IsConnector()) continue;
    for (const canvas::Handle end : object.ends) {
      // An end object that cannot be found is skipped; found ends widen the frame even when they
      // are hidden.
      if (const canvas::CanvasObject* o = copy.Find(end)) widen(o->bounds);
    }
  }
  // When no object is left visible, the copy's DrawingBounds gives its page area.
  if (frame.left > frame.right) frame = DrawingBounds(copy, 0);
  ExportOptions shown = options;
  // Selection marks are never drawn into the exported picture.
  shown.paintSelection = false;
  return ExportPicture(copy, frame, path, format, shown, error);
}

// Measures SVG and metafiles through QSvgRenderer and other formats as raster images in pixels.
// False for empty bytes, unreadable content or a zero size.
bool PictureNaturalSize(const canvas::Picture& picture, QSizeF& size) {
  if (picture.bytes.empty()) return false;
  const QByteArray bytes(reinterpret_cast<const char*>(picture.bytes.data()),
                         static_cast<qsizetype>(picture.bytes.size()));
  MetafileKind kind = MetafileKind::Emf;
  if (picture.format == "svg" || MetafileKindOfFormat(picture.format, kind)) {
    // kind is only meaningful when the format is a metafile; for SVG it stays at its unused
    // default.
    const bool metafile = picture.format != "svg";
    QSvgRenderer renderer(metafile ? MetafileToSvg(bytes, kind) : bytes);
    if (!renderer.isValid()) return false;
    size = renderer.defaultSize();
    double width = 0.0;
    double height = 0.0;
    // A metafile's own header size, in 96-per-inch pixels, overrides the renderer's default size;
    // a WMF without the placeable header keeps the renderer's size.
    if (metafile && MetafileNaturalSize(bytes, kind, width, height)) size = QSizeF(width, height);
  } else {
    const QImage image = QImage::fromData(bytes);
    if (image.isNull()) return false;
    size = image.size();
  }
  return size.width() > 0 && size.height() > 0;
}

namespace {

// What a file's status says of its content and, for a folder, of the names it holds.
struct FileStamp {
  // found is false when stat failed; the other fields are then zero, so two missing paths compare
  // equal.
  bool found = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  timespec modified{};
  timespec changed{};

  // Every field counts, nanoseconds included, so any change of size, inode, modification or status
  // time makes the stamps differ.
  bool operator==(const FileStamp& o) const {
    return found == o.found && device == o.device && inode == o.inode && size == o.size &&
           modified.tv_sec == o.modified.tv_sec && modified.tv_nsec == o.modified.tv_nsec &&
           changed.tv_sec == o.changed.tv_sec && changed.tv_nsec == o.changed.tv_nsec;
  }
};

FileStamp StampOf(const std::filesystem::path& path) {
  struct stat st {};
  FileStamp stamp;
  // A failed stat leaves the stamp with found false.
  if (::stat(path.c_str(), &st) != 0) return stamp;
  stamp.found = true;
  stamp.device = st.st_dev;
  stamp.inode = st.st_ino;
  stamp.size = st.st_size;
  stamp.modified = st.st_mtim;
  stamp.changed = st.st_ctim;
  return stamp;
}

// A symbol file read and checked once serves every symbol placed from it (an import places
// thousands) for as long as neither the file nor the names of its folder change: the folder's
// stamp covers the file found by its name in any letter case and the SVG standing in for a
// metafile.
struct CachedPicture {
  FileStamp folder;
  std::filesystem::path file;
  FileStamp fileStamp;
  canvas::PicturePtr picture;
  std::uint64_t checkedInBatch = 0;  // the batch in which its stamps were last checked; 0: none
};

// When the cache is full it is emptied completely, not trimmed by one entry.
constexpr std::size_t kMaxCachedPictures = 64;

std::mutex pictureCacheMutex;
std::map<std::string, CachedPicture> pictureCache;
// Nested PictureBatch objects share the batch number in currentBatch.
int openBatches = 0;           // PictureBatch objects alive
std::uint64_t currentBatch = 0;  // the number of the batch open, counted from 1

// The batch in which a check holds for the rest of it; 0 outside any batch.
std::uint64_t BatchNow() { return openBatches > 0 ? currentBatch : 0; }

// True when the file was last changed well before it was stamped: the file times tick coarsely,
// and a change in the same tick as a reading would leave the stamp unchanged.
// (A file given an older time afterwards still shows its change in its status change time.)
bool Settled(const FileStamp& stamp, const timespec& now) {
  // The file must have been modified more than 2 seconds before now. With the modification at
  // second 100, it is settled at now = 103 but not at 102.
  return stamp.modified.tv_sec + 2 < now.tv_sec;
}

std::filesystem::path FolderOf(const std::filesystem::path& path) {
  // A bare file name has no parent, so its folder is the current directory.
  return path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
}

// Returns the entry at once when it was already checked in the open batch. Otherwise it returns
// the entry only if both stamps still match, and erases it when they do not. Outside a batch
// BatchNow is 0, so every lookup stats again.
canvas::PicturePtr CachedDrawablePicture(const std::string& key) {
  const std::lock_guard<std::mutex> lock(pictureCacheMutex);
  const auto it = pictureCache.find(key);
  if (it == pictureCache.end()) return nullptr;
  CachedPicture& entry = it->second;
  const std::uint64_t batch = BatchNow();
  if (batch != 0 && entry.checkedInBatch == batch) return entry.picture;
  if (StampOf(FolderOf(std::filesystem::path(key))) == entry.folder &&
      StampOf(entry.file) == entry.fileStamp) {
    entry.checkedInBatch = batch;
    return entry.picture;
  }
  pictureCache.erase(it);
  return nullptr;
}

}  // namespace

// Returns a cached picture when it is still current. Otherwise it reads the file, checks that it
// can be drawn, and throws CanvasError on any failure. It caches the result only when both stamps
// are settled.
canvas::PicturePtr LoadDrawablePicture(const QString& path) {
  const std::string message = "Impossible de charger l'image " + path.toStdString();
  const std::string key = path.toStdString();
  if (canvas::PicturePtr cached = CachedDrawablePicture(key)) return cached;
  // Stamped before the reading, so that a change while it reads is seen at the next look.
  const std::filesystem::path requested(key);
  timespec before{};
  ::clock_gettime(CLOCK_REALTIME, &before);
  // The clock and the folder stamp are taken before the read, so a change during the read makes
  // the stamps differ at the next lookup.
  const FileStamp folder = StampOf(FolderOf(requested));
  std::filesystem::path file;
  FileStamp fileStamp;
  canvas::PicturePtr picture;
  try {
    // The file actually read may differ from the requested path; its own stamp is kept for the
    // cache check.
    file = canvas::PictureFileToRead(requested);
    fileStamp = StampOf(file);
    picture = canvas::ReadPictureFile(file);
  } catch (const std::exception&) {
    // Any exception from resolving or reading becomes a CanvasError that names the requested path.
    throw canvas::CanvasError(message);
  }
  // Read as the painter reads it; an empty drawing is still a picture.
  const QByteArray bytes(reinterpret_cast<const char*>(picture->bytes.data()),
                         static_cast<qsizetype>(picture->bytes.size()));
  MetafileKind kind = MetafileKind::Emf;
  bool readable = false;
  // Each format is checked the way it will be painted: metafiles through their SVG conversion, SVG
  // by the renderer, everything else as a raster image.
  if (MetafileKindOfFormat(picture->format, kind)) {
    readable = !MetafileToSvg(bytes, kind).isEmpty();
  } else if (picture->format == "svg") {
    readable = QSvgRenderer(bytes).isValid();
  } else {
    readable = !QImage::fromData(bytes).isNull();
  }
  if (!readable) throw canvas::CanvasError(message);
  // A missing stamp or a file changed within the last 2 seconds is not cached, so a freshly
  // written file is read again on every load until it settles.
  if (folder.found && fileStamp.found && Settled(folder, before) && Settled(fileStamp, before)) {
    const std::lock_guard<std::mutex> lock(pictureCacheMutex);
    if (pictureCache.size() >= kMaxCachedPictures) pictureCache.clear();
    // The key is the path string as given, so two spellings of one file make separate entries.
    pictureCache[key] = CachedPicture{folder, file, fileStamp, picture, BatchNow()};
  }
  return picture;
}

PictureBatch::PictureBatch() {
  const std::lock_guard<std::mutex> lock(pictureCacheMutex);
  // Only the first of nested batches starts a new number. A batch opened after all others have
  // ended gets the next number, so every entry is checked again once.
  if (openBatches++ == 0) ++currentBatch;
}

PictureBatch::~PictureBatch() {
  const std::lock_guard<std::mutex> lock(pictureCacheMutex);
  // When the last batch ends, BatchNow returns 0 and lookups stat again each time.
  --openBatches;
}

}  // namespace ombreval::canvasview
