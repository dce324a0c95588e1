// The merge of another network file without a display: the refusals, a sector merged into a
// calibrated host (renamed and relinked elements, nodes placed by real coordinates, the host's
// calibration kept, reaches and records fitted), one undo entry, and a file merged twice refused.
#include "mainwindow/MergeMenu.h"

#include "canvas/drawing_file.h"
#include "core/calibration/CalibrationObjects.h"
#include "mainwindow/NetworkDocument.h"
#include "network/CoordinateTransform.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace ombreval::mainwindow {
namespace {

using canvas::Handle;
using Tags = std::vector<std::pair<std::string, std::string>>;

std::filesystem::path FsPath(const QString& path) {
  return std::filesystem::path(path.toStdString());
}

// Objects on a canvas with their tags.
struct Drawer {
  canvas::Canvas& c;
  Handle Add(const Tags& tags, canvas::Rect r = {100, 100, 200, 200}, bool hidden = false) {
    c.SetCurrentObject(canvas::kTemplate);
    const Handle h = c.AddPrimitive(canvas::ObjectType::Ellipse, r);
    for (const auto& [k, v] : tags) c.SetTag(k, v);
    if (hidden) c.SetHidden(true);
    return h;
  }
  // A node of 100 x 100 centred on the drawing point, with its real coordinates.
  Handle Node(const std::string& id, const std::string& label, int x, int y, double xus,
              double yus) {
    return Add({{"Id", id}, {"libell", label}, {"iName", "99"}, {"iGroup", "99"},
                {"Xlog", std::to_string(x)}, {"Ylog", std::to_string(y)},
                {"Xus", network::DoubleToText(xus)}, {"Yus", network::DoubleToText(yus)},
                {"iLink", "0"}},
               {x - 50, y - 50, x + 50, y + 50});
  }
  Handle Link(Handle from, Handle to, const Tags& tags) {
    const Handle h = c.AddConnector(from, to);
    for (const auto& [k, v] : tags) c.SetTag(k, v);
    return h;
  }
  Handle Record(const Tags& tags) { return Add(tags, {19900, 14900, 20100, 15100}, true); }
};

class MergeMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path();
    const QString ini = folder + QStringLiteral("/ombreval.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    // The calibration symbol's picture.
    QFile symbol(folder + QStringLiteral("/Symboles/CAL.svg"));
    ASSERT_TRUE(symbol.open(QIODevice::WriteOnly));
    symbol.write("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"10\" height=\"10\">"
                 "<rect width=\"10\" height=\"10\"/></svg>");
    symbol.close();
    ASSERT_TRUE(document.Load(folder, QStringLiteral("ombreval"), {}));
    ASSERT_TRUE(document.FirstActivation(folder));
    RegisterMergeMenuCommands(document);
    port.clear();
  }

  // The host: calibrated so that drawing (0, 0) is the real point (600000, 2400000) and one
  // drawing unit is one metre, with a node, a catchment, a reach and a scenario; saved.
  void Host() {
    const network::RealPoints real{core::RealPoint{600000, 2400000}, {600000, 2390000},
                                   {610000, 2390000}};
    const network::DrawingPoints drawing{core::LogicalPoint{0, 0}, {0, 10000}, {10000, 10000}};
    ctx.calibration.pointsReal = real;
    ctx.calibration.pointsDrawing = drawing;
    ASSERT_TRUE(network::CalageFromPts(ctx.calibration, real, drawing));
    calibration::CreatePtCalageSymbols(ctx, model, real, drawing);
    calibration::CreatePtCalageObjs(ctx, model, real, drawing);
    Drawer d{model};
    const Handle a = d.Node("Nod_1", "N1", 500, 500, 600500, 2399500);
    const Handle b = d.Node("Nod_2", "N2", 1500, 500, 601500, 2399500);
    d.Link(a, b, {{"Id", "Cac_1"}, {"libell", "C1"}, {"iName", "5"}, {"iGroup", "2"},
                  {"sNodAm", "Nod_1"}, {"sNodAv", "Nod_2"}, {"iBief", "1"}});
    d.Add({{"Id", "Bv_1"}, {"libell", "BV1"}, {"iName", "1"}, {"iGroup", "1"}});
    d.Record({{"Id", "1"}, {"iName", "100"}, {"libell", "Bief1"}, {"NbColl", "1"},
              {"IdColl1", "Cac_1"}});
    d.Record({{"Id", "S1"}, {"iName", "111"}, {"iGroup", "-1"}, {"IdPluie", "hote"}});
    d.Record({{"Id", "S1"}, {"iName", "112"}, {"iGroup", "-1"}});
    d.Add({{"Id", "Rayon"}, {"iName", "17"}, {"Rayon", "hote"}}, {0, 0, 4000, 4000});
    hostPath = folder + QStringLiteral("/Hote.mtf");
    canvas::WriteDrawingFile(model, FsPath(hostPath));
    ctx.networkFile = hostPath;
  }

