/*
 * Tests the export on two files in a temporary folder. The target is written from a separate
 * fixture with record S2 (which has an `Extra` tag) and a kind-101 record. The network holds S1,
 * s2 (with an `okDel` mark) and a kind-101 record, and its file is written too, so that the
 * same-file refusal and the unchanged network bytes can be checked. The tests cover the kind list,
 * two successive copies, and each refusal leaving the target's bytes unchanged.
 */
#include "rain/ExportObjAlpha.h"

#include "canvas/drawing_file.h"
#include "network/ElementLookups.h"
#include "rain/RainFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

class ExportObjAlphaTest : public ::testing::Test, protected RainFixture {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    target = dir.filePath("Cible.mtf");
    // A separate fixture, so the target's records never enter the network canvas.
    RainFixture t;
    t.Record(111, "S2", {{"Extra", "garde"}, {"CalcDt", "1"}});
    t.Record(101, "Ovo");
    canvas::WriteDrawingFile(t.canvas, target.toStdString());
    Record(111, "S1", {{"CalcDt", "5"}});
    // The Id differs from the target's "S2" only in case, and the record carries a removal mark
    // that must not be copied.
    Record(111, "s2", {{"CalcDt", "3"}, {"okDel", "$"}});
    Record(101, "Circ");
    ctx.networkFile = dir.filePath("Reseau.mtf");
    canvas::WriteDrawingFile(canvas, ctx.networkFile.toStdString());
  }
  QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
  }
  QTemporaryDir dir;
  QString target;
  canvas::Canvas scratch;
  frmExportObjAlpha form{ctx, canvas, scratch};
};

TEST_F(ExportObjAlphaTest, TheKindListOffersTheKindsPresentThenThePrompt) {
  form.pLoadItm2Combo();
  EXPECT_EQ(form.Items(), (QStringList{"101: Section de collecteurs", "111: Scénario de simulation",
                                       "?? : rentrez un nombre entier suivi de 2 points"}));
  EXPECT_EQ(form.kindText, "101: Section de collecteurs");
  // CanOpen refuses this canvas and records its box.
  EXPECT_FALSE(frmExportObjAlpha::CanOpen(ctx, canvas));
  EXPECT_EQ(ui.recorded.back().text, "Un réseau doit être chargé.");
}

TEST_F(ExportObjAlphaTest, CopiesTwiceLeaveOneRecordPerIdWithTheTargetsOwnTags) {
  const QByteArray network = Bytes(ctx.networkFile);
  form.kindText = "111:";
  form.targetPath = target;
  ASSERT_TRUE(form.Go());
  // The second copy matches the first copy's records by Id, so the target still holds one record
  // per Id.
  ASSERT_TRUE(form.Go());
  EXPECT_EQ(ui.statusTexts.back(), "ok 2 obj de type 111 ont été exportés dans " + target);
  canvas::Canvas reloaded;
  canvas::ReadDrawingFile(reloaded, target.toStdString(), canvas::LoadMode::Replace);
  // Only kind 111 was copied: S1 was added and S2 overwritten, and the target's single kind-101
  // record stays alone.
  EXPECT_EQ(reloaded.FindAllByTag("iName", "111").size(), 2u);
  EXPECT_EQ(reloaded.FindAllByTag("iName", "101").size(), 1u);
  const auto s2 = network::FindElementById(reloaded, 111, "S2");
  ASSERT_GT(s2, 10);
  // The Id and CalcDt come from the source, `Extra` stays from the target, and `okDel` is not
  // copied.
  EXPECT_EQ(reloaded.Tag("Id"), "s2");  // the record differing in case was overwritten
  EXPECT_EQ(reloaded.Tag("CalcDt"), "3");
  EXPECT_EQ(reloaded.Tag("Extra"), "garde");
  EXPECT_FALSE(reloaded.HasTag("okDel"));
  // The scratch canvas is empty, the network file is unchanged byte for byte, and the network
  // canvas's undo list holds only the fixture's three records.
  EXPECT_EQ(scratch.ObjectCount(), 0u);
  EXPECT_EQ(Bytes(ctx.networkFile), network);
  EXPECT_EQ(canvas.UndoCount(), 3u);  // the records the fixture made, nothing more
}

TEST_F(ExportObjAlphaTest, RefusalsWriteNothing) {
  struct Case {
    QString kind, path, title, text;  // no box expected when title is empty
  };
  // Each case gives the kind text, the target, and the box title and text expected.
  const Case cases[] = {
      {"111", target, frmExportObjAlpha::Caption(),
       "Type de données à exporter:\r\"111\" : rentrez un nombre entier suivi de 2 points"},
      {"102,7: Coefficient de Montana", target, frmExportObjAlpha::Caption(),
       "Type de données à exporter:\r\"102,7\" n'est pas un nombre entier"},
      {"abc:", target, frmExportObjAlpha::Caption(),
       "Type de données à exporter:\r\"abc\" n'est pas un nombre"},
      {"105: Pluie de projet type 1 triangle", target, frmExportObjAlpha::Caption(),
       "Le réseau ne contient aucune donnée de type 105 : rien n'a été exporté."},
      {"111:", dir.filePath("absent.mtf"), "Fichier Mtf introuvable",
       "Un fichier Mtf doit être spécifié !"},
      {"111:", frmExportObjAlpha::BrowsePrompt(), "Fichier Mtf introuvable",
       "Un fichier Mtf doit être spécifié !"},
      {"99:", target, frmExportObjAlpha::Caption(),
       "Seules les données non graphiques (type 100 et plus) peuvent être exportées."},
      {"111:", dir.filePath("Reseau.mtf"), frmExportObjAlpha::Caption(),
       "Le fichier destination doit être un autre fichier que le réseau ouvert."},
  };
  const QByteArray before = Bytes(target);
  for (const Case& c : cases) {
    ui.clear();
    form.kindText = c.kind;
    form.targetPath = c.path;
    EXPECT_FALSE(form.Go()) << c.kind.toStdString();
    if (c.title.isEmpty()) {
      EXPECT_TRUE(ui.recorded.empty());
    } else {
      ASSERT_EQ(ui.recorded.size(), 1u);
      EXPECT_EQ(ui.recorded[0].title, c.title);
      EXPECT_EQ(ui.recorded[0].text, c.text);
    }
    // The target file keeps its bytes after every refusal.
    EXPECT_EQ(Bytes(target), before);
  }
}

}  // namespace
}  // namespace ombreval::rain
