/*
 * Implements a QPaintDevice whose paint engine turns QPainter calls into Windows metafile records,
 * EMF or WMF as the device's kind says, built with libuemf. Beginning a paint starts a fresh file
 * in a scratch work folder and writes the header and fixed modes. Each draw call maps points
 * through the current transform, creates and selects a GDI pen, brush or font only when its key
 * differs from the one in use, and appends records. Ending writes the end record, reads the
 * finished file back into the device's bytes and removes the scratch file. A record that cannot be
 * made, or a point out of range, sets a failure flag: later drawing stops and end reports failure.
 */
#include "canvasview/MetafileDevice.h"

#include "platform/workfolder/WorkFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QPaintEngine>
#include <QPainterPath>
#include <QPixmap>
#include <QPolygonF>
#include <QStringEncoder>
#include <QTextItem>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

extern "C" {
#include <uemf.h>
#include <uwmf.h>
}

namespace ombreval::canvasview {

namespace {

// What GDI is told to draw with; a record is made only when one of them changes.
struct PenKey {
  // A GDI pen style; the default U_PS_NULL is the key of an invisible pen.
  std::uint32_t style = U_PS_NULL;
  // Device pixels: UsePen sets at least 1 for a visible pen and leaves 0 for the null one.
  int width = 0;
  // Already laid over white by OverWhite, so only red, green and blue matter.
  QRgb colour = 0;
  // Defaulted equality compares every field, so UsePen skips a record only when nothing differs.
  bool operator==(const PenKey&) const = default;
};
struct BrushKey {
  // U_BS_NULL means no filling; UseBrush otherwise chooses U_BS_SOLID or U_BS_HATCHED.
  std::uint32_t style = U_BS_NULL;
  // A U_HS_ value from HatchOf, meaningful only with U_BS_HATCHED and 0 otherwise.
  std::uint32_t hatch = 0;
  QRgb colour = 0;
  bool operator==(const BrushKey&) const = default;
};
struct FontKey {
  QString family;
  int height = 0;  // negative: the character height, as GDI takes it
  // Tenths of a degree, 0 to 3599, as drawTextItem computes it; UseFont writes it as both
  // escapement and orientation.
  int escapement = 0;
  int weight = U_FW_NORMAL;
  bool italic = false;
  bool underline = false;
  bool strikeOut = false;
  bool operator==(const FontKey&) const = default;
};

// Drops alpha, so callers pass colours already mixed by OverWhite.
U_COLORREF ColourRef(QRgb rgb) {
  return colorref3_set(static_cast<uint8_t>(qRed(rgb)), static_cast<uint8_t>(qGreen(rgb)),
                       static_cast<uint8_t>(qBlue(rgb)));
}

// A colour drawn over white, as GDI has no transparency.
QRgb OverWhite(const QColor& colour) {
  const double a = colour.alphaF();
  // Linear mix with white: red 200 at alpha 0.5 gives 200*0.5 + 255*0.5 = 227.5, rounded to 228;
  // alpha 0 gives white and alpha 1 the colour itself.
  const auto mix = [a](int c) { return static_cast<int>(std::lround(c * a + 255 * (1 - a))); };
  return qRgb(mix(colour.red()), mix(colour.green()), mix(colour.blue()));
}

// Maps the six Qt hatch patterns to GDI hatch styles and reports through hatched whether it
// matched; any other style, gradients and textures included, yields 0 with hatched false, which
// UseBrush treats as a solid filling.
std::uint32_t HatchOf(Qt::BrushStyle style, bool& hatched) {
  hatched = true;
  switch (style) {
    case Qt::HorPattern: return U_HS_HORIZONTAL;
    case Qt::VerPattern: return U_HS_VERTICAL;
    case Qt::CrossPattern: return U_HS_CROSS;
    case Qt::BDiagPattern: return U_HS_BDIAGONAL;
    case Qt::FDiagPattern: return U_HS_FDIAGONAL;
    case Qt::DiagCrossPattern: return U_HS_DIAGCROSS;
    default: hatched = false; return 0;
  }
}

}  // namespace

// Keeps the painter's current pen, brush, font and transform as updateState hands them over, and
// beside them the GDI objects last selected into the file with their keys, so draw calls write
// creation and selection records only when something different is needed. It reads and writes the
// device's kind_, size_ and bytes_ directly.
class MetafileEngine : public QPaintEngine {
 public:
  explicit MetafileEngine(MetafileDevice& device)
      : QPaintEngine(QPaintEngine::AllFeatures), device_(device) {}
  // Frees the libuemf structures if a paint was begun and never ended.
  ~MetafileEngine() override { Release(); }

  bool begin(QPaintDevice*) override;
  bool end() override;
  void updateState(const QPaintEngineState& changed) override;
  void drawPath(const QPainterPath& path) override;
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override;
  void drawLines(const QLineF* lines, int count) override;
  void drawRects(const QRectF* rects, int count) override;
  void drawEllipse(const QRectF& rect) override;
  void drawPoints(const QPointF* points, int count) override;
  void drawTextItem(const QPointF& p, const QTextItem& textItem) override;
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override;
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                 Qt::ImageConversionFlags flags) override;
  Type type() const override { return QPaintEngine::User; }