  // The sector file: its own calibration points, two nodes joined by a collector, a catchment,
  // an outlet, an overflow naming the collector by its label, a reach with the host's number, a
  // scenario the host has too, a rain event it has not, its active-scenario marker and its
  // design-storm circle.
  QString Sector(const QString& name = QStringLiteral("Secteur2.mtf")) {
    canvas::Canvas other;
    Drawer d{other};
    d.Add({{"Id", "Pt1"}, {"iName", "15"}, {"Xcal", "0"}, {"Ycal", "0"}});
    d.Record({{"Id", "Pt1"}, {"iName", "150"}, {"Xcal", "0"}, {"Ycal", "0"}});
    const Handle n12 = d.Node("Nod_12", "N12", 100, 100, 603000, 2397000);
    const Handle n13 = d.Node("Nod_13", "N13", 300, 100, 603400, 2397000);
    d.Link(n12, n13, {{"Id", "Cac_1"}, {"libell", "C1"}, {"iName", "5"}, {"iGroup", "2"},
                      {"sNodAm", "old"}, {"sNodAv", "old"}, {"iBief", "1"}});
    d.Add({{"Id", "Bv_7"}, {"libell", "BV7"}, {"iName", "1"}, {"iGroup", "1"}, {"sNodAm", "3"},
           {"Xus", "603000"}, {"Yus", "2397100"}, {"Xlog", "100"}, {"Ylog", "0"}},
          {50, -50, 150, 50});
    d.Add({{"Id", "Hybv_1"}, {"libell", "H1"}, {"iName", "3"}, {"iGroup", "1"},
           {"sNodAm", "Nod_13"}},
          {250, 50, 350, 150});
    d.Add({{"Id", "Dqq_1"}, {"libell", "D1"}, {"iName", "8"}, {"iGroup", "3"},
           {"sNodAm", "Nod_12"}, {"IdAval", "C1"}, {"IdDer_a", ""}},
          {50, 50, 150, 150});
    d.Record({{"Id", "1"}, {"iName", "100"}, {"libell", "Bief1"}, {"NbColl", "1"},
              {"IdColl1", "Cac_1"}});
    d.Record({{"Id", "S1"}, {"iName", "111"}, {"iGroup", "-1"}, {"IdPluie", "secteur"}});
    d.Record({{"Id", "Pluie_S"}, {"iName", "103"}, {"iGroup", "-1"}});
    d.Record({{"Id", "S1"}, {"iName", "112"}, {"iGroup", "-1"}});
    d.Add({{"Id", "Rayon"}, {"iName", "17"}, {"Rayon", "secteur"}}, {0, 0, 1000, 1000});
    const QString path = folder + QStringLiteral("/") + name;
    canvas::WriteDrawingFile(other, FsPath(path));
    return path;
  }

  Handle ById(const std::string& id) { return network::FindHandleById(model, id); }
  std::string TagOf(Handle h, const std::string& key) {
    const canvas::CanvasObject* o = model.Find(h);
    if (o == nullptr) return "<no object>";
    const std::optional<std::string_view> v = o->FindTag(key);
    return std::string(v.value_or("<no tag>"));
  }
  // Tags of the calibration objects (kinds 15 and 150), in drawing order.
  std::vector<std::map<std::string, std::string>> CalibrationTags() {
    std::vector<std::map<std::string, std::string>> all;
    for (const auto& [h, o] : model.Objects()) {
      const std::optional<std::string_view> kind = o.FindTag("iName");
      if (!kind || (*kind != "15" && *kind != "150")) continue;
      const std::vector<canvas::Tag> tags = o.tags.ToVector();
      all.emplace_back(tags.begin(), tags.end());
    }
    return all;
  }
  void Merge(const QString& path) {
    port.textAnswers.push_back(path);
    document.Dispatch("MnuFi_Import_Mtf");
  }

  QTemporaryDir dir;
  QString folder;
  QString hostPath;
  ui::ScriptedUserInterface port;
  core::ProgramContext ctx{port};
  canvas::Canvas model;
  canvasview::CanvasView view{model};
  resources::CResDll resources;
  NetworkDocument document{ctx, view, resources};
};

