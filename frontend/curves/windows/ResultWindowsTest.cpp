// The result windows offscreen, driven through their handlers with the scripted port.
#include "curves/windows/ResultWindows.h"
#include "curves/CurvesTesting.h"

#include "canvas/drawing_file.h"
#include "canvasview/CanvasWidget.h"
#include "canvasview/DrawingTools.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/NetworkFixture.h"
#include "platform/grid/GridGestures.h"
#include "platform/grid/GridWidget.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QPlainTextEdit>
#include <QRect>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "canvasview/MetafileRecords.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <utility>

namespace ombreval::curves {
namespace {

using canvas::Handle;

using testing::Bytes;
using testing::Write;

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
    EXPECT_EQ(dialog.Grid().Text(2, 1), "80");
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

// A paste taller than the scale leaves the scale its classes: the rates pasted fill its rows,
// the rest is named in the grid's box, and "&Ok" writes as many classes as the scale had (the
// rows pasted past it were added as classes of no colour, and the lowest class was lost).
TEST_F(Windows, APasteTallerThanTheColourScaleKeepsItsClassesAndNamesTheRest) {
  frmCoEchelle dialog(ctx);
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
  auto* grid = dialog.findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
  ASSERT_NE(grid, nullptr);
  grid::gestures::ClickCell(*grid, 2, 1);
  ui.setClipboardText(QStringLiteral("90\r\n60\r\n30\r\n10\r\n0\r\n"));
  QTest::keyClick(grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(dialog.Grid().MaxRows(), 3);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
  EXPECT_EQ(ui.boxes()[0].text,
            QStringLiteral("ligne 4 : \"10\" au-delà de la dernière ligne\r"
                           "ligne 5 : \"0\" au-delà de la dernière ligne\r"
                           "Ce qui dépasse du tableau n'a pas été collé."));
  grid::gestures::ClickButton(*dialog.findChild<QPushButton*>(QStringLiteral("cmdOk")));
  EXPECT_EQ(ctx.currentAction, "1");
  EXPECT_EQ(Bytes(ctx.settingsFile), "[Co Echelle]\r\nNombre de Co=3\r\nCo1=65280,30\r\n"
                                     "Co2=65535,60\r\nCo3=255,90\r\n");
}

// How the user ends a dialog after typing in its grid: its command clicked, its Alt key, a menu
// bar item clicked, or the way out that keeps nothing (Escape, the window's close box).
enum class End { Click, AltKey, Menu, Escape, CloseBox };

// Opens the dialog as the user finds it: shown and active.
void ShowActive(QDialog& dialog) {
  dialog.show();
  dialog.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
}

// Ends the dialog as the case says; `command` is the button that Click and AltKey give,
// `menuItem` the menu bar item of Menu.
void EndDialog(QDialog& dialog, End end, const char* command, char altLetter,
               const char* menuItem = nullptr) {
  auto* grid = dialog.findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
  switch (end) {
    case End::Click:
      grid::gestures::ClickButton(*dialog.findChild<QPushButton*>(QString::fromLatin1(command)));
      break;
    case End::AltKey:
      grid::gestures::PressAlt(*grid, altLetter);
      break;
    case End::Menu:
      grid::gestures::ClickMenu(*dialog.findChild<QMenuBar*>(), menuItem);
      break;
    case End::Escape:
      // The first Escape leaves the cell as it was, the second the window.
      grid::gestures::Press(*grid, Qt::Key_Escape);
      grid::gestures::Press(*grid, Qt::Key_Escape);
      break;
    case End::CloseBox:
      dialog.close();
      break;
  }
}

// A bound typed in the colour scale (a click on its cell, the keys, no Enter) is the one "&Ok"
// writes, clicked or pressed with Alt+O; Escape and the close box write nothing.
TEST_F(Windows, ColourScaleKeepsTheBoundTypedByOkClickedOrPressed) {
  const QByteArray original = Bytes(ctx.settingsFile);
  const struct {
    End end;
    const char* keys;
    const char* written;  // the second class's line; empty: the file as it was
  } cases[] = {{End::Click, "60", "Co2=65535,60\r\n"},
               {End::AltKey, "45", "Co2=65535,45\r\n"},
               {End::AltKey, "20", "Co2=65535,20\r\n"},
               {End::Escape, "60", ""},
               {End::CloseBox, "60", ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.end)) + " " + c.keys);
    Write(ctx.settingsFile, original);
    ctx.currentAction = QStringLiteral("0");
    {
      frmCoEchelle dialog(ctx);
      ShowActive(dialog);
      auto* grid = dialog.findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      ASSERT_NE(grid, nullptr);
      grid::gestures::ClickCell(*grid, 2, 2);  // the middle class, 50%
      grid::gestures::Keys(*grid, QString::fromUtf8(c.keys));
      EndDialog(dialog, c.end, "cmdOk", 'o');
      EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text.toStdString();
    if (*c.written == 0) {
      EXPECT_EQ(Bytes(ctx.settingsFile), original);
      EXPECT_EQ(ctx.currentAction, "0");
    } else {
      EXPECT_TRUE(Bytes(ctx.settingsFile).contains(c.written)) << Bytes(ctx.settingsFile).toStdString();
      EXPECT_EQ(ctx.currentAction, "1");
    }
  }
}

// A bound of the colour scale is read by the scale's rule: a text that is no bound, typed or
// pasted, is refused at its cell with the grid's box and the cell keeps its
// bound; "&Ok" refuses a bound left empty or out of the classes' order with a box, the dialog
// open. The settings file then keeps its bytes: nothing wrong is written into it.
TEST_F(Windows, ColourScaleRefusesABoundThatIsNoWholePercentOrOutOfOrder) {
  const QByteArray original = Bytes(ctx.settingsFile);
  const struct {
    const char* name;
    const char* keys;       // typed into the middle bound (50), Enter included
    const char* clipboard;  // or pasted there with Ctrl+V
    const char* cellBox;    // the grid's box at the cell; empty: none
    const char* okBox;      // the box of "&Ok"; empty: Ok closes the dialog
    int faultRow;           // the cell "&Ok" makes active
  } cases[] = {
      {"a sign inside the number", "1%2\r", nullptr,
       "\"1%2\" n'est pas un nombre\rLa cellule garde sa valeur.", "", 0},
      {"too small to hold", "1e-999%\r", nullptr,
       "1e-999 : nombre trop petit pour être gardé, il serait lu 0\rLa cellule garde sa valeur.",
       "", 0},
      {"no number pasted", nullptr, "abc",
       "ligne 2, colonne 'Taux (%)' : \"abc\" n'est pas un nombre\rLa cellule garde sa valeur.",
       "", 0},
      {"out of range", "40000\r", nullptr, "40000 hors limites : de -32768 à 32767", "", 0},
      {"above the class over it", "90\r", nullptr, "",
       "Ligne 2 : le taux doit être inférieur à celui de la ligne 1.", 2},
      {"below the class under it", "-5\r", nullptr, "",
       "Ligne 3 : le taux doit être inférieur à celui de la ligne 2.", 3},
      {"left empty", " \r", nullptr, "",
       "Donnée non renseignée dans la colonne 'Taux (%)'\r à la ligne 2", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(ctx.settingsFile, original);
    ctx.currentAction = QStringLiteral("0");
    ui.clear();
    {
      frmCoEchelle dialog(ctx);
      ShowActive(dialog);
      auto* grid = dialog.findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      ASSERT_NE(grid, nullptr);
      grid::gestures::ClickCell(*grid, 2, 2);
      if (c.keys != nullptr) {
        grid::gestures::Keys(*grid, QString::fromUtf8(c.keys));
      } else {
        ui.setClipboardText(QString::fromUtf8(c.clipboard));
        grid::gestures::Press(*grid, Qt::Key_V, Qt::ControlModifier);
      }
      std::size_t told = 0;
      if (*c.cellBox != 0) {
        ASSERT_EQ(ui.boxes().size(), 1u);
        EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
        EXPECT_TRUE(ui.boxes()[0].text.contains(QString::fromUtf8(c.cellBox)))
            << ui.boxes()[0].text.toStdString();
        EXPECT_EQ(dialog.Grid().Text(2, 2), "50");
        told = 1;
      }
      grid::gestures::ClickButton(*dialog.findChild<QPushButton*>(QStringLiteral("cmdOk")));
      if (*c.okBox == 0) {
        EXPECT_FALSE(dialog.isVisible());
        EXPECT_EQ(ui.boxes().size(), told);
      } else {
        EXPECT_TRUE(dialog.isVisible());
        ASSERT_EQ(ui.boxes().size(), told + 1);
        EXPECT_EQ(ui.boxes().back().text, QString::fromUtf8(c.okBox));
        EXPECT_EQ(dialog.Grid().ActiveRow(), c.faultRow);
        dialog.reject();
      }
    }
    EXPECT_EQ(Bytes(ctx.settingsFile), original) << Bytes(ctx.settingsFile).toStdString();
  }
}

// A bound of the colour scale is taken in the forms the scale reads, typed or pasted: "90", "90%"
// and "12.5%" rounded to the whole percent the settings file holds; the cell shows the bound it
// keeps and "&Ok" writes it (the grid's rule of a number refused "90%" as no number and "12,5"
// for its decimals).
TEST_F(Windows, ColourScaleTakesItsBoundsInTheScalesOwnForms) {
  const QByteArray original = Bytes(ctx.settingsFile);
  const struct {
    const char* name;
    const char* keys;       // typed into the rows from the top one, Enter after each
    const char* clipboard;  // or pasted at the top row with Ctrl+V
    const char* shown[3];
    const char* written;
  } cases[] = {
      {"typed", "90%\r75\r12.5%\r", nullptr, {"90", "75", "12"},
       "Co1=65280,12\r\nCo2=65535,75\r\nCo3=255,90\r\n"},
      {"pasted", nullptr, "90%\r\n75\r\n12,5%\r\n", {"90", "75", "12"},
       "Co1=65280,12\r\nCo2=65535,75\r\nCo3=255,90\r\n"},
      {"typed with a comma", "80 %\r60,5\r-0,5%\r", nullptr, {"80", "60", "0"},
       "Co1=65280,0\r\nCo2=65535,60\r\nCo3=255,80\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Write(ctx.settingsFile, original);
    ui.clear();
    frmCoEchelle dialog(ctx);
    ShowActive(dialog);
    auto* grid = dialog.findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
    ASSERT_NE(grid, nullptr);
    grid::gestures::ClickCell(*grid, 2, 1);
    if (c.keys != nullptr) {
      grid::gestures::Keys(*grid, QString::fromUtf8(c.keys));
    } else {
      ui.setClipboardText(QString::fromUtf8(c.clipboard));
      grid::gestures::Press(*grid, Qt::Key_V, Qt::ControlModifier);
    }
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text.toStdString();
    for (int r = 1; r <= 3; ++r) {
      EXPECT_EQ(dialog.Grid().Text(2, r), QString::fromUtf8(c.shown[r - 1])) << r;
      EXPECT_EQ(grid->model()->index(r - 1, 1).data().toString(),
                QString::fromUtf8(c.shown[r - 1]));
    }
    grid::gestures::PressAlt(*grid, 'o');
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_TRUE(Bytes(ctx.settingsFile).endsWith(c.written)) << Bytes(ctx.settingsFile).toStdString();
  }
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

// A reach's mark typed "0" (a click on its row, the key, no Enter) deletes the reach by "&Ok"
// clicked or pressed with Alt+O and by "&Enregistrer" clicked on the menu bar; Escape and the
// close box delete nothing.
TEST_F(Windows, ReachListKeepsTheMarkTypedByOkOrEnregistrer) {
  const Handle n1 = AddNode("N1", 0, 0), n2 = AddNode("N2", 1000, 0);
  const Handle c1 = AddLink(n1, n2, "C1", "5"), c2 = AddLink(n1, n2, "C2", "5");
  (void)c1;
  (void)c2;
  const struct {
    End end;
    bool deleted;
  } cases[] = {{End::Click, true}, {End::AltKey, true}, {End::Menu, true},
               {End::Escape, false}, {End::CloseBox, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.end));
    for (const Handle h : canvas.FindAllByTag("iName", "100")) canvas.DeleteObject(h);
    Reach("1", "C1");
    Reach("2", "C2");
    {
      frmBiefLst list(ctx, canvas);
      ShowActive(list);
      auto* grid = list.findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      ASSERT_NE(grid, nullptr);
      grid::gestures::ClickCell(*grid, 1, 2);
      grid::gestures::Keys(*grid, QStringLiteral("0"));
      EndDialog(list, c.end, "cmdOk", 'o', "mnSave");
      EXPECT_FALSE(list.isVisible());
    }
    EXPECT_EQ(canvas.FindAllByTag("libell", "Bief2").empty(), c.deleted);
    EXPECT_EQ(canvas.FindAllByTag("libell", "Bief1").size(), 1u);
  }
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
  const QString page = ctx.OwnWorkFolder() + QStringLiteral("/Prof.Mst");
  EXPECT_TRUE(Bytes(page).contains("\"Bief 1, 3\""));
  EXPECT_EQ(ctx.handOver.path, page);
}

// The reaches are ticked on screen: a click on a row's check box, Space, a block dragged over the
// cells or over the row headers (once it is finished), a row chosen by its header. The row of a
// missing reach stays unticked. The status line shows the tick of the row clicked while the window
// is there, and nothing once it is gone ("&Visu profil" or not): the tick it showed may be another.
TEST_F(Windows, ProfileDialogTicksByTheGridsGestures) {
  const Handle n1 = AddNode("N1", 0, 0), n2 = AddNode("N2", 1000, 0);
  const Handle c1 = AddLink(n1, n2, "C1", "5");
  canvas.SetCurrentObject(c1);
  for (const auto& [k, v] : network::testing::TagList{{"L", "50"}, {"ZRam", "10"}, {"ZRav", "9"}, {"Dn", "0.5"}})
    canvas.SetTag(k, v);
  Reach("1", "C1");
  Reach("3", "C1");
  enum class Gesture { CheckBox, Space, DragCells, DragHeaders, Header };
  const struct {
    Gesture gesture;
    int row1, row2;
    const char* ticks;
  } cases[] = {{Gesture::CheckBox, 3, 3, "001"},    {Gesture::Space, 1, 1, "100"},
               {Gesture::DragCells, 1, 3, "101"},   {Gesture::DragHeaders, 1, 3, "101"},
               {Gesture::DragCells, 2, 3, "001"},   {Gesture::Header, 3, 3, "001"}};
  for (const auto& c : cases) {
    frmProf dialog(ctx, canvas);
    dialog.show();
    auto* view = dialog.findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
    ASSERT_NE(view, nullptr);
    auto* corner = view->findChild<QLabel*>(QStringLiteral("corner"));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->text(), QStringLiteral("Numéro Bief"));
    EXPECT_NE(view->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("A"));
    const bool onHeaders = c.gesture == Gesture::DragHeaders || c.gesture == Gesture::Header;
    QWidget* area = onHeaders ? view->verticalHeader()->viewport() : view->viewport();
    const auto at = [&](int row) {
      const QRect cell = view->CellRect(1, row);
      return onHeaders ? QPoint(view->verticalHeader()->width() / 2, cell.center().y())
                       : cell.center();
    };
    switch (c.gesture) {
      case Gesture::CheckBox: {
        QStyleOptionViewItem option;
        option.initFrom(view);
        option.rect = view->CellRect(1, c.row1);
        option.features = QStyleOptionViewItem::HasCheckIndicator;
        const QPoint box =
            view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view).center();
        QTest::mouseClick(area, Qt::LeftButton, {}, box);
        break;
      }
      case Gesture::Space:
        QTest::mouseClick(area, Qt::LeftButton, {}, at(c.row1));
        QTest::keyClick(view, Qt::Key_Space);
        break;
      case Gesture::Header:
      case Gesture::DragCells:
      case Gesture::DragHeaders:
        QTest::mousePress(area, Qt::LeftButton, {}, at(c.row1));
        for (int r = c.row1 + 1; r <= c.row2; ++r) QTest::mouseMove(area, at(r));
        QTest::mouseRelease(area, Qt::LeftButton, {}, at(c.row2));
        break;
    }
    QString ticks;
    for (int r = 1; r <= 3; ++r) ticks += dialog.Grid().Text(1, r) == QLatin1String("1") ? '1' : '0';
    EXPECT_EQ(ticks, QLatin1String(c.ticks)) << static_cast<int>(c.gesture) << " " << c.row1;
    if (c.gesture == Gesture::DragCells && c.row1 == 1) {
      dialog.findChild<QPushButton*>(QStringLiteral("cmdVisu"))->click();
      EXPECT_TRUE(Bytes(ctx.OwnWorkFolder() + QStringLiteral("/Prof.Mst")).contains("\"Bief 1, 3\""));
    }
    if (c.gesture == Gesture::Space) {
      ASSERT_FALSE(ui.statusTexts.empty());
      EXPECT_EQ(ui.statusTexts.back(), QStringLiteral("0"));  // as clicked, before Space
    }
  }
  ASSERT_FALSE(ui.statusTexts.empty());
  EXPECT_EQ(ui.statusTexts.back(), QString());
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
    EXPECT_TRUE(ui.boxes()[0].text.startsWith("Attention le mode de calcul actuel"));
  }
  EXPECT_EQ(canvas::SerializeDrawing(canvas), before);
}

// The map of the sample run, opened in diagnosis mode; two legend texts added by the test.
struct MapWindow : Windows {
  void SetUp() override {
    Windows::SetUp();
    QFile::copy(QStringLiteral(CHAIN_EXPECTED_DIR "/montana-storm/Decennale_Tilleuls.sor"),
                dir.filePath("Decennale_Tilleuls.sor"));
    canvas::ReadDrawingFile(canvas,
                            std::filesystem::path(EXAMPLES_DIR) / "montana-storm" / "Tilleuls.mtf",
                            canvas::LoadMode::Replace);
    network = canvas::SerializeDrawing(canvas);
    ctx.activeScenarioId = "Decennale";
    ctx.networkBaseName = "Tilleuls";
    ctx.view.drawExtentX = 20000;  // the drawing area of the sample's settings
    ctx.view.drawExtentY = 15000;
    map = std::make_unique<frmMapCapacite>(ctx, canvas);
    // In the network's extent, which the export of the whole map frames.
    canvasview::CanvasView view(M());
    const view::NetworkBounds b = view::ergetResoBound(ctx, view);
    const std::int32_t x = (b.xMin + b.xMax) / 2, y = (b.yMin + b.yMax) / 2;
    alpha = M().AddText({x, y, x + 800, y + 200}, "Alpha");
    omega = M().AddText({x, y + 400, x + 800, y + 600}, "Omega");
    M().SelectNone();
    ui.clear();
  }
  canvas::Canvas& M() { return map->MDraw1(); }
  void Select(std::initializer_list<Handle> handles) {
    M().SelectNone();
    for (Handle h : handles) {
      M().SetCurrentObject(h);
      M().SetSelected(true);
    }
  }
  canvas::TextStyle TextOf(Handle h) {
    M().SetCurrentObject(h);
    return M().GetAttributes().text;
  }
  void Trigger(const char* name) { map->Action(QString::fromLatin1(name))->trigger(); }

