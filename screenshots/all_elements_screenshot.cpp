// Pictures of the all-elements editor beside the network it edits, for looking at them under
// Xvfb:
//   xvfb-run build/bin/all_elements_screenshot examples/montana-storm/Tilleuls.mtf /tmp/shots
// One PNG per width (wide, medium, narrow), with the circular collectors' tab shown and the
// collector of its second row highlighted on the canvas, and one of the catchments' tab. Then
// "&Imprimer" of the circular collectors' grid and of a log window, each to a PDF printer
// (frmEdit.pdf, listing.pdf in the folder).
#include "canvas/drawing_file.h"
#include "canvasview/CanvasWidget.h"
#include "core/view/CanvasViewProcedures.h"
#include "elements/AllElementsWindow.h"
#include "platform/grid/GridWidget.h"
#include "platform/ui/QtUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLocale>
#include <QAbstractButton>
#include <QPainter>

#include <clocale>
#include <cstdio>

namespace all_elements_screenshot {

using namespace ombreval;

namespace {

void Settle() {
  for (int i = 0; i < 10; ++i) QApplication::processEvents();
}

// The canvas and the editor side by side in one picture.
void Shoot(QWidget& canvas, QWidget& editor, const QString& path) {
  Settle();
  const QPixmap left = canvas.grab();
  const QPixmap right = editor.grab();
  QPixmap both(left.width() + right.width() + 8, std::max(left.height(), right.height()));
  both.fill(Qt::darkGray);
  QPainter painter(&both);
  painter.drawPixmap(0, 0, left);
  painter.drawPixmap(left.width() + 8, 0, right);
  painter.end();
  both.save(path);
  std::printf("%s\n", qPrintable(path));
}

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  if (argc < 3) {
    std::fprintf(stderr, "usage: all_elements_screenshot <network.mtf> <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);
  ui::QtUserInterface port(nullptr);
  core::ProgramContext ctx(port);
  ctx.workingFolder = folder;
  canvas::Canvas model;
  canvas::ReadDrawingFile(model, argv[1], canvas::LoadMode::Replace);

  canvasview::CanvasWidget canvas(model);
  canvas.resize(700, 560);
  canvas.show();
  Settle();
  view::ZoomAll(ctx, canvas.View());

  const struct {
    int width;
    const char* name;
  } shots[] = {{1000, "wide"}, {560, "medium"}, {300, "narrow"}};
  for (const auto& shot : shots) {
    elements::LastEditTab() = 5;
    auto* window = new elements::AllElementsWindow(
        ctx, model, {}, [&] { view::RefreshCanvas(canvas.View()); }, nullptr);
    if (!window->Start()) {
      std::fprintf(stderr, "no element to edit\n");
      return 1;
    }
    window->resize(shot.width, 420);
    window->show();
    Settle();
    window->Editor().CellClicked(2, 2);
    window->Editor().EnterText(5, 3, QStringLiteral("123.4"));
    view::RefreshCanvas(canvas.View());
    Shoot(canvas, *window, QDir(folder).filePath(QStringLiteral("frmEdit_%1.png").arg(shot.name)));
    if (shot.width == 1000) {
      window->TabButton(1)->click();
      window->resize(1500, 420);
      Shoot(canvas, *window, QDir(folder).filePath(QStringLiteral("frmEdit_catchments.png")));
    }
    window->close();
    Settle();
  }

  elements::LastEditTab() = 5;
  auto* window = new elements::AllElementsWindow(ctx, model, {}, {}, nullptr);
  if (!window->Start()) return 1;
  window->show();
  Settle();
  port.printToPdf(QDir(folder).filePath(QStringLiteral("frmEdit.pdf")));
  if (auto* print = window->findChild<QAction*>(QStringLiteral("mnPrint"))) print->trigger();
  window->close();
  Settle();
  port.printToPdf(QDir(folder).filePath(QStringLiteral("listing.pdf")));
  ui::MessageWindow& log = port.messageWindow(ui::MessageWindowKind::Log);
  log.Debut(QStringLiteral("Journal"));
  for (const char* line : {"Noeud\tX\tY", "N1\t1050.00\t2560.00", "Exutoire_aval\t1740.00\t1970.00"})
    log.AfficheMessage(QString::fromUtf8(line));
  log.fIn(false);
  log.PrintList();
  Settle();
  return 0;
}

}  // namespace all_elements_screenshot