TEST_F(MergeMenuTest, RefusedWithoutASavedOrCalibratedHost) {
  struct Case {
    const char* what;
    bool saved;
    bool calibrated;
    QString text;
  };
  const std::vector<Case> cases{
      {"never saved", false, true,
       QStringLiteral("\rUn réseau d'accueil type ombreval doit être chargé !"
                      "\r(Cf. Fichier/Ouvrir...)")},
      {"not calibrated", true, false,
       QStringLiteral("\rLe réseau d'accueil doit être calé !\r(Cf. Fichier/Ouvrir...)")},
  };
  for (const Case& c : cases) {
    model.Clear();
    Drawer{model}.Node("Nod_1", "N1", 500, 500, 500, 500);
    if (c.calibrated) Drawer{model}.Record({{"Id", "Pt1"}, {"iName", "150"}});
    ctx.networkFile.clear();
    if (c.saved) {
      ctx.networkFile = folder + QStringLiteral("/Hote.mtf");
      canvas::WriteDrawingFile(model, FsPath(ctx.networkFile));
    }
    const std::string before = canvas::SerializeDrawing(model);
    port.clear();
    document.Dispatch("MnuFi_Import_Mtf");
    ASSERT_EQ(port.recorded.size(), 1u) << c.what;  // the box, no file dialog
    EXPECT_EQ(port.recorded[0].title, QStringLiteral("Import de fichier mtf")) << c.what;
    EXPECT_EQ(port.recorded[0].text, c.text) << c.what;
    EXPECT_EQ(port.recorded[0].icon, ui::MessageIcon::Information) << c.what;
    EXPECT_EQ(canvas::SerializeDrawing(model), before) << c.what;
  }
}

TEST_F(MergeMenuTest, SectorMergedIntoCalibratedHost) {
  Host();
  const std::string hostDrawing = canvas::SerializeDrawing(model);
  const auto calibrationBefore = CalibrationTags();
  ASSERT_EQ(calibrationBefore.size(), 6u);
  const QString path = Sector();
  port.clear();

  Merge(path);

  ASSERT_EQ(port.recorded.size(), 1u);  // the file dialog only
  EXPECT_EQ(port.recorded[0].kind, ui::RecordedKind::OpenFile);
  EXPECT_EQ(port.recorded[0].title, QStringLiteral("Importer un réseau Ombreval"));
  EXPECT_EQ(port.recorded[0].fileRequest.filter, QStringLiteral("Fichier Mtf|*.mtf"));
  // Seven shown objects came in besides the calibration symbol: 2 nodes, a collector, a
  // catchment, an outlet, an overflow, a design-storm circle.
  EXPECT_EQ(port.statusTexts.back(),
            QStringLiteral("ok fichier ") + path + QStringLiteral(" (7 elm)"));

  const Handle n12 = ById("Secteur_Nod_12");
  ASSERT_NE(n12, 0);
  EXPECT_EQ(TagOf(n12, "libell"), "Secteur_N12");
  // Placed by its real coordinates under the host's calibration.
  EXPECT_EQ(TagOf(n12, "Xlog"), "3000");
  EXPECT_EQ(TagOf(n12, "Ylog"), "3000");
  EXPECT_EQ(model.Find(n12)->bounds.left, 2950);
  EXPECT_EQ(TagOf(ById("Secteur_Nod_13"), "Xlog"), "3400");
  const Handle pipe = ById("Secteur_Cac_1");
  EXPECT_EQ(TagOf(pipe, "libell"), "Secteur_C1");
  EXPECT_EQ(TagOf(pipe, "sNodAm"), "Secteur_Nod_12");
  EXPECT_EQ(TagOf(pipe, "sNodAv"), "Secteur_Nod_13");
  EXPECT_EQ(TagOf(ById("Bv_7"), "libell"), "BV7");
  // The catchment follows its real coordinates (3000, 2900 in the host's drawing).
  const canvas::Rect bv = model.Find(ById("Bv_7"))->bounds;
  EXPECT_EQ(bv.left, 2950);
  EXPECT_EQ(bv.top, 2850);
  EXPECT_EQ(TagOf(ById("Bv_7"), "Xlog"), "3000");
  EXPECT_EQ(TagOf(ById("Bv_7"), "Ylog"), "2900");
  const Handle outlet = ById("Secteur_Hybv_1");
  EXPECT_EQ(TagOf(outlet, "sNodAm"), "Secteur_Nod_13");
  // Symbols are put back on their nodes, the nodes' links recounted.
  EXPECT_EQ(model.Find(outlet)->bounds.left, 3350);
  EXPECT_EQ(model.Find(outlet)->bounds.top, 2950);
  EXPECT_EQ(TagOf(ById("Secteur_Nod_13"), "iLink"), "1");
  const Handle overflow = ById("Secteur_Dqq_1");
  EXPECT_EQ(TagOf(overflow, "sNodAm"), "Secteur_Nod_12");
  EXPECT_EQ(TagOf(overflow, "IdAval"), "Secteur_C1");
  EXPECT_EQ(TagOf(overflow, "IdDer_a"), "");
  // The host's elements are untouched.
  EXPECT_EQ(TagOf(ById("Cac_1"), "sNodAm"), "Nod_1");

  // The host's three calibration points, as they were; none of the sector's.
  EXPECT_EQ(CalibrationTags(), calibrationBefore);

  // The sector's reach took the next number and names its collector by its new Id.
  std::vector<Handle> reaches = model.FindAllByTag("iName", "100");
  ASSERT_EQ(reaches.size(), 2u);
  EXPECT_EQ(TagOf(reaches[0], "IdColl1"), "Cac_1");
  EXPECT_EQ(TagOf(reaches[1], "Id"), "2");
  EXPECT_EQ(TagOf(reaches[1], "libell"), "Bief2");
  EXPECT_EQ(TagOf(reaches[1], "IdColl1"), "Secteur_Cac_1");
  EXPECT_EQ(TagOf(pipe, "iBief"), "2");
  EXPECT_EQ(TagOf(ById("Cac_1"), "iBief"), "1");
  // The host's scenario and active marker stay alone; the sector's new rain came in.
  const std::vector<Handle> scenarios = model.FindAllByTag("iName", "111");
  ASSERT_EQ(scenarios.size(), 1u);
  EXPECT_EQ(TagOf(scenarios[0], "IdPluie"), "hote");
  EXPECT_EQ(model.FindAllByTag("iName", "112").size(), 1u);
  EXPECT_NE(ById("Pluie_S"), 0);
  // One design-storm circle: the host's.
  const std::vector<Handle> circles = model.FindAllByTag("iName", "17");
  ASSERT_EQ(circles.size(), 1u);
  EXPECT_EQ(TagOf(circles[0], "Rayon"), "hote");

  // Counters raised for the next element drawn by hand, past the numbers of kept Ids too.
  EXPECT_GE(ctx.idCounters.Get(99), 2);
  EXPECT_EQ(ctx.idCounters.Get(1), 7);
  // The redrawing is on again.
  EXPECT_TRUE(view.Settings().redraw);

  // One undo entry takes the whole merge back.
  ASSERT_TRUE(model.Undo());
  EXPECT_EQ(canvas::SerializeDrawing(model), hostDrawing);
}

