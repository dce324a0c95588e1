/*
 * A Qt scroll area that paints a canvas model through a CanvasView and turns pointer, wheel, key
 * and drop events into model edits and signals. The view's listener runs ViewChanged, which syncs
 * scroll bars, cursor and repaint. The model's listener runs ModelChanged, which follows hidden
 * and newly added objects so that changes nobody can see repaint nothing. A press picks a Gesture
 * from the model's current tool, moves grow a band or drag the selection, and the release ends the
 * gesture and emits its signal; while drawing_ is busy it takes these events first. The undoable
 * move edit opened by the first drag step is closed by CloseMoveEdit on release, on the next press
 * or on destruction.
 */
#include "canvasview/CanvasWidget.h"

#include <QApplication>
#include <QCursor>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QFontMetricsF>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>
#include <QSvgRenderer>
#include <QUrl>
#include <QWheelEvent>

#include <algorithm>
#include <functional>
#include <cmath>

namespace ombreval::canvasview {

namespace {

// A press that moves less than this many pixels is a click, not a drag.
constexpr int kDragThresholdPx = 3;

// Only left, right and middle are translated into the canvas's button bits; other buttons give 0.
int Buttons(Qt::MouseButtons buttons) {
  int b = 0;
  if (buttons & Qt::LeftButton) b |= kButtonLeft;
  if (buttons & Qt::RightButton) b |= kButtonRight;
  if (buttons & Qt::MiddleButton) b |= kButtonMiddle;
  return b;
}

// Shift, Control and Alt become the canvas's shift bits; other modifiers are dropped.
int Shift(Qt::KeyboardModifiers modifiers) {
  int s = 0;
  if (modifiers & Qt::ShiftModifier) s |= kShiftKey;
  if (modifiers & Qt::ControlModifier) s |= kControlKey;
  if (modifiers & Qt::AltModifier) s |= kAltKey;
  return s;
}

std::int32_t Round32(double v) {
  // Rounds to the nearest integer, then clamps to the int32 range before the cast so large values
  // cannot overflow it.
  return static_cast<std::int32_t>(std::clamp(std::nearbyint(v), -2147483648.0, 2147483647.0));
}

// A cursor from a cursor picture: SVG or raster, its hot spot at the top-left corner where our
// cursors put the tip of their arrow.
QCursor CursorFromPicture(const canvas::PicturePtr& picture) {
  // The picture's bytes are copied into a QByteArray for Qt's decoders.
  const QByteArray bytes(reinterpret_cast<const char*>(picture->bytes.data()),
                         static_cast<qsizetype>(picture->bytes.size()));
  QPixmap pixmap;
  if (picture->format == "svg") {
    QSvgRenderer renderer(bytes);
    if (!renderer.isValid()) return QCursor(Qt::ArrowCursor);
    // An SVG is rendered into a transparent 32 x 32 pixmap; an SVG Qt cannot parse gives the plain
    // arrow.
    pixmap = QPixmap(32, 32);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    renderer.render(&p, QRectF(0, 0, 32, 32));
  } else {
    // Other formats are decoded by Qt; a failure leaves the pixmap null, which falls back to the
    // arrow below.
    pixmap.loadFromData(bytes);
  }
  if (pixmap.isNull()) return QCursor(Qt::ArrowCursor);
  // The hot spot is one pixel in from the top-left corner.
  return QCursor(pixmap, 1, 1);
}

// The text tool's editor: Escape drops the text.
class TextEditor : public QLineEdit {
 public:
  TextEditor(QWidget* parent, std::function<void()> escape)
      : QLineEdit(parent), escape_(std::move(escape)) {}

 protected:
  // Escape goes to the callback instead of the line edit; every other key keeps QLineEdit's
  // handling.
  void keyPressEvent(QKeyEvent* event) override {
    if (event->key() == Qt::Key_Escape) {
      escape_();
      return;
    }
    QLineEdit::keyPressEvent(event);
  }

