// curves_screenshot <folder> <runoff .hys> <routed .deb>: saves pictures of the curve windows
// (the curve editor, the drawing window on a grid page and on a section, the scale dialog, the
// selection list, the quick viewer on both hydrograph files) for looking at them under Xvfb.
#include "core/context/ProgramContext.h"
#include "curves/PageGenerator.h"
#include "curves/QuickViewer.h"
#include "curves/trevanil/CurveEditorWindow.h"
#include "curves/trevanil/ScaleDialog.h"
#include "curves/trevanil/TrevanilWindow.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tools/SelectionWindow.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <cstdio>

namespace curves_screenshot {

using namespace ombreval;

namespace {

void Save(QWidget& w, const QString& path) {
  w.show();
  QTest::qWait(300);
  w.grab().save(path);
  std::printf("%s\n", qUtf8Printable(path));
}

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) return 2;
  const QString out = QString::fromLocal8Bit(argv[1]);
  QTemporaryDir work;
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx(ui);
  ctx.workingFolder = work.path();

  // The curve editor on a stage-discharge law.
  {
    QFile f(work.filePath(QStringLiteral("tmp.crb")));
    f.open(QIODevice::WriteOnly);
    f.write("'CrbX'\r\n     0.000     0.000\r\n     0.200     0.150\r\n     0.400     0.420\r\n"
            "     0.600     0.780\r\n     0.800     1.200\r\n     1.000     1.680\r\n");
    f.close();
    ctx.handOver.path = f.fileName();
    ctx.handOver.kind = QStringLiteral("CrbX");
    ctx.handOver.text = {QStringLiteral("Z (m)"), QStringLiteral("Q (m3/s)"), QString(), QString()};
    ctx.handOver.count = 10;
    ctx.handOver.pageTitle = QStringLiteral("Loi de déversement Q=f(Z)");
    curves::frmCrbx editor(ctx, nullptr, nullptr, QStringLiteral("Q=f(Z)"));
    Save(editor, out + QStringLiteral("/editor.png"));
    editor.showDrawingWindow = [&] {
      curves::Trevanil32 window(ctx);
      window.resize(1000, 700);
      Save(window, out + QStringLiteral("/drawing_grid.png"));
      int result = 1;
      curves::frmEchDef dialog(ctx, result, &window);
      Save(dialog, out + QStringLiteral("/scale_dialog.png"));
    };
    editor.Command(QStringLiteral("mnVisu"))->trigger();
  }
  // A section (width at the surface, height above the invert).
  {
    grid::GridModel g(2, 4);
    const char* rows[4][2] = {{"0.6", "0"}, {"1.2", "0.4"}, {"1.6", "0.8"}, {"2.0", "1.2"}};
    for (int r = 0; r < 4; ++r) {
      for (int c = 0; c < 2; ++c) g.SetText(c + 1, r + 1, QString::fromLatin1(rows[r][c]));
    }
    ctx.currentAction = QStringLiteral("SEC");
    ctx.handOver.pageTitle = QStringLiteral("Section TRAP1");
    QString crb = QStringLiteral("xy.crb");
    ctx.handOver.pageFile = curves::SS2Mst(ctx, g, work.filePath(QStringLiteral("xy.mst")), crb,
                                           QStringLiteral("TRAP1"));
    curves::Trevanil32 window(ctx);
    window.resize(900, 600);
    Save(window, out + QStringLiteral("/drawing_section.png"));
    ctx.currentAction.clear();
  }
  // The quick viewer on the runoff and routed hydrographs, every curve ticked.
  const QString titles[2] = {QStringLiteral("Hydrogramme d'apport"),
                             QStringLiteral("Hydrogramme de routage")};
  const QString names[2] = {QStringLiteral("quick_runoff"), QStringLiteral("quick_routed")};
  for (int i = 0; i < 2; ++i) {
    ctx.handOver.pageTitle = titles[i];
    curves::QuickViewerWindows windows;
    windows.chooseCurves = [&] {
      tools::frmSelection list(ctx);
      if (i == 0) Save(list, out + QStringLiteral("/selection_list.png"));
      list.Command(QStringLiteral("mnSelection"))->trigger();
      list.Command(QStringLiteral("mnDessiner"))->trigger();
    };
    windows.showDrawing = [&] {
      curves::Trevanil32 window(ctx);
      window.resize(1100, 780);
      Save(window, out + QLatin1Char('/') + names[i] + QStringLiteral(".png"));
    };
    curves::VisuCrbQuorel(ctx, QString::fromLocal8Bit(argv[2 + i]), windows);
  }
  for (const auto& box : ui.boxes()) std::printf("box: %s\n", qUtf8Printable(box.text));
  return 0;
}

}  // namespace curves_screenshot