 private:
  bool Emf() const { return device_.kind_ == MetafileKind::Emf; }
  void Release();
  // Appends a record made by libuemf (which it frees); a record that could not be made spoils
  // the file.
  void Append(char* record);
  // Sticky until the next begin: drawing methods test failed_ and stop, and end then discards the
  // file.
  void Fail() { failed_ = true; }

  // Device points, rounded; a WMF point must hold in 16 bits.
  U_POINTL Point(const QPointF& p);
  // A plain narrowing cast with no check of its own; it leans on Point's WMF limit for the
  // coordinates it gets.
  U_POINT16 Point16(const U_POINTL& p);
  std::vector<U_POINTL> Points(const QPolygonF& polygon);
  static U_RECTL Bounds(const std::vector<U_POINTL>& points);
  // True when the transform only scales and moves (no turn, no shear).
  bool Upright() const;
  double Scale() const;

  void UsePen(const QPen& pen);
  void UseBrush(const QBrush& brush);
  void UseNoPen() { UsePen(QPen(Qt::NoPen)); }
  void UseNoBrush() { UseBrush(QBrush(Qt::NoBrush)); }
  void SelectNew(std::uint32_t& current, char* create, std::uint32_t handle);
  void UseFont(const FontKey& key);
  void UseTextColour(QRgb colour);
  // The background mode: transparent under texts, hatches and broken lines. A WMF is otherwise
  // opaque, as libwmf draws the plain fillings of a transparent mode half transparent.
  void UseBackground(bool transparent);
  void UseShapeBackground() {
    UseBackground(brushKey_.style == U_BS_HATCHED ||
                  (penKey_.style >= U_PS_DASH && penKey_.style <= U_PS_DASHDOTDOT));
  }

  void Polyline(const QPolygonF& polygon);
  void Polygons(const QList<QPolygonF>& polygons, Qt::FillRule rule);
  void Image(const QRectF& target, const QImage& image);

  // The writer's file, in a work folder of the program's own naming that it holds while it
  // writes (WorkFolder.h), never taken for one a killed program left.
  QString ScratchFile() const {
    return QFile::decodeName(QByteArray::fromStdString(scratch_.Path())) + QStringLiteral("/picture");
  }

  // The device owns this engine through a unique_ptr, so the reference outlives every use.
  MetafileDevice& device_;
  // Made with the engine; begin refuses to paint when its Path() is empty, and an empty
  // application name falls back to a fixed one.
  platform::WorkFolder scratch_{
      QFile::encodeName(QDir::tempPath()).toStdString(),
      QCoreApplication::applicationName().isEmpty()
          ? std::string("ombreval")
          : QFile::encodeName(QCoreApplication::applicationName()).toStdString()};
  // Only the EMF pair or the WMF pair is set between begin and end, according to the device's
  // kind.
  EMFTRACK* et_ = nullptr;
  EMFHANDLES* eht_ = nullptr;
  WMFTRACK* wt_ = nullptr;
  WMFHANDLES* wht_ = nullptr;
  bool failed_ = false;

  // The painter's state as last reported; nothing is written to the file until a draw call uses
  // it.
  QPen pen_;
  QBrush brush_;
  QFont font_;
  QTransform transform_;

  // Table handles of the objects now selected; 0 means none yet, so SelectNew then has nothing to
  // delete.
  std::uint32_t penHandle_ = 0;
  std::uint32_t brushHandle_ = 0;
  std::uint32_t fontHandle_ = 0;
  PenKey penKey_;
  BrushKey brushKey_;
  FontKey fontKey_;
  // Cleared by begin, so the first use writes a record even when the key equals a default key.
  bool havePen_ = false;
  bool haveBrush_ = false;
  bool haveFont_ = false;
  QRgb textColour_ = 0;
  bool haveTextColour_ = false;
  Qt::FillRule fillRule_ = Qt::OddEvenFill;
  bool haveFillRule_ = false;
  // The WMF background mode last written; begin sets it false after writing the opaque mode, and
  // EMF never uses it.
  bool transparent_ = true;
};

MetafileDevice::MetafileDevice(MetafileKind kind, QSize size)
    : kind_(kind), size_(size.expandedTo(QSize(1, 1))),
      engine_(std::make_unique<MetafileEngine>(*this)) {}

MetafileDevice::~MetafileDevice() = default;

QPaintEngine* MetafileDevice::paintEngine() const { return engine_.get(); }

int MetafileDevice::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth: return size_.width();
    case PdmHeight: return size_.height();
    // Width in millimetres by integer division: 600 pixels at a resolution of 300 dots per inch
    // would give 600*254/3000 = 50; anything under 1 becomes 1.
    case PdmWidthMM: return std::max(1, size_.width() * 254 / (kDotsPerInch * 10));
    case PdmHeightMM: return std::max(1, size_.height() * 254 / (kDotsPerInch * 10));
    case PdmNumColors: return std::numeric_limits<int>::max();
    case PdmDepth: return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY: return kDotsPerInch;
    case PdmDevicePixelRatio: return 1;
    case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
    default: return 0;
  }
}

