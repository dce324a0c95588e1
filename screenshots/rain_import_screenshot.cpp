// Pictures of the outside rain libraries filled from a network drawing and a rain file, for
// looking at them under Xvfb:
//   xvfb-run build/bin/rain_import_screenshot examples/gauge-event/Tilleuls.mtf /tmp/shots
//     frontend/rain/testdata/pluies_externes.txt   (on the same line)
// One PNG per library: the rain-gauge records ("PR", 127) and the hyetographs ("PPHY", 128), each
// holding an older record and the rain just imported from the file, its row in light green.
// The boxes of the import are answered by the scripted port and printed.
#include "canvas/drawing_file.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "rain/PluImportDialog.h"
#include "Shoot.h"

#include <QAction>
#include <QApplication>
#include <QDir>

#include <cstdio>

namespace rain_import_screenshot {

using namespace ombreval;
using screenshots::Shoot;

namespace {

void Older(canvas::Canvas& canvas, const char* kind, const char* id, const char* comment,
           const char* file) {
  canvas::Transaction edit(canvas, "pluie externe");
  const canvas::Handle h = canvas.AddPicture({0, 0, 10, 10});
  canvas.SetCurrentObject(h);
  canvas.SetHidden(true);
  for (const auto& [k, v] : std::initializer_list<std::pair<const char*, const char*>>{
           {"Id", id}, {"UsId", comment}, {"iName", kind}, {"iGroup", "-1"}, {"FileSpec", file}})
    canvas.SetTag(k, v);
  edit.Commit();
}

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 4) {
    std::fprintf(stderr, "usage: rain_import_screenshot <drawing.mtf> <folder> <rain file>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  const QString rainFile = QDir(QString::fromLocal8Bit(argv[3])).absolutePath();
  QDir().mkpath(folder);
  ui::ScriptedUserInterface port;
  core::ProgramContext ctx(port);
  ctx.workingFolder = folder;
  ctx.networkFile = QString::fromLocal8Bit(argv[1]);
  canvas::Canvas canvas;
  canvas::ReadDrawingFile(canvas, argv[1], canvas::LoadMode::Replace);
  Older(canvas, "127", "Orage_1999", "Orage du 12 août 1999 (2 pluviomètres)",
        "/data/pluies/Tilleuls_1999.plu");
  Older(canvas, "128", "Hyeto_2005", "Hyétogramme mesuré à la station du stade",
        "/data/pluies/stade_2005.txt");
  const std::pair<const char*, const char*> libraries[] = {{"PR", "127"}, {"PPHY", "128"}};
  for (const auto& [keyword, kind] : libraries) {
    ctx.handOver.kind = QString::fromLatin1(keyword);
    ctx.handOver.id = QString::fromLatin1(kind);
    rain::PluImportDialog dialog(ctx, canvas);
    port.textAnswers = {rainFile};
    dialog.Command("mnImporter")->trigger();
    for (const auto& box : port.boxes()) std::printf("  box: %s\n", qPrintable(box.text));
    port.clear();
    Shoot(dialog, folder + QStringLiteral("/plu_import_%1.png").arg(QString::fromLatin1(kind)));
  }
  return 0;
}

}  // namespace rain_import_screenshot