 private:
  std::function<void()> escape_;
};

}  // namespace

CanvasWidget::CanvasWidget(canvas::Canvas& model, QWidget* parent)
    : QAbstractScrollArea(parent), view_(model), drawing_(model) {
  // Drops are accepted on the viewport too, since that is the child the drag events reach.
  setAcceptDrops(true);
  viewport()->setAcceptDrops(true);
  // Tracking delivers moves with no button held, which hover and the shape preview need.
  viewport()->setMouseTracking(true);
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  // A weak watch on the model lets the destructor and the queued SettleFresh tell whether it still
  // exists.
  modelAlive_ = model.Watch();
  // The hidden set is seeded before listening, so later changes are judged against it.
  NoteHiddenObjects();
  listenerId_ = model.AddListener([this](const canvas::Change& change) { ModelChanged(change); });
  view_.SetListener([this] { ViewChanged(); });
  // Geometry is synced before the first ViewChanged so the scroll bars use the real viewport size.
  SyncGeometry();
  ViewChanged();
}

CanvasWidget::~CanvasWidget() {
  if (textEditor_) {
    // Disconnected first, so the editor losing focus during teardown cannot call CloseTextEditor
    // and place a text.
    textEditor_->disconnect(this);  // its focus leaving no longer places a text
    textEditor_ = nullptr;
  }
  // With the model gone there is no edit to commit and no listener to remove.
  if (modelAlive_.expired()) return;
  CloseMoveEdit();
  view_.Model().RemoveListener(listenerId_);
}

void CanvasWidget::CloseMoveEdit() {
  if (!moveEditOpen_) return;
  // The flag is cleared before committing, so a second call commits nothing.
  moveEditOpen_ = false;
  view_.Model().CommitEdit();
}

PointF CanvasWidget::ToDrawing(const QPointF& pixel) const {
  return view_.PixelToDrawing({pixel.x(), pixel.y()});
}

canvas::Point CanvasWidget::ToDrawingPoint(const QPointF& pixel) const {
  const PointF p = ToDrawing(pixel);
  return {Round32(p.x), Round32(p.y)};
}

void CanvasWidget::ModelChanged(const canvas::Change& change) {
  using Kind = canvas::Change::Kind;
  // A reset drops the painter's cache and rebuilds the hidden set from scratch.
  if (change.kind == Kind::Reset) {
    painter_.ClearCache();
    NoteHiddenObjects();
  }
  // The hidden objects are followed whether or not the picture is redrawn.
  const canvas::CanvasObject* object =
      change.kind == Kind::Attributes ? view_.Model().Find(change.handle) : nullptr;
  bool wasHidden = false;
  // An object the model no longer finds leaves the hidden set untouched.
  if (object != nullptr) {
    wasHidden = hidden_.count(change.handle) != 0;
    if (object->hidden) {
      hidden_.insert(change.handle);
    } else {
      hidden_.erase(change.handle);
    }
  }
  // Removal reports whether the object was hidden, which decides below whether anything visible
  // went away.
  if (change.kind == Kind::Removed) wasHidden = hidden_.erase(change.handle) != 0;
  // The bookkeeping above runs even with redraw off; turning redraw back on reaches ViewChanged,
  // which repaints.
  if (!view_.Settings().redraw) return;
  // Only what changes the picture repaints it: the parameter objects rewritten at every save
  // (hidden, at the data point) repaint nothing.
  switch (change.kind) {
    case Kind::Tags:
      return;  // tags are never drawn
    case Kind::Removed:
      fresh_.erase(change.handle);
      // A hidden object leaving changes nothing on screen.
      if (wasHidden) return;
      break;
    case Kind::Added:
      // A new object is judged once its making is over: it may be hidden at once.
      fresh_.insert(change.handle);
      // Only one queued SettleFresh is posted per batch. Objects added and hidden within the same
      // event, for example, never cause a repaint.
      if (!settlePending_) {
        settlePending_ = true;
        QMetaObject::invokeMethod(this, [this] { SettleFresh(); }, Qt::QueuedConnection);
      }
      return;
    case Kind::Attributes:
      // A hidden object that stays hidden shows no change.
      if (fresh_.count(change.handle) != 0 || (wasHidden && object && object->hidden)) return;
      break;
    case Kind::Geometry:
      // Moving an object that is fresh or hidden shows nothing yet.
      if (fresh_.count(change.handle) != 0 || hidden_.count(change.handle) != 0) return;
      break;
    default:
      break;
  }
  viewport()->update();
}

void CanvasWidget::NoteHiddenObjects() {
  hidden_.clear();
  for (const auto& [handle, object] : view_.Model().Objects()) {
    if (object.hidden) hidden_.insert(handle);
  }
}

void CanvasWidget::SettleFresh() {
  settlePending_ = false;
  // The model may have been destroyed before the queued call ran.
  if (modelAlive_.expired()) return;
  bool shows = false;
  for (canvas::Handle h : fresh_) {
    const canvas::CanvasObject* object = view_.Model().Find(h);
    // Handles the model no longer finds are skipped; with redraw off, removals do not erase them
    // from the fresh set.
    if (object == nullptr) continue;
    if (object->hidden) {
      hidden_.insert(h);
    } else {
      shows = true;
    }
  }
  fresh_.clear();
  // Only a new object that is actually shown repaints.
  if (shows && view_.Settings().redraw) viewport()->update();
}

void CanvasWidget::ViewChanged() {
  const ViewSettings& s = view_.Settings();
  // Any nonzero setting turns the bars on, and both axes always share one policy.
  const Qt::ScrollBarPolicy policy = s.scrollBars != 0 ? Qt::ScrollBarAlwaysOn
                                                       : Qt::ScrollBarAlwaysOff;
  if (horizontalScrollBarPolicy() != policy) {
    setHorizontalScrollBarPolicy(policy);
    setVerticalScrollBarPolicy(policy);
    // Showing or hiding the bars changes the viewport size, so the view's geometry is resynced.
    SyncGeometry();
  }
  SyncScrollBars();
  SyncCursor();
  viewport()->update();
}

void CanvasWidget::SyncGeometry() {
  const QPoint at = viewport()->mapTo(window(), QPoint(0, 0));
  view_.SetControlGeometry(Round32(at.x() * kTwipsPerPixel), Round32(at.y() * kTwipsPerPixel),
                           viewport()->width(), viewport()->height());
}

void CanvasWidget::SyncScrollBars() {
  // Setting a bar's value calls scrollContentsBy, which updates the view, which calls back here;
  // the flag breaks that loop.
  if (syncingScroll_) return;
  syncingScroll_ = true;
  const ViewSettings& s = view_.Settings();
  const PointF origin = view_.EffectiveViewOrigin();
  auto sync = [](QScrollBar* bar, double pageTwips, double originTwips, int windowPx) {
    const int value = Round32(originTwips / kTwipsPerPixel);
    const int pagePx = Round32(pageTwips / kTwipsPerPixel);
    // The range always includes the current value, so a negative origin or one past the page end
    // is not clamped away. A 40000-twip page is 2667 px; in an 800 px window that gives a range of
    // 0..1867, and an origin of 3000 twips sets the value 200.
    bar->setRange(std::min(0, value), std::max(pagePx - windowPx, value));
    bar->setPageStep(std::max(windowPx, 1));
    // One line step is a twentieth of the window, at least one pixel.
    bar->setSingleStep(std::max(windowPx / 20, 1));
    bar->setValue(value);
  };
  // In fit mode the page and origin are 0, so the range collapses to 0..0 and the bars do not
  // move.
  const double pageX = s.fitMode == kFitWhole ? 0.0 : s.viewSize.x;
  const double pageY = s.fitMode == kFitWhole ? 0.0 : s.viewSize.y;
  sync(horizontalScrollBar(), pageX, origin.x, viewport()->width());
  sync(verticalScrollBar(), pageY, origin.y, viewport()->height());
  syncingScroll_ = false;
}

void CanvasWidget::SyncCursor() {
  const ViewSettings& s = view_.Settings();
  QCursor cursor(Qt::ArrowCursor);
  // A custom icon with bytes wins over every tool cursor; the checks below run in priority order.
  if (s.mousePointer == kPointerCustom && s.mouseIcon && !s.mouseIcon->bytes.empty()) {
    cursor = CursorFromPicture(s.mouseIcon);
  } else if (view_.Model().Tool() == kToolZoomFrame || view_.Model().Tool() == kToolLine ||
             view_.Model().Tool() == kToolRectangle) {
    cursor = QCursor(Qt::CrossCursor);
  } else if (view_.Model().Tool() == kToolText || view_.Model().Tool() == kDrawText) {
    cursor = QCursor(Qt::IBeamCursor);
  } else if (view_.Model().Tool() == kToolRotate) {
    cursor = QCursor(Qt::SizeAllCursor);
  } else if (IsDrawingTool(view_.Model().Tool())) {
    cursor = QCursor(Qt::CrossCursor);
  } else if (s.pickMode && hovered_ != canvas::kNoObject) {
    cursor = QCursor(Qt::PointingHandCursor);
  }
  viewport()->setCursor(cursor);
}

void CanvasWidget::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  PaintOptions options;
  options.background = view_.Settings().background;
  options.backgroundRect = view_.Settings().backgroundRect;
  painter_.Paint(painter, view_.Model(), FrameOfView(view_), options);
  // The shape preview and the gesture band are drawn after the model, on top of it.
  PaintPreview(painter);
  if (!band_.isNull()) {
    painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
    painter.setBrush(QColor(0, 120, 215, 40));
    // The ellipse gesture draws its band as an ellipse and every other gesture as a rectangle.
    if (gesture_ == Gesture::Ellipse) {
      painter.drawEllipse(band_);
    } else {
      painter.drawRect(band_);
    }
  }
}