// Frees whichever tracking structures begin made; end calls it before reading the file back so the
// scratch file is closed first.
void MetafileEngine::Release() {
  if (et_) emf_free(&et_);
  if (eht_) emf_htable_free(&eht_);
  if (wt_) {
    // Freed by hand: libwmf, which reads metafiles in the same program, exports a wmf_free of
    // its own that takes the symbol's name.
    if (wt_->fp) std::fclose(wt_->fp);
    std::free(wt_->buf);
    std::free(wt_);
    wt_ = nullptr;
  }
  if (wht_) wmf_htable_free(&wht_);
}

// Every record goes through here: emf_append or wmf_append by the device's kind, and a nonzero
// result marks the file failed.
void MetafileEngine::Append(char* record) {
  if (!record) {
    Fail();
    return;
  }
  const int result = Emf() ? emf_append(reinterpret_cast<U_ENHMETARECORD*>(record), et_, 1)
                           : wmf_append(reinterpret_cast<U_METARECORD*>(record), wt_, 1);
  if (result != 0) Fail();
}

bool MetafileEngine::begin(QPaintDevice*) {
  // Resets everything from any earlier paint, so one device can be painted again; the cleared have
  // flags force every object to be created anew.
  Release();
  // Emptied first, so a failed paint leaves no earlier picture behind.
  device_.bytes_.clear();
  failed_ = false;
  havePen_ = haveBrush_ = haveFont_ = haveTextColour_ = haveFillRule_ = false;
  penHandle_ = brushHandle_ = fontHandle_ = 0;
  pen_ = QPen();
  brush_ = QBrush();
  font_ = QFont();
  transform_ = QTransform();
  // No scratch folder could be made, so there is nowhere to write.
  if (scratch_.Path().empty()) return false;
  const QByteArray file = QFile::encodeName(ScratchFile());
  const int w = device_.size_.width();
  const int h = device_.size_.height();
  if (Emf()) {
    // Buffers start at 1 << 16 = 65536 bytes and the handle table at 128 entries; either failing
    // to start ends begin with false.
    if (emf_start(file.constData(), 1 << 16, 1 << 16, &et_) != 0 ||
        emf_htable_create(128, 128, &eht_) != 0) {
      return false;
    }
    // The reference device: an A4 sheet at the device's resolution, so that one logical unit
    // is a tenth of a millimetre.
    const U_SIZEL pixels = sizel_set(2100, 2970);
    const U_SIZEL millimetres = sizel_set(210, 297);
    // Inclusive pixel bounds: an 800-pixel width gives 0 to 799.
    const U_RECTL bounds{0, 0, w - 1, h - 1};
    // Ten per pixel makes a pixel a tenth of a millimetre: 800 pixels give a frame 0 to 7999, 80
    // mm wide.
    const U_RECTL frame{0, 0, w * 10 - 1, h * 10 - 1};  // hundredths of a millimetre
    // The code units of value 1 are turned into zeros after conversion, giving the description its
    // inner terminators; the length is counted before, and length + 1 adds the final zero.
    uint16_t* description = U_Utf8ToUtf16le("Ombreval\x01R\xc3\xa9seau\x01", 0, nullptr);
    std::size_t length = wchar16len(description);
    for (std::size_t i = 0; i < length; ++i) {
      if (description[i] == 1) description[i] = 0;
    }
    Append(U_EMRHEADER_set(bounds, frame, nullptr, static_cast<U_CBSTR>(length + 1), description,
                           pixels, millimetres, 0));
    std::free(description);
    // MM_TEXT: one logical unit per device pixel with y growing downwards, as in Qt's device
    // space.
    Append(U_EMRSETMAPMODE_set(U_MM_TEXT));
    // EMF stays transparent throughout; UseBackground writes background modes only for WMF.
    Append(U_EMRSETBKMODE_set(U_TRANSPARENT));
    // Text is placed by its baseline, which is where Qt puts the origin of a text item.
    Append(U_EMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT));
    // Shrunk bitmaps drop rows and columns rather than blending them.
    Append(U_EMRSETSTRETCHBLTMODE_set(U_COLORONCOLOR));
  } else {
    // WMF coordinates are 16-bit, so a larger device cannot be described.
    if (w > 32767 || h > 32767) return false;
    if (wmf_start(file.constData(), 1 << 16, 1 << 16, &wt_) != 0 ||
        wmf_htable_create(128, 128, &wht_) != 0) {
      return false;
    }
    // The placeable header: the picture's size in inches at the device's resolution.
    U_PAIRF size{static_cast<float>(w) / MetafileDevice::kDotsPerInch,
                 static_cast<float>(h) / MetafileDevice::kDotsPerInch};
    // The placeable header, failing which begin ends with false.
    char* header = U_WMRHEADER_set(&size, MetafileDevice::kDotsPerInch);
    if (!header || wmf_header_append(reinterpret_cast<U_METARECORD*>(header), wt_, 1) != 0) {
      return false;
    }
    // Origin 0,0 and extent equal to the pixel size make one logical unit a device pixel.
    Append(U_WMRSETWINDOWORG_set(point16_set(0, 0)));
    Append(U_WMRSETWINDOWEXT_set(point16_set(static_cast<int16_t>(w), static_cast<int16_t>(h))));
    // Opaque, for the reason given at UseBackground; transparent_ is set to match.
    Append(U_WMRSETBKMODE_set(U_OPAQUE));
    transparent_ = false;
    Append(U_WMRSETTEXTALIGN_set(U_TA_BASELINE | U_TA_LEFT));
    Append(U_WMRSETSTRETCHBLTMODE_set(U_COLORONCOLOR));
  }
  // False when any of the set-up records above could not be made.
  return !failed_;
}