  std::string network;
  std::unique_ptr<frmMapCapacite> map;
  Handle alpha = 0, omega = 0;
};

TEST_F(MapWindow, GroupAndUngroupWantTheirSelection) {
  const QString two = "Au moins 2 elm doient être sélectionnés pour se regrouper en un";
  const QString one = "Un elm doit être sélectionné pour être décomposé en plusieurs elm";
  const std::size_t objects = M().ObjectCount();
  using Members = std::vector<Handle>;
  struct Case {
    const char* item;
    std::vector<Handle> selected;
    QString message;  // empty: done
    Members alphaGroup;
  };
  const std::vector<Case> cases{
      {"mnuOpt_Group", {}, two, {alpha}},
      {"mnuOpt_Group", {alpha}, two, {alpha}},
      {"mnuOpt_Ungroup", {}, one, {alpha}},
      {"mnuOpt_Group", {alpha, omega}, "", {alpha, omega}},
      {"mnuOpt_Ungroup", {omega}, "", {alpha}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.item) + " of " + std::to_string(c.selected.size()));
    ui.clear();
    M().SelectNone();
    for (Handle h : c.selected) {
      M().SetCurrentObject(h);
      M().SetSelected(true);
    }
    Trigger(c.item);
    if (c.message.isEmpty()) {
      EXPECT_TRUE(ui.boxes().empty());
    } else {
      ASSERT_EQ(ui.boxes().size(), 1u);
      EXPECT_EQ(ui.boxes()[0].text, c.message);
    }
    EXPECT_EQ(M().GroupMembers(alpha), c.alphaGroup);
    EXPECT_EQ(M().ObjectCount(), objects);
  }
  EXPECT_EQ(canvas::SerializeDrawing(canvas), network);
}

