#include "canvasview/CanvasWidget.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>
#include <QScrollBar>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>

#include "canvasview/CanvasFixture.h"

namespace ombreval::canvasview {
namespace {

// Mouse events sent to the viewport as a window would: buttons held during moves included.
void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButton button,
          Qt::MouseButtons held, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)), button, held, modifiers);
  QApplication::sendEvent(target, &event);
}

void Drag(QWidget* target, QPoint from, QPoint to,
          Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Send(target, QEvent::MouseButtonPress, from, Qt::LeftButton, Qt::LeftButton, modifiers);
  const QPoint step = (to - from) / 4;
  for (int i = 1; i <= 4; ++i) {
    Send(target, QEvent::MouseMove, i == 4 ? to : from + step * i, Qt::NoButton, Qt::LeftButton,
         modifiers);
  }
  Send(target, QEvent::MouseButtonRelease, to, Qt::LeftButton, Qt::NoButton, modifiers);
}

void Click(QWidget* target, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  Send(target, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton, modifiers);
  Send(target, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton, modifiers);
}

class CanvasWidgetTest : public ::testing::Test {
 protected:
  CanvasWidgetTest() {
    static int argc = 1;
    static char name[] = "canvasview_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
    network = fixture::Build(model);
    widget = std::make_unique<CanvasWidget>(model);
    widget->resize(800, 600);
    widget->show();
    // 0.08 pixel per drawing unit: 1.2 window units per drawing unit.
    widget->View().Update([](ViewSettings& s) {
      s.clientOrigin = {0, 0};
      s.clientSize = {10000, 7500};
      s.viewOrigin = {0, 0};
      s.viewSize = {12000, 9000};
    });
    viewport = widget->viewport();
  }

  canvas::Canvas model;
  fixture::Network network;
  std::unique_ptr<CanvasWidget> widget;
  QWidget* viewport = nullptr;
};

// Counts the paint events a widget receives.
class PaintCounter : public QObject {
 public:
  int paints = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++paints;
    return QObject::eventFilter(watched, event);
  }
};

// The widget repaints for what changes the picture, and for nothing else: the parameter
// objects a save rewrites (a hidden object deleted, a new one made and hidden at once, its tags)
// repaint nothing.
TEST_F(CanvasWidgetTest, RepaintsOnlyWhatChangesThePicture) {
  struct Row {
    const char* what;
    std::function<void(canvas::Canvas&, const fixture::Network&)> change;
    bool repaints;
  };
  const Row rows[] = {
      {"the save's parameter objects rewritten",
       [](canvas::Canvas& c, const fixture::Network& n) {
         c.SetCurrentObject(n.record);
         c.DeleteObject();
         c.SetCurrentObject(canvas::kTemplate);
         c.AddPrimitive(canvas::ObjectType::Rectangle, {9000, 7000, 9100, 7100});
         c.SetLineColour(0xFFFFFF);
         c.SetHidden(true);
         c.SetTag("Id", "ParamReseau");
         c.SetTag("CalcMode", "0");
       },
       false},
      {"a tag written on a shown node",
       [](canvas::Canvas& c, const fixture::Network& n) {
         c.SetCurrentObject(n.n1);
         c.SetTag("libell", "Regard 1");
       },
       false},
      {"a shown node moved",
       [](canvas::Canvas& c, const fixture::Network& n) {
         c.SetCurrentObject(n.n1);
         c.MoveBy(100, 0);
       },
       true},
      {"a shown node hidden",
       [](canvas::Canvas& c, const fixture::Network& n) {
         c.SetCurrentObject(n.n3);
         c.SetHidden(true);
       },
       true},
      {"a shown link deleted",
       [](canvas::Canvas& c, const fixture::Network& n) {
         c.SetCurrentObject(n.closed);
         c.DeleteObject();
       },
       true},
      {"a new rectangle left shown",
       [](canvas::Canvas& c, const fixture::Network&) {
         c.SetCurrentObject(canvas::kTemplate);
         c.AddPrimitive(canvas::ObjectType::Rectangle, {2000, 3000, 2500, 3500});
       },
       true},
  };
  PaintCounter counter;
  viewport->installEventFilter(&counter);
  // One after the other on the fixture network.
  for (const Row& row : rows) {
    QApplication::processEvents();
    QApplication::processEvents();
    counter.paints = 0;
    row.change(model, network);
    QApplication::processEvents();
    QApplication::processEvents();
    EXPECT_EQ(counter.paints > 0, row.repaints) << row.what;
  }
  viewport->removeEventFilter(&counter);
}