void CanvasWidget::PaintPreview(QPainter& painter) {
  const ShapePreview& preview = drawing_.Preview();
  if (!preview.active) return;
  // The shape as it will be, in its own attributes, under a thin dashed outline.
  canvas::Canvas scratch;
  scratch.SetCurrentObject(canvas::kTemplate);
  scratch.SetAttributes(view_.Model().TemplateAttributes());
  scratch.AddPrimitive(preview.type, preview.bounds);
  if (!preview.points.empty()) scratch.SetShape(preview.bounds, preview.points);
  PaintOptions options;
  options.paintBackground = false;
  options.paintGrid = false;
  options.paintSelection = false;
  CanvasPainter shapePainter;
  shapePainter.Paint(painter, scratch, FrameOfView(view_), options);
  const PaintFrame frame = FrameOfView(view_);
  painter.save();
  painter.setPen(QPen(QColor(0, 120, 215), 1, Qt::DashLine));
  painter.setBrush(Qt::NoBrush);
  // Shapes with two or more points get a polyline outline, but an arc, pie or chord gets its
  // bounds rectangle.
  if (preview.points.size() >= 2 && preview.type != canvas::ObjectType::Arc &&
      preview.type != canvas::ObjectType::Pie && preview.type != canvas::ObjectType::Chord) {
    QPolygonF line;
    for (const canvas::Point& p : preview.points) line << frame.Map(p.x, p.y);
    painter.drawPolyline(line);
  } else {
    painter.drawRect(frame.Map(preview.bounds));
  }
  painter.restore();
}

