/*
 * Drives the three scenario forms headless through the calls their windows make, then checks the
 * grids, records, context and recorded boxes. RainFixture supplies the context, the canvas, record
 * helpers and a message stub. The stub uses its queued messageAnswers in order and keeps each box
 * it shows in ui.recorded. Where a case needs an untouched drawing, a separate RainFixture is
 * built, so no records or boxes carry over from earlier steps.
 */
#include "rain/Scenarios.h"

#include "canvas/drawing_file.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "rain/RainFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using ui::MessageAnswer;

class ScenarioListTest : public ::testing::Test, protected RainFixture {
 protected:
  canvas::Handle Scenario(const std::string& id) {
    return network::FindElementById(canvas, kKindScenarioRecord, id);
  }
  int edited = 0;
  // The editor only counts its calls, so Edit can be checked without any window.
  frmScnSim_Param list{ctx, canvas, [this] { ++edited; }};
};

TEST_F(ScenarioListTest, AddNamesTheRowAndReportsADuplicateOnce) {
  list.Load();
  EXPECT_EQ(list.Grid().MaxRows(), 0);
  list.Add();
  EXPECT_EQ(list.Grid().Text(1, 1), "Scn-1");
  EXPECT_TRUE(ui.recorded.empty());  // one row: no question
  const auto h = Scenario("Scn-1");
  ASSERT_GT(h, 10);
  EXPECT_EQ(Tag(h, "UsId"), "Scn-1");
  EXPECT_EQ(Tag(h, "iName"), "111");
  EXPECT_EQ(Tag(h, "iGroup"), "-1");

  // Here row 1 already holds Scn-3, so the third row's candidate collides. The duplicate box is
  // shown once and answered Ok, and -1 is appended. The question that follows is answered No.
  RainFixture g;
  g.Record(111, "Scn-3");
  g.Record(111, "X");
  frmScnSim_Param other(g.ctx, g.canvas, {});
  other.Load();
  g.ui.messageAnswers = {MessageAnswer::Ok, MessageAnswer::No};
  other.Add();
  EXPECT_EQ(other.Grid().Text(1, 3), "Scn-3-1");
  ASSERT_EQ(g.Titles(), (QStringList{"Contrôle de doublon", "Ajout de scenario"}));
  EXPECT_EQ(g.ui.recorded[0].text,
            "Attention à la colonne 'Désignation du scénario (16 car)'\rdoublon entre les lignes "
            "1 et 3");
  EXPECT_EQ(g.ui.recorded[1].text,
            "Les données du scenario 'Scn-3'\rseront regénérées dans le nouveau scenario.\r\r"
            "Voulez-vous confirmer...");
}

TEST_F(ScenarioListTest, NewScenariosTakeTheTagsOfAnotherButNeverItsRemovalMark) {
  Record(111, "A", {{"CalcDuree", "90"}, {"IdPluie", "P1"}, {"okDel", "$"}});
  Record(111, "B");
  list.Load();
  // The active cell chooses where Insert puts the new row: row 2, named after its row, with B
  // pushed down to row 3.
  list.Grid().SetActiveCell(1, 2);
  list.Insert();  // copies row 1's tags without asking
  EXPECT_TRUE(ui.recorded.empty());
  EXPECT_EQ(list.Grid().Text(1, 2), "Scn-2");
  EXPECT_EQ(list.Grid().Text(1, 3), "B");
  const auto inserted = Scenario("Scn-2");
  EXPECT_EQ(Tag(inserted, "CalcDuree"), "90");
  EXPECT_EQ(Tag(inserted, "UsId"), "Scn-2");
  EXPECT_FALSE(HasTag(inserted, "okDel"));

  list.MakeCurrentRow(1);  // row 1 current: the added row is asked about it
  ui.messageAnswers = {MessageAnswer::Yes};
  list.Add();
  const auto added = Scenario("Scn-4");
  EXPECT_EQ(Tag(added, "IdPluie"), "P1");
  EXPECT_FALSE(HasTag(added, "okDel"));
  EXPECT_EQ(list.CurrentRow(), 4);
}

