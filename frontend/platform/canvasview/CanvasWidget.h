// The network canvas on screen: paints the one canvas model through its view and turns the mouse
// and the keys into events in drawing units. It holds no copy of the network: it listens to the
// model and repaints.
//
// Built-in gestures follow the model's tool: with the selection tool (11) a click selects the
// object under the pointer, with the other members of its group (shift-click adds or removes
// them), a drag on empty ground selects by a rubber band and a drag on a selected object moves
// the selection, its links following; the zoom-frame tool lets the user frame a rectangle and
// the ellipse tool an ellipse; in pick mode the objects with a hot spot report the pointer
// entering and leaving them. The canvas's own drawing tools (DrawingTools.h) draw their shape
// with the template's attributes, showing it as it is drawn; the text tool opens an editor where
// the user clicks, Enter places the text and Escape drops it. Every press, move and release is
// also reported as it is, for the window's own tools.
#pragma once

#include <QAbstractScrollArea>
#include <QPoint>
#include <QRect>
#include <QStringList>

#include <memory>
#include <set>
#include <unordered_set>

#include "canvas/canvas.h"
#include "canvasview/CanvasPainter.h"
#include "canvasview/CanvasView.h"
#include "canvasview/DrawingTools.h"

class QLineEdit;

namespace ombreval::canvasview {

// Mouse buttons and shift states as the window's handlers number them.
inline constexpr int kButtonLeft = 1;
inline constexpr int kButtonRight = 2;
inline constexpr int kButtonMiddle = 4;
inline constexpr int kShiftKey = 1;
inline constexpr int kControlKey = 2;
inline constexpr int kAltKey = 4;

class CanvasWidget : public QAbstractScrollArea {
  Q_OBJECT

 public:
  explicit CanvasWidget(canvas::Canvas& model, QWidget* parent = nullptr);
  ~CanvasWidget() override;

  CanvasView& View() { return view_; }
  const CanvasView& View() const { return view_; }
  canvas::Canvas& Model() { return view_.Model(); }

  // The rubber band or zoom frame being drawn, in pixels of the viewport (empty when none).
  QRect Band() const { return band_; }
  // The object with a hot spot under the pointer in pick mode, 0 when none.
  canvas::Handle HoveredObject() const { return hovered_; }
  // The pointer's tolerance for hitting an object, in pixels.
  static constexpr int kHitTolerancePx = 4;
  // The shown object under a pixel of the viewport, 0 when none: a symbol before a link, as they
  // are painted (the window's own tools find the clicked node with it).
  canvas::Handle ObjectAt(const QPointF& pixel) const;

 signals:
  void mouseDown(int button, int shift, double x, double y);
  void mouseMoved(int button, int shift, double x, double y);
  void mouseUp(int button, int shift, double x, double y);
  void doubleClicked(int button, int shift, double x, double y);
  void keyDown(int key, int shift);
  // After a click or a rubber band of the selection tool: the number of selected objects.
  void selectionChanged(int count);
  // After a drag-move of the selection, by the whole offset in drawing units. The move is one
  // edit of the model (one undo entry, "Déplacement"), still open while this is emitted: what
  // the receivers change in answer (link lengths) joins the same entry.
  void objectsMoved(int dx, int dy);
  void hotSpotEntered(int handle);
  void hotSpotLeft(int handle);
  // The rectangle framed with the zoom-frame tool, in drawing units (corner of the press first).
  void zoomFrameDone(int x1, int y1, int x2, int y2);
  // With a shape tool: the line or rectangle dragged from (x1, y1) to (x2, y2), or the point
  // clicked for a text (both ends the same), in drawing units.
  void shapeDrawn(int tool, int x1, int y1, int x2, int y2);
  // The ellipse framed with the ellipse tool, in drawing units (corner of the press first),
  // told just before the mouse-up that ends it. Shift held keeps it a circle.
  void ellipseFramed(int x1, int y1, int x2, int y2);
  void filesDropped(const QStringList& paths);
  // A shape drawn or a text placed by one of the canvas's drawing tools (now the current object).
  void shapeCreated(int handle);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void scrollContentsBy(int dx, int dy) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;

 private:
  enum class Gesture { None, Rubber, Move, ZoomFrame, Ellipse, Shape };

  PointF ToDrawing(const QPointF& pixel) const;
  canvas::Point ToDrawingPoint(const QPointF& pixel) const;
  void ViewChanged();
  // What a change of the model does to the picture.
  void ModelChanged(const canvas::Change& change);
  void SettleFresh();
  void NoteHiddenObjects();
  void SyncGeometry();
  void SyncScrollBars();
  void SyncCursor();
  void CloseMoveEdit();
  void UpdateHover(const QPointF& pixel);
  // The text tool's editor, opened at a point of the drawing.
  void OpenTextEditor(const QPointF& pixel, canvas::Point anchor);
  void CloseTextEditor(bool place);
  void PaintPreview(QPainter& painter);
  // The far corner of the ellipse being framed; with `circle` the shape is a square's.
  canvas::Point EllipseCorner(const QPointF& pixel, bool circle) const;

  CanvasView view_;
  CanvasPainter painter_;
  int listenerId_ = 0;
  std::weak_ptr<const void> modelAlive_;  // the model may be destroyed first
  // Objects made since the last look whether they show, and whether that look is asked for.
  std::set<canvas::Handle> fresh_;
  bool settlePending_ = false;
  // The hidden objects of the model, so that removing one is known to change nothing shown.
  std::unordered_set<canvas::Handle> hidden_;
  Gesture gesture_ = Gesture::None;
  QPointF pressPx_;
  canvas::Point pressDrawing_;
  canvas::Point moved_;  // offset already applied by the drag-move
  bool dragStarted_ = false;
  bool moveEditOpen_ = false;  // the drag-move's edit of the model
  QRect band_;
  canvas::Handle hovered_ = canvas::kNoObject;
  bool syncingScroll_ = false;
  int sidewaysWheel_ = 0;  // the part of a wheel notch not scrolled yet (1/8 degrees)
  DrawingTool drawing_;
  QLineEdit* textEditor_ = nullptr;
  canvas::Point textAnchor_;
};

}  // namespace ombreval::canvasview