TEST_F(MapWindow, LegendTextsTakeTheToolAngleAndFont) {
  // Placing: the text tool, with a plain frame whatever the last text had.
  M().SetCurrentObject(canvas::kTemplate);
  canvas::TextStyle boxed = M().GetAttributes().text;
  boxed.frame = canvas::TextFrame::Boxed;
  M().SetTextStyle(boxed);
  Trigger("mnuOpt_PlaceTxt");
  EXPECT_EQ(M().Tool(), canvasview::kDrawText);
  EXPECT_EQ(TextOf(canvas::kTemplate).frame, canvas::TextFrame::Standard);

  // Angle: the number of the answer on the selected texts, its decimal comma taken as the point;
  // no number, empty or cancelled changes nothing.
  Select({alpha});
  const std::pair<std::optional<QString>, double> angles[] = {
      {QStringLiteral("45"), 45.0},        {QStringLiteral("-30.5 deg"), -30.5},
      {QStringLiteral("22,5"), 22.5},      {QStringLiteral("abc"), 22.5},
      {QStringLiteral(""), 22.5},          {std::nullopt, 22.5}};
  for (const auto& [answer, expected] : angles) {
    ui.textAnswers.push_back(answer);
    Trigger("mnuOpt_AttribTxt_Taille");
    EXPECT_DOUBLE_EQ(TextOf(alpha).angle, expected) << answer.value_or("(cancel)").toStdString();
  }
  ASSERT_EQ(ui.recorded.front().kind, ui::RecordedKind::AskText);
  EXPECT_EQ(ui.recorded.front().text, "Entrez l'angle à appliquer en degré");
  EXPECT_EQ(ui.recorded.front().title, "Définition de l'angle d'orientation des textes");
  EXPECT_DOUBLE_EQ(TextOf(omega).angle, 0.0);

  // Font: on the selected texts and on the template; a blank name gives Arial; cancel keeps.
  ui::FontChoice courier;
  courier.family = "Courier New";
  courier.pointSize = 12;
  courier.bold = true;
  ui.fontAnswers.push_back(courier);
  Trigger("mnuOpt_AttribTxt_Font");
  EXPECT_EQ(TextOf(alpha).font, "Courier New");
  EXPECT_TRUE(TextOf(alpha).bold);
  EXPECT_DOUBLE_EQ(TextOf(alpha).height, -20 * 12 / ctx.view.zoomFactor);
  EXPECT_EQ(TextOf(canvas::kTemplate).font, "Courier New");
  EXPECT_EQ(TextOf(omega).font, "Arial");
  EXPECT_EQ(ctx.attributes.fontName, "Courier New");
  ui.fontAnswers.push_back(std::nullopt);
  Trigger("mnuOpt_AttribTxt_Font");
  EXPECT_EQ(TextOf(canvas::kTemplate).font, "Courier New");
  courier.family = " ";
  ui.fontAnswers.push_back(courier);
  Trigger("mnuOpt_AttribTxt_Font");
  EXPECT_EQ(TextOf(alpha).font, "Arial");
  EXPECT_EQ(ctx.attributes.fontName, "Arial");
  EXPECT_EQ(canvas::SerializeDrawing(canvas), network);
}