TEST_F(CanvasWidgetTest, ReportsEventsInDrawingUnits) {
  QSignalSpy down(widget.get(), &CanvasWidget::mouseDown);
  Send(viewport, QEvent::MouseButtonPress, {80, 160}, Qt::RightButton, Qt::RightButton,
       Qt::ShiftModifier);
  ASSERT_EQ(down.count(), 1);
  EXPECT_EQ(down[0][0].toInt(), kButtonRight);
  EXPECT_EQ(down[0][1].toInt(), kShiftKey);
  EXPECT_DOUBLE_EQ(down[0][2].toDouble(), 1000.0);
  EXPECT_DOUBLE_EQ(down[0][3].toDouble(), 2000.0);
}

TEST_F(CanvasWidgetTest, ClickAndShiftClickSelect) {
  QSignalSpy changed(widget.get(), &CanvasWidget::selectionChanged);
  Click(viewport, {80, 80});
  EXPECT_EQ(model.SelectedCount(), 1u);
  EXPECT_TRUE(model.IsSelected(network.n1));
  EXPECT_EQ(model.CurrentObject(), network.n1);
  Click(viewport, {400, 400}, Qt::ShiftModifier);
  EXPECT_TRUE(model.IsSelected(network.n1));
  EXPECT_TRUE(model.IsSelected(network.n3));
  Click(viewport, {400, 400}, Qt::ShiftModifier);
  EXPECT_FALSE(model.IsSelected(network.n3));
  Click(viewport, {700, 300});  // empty ground clears the selection
  EXPECT_EQ(model.SelectedCount(), 0u);
  EXPECT_EQ(changed.count(), 4);
}

TEST_F(CanvasWidgetTest, RubberBandSelectsWhatItMeets) {
  QSignalSpy changed(widget.get(), &CanvasWidget::selectionChanged);
  // From (500, 500) to (5500, 1500) in drawing units: n1 and n2, not n3.
  Drag(viewport, {40, 40}, {440, 120});
  EXPECT_TRUE(model.IsSelected(network.n1));
  EXPECT_TRUE(model.IsSelected(network.n2));
  EXPECT_FALSE(model.IsSelected(network.n3));
  EXPECT_FALSE(model.IsSelected(network.record));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toInt(), static_cast<int>(model.SelectedCount()));
  EXPECT_TRUE(widget->Band().isNull());
}

TEST_F(CanvasWidgetTest, DragMoveCarriesTheSelectionAndItsLinksFollow) {
  QSignalSpy moved(widget.get(), &CanvasWidget::objectsMoved);
  // Drag n3 by 80 pixels right and 40 up: 1000 and -500 drawing units.
  Drag(viewport, {400, 400}, {480, 360});
  const canvas::CanvasObject* n3 = model.Find(network.n3);
  EXPECT_EQ(n3->bounds, (canvas::Rect{5850, 4350, 6150, 4650}));
  ASSERT_EQ(moved.count(), 1);
  EXPECT_EQ(moved[0][0].toInt(), 1000);
  EXPECT_EQ(moved[0][1].toInt(), -500);
  // The closed collector now ends at the moved node's centre; the others did not move.
  const canvas::CanvasObject* closed = model.Find(network.closed);
  EXPECT_EQ(closed->bounds, (canvas::Rect{5000, 1000, 6000, 4500}));
  EXPECT_EQ(model.Find(network.n2)->bounds, (canvas::Rect{4850, 850, 5150, 1150}));
  // The whole drag is one undo entry, which puts the node back.
  EXPECT_EQ(model.EditDepth(), 0);
  ASSERT_EQ(model.UndoCount(), 1u);
  EXPECT_EQ(model.UndoLabel(), "Déplacement");
  model.Undo();
  EXPECT_EQ(model.Find(network.n3)->bounds, (canvas::Rect{4850, 4850, 5150, 5150}));
}