// Only an unfailed file gets its end record and is finished; a failure in either step means no
// bytes are kept.
bool MetafileEngine::end() {
  bool written = !failed_;
  if (written) {
    if (Emf()) {
      Append(U_EMREOF_set(0, nullptr, et_));
      written = !failed_ && emf_finish(et_, eht_) == 0;
    } else {
      Append(U_WMREOF_set());
      written = !failed_ && wmf_finish(wt_) == 0;
    }
  }
  // Done before reading, so the file on disk is complete and closed.
  Release();  // closes the scratch file
  if (written) {
    QFile file(ScratchFile());
    if (file.open(QIODevice::ReadOnly)) device_.bytes_ = file.readAll();
  }
  // Removed whether or not writing succeeded; true is returned only when some bytes were read.
  QFile::remove(ScratchFile());
  return written && !device_.bytes_.isEmpty();
}

// Only stores the new state; objects are chosen lazily when something is drawn, so a pen change
// with nothing drawn writes nothing. Clip, opacity and hints are not kept.
void MetafileEngine::updateState(const QPaintEngineState& changed) {
  const DirtyFlags flags = changed.state();
  if (flags & DirtyPen) pen_ = changed.pen();
  if (flags & DirtyBrush) brush_ = changed.brush();
  if (flags & DirtyFont) font_ = changed.font();
  if (flags & DirtyTransform) transform_ = changed.transform();
}

// Maps through the current transform and rounds to the nearest unit (12.5 becomes 13). A point
// beyond the limit, or NaN, for which the comparison is false, fails the file and returns 0,0:
// under WMF a point mapped to x = 40000 fails.
U_POINTL MetafileEngine::Point(const QPointF& p) {
  const QPointF d = transform_.map(p);
  const double limit = Emf() ? 1e9 : 32767.0;
  if (!(std::fabs(d.x()) <= limit && std::fabs(d.y()) <= limit)) {
    Fail();
    return {0, 0};
  }
  return {static_cast<int32_t>(std::lround(d.x())), static_cast<int32_t>(std::lround(d.y()))};
}

U_POINT16 MetafileEngine::Point16(const U_POINTL& p) {
  return {static_cast<int16_t>(p.x), static_cast<int16_t>(p.y)};
}

std::vector<U_POINTL> MetafileEngine::Points(const QPolygonF& polygon) {
  std::vector<U_POINTL> points;
  points.reserve(static_cast<std::size_t>(polygon.size()));
  for (const QPointF& p : polygon) points.push_back(Point(p));
  return points;
}

// Inclusive box around the points; an empty list gives all zeros instead of the inverted starting
// box.
U_RECTL MetafileEngine::Bounds(const std::vector<U_POINTL>& points) {
  U_RECTL r{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max(),
            std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min()};
  for (const U_POINTL& p : points) {
    r.left = std::min(r.left, p.x);
    r.top = std::min(r.top, p.y);
    r.right = std::max(r.right, p.x);
    r.bottom = std::max(r.bottom, p.y);
  }
  if (points.empty()) r = {0, 0, 0, 0};
  return r;
}

bool MetafileEngine::Upright() const {
  // TxNone, TxTranslate and TxScale order below rotation, shear and projection.
  return transform_.type() <= QTransform::TxScale;
}

double MetafileEngine::Scale() const {
  // Square root of the absolute determinant, the mean of the two scale factors: scale(2, 8) gives
  // sqrt(16) = 4.
  return std::sqrt(std::fabs(transform_.determinant()));
}

// Appends the creation record, selects the new object, and only then deletes the old one, which
// GDI does not delete while it is selected. After a failed creation it stops, leaving current
// unchanged.
void MetafileEngine::SelectNew(std::uint32_t& current, char* create, std::uint32_t handle) {
  Append(create);
  if (failed_) return;
  if (Emf()) {
    Append(selectobject_set(handle, eht_));
    if (current != 0) Append(deleteobject_set(&current, eht_));
  } else {
    Append(wselectobject_set(handle, wht_));
    if (current != 0) Append(wdeleteobject_set(&current, wht_));
  }
  current = handle;
}