void CanvasWidget::OpenTextEditor(const QPointF& pixel, canvas::Point anchor) {
  // An editor still open is closed, and its text placed, before a new one opens.
  CloseTextEditor(true);
  textAnchor_ = anchor;
  textEditor_ = new TextEditor(viewport(), [this] { CloseTextEditor(false); });
  textEditor_->setObjectName(QStringLiteral("canvasTextEditor"));
  const canvas::TextStyle& style = view_.Model().TemplateAttributes().text;
  // The font is scaled by the current pixels per drawing unit, so typed text shows at the size it
  // will be drawn.
  QFont font = TextFont(style, view_.PixelsPerUnitY());
  textEditor_->setFont(font);
  QPalette palette = textEditor_->palette();
  palette.setColor(QPalette::Text, ToQColor(style.colour));
  textEditor_->setPalette(palette);
  const QFontMetricsF metrics(font);
  // The editor starts at least twelve average characters wide.
  textEditor_->setMinimumWidth(static_cast<int>(metrics.averageCharWidth() * 12));
  textEditor_->adjustSize();
  // Moved two pixels up and left so the text starts at the pointer.
  textEditor_->move(pixel.toPoint() - QPoint(2, 2));
  // The editor grows with the text typed.
  connect(textEditor_, &QLineEdit::textChanged, this, [this](const QString& text) {
    if (!textEditor_) return;
    const QFontMetricsF m(textEditor_->font());
    // The width is the text's advance plus three average characters, never below the minimum.
    const int wanted = static_cast<int>(m.horizontalAdvance(text) + m.averageCharWidth() * 3);
    textEditor_->resize(std::max(textEditor_->minimumWidth(), wanted), textEditor_->height());
  });
  connect(textEditor_, &QLineEdit::returnPressed, this, [this] { CloseTextEditor(true); });
  // Return and loss of focus both place the text; the second call finds textEditor_ already null
  // and returns.
  connect(textEditor_, &QLineEdit::editingFinished, this, [this] { CloseTextEditor(true); });
  textEditor_->show();
  textEditor_->setFocus();
}