TEST_F(MapWindow, CopyPasteAndExportOfTheSelection) {
  const std::size_t objects = M().ObjectCount();
  Select({alpha});
  map->pMapKeyDown(Qt::Key_C, canvasview::kControlKey);
  map->pMapKeyDown(Qt::Key_V, canvasview::kControlKey);
  EXPECT_EQ(M().ObjectCount(), objects + 1);
  EXPECT_EQ(M().SelectedCount(), 1u);  // the pasted copy
  EXPECT_FALSE(M().IsSelected(alpha));
  map->pMapKeyDown(Qt::Key_V, 0);  // V alone pastes nothing
  EXPECT_EQ(M().ObjectCount(), objects + 1);
  EXPECT_TRUE(ui.boxes().empty());

  // The export takes the selection when there is one, else the whole map.
  const QString selection = dir.filePath("selection.svg"), whole = dir.filePath("tout.svg");
  Select({alpha});
  ui.textAnswers.push_back(selection);
  Trigger("mnuSaveAs");
  M().SelectNone();
  ui.textAnswers.push_back(whole);
  Trigger("mnuSaveAs");
  EXPECT_TRUE(ui.boxes().empty());
  const QByteArray part = Bytes(selection), all = Bytes(whole);
  EXPECT_TRUE(part.contains("Alpha"));
  EXPECT_FALSE(part.contains("Omega"));
  EXPECT_TRUE(all.contains("Alpha") && all.contains("Omega"));
  ASSERT_EQ(ui.recorded[0].kind, ui::RecordedKind::SaveFile);
  EXPECT_EQ(ui.recorded[0].fileRequest.title, "Exporter le dessin en fichier metafile de Windows");
  EXPECT_EQ(canvas::SerializeDrawing(canvas), network);
}