void MetafileEngine::UsePen(const QPen& pen) {
  PenKey key;
  // No pen, a pen with no brush or a fully transparent colour all keep the default null key.
  if (pen.style() != Qt::NoPen && pen.brush().style() != Qt::NoBrush &&
      pen.color().alpha() > 0) {
    switch (pen.style()) {
      case Qt::DashLine: key.style = U_PS_DASH; break;
      case Qt::DotLine: key.style = U_PS_DOT; break;
      case Qt::DashDotLine: key.style = U_PS_DASHDOT; break;
      case Qt::DashDotDotLine: key.style = U_PS_DASHDOTDOT; break;
      default: key.style = U_PS_SOLID; break;
    }
    // A cosmetic pen is at least a pixel whatever the transform; otherwise the width scales: 0.4
    // under scale 2 gives 0.8, rounded up to the minimum 1.
    const double width = pen.isCosmetic() ? std::max(pen.widthF(), 1.0)
                                          : pen.widthF() * Scale();
    key.width = std::max(1, static_cast<int>(std::lround(width)));
    // A pen wider than a pixel is a geometric one, drawn solid with round ends.
    if (key.width > 1) key.style = U_PS_GEOMETRIC | U_PS_SOLID;
    key.colour = OverWhite(pen.color());
  }
  // Same key as the pen in use: no records are needed.
  if (havePen_ && key == penKey_) return;
  std::uint32_t handle = 0;
  char* create = nullptr;
  if (Emf()) {
    const U_LOGPEN logPen = logpen_set(key.style, point32_set(key.width, 0), ColourRef(key.colour));
    create = createpen_set(&handle, eht_, logPen);
  } else {
    // WMF pen fields are 16-bit, so the width is capped at 32767.
    const U_PEN wPen = U_PEN_set(static_cast<uint16_t>(key.style),
                                 static_cast<uint16_t>(std::min(key.width, 32767)),
                                 ColourRef(key.colour));
    create = wcreatepenindirect_set(&handle, wht_, wPen);
  }
  SelectNew(penHandle_, create, handle);
  penKey_ = key;
  havePen_ = true;
}

void MetafileEngine::UseBrush(const QBrush& brush) {
  BrushKey key;
  const Qt::BrushStyle style = brush.style();
  // A fully transparent colour keeps the null brush key.
  if (style != Qt::NoBrush && brush.color().alpha() > 0) {
    bool hatched = false;
    key.hatch = HatchOf(style, hatched);
    key.style = hatched ? U_BS_HATCHED : U_BS_SOLID;
    QColor colour = brush.color();
    // GDI has no gradients: the colour of the first stop fills the whole shape.
    if (brush.gradient() && !brush.gradient()->stops().isEmpty()) {
      colour = brush.gradient()->stops().first().second;
    }
    key.colour = OverWhite(colour);
  }
  // Same key as the brush in use: no records are needed.
  if (haveBrush_ && key == brushKey_) return;
  std::uint32_t handle = 0;
  char* create = nullptr;
  if (Emf()) {
    create = createbrushindirect_set(
        &handle, eht_,
        logbrush_set(key.style, ColourRef(key.colour), static_cast<int32_t>(key.hatch)));
  } else {
    create = wcreatebrushindirect_set(
        &handle, wht_,
        U_WLOGBRUSH_set(static_cast<uint16_t>(key.style), ColourRef(key.colour),
                        static_cast<uint16_t>(key.hatch)));
  }
  SelectNew(brushHandle_, create, handle);
  brushKey_ = key;
  haveBrush_ = true;
}

void MetafileEngine::UseFont(const FontKey& key) {
  // Same key as the font in use: no records are needed.
  if (haveFont_ && key == fontKey_) return;
  std::uint32_t handle = 0;
  char* create = nullptr;
  if (Emf()) {
    uint16_t face[U_LF_FACESIZE] = {};
    // At most U_LF_FACESIZE - 1 UTF-16 units are copied, so the zeroed array always ends with a
    // terminator.
    const QString family = key.family.left(U_LF_FACESIZE - 1);
    for (qsizetype i = 0; i < family.size(); ++i) face[i] = family.at(i).unicode();
    const U_LOGFONT logFont = logfont_set(
        key.height, 0, key.escapement, key.escapement, key.weight, key.italic, key.underline,
        key.strikeOut, U_DEFAULT_CHARSET, U_OUT_DEFAULT_PRECIS, U_CLIP_DEFAULT_PRECIS,
        U_DEFAULT_QUALITY, U_DEFAULT_PITCH | U_FF_DONTCARE, face);
    create = extcreatefontindirectw_set(&handle, eht_, reinterpret_cast<const char*>(&logFont),
                                        nullptr);
  } else {
    // WMF face names are 8-bit, truncated to 31 bytes; the ANSI character set below matches the
    // Windows-1252 text drawTextItem writes.
    QByteArray face = key.family.toLatin1().left(31);
    U_FONT* font = U_FONT_set(static_cast<int16_t>(std::clamp(key.height, -32767, 32767)), 0,
                              static_cast<int16_t>(key.escapement),
                              static_cast<int16_t>(key.escapement),
                              static_cast<int16_t>(key.weight), key.italic, key.underline,
                              key.strikeOut, U_ANSI_CHARSET, U_OUT_DEFAULT_PRECIS,
                              U_CLIP_DEFAULT_PRECIS, U_DEFAULT_QUALITY,
                              U_DEFAULT_PITCH | U_FF_DONTCARE, face.data());
    if (!font) {
      Fail();
      return;
    }
    create = wcreatefontindirect_set(&handle, wht_, font);
    // Freed once the creation record has been made from it.
    std::free(font);
  }
  SelectNew(fontHandle_, create, handle);
  fontKey_ = key;
  haveFont_ = true;
}

