// Paints a network canvas onto any Qt paint device: the widget's screen, an image, an SVG or a
// PDF file. It reads the model and holds no copy of it; only the decoded pictures are cached,
// keyed by their bytes, so that thousands of symbols of one kind decode once.
#pragma once

#include <QColor>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QLineF>
#include <QPixmap>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <utility>
#include <vector>

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"

class QPainter;
class QSvgRenderer;

namespace ombreval::canvasview {

QColor ToQColor(canvas::Colour colour);
// The font a text of this style is drawn with, at the device pixels per drawing unit given.
QFont TextFont(const canvas::TextStyle& style, double scaleY);
canvas::Colour FromQColor(const QColor& colour);

// Where the drawing lands on the device: the drawing point at the device's (0, 0) and the device
// pixels per drawing unit.
struct PaintFrame {
  double left = 0.0;
  double top = 0.0;
  double scaleX = 1.0;
  double scaleY = 1.0;
  QRectF deviceRect;  // the part of the device to paint
  // True for vector outputs (SVG, PDF): symbols are drawn as vectors, never through a pixmap.
  bool vector = false;

  QPointF Map(double x, double y) const { return {(x - left) * scaleX, (y - top) * scaleY}; }
  QRectF Map(const canvas::Rect& r) const;
  // The drawing rectangle the device rectangle shows.
  RectF Visible() const;
};

// The frame of a canvas view on its widget.
PaintFrame FrameOfView(const CanvasView& view);
// A frame that fits the drawing rectangle into a device rectangle with a margin of `marginPx`,
// keeping the proportions and centring it.
PaintFrame FrameFitting(const RectF& drawing, const QRectF& device, double marginPx);

struct PaintOptions {
  bool paintBackground = true;  // page back colour and background picture
  bool paintGrid = true;
  bool paintSelection = true;
  canvas::PicturePtr background;
  canvas::Rect backgroundRect;
};

class CanvasPainter {
 public:
  CanvasPainter();
  ~CanvasPainter();
  CanvasPainter(const CanvasPainter&) = delete;
  CanvasPainter& operator=(const CanvasPainter&) = delete;

  // Paints the objects that meet the frame's visible rectangle; returns how many were painted.
  std::size_t Paint(QPainter& painter, const canvas::Canvas& model, const PaintFrame& frame,
                    const PaintOptions& options);
  // Forgets the decoded pictures (the widget calls it when the drawing is replaced).
  void ClearCache();

 private:
  struct Decoded;
  Decoded* Decode(const canvas::PicturePtr& picture);
  void PaintPicture(QPainter& painter, const canvas::PicturePtr& picture, const QRectF& target,
                    bool vector);
  struct LinkBatch;
  void PaintConnector(LinkBatch& batch, const canvas::Canvas& model,
                      const canvas::CanvasObject& object, const PaintFrame& frame);
  void PaintShape(QPainter& painter, const canvas::CanvasObject& object, const PaintFrame& frame);
  void PaintText(QPainter& painter, const canvas::CanvasObject& object, const PaintFrame& frame);
  void PaintDimension(QPainter& painter, const canvas::CanvasObject& object,
                      const PaintFrame& frame, const QLineF& line);

  // Decoded pictures by content, and the content key of each picture object seen.
  std::unordered_map<std::string, std::unique_ptr<Decoded>> decoded_;
  struct Seen {
    std::weak_ptr<const canvas::Picture> picture;
    Decoded* decoded = nullptr;
  };
  std::unordered_map<const canvas::Picture*, Seen> seen_;
  // What one repaint gathers, kept with its room for the next.
  std::unique_ptr<LinkBatch> batch_;
  struct MarkStamps;
  std::unique_ptr<MarkStamps> stamps_;
  std::vector<const std::pair<const canvas::Handle, canvas::CanvasObject>*> links_;
  std::vector<const std::pair<const canvas::Handle, canvas::CanvasObject>*> shapes_;
  // The symbols' pixmaps by decoded picture and size in pixels.
  std::unordered_map<std::uint64_t, QPixmap> pixmaps_;
};

}  // namespace ombreval::canvasview