TEST_F(CanvasWidgetTest, PickModeReportsEnterAndLeaveOfHotSpots) {
  model.SetTool(kToolNone);
  widget->View().Update([](ViewSettings& s) { s.pickMode = true; });
  QSignalSpy entered(widget.get(), &CanvasWidget::hotSpotEntered);
  QSignalSpy left(widget.get(), &CanvasWidget::hotSpotLeft);
  auto move = [&](QPoint at) { Send(viewport, QEvent::MouseMove, at, Qt::NoButton, {}); };
  move({240, 300});  // empty ground
  move({200, 81});   // on the circular collector, which has a hot spot
  ASSERT_EQ(entered.count(), 1);
  EXPECT_EQ(entered[0][0].toInt(), network.circular);
  EXPECT_EQ(widget->HoveredObject(), network.circular);
  move({400, 240});  // on the closed collector: no hot spot
  ASSERT_EQ(left.count(), 1);
  EXPECT_EQ(left[0][0].toInt(), network.circular);
  EXPECT_EQ(entered.count(), 1);
  EXPECT_EQ(widget->HoveredObject(), canvas::kNoObject);
  // No selection in pick mode.
  Click(viewport, {200, 81});
  EXPECT_EQ(model.SelectedCount(), 0u);
}

TEST_F(CanvasWidgetTest, ZoomFrameToolReportsTheFramedRectangle) {
  model.SetTool(kToolZoomFrame);
  QSignalSpy framed(widget.get(), &CanvasWidget::zoomFrameDone);
  Drag(viewport, {400, 400}, {80, 80});
  ASSERT_EQ(framed.count(), 1);
  EXPECT_EQ(framed[0][0].toInt(), 5000);
  EXPECT_EQ(framed[0][1].toInt(), 5000);
  EXPECT_EQ(framed[0][2].toInt(), 1000);
  EXPECT_EQ(framed[0][3].toInt(), 1000);
  EXPECT_EQ(model.SelectedCount(), 0u);
}

TEST_F(CanvasWidgetTest, EllipseToolReportsItsShapeBeforeTheReleaseAndShiftKeepsACircle) {
  model.SetTool(kToolEllipse);
  const std::size_t objects = model.ObjectCount();
  std::vector<QString> order;
  std::vector<int> shape;
  QObject::connect(widget.get(), &CanvasWidget::ellipseFramed,
                   [&](int x1, int y1, int x2, int y2) {
                     order.push_back(QStringLiteral("shape"));
                     shape = {x1, y1, x2, y2};
                   });
  QObject::connect(widget.get(), &CanvasWidget::mouseUp,
                   [&](int, int, double, double) { order.push_back(QStringLiteral("up")); });
  Drag(viewport, {80, 80}, {400, 200});
  EXPECT_EQ(order, (std::vector<QString>{"shape", "up"}));
  EXPECT_EQ(shape, (std::vector<int>{1000, 1000, 5000, 2500}));
  Drag(viewport, {80, 80}, {400, 200}, Qt::ShiftModifier);
  EXPECT_EQ(shape, (std::vector<int>{1000, 1000, 5000, 5000}));
  // The widget draws nothing itself: the window makes the shape.
  EXPECT_EQ(model.ObjectCount(), objects);
}