void MetafileEngine::UseTextColour(QRgb colour) {
  // Written only when the colour differs from the last one set.
  if (haveTextColour_ && colour == textColour_) return;
  Append(Emf() ? U_EMRSETTEXTCOLOR_set(ColourRef(colour))
               : U_WMRSETTEXTCOLOR_set(ColourRef(colour)));
  textColour_ = colour;
  haveTextColour_ = true;
}

void MetafileEngine::UseBackground(bool transparent) {
  // EMF keeps the transparent mode written by begin; WMF writes a record only on a change.
  if (Emf() || transparent == transparent_) return;
  Append(U_WMRSETBKMODE_set(transparent ? U_TRANSPARENT : U_OPAQUE));
  transparent_ = transparent;
}

void MetafileEngine::Polyline(const QPolygonF& polygon) {
  // Fewer than two points draw nothing.
  if (polygon.size() < 2 || failed_) return;
  const std::vector<U_POINTL> points = Points(polygon);
  if (failed_) return;
  // Picks the WMF background mode for the brush and pen now selected.
  UseShapeBackground();
  if (Emf()) {
    Append(U_EMRPOLYLINE_set(Bounds(points), static_cast<uint32_t>(points.size()),
                             points.data()));
    return;
  }
  // A WMF record holds at most 32767 points: a longer line goes in pieces that join.
  for (std::size_t start = 0; start + 1 < points.size(); start += 32000) {
    const std::size_t end = std::min(points.size(), start + 32001);
    std::vector<U_POINT16> part;
    for (std::size_t i = start; i < end; ++i) part.push_back(Point16(points[i]));
    Append(U_WMRPOLYLINE_set(static_cast<uint16_t>(part.size()), part.data()));
  }
}

// Joins all parts of two or more points into one point list with a count per part, so a shape with
// holes fills under one rule.
void MetafileEngine::Polygons(const QList<QPolygonF>& polygons, Qt::FillRule rule) {
  if (failed_) return;
  std::vector<U_POINTL> points;
  std::vector<uint32_t> counts;
  for (const QPolygonF& polygon : polygons) {
    if (polygon.size() < 2) continue;
    const std::vector<U_POINTL> part = Points(polygon);
    points.insert(points.end(), part.begin(), part.end());
    counts.push_back(static_cast<uint32_t>(part.size()));
  }
  if (counts.empty() || failed_) return;
  UseShapeBackground();
  // The fill mode record is written only when the rule differs from the last one written.
  if (!haveFillRule_ || rule != fillRule_) {
    const uint16_t mode = rule == Qt::WindingFill ? U_WINDING : U_ALTERNATE;
    Append(Emf() ? U_EMRSETPOLYFILLMODE_set(mode) : U_WMRSETPOLYFILLMODE_set(mode));
    fillRule_ = rule;
    haveFillRule_ = true;
  }
  if (Emf()) {
    if (counts.size() == 1) {
      Append(U_EMRPOLYGON_set(Bounds(points), counts[0], points.data()));
    } else {
      Append(U_EMRPOLYPOLYGON_set(Bounds(points), static_cast<uint32_t>(counts.size()),
                                  counts.data(), static_cast<uint32_t>(points.size()),
                                  points.data()));
    }
    return;
  }
  // The whole WMF record must fit in 32767 points; a larger shape fails the file rather than being
  // split.
  if (points.size() > 32767) {
    Fail();
    return;
  }
  std::vector<U_POINT16> points16;
  for (const U_POINTL& p : points) points16.push_back(Point16(p));
  if (counts.size() == 1) {
    Append(U_WMRPOLYGON_set(static_cast<uint16_t>(counts[0]), points16.data()));
  } else {
    std::vector<uint16_t> counts16(counts.begin(), counts.end());
    Append(U_WMRPOLYPOLYGON_set(static_cast<uint16_t>(counts16.size()), counts16.data(),
                                points16.data()));
  }
}

void MetafileEngine::drawPath(const QPainterPath& path) {
  if (path.isEmpty()) return;
  const QList<QPolygonF> parts = path.toSubpathPolygons();
  // No filling: each subpath is stroked as an open line.
  if (brush_.style() == Qt::NoBrush) {
    UsePen(pen_);
    for (const QPolygonF& part : parts) Polyline(part);
    return;
  }
  // Filled: the outline of each part is drawn with the filling, then the open parts are stroked
  // as they stand (GDI would close them).
  UseBrush(brush_);
  bool open = false;
  for (const QPolygonF& part : parts) {
    // A part whose last point differs from its first is open.
    if (part.size() > 1 && part.first() != part.last()) open = true;
  }
  // With an open part, the filling is drawn without outline so GDI does not close it; otherwise
  // GDI's outline is the stroke.
  UsePen(open ? QPen(Qt::NoPen) : pen_);
  Polygons(parts, path.fillRule());
  if (open) {
    UsePen(pen_);
    for (const QPolygonF& part : parts) Polyline(part);
  }
}

