// Draws a small drainage network through the placing procedures, as the drawing tools do, shows it
// in the canvas widget and saves what the user would see: the widget's picture and the network
// exported as PNG and SVG. For looking at the symbols and links under a real or virtual display.
//   placing_demo <output folder> [symbols folder]
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QPainter>
#include <QSvgRenderer>
#include <QTimer>

#include <cstdio>

#include "canvasview/CanvasWidget.h"
#include "canvasview/PictureExport.h"
#include "core/placing/Placing.h"
#include "core/view/CanvasViewProcedures.h"
#include "platform/ui/ScriptedUserInterface.h"

using namespace ombreval;

// Builds the network in the model behind a shown widget, writes the symbol sheet at once, and
// leaves the screenshots and exports to a timer that then ends the event loop.
int main(int argc, char** argv) {
  QApplication app(argc, argv);
  // Without arguments, the pictures go to the current directory and the symbols come from the
  // Symboles folder beside the executable.
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  ui::ScriptedUserInterface fake;
  core::ProgramContext ctx(fake);
  ctx.symbolsFolder = argc > 2 ? QString::fromLocal8Bit(argv[2])
                               : QCoreApplication::applicationDirPath() + "/Symboles";
  ctx.resourceBundle = QCoreApplication::applicationDirPath() + "/OmbrevalCurseurs.rcc";
  canvas::Canvas model;
  canvasview::CanvasWidget widget(model);
  widget.resize(1000, 700);
  widget.show();
  canvasview::CanvasView& view = widget.View();
  // The view is framed before any placing because each placing procedure receives it; ZoomAll
  // later reframes on what was drawn.
  view::ZoomToRect(ctx, view, -300, -300, 4300, 3000);

  // Fills in the context as a click at (x, y) would, with `on` as the element under the mouse,
  // then resets that element so a later call without `on` does not inherit it.
  auto symbol = [&](double x, double y, const char* key, canvas::Handle on = 0) {
    ctx.mouseLogX = static_cast<std::int32_t>(x);
    ctx.mouseLogY = static_cast<std::int32_t>(y);
    ctx.mouseDownElement = on;
    const canvas::Handle h = placing::Draw_A_Symbol(ctx, view, x, y, key);
    ctx.mouseDownElement = 0;
    return h;
  };
  auto link = [&](const char* key, canvas::Handle a, canvas::Handle b) {
    const canvas::Handle h = placing::Draw_A_Link(ctx, view, key, a, b, 0, 0);
    // The flow arrow at mid-length, as the arrows of the network are shown.
    model.SetCurrentObject(h);
    // Line end 1 is only copied as a template; the arrow is stored as line end 4, leaving end 1
    // unchanged.
    canvas::LineEnd arrow = model.GetLineEnd(1);
    arrow.style = 5;
    arrow.colour = model.GetAttributes().lineColour;
    model.SetLineEnd(4, arrow);
    return h;
  };
  // Nine nodes on a 1000-unit grid, except n9 at (2900, 2600).
  const canvas::Handle n1 = symbol(400, 400, "X_NOD");
  const canvas::Handle n2 = symbol(1400, 400, "X_NOD");
  const canvas::Handle n3 = symbol(2400, 400, "X_NOD");
  const canvas::Handle n4 = symbol(2400, 1400, "X_NOD");
  const canvas::Handle n5 = symbol(3400, 1400, "X_NOD");
  const canvas::Handle n6 = symbol(3400, 2400, "X_NOD");
  const canvas::Handle n7 = symbol(1400, 1400, "X_NOD");
  const canvas::Handle n8 = symbol(400, 1400, "X_NOD");
  const canvas::Handle n9 = symbol(2900, 2600, "X_NOD");
  // Each link runs from its first handle to its second; n7 to n4 and n8 to n7 join side branches
  // to the trunk.
  link("X_CAC", n1, n2);
  link("X_CAC", n2, n3);
  link("X_CAF", n3, n4);
  link("X_CAO", n7, n4);
  link("X_CAF", n4, n5);
  link("X_CAC", n5, n6);
  link("X_TR", n8, n7);
  link("X_CAC", n3, n9);
  // Symbols given a node are placed at that node's position with the node under the mouse, as if
  // dropped on it.
  const canvas::Handle outlet = symbol(400, 400, "X_HYBV", n1);
  const canvas::Handle catchment = symbol(400, -100, "X_BV");
  link("X_QUAV", catchment, outlet);
  symbol(2400, 400, "X_DQQ", n3);
  symbol(2900, 2600, "X_DQZ", n9);
  symbol(3400, 1400, "X_RS", n5);
  symbol(3400, 2400, "X_CLAV", n6);
  symbol(1400, 1400, "X_HY", n7);
  symbol(400, 1400, "X_BVS", n8);
  symbol(1400, 400, "X_MARK", n2);
  // These last three symbols have no element under them.
  symbol(1400, 2400, "X_PLU");
  symbol(4000, 200, "X_CALAGE");
  symbol(3000, 2900, "X_RSP");
  // A data record: never drawn.
  model.AddPrimitive(canvas::ObjectType::Rectangle, {2600, 2600, 4200, 3000});
  model.SetTag("iName", "101");
  model.SetFillStyle(0);
  model.SetHidden(true);
  view::ZoomAll(ctx, view);
  view::RefreshCanvas(view);

  // Every symbol and every cursor on one sheet, large, with the cursors also at their own size.
  {
    // Cells are 110 px, eight to a row; rows 0 and 1 hold symbols, and cursors start at row 2.
    QImage sheet(8 * 110, 4 * 110, QImage::Format_RGB32);
    sheet.fill(Qt::white);
    QPainter p(&sheet);
    int i = 0;
    for (const QString& name : QDir(ctx.symbolsFolder).entryList({"*.svg"}, QDir::Files)) {
      QSvgRenderer(QDir(ctx.symbolsFolder).filePath(name))
          .render(&p, QRectF(5 + (i % 8) * 110, 5 + (i / 8) * 110, 96, 96));
      ++i;
    }
    resources::CResDll dll;
    dll.SetDllName(ctx.resourceBundle);
    // Cursors use 55 px columns, sixteen to a row; starting at 16 puts the first at x 0, y 220,
    // and the 32nd at y 330.
    i = 16;
    for (int id : {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 16, 100, 110, 111, 200, 201,
                   202, 203, 204}) {
      const canvas::PicturePtr c = dll.LoadDllCursor(id);
      // An id the bundle does not yield is skipped without using a cell.
      if (!c) continue;
      QSvgRenderer r(QByteArray(reinterpret_cast<const char*>(c->bytes.data()),
                                static_cast<qsizetype>(c->bytes.size())));
      const double x = (i % 16) * 55;
      const double y = 2 * 110 + (i / 16 - 1) * 110;
      r.render(&p, QRectF(x + 2, y + 2, 48, 48));
      // The same cursor again at 32 px, below its 48 px copy within the same column.
      r.render(&p, QRectF(x + 10, y + 60, 32, 32));
      ++i;
    }
    p.end();
    sheet.save(QDir(out).filePath("symbols.png"));
  }

  // Runs from the event loop 300 ms after it starts, once the widget has been shown.
  QTimer::singleShot(300, [&] {
    // The && chain skips later grabs once one save fails, and the flag stays false.
    bool grabbed = widget.grab().save(QDir(out).filePath("widget.png"));
    // Closer, as the user works on a part of the network.
    view::ZoomToRect(ctx, view, 1800, 0, 3800, 1400);
    // n4 is selected so the zoomed pictures show a selection.
    model.SetCurrentObject(n4);
    model.SetSelected(true);
    grabbed = grabbed && widget.grab().save(QDir(out).filePath("widget-zoom.png"));
    // Closer still, around n3 at (2400, 400).
    view::ZoomToRect(ctx, view, 2150, 250, 2750, 670);
    grabbed = grabbed && widget.grab().save(QDir(out).filePath("widget-close.png"));
    const canvasview::RectF frame = canvasview::DrawingBounds(model, 150);
    QString error;
    canvasview::ExportOptions options;
    options.longSidePx = 1200;
    // Both exports share one frame, one set of options and one error string.
    const bool png = canvasview::ExportPicture(model, frame, QDir(out).filePath("reseau.png"),
                                               canvasview::PictureFormat::Png, options, error);
    const bool svg = canvasview::ExportPicture(model, frame, QDir(out).filePath("reseau.svg"),
                                               canvasview::PictureFormat::Svg, options, error);
    // The SVG read back as a viewer would show it.
    {
      QSvgRenderer back(QDir(out).filePath("reseau.svg"));
      // White fill first, as RGB32 has no transparency.
      QImage image(back.defaultSize(), QImage::Format_RGB32);
      image.fill(Qt::white);
      QPainter p(&image);
      back.render(&p);
      p.end();
      image.save(QDir(out).filePath("reseau-svg.png"));
    }
    std::printf("widget %d png %d svg %d %s; zoom %.4f, %zu objects\n", grabbed, png, svg,
                qPrintable(error), ctx.view.zoomFactor, model.ObjectCount());
    // quit makes app.exec return, ending main.
    app.quit();
  });
  return app.exec();
}
