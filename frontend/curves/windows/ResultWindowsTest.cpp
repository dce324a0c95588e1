// The result windows offscreen, driven through their handlers with the scripted port.
#include "curves/windows/ResultWindows.h"

#include "canvas/drawing_file.h"
#include "network/NetworkFixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QPlainTextEdit>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>

namespace ombreval::curves {
namespace {

using canvas::Handle;

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
void Write(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

struct Windows : ::testing::Test, network::testing::TestNetwork {
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "resultwindows_test";
    static char* argv[] = {name, nullptr};
    if (!QApplication::instance()) new QApplication(argc, argv);
  }
  QTemporaryDir dir;
  void SetUp() override {
    ctx.workingFolder = dir.path();
    ctx.settingsFile = dir.filePath("ombreval.ini");
    Write(ctx.settingsFile, "[Co Echelle]\r\nNombre de Co=3\r\nCo1=65280,0\r\nCo2=65535,50\r\n"
                            "Co3=255,80\r\n");
  }
  Handle Reach(const std::string& n, const std::string& collector) {
    return AddObject({0, 0, 10, 10}, {{"Id", n}, {"iName", "100"}, {"libell", "Bief" + n},
                                      {"NbColl", "1"}, {"IdColl1", collector}, {"InameColl1", "5"}});
  }
};

TEST_F(Windows, ColourScaleDialog) {
  {
    frmCoEchelle dialog(ctx);
    ASSERT_EQ(dialog.Grid().MaxRows(), 3);
    EXPECT_EQ(dialog.Grid().Text(2, 1), "80%");
    EXPECT_EQ(dialog.Grid().Format(1, 1).backColour, 255u);
    ui.colourAnswers.push_back(0xFF0000u);
    dialog.Spread1_Click(1, 3);
    dialog.cmdAnnul_Click();
  }
  EXPECT_EQ(ctx.currentAction, "0");
  EXPECT_EQ(Bytes(ctx.settingsFile), "[Co Echelle]\r\nNombre de Co=3\r\nCo1=65280,0\r\nCo2=65535,50\r\n"
                                     "Co3=255,80\r\n");
  frmCoEchelle dialog(ctx);
  dialog.Grid().SetText(2, 2, "99999");
  EXPECT_FALSE(dialog.cmdOk_Click());
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.startsWith("Ligne 2"));
  dialog.Grid().SetText(2, 2, "12.5%");
  ASSERT_TRUE(dialog.cmdOk_Click());
  EXPECT_EQ(ctx.currentAction, "1");
  EXPECT_TRUE(Bytes(ctx.settingsFile).contains("Co2=65535,12\r\n"));
}

TEST_F(Windows, ReachListHighlightsAndDeletes) {
  const Handle n1 = AddNode("N1", 0, 0), n2 = AddNode("N2", 1000, 0);
  const Handle c1 = AddLink(n1, n2, "C1", "5"), c2 = AddLink(n1, n2, "C2", "5"),
               c5 = AddLink(n1, n2, "C5", "5");
  Reach("1", "C1");
  Reach("2", "C2");
  Reach("5", "C5");
  const auto colour = [this](Handle h) { return canvas.Find(h)->attributes.lineColour; };
  {
    frmBiefLst list(ctx, canvas);
    EXPECT_EQ(list.Grid().Text(1, 1), "1");
    EXPECT_EQ(list.Grid().Text(1, 3), "");
    EXPECT_EQ(list.Grid().Text(1, 5), "1");
    list.Spread1_Click(1, 1);
    EXPECT_EQ(colour(c1), 65535u);
    list.Spread1_Click(1, 5);
    EXPECT_EQ(colour(c1), 16711680u);
    EXPECT_EQ(colour(c5), 65535u);
    list.Grid().SetActiveCell(1, 2);
    list.mnDel_Click();
    EXPECT_EQ(list.Grid().Format(1, 2).backColour, 0xE0E0E0u);
    list.cmdOk_Click();
  }
  EXPECT_EQ(colour(c5), 16711680u);  // closing gives the highlighted reach its colours back
  EXPECT_TRUE(canvas.FindAllByTag("libell", "Bief2").empty());
  EXPECT_EQ(canvas.FindAllByTag("iName", "100").size(), 2u);
  EXPECT_EQ(colour(c2), 16711680u);
  {
    frmBiefLst list(ctx, canvas);  // Cancel: nothing applied
    list.Grid().SetActiveCell(1, 1);
    list.mnDel_Click();
  }
  EXPECT_EQ(canvas.FindAllByTag("iName", "100").size(), 2u);
  EXPECT_EQ(ctx.currentAction, "");
}

TEST_F(Windows, ProfileDialogRows) {
  const Handle n1 = AddNode("N1", 0, 0), n2 = AddNode("N2", 1000, 0);
  const Handle c1 = AddLink(n1, n2, "C1", "5");
  canvas.SetCurrentObject(c1);
  for (const auto& [k, v] : network::testing::TagList{{"L", "50"}, {"ZRam", "10"}, {"ZRav", "9"}, {"Dn", "0.5"}})
    canvas.SetTag(k, v);
  Reach("1", "C1");
  Reach("3", "C1");
  frmProf dialog(ctx, canvas);
  ASSERT_EQ(dialog.Grid().MaxRows(), 3);
  EXPECT_TRUE(dialog.Grid().Format(1, 2).locked);
  EXPECT_EQ(dialog.Grid().Format(1, 1).backColour, 0x80FFFFu);
  EXPECT_FALSE(dialog.cmdVisu_Click());
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, "aucun bief n'a été défini !!!");
  dialog.Spread1_BlockSelected(1, 3);
  EXPECT_EQ(dialog.Grid().Text(1, 2), "0");
  ASSERT_TRUE(dialog.cmdVisu_Click());
  EXPECT_TRUE(Bytes(dir.filePath("Prof.Mst")).contains("\"Bief 1, 3\""));
  EXPECT_EQ(ctx.handOver.path, dir.filePath("Prof.Mst"));
}