TEST_F(MapWindow, SaveAsWritesTheFormatItsNameGives) {
  // The formats of the main window's picture export, the enhanced metafile first; the
  // extension names the format, and the dialog's title the kind chosen in it.
  const QString metafile = QStringLiteral("Exporter le dessin en fichier metafile de Windows");
  const struct {
    const char* name;
    QByteArray head;
    QString title;
  } formats[] = {
      {"carte.svg", "<svg", QStringLiteral("Exporter le dessin en image SVG")},
      {"carte.png", "\x89PNG", QStringLiteral("Exporter le dessin en image PNG")},
      {"carte.bmp", "BM", QStringLiteral("Exporter le dessin en image BMP")},
      {"carte.pdf", "%PDF", QStringLiteral("Exporter le dessin en fichier PDF")},
      {"carte.emf", QByteArray("\x01\0\0\0", 4), metafile},
      {"carte.wmf", "\xd7\xcd\xc6\x9a", metafile}};
  for (const auto& [name, head, title] : formats) {
    ui.textAnswers.push_back(dir.filePath(name));
    Trigger("mnuSaveAs");
    const QByteArray bytes = Bytes(dir.filePath(name));
    EXPECT_TRUE(head == "<svg" ? bytes.left(400).contains(head) : bytes.startsWith(head)) << name;
    EXPECT_EQ(ui.recorded.back().title, title) << name;
  }
  ui.textAnswers.push_back(std::nullopt);
  Trigger("mnuSaveAs");
  EXPECT_TRUE(ui.boxes().empty());
  ASSERT_EQ(ui.recorded.size(), 7u);
  const ui::FileDialogRequest& r = ui.recorded[0].fileRequest;
  EXPECT_EQ(r.title, "Exporter le dessin en fichier metafile de Windows");
  EXPECT_EQ(r.filter,
            "Fichier Emf|*.emf|Fichier Wmf|*.wmf|Fichier Bmp|*.bmp|Fichier Png|*.png|"
            "Fichier Svg|*.svg|Fichier Pdf|*.pdf");
  EXPECT_EQ(r.defaultExtension, "emf");
  EXPECT_EQ(r.initialName, "*.emf");
  EXPECT_EQ(QDir(dir.path()).entryList({"carte.*"}, QDir::Files).size(), 6);
  // The metafile holds the map's texts as texts.
  const canvasview::testing::MetafileRecords emf =
      canvasview::testing::ReadEmf(Bytes(dir.filePath("carte.emf")));
  ASSERT_TRUE(emf.valid);
  EXPECT_TRUE(emf.texts.contains("Alpha") && emf.texts.contains("Omega"));
}