TEST_F(CanvasWidgetTest, ScrollBarsMoveTheViewOrigin) {
  widget->View().Update([](ViewSettings& s) {
    s.scrollBars = 2;
    s.viewSize = {48000, 36000};  // 0.32 pixel per unit: a page of 3200 x 2400 pixels
  });
  QScrollBar* bar = widget->horizontalScrollBar();
  EXPECT_TRUE(bar->isVisible() || widget->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOn);
  EXPECT_EQ(bar->minimum(), 0);
  EXPECT_EQ(bar->maximum(), 3200 - widget->viewport()->width());
  bar->setValue(100);
  EXPECT_DOUBLE_EQ(widget->View().Settings().viewOrigin.x, 1500.0);
  EXPECT_NEAR(widget->View().PixelToDrawing({0, 0}).x, 1500.0 / 4.8, 1e-9);
}

// The wheel scrolls by steps: down as it stands, and so with Ctrl, sideways with Shift (a page
// would jump the drawing out of sight).
TEST_F(CanvasWidgetTest, ShiftWheelScrollsSidewaysBySteps) {
  widget->View().Update([](ViewSettings& s) {
    s.scrollBars = 2;
    s.viewSize = {48000, 36000};  // a page of 3200 x 2400 pixels
  });
  QScrollBar* across = widget->horizontalScrollBar();
  QScrollBar* down = widget->verticalScrollBar();
  struct Case {
    Qt::KeyboardModifiers modifiers;
    QPoint angle;  // 120 a notch
    int across;    // steps moved, in lines of the wheel
    int down;
  };
  const Case cases[] = {
      {Qt::ShiftModifier, {0, -120}, 1, 0},
      {Qt::ShiftModifier, {0, 120}, -1, 0},
      {Qt::ShiftModifier, {-240, 0}, 2, 0},  // a window system that turns Shift+wheel sideways
      {Qt::ShiftModifier, {0, -60}, 0, 0},   // half a notch waits for the other half
      {Qt::ShiftModifier, {0, -60}, 1, 0},
      {Qt::NoModifier, {0, -120}, 0, 1},
      {Qt::ControlModifier, {0, -120}, 0, 1},  // Ctrl: the same steps, never a page
      {Qt::ControlModifier, {0, 240}, 0, -2},
  };
  for (const Case& c : cases) {
    across->setValue(500);
    down->setValue(500);
    const QPointF at(100, 100);
    QWheelEvent wheel(at, viewport->mapToGlobal(at), QPoint(), c.angle, Qt::NoButton,
                      c.modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewport, &wheel);
    const int lines = QApplication::wheelScrollLines();
    EXPECT_EQ(across->value(), 500 + c.across * lines * across->singleStep()) << c.angle.y();
    EXPECT_EQ(down->value(), 500 + c.down * lines * down->singleStep()) << c.angle.y();
    EXPECT_DOUBLE_EQ(widget->View().Settings().viewOrigin.x, across->value() * 15.0);
  }
}

TEST_F(CanvasWidgetTest, DroppedFilesAreReported) {
  QSignalSpy dropped(widget.get(), &CanvasWidget::filesDropped);
  QMimeData data;
  data.setUrls({QUrl::fromLocalFile(QStringLiteral("/reseaux/Nord.mtf")),
                QUrl(QStringLiteral("https://example.org/x.mtf"))});
  // A drop reaches the widget that accepted the drag's entry.
  QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(viewport, &drop);
  ASSERT_EQ(dropped.count(), 1);
  EXPECT_EQ(dropped[0][0].toStringList(), QStringList{QStringLiteral("/reseaux/Nord.mtf")});
}