void CanvasWidget::CloseTextEditor(bool place) {
  if (!textEditor_) return;
  QLineEdit* editor = textEditor_;
  textEditor_ = nullptr;  // closing may come back here through editingFinished
  const QString text = editor->text();
  editor->hide();
  // Deleted later because this may run inside the editor's own signal.
  editor->deleteLater();
  setFocus();
  if (!place) return;
  canvas::Canvas& model = view_.Model();
  // The size of the text in drawing units: measured at the height it is drawn with.
  const canvas::TextStyle& style = model.TemplateAttributes().text;
  const double scale = std::max(view_.PixelsPerUnitY(), 1e-9);
  // The text is measured at the drawing scale and divided by that same scale, so its size comes
  // out in drawing units. At 1/15 pixel per unit, a 40 px wide line gives 600 units; a negative
  // style height is measured and divided at scale 1.
  const double measureScale = style.height < 0 ? 1.0 : scale;
  const QFontMetricsF metrics(TextFont(style, measureScale));
  double width = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) {
    // The width is the widest line, while the height is one line's metric height.
    width = std::max(width, metrics.horizontalAdvance(line));
  }
  const double height = metrics.height();
  const canvas::Handle h =
      PlaceText(model, textAnchor_, text.toStdString(), Round32(width / measureScale),
                Round32(height / measureScale));
  // shapeCreated is emitted only when PlaceText returned an object.
  if (h != canvas::kNoObject) emit shapeCreated(h);
}

void CanvasWidget::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  SyncGeometry();
  SyncScrollBars();
}

void CanvasWidget::scrollContentsBy(int, int) {
  // Ignores the scrolling that SyncScrollBars itself causes.
  if (syncingScroll_) return;
  const double x = horizontalScrollBar()->value() * kTwipsPerPixel;
  const double y = verticalScrollBar()->value() * kTwipsPerPixel;
  syncingScroll_ = true;
  view_.Update([&](ViewSettings& s) {
    // Fit mode keeps its zero origin, yet Update still notifies the listener.
    if (s.fitMode == kFitWhole) return;
    s.viewOrigin = {x, y};
  });
  syncingScroll_ = false;
}

void CanvasWidget::wheelEvent(QWheelEvent* event) {
  // Ctrl+wheel scrolls down by the plain wheel's steps: the scroll bar's own Ctrl behaviour
  // would jump a whole page and take the drawing out of sight.
  if (!event->modifiers().testFlag(Qt::ShiftModifier)) {
    if (!event->modifiers().testFlag(Qt::ControlModifier)) {
      QAbstractScrollArea::wheelEvent(event);
      return;
    }
    QWheelEvent plain(event->position(), event->globalPosition(), event->pixelDelta(),
                      event->angleDelta(), event->buttons(),
                      event->modifiers() & ~Qt::KeyboardModifiers(Qt::ControlModifier),
                      event->phase(), event->inverted(), event->source());
    QAbstractScrollArea::wheelEvent(&plain);
    event->setAccepted(plain.isAccepted());
    return;
  }
  // Shift+wheel scrolls sideways by the steps the plain wheel scrolls down, not by a page (the
  // scroll bar's own Shift behaviour), so the drawing stays in sight.
  const QPoint delta = event->angleDelta();
  // Wheel units are summed and spent in whole notches of 120, the remainder carried over. Three
  // touchpad deltas of 40 make one notch; the x delta is used when y is zero.
  sidewaysWheel_ += delta.y() != 0 ? delta.y() : delta.x();
  const int notches = sidewaysWheel_ / 120;
  sidewaysWheel_ -= notches * 120;
  QScrollBar* bar = horizontalScrollBar();
  // Turning up (a positive delta) moves left, by the system's wheel lines times the bar's single
  // step for each notch.
  bar->setValue(bar->value() - notches * QApplication::wheelScrollLines() * bar->singleStep());
  event->accept();
}