// The tip box stands beside the pointer, as the main window's tag bubble does, never under it:
// hovering each collector shows its results next to where the pointer rests.
TEST_F(MapWindow, TheTipBoxStandsBesideThePointer) {
  map->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(map.get()));
  auto* view = map->findChild<canvasview::CanvasWidget*>("MDraw1");
  ASSERT_NE(view, nullptr);
  QWidget* area = view->viewport();
  int hovered = 0;
  for (const Handle h : M().FindAllByTag("iGroup", "2")) {
    M().SetCurrentObject(h);
    const canvas::Rect b = M().Bounds();
    const auto c = view->View().DrawingToPixel({(b.left + b.right) / 2.0, (b.top + b.bottom) / 2.0});
    const QPoint at(static_cast<int>(std::lround(c.x)), static_cast<int>(std::lround(c.y)));
    if (!area->rect().adjusted(4, 4, -4, -4).contains(at)) continue;
    QTest::mouseMove(area, at);
    QApplication::processEvents();
    if (!map->Text1()->isVisible()) continue;
    ++hovered;
    const QPoint pointer = area->mapTo(map.get(), at);
    const QRect tip = map->Text1()->geometry();
    SCOPED_TRACE(map->Text1()->toPlainText().toStdString());
    EXPECT_FALSE(tip.contains(pointer));
    // One of its corners 16 pixels from the pointer along each axis, unless an edge of the
    // canvas pulled it back.
    const int dx = std::min(std::abs(tip.left() - pointer.x()), std::abs(tip.right() + 1 - pointer.x()));
    const int dy = std::min(std::abs(tip.top() - pointer.y()), std::abs(tip.bottom() + 1 - pointer.y()));
    EXPECT_LE(dx, 17) << pointer.x() << " " << tip.x();
    EXPECT_LE(dy, 17) << pointer.y() << " " << tip.y();
  }
  EXPECT_GE(hovered, 2);
}

