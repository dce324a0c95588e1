// The library of outside rain records on screen (offscreen platform): its menus in order, a
// designation typed in the grid renaming the record, the Insert key inserting one, a click in
// column 3 asking for the row's file, the main window's hand-over read at opening, and the
// refusals of an import.
#include "rain/PluImportDialog.h"
#include "platform/ui/TestApplication.h"

#include "network/NetworkFixture.h"
#include "platform/grid/GridGestures.h"
#include "platform/grid/TestPrinting.h"
#include "rain/RainImport.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using ui::testing::App;

class PluImportDialogTest : public network::testing::NetworkFixture {
 protected:
  PluImportDialogTest() {
    App();
    AddObject({0, 0, 10, 10}, {{"Id", "ev1"}, {"UsId", "ev1"}, {"iName", "127"}, {"iGroup", "-1"},
                               {"FileSpec", "/pluies/ev1.txt"}});
    AddObject({0, 0, 10, 10}, {{"Id", "ev2"}, {"UsId", "ev2"}, {"iName", "127"}, {"iGroup", "-1"}});
    scenario = AddObject({0, 0, 10, 10}, {{"iName", "111"}, {"Id", "S1"}, {"IdPluie", "ev2"},
                                           {"iPluie", "127"}});
    ctx.handOver.kind = QStringLiteral("PR");
    ctx.handOver.id = QStringLiteral("127");
  }
  static void Click(grid::GridWidget& grid, int col, int row) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
    QApplication::processEvents();
  }
  canvas::Handle scenario = 0;
};

TEST_F(PluImportDialogTest, MenusInOrderAndTheHandOverGiveTheWindow) {
  PluImportDialog dialog(ctx, canvas);
  EXPECT_EQ(dialog.objectName(), QStringLiteral("frmPluImport"));
  EXPECT_EQ(dialog.windowTitle(),
            QStringLiteral("Bibliothèque des pluies réelles externes issues des pluviomètres"));
  QStringList captions;
  for (QAction* action : dialog.Menu().actions()) captions << action->text();
  EXPECT_EQ(captions, (QStringList{"I&mporter", "&Ajouter", "&Insérer", "&Supprimer",
                                   "&Enregistrer", "E&diter"}));
  EXPECT_EQ(dialog.GridView().Model().MaxRows(), 2);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  // The whole of column 3's header is read.
  EXPECT_GE(dialog.GridView().columnWidth(2),
            dialog.GridView().fontMetrics().horizontalAdvance(
                QStringLiteral("Fichier des enregistrements Hcum(t)")));
}

TEST_F(PluImportDialogTest, ATypedDesignationRenamesTheRecordAndItsScenario) {
  PluImportDialog dialog(ctx, canvas);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  grid::GridWidget& grid = dialog.GridView();
  Click(grid, 1, 2);
  for (const char* name : {"Orage", "Orage_bis"}) {
    // What the cell's editor hands the grid when the user confirms a typed designation.
    ASSERT_TRUE(grid.model()->setData(grid.model()->index(1, 0), QString::fromLatin1(name),
                                      Qt::EditRole));
    EXPECT_EQ(TagOf(canvas.FindAllByTag("iName", "127")[1], "Id"), name);
    EXPECT_EQ(TagOf(scenario, "IdPluie"), name);
  }
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(PluImportDialogTest, TheInsertKeyInsertsARecordAtTheActiveRow) {
  PluImportDialog dialog(ctx, canvas);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  grid::GridWidget& grid = dialog.GridView();
  Click(grid, 1, 2);
  QTest::keyClick(&grid, Qt::Key_Insert);
  EXPECT_EQ(grid.Model().MaxRows(), 3);
  EXPECT_EQ(grid.Model().Text(1, 2), QStringLiteral("Prx_2"));
  EXPECT_EQ(grid.Model().Text(1, 3), QStringLiteral("ev2"));
  EXPECT_EQ(canvas.FindAllByTag("Id", "Prx_2").size(), 1u);
}

TEST_F(PluImportDialogTest, AClickInColumnThreeAsksForTheRowsFile) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/orage.plu");
  QFile(path).open(QIODevice::WriteOnly);
  PluImportDialog dialog(ctx, canvas);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  grid::GridWidget& grid = dialog.GridView();
  ui.textAnswers = {path};
  Click(grid, 3, 2);
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].kind, ui::RecordedKind::OpenFile);
  EXPECT_EQ(grid.Model().Text(3, 2), path);
  EXPECT_EQ(grid.model()->index(1, 2).data(Qt::ToolTipRole).toString(),
            QStringLiteral("fichier ") + path);
  // Saved, the path is the record's file.
  dialog.Command("mnSave")->trigger();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(TagOf(canvas.FindAllByTag("Id", "ev2")[0], "FileSpec"), path.toStdString());
}

