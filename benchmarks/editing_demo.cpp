// Draws a small network through the placing procedures, then breaks a collector, merges two
// others, uses the catchment tool on a node and shows the link arrows, as the editing tools do,
// and saves what the user sees before and after each step. For looking at the edits under a
// real or virtual display.
//   editing_demo <output folder> [symbols folder]
#include <QApplication>
#include <QCoreApplication>
#include <QDir>

#include <cstdio>

#include "canvasview/CanvasWidget.h"
#include "core/editing/LinkEditing.h"
#include "core/editing/NetworkEditing.h"
#include "core/editing/SelectionEditing.h"
#include "core/placing/Placing.h"
#include "core/view/CanvasViewProcedures.h"
#include "platform/ui/ScriptedUserInterface.h"

using namespace ombreval;

int main(int argc, char** argv) {
  QApplication app(argc, argv);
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
  view::ZoomToRect(ctx, view, -300, -1500, 4300, 2000);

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
    model.SetCurrentObject(h);
    model.SetTag("ZRam", "10");
    model.SetTag("ZRav", "9");
    return h;
  };
  const canvas::Handle n1 = symbol(400, 400, "X_NOD");
  const canvas::Handle n2 = symbol(2400, 400, "X_NOD");
  const canvas::Handle n3 = symbol(2400, 1400, "X_NOD");
  const canvas::Handle n4 = symbol(3400, 1400, "X_NOD");
  const canvas::Handle broken = link("X_CAC", n1, n2);
  link("X_CAF", n2, n3);
  link("X_CAF", n3, n4);
  symbol(2400, 1400, "X_DQQ", n3);
  view::RefreshCanvas(view);
  auto save = [&](const char* name) {
    app.processEvents();
    const bool ok = widget.grab().save(QDir(out).filePath(name));
    std::printf("%s %d\n", name, ok);
  };
  save("edit-0-network.png");

  // Break the blue collector a quarter of the way, merge at n3 (its overflow goes too).
  ctx.mouseLogX = 900;
  ctx.mouseLogY = 400;
  canvas::Handle first = 0, second = 0;
  editing::LinkBreakMode(ctx, view, broken, first, second);
  fake.messageAnswers = {ui::MessageAnswer::Yes};
  editing::MergeLinks(ctx, model, n3);
  save("edit-1-break-merge.png");

  // The catchment tool on n1, then the arrows.
  ctx.mouseDownElement = n1;
  resources::CResDll dll;
  editing::AutoCreateBvOfExutoire(ctx, view, dll, "X_BV", n1);
  ctx.mouseDownElement = 0;
  editing::ShowLinkArrows(ctx, view);
  save("edit-2-catchment-arrows.png");
  std::printf("undo entries %zu, boxes %zu\n", model.UndoCount(), fake.boxes().size());
  while (model.Undo()) {
  }
  save("edit-3-all-undone.png");
  return 0;
}