TEST_F(CanvasWidgetTest, CursorFollowsTheToolAndTheMouseIcon) {
  EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
  model.SetTool(kToolZoomFrame);
  widget->View().Refresh();
  EXPECT_EQ(viewport->cursor().shape(), Qt::CrossCursor);
  const std::string svg = R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 32 32">)"
                          R"(<path d="M1 1 L1 18 L12 12 Z"/></svg>)";
  widget->View().Update([&](ViewSettings& s) {
    s.mousePointer = kPointerCustom;
    s.mouseIcon = fixture::SvgPicture(svg);
  });
  EXPECT_EQ(viewport->cursor().shape(), Qt::BitmapCursor);
  EXPECT_EQ(viewport->cursor().hotSpot(), QPoint(1, 1));
  widget->View().Update([](ViewSettings& s) {
    s.mousePointer = kPointerDefault;
    s.mouseIcon.reset();
  });
  model.SetTool(kToolSelect);
  widget->View().Refresh();
  EXPECT_EQ(viewport->cursor().shape(), Qt::ArrowCursor);
}

TEST_F(CanvasWidgetTest, ModelChangesAreRepaintedWithoutACopy) {
  // The widget paints from the model: deleting an object there removes it from the screen.
  QImage before = widget->grab().toImage();
  model.DeleteObject(network.n1);
  QApplication::processEvents();
  QImage after = widget->grab().toImage();
  EXPECT_NE(before.pixelColor(80, 80), after.pixelColor(80, 80));
  EXPECT_EQ(after.pixelColor(80, 80), QColor(255, 255, 255));
}

TEST_F(CanvasWidgetTest, AClickOnAGroupMemberTakesTheGroupAndTheDragMovesIt) {
  model.SelectNone();
  for (canvas::Handle h : {network.n1, network.n3}) {
    model.SetCurrentObject(h);
    model.SetSelected(true);
  }
  model.GroupSelection();
  model.SelectNone();
  Click(viewport, {80, 80});  // n1
  EXPECT_TRUE(model.IsSelected(network.n3));
  EXPECT_FALSE(model.IsSelected(network.n2));
  Click(viewport, {400, 400}, Qt::ShiftModifier);  // n3 out, with its group
  EXPECT_EQ(model.SelectedCount(), 0u);
  Drag(viewport, {80, 80}, {160, 80});  // n1 dragged by 1000: n3 comes along
  EXPECT_EQ(model.Find(network.n3)->bounds, (canvas::Rect{5850, 4850, 6150, 5150}));
}

TEST_F(CanvasWidgetTest, DrawingToolsDrawTheirShapeWithTheTemplate) {
  QSignalSpy created(widget.get(), &CanvasWidget::shapeCreated);
  model.SetCurrentObject(canvas::kTemplate);
  model.SetLineColour(0x00FF00);
  const std::size_t before = model.ObjectCount();
  // A polygon: three clicks, the last one double.
  model.SetTool(kDrawPolygon);
  widget->View().Refresh();
  EXPECT_EQ(viewport->cursor().shape(), Qt::CrossCursor);
  Click(viewport, {600, 400});
  Click(viewport, {700, 400});
  Send(viewport, QEvent::MouseMove, {650, 500}, Qt::NoButton, Qt::NoButton);
  EXPECT_NE(widget->grab().toImage().pixelColor(625, 450), QColor(255, 255, 255));  // preview
  Send(viewport, QEvent::MouseButtonPress, {650, 500}, Qt::LeftButton, Qt::LeftButton);
  Send(viewport, QEvent::MouseButtonRelease, {650, 500}, Qt::LeftButton, Qt::NoButton);
  Send(viewport, QEvent::MouseButtonDblClick, {650, 500}, Qt::LeftButton, Qt::LeftButton);
  Send(viewport, QEvent::MouseButtonRelease, {650, 500}, Qt::LeftButton, Qt::NoButton);
  ASSERT_EQ(created.count(), 1);
  const canvas::CanvasObject* polygon = model.Find(created[0][0].toInt());
  ASSERT_NE(polygon, nullptr);
  EXPECT_EQ(polygon->type, canvas::ObjectType::Polygon);
  EXPECT_EQ(polygon->points,
            (std::vector<canvas::Point>{{7500, 5000}, {8750, 5000}, {8125, 6250}}));
  EXPECT_EQ(polygon->attributes.lineColour, 0x00FF00u);
  // A line dragged; Escape drops a second one half drawn.
  model.SetTool(kDrawLine);
  Drag(viewport, {600, 100}, {700, 150});
  ASSERT_EQ(created.count(), 2);
  EXPECT_EQ(model.Find(created[1][0].toInt())->type, canvas::ObjectType::Line);
  Send(viewport, QEvent::MouseButtonPress, {600, 200}, Qt::LeftButton, Qt::LeftButton);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(widget.get(), &escape);
  Send(viewport, QEvent::MouseButtonRelease, {700, 250}, Qt::LeftButton, Qt::NoButton);
  EXPECT_EQ(model.ObjectCount(), before + 2);
}