// "I&mporter" of a file naming a rain the network holds: the refusal box names the network on
// a line of its own, and nothing is imported.
TEST_F(PluImportDialogTest, TheImportRefusalNamesTheNetworkOnALineOfItsOwn) {
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/pluies.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("PR 'Nouvelle'\r\nPR 'EV2'\r\n");
  file.close();
  ctx.networkFile = QStringLiteral("/data/Reseau.mtf");
  PluImportDialog dialog(ctx, canvas);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  ui.textAnswers = {path};
  dialog.Command("mnImporter")->trigger();
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Controle de cohérence d'import de pluie"));
  EXPECT_EQ(ui.boxes()[0].text.split(QStringLiteral("\r\n")),
            (QStringList{"Import d'une pluie existante non autorisé: ", "",
                         "la pluie 'EV2' existe déjà dans la base de données ",
                         "/data/Reseau.mtf", "",
                         "Vous devez supprimer ou renommer cette pluie dans",
                         "la base Zav ou dans le fichier pluie."}));
  EXPECT_EQ(dialog.GridView().Model().MaxRows(), 2);
}

// A designation or a comment typed in a row, no Enter after it, is what "&Enregistrer" keeps,
// clicked or pressed with Alt+E: the designation renames the record and the scenario naming it,
// the comment is the record's; a file typed is the one "E&diter" looks for. The window closed by
// its X keeps the designation typed, as Enter would (a designation renames at once); Escape ends
// the typing and keeps nothing.
TEST_F(PluImportDialogTest, WhatIsTypedIsKeptBySaveClickedOrPressed) {
  enum class Command { SaveClicked, SaveAltKey, EditClicked, EditAltKey, Closed, Escape };
  const struct {
    const char* name;
    int col;  // in row 2, the record "ev2"
    const char* keys;
    Command command;
    const char* id;       // of the record of row 2 afterwards
    const char* comment;  // its UsId
    const char* box = "";
  } cases[] = {
      {"designation, save clicked", 1, "Orage", Command::SaveClicked, "Orage", "ev2"},
      {"designation, Alt+E", 1, "Orage", Command::SaveAltKey, "Orage", "ev2"},
      {"comment, save clicked", 2, "Averse", Command::SaveClicked, "ev2", "Averse"},
      {"comment, Alt+E", 2, "Averse", Command::SaveAltKey, "ev2", "Averse"},
      {"designation, the window closed by its X", 1, "Orage", Command::Closed, "Orage", "ev2"},
      {"designation, Escape", 1, "Orage", Command::Escape, "ev2", "ev2"},
      {"file, E&diter clicked", 3, "/pluies/orage.plu", Command::EditClicked, "ev2", "ev2",
       "fichier introuvable:\r/pluies/orage.plu"},
      {"file, Alt+D", 3, "/pluies/orage.plu", Command::EditAltKey, "ev2", "ev2",
       "fichier introuvable:\r/pluies/orage.plu"},
  };
  const canvas::Handle record = canvas.FindAllByTag("Id", "ev2").at(0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(record);
    canvas.SetTag("Id", "ev2");
    canvas.SetTag("UsId", "ev2");
    canvas.SetCurrentObject(scenario);
    canvas.SetTag("IdPluie", "ev2");
    const std::size_t boxes = ui.boxes().size();
    {
      PluImportDialog dialog(ctx, canvas);
      dialog.show();
      dialog.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      grid::GridWidget& grid = dialog.GridView();
      grid::gestures::ClickCell(grid, c.col, 2);
      QApplication::processEvents();  // the click is told to the form once the grid took it
      grid::gestures::Keys(grid, QString::fromLatin1(c.keys));
      switch (c.command) {
        case Command::SaveClicked: grid::gestures::ClickMenu(dialog.Menu(), "mnSave"); break;
        case Command::SaveAltKey: grid::gestures::PressAlt(dialog, 'e'); break;
        case Command::EditClicked: grid::gestures::ClickMenu(dialog.Menu(), "mnEdit"); break;
        case Command::EditAltKey: grid::gestures::PressAlt(dialog, 'd'); break;
        case Command::Closed: dialog.close(); break;
        case Command::Escape: grid::gestures::Press(dialog, Qt::Key_Escape); break;
      }
      const bool stays = c.command == Command::Escape || c.command == Command::EditClicked ||
                         c.command == Command::EditAltKey;
      EXPECT_EQ(dialog.isVisible(), stays);
    }
    EXPECT_EQ(TagOf(record, "Id"), c.id);
    EXPECT_EQ(TagOf(record, "UsId"), c.comment);
    EXPECT_EQ(TagOf(scenario, "IdPluie"), c.id);
    if (*c.box == '\0') {
      EXPECT_EQ(ui.boxes().size(), boxes);
    } else {
      ASSERT_EQ(ui.boxes().size(), boxes + 1);
      EXPECT_EQ(ui.boxes().back().text, QString::fromLatin1(c.box));
    }
  }
}

