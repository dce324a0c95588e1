// The design-storm editors on screen (offscreen platform): the storm lists open them through the
// registry, the Montana buttons and the list swap places, Escape brings the rows back, the menus
// reach the forms.
#include "rain/StormEditorWindows.h"
#include "platform/ui/TestApplication.h"

#include "rain/Caquot.h"
#include "rain/RainWindows.h"
#include "curves/trevanil/ScaleDialog.h"
#include "network/NetworkFixture.h"
#include "platform/grid/DialogGestures.h"
#include "platform/grid/GridGestures.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace ombreval::rain {
namespace {

using gestures::WhenShown;

using ui::testing::App;

// Each test starts with two Montana sets, M1 and M2, records with iName 102 that differ only in
// Id: both carry design Lyon, return period 10, Ca 6.1 and Cb -0.55, so any storm tied to either
// set reads those coefficients.
class StormEditorWindowsTest : public network::testing::NetworkFixture {
 protected:
  StormEditorWindowsTest() {
    // App() comes first, ahead of the AddObject calls and of any widget a test opens.
    App();
    for (const char* id : {"M1", "M2"})
      AddObject({0, 0, 10, 10}, {{"iName", "102"}, {"Id", id}, {"Design", "Lyon"},
                                 {"Pret", "10"}, {"Ca", "6.1"}, {"Cb", "-0.55"}});
  }
  // Takes the three editors out of the registry again, so a drawing callback that captured one
  // test's locals by reference is not left behind for the next test.
  ~StormEditorWindowsTest() override { UnregisterStormEditors(); }
  // Looks an action up by its object name, such as "mnSave"; findChild yields nullptr when no
  // action of the menu bar has that name.
  static QAction* Item(QMenuBar& menu, const char* name) {
    return menu.findChild<QAction*>(QString::fromLatin1(name));
  }
  // Adds a storm record whose Id and UsId are both id and whose iName is the kind code the storm
  // lists are opened with (105, 106 or 107 here), with iGroup -1.
  canvas::Handle Storm(const std::string& id, const std::string& kind) {
    return AddObject({0, 0, 10, 10},
                     {{"Id", id}, {"UsId", id}, {"iName", kind}, {"iGroup", "-1"}});
  }
  // Tag reads the current object, so this first makes h current; h stays current afterwards, a
  // side effect on any later canvas call.
  std::string TagOf(canvas::Handle h, const char* key) {
    canvas.SetCurrentObject(h);
    return canvas.Tag(key);
  }
};

// The simple triangle reached through its storm list: the Montana button of row 1 swaps that row
// for the list of sets and the window grows, Escape hides the list without choosing, a click on
// the list's second row brings M2 back in place at the former height, and the save writes the
// durations and the set's coefficients.
TEST_F(StormEditorWindowsTest, TheSimpleTriangleListOpensItsEditorWhoseListEscapeAndClickWork) {
  const canvas::Handle h = Storm("PST_1", "105");
  RegisterStormEditors(ctx, canvas, nullptr, {});
  bool edited = false;
  // The handlers nest: the list's handler arms the editor's handler before its button click opens
  // the editor, so it is in place when that modal window shows.
  WhenShown<StormListDialog>([&](StormListDialog& list) {
    WhenShown<TriangleStormDialog>([&](TriangleStormDialog& editor) {
      edited = true;
      EXPECT_EQ(editor.windowTitle(), QStringLiteral("Edition de la pluie  simple triangle"));
      EXPECT_EQ(editor.objectName(), QStringLiteral("frmPst_Plus"));
      EXPECT_TRUE(editor.ListView().isHidden());
      // The height with the Montana rows shown, compared once the list appears and again after a
      // set is chosen.
      const int before = editor.height();
      // The signal is emitted directly, as a click on column 6, row 1 of the first Montana row
      // would.
      emit editor.MontanaView(1).buttonClicked(6, 1);
      EXPECT_TRUE(editor.MontanaView(1).isHidden());
      EXPECT_FALSE(editor.ListView().isHidden());
      EXPECT_GT(editor.height(), before);
      // Escape is sent to the list grid; the window must stay open, so the key hides the list
      // instead of rejecting the dialog as QDialog's own Escape handling would.
      QTest::keyClick(&editor.ListView(), Qt::Key_Escape);
      EXPECT_TRUE(editor.isVisible());  // Escape closed the list, not the window
      EXPECT_TRUE(editor.ListView().isHidden());
      // Hiding the list chooses nothing: the first Montana row still holds no set name.
      EXPECT_TRUE(editor.Form().MontanaRow(1).Text(1, 1).isEmpty());
      emit editor.MontanaView(1).buttonClicked(6, 1);
      // Row 2 of the list is M2, as the IdMonta check after the run confirms; choosing it restores
      // the row and the former height.
      emit editor.ListView().cellClicked(1, 2);
      EXPECT_FALSE(editor.MontanaView(1).isHidden());
      EXPECT_EQ(editor.height(), before);
      QAbstractItemModel* durations = editor.TriangleView().model();
      // Model indices count from 0 while the grid's cells count from 1: index (0, 1) is the value
      // cell of the first duration, saved as Duree, and (1, 1) that of the second.
      durations->setData(durations->index(0, 1), QStringLiteral("60"), Qt::EditRole);
      durations->setData(durations->index(1, 1), QStringLiteral("20"), Qt::EditRole);
      // A save that succeeds closes the editor, so the button emission below returns and the list
      // can be rejected.
      Item(editor.Menu(), "mnSave")->trigger();
    });
    // Column 3 of the list's row 1 opens the editor on that storm; the emit returns only once the
    // modal editor has closed.
    emit list.GridView().buttonClicked(3, 1);
    list.reject();
  });
  // ShowStormList runs the list modally; the checks below read the tags the save left on the
  // storm.
  ShowStormList(ctx, canvas, 105, nullptr);
  EXPECT_TRUE(edited);
  EXPECT_EQ(TagOf(h, "Duree"), "60");
  EXPECT_EQ(TagOf(h, "IdMonta"), "M2");
  // Cb was never typed: the save copies it from the chosen set M2.
  EXPECT_EQ(TagOf(h, "Cb"), "-0.55");
}

// The double triangle opened straight on the hand-over's storm, without the registry: the intense
// Montana button opens the list under the intense heading, a choice fills only row 2, and a save
// with empty durations keeps the window open and writes nothing.
TEST_F(StormEditorWindowsTest, TheDoubleTrianglesIntenseButtonFillsTheIntenseRowOnly) {
  const canvas::Handle h = Storm("PDT_1", "106");
  // ShowTriangleStorm edits the storm the context names, so both the current element and the
  // hand-over's id point at PDT_1.
  ctx.currentElement = h;
  ctx.handOver.id = QStringLiteral("PDT_1");
  bool shown = false;
  WhenShown<TriangleStormDialog>([&](TriangleStormDialog& editor) {
    shown = true;
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Pluie de projet double triangle"));
    EXPECT_NE(Item(editor.Menu(), "mnQuit"), nullptr);
    emit editor.MontanaView(2).buttonClicked(6, 1);
    // While the list is shown, the first Montana row gives way too even though the second one's
    // button was clicked; the durations grid stays.
    EXPECT_TRUE(editor.MontanaView(1).isHidden());
    EXPECT_EQ(editor.ListHeading().text(),
              QStringLiteral("Coef de Montana pour l'épisode intense"));
    EXPECT_FALSE(editor.TriangleView().isHidden());
    // List row 1 is M1; it lands in the intense row (row 2) and leaves the total row empty.
    emit editor.ListView().cellClicked(1, 1);
    EXPECT_EQ(editor.Form().MontanaRow(2).Text(1, 1), QStringLiteral("M1"));
    EXPECT_TRUE(editor.Form().MontanaRow(1).Text(1, 1).isEmpty());
    Item(editor.Menu(), "mnSave")->trigger();  // refused: durations empty
    EXPECT_TRUE(editor.isVisible());
    // Quit closes the editor without saving, so ShowTriangleStorm returns.
    Item(editor.Menu(), "mnQuit")->trigger();
  });
  ShowTriangleStorm(ctx, canvas, 106, nullptr);
  EXPECT_TRUE(shown);
  ASSERT_EQ(ui.recorded.size(), 1u);
  // Nothing was saved: the set chosen on screen never reached the storm's IdInt.
  EXPECT_EQ(TagOf(h, "IdInt"), "");
}

// The double triangle opened from its list: the durations typed as the window opens, after a
// click on the first one, or with Tab, land one under the other; the Montana rows keep their
// sets.
TEST_F(StormEditorWindowsTest, TheDoubleTrianglesDurationsTypedLandOneUnderTheOther) {
  const canvas::Handle h = Storm("PDT_1", "106");
  // Both sets are given beforehand; the checks at the end show the typing left them as they were.
  canvas.SetTag("IdTot", "M1");
  canvas.SetTag("IdInt", "M2");
  RegisterStormEditors(ctx, canvas, nullptr, {});
  struct Case {
    const char* name;
    bool click;        // on the first duration first
    const char* keys;  // as gestures::Keys writes them
  };
  // Each case types the same three durations; "\r" is Return and "\t" Tab, and both must move the
  // entry down one cell, so 60, 30 and 20 go to DureeTot, DureeInt and Timax in row order.
  const Case cases[] = {
      {"typed as the window opens", false, "60\r30\r20\r"},
      {"after a click on the first duration", true, "60\r30\r20\r"},
      {"with Tab", true, "60\t30\t20\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The durations are emptied before each case, so a value saved by the case before cannot make
    // this one pass.
    for (const char* key : {"DureeTot", "DureeInt", "Timax"}) canvas.SetTag(key, "");
    bool edited = false;
    WhenShown<StormListDialog>([&](StormListDialog& list) {
      WhenShown<TriangleStormDialog>([&](TriangleStormDialog& editor) {
        edited = true;
        // Keys go to the focused widget, so the editor must be active first; the first case relies
        // on focus sitting on the first duration as the window opens.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
        // Column 2 is the value column and row 1 the first duration.
        if (c.click) grid::gestures::ClickCell(editor.TriangleView(), 2, 1);
        grid::gestures::Keys(editor, QString::fromLatin1(c.keys));
        Item(editor.Menu(), "mnSave")->trigger();
        // If the save was refused, the reject lets the modal editor return, so the test fails on
        // the tags below instead of blocking.
        if (editor.isVisible()) editor.reject();  // the save refused
      });
      grid::gestures::ClickCell(list.GridView(), 3, 1);
      list.reject();
    });
    ShowStormList(ctx, canvas, 106, nullptr);
    ASSERT_TRUE(edited);
    EXPECT_EQ(TagOf(h, "DureeTot"), "60");
    EXPECT_EQ(TagOf(h, "DureeInt"), "30");
    EXPECT_EQ(TagOf(h, "Timax"), "20");
    EXPECT_EQ(TagOf(h, "IdTot"), "M1");
    EXPECT_EQ(TagOf(h, "IdInt"), "M2");
  }
}

// The I(t) editor's menu in order, two rows added and filled, "&Visu" calling the drawing callback
// once, and the save writing the point count and the second intensity.
TEST_F(StormEditorWindowsTest, TheItEditorsMenusAddAndVisuAndSaveReachTheRecord) {
  QTemporaryDir work;
  // "&Visu" writes a page under the working folder; QTemporaryDir removes that folder when work
  // goes out of scope.
  ctx.workingFolder = work.path();
  const canvas::Handle h = Storm("PIT_1", "107");
  int drawn = 0;
  // The drawing window's scale dialog: "&Par défaut" finds the page as generated.
  RegisterStormEditors(ctx, canvas, nullptr, [&](QWidget* owner) {
    ++drawn;
    int result = curves::kScaleNew;
    curves::frmEchDef scales(ctx, result, owner);
    QTest::mouseClick(scales.Button(2), Qt::LeftButton);
    EXPECT_EQ(result, curves::kScaleDefault);
  });
  WhenShown<StormListDialog>([&](StormListDialog& list) {
    WhenShown<PitDialog>([&](PitDialog& editor) {
      EXPECT_EQ(editor.windowTitle(), QStringLiteral("Pluie de projet I(t)"));
      QStringList captions;
      for (QAction* action : editor.Menu().actions()) captions << action->text();
      EXPECT_EQ(captions, (QStringList{"&Visu", "&Ajouter", "&Insérer", "&Supprimer",
                                       "&Enregistrer"}));
      // Each "&Ajouter" adds one row; the two make the model rows 0 and 1 filled below.
      Item(editor.Menu(), "mnAdd")->trigger();
      Item(editor.Menu(), "mnAdd")->trigger();
      QAbstractItemModel* model = editor.GridView().model();
      // Model row 0 is point 1 (time 0, intensity 12) and row 1 is point 2 (time 30, intensity
      // 48), saved as X1, Y1, X2 and Y2.
      model->setData(model->index(0, 0), QStringLiteral("0"), Qt::EditRole);
      model->setData(model->index(0, 1), QStringLiteral("12"), Qt::EditRole);
      model->setData(model->index(1, 0), QStringLiteral("30"), Qt::EditRole);
      model->setData(model->index(1, 1), QStringLiteral("48"), Qt::EditRole);
      Item(editor.Menu(), "mnVisu")->trigger();
      Item(editor.Menu(), "mnSave")->trigger();
    });
    emit list.GridView().buttonClicked(3, 1);
    list.reject();
  });
  ShowStormList(ctx, canvas, 107, nullptr);
  EXPECT_EQ(drawn, 1);
  // gtest evaluates the streamed message only when the check fails, so front() is reached only
  // when a box exists.
  EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text.toStdString();
  EXPECT_EQ(TagOf(h, "NbPt"), "2");
  EXPECT_EQ(TagOf(h, "Y2"), "48");
}

// The I(t) table holds 100 points: a paste of 105 rows names the five it left out, "&Ajouter" and
// "&Insérer" add none past the hundredth and say so, and "&Enregistrer" saves the 100 points
// shown.
TEST_F(StormEditorWindowsTest, TheItTableHoldsAHundredPointsPastedOrAdded) {
  const canvas::Handle h = Storm("PIT_1", "107");
  RegisterStormEditors(ctx, canvas, nullptr, {});
  QString clipboard;
  for (int i = 0; i < 105; ++i) clipboard += QString::number(i) + QStringLiteral("\t10\r\n");
  ui.setClipboardText(clipboard);
  bool edited = false;
  WhenShown<StormListDialog>([&](StormListDialog& list) {
    WhenShown<PitDialog>([&](PitDialog& editor) {
      edited = true;
      ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
      // One row is added so that a cell exists at column 1, row 1 to click and paste into.
      grid::gestures::ClickMenu(editor.Menu(), "mnAdd");
      grid::gestures::ClickCell(editor.GridView(), 1, 1);
      grid::gestures::Press(editor.GridView(), Qt::Key_V, Qt::ControlModifier);
      // The table stops at 100 rows, whatever the paste held.
      EXPECT_EQ(editor.Form().Spread1().MaxRows(), 100);
      const auto boxes = ui.boxes();
      ASSERT_EQ(boxes.size(), 1u) << "the rows past the table, dropped unsaid";
      EXPECT_EQ(boxes[0].title, QStringLiteral("Erreur de saisie"));
      for (int row = 101; row <= 105; ++row) {
        EXPECT_TRUE(boxes[0].text.contains(
            QStringLiteral("ligne ") + QString::number(row) + QStringLiteral(" : \"") +
            QString::number(row - 1) +
            QStringLiteral("\", \"10\" au-delà de la dernière ligne (100 lignes au plus)")))
            << boxes[0].text.toStdString();
      }
      // Each command at the limit says so, where it once added nothing in silence.
      grid::gestures::ClickMenu(editor.Menu(), "mnAdd");
      // At 100 rows, "&Ajouter" and then "&Insérer" at row 50 each raise their own box; with the
      // paste's box that makes three.
      grid::gestures::ClickCell(editor.GridView(), 1, 50);
      grid::gestures::ClickMenu(editor.Menu(), "mnIns");
      EXPECT_EQ(editor.Form().Spread1().MaxRows(), 100);
      const auto said = ui.boxes();
      ASSERT_EQ(said.size(), 3u) << "a command at the limit, unsaid";
      for (std::size_t i = 1; i < 3; ++i) {
        EXPECT_EQ(said[i].title, QStringLiteral("Pluie de projet I(t)"));
        EXPECT_EQ(said[i].text, QStringLiteral("Une pluie de projet I(t) est limitée à 100 points."));
      }
      // The save at 100 points raises no further box, as the count checked after the run shows.
      grid::gestures::ClickMenu(editor.Menu(), "mnSave");
      if (editor.isVisible()) editor.reject();  // the save refused
    });
    grid::gestures::ClickCell(list.GridView(), 3, 1);
    list.reject();
  });
  ShowStormList(ctx, canvas, 107, nullptr);
  ASSERT_TRUE(edited);
  EXPECT_EQ(ui.boxes().size(), 3u) << "a box at the save";
  // Row 100 holds time 99 and no X101 is written, so exactly the 100 rows shown were saved.
  EXPECT_EQ(TagOf(h, "NbPt"), "100");
  EXPECT_EQ(TagOf(h, "X100"), "99");
  EXPECT_EQ(TagOf(h, "X101"), "");
}

// A French keyboard types "," as the decimal point: the durations of a simple triangle and the
// points of an I(t) storm keep their decimals, where the leading number once dropped them
// (12,5 mm/h saved as 12).
TEST_F(StormEditorWindowsTest, ADecimalCommaTypedKeepsTheDecimals) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  const canvas::Handle pst = Storm("PST_1", "105");
  // The simple triangle is given set M1, and its case expects IdMonta M1 back after the save.
  canvas.SetTag("IdMonta", "M1");
  const canvas::Handle pit = Storm("PIT_1", "107");
  RegisterStormEditors(ctx, canvas, nullptr, {});
  struct Step {
    int col;
    int row;
    const char* keys;  // as gestures::Keys writes them
  };
  struct Case {
    const char* name;
    int kind;
    canvas::Handle storm;
    std::vector<Step> steps;
    std::vector<std::pair<const char*, const char*>> tags;
  };
  // Each case types decimals with a comma and expects the saved tag with a point: "62,5" in the
  // first duration becomes Duree 62.5.
  const Case cases[] = {
      {"simple triangle durations", 105, pst, {{2, 1, "62,5\r"}, {2, 2, "7,5\r"}},
       {{"Duree", "62.5"}, {"Timax", "7.5"}, {"IdMonta", "M1"}}},
      {"I(t) points", 107, pit,
       {{1, 1, "0\r"}, {2, 1, "12,5\r"}, {1, 2, "30,5\r"}, {2, 2, "48,25\r"}},
       {{"NbPt", "2"}, {"Y1", "12.5"}, {"X2", "30.5"}, {"Y2", "48.25"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A failed ASSERT inside the lambda returns from the lambda only; the caller still saves, and
    // the tag checks then report the failure.
    const auto type = [&c](QDialog& editor, grid::GridWidget& grid) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
      for (const Step& s : c.steps) {
        // Each step clicks its cell, column first and then row, and types keys that end in Return.
        grid::gestures::ClickCell(grid, s.col, s.row);
        grid::gestures::Keys(grid, QString::fromLatin1(s.keys));
      }
    };
    bool edited = false;
    WhenShown<StormListDialog>([&](StormListDialog& list) {
      // The case's kind decides which editor the list's handler waits for.
      if (c.kind == 105) {
        WhenShown<TriangleStormDialog>([&](TriangleStormDialog& editor) {
          edited = true;
          type(editor, editor.TriangleView());
          Item(editor.Menu(), "mnSave")->trigger();
          if (editor.isVisible()) editor.reject();  // the save refused
        });
      } else {
        WhenShown<PitDialog>([&](PitDialog& editor) {
          edited = true;
          // The two points typed below need two rows, so two are added first.
          Item(editor.Menu(), "mnAdd")->trigger();
          Item(editor.Menu(), "mnAdd")->trigger();
          type(editor, editor.GridView());
          Item(editor.Menu(), "mnSave")->trigger();
          if (editor.isVisible()) editor.reject();  // the save refused
        });
      }
      grid::gestures::ClickCell(list.GridView(), 3, 1);
      list.reject();
    });
    ShowStormList(ctx, canvas, c.kind, nullptr);
    ASSERT_TRUE(edited);
    // The key is streamed into the message so a failure names the tag.
    for (const auto& [key, value] : c.tags) EXPECT_EQ(TagOf(c.storm, key), value) << key;
  }
  // No case may raise a box, neither at a cell nor at a save; the streamed front() is evaluated
  // only on failure.
  EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text.toStdString();
}

// Every number of a design storm is taken whole and as the storm file holds it: a text, a number
// followed by a text, two decimal commas or a number beyond a double, typed after a click on its
// cell, is refused at the cell with the grid's box naming it, and so is a value the file would
// round (durations and I(t) points keep 2 decimals: "240,555" was written 240.56) or a duration
// below 0; the cell keeps its value, and the storm every
// value it had, where the leading number once saved "abc" as 0 and "1,2,3" as 1.2.
TEST_F(StormEditorWindowsTest, ATextThatIsNoNumberOrThatTheFileWouldRoundIsRefusedAndTheStormKept) {
  const canvas::Handle pst = Storm("PST_1", "105");
  // The three storms begin with complete values and their sets, so the tag snapshot taken per case
  // has something to lose.
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"Duree", "60"}, {"Timax", "20"}, {"IdMonta", "M1"}, {"Design", "Lyon"},
           {"Pret", "10"}, {"Ca", "6.1"}, {"Cb", "-0.55"}})
    canvas.SetTag(key, value);
  const canvas::Handle pdt = Storm("PDT_1", "106");
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"DureeTot", "240"}, {"DureeInt", "30"}, {"Timax", "120"}, {"IdTot", "M1"},
           {"IdInt", "M2"}})
    canvas.SetTag(key, value);
  const canvas::Handle pit = Storm("PIT_1", "107");
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"NbPt", "2"}, {"X1", "0"}, {"Y1", "12"}, {"X2", "30"}, {"Y2", "48"}})
    canvas.SetTag(key, value);
  struct Case {
    int kind;
    canvas::Handle storm;
    int grid;  // 0: the durations (or the I(t) points)
    int col;
    int row;
    const char* typed;
    const char* box;
  };
  // Each case gives the cell, the text typed and the expected box: the row's heading, the column,
  // "\r", then the reason; "240,555" has three decimals where the cell keeps 2, and "-5" falls
  // below the range 0.00 to 999999.99.
  const Case cases[] = {
      {105, pst, 0, 2, 1, "abc",
       "Durée totale de la précipitation (mn)=, colonne 'Valeur'\r\"abc\" n'est pas un nombre"},
      {105, pst, 0, 2, 1, "240,555",
       "Durée totale de la précipitation (mn)=, colonne 'Valeur'\r240,555 : trop de décimales, la "
       "cellule en garde 2"},
      {106, pdt, 0, 2, 2, "-5",
       "Durée de l'épisode intense (mn)=, colonne 'Valeur'\r-5 hors limites : de 0.00 à "
       "999999.99"},
      {105, pst, 0, 2, 2, "20abc",
       "Instant du pic pluvieux (mn)=, colonne 'Valeur'\r\"20abc\" n'est pas un nombre"},
      {106, pdt, 0, 2, 1, "1,2,3",
       "Durée totale de l'épisode pluvieux (mn)=, colonne 'Valeur'\r\"1,2,3\" n'est pas un "
       "nombre"},
      {106, pdt, 0, 2, 1, "1e999",
       "Durée totale de l'épisode pluvieux (mn)=, colonne 'Valeur'\r\"1e999\" n'est pas un "
       "nombre"},
      {107, pit, 0, 2, 1, "abc", "ligne 1, colonne 'Intensité (mm/h)'\r\"abc\" n'est pas un nombre"},
      {107, pit, 0, 1, 2, "20abc", "ligne 2, colonne 'Temps (mn)'\r\"20abc\" n'est pas un nombre"},
      {107, pit, 0, 2, 2, "1,2,3",
       "ligne 2, colonne 'Intensité (mm/h)'\r\"1,2,3\" n'est pas un nombre"},
      {107, pit, 0, 2, 2, "1e999",
       "ligne 2, colonne 'Intensité (mm/h)'\r\"1e999\" n'est pas un nombre"},
  };
  RegisterStormEditors(ctx, canvas, nullptr, {});
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.kind) + " " + c.typed);
    // Boxes are cleared per case, so exactly the one this case raises is counted.
    ui.clear();
    canvas.SetCurrentObject(c.storm);
    std::vector<std::pair<std::string, std::string>> before;
    // Every tag of the storm, in order, is taken before the edit and compared after it.
    for (int i = 0; i < canvas.TagCount(); ++i)
      before.emplace_back(canvas.TagKey(i), canvas.TagValue(i));
    const auto typeAndSave = [&](QDialog& editor, grid::GridWidget& grid, QMenuBar&) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
      // The cell's text before typing, which must survive the refused entry unchanged.
      const QString kept = grid.Model().Text(c.col, c.row);
      grid::gestures::ClickCell(grid, c.col, c.row);
      grid::gestures::Keys(grid, QString::fromLatin1(c.typed) + QStringLiteral("\r"));
      EXPECT_EQ(grid.Model().Text(c.col, c.row), kept);
      // The editor is dismissed without saving; the snapshot check below then confirms the storm's
      // tags are all unchanged.
      editor.reject();
    };
    bool edited = false;
    WhenShown<StormListDialog>([&](StormListDialog& list) {
      // Only kind 107 opens the I(t) editor; the triangle kinds open the triangle editor, where
      // c.grid picks the durations grid or a Montana row.
      if (c.kind == 107) {
        WhenShown<PitDialog>([&](PitDialog& editor) {
          edited = true;
          typeAndSave(editor, editor.GridView(), editor.Menu());
        });
      } else {
        WhenShown<TriangleStormDialog>([&](TriangleStormDialog& editor) {
          edited = true;
          typeAndSave(editor, c.grid == 0 ? editor.TriangleView() : editor.MontanaView(c.grid),
                      editor.Menu());
        });
      }
      grid::gestures::ClickCell(list.GridView(), 3, 1);
      list.reject();
    });
    ShowStormList(ctx, canvas, c.kind, nullptr);
    ASSERT_TRUE(edited);
    const auto boxes = ui.boxes();
    // A refused entry must raise exactly one box, titled "Erreur de saisie".
    ASSERT_EQ(boxes.size(), 1u) << "the text saved in silence";
    EXPECT_EQ(boxes[0].title, QStringLiteral("Erreur de saisie"));
    // The expected text is the case's text with "\rLa cellule garde sa valeur." appended.
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.box) + QStringLiteral("\rLa cellule garde sa valeur."));
    canvas.SetCurrentObject(c.storm);
    std::vector<std::pair<std::string, std::string>> after;
    for (int i = 0; i < canvas.TagCount(); ++i)
      after.emplace_back(canvas.TagKey(i), canvas.TagValue(i));
    EXPECT_EQ(after, before);
  }
}

