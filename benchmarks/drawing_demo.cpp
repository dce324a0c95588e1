// Builds a small network as an importer does (the import builder, nodes placed from real
// coordinates, the calibration symbols), then writes what the export and copy commands give:
// the network framed on its extent as PNG and SVG, and the picture put on the clipboard. For
// looking at them; run by hand.
//   drawing_demo <output folder> [symbols folder]
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>

#include <cstdio>

#include "core/calibration/CalibrationObjects.h"
#include "core/drawing/DrawingExport.h"
#include "core/imports/ImportBuilder.h"
#include "network/CoordinateTransform.h"
#include "platform/ui/ScriptedUserInterface.h"

using namespace ombreval;

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::currentPath();
  ui::ScriptedUserInterface fake;
  core::ProgramContext ctx(fake);
  const QString symbols = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                   : QCoreApplication::applicationDirPath() + "/Symboles";
  ctx.symbolsFolder = symbols;
  ctx.view.drawExtentX = 20000;
  ctx.view.drawExtentY = 15000;
  ctx.view.curSymbolSize = 60;
  canvas::Canvas network;

  // A georeferenced drawing: 1 drawing unit is 0.1 m, the drawing's origin at (652000, 124500)
  // m; three landmarks around the network as calibration points.
  const network::RealPoints real{{{652200, 124300}, {652200, 123600}, {653300, 123600}}};
  const network::DrawingPoints drawing{{{2000, 2000}, {2000, 9000}, {13000, 9000}}};
  network::CalageFromPts(ctx.calibration, real, drawing);
  calibration::CreatePtCalageSymbols(ctx, network, real, drawing);
  calibration::CreatePtCalageObjs(ctx, network, real, drawing);

  auto node = [&](double x, double y) {
    return imports::clim_CreateSymbolInamed(ctx, network, symbols + "/Nod.wmf",
                                            network::XusToXlog(ctx.calibration, x, y),
                                            network::YusToYlog(ctx.calibration, x, y), 99);
  };
  auto link = [&](int kind, std::uint32_t colour, canvas::Handle a, canvas::Handle b) {
    ctx.attributes.lineColour = colour;
    ctx.attributes.lineWidth = 25;
    return imports::clim_Draw_A_Link(ctx, network, kind, a, b);
  };
  const canvas::Handle n1 = node(652300, 124200);
  const canvas::Handle n2 = node(652500, 124150);
  const canvas::Handle n3 = node(652700, 124050);
  const canvas::Handle n4 = node(652700, 123850);
  const canvas::Handle n5 = node(652950, 123800);
  const canvas::Handle n6 = node(653150, 123700);
  const canvas::Handle n7 = node(652450, 123900);
  link(5, 0xFF0000, n1, n2);
  link(5, 0xFF0000, n2, n3);
  link(6, 0x0000FF, n3, n4);
  link(7, 0xFFFF00, n7, n4);
  link(6, 0x0000FF, n4, n5);
  link(5, 0xFF0000, n5, n6);
  ctx.mouseDownElement = n1;
  imports::clim_CreateSymbolInamed(ctx, network, symbols + "/BV.wmf", 2800, 2300, 1);
  ctx.mouseDownElement = 0;
  imports::clim_CreateSymbolInamed(ctx, network, symbols + "/PLU.wmf", 6000, 2600, 12);

  int failures = 0;
  for (const char* name : {"reseau.png", "reseau.svg"}) {
    QString error;
    if (!drawing::ExportEmfReso(ctx, network, QDir(out).filePath(name),
                                drawing::SaveFormat::EnhancedMetafile, error)) {
      std::fprintf(stderr, "%s\n", qPrintable(error));
      ++failures;
    }
  }
  drawing::CopyResoToClipboard(ctx, network);
  if (!fake.clipboardImage().save(QDir(out).filePath("presse-papier.png"))) ++failures;
  return failures;
}
