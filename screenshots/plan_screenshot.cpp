// Starts the main window on a network, draws a street plan of the network's area (streets along
// its collectors, blocks of houses between them) as a PNG image or as a Windows metafile (EMF or
// WMF), shows the plan dialog and places the plan behind the network through it, then exports
// the network as pictures (whole in PNG, SVG, EMF and WMF, and two nodes selected); last, the
// network's symbols are changed for the Windows metafiles of a symbols folder made from ours.
// Pictures of each step go into the folder, for looking at them under Xvfb; run by hand:
//   plan_screenshot <picture folder> <network file> [png|emf|wmf]
#include "mainwindow/BackgroundPicture.h"
#include "mainwindow/frmImpfileDlg.h"
#include "mainwindow/frmMain.h"

#include "canvasview/MetafileDevice.h"
#include "canvasview/PictureExport.h"
#include "core/drawing/DrawingExport.h"
#include "core/editing/ElementEditing.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSvgRenderer>
#include <QTimer>

#include <clocale>
#include <map>
#include <string>
#include <cstdio>

namespace plan_screenshot {

namespace {

using namespace ombreval;

// A plan covering the drawing area from the drawing's origin at 15 drawing units to the pixel: streets under the collectors,
// blocks of houses in a grid around them, a river across.
// A metafile shows at 96 pixels to the inch: it is drawn in those pixels on a device of a tenth
// of a millimetre.
QString DrawPlan(mainwindow::frmMain& window, const QString& folder, const QString& kind) {
  core::ProgramContext& ctx = window.Context();
  const int w = ctx.view.drawExtentX / 15;
  const int h = ctx.view.drawExtentY / 15;
  constexpr double kTenthsPerPixel = 254.0 / 96.0;
  QImage plan(w, h, QImage::Format_RGB32);
  canvasview::MetafileDevice metafile(
      kind == QLatin1String("wmf") ? canvasview::MetafileKind::Wmf : canvasview::MetafileKind::Emf,
      QSize(static_cast<int>(w * kTenthsPerPixel), static_cast<int>(h * kTenthsPerPixel)));
  const bool image = kind == QLatin1String("png");
  QPainter p;
  if (image) {
    p.begin(&plan);
  } else {
    p.begin(&metafile);
    p.scale(kTenthsPerPixel, kTenthsPerPixel);
  }
  p.fillRect(QRectF(0, 0, w, h), QColor(242, 239, 228));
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
  QFont title(QStringLiteral("DejaVu Sans"));
  title.setPixelSize(12);  // pixels of the plan, whatever the device
  title.setBold(true);
  p.setFont(title);
  p.drawText(QPointF(12, 20), QStringLiteral("Plan de la commune - quartier des Tilleuls"));
  p.end();
  const QString path = folder + QStringLiteral("/Plan.") + kind;
  if (image) {
    plan.save(path);
  } else {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(metafile.Bytes()) != metafile.Bytes().size())
      return QString();
  }
  return path;
}

// Our symbols written as Windows metafiles into a folder of their own.
QString MetafileSymbols(const QString& symbols, const QString& folder) {
  const QString out = folder + QStringLiteral("/SymbolesWmf");
  QDir().mkpath(out);
  for (const QString& name : QDir(symbols).entryList({QStringLiteral("*.svg")}, QDir::Files)) {
    QSvgRenderer svg(QDir(symbols).filePath(name));
    canvasview::MetafileDevice wmf(canvasview::MetafileKind::Wmf, QSize(254, 254));
    QPainter p(&wmf);
    svg.render(&p, QRectF(0, 0, 254, 254));
    p.end();
    QFile file(out + QStringLiteral("/") + QFileInfo(name).completeBaseName() +
               QStringLiteral(".wmf"));
    if (file.open(QIODevice::WriteOnly)) file.write(wmf.Bytes());
  }
  return out;
}

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  QStringList arguments = QCoreApplication::arguments();
  arguments.removeFirst();
  if (arguments.size() != 2 && arguments.size() != 3) {
    std::fprintf(stderr, "usage: plan_screenshot <picture folder> <network file> [png|emf|wmf]\n");
    return 2;
  }
  const QString kind = arguments.size() == 3 ? arguments.takeLast() : QStringLiteral("png");
  const QString out = arguments.takeFirst();
  mainwindow::frmMain window;
  if (!window.Load(QCoreApplication::applicationDirPath(), QStringLiteral("ombreval"), arguments))
    return 1;
  window.show();
  int status = 0;
  QTimer::singleShot(1500, &window, [&] {
    const QString plan = DrawPlan(window, out, kind);
    core::ProgramContext& ctx = window.Context();
    ctx.workingFolder = out;
    // The dialog as the user sees it, then "&Ouvrir" on the plan.
    mainwindow::pFileImportExt(ctx, window.Canvas().View(), [&](mainwindow::ImpfileForm& form) {
      mainwindow::frmImpfileDlg dialog(form, &window);
      dialog.show();
      dialog.cboFileFilter()->setCurrentText(QStringLiteral("*.") + kind);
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
    for (const char* name : {"/export.png", "/export.svg", "/export.emf", "/export.wmf"}) {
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
      const std::optional<std::string_view> iName = object.FindTag("iName");
      if (iName && *iName == "99" && selected < 2 && !object.hidden) {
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
    // The symbols of the network's kinds changed for the metafiles of a folder of them.
    model.SelectNone();
    const QString wmfFolder = MetafileSymbols(ctx.symbolsFolder, out);
    const std::pair<int, const char*> kinds[] = {{15, "CAL"}, {99, "NOD"}, {1, "BV"},
                                                 {3, "HYBV"}, {14, "FIN"}, {12, "PLU"}};
    try {
      for (const auto& [code, name] : kinds) {
        const QString file = wmfFolder + QStringLiteral("/") + QLatin1String(name) +
                             QStringLiteral(".wmf");
        editing::SetKindSymbol(ctx, window.Canvas().View(), code, file.toStdString());
      }
    } catch (const std::exception& failure) {
      std::fprintf(stderr, "%s\n", failure.what());
      status = 1;
    }
    std::map<std::string, int> formats;
    for (const auto& [handle, object] : model.Objects()) {
      if (object.picture && !object.hidden) ++formats[object.picture->format];
    }
    for (const auto& [format, count] : formats) std::printf("%s: %d\n", format.c_str(), count);
    window.Canvas().View().Refresh();
    QCoreApplication::processEvents();
    window.grab().save(out + QStringLiteral("/symbols.png"));
    ctx.quitAsked = true;
    QApplication::quit();
  });
  app.exec();
  return status;
}

}  // namespace plan_screenshot