// A Montana set has one home, its record: the design storms' windows show the set's values,
// not a storm's copy of them, and their Montana cells take no typing, as the Caquot window's.
// A storm holding another copy (an older drawing, the tag editor) shows and saves the set's.
TEST_F(StormEditorWindowsTest, TheStormWindowsShowTheMontanaSetsValuesAndTakeNoTyping) {
  const canvas::Handle pdt = Storm("PDT_1", "106");
  // The storm holds its own copies of both sets' values; its intense copy has Ca 16.25 while set
  // M2 holds 6.1.
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"DureeTot", "240"}, {"DureeInt", "30"}, {"Timax", "120"}, {"IdTot", "M1"},
           {"DesignTot", "Lyon"}, {"PretTot", "10"}, {"CaTot", "6.1"}, {"CbTot", "-0.55"},
           {"IdInt", "M2"}, {"DesignInt", "Lyon"}, {"PretInt", "10"}, {"CaInt", "16.25"},
           {"CbInt", "-0.55"}})
    canvas.SetTag(key, value);
  // A Caquot storm (kind 104) tied to M2, whose own copy also says Ca 16.25.
  const canvas::Handle caq = Storm("CAQ_1", "104");
  for (const auto& [key, value] : std::vector<std::pair<std::string, std::string>>{
           {"IdMonta", "M2"}, {"Design", "Lyon"}, {"Pret", "10"}, {"Ca", "16.25"}, {"Cb", "-0.55"}})
    canvas.SetTag(key, value);
  RegisterStormEditors(ctx, canvas, nullptr, {});
  ui.clear();
  QString shown = QStringLiteral("<no window>");
  QString kept;
  bool saved = false;
  WhenShown<StormListDialog>([&](StormListDialog& list) {
    WhenShown<TriangleStormDialog>([&](TriangleStormDialog& editor) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
      grid::GridWidget& intense = editor.MontanaView(2);
      // Cell column 4, row 1 of the intense row shows Ca, as the checks against 6.1 after the run
      // show.
      shown = intense.Model().Text(4, 1);
      grid::gestures::ClickCell(intense, 4, 1);
      // The typed "9" must be refused with a box naming the cell as not editable, leaving 6.1 in
      // place.
      grid::gestures::Keys(intense, QStringLiteral("9"));
      kept = intense.Model().Text(4, 1);
      Item(editor.Menu(), "mnSave")->trigger();
      // A save that succeeds closes the editor, so a window still shown means the save was
      // refused.
      saved = !editor.isVisible();
      if (!saved) editor.reject();
    });
    grid::gestures::ClickCell(list.GridView(), 3, 1);
    list.reject();
  });
  ShowStormList(ctx, canvas, 106, nullptr);
  // 6.1 is set M2's Ca, not the storm's copy of 16.25.
  EXPECT_EQ(shown, QStringLiteral("6.1"));
  EXPECT_EQ(kept, QStringLiteral("6.1"));
  ASSERT_EQ(ui.boxes().size(), 1u) << "typed in silence";
  EXPECT_TRUE(ui.boxes()[0].text.contains(QStringLiteral("cellule non modifiable")))
      << ui.boxes()[0].text.toStdString();
  EXPECT_TRUE(saved);
  // The save writes the set's Ca into both copies; CaTot was already 6.1 from M1 and stays so.
  EXPECT_EQ(TagOf(pdt, "CaInt"), "6.1");
  EXPECT_EQ(TagOf(pdt, "CaTot"), "6.1");

  // The Caquot window shows the set's values too.
  ctx.currentElement = caq;
  // The Caquot form is pointed at CAQ_1 through the context, loaded without a window, and its
  // Montana grid read.
  ctx.handOver.id = QStringLiteral("CAQ_1");
  frmCaq_Plus caquot(ctx, canvas);
  caquot.Load();
  EXPECT_EQ(caquot.SSMontana().Text(4, 1), QStringLiteral("6.1"));
}