TEST_F(ScenarioListTest, ARenameChangesTheIdAtOnceUnlessAnotherScenarioOrTheRunRefusesIt) {
  struct Case {
    QString typed;
    QString id;     // the record's Id afterwards
    QString title;  // the box shown, empty for none
  };
  // A is row 1 and the active scenario; C is row 2. An accepted name changes only Id, never UsId,
  // and a refused one puts A back. ' c ' clashes with C despite its blanks and case. The long name
  // has 18 characters against kScenarioNameLength (16). The slash and the double quote fail the
  // coherence check, while accents and an inner blank pass.
  const Case cases[] = {
      {"B", "B", ""},
      {" c ", "A", "Contrôle de doublon"},
      {"Scenario-tres-long", "A", "Contrôle de cohérence"},
      {"a/b", "A", "Contrôle de cohérence"},
      {"a\"b", "A", "Contrôle de cohérence"},
      {"Été 2024", "Été 2024", ""},
  };
  for (const Case& c : cases) {
    RainFixture f;
    const auto a = f.Record(111, "A");
    f.Record(111, "C");
    f.ctx.activeScenarioId = "A";
    frmScnSim_Param l(f.ctx, f.canvas, {});
    l.Load();
    l.Grid().SetText(1, 1, c.typed);
    l.DesignationChanged(1);
    EXPECT_EQ(f.Tag(a, "Id"), c.id) << c.typed.toStdString();
    EXPECT_EQ(f.Tag(a, "UsId"), "A");
    // The active scenario follows its new name.
    EXPECT_EQ(f.ctx.activeScenarioId, c.id);
    EXPECT_EQ(l.Grid().Text(1, 1), c.title.isEmpty() ? c.typed : QString("A"));
    EXPECT_EQ(f.Titles(), c.title.isEmpty() ? QStringList() : QStringList{c.title});
  }
}

TEST_F(ScenarioListTest, SaveDeletesTheMarkedRecordsOnlyWhenEveryDesignationIsFilled) {
  const auto a = Record(111, "A");
  const auto b = Record(111, "B");
  list.Load();
  // Delete marks the active row's record with okDel '$' and moves the active cell to row 2.
  list.Grid().SetActiveCell(1, 1);
  list.Delete();
  EXPECT_EQ(Tag(a, "okDel"), "$");
  EXPECT_EQ(list.Grid().ActiveRow(), 2);
  // "&Fermer" without saving: the record stays, marked.
  frmScnSim_Param reopened(ctx, canvas, {});
  reopened.Load();
  EXPECT_TRUE(canvas.Exists(a));

  // Cells are addressed column then row, so this empties row 2's designation. Save then refuses
  // with one box, and the marked record survives.
  reopened.Grid().SetText(1, 2, "");
  reopened.Grid().SetText(2, 1, "Nouveau titre");
  EXPECT_FALSE(reopened.Save());
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].text.left(48), "Donnée non renseignée dans la colonne 'Désignati");
  EXPECT_TRUE(canvas.Exists(a));

  // With every designation filled, Save deletes the marked record and keeps B.
  reopened.Grid().SetText(1, 2, "B");
  EXPECT_TRUE(reopened.Save());
  EXPECT_FALSE(canvas.Exists(a));
  EXPECT_EQ(Tag(b, "UsId"), "B");
}

TEST_F(ScenarioListTest, EditHandsTheDesignationAndTheRecordToTheParameterWindow) {
  const auto b = Record(111, "B");
  list.Load();
  list.Edit(1);
  EXPECT_EQ(edited, 1);
  EXPECT_EQ(ctx.handOver.id, "B");
  EXPECT_EQ(ctx.handOver.scenarioHandle, b);
}

class ScenarioParametersTest : public ::testing::Test, protected RainFixture {
 protected:
  // The rain list answers with this rain.
  void Open(canvas::Handle h) {
    ctx.handOver.scenarioHandle = h;
    ctx.handOver.id = "S1";
    form.Load();
  }
  // The rain list answers at once through the hand-over: status ScnPluieSelected, then the rain's
  // Id, title, kind and mode, in that order.
  frmScnSim_Param_Plus form{ctx, canvas, [this] {
                              ctx.handOver.status = "ScnPluieSelected";
                              ctx.handOver.text = {"Pluie3", "Orage 1999", "103", "1"};
                            }};
};