// Damaged hyetograph files imported with "I&mporter" of the "&Hyétogramme I(t)..." library: a
// block that cannot work is refused with the box of the import's checks naming it, its line and
// its value, and makes no record; the sound blocks of the file are imported.
TEST_F(PluImportDialogTest, ADamagedHyetographIsRefusedNamingItsLineAndValue) {
  ctx.handOver.kind = QStringLiteral("PPHY");
  ctx.handOver.id = QStringLiteral("128");
  QTemporaryDir dir;
  const QString path = dir.path() + QStringLiteral("/hyeto.txt");
  const QString h = QStringLiteral("La pluie 'h' n'est pas importée :\r\n");
  const QString one = QStringLiteral("ok une pluie a été importée.");
  struct Case {
    const char* what;
    QByteArray bytes;
    QStringList boxes;
    QStringList ids;
  };
  const Case cases[] = {
      {"sound", "PPHY 'h'\r\n0 0 100\r\n2\r\n0 10\r\n5 20\r\n", {one}, {"h"}},
      {"a header without a name", "PPHY\r\n0 0 100\r\n1\r\n0 10\r\n",
       {"Une pluie n'est pas importée :\r\nligne 1 : l'en-tête \"PPHY\" ne donne pas de nom "
        "entre apostrophes."},
       {}},
      {"a name longer than the engines keep", "PPHY 'Hyetogramme_du_bassin'\r\nx\r\n1\r\n0 1\r\n",
       {"La pluie 'Hyetogramme_du_bassin' n'est pas importée :\r\nligne 1 : son nom passe les 16 "
        "caractères que gardent les moteurs."},
       {}},
      {"a count of -5", "PPHY 'h'\r\nx\r\n-5\r\n",
       {h + "ligne 3 : le nombre de points \"-5\" est négatif."}, {}},
      {"a count that is no number", "PPHY 'h'\r\nx\r\nabc\r\n0 1\r\n",
       {h + "ligne 3 : le nombre de points \"abc\" n'est pas un nombre."}, {}},
      {"50 points announced, 3 given", "PPHY 'h'\r\nx\r\n50\r\n0 1\r\n5 2\r\n10 3\r\n",
       {h + "le bloc finit ligne 6 après 3 des 50 points annoncés."}, {}},
      {"2 points announced, the next block after the first",
       "PPHY 'h'\r\nx\r\n2\r\n0 1\r\nPPHY 'k'\r\nx\r\n1\r\n0 5\r\n",
       {h + "le bloc finit ligne 4 après 1 des 2 points annoncés.", one}, {"k"}},
      {"a time that is no number", "PPHY 'h'\r\nx\r\n2\r\n0 1\r\nabc 2\r\n",
       {h + "ligne 5 : le temps \"abc\" n'est pas un nombre."}, {}},
      {"a last point without its intensity", "PPHY 'h'\r\nx\r\n2\r\n0 1\r\n5\r\n",
       {h + "ligne 5 : l'intensité manque après le temps \"5\"."}, {}},
      {"a point without its intensity before the next one",
       "PPHY 'h'\r\nx\r\n2\r\n5\r\n10 3\r\n",
       {h + "ligne 4 : l'intensité manque après le temps \"5\"."}, {}},
      {"an intensity nan", "PPHY 'h'\r\nx\r\n1\r\n0 nan\r\n",
       {h + "ligne 4 : l'intensité \"nan\" n'est pas un nombre."}, {}},
      {"an intensity inf", "PPHY 'h'\r\nx\r\n1\r\n0 inf\r\n",
       {h + "ligne 4 : l'intensité \"inf\" n'est pas un nombre."}, {}},
      {"falling times", "PPHY 'h'\r\nx\r\n3\r\n0 1\r\n10 2\r\n5 3\r\n",
       {h + "ligne 6 : les temps doivent être croissants : \"5\" après \"10\"."}, {}},
      {"a negative intensity", "PPHY 'h'\r\nx\r\n2\r\n0 1\r\n5 -2\r\n",
       {h + "ligne 5 : les intensités ne peuvent être négatives : \"-2\"."}, {}},
      {"no header", "x\r\n1\r\n0 1\r\n",
       {"Aucune pluie n'est importée :\r\nle fichier " + path +
        " ne contient aucun en-tête \"PPHY 'nom'\"."},
       {}},
      {"a byte order mark", "\xEF\xBB\xBFPPHY 'h'\r\nx\r\n1\r\n0 1\r\n", {one}, {"h"}},
      {"a byte order mark before Windows-1252",
       "\xEF\xBB\xBFPPHY 'Orage_\xE9t\xE9'\r\nx\r\n1\r\n0 1\r\n", {one},
       {QStringLiteral("Orage_été")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const canvas::Handle made : canvas.FindAllByTag("iName", "128")) {
      canvas::Transaction edit(canvas, "test");
      canvas.DeleteObject(made);
      edit.Commit();
    }
    ui.clear();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    PluImportDialog dialog(ctx, canvas);
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    ui.textAnswers = {path};
    dialog.Command("mnImporter")->trigger();
    QStringList boxes;
    for (const auto& box : ui.boxes()) {
      boxes << box.text;
      if (box.text != one) {
        EXPECT_EQ(box.title, kRainImportCheckTitle) << qPrintable(box.text);
      }
    }
    EXPECT_EQ(boxes, c.boxes);
    QStringList ids;
    for (const canvas::Handle made : canvas.FindAllByTag("iName", "128"))
      ids << QString::fromStdString(TagOf(made, "Id"));
    EXPECT_EQ(ids, c.ids);
    EXPECT_EQ(dialog.GridView().Model().MaxRows(), c.ids.size());
  }
}

}  // namespace
}  // namespace ombreval::rain