TEST_F(MergeMenuTest, FileMergedTwiceIsRefusedAndChangesNothing) {
  Host();
  const QString path = Sector();
  Merge(path);
  ASSERT_NE(ById("Secteur_Nod_12"), 0);
  const std::string once = canvas::SerializeDrawing(model);
  const std::int32_t nodeCounter = ctx.idCounters.Get(99);
  port.clear();

  Merge(path);

  ASSERT_EQ(port.boxes().size(), 1u);
  const QString text = port.boxes()[0].text;
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Import de fichier mtf"));
  EXPECT_EQ(port.boxes()[0].icon, ui::MessageIcon::Exclamation);
  EXPECT_TRUE(text.contains(
      QStringLiteral("\r   Secteur_Nod_12\r   Secteur_Nod_13\r   Secteur_Cac_1\r")))
      << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("\r   Bv_7\r"))) << text.toStdString();
  EXPECT_EQ(canvas::SerializeDrawing(model), once);
  EXPECT_EQ(ctx.idCounters.Get(99), nodeCounter);
  EXPECT_TRUE(port.statusTexts.empty());
}

// The overflows and basins name their links by label: an element that would come in under the
// name of another element, of the host or of the file, any kind and any case, is refused naming
// both, and nothing of the file comes in.
TEST_F(MergeMenuTest, AnElementThatWouldTakeAnotherElementsNameIsRefusedNamingBoth) {
  const struct {
    const char* what;
    Tags element;  // added to the sector
    QString named;
  } cases[] = {
      // A catchment keeps its label: the host's collector holds it.
      {"catchment under the host's collector's label",
       {{"Id", "Bv_8"}, {"libell", "c1"}, {"iName", "1"}, {"iGroup", "1"}},
       QStringLiteral("\r   Bassins Versants c1 et Collecteur circulaire C1 du réseau "
                      "d'accueil\r")},
      // The overflow's label takes the file's prefix and meets the catchment's.
      {"two elements of the file under one label",
       {{"Id", "Bv_8"}, {"libell", "Secteur_D1"}, {"iName", "1"}, {"iGroup", "1"}},
       QStringLiteral("\r   Déversoir DQQ Secteur_D1 et Bassins Versants Secteur_D1 du fichier "
                      "importé\r")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    model.Clear();
    Host();
    const std::string before = canvas::SerializeDrawing(model);
    const network::IdCounters counters = ctx.idCounters;
    const QString path = Sector();
    canvas::Canvas other;
    canvas::ReadDrawingFile(other, FsPath(path), canvas::LoadMode::Replace);
    Drawer{other}.Add(c.element, {600, 600, 700, 700});
    canvas::WriteDrawingFile(other, FsPath(path));
    port.clear();

    Merge(path);

    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Import de fichier mtf"));
    EXPECT_TRUE(port.boxes()[0].text.contains(c.named)) << port.boxes()[0].text.toStdString();
    EXPECT_TRUE(port.boxes()[0].text.endsWith(QStringLiteral("\rLe réseau n'a pas été importé.")));
    EXPECT_EQ(canvas::SerializeDrawing(model), before);
    for (int kind = 0; kind < network::IdCounters::kSize; ++kind) {
      EXPECT_EQ(ctx.idCounters.Get(kind), counters.Get(kind)) << kind;
    }
    EXPECT_TRUE(view.Settings().redraw);
    // No status of a merge made, nor of a kind being updated.
    EXPECT_TRUE(port.statusTexts.empty() || port.statusTexts.back().isEmpty());
  }
}

TEST_F(MergeMenuTest, CancelledOrUnreadableFileChangesNothing) {
  Host();
  const std::string before = canvas::SerializeDrawing(model);
  port.textAnswers.push_back(std::nullopt);
  document.Dispatch("MnuFi_Import_Mtf");
  EXPECT_EQ(canvas::SerializeDrawing(model), before);
  EXPECT_TRUE(port.boxes().empty());

  const QString damaged = folder + QStringLiteral("/Abime.mtf");
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("{\"format\": \"autre chose\"}");
  file.close();
  Merge(damaged);
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Import de fichier mtf"));
  EXPECT_EQ(canvas::SerializeDrawing(model), before);
}

TEST_F(MergeMenuTest, EmptyFileReportsNoElementAndKeepsTheCalibration) {
  Host();
  const auto calibrationBefore = CalibrationTags();
  const std::size_t count = model.ObjectCount();
  canvas::Canvas empty;
  const QString path = folder + QStringLiteral("/Vide.mtf");
  canvas::WriteDrawingFile(empty, FsPath(path));
  Merge(path);
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(port.statusTexts.back(),
            QStringLiteral("ok fichier ") + path + QStringLiteral(" (0 elm)"));
  EXPECT_EQ(CalibrationTags(), calibrationBefore);
  EXPECT_EQ(model.ObjectCount(), count);
}

TEST_F(MergeMenuTest, PrefixIsTheFirstSevenCharactersOfTheBaseName) {
  EXPECT_EQ(MergePrefix(QStringLiteral("/a/b.c/Nord2015B.mtf")), QStringLiteral("Nord201"));
  EXPECT_EQ(MergePrefix(QStringLiteral("/a/Secteur2.mtf")), QStringLiteral("Secteur"));
  EXPECT_EQ(MergePrefix(QStringLiteral("Nord.v2.mtf")), QStringLiteral("Nord"));
}

TEST_F(MergeMenuTest, LinkReferenceItemsRunOnGroupThree) {
  Drawer d{model};
  const Handle a = d.Node("Nod_1", "N1", 500, 500, 500, 500);
  const Handle b = d.Node("Nod_2", "N2", 1500, 500, 1500, 500);
  d.Link(a, b, {{"Id", "Cac_12"}, {"libell", "C5"}, {"iName", "5"}, {"iGroup", "2"}});
  const Handle overflow =
      d.Add({{"Id", "Dqq_1"}, {"iName", "8"}, {"iGroup", "3"}, {"IdAval", "c5"}});
  document.Dispatch("mnuMyUtil_WriteLinkIdInGroup3");
  EXPECT_EQ(TagOf(overflow, "IdAval"), "Cac_12");
  EXPECT_EQ(port.statusTexts.back(), QStringLiteral("1 obj ont été traités"));
  document.Dispatch("mnuMyUtil_WriteLinkLibInGroup3");
  EXPECT_EQ(TagOf(overflow, "IdAval"), "C5");
}

}  // namespace
}  // namespace ombreval::mainwindow