void CanvasWidget::mousePressEvent(QMouseEvent* event) {
  const QPointF px = event->position();
  const PointF d = ToDrawing(px);
  const int shift = Shift(event->modifiers());
  // mouseDown is emitted for every button before the tools run; only the left button goes further.
  emit mouseDown(Buttons(event->button()), shift, d.x, d.y);
  if (event->button() != Qt::LeftButton) return;
  CloseMoveEdit();  // a drag whose release never came
  canvas::Canvas& model = view_.Model();
  pressPx_ = px;
  pressDrawing_ = ToDrawingPoint(px);
  moved_ = {0, 0};
  dragStarted_ = false;
  band_ = QRect();
  // Another tool chosen meanwhile drops the shape left half drawn.
  if (drawing_.Busy() && model.Tool() != drawing_.Tool()) drawing_.Cancel();
  // This tool edits inline, while kToolText below only reports a zero-size rectangle at the press
  // for the window to act on.
  if (model.Tool() == kDrawText) {
    OpenTextEditor(px, pressDrawing_);
    return;
  }
  if (IsDrawingTool(model.Tool()) || drawing_.Busy()) {
    drawing_.Press(pressDrawing_, shift & kShiftKey);
    viewport()->update();
    return;
  }
  if (model.Tool() == kToolZoomFrame) {
    gesture_ = Gesture::ZoomFrame;
    return;
  }
  if (model.Tool() == kToolText) {
    emit shapeDrawn(kToolText, pressDrawing_.x, pressDrawing_.y, pressDrawing_.x, pressDrawing_.y);
    return;
  }
  if (model.Tool() == kToolLine || model.Tool() == kToolRectangle) {
    gesture_ = Gesture::Shape;
    return;
  }
  if (model.Tool() == kToolEllipse) {
    gesture_ = Gesture::Ellipse;
    return;
  }
  // Only the select tool goes on to pick objects.
  if (model.Tool() != kToolSelect) return;
  const canvas::Handle hit = ObjectAt(px);
  if (hit == canvas::kNoObject) {
    // An empty spot clears the selection unless Shift is held, then starts a rubber band.
    if (!(shift & kShiftKey)) model.SelectNone();
    gesture_ = Gesture::Rubber;
    return;
  }
  // A member of a group brings the whole group into (or out of) the selection.
  const bool select = !(shift & kShiftKey) || !model.IsSelected(hit);
  // A plain click on an unselected object replaces the selection, while one on a selected object
  // keeps it so the drag moves everything selected.
  if (!(shift & kShiftKey) && !model.IsSelected(hit)) model.SelectNone();
  for (canvas::Handle member : model.GroupMembers(hit)) {
    if (model.Find(member)->hidden) continue;
    model.SetCurrentObject(member);
    model.SetSelected(select);
  }
  // The loop moved the current object, so the hit is made current again.
  model.SetCurrentObject(hit);
  // A Shift click only toggles the selection and never starts a move.
  if (shift & kShiftKey) {
    gesture_ = Gesture::None;
    emit selectionChanged(static_cast<int>(model.SelectedCount()));
    return;
  }
  gesture_ = Gesture::Move;
}

void CanvasWidget::mouseMoveEvent(QMouseEvent* event) {
  const QPointF px = event->position();
  const PointF d = ToDrawing(px);
  emit mouseMoved(Buttons(event->buttons()), Shift(event->modifiers()), d.x, d.y);
  if (view_.Settings().pickMode) UpdateHover(px);
  // The tool changed in the middle of a shape, so the half-drawn shape is dropped.
  if (drawing_.Busy() && view_.Model().Tool() != drawing_.Tool()) {
    drawing_.Cancel();
    viewport()->update();
  }
  if (drawing_.Busy()) {
    drawing_.Move(ToDrawingPoint(px), event->modifiers() & Qt::ShiftModifier);
    viewport()->update();
    return;
  }
  // Gestures advance only while the left button is held.
  if (gesture_ == Gesture::None || !(event->buttons() & Qt::LeftButton)) return;
  // Until the pointer has moved 3 px (Manhattan) it is still a click; once the drag has started,
  // every move counts.
  if (!dragStarted_ && (px - pressPx_).manhattanLength() < kDragThresholdPx) return;
  dragStarted_ = true;
  if (gesture_ == Gesture::Rubber || gesture_ == Gesture::ZoomFrame || gesture_ == Gesture::Shape) {
    band_ = QRectF(pressPx_, px).normalized().toRect();
    viewport()->update();
    return;
  }
  if (gesture_ == Gesture::Ellipse) {
    const canvas::Point end = EllipseCorner(px, event->modifiers() & Qt::ShiftModifier);
    // The ellipse band is mapped back from drawing units so that the Shift circle constraint shows
    // on screen.
    const PointF a = view_.DrawingToPixel({static_cast<double>(pressDrawing_.x),
                                           static_cast<double>(pressDrawing_.y)});
    const PointF b = view_.DrawingToPixel({static_cast<double>(end.x), static_cast<double>(end.y)});
    band_ = QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized().toRect();
    viewport()->update();
    return;
  }
  // Drag-move: the selection follows the pointer by whole drawing units.
  const canvas::Point now = ToDrawingPoint(px);
  // Only the step not yet applied is moved: the pointer's offset from the press minus what was
  // already moved. At 103 after a press at 100 the step is 3, and at 105 it is a further 2.
  const std::int32_t dx = now.x - pressDrawing_.x - moved_.x;
  const std::int32_t dy = now.y - pressDrawing_.y - moved_.y;
  if (dx == 0 && dy == 0) return;
  canvas::Canvas& model = view_.Model();
  if (!moveEditOpen_) {
    // The whole drag is one edit, opened on the first nonzero step.
    model.BeginEdit("Déplacement");
    moveEditOpen_ = true;
  }
  const canvas::Handle current = model.CurrentObject();
  // MoveBy acts on the current object, so the selection is made current, then the previous object
  // is restored if it still exists.
  model.SetCurrentObject(canvas::kSelection);
  model.MoveBy(dx, dy);
  model.SetCurrentObject(model.Exists(current) ? current : canvas::kNoObject);
  moved_.x += dx;
  moved_.y += dy;
}