TEST_F(Windows, MapInBothModes) {
  QFile::copy(QStringLiteral(CHAIN_EXPECTED_DIR "/montana-storm/Decennale_Tilleuls.sor"),
              dir.filePath("Decennale_Tilleuls.sor"));
  canvas::ReadDrawingFile(canvas, std::filesystem::path(EXAMPLES_DIR) / "montana-storm" / "Tilleuls.mtf", canvas::LoadMode::Replace);
  const std::string before = canvas::SerializeDrawing(canvas);
  ctx.activeScenarioId = "Decennale";
  ctx.networkBaseName = "Tilleuls";
  {
    frmMapCapacite map(ctx, canvas);
    EXPECT_EQ(map.windowTitle(), "Synthèse cartographique - Mode diagnostic");
    EXPECT_TRUE(map.Action("mnuOpt_inFo")->isChecked());
    EXPECT_EQ(map.Spread1().MaxRows(), 3);
    EXPECT_EQ(map.Spread1().Text(2, 1), "80");
    const auto found = map.MDraw1().FindAllByTag("Id", "C_HAUT");
    ASSERT_EQ(found.size(), 1u);
    map.pShowObjInfoBulle(found[0], 0);
    EXPECT_TRUE(map.Text1()->toPlainText().contains("Taux de remplissage (%) = 46.82"));
    map.pShowObjInfoBulle(found[0], 1);
    EXPECT_TRUE(map.Text1()->toPlainText().isEmpty());
  }
  ctx.calc.mode = 1;
  {
    frmMapCapacite map(ctx, canvas);
    EXPECT_EQ(map.windowTitle(), "Synthèse cartographique - Mode dimensionnement");
    EXPECT_FALSE(map.Action("mnuOpt_CoEch")->isEnabled());
    EXPECT_EQ(map.Spread2().Format(1, 1).backColour, 255u);
    EXPECT_EQ(map.Spread2().Format(1, 2).backColour, 0xDADADAu);
    ASSERT_EQ(ui.boxes().size(), 1u);  // the sample ran in diagnosis mode
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Attentention le mode de calcul actuel"));
  }
  EXPECT_EQ(canvas::SerializeDrawing(canvas), before);
}

}  // namespace
}  // namespace ombreval::curves