// A time typed with a decimal comma in the I(t) editor is the same number for "&Visu" (the curve
// file the drawing window reads) as for "&Enregistrer".
TEST_F(StormEditorWindowsTest, ADecimalCommaTypedIsTheSameNumberForVisuAndTheSave) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  const canvas::Handle h = Storm("PIT_1", "107");
  QByteArray curve;
  // The callback runs when "&Visu" calls it, so it reads xy.crb as that command left it in the
  // context's own work folder.
  RegisterStormEditors(ctx, canvas, nullptr, [&](QWidget*) {
    QFile file(ctx.OwnWorkFolder() + QStringLiteral("/xy.crb"));
    if (file.open(QIODevice::ReadOnly)) curve = file.readAll();
  });
  bool edited = false;
  WhenShown<StormListDialog>([&](StormListDialog& list) {
    WhenShown<PitDialog>([&](PitDialog& editor) {
      edited = true;
      ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
      grid::gestures::ClickMenu(editor.Menu(), "mnAdd");
      grid::gestures::ClickMenu(editor.Menu(), "mnAdd");
      grid::GridWidget& grid = editor.GridView();
      grid::gestures::ClickCell(grid, 1, 1);
      grid::gestures::Keys(grid, QStringLiteral("0\r"));
      grid::gestures::ClickCell(grid, 2, 1);
      grid::gestures::Keys(grid, QStringLiteral("12\r"));
      grid::gestures::ClickCell(grid, 1, 2);
      // The second time is typed with a comma; both the curve file and X2 must hold 20.5.
      grid::gestures::Keys(grid, QStringLiteral("20,5\r"));
      grid::gestures::ClickCell(grid, 2, 2);
      grid::gestures::Keys(grid, QStringLiteral("48\r"));
      grid::gestures::ClickMenu(editor.Menu(), "mnVisu");
      grid::gestures::ClickMenu(editor.Menu(), "mnSave");
      if (editor.isVisible()) editor.reject();  // the save refused
    });
    grid::gestures::ClickCell(list.GridView(), 3, 1);
    list.reject();
  });
  ShowStormList(ctx, canvas, 107, nullptr);
  ASSERT_TRUE(edited);
  EXPECT_EQ(TagOf(h, "X2"), "20.5");
  // An empty curve means the file was missing or empty when the callback ran.
  ASSERT_FALSE(curve.isEmpty());
  EXPECT_TRUE(curve.contains("20.5")) << curve.toStdString();
}

}  // namespace
}  // namespace ombreval::rain