// The pen is selected first in every mode, so GDI outlines filled polygons; OddEvenMode and
// ConvexMode both fill odd-even.
void MetafileEngine::drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) {
  QPolygonF polygon;
  for (int i = 0; i < count; ++i) polygon << points[i];
  UsePen(pen_);
  if (mode == PolylineMode) {
    Polyline(polygon);
    return;
  }
  UseBrush(brush_);
  Polygons({polygon}, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
}

void MetafileEngine::drawLines(const QLineF* lines, int count) {
  UsePen(pen_);
  // Each line becomes its own two-point polyline record.
  for (int i = 0; i < count; ++i) Polyline(QPolygonF({lines[i].p1(), lines[i].p2()}));
}

void MetafileEngine::drawPoints(const QPointF* points, int count) {
  // A point is a dot of the pen's width: a line of no length would not show in every reader.
  UsePen(pen_);
  // Half a device pixel on each side in painter units: under scale 4, 0.125 each way makes a dot
  // one pixel long.
  const double half = 0.5 / std::max(Scale(), 1e-9);
  for (int i = 0; i < count; ++i) {
    Polyline(QPolygonF({points[i] - QPointF(half, 0), points[i] + QPointF(half, 0)}));
  }
}

void MetafileEngine::drawRects(const QRectF* rects, int count) {
  for (int i = 0; i < count; ++i) {
    // A turned or sheared rectangle goes through drawPath as a polygon, since GDI rectangles are
    // axis-aligned.
    if (!Upright()) {
      QPainterPath path;
      path.addRect(rects[i]);
      drawPath(path);
      continue;
    }
    UsePen(pen_);
    UseBrush(brush_);
    const U_POINTL a = Point(rects[i].topLeft());
    const U_POINTL b = Point(rects[i].bottomRight());
    // A corner out of range fails the file and skips the remaining rectangles.
    if (failed_) return;
    // Normalised, as a negative scale can swap the corners.
    const U_RECTL box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                      std::max(a.y, b.y)};
    UseShapeBackground();
    if (Emf()) {
      Append(U_EMRRECTANGLE_set(box));
    } else {
      Append(U_WMRRECTANGLE_set(U_RECT16_set(Point16({box.left, box.top}),
                                             Point16({box.right, box.bottom}))));
    }
  }
}

void MetafileEngine::drawEllipse(const QRectF& rect) {
  // A turned or sheared ellipse is flattened into polygons by drawPath.
  if (!Upright()) {
    QPainterPath path;
    path.addEllipse(rect);
    drawPath(path);
    return;
  }
  UsePen(pen_);
  UseBrush(brush_);
  const U_POINTL a = Point(rect.topLeft());
  const U_POINTL b = Point(rect.bottomRight());
  if (failed_) return;
  const U_RECTL box{std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                    std::max(a.y, b.y)};
  UseShapeBackground();
  if (Emf()) {
    Append(U_EMRELLIPSE_set(box));
  } else {
    Append(U_WMRELLIPSE_set(
        U_RECT16_set(Point16({box.left, box.top}), Point16({box.right, box.bottom}))));
  }
}

void MetafileEngine::drawTextItem(const QPointF& p, const QTextItem& textItem) {
  const QString text = textItem.text();
  if (text.isEmpty() || failed_) return;
  const QFont font = textItem.font();
  // The font's size on the device: its pixel size under the painter's scale.
  const double pixels = QFontInfo(font).pixelSize() > 0
                            ? QFontInfo(font).pixelSize()
                            : font.pointSizeF() * MetafileDevice::kDotsPerInch / 72.0;
  // along scales advances on the baseline and across scales the character height.
  const double along = std::hypot(transform_.m11(), transform_.m12());
  const double across = std::hypot(transform_.m21(), transform_.m22());
  FontKey key;
  key.family = font.family();
  key.height = -std::max(1, static_cast<int>(std::lround(pixels * across)));
  // GDI turns text counter-clockwise as seen on the sheet, in tenths of a degree.
  double degrees = std::atan2(-transform_.m12(), transform_.m11()) * 180.0 / M_PI;
  if (degrees < 0) degrees += 360.0;
  key.escapement = static_cast<int>(std::lround(degrees * 10.0)) % 3600;
  key.weight = font.bold() ? U_FW_BOLD : U_FW_NORMAL;
  key.italic = font.italic();
  key.underline = font.underline();
  key.strikeOut = font.strikeOut();
  UseFont(key);
  // The pen colour is the text colour, laid over white.
  UseTextColour(OverWhite(pen_.color()));
  // WMF text must not paint a box behind it.
  UseBackground(true);

  // The advance of each character, so that readers lay the text out as it was measured here.
  QFont measured = font;
  // Measured at the unscaled size, with the transform applied through along below.
  measured.setPixelSize(std::max(1, static_cast<int>(std::lround(pixels))));
  const QFontMetricsF metrics(measured);
  const U_POINTL origin = Point(p);
  if (failed_) return;
  if (Emf()) {
    std::vector<uint16_t> units(text.utf16(), text.utf16() + text.size());
    std::vector<uint32_t> dx;
    double done = 0.0;
    int placed = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
      // Advances are summed before rounding so errors do not pile up: three advances of 7.3 reach
      // 7.3, 14.6 and 21.9, rounded 7, 15 and 22, giving steps of 7, 8 and 7.
      done += metrics.horizontalAdvance(text.at(i)) * along;
      const int next = static_cast<int>(std::lround(done));
      dx.push_back(static_cast<uint32_t>(std::max(0, next - placed)));
      placed = next;
    }
    // One advance per UTF-16 unit; the block is freed once the record is built from it.
    char* emrText = emrtext_set(origin, static_cast<U_NUM_STR>(units.size()), 2, units.data(),
                                U_ETO_NONE, U_RCL_DEF, dx.data());
    if (!emrText) {
      Fail();
      return;
    }
    Append(U_EMREXTTEXTOUTW_set(U_RCL_DEF, U_GM_COMPATIBLE, 1.0F, 1.0F,
                                reinterpret_cast<PU_EMRTEXT>(emrText)));
    std::free(emrText);
    return;
  }
  // A WMF text is in the Windows-1252 code page of the font's ANSI character set.
  QStringEncoder encoder("windows-1252");
  // Without a Windows-1252 encoder, Latin-1 is used instead; the byte count is cut to 32000 to fit
  // the record.
  QByteArray bytes = encoder.isValid() ? QByteArray(encoder.encode(text)) : text.toLatin1();
  if (bytes.size() > 32000) bytes.truncate(32000);
  std::vector<int16_t> dx;
  double done = 0.0;
  int placed = 0;
  // Advances pair bytes with characters up to the shorter of the two; any bytes left over get a
  // zero advance.
  for (qsizetype i = 0; i < bytes.size() && i < text.size(); ++i) {
    done += metrics.horizontalAdvance(text.at(i)) * along;
    const int next = static_cast<int>(std::lround(done));
    // Each step is kept within 0 to 32767 to fit 16 bits.
    dx.push_back(static_cast<int16_t>(std::clamp(next - placed, 0, 32767)));
    placed = next;
  }
  dx.resize(static_cast<std::size_t>(bytes.size()), 0);
  Append(U_WMREXTTEXTOUT_set(Point16(origin), static_cast<int16_t>(bytes.size()), U_ETO_NONE,
                             bytes.constData(), dx.data(), U_RECT16{0, 0, 0, 0}));
}