TEST_F(CanvasWidgetTest, ATurnedTextIsClickedWhereItIsDrawn) {
  // 2000 long and 250 high, its anchor at its left end's foot, turned a quarter anticlockwise:
  // drawn upwards from the anchor, just left of it.
  model.SetCurrentObject(canvas::kTemplate);
  canvas::TextStyle style = model.TemplateAttributes().text;
  style.vertical = canvas::VerticalAlign::Bottom;
  style.angle = 90;
  model.SetTextStyle(style);
  const canvas::Handle text = model.AddText({7500, 5000, 9500, 5250}, "Collecteur");
  model.SelectNone();
  Click(viewport, {720, 408});  // inside its bounds as they would lie unturned
  EXPECT_FALSE(model.IsSelected(text));
  Click(viewport, {592, 320});  // on the text as drawn
  EXPECT_TRUE(model.IsSelected(text));
}

TEST_F(CanvasWidgetTest, TheTextToolPlacesTheTypedTextAtTheClick) {
  QSignalSpy created(widget.get(), &CanvasWidget::shapeCreated);
  model.SetTool(kDrawText);
  Click(viewport, {600, 480});
  auto* editor = viewport->findChild<QLineEdit*>(QStringLiteral("canvasTextEditor"));
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("Exutoire"));
  QTest::keyClick(editor, Qt::Key_Return);
  ASSERT_EQ(created.count(), 1);
  const canvas::CanvasObject* text = model.Find(created[0][0].toInt());
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->text, "Exutoire");
  EXPECT_EQ(canvas::TextAnchor(text->bounds, text->attributes.text), (canvas::Point{7500, 6000}));
  EXPECT_GT(text->bounds.right - text->bounds.left, 500);  // 8 letters 200 units high
  EXPECT_EQ(text->attributes.text, model.TemplateAttributes().text);
  // Escape drops the text being typed.
  Click(viewport, {600, 300});
  editor = viewport->findChild<QLineEdit*>(QStringLiteral("canvasTextEditor"));
  ASSERT_NE(editor, nullptr);
  QTest::keyClicks(editor, QStringLiteral("Brouillon"));
  QTest::keyClick(editor, Qt::Key_Escape);
  QApplication::processEvents();
  EXPECT_EQ(created.count(), 1);
}

// The main window's drawing is its member, destroyed before the canvas view
// that shows it: the view must not touch it then (its memory scribbled over,
// as a reused allocation would be).
TEST(CanvasWidgetLifetime, AViewOutlivingItsModelLeavesItAlone) {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  if (!QApplication::instance()) new QApplication(argc, argv);
  auto storage = std::make_unique<unsigned char[]>(sizeof(canvas::Canvas));
  auto* model = new (storage.get()) canvas::Canvas();
  auto* view = new CanvasWidget(*model);
  model->~Canvas();
  for (std::size_t i = 0; i < sizeof(canvas::Canvas); ++i)
    storage[i] = static_cast<unsigned char>(i * 37 + 11);
  delete view;
  // Nothing written into the memory of the model that is gone.
  std::size_t changed = 0;
  for (std::size_t i = 0; i < sizeof(canvas::Canvas); ++i)
    if (storage[i] != static_cast<unsigned char>(i * 37 + 11)) ++changed;
  EXPECT_EQ(changed, 0u);
}

}  // namespace
}  // namespace ombreval::canvasview