canvas::Point CanvasWidget::EllipseCorner(const QPointF& pixel, bool circle) const {
  canvas::Point end = ToDrawingPoint(pixel);
  if (!circle) return end;
  // The differences are taken in 64 bits so extreme coordinates cannot overflow. With Shift, a
  // press at (0, 0) and pointer at (30, -10) give side 30 and corner (30, -30).
  const std::int64_t dx = static_cast<std::int64_t>(end.x) - pressDrawing_.x;
  const std::int64_t dy = static_cast<std::int64_t>(end.y) - pressDrawing_.y;
  const std::int64_t side = std::max(dx < 0 ? -dx : dx, dy < 0 ? -dy : dy);
  end.x = static_cast<std::int32_t>(pressDrawing_.x + (dx < 0 ? -side : side));
  end.y = static_cast<std::int32_t>(pressDrawing_.y + (dy < 0 ? -side : side));
  return end;
}

void CanvasWidget::mouseReleaseEvent(QMouseEvent* event) {
  const QPointF px = event->position();
  const PointF d = ToDrawing(px);
  // The ellipse tool's shape is told before the release, which ends the gesture that uses it.
  if (gesture_ == Gesture::Ellipse && event->button() == Qt::LeftButton && dragStarted_) {
    const canvas::Point end = EllipseCorner(px, event->modifiers() & Qt::ShiftModifier);
    emit ellipseFramed(pressDrawing_.x, pressDrawing_.y, end.x, end.y);
  }
  emit mouseUp(Buttons(event->button()), Shift(event->modifiers()), d.x, d.y);
  if (event->button() != Qt::LeftButton) return;
  // A busy shape takes the release and the rest of the gesture logic is skipped.
  if (drawing_.Busy()) {
    const canvas::Handle made =
        drawing_.Release(ToDrawingPoint(px), event->modifiers() & Qt::ShiftModifier);
    viewport()->update();
    if (made != canvas::kNoObject) emit shapeCreated(made);
    return;
  }
  const Gesture gesture = gesture_;
  // The gesture and band are cleared before any signal is emitted, so slots see no gesture in
  // progress.
  gesture_ = Gesture::None;
  const bool dragged = dragStarted_;
  const QRect band = band_;
  band_ = QRect();
  viewport()->update();
  canvas::Canvas& model = view_.Model();
  const canvas::Point release = ToDrawingPoint(px);
  switch (gesture) {
    case Gesture::Rubber:
      // A click without a drag selects nothing more, but the count is still reported because the
      // press may have cleared the selection.
      if (dragged) {
        model.SelectInRect({std::min(pressDrawing_.x, release.x),
                            std::min(pressDrawing_.y, release.y),
                            std::max(pressDrawing_.x, release.x),
                            std::max(pressDrawing_.y, release.y)});
      }
      emit selectionChanged(static_cast<int>(model.SelectedCount()));
      break;
    case Gesture::Move:
      // A drag that moved the selection reports the move and commits the edit; anything else
      // reports the selection count.
      if (dragged && (moved_.x != 0 || moved_.y != 0)) {
        emit objectsMoved(moved_.x, moved_.y);
        CloseMoveEdit();
      } else {
        emit selectionChanged(static_cast<int>(model.SelectedCount()));
      }
      break;
    case Gesture::ZoomFrame:
      // The zoom frame needs both a started drag and a non-empty band.
      if (dragged && !band.isNull()) {
        emit zoomFrameDone(pressDrawing_.x, pressDrawing_.y, release.x, release.y);
      }
      break;
    case Gesture::Shape:
      // The tool is read again at release and sent along with the press and release corners.
      if (dragged) emit shapeDrawn(model.Tool(), pressDrawing_.x, pressDrawing_.y, release.x, release.y);
      break;
    // The ellipse was reported before the switch, so nothing is left to do.
    case Gesture::Ellipse:
    case Gesture::None:
      break;
  }
}