TEST_F(ScenarioParametersTest, ANewRecordGetsTheDefaultsAndValidatingStoresThem) {
  const auto h = Record(111, "S1");
  Open(h);
  EXPECT_EQ(form.Caption(), "Paramétrage du scénario S1");
  EXPECT_EQ(Tag(h, "CalcDuree"), "60");
  EXPECT_EQ(Tag(h, "CalcDt"), "2");
  EXPECT_EQ(Tag(h, "IdPluie"), "Parcourir...");
  EXPECT_EQ(form.Parameters().Text(1, 1), "60");
  EXPECT_EQ(form.Parameters().Text(1, 2), "2");
  EXPECT_EQ(form.Parameters().Text(1, 3), "1: mode diagnostic ");
  EXPECT_EQ(form.RainCaption(), "Parcourir...");
  // Validate stores the mode text in CalcMode and sets ctx.calc. The context's mode is the text's
  // position in the mode list counted from 0, so diagnostic gives 0 and sizing gives 1.
  form.Validate();
  EXPECT_EQ(Tag(h, "CalcMode"), "1: mode diagnostic ");
  EXPECT_EQ(Tag(h, "IdPluie"), "Parcourir...");
  EXPECT_EQ(Tag(h, "UsIdPluie"), "");
  EXPECT_EQ(ctx.calc.duration, 60.0);
  EXPECT_EQ(ctx.calc.timeStep, 2.0);
  EXPECT_EQ(ctx.calc.mode, 0);

  form.Parameters().SetText(1, 3, "2: mode dimensionnement");
  EXPECT_TRUE(form.Validate());
  EXPECT_EQ(Tag(h, "CalcMode"), "2: mode dimensionnement");
  EXPECT_EQ(ctx.calc.mode, 1);
}

TEST_F(ScenarioParametersTest, ARainChosenReachesTheRecordOnlyThroughValidation) {
  // iPluie starts at 105 so that the chosen rain's kind, 103, can be seen replacing it.
  const auto h = Record(111, "S1", {{"iPluie", "105"}, {"iModePluie", ""}});
  Open(h);
  form.ChooseRain();
  EXPECT_EQ(form.RainCaption(), "Pluie3");
  EXPECT_EQ(form.Rain().Text(2, 1), "Orage 1999");
  EXPECT_EQ(Tag(h, "IdPluie"), "Parcourir...");  // "&Fermer" here leaves the record as it was
  form.Validate();
  EXPECT_EQ(Tag(h, "IdPluie"), "Pluie3");
  EXPECT_EQ(Tag(h, "iPluie"), "103");

  form.RainKey(46, false);  // Delete: identifier and title emptied, kind and mode kept
  form.Validate();
  EXPECT_EQ(Tag(h, "IdPluie"), "");
  EXPECT_EQ(Tag(h, "UsIdPluie"), "");
  EXPECT_EQ(Tag(h, "iPluie"), "103");
  // A fresh form on the same hand-over: an emptied rain identifier loads back as Parcourir....
  frmScnSim_Param_Plus again(ctx, canvas, {});
  again.Load();
  EXPECT_EQ(again.RainCaption(), "Parcourir...");
}

