// Starts the main window on a network, draws a street plan of the network's area (streets along
// its collectors, blocks of houses between them), shows the plan dialog and places the plan behind
// the network through it, then exports the network as a picture (whole, and two nodes selected),
// saving pictures of each step into the folder, for looking at them under Xvfb; run by hand:
//   plan_screenshot <picture folder> <network file>
#include "mainwindow/BackgroundPicture.h"
#include "mainwindow/frmImpfileDlg.h"
#include "mainwindow/frmMain.h"

#include "canvasview/PictureExport.h"
#include "core/drawing/DrawingExport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>

#include <clocale>
#include <cstdio>

namespace {

using namespace ombreval;

// A plan covering the drawing area from the drawing's origin at 15 drawing units to the pixel: streets under the collectors,
// blocks of houses in a grid around them, a river across.
QString DrawPlan(mainwindow::frmMain& window, const QString& folder) {
  core::ProgramContext& ctx = window.Context();
  const int w = ctx.view.drawExtentX / 15;
  const int h = ctx.view.drawExtentY / 15;
  QImage plan(w, h, QImage::Format_RGB32);
  plan.fill(QColor(242, 239, 228));
  QPainter p(&plan);
  p.setRenderHint(QPainter::Antialiasing);
  auto px = [](double x, double y) { return QPointF(x / 15, y / 15); };
  // Blocks of houses.
  QRandomGenerator random(21);
  for (int y = 0; y < h; y += 60) {
    for (int x = 0; x < w; x += 80) {
      p.fillRect(QRectF(x + 8, y + 8, 64, 44), QColor(222, 214, 196));
      for (int i = 0; i < 4; ++i) {
        p.fillRect(QRectF(x + 12 + 15 * i, y + 12 + random.bounded(6), 11, 14 + random.bounded(8)),
                   QColor(196, 160, 140));
      }
    }
  }
  // A river.
  QPainterPath river;
  river.moveTo(0, h * 0.8);
  river.cubicTo(w * 0.3, h * 0.7, w * 0.6, h * 0.95, w, h * 0.85);
  p.setPen(QPen(QColor(160, 200, 230), 18));
  p.drawPath(river);
  // Streets under the collectors.
  const canvas::Canvas& model = window.MDraw1();
  p.setPen(QPen(QColor(255, 255, 255), 14, Qt::SolidLine, Qt::RoundCap));
  for (const auto& [handle, object] : model.Objects()) {
    if (!object.IsConnector()) continue;
    const canvas::CanvasObject* a = model.Find(object.ends[0]);
    const canvas::CanvasObject* b = model.Find(object.ends[1]);
    if (!a || !b) continue;
    p.drawLine(px((a->bounds.left + a->bounds.right) / 2.0, (a->bounds.top + a->bounds.bottom) / 2.0),
               px((b->bounds.left + b->bounds.right) / 2.0, (b->bounds.top + b->bounds.bottom) / 2.0));
  }
  p.setPen(QColor(90, 90, 90));
  p.setFont(QFont(QStringLiteral("DejaVu Sans"), 9, QFont::Bold));
  p.drawText(QPointF(12, 20), QStringLiteral("Plan de la commune - quartier des Tilleuls"));
  p.end();
  const QString path = folder + QStringLiteral("/Plan.png");
  plan.save(path);
  return path;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (arguments.size() != 2) {
    std::fprintf(stderr, "usage: plan_screenshot <picture folder> <network file>\n");
    return 2;
  }
  const QString out = arguments.takeFirst();
  mainwindow::frmMain window;
  if (!window.Load(QCoreApplication::applicationDirPath(), QStringLiteral("ombreval"), arguments))
    return 1;
  window.show();
  int status = 0;
  QTimer::singleShot(1500, &window, [&] {
    const QString plan = DrawPlan(window, out);
    core::ProgramContext& ctx = window.Context();
    ctx.workingFolder = out;
    // The dialog as the user sees it, then "&Ouvrir" on the plan.
    mainwindow::pFileImportExt(ctx, window.Canvas().View(), [&](mainwindow::ImpfileForm& form) {
      mainwindow::frmImpfileDlg dialog(form, &window);
      dialog.show();
      dialog.cboFileFilter()->setCurrentText(QStringLiteral("*.png"));
      QCoreApplication::processEvents();
      dialog.grab().save(out + QStringLiteral("/dialog.png"));
      dialog.txtFileSpec()->setText(plan);
      dialog.cboBackPictureAlignment()->setCurrentIndex(0);
      dialog.cmdOpen()->click();
    });
    window.Document().Status(QStringLiteral("Image de fond d'ecran : ") + plan);
    QCoreApplication::processEvents();
    window.grab().save(out + QStringLiteral("/plan.png"));

    QString error;
    for (const char* name : {"/export.png", "/export.svg"}) {
      if (!drawing::ExportEmfReso(ctx, window.MDraw1(), out + QString::fromLatin1(name),
                                  drawing::SaveFormat::EnhancedMetafile, error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        status = 1;
      }
    }
    // Two nodes selected: their picture alone.
    canvas::Canvas& model = window.MDraw1();
    model.SelectNone();
    int selected = 0;
    for (const auto& [handle, object] : model.Objects()) {
      const std::string* kind = object.FindTag("iName");
      if (kind && *kind == "99" && selected < 2 && !object.hidden) {
        model.SetCurrentObject(handle);
        model.SetSelected(true);
        ++selected;
      }
    }
    if (!canvasview::ExportSelectedPicture(model, out + QStringLiteral("/selection.png"),
                                           canvasview::PictureFormat::Png, {}, error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      status = 1;
    }
    ctx.quitAsked = true;
    QApplication::quit();
  });
  app.exec();
  return status;
}