void CanvasWidget::mouseDoubleClickEvent(QMouseEvent* event) {
  const PointF d = ToDrawing(event->position());
  // A double click with the left button while a shape is busy completes it instead of being
  // reported.
  if (drawing_.Busy() && event->button() == Qt::LeftButton) {
    const canvas::Handle made = drawing_.DoubleClick(ToDrawingPoint(event->position()));
    viewport()->update();
    if (made != canvas::kNoObject) emit shapeCreated(made);
    return;
  }
  emit doubleClicked(Buttons(event->button()), Shift(event->modifiers()), d.x, d.y);
}

void CanvasWidget::keyPressEvent(QKeyEvent* event) {
  // A shape being drawn takes Escape (dropped) and Enter (ended) for itself.
  if (drawing_.Busy()) {
    if (event->key() == Qt::Key_Escape) {
      drawing_.Cancel();
      viewport()->update();
      return;
    }
    // Return and Enter finish the shape; any other key is still reported as keyDown.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
      const canvas::Handle made = drawing_.Finish();
      viewport()->update();
      if (made != canvas::kNoObject) emit shapeCreated(made);
      return;
    }
  }
  emit keyDown(event->key(), Shift(event->modifiers()));
}

void CanvasWidget::leaveEvent(QEvent* event) {
  QAbstractScrollArea::leaveEvent(event);
  // Leaving the widget ends the hover and resets the cursor.
  if (hovered_ != canvas::kNoObject) {
    const canvas::Handle left = hovered_;
    hovered_ = canvas::kNoObject;
    SyncCursor();
    emit hotSpotLeft(left);
  }
}

void CanvasWidget::UpdateHover(const QPointF& pixel) {
  const canvas::Canvas& model = view_.Model();
  canvas::Handle hit = ObjectAt(pixel);
  if (hit != canvas::kNoObject) {
    const canvas::CanvasObject* object = model.Find(hit);
    // Only objects whose hot spot is enabled count as hovered.
    if (!object || !object->attributes.hotSpot.enabled) hit = canvas::kNoObject;
  }
  if (hit == hovered_) return;
  const canvas::Handle left = hovered_;
  hovered_ = hit;
  SyncCursor();
  // The old object is reported as left before the new one as entered.
  if (left != canvas::kNoObject) emit hotSpotLeft(left);
  if (hit != canvas::kNoObject) emit hotSpotEntered(hit);
}

canvas::Handle CanvasWidget::ObjectAt(const QPointF& pixel) const {
  const canvas::Point p = ToDrawingPoint(pixel);
  // The pixel tolerance is turned into drawing units: at 1/15 pixel per unit, each pixel of
  // tolerance is 15 units.
  const auto tolerance = Round32(kHitTolerancePx / std::max(view_.PixelsPerUnitX(), 1e-9));
  return view_.Model().PickAt(p, tolerance);
}

void CanvasWidget::dragEnterEvent(QDragEnterEvent* event) {
  // Only drags that carry URLs are accepted.
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CanvasWidget::dragMoveEvent(QDragMoveEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CanvasWidget::dropEvent(QDropEvent* event) {
  QStringList paths;
  for (const QUrl& url : event->mimeData()->urls()) {
    // URLs that are not local files are skipped; if none remain, the drop is not accepted.
    if (url.isLocalFile()) paths << url.toLocalFile();
  }
  if (paths.isEmpty()) return;
  event->acceptProposedAction();
  emit filesDropped(paths);
}

}  // namespace ombreval::canvasview

// The meta-object code of the header's classes, compiled with this file.
#include "moc_CanvasWidget.cpp"