TEST_F(ScenarioParametersTest, TheParameterFileGivesItsLinesAndStoresItsFileLists) {
  QTemporaryDir dir;
  const QString path = dir.filePath("param.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // After the title come the 11 head lines. Then come four lists, each a count followed by that
  // many names: NbFiHydrol 2, NbFiRegul 0, NbFiMesure 1, NbFiSor 0.
  file.write("Orage du 12 juin\n2001 6 12 14 30\n120\n5\n2001 6 12 16 30\n1\n2\n3 4\n5 6\n7\n8\n"
             "9 10 11\n2\nbv1.hyd\nbv2.hyd\n0\n1\nmesure.txt\n0\n");
  file.close();
  const auto h = Record(111, "S1");
  const ScenarioParameterFile read = pImportParamFromFile(ctx, canvas, h, path);
  ASSERT_TRUE(read.read);
  ASSERT_EQ(read.head.size(), 11u);
  EXPECT_EQ(read.head[0], (QStringList{"2001", "6", "12", "14", "30"}));
  EXPECT_EQ(read.head[10], (QStringList{"9", "10", "11"}));
  EXPECT_EQ(Tag(h, "NbFiHydrol"), "2");
  EXPECT_EQ(Tag(h, "FiHydrol2"), "bv2.hyd");
  EXPECT_EQ(Tag(h, "NbFiRegul"), "0");
  EXPECT_EQ(Tag(h, "FiMesure1"), "mesure.txt");
  EXPECT_EQ(Tag(h, "NbFiSor"), "0");
  EXPECT_FALSE(pImportParamFromFile(ctx, canvas, h, dir.filePath("absent.txt")).read);
}

class ActiveScenarioTest : public ::testing::Test, protected RainFixture {
 protected:
  QString shown = "?";
  // The panel text starts at '?', so a call that shows nothing can be told apart from no call at
  // all.
  frmScnSim_Param_Select form{ctx, canvas, {}, [this](const QString& text) { shown = text; }};
  canvas::Handle Marker() { return network::FindHandleByTag(canvas, "iName", "112"); }
};

TEST_F(ActiveScenarioTest, OpeningMakesTheMarkerAndConfirmingAnEmptyCellClearsTheScenario) {
  ctx.activeScenarioId = "Ancien";
  // The drawing has no marker yet, so Load makes one in group -1. The cell stays empty although
  // the context names Ancien.
  form.Load();
  const auto marker = Marker();
  ASSERT_GT(marker, 10);
  EXPECT_EQ(Tag(marker, "iGroup"), "-1");
  EXPECT_EQ(form.Grid().Text(1, 1), "");
  form.Ok();
  EXPECT_EQ(ctx.activeScenarioId, "");
  EXPECT_EQ(shown, "");
  EXPECT_GT(network::FindHandleById(canvas, "ParamReseau"), 10);
}

TEST_F(ActiveScenarioTest, TheChoiceNamesTheScenarioAndItsModeAndCancellingChangesNothing) {
  Record(111, "S1", {{"UsId", "Pluie"}, {"CalcMode", "2: mode dimensionnement"}});
  Record(111, "Scn-1", {{"CalcMode", "1: mode diagnostic "}});
  Record(111, "A:B", {{"UsId", "T"}});
  struct Case {
    QString cell;
    QString id, title, shown;
    int mode;
  };
  // A cell that matches no list item is split at its colons: the trimmed text before the first
  // colon gives the Id and the next part gives the title, so ': 10 ans' is dropped. An exact list
  // item takes its record's Id and title, which keeps the colon inside 'A:B'. Without a record,
  // the panel shows the bare Id and the mode is -1.
  const Case cases[] = {
      {"S1 : Pluie: 10 ans", "S1", "Pluie", "S1 (dim)", 1},
      {"S1 :", "S1", "", "S1 (dim)", 1},
      {"Scn-1 : Scn-1", "Scn-1", "Scn-1", "Scn-1 (diag)", 0},
      {"A:B : T", "A:B", "T", "A:B (dim)", -1},  // an item of the list: its record's Id
      {"Inconnu", "Inconnu", "", "Inconnu", -1},
  };
  EXPECT_EQ(pLoadScnIntoCbox(canvas, 111), "S1 : Pluie\tScn-1 : Scn-1\tA:B : T");
  for (const Case& c : cases) {
    form.Load();
    form.Grid().SetText(1, 1, c.cell);
    form.Ok();
    EXPECT_EQ(Tag(Marker(), "Id"), c.id) << c.cell.toStdString();
    EXPECT_EQ(Tag(Marker(), "UsId"), c.title);
    EXPECT_EQ(ctx.activeScenarioId, c.id);
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(ctx.calc.mode, c.mode);
  }
  // Load and Cancel on the existing marker add no undo entry and leave the context at the last
  // case's Inconnu.
  const auto undo = canvas.UndoCount();
  form.Load();
  form.Grid().SetText(1, 1, "S1 : Pluie");
  form.Cancel();
  EXPECT_EQ(ctx.activeScenarioId, "Inconnu");
  EXPECT_EQ(canvas.UndoCount(), undo);

  // Saved with the network: the marker the main window reads back when it opens the file.
  form.Grid().SetText(1, 1, "S1 : Pluie");
  form.Ok();
  QTemporaryDir dir;
  const std::string path = dir.filePath("Reseau.mtf").toStdString();
  // Writing the drawing and reading it back shows that the marker's Id and ParamReseau's CalcMode
  // are kept in the file; CalcMode is '1', from S1's sizing mode.
  canvas::WriteDrawingFile(canvas, path);
  canvas::Canvas reopened;
  canvas::ReadDrawingFile(reopened, path, canvas::LoadMode::Replace);
  ASSERT_GT(network::FindHandleByTag(reopened, "iName", "112"), 10);
  EXPECT_EQ(reopened.Tag("Id"), "S1");
  ASSERT_GT(network::FindHandleById(reopened, "ParamReseau"), 10);
  // Tag reads the canvas's current object, so ParamReseau is made current first.
  reopened.SetCurrentObject(network::FindHandleById(reopened, "ParamReseau"));
  EXPECT_EQ(reopened.Tag("CalcMode"), "1");
}

}  // namespace
}  // namespace ombreval::rain
