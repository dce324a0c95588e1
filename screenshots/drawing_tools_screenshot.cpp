// Draws every shape of the drawing tools and texts in each alignment, turned and framed, on the
// canvas widget, as a user would with the mouse, and saves the picture to the first argument
// (default drawing_tools.png). For looking at them under a real or virtual X display.
#include <QApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPixmap>
#include <QTimer>

#include <cstdio>

#include "canvasview/CanvasWidget.h"
#include "canvasview/DrawingTools.h"

namespace drawing_tools_screenshot {

using namespace ombreval;
using canvas::Point;

namespace {

// A red cross on a point of the drawing: where a text is anchored.
void Mark(canvas::Canvas& model, Point p) {
  // Selects the template so the blue pen and width of 1 set next become the attributes of the two
  // lines drawn, each reaching 60 drawing units either side of the point, 120 in all.
  model.SetCurrentObject(canvas::kTemplate);
  model.SetLineColour(0x0000FF);
  model.SetLineWidth(1);
  canvasview::DrawShape(model, canvas::ObjectType::Line, {p.x - 60, p.y, p.x + 60, p.y},
                        {{p.x - 60, p.y}, {p.x + 60, p.y}});
  canvasview::DrawShape(model, canvas::ObjectType::Line, {p.x, p.y - 60, p.x, p.y + 60},
                        {{p.x, p.y - 60}, {p.x, p.y + 60}});
}

// Marks the anchor, then places the text with the given alignment, angle and frame in a fixed font
// and colour, its box sized from font metrics so the stored width and height match the rendered
// string.
void Text(canvas::Canvas& model, Point anchor, const char* text, canvas::HorizontalAlign h,
          canvas::VerticalAlign v, double angle = 0, canvas::TextFrame frame = canvas::TextFrame::Standard) {
  Mark(model, anchor);
  // The template is selected again because drawing the cross may leave one of its lines as the
  // current object, and the style must go to the template.
  model.SetCurrentObject(canvas::kTemplate);
  canvas::TextStyle style = model.TemplateAttributes().text;
  style.font = "DejaVu Sans";
  style.height = -180;
  style.horizontal = h;
  style.vertical = v;
  style.angle = angle;
  style.frame = frame;
  style.colour = 0x402000;
  model.SetTextStyle(style);
  // Sized as the text tool sizes what the user types: measured at its height in drawing units.
  const QFontMetricsF metrics(canvasview::TextFont(style, 1.0));
  canvasview::PlaceText(model, anchor, text,
                        static_cast<std::int32_t>(metrics.horizontalAdvance(QString::fromUtf8(text))),
                        static_cast<std::int32_t>(metrics.height()));
}

// The changing button is LeftButton for presses, releases and double-clicks and NoButton for
// moves, while held gives the buttons down after the event, so a release passes NoButton.
void Send(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons held) {
  QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)),
                    type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
  QApplication::sendEvent(target, &event);
}
// Press at a, two moves holding the left button (the midpoint, e.g. {70,55} for {20,20} to
// {120,90}, then b), and a release at b, as a drag the tools follow step by step.
void Drag(QWidget* w, QPoint a, QPoint b) {
  Send(w, QEvent::MouseButtonPress, a, Qt::LeftButton);
  Send(w, QEvent::MouseMove, (a + b) / 2, Qt::LeftButton);
  Send(w, QEvent::MouseMove, b, Qt::LeftButton);
  Send(w, QEvent::MouseButtonRelease, b, Qt::NoButton);
}
void Click(QWidget* w, QPoint a) {
  Send(w, QEvent::MouseButtonPress, a, Qt::LeftButton);
  Send(w, QEvent::MouseButtonRelease, a, Qt::NoButton);
}
// Follows the event order of a real double-click: press, release, double-click press, release.
void DoubleClick(QWidget* w, QPoint a) {
  Click(w, a);
  Send(w, QEvent::MouseButtonDblClick, a, Qt::LeftButton);
  Send(w, QEvent::MouseButtonRelease, a, Qt::NoButton);
}

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("drawing_tools.png");
  canvas::Canvas model;
  canvasview::CanvasWidget widget(model);
  widget.resize(1000, 700);
  widget.show();
  // 0.08 pixel per drawing unit.
  widget.View().Update([](canvasview::ViewSettings& s) {
    s.clientOrigin = {0, 0};
    s.clientSize = {15000, 10500};
    s.viewOrigin = {0, 0};
    s.viewSize = {18000, 12600};
  });
  QWidget* v = widget.viewport();
  // Each shape tool starts from the template's line colour, width, fill colour and fill style, set
  // before the tool so the new shape takes them.
  auto tool = [&](int t, std::uint32_t line, std::uint32_t fill, int fillStyle) {
    model.SetCurrentObject(canvas::kTemplate);
    model.SetLineColour(line);
    model.SetLineWidth(-25);
    model.SetFillColour(fill);
    model.SetFillStyle(fillStyle);
    model.SetTool(t);
  };
  using namespace canvasview;
  // Top row: the shapes, each drawn with the mouse.
  tool(kDrawLine, 0x000000, 0xFFFFFF, 1);
  Drag(v, {20, 20}, {120, 90});
  tool(kDrawDimension, 0x000000, 0xFFFFFF, 1);
  model.SetCurrentObject(canvas::kTemplate);
  Drag(v, {140, 90}, {300, 90});
  model.SetText("20.00 m");
  tool(kDrawRectangle, 0x800000, 0xFFE0C0, 0);
  Drag(v, {320, 20}, {420, 90});
  tool(kDrawEllipse, 0x008000, 0xC0FFC0, 6);
  Drag(v, {440, 20}, {560, 90});
  // After the arc's box is dragged, the clicks land on its edge: (680,55) at the middle of the
  // right side and (630,20) at the middle of the top.
  tool(kDrawArc, 0x0000C0, 0xFFFFFF, 1);
  Drag(v, {580, 20}, {680, 90});
  Click(v, {680, 55});
  Click(v, {630, 20});
  tool(kDrawPie, 0x0000C0, 0x80C0FF, 0);
  Drag(v, {700, 20}, {800, 90});
  Click(v, {800, 55});
  Click(v, {750, 20});
  tool(kDrawChord, 0x0000C0, 0xC080FF, 4);
  Drag(v, {820, 20}, {920, 90});
  // The chord's clicks are the middles of the box's left and right sides, at y = 55.
  Click(v, {820, 55});
  Click(v, {920, 55});
  tool(kDrawPolyline, 0x404040, 0xFFFFFF, 1);
  Click(v, {20, 130});
  Click(v, {70, 180});
  Click(v, {120, 130});
  // The double-click gives the last vertex and ends the polyline; the polygon and Bézier below end
  // the same way.
  DoubleClick(v, {170, 180});
  tool(kDrawPolygon, 0x006060, 0xC0FFFF, 0);
  Click(v, {200, 130});
  Click(v, {300, 130});
  DoubleClick(v, {250, 190});
  tool(kDrawBezier, 0xA00000, 0xFFFFFF, 1);
  Click(v, {330, 180});
  Click(v, {400, 120});
  Click(v, {470, 180});
  DoubleClick(v, {540, 120});
  // The select tool is restored so the text placing below does not start another shape.
  model.SetTool(kToolSelect);

  // Texts about their anchors (red crosses), in every alignment, turned and framed.
  using H = canvas::HorizontalAlign;
  using V = canvas::VerticalAlign;
  const H hs[] = {H::Left, H::Centre, H::Right};
  const V vs[] = {V::Top, V::Middle, V::Bottom};
  const char* hn[] = {"gauche", "centre", "droite"};
  const char* vn[] = {"haut", "milieu", "bas"};
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 3; ++j) {
      const std::string label = std::string(hn[i]) + " " + vn[j];
      // Columns by alignment, rows by vertical alignment: i = 2, j = 2 gives "droite bas" anchored
      // at (7500, 5300), with rows 900 units apart.
      Text(model, {1500 + i * 3000, 3500 + j * 900}, label.c_str(), hs[i], vs[j]);
    }
  }
  Text(model, {10800, 4400}, "centre 30°", H::Centre, V::Middle, 30);
  Text(model, {10800, 6400}, "gauche 90°", H::Left, V::Bottom, 90);
  Text(model, {1500, 7000}, "En boîte", H::Left, V::Middle, 0, canvas::TextFrame::Boxed);
  Text(model, {5000, 7000}, "Contouré", H::Left, V::Middle, 0, canvas::TextFrame::Outlined);
  Text(model, {8000, 7000}, "Boîte -15°", H::Centre, V::Middle, -15, canvas::TextFrame::Boxed);
  // A group selected as one.
  model.SelectNone();
  model.SetTool(kToolSelect);
  // (255,150) lies inside the triangle (200,130), (300,130), (250,190), whose sides at y = 150 run
  // from about x = 217 to x = 283.
  Click(v, {255, 150});  // the polygon
  {
    // With the turned text "centre 30°", clicked where it is drawn.
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(880, 340), QPointF(v->mapToGlobal(QPoint(880, 340))),
                      Qt::LeftButton, Qt::LeftButton, Qt::ShiftModifier);
    // Shift held on press and release adds the turned text to the polygon's selection instead of
    // replacing it.
    QApplication::sendEvent(v, &press);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(880, 340), QPointF(v->mapToGlobal(QPoint(880, 340))),
                        Qt::LeftButton, Qt::NoButton, Qt::ShiftModifier);
    QApplication::sendEvent(v, &release);
  }
  // The first picture is taken once the event loop has run for 300 ms; the second scene is then
  // built in the same callback.
  QTimer::singleShot(300, [&] {
    const bool saved = widget.grab().save(out);
    std::printf("%s %s\n", saved ? "saved" : "could not save", qPrintable(out));
    // The text tool's editor open, a text being typed, and a polyline half drawn.
    model.SetCurrentObject(canvas::kTemplate);
    canvas::TextStyle style = model.TemplateAttributes().text;
    style.horizontal = canvas::HorizontalAlign::Left;
    style.vertical = canvas::VerticalAlign::Top;
    style.angle = 0;
    style.frame = canvas::TextFrame::Standard;
    model.SetTextStyle(style);
    model.SetTool(kDrawText);
    Click(v, {620, 400});
    // When no child named canvasTextEditor has opened, the typing is skipped and the picture shows
    // no typed text.
    if (QWidget* editor = v->findChild<QWidget*>(QStringLiteral("canvasTextEditor"))) {
      for (const QChar c : QStringLiteral("Déversoir d'orage")) {
        // Each character goes as a key press with key code 0 and the character as its text.
        QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(editor, &key);
      }
    }
    model.SetTool(kDrawPolyline);
    tool(kDrawPolyline, 0x0000FF, 0xFFFFFF, 1);
    Click(v, {620, 600});
    Click(v, {720, 640});
    // A move with no button after two clicks, with no double-click, leaves the polyline unfinished
    // while the picture is taken.
    Send(v, QEvent::MouseMove, {800, 580}, Qt::NoButton);
    QApplication::processEvents();
    QString second = out;
    // drawing_tools.png becomes drawing_tools_editing.png; a name without ".png" stays as it is,
    // so the second picture is saved over the first.
    second.replace(QStringLiteral(".png"), QStringLiteral("_editing.png"));
    widget.grab().save(second);
    std::printf("saved %s\n", qPrintable(second));
    app.quit();
  });
  return app.exec();
}

}  // namespace drawing_tools_screenshot
