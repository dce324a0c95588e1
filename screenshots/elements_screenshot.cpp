// Pictures of the element windows filled from a network drawing, for looking at them under Xvfb:
//   xvfb-run build/bin/elements_screenshot examples/montana-storm/Tilleuls.mtf /tmp/shots
// One PNG per window: the first element of each kind (the collectors of a library section, the
// translation and the output marker are drawn between the network's nodes when it has none), the
// catchment in rain-loss model 1 and in model 3 with runoff model 5, the section library
// holding 30 sections and the curve editor on its egg shape.
#include "canvas/drawing_file.h"
#include "elements/PointTableDialog.h"
#include "elements/PropertyDialog.h"
#include "elements/ElementWindows.h"
#include "elements/SectionLibraryDialog.h"
#include "network/CoordinateTransform.h"
#include "platform/ui/QtUserInterface.h"
#include "Shoot.h"

#include <QApplication>
#include <QDir>
#include <QLocale>
#include <QTimer>

#include <clocale>
#include <cstdio>
#include <string>

namespace elements_screenshot {

using namespace ombreval;
using screenshots::Shoot;

namespace {

canvas::Handle First(canvas::Canvas& canvas, const char* kind, int index = 0) {
  const auto all = canvas.FindAllByTag("iName", kind);
  return static_cast<int>(all.size()) > index ? all[static_cast<std::size_t>(index)] : 0;
}

// The window of the kind on the canvas's current object, photographed.
void ShootForm(core::ProgramContext& ctx, canvas::Canvas& canvas, int kind, const QString& path) {
  auto form = elements::MakePropertyForm(ctx, canvas, kind);
  if (!form) return;
  if (auto* table = dynamic_cast<elements::PointTableForm*>(form.get())) {
    form.release();
    elements::PointTableDialog dialog(ctx, std::unique_ptr<elements::PointTableForm>(table));
    Shoot(dialog, path);
    return;
  }
  elements::PropertyDialog dialog(ctx, std::move(form));
  Shoot(dialog, path);
}

canvas::Handle AddLink(canvas::Canvas& canvas, canvas::Handle from, canvas::Handle to,
                       const std::vector<std::pair<std::string, std::string>>& tags) {
  const canvas::Handle h = canvas.AddConnector(from, to);
  canvas.SetCurrentObject(h);
  for (const auto& [key, value] : tags) canvas.SetTag(key, value);
  return h;
}

}  // namespace

int Run(int argc, char** argv) {
  QApplication app(argc, argv);
  QLocale::setDefault(QLocale::c());
  std::setlocale(LC_NUMERIC, "C");
  if (argc < 3) {
    std::fprintf(stderr, "usage: elements_screenshot <network.mtf> <folder>\n");
    return 2;
  }
  const QString folder = QString::fromLocal8Bit(argv[2]);
  QDir().mkpath(folder);
  ui::QtUserInterface port(nullptr);
  core::ProgramContext ctx(port);
  ctx.workingFolder = folder;
  canvas::Canvas canvas;
  canvas::ReadDrawingFile(canvas, argv[1], canvas::LoadMode::Replace);

  // The calibration of the sample: real X = 1000 + x / 10, real Y = 2700 - y / 10.
  network::CalageFromPts(ctx.calibration, {{{1000, 2700}, {2000, 2700}, {1000, 1700}}},
                         {{{0, 0}, {10000, 0}, {0, 10000}}});

  // The windows of the network's own injections, overflows and basins, before any link is added
  // between its nodes.
  for (const char* kind : {"4", "8", "9", "10", "11"}) {
    const canvas::Handle h = First(canvas, kind);
    if (h == 0) continue;
    canvas.SetCurrentObject(h);
    ctx.currentElement = h;
    const char* names[] = {"frmHy", "frmDqq", "frmDqz", "frmRs", "frmRsp"};
    const int index = std::string(kind) == "4" ? 0 : std::stoi(kind) - 7;
    ShootForm(ctx, canvas, std::stoi(kind),
              folder + QLatin1Char('/') + QString::fromLatin1(names[index]) + ".png");
  }
  // The diversion again as a geometric overflow: a Strickler downstream and a weir branch.
  if (const canvas::Handle split = First(canvas, "8"); split != 0 && First(canvas, "9") == 0) {
    canvas.SetCurrentObject(split);
    canvas.SetTag("iName", "9");
    canvas.SetTag("TypeAval", "3");
    canvas.SetTag("TypeDer_a", "1. Seuil");
    ShootForm(ctx, canvas, 9, folder + QStringLiteral("/frmDqz.png"));
    canvas.SetCurrentObject(split);
    canvas.SetTag("iName", "8");
  }
  // The basin again as a basin of variable outflow, its curve given leak and overflow discharges.
  if (const canvas::Handle basin = First(canvas, "10"); basin != 0 && First(canvas, "11") == 0) {
    canvas.SetCurrentObject(basin);
    canvas.SetTag("iName", "11");
    const char* leak[] = {"0.05", "0.08", "0.10", "0.12", "0.14"};
    const char* spill[] = {"0", "0", "0", "0.5", "1.8"};
    for (int i = 0; i < 5; ++i) {
      canvas.SetTag("Z" + std::to_string(i + 1), leak[i]);
      canvas.SetTag("T" + std::to_string(i + 1), spill[i]);
    }
    ShootForm(ctx, canvas, 11, folder + QStringLiteral("/frmRsp.png"));
    canvas.SetCurrentObject(basin);
    canvas.SetTag("iName", "10");
  }
  const auto nodes = canvas.FindAllByTag("iName", "99");
  if (nodes.size() >= 3) {
    const auto id = [&](canvas::Handle h) {
      canvas.SetCurrentObject(h);
      return canvas.Tag("Id");
    };
    if (First(canvas, "6") == 0) {
      AddLink(canvas, nodes[0], nodes[2],
              {{"Id", "Caf_1"}, {"libell", "OVO_RUE_HAUTE"}, {"iName", "6"}, {"iGroup", "2"},
               {"sNodAm", id(nodes[0])}, {"sNodAv", id(nodes[2])}, {"iBief", "0"},
               {"ZRam", "104.20"}, {"ZRav", "102.85"}, {"IdSect", "T180"}, {"L", "135.5"},
               {"K", "70"}, {"HD", "1.5"}, {"SR", "0"}});
    }
    if (First(canvas, "7") == 0) {
      AddLink(canvas, nodes[1], nodes[2],
              {{"Id", "Cao_1"}, {"libell", "FOSSE_STEP"}, {"iName", "7"}, {"iGroup", "2"},
               {"sNodAm", id(nodes[1])}, {"sNodAv", id(nodes[2])}, {"iBief", "0"},
               {"ZRam", "101.00"}, {"ZRav", "100.10"}, {"IdSect", "FOSSE1"}, {"L", "240"},
               {"Kmin", "30"}, {"Largeur", "12"}, {"Kmaj", "15"}});
    }
    if (First(canvas, "13") == 0) {
      AddLink(canvas, nodes[0], nodes[1],
              {{"Id", "Tr_1"}, {"libell", "Tr_1"}, {"iName", "13"}, {"iGroup", "2"},
               {"sNodAm", id(nodes[0])}, {"sNodAv", id(nodes[1])}});
    }
    if (First(canvas, "16") == 0) {
      canvas.SetCurrentObject(nodes[2]);
      const canvas::Rect r = canvas.Bounds();
      const std::string node = canvas.Tag("Id");
      canvas.AddPrimitive(canvas::ObjectType::Rectangle, {r.right, r.top - 80, r.right + 80, r.top});
      for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
               {"Id", "Mrk_1"}, {"libell", "SORTIE_STEP"}, {"iName", "16"}, {"iGroup", "1"},
               {"sNodAm", node}, {"Export", "1"}}) {
        canvas.SetTag(key, value);
      }
    }
  }
  // Sections of the library: a few real shapes and numbered ones up to 30.
  const char* names[] = {"T180", "OVO_T150", "CADRE_2x1", "FOSSE1"};
  for (int i = 0; i < 30; ++i) {
    canvas.AddPrimitive(canvas::ObjectType::Rectangle, {0, 0, 10, 10});
    canvas.SetTag("Id", i < 4 ? names[i] : "SEC_" + std::to_string(i + 1));
    canvas.SetTag("iName", "101");
    canvas.SetTag("iGroup", "-1");
    if (i == 1) {
      // The egg shape T150: widths of the free surface (m) against heights above the invert (m).
      const double points[][2] = {{0, 0},      {0.36, 0.05}, {0.56, 0.2}, {0.72, 0.45},
                                  {0.86, 0.75}, {0.98, 1.0},  {1.0, 1.1},  {0.92, 1.3},
                                  {0.62, 1.45}, {0, 1.5}};
      canvas.SetTag("NbPt", "10");
      for (int p = 0; p < 10; ++p) {
        canvas.SetTag("X" + std::to_string(p + 1), std::to_string(points[p][0]));
        canvas.SetTag("Y" + std::to_string(p + 1), std::to_string(points[p][1]));
      }
    }
  }

  const struct {
    const char* kind;
    int index;
    const char* file;
  } shots[] = {{"1", 0, "frmBV_model1.png"}, {"2", 0, "frmQuav.png"}, {"3", 0, "frmHyBv.png"},
               {"5", 0, "frmCac.png"},       {"6", 0, "frmCaf.png"},  {"7", 0, "frmCao.png"},
               {"12", 0, "frmPluXy.png"},    {"13", 0, "frmTrans.png"}, {"14", 0, "frmClav.png"},
               {"16", 0, "frmMark.png"}};
  for (const auto& shot : shots) {
    const canvas::Handle h = First(canvas, shot.kind, shot.index);
    if (h == 0) continue;
    canvas.SetCurrentObject(h);
    ctx.currentElement = h;
    ShootForm(ctx, canvas, std::stoi(shot.kind),
              folder + QLatin1Char('/') + QString::fromLatin1(shot.file));
  }
  // The catchment in the Holtan model with the Socose unit hydrograph.
  if (const canvas::Handle bv = First(canvas, "1", 2); bv != 0) {
    canvas.SetCurrentObject(bv);
    canvas.SetTag("Fpluie", "3. selon Holtan");
    canvas.SetTag("Fpluie1", "3.5");
    canvas.SetTag("Fpluie2", "75");
    canvas.SetTag("Fpluie3", "60");
    canvas.SetTag("Fruissel", "5. Tc (imposé) + hydrogramme unitaire type Socose");
    elements::PropertyDialog dialog(ctx, elements::MakePropertyForm(ctx, canvas, 1));
    Shoot(dialog, folder + QStringLiteral("/frmBV_model3_runoff5.png"));
  }
  elements::SectionLibraryDialog library(ctx, canvas, {});
  Shoot(library, folder + QStringLiteral("/frmSect.png"));
  // The curve editor on the egg shape, as its button in the library opens it.
  ctx.workingFolder = folder;
  elements::SectionLibraryDialog withEditor(ctx, canvas,
                                            elements::SectionCurveEditor(ctx, canvas, nullptr));
  withEditor.show();
  QTimer::singleShot(0, [&folder] {
    if (QWidget* editor = QApplication::activeModalWidget()) {
      Shoot(*editor, folder + QStringLiteral("/frmCrbx_section.png"));
      editor->close();
    }
  });
  emit withEditor.GridView().buttonClicked(2, 2);
  return 0;
}

}  // namespace elements_screenshot