void MetafileEngine::drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) {
  // The source rectangle is widened to whole pixels and that part copied before drawing.
  Image(r, pm.toImage().copy(sr.toAlignedRect()));
}

void MetafileEngine::drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                               Qt::ImageConversionFlags) {
  Image(r, image.copy(sr.toAlignedRect()));
}

void MetafileEngine::Image(const QRectF& target, const QImage& source) {
  if (source.isNull() || failed_) return;
  // GDI bitmaps have no transparency: the picture is laid on white.
  QImage image(source.size(), QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter p(&image);
    p.drawImage(0, 0, source);
  }
  // Bitmaps are stored bottom-up, blue, green, red.
  const int w = image.width();
  const int h = image.height();
  // The target's device bounding box, mapped back and then through Point, gives device corners; a
  // turned target lands on its axis-aligned bounds.
  const QRectF mapped = transform_.mapRect(target);
  const U_POINTL a = Point(transform_.inverted().map(mapped.topLeft()));
  const U_POINTL b = Point(transform_.inverted().map(mapped.bottomRight()));
  if (failed_) return;
  // Four bytes per pixel, so every row is already a multiple of four bytes as DIB rows need; row 0
  // holds the image's last row.
  std::vector<char> px(static_cast<std::size_t>(w) * static_cast<std::size_t>(h) * 4);
  for (int y = 0; y < h; ++y) {
    const QRgb* line = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - y));
    char* out = px.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(w) * 4;
    for (int x = 0; x < w; ++x) {
      out[4 * x] = static_cast<char>(qBlue(line[x]));
      out[4 * x + 1] = static_cast<char>(qGreen(line[x]));
      out[4 * x + 2] = static_cast<char>(qRed(line[x]));
      out[4 * x + 3] = 0;
    }
  }
  // A positive height marks the rows as bottom-up.
  const U_BITMAPINFOHEADER header = bitmapinfoheader_set(
      w, h, 1, U_BCBM_COLOR32, U_BI_RGB, static_cast<uint32_t>(px.size()), 0, 0, 0, 0);
  PU_BITMAPINFO info = bitmapinfo_set(header, nullptr);
  if (!info) {
    Fail();
    return;
  }
  // Top-left corner and a positive size, whichever way the corners came out.
  const U_POINTL dest{std::min(a.x, b.x), std::min(a.y, b.y)};
  const U_POINTL size{std::abs(b.x - a.x), std::abs(b.y - a.y)};
  if (Emf()) {
    Append(U_EMRSTRETCHDIBITS_set(U_RCL_DEF, dest, size, point32_set(0, 0), point32_set(w, h),
                                  U_DIB_RGB_COLORS, U_SRCCOPY, info,
                                  static_cast<uint32_t>(px.size()), px.data()));
  } else if (w > 32767 || h > 32767) {
    Fail();
  } else {
    Append(U_WMRSTRETCHDIB_set(Point16(dest), Point16(size), point16_set(0, 0),
                               point16_set(static_cast<int16_t>(w), static_cast<int16_t>(h)),
                               U_DIB_RGB_COLORS, U_SRCCOPY, info,
                               static_cast<uint32_t>(px.size()), px.data()));
  }
  // Freed after the record has been built from it, on every path that made it.
  std::free(info);
}

}  // namespace ombreval::canvasview