TEST_F(MapWindow, ZoomsFrameTheMapBesideTheLegendGrid) {
  map->show();
  QApplication::processEvents();
  auto* view = map->findChild<canvasview::CanvasWidget*>("MDraw1");
  auto* legend = map->findChild<grid::GridWidget*>("Spread1");
  ASSERT_TRUE(view && legend && legend->isVisible());
  const QRect grid = legend->geometry();
  const QRect shown(view->viewport()->mapTo(map.get(), QPoint(0, 0)), view->viewport()->size());
  // An object's drawn rectangle in pixels of the window.
  const auto drawn = [&](const canvas::CanvasObject& o) {
    const auto a = view->View().DrawingToPixel({double(o.bounds.left), double(o.bounds.top)});
    const auto b = view->View().DrawingToPixel({double(o.bounds.right), double(o.bounds.bottom)});
    return QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized().toAlignedRect().translated(
        shown.topLeft());
  };
  const std::set<Handle> legendItems = [&] {
    std::set<Handle> items;
    for (const auto* handles : {&map->Map().legendBoxes, &map->Map().legendLabels})
      for (Handle h : *handles)
        if (h != 0) items.insert(h);
    return items;
  }();
  ASSERT_EQ(legendItems.size(), 6u);
  // At opening, then after each display item that frames the map.
  for (const char* item : {"", "mnuAff_ZoomTout", "mnuAff_ZoomCentre"}) {
    SCOPED_TRACE(item);
    if (*item) Trigger(item);
    int elements = 0;
    for (const auto& [h, o] : M().Objects()) {
      if (o.hidden) continue;
      const QRect r = drawn(o);
      // The canvas's own legend is framed with the whole drawing area, shown beside the grid.
      const bool whole = !legendItems.contains(h) || std::string(item) == "mnuAff_ZoomTout";
      if (whole) {
        EXPECT_TRUE(shown.contains(r)) << h;
      }
      if (r.intersects(shown)) {
        EXPECT_FALSE(r.intersects(grid)) << h;
      }
      if (!legendItems.contains(h)) ++elements;
    }
    EXPECT_GT(elements, 20);
  }
}

}  // namespace
}  // namespace ombreval::curves
