// The rain library windows on screen (offscreen platform): the menus reach the forms, the grid's
// edits reach the canvas, a pick answers through the hand-over.
#include "rain/RainWindows.h"
#include "platform/ui/TestApplication.h"

#include "network/CoordinateTransform.h"
#include "network/ElementFactory.h"
#include "network/NetworkFixture.h"
#include "platform/grid/DialogGestures.h"
#include "platform/grid/GridGestures.h"
#include "platform/grid/TestPrinting.h"
#include "platform/grid/TypedNumber.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ombreval::rain {
namespace {

using gestures::WhenShown;

using ui::testing::App;

class RainWindowsTest : public network::testing::NetworkFixture {
 protected:
  RainWindowsTest() { App(); }
  static QAction* Item(QMenuBar& menu, const char* name) {
    return menu.findChild<QAction*>(QString::fromLatin1(name));
  }

  // The Montana set M1 the Montana window opens on.
  canvas::Handle AddMontanaSet() {
    return AddObject({0, 0, 10, 10}, {{"iName", "102"}, {"Id", "M1"}, {"Design", "Lyon"},
                                      {"Pret", "10"}, {"Ca", "5.9"}, {"Cb", "0.6"}});
  }
  // The gauge event E1 of two gauges in service, P1 and P2: its state row and one row at time 0.
  canvas::Handle AddGaugeEvent() {
    AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P1"}, {"libell", "P1"}});
    AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P2"}, {"libell", "P2"}});
    return AddObject({0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E1"}, {"iModePluie", "1"},
                                      {"NbPt", "2"}, {"Pt1", "Etat pluvio ->\t1\t1"},
                                      {"Pt2", "0\t0\t0"}});
  }

  // The design storm's action circle of the radius given on a calibrated drawing, current.
  canvas::Handle AddActionCircle(const char* radius) {
    network::CalageFromPts(ctx.calibration, {{{1000, 5000}, {2000, 5000}, {1000, 4000}}},
                           {{{0, 0}, {1000, 0}, {0, 1000}}});
    canvas.SetCurrentObject(canvas::kTemplate);
    const canvas::Handle circle =
        canvas.AddPrimitive(canvas::ObjectType::Ellipse, {100, 100, 300, 300});
    network::SetRayonTags(ctx.calibration, canvas, circle);
    canvas.SetCurrentObject(circle);
    canvas.SetTag("Rayon", radius);
    return circle;
  }
  // The action radius window shown and active: its grid, null when it never gets the keyboard.
  static grid::GridWidget* ShowActionRadius(ActionRadiusDialog& dialog) {
    dialog.show();
    dialog.activateWindow();
    if (!QTest::qWaitForWindowActive(&dialog)) return nullptr;
    return dialog.findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
  }

  enum class Window { Montana, Heights };
  // Opens the Montana sets, or the heights of the first gauge event (in a new row unless
  // `newRow` is false), lets `type` type into the grid, then saves through the menus; a window
  // that refused is closed.
  void TypeAndSave(Window window, const std::function<void(grid::GridWidget&)>& type,
                   bool newRow = true) {
    if (window == Window::Montana) {
      WhenShown<MontanaDialog>([&](MontanaDialog& dialog) {
        type(dialog.GridView());
        Item(dialog.Menu(), "mnSave")->trigger();
        if (dialog.isVisible()) dialog.reject();  // the save refused
      });
      ShowMontana(ctx, canvas, nullptr);
      return;
    }
    WhenShown<GaugeEventsDialog>([&](GaugeEventsDialog& list) {
      WhenShown<HeightGridDialog>([&](HeightGridDialog& heights) {
        if (newRow) Item(heights.Menu(), "mnAdd")->trigger();
        type(heights.GridView());
        Item(heights.Menu(), "mnSave")->trigger();
        if (heights.isVisible()) heights.reject();  // the heights refused
      });
      grid::gestures::ClickCell(list.GridView(), 4, 1);
      Item(list.Menu(), "mnSave")->trigger();
      if (list.isVisible()) list.reject();
    });
    ShowGaugeEvents(ctx, canvas, nullptr);
  }
};

TEST_F(RainWindowsTest, ThePickerShowsOkSelectionAndHandsThePickedRainOver) {
  AddObject({0, 0, 10, 10}, {{"Id", "P1"}, {"UsId", "Orage"}, {"iName", "103"}, {"iMode", "1"}});
  AddObject({0, 0, 10, 10}, {{"Id", "CAQ_1"}, {"UsId", "Décennale"}, {"iName", "104"}});
  bool shown = false;
  WhenShown<RainListDialog>([&](RainListDialog& dialog) {
    shown = true;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Liste des pluies"));
    QAction* select = Item(dialog.Menu(), "mnuSelect");
    ASSERT_NE(select, nullptr);
    EXPECT_EQ(select->text(), QStringLiteral("&Ok_Sélection"));
    EXPECT_TRUE(select->isVisible());
    EXPECT_TRUE(dialog.GridView().isColumnHidden(2) || dialog.GridView().columnWidth(2) == 0);
    dialog.GridView().setCurrentIndex(dialog.GridView().model()->index(1, 0));
    select->trigger();
  });
  ShowRainList(ctx, canvas, nullptr);
  ASSERT_TRUE(shown);
  EXPECT_EQ(ctx.handOver.status, QStringLiteral("ScnPluieSelected"));
  EXPECT_EQ(ctx.handOver.text, (std::array<QString, 4>{"CAQ_1", "Décennale", "104", ""}));

  WhenShown<RainListDialog>([](RainListDialog& dialog) { dialog.reject(); });  // Escape
  ShowRainList(ctx, canvas, nullptr);
  EXPECT_TRUE(ctx.handOver.status.isEmpty());
}

// The rain list's cells take no typing: the value picked is the row clicked, and it is the one
// handed over by "&Ok_Sélection" clicked or pressed with Alt+O, by Enter and by a double click;
// Escape and the window's X hand nothing over.
TEST_F(RainWindowsTest, TheRainListHandsOverTheRowClickedByEveryCommand) {
  AddObject({0, 0, 10, 10}, {{"Id", "P1"}, {"UsId", "Orage"}, {"iName", "103"}, {"iMode", "1"}});
  AddObject({0, 0, 10, 10}, {{"Id", "CAQ_1"}, {"UsId", "Décennale"}, {"iName", "104"}});
  enum class Command { SelectClicked, SelectAltKey, Enter, DoubleClick, Escape, Closed };
  const struct {
    const char* name;
    Command command;
    const char* status;
    const char* rain;
  } cases[] = {
      {"Ok_Sélection clicked", Command::SelectClicked, "ScnPluieSelected", "CAQ_1"},
      {"Ok_Sélection pressed with Alt+O", Command::SelectAltKey, "ScnPluieSelected", "CAQ_1"},
      {"Enter", Command::Enter, "ScnPluieSelected", "CAQ_1"},
      {"a double click", Command::DoubleClick, "ScnPluieSelected", "CAQ_1"},
      {"Escape", Command::Escape, "", ""},
      {"the window closed by its X", Command::Closed, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ctx.handOver.text = {};
    bool closed = false;
    WhenShown<RainListDialog>([&](RainListDialog& dialog) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      grid::GridWidget& grid = dialog.GridView();
      grid::gestures::ClickCell(grid, 2, 2);
      switch (c.command) {
        case Command::SelectClicked: grid::gestures::ClickMenu(dialog.Menu(), "mnuSelect"); break;
        case Command::SelectAltKey: grid::gestures::PressAlt(dialog, 'o'); break;
        case Command::Enter: grid::gestures::Press(dialog, Qt::Key_Return); break;
        case Command::DoubleClick:
          QTest::mouseDClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(2, 2).center());
          break;
        case Command::Escape: grid::gestures::Press(dialog, Qt::Key_Escape); break;
        case Command::Closed: dialog.close(); break;
      }
      closed = !dialog.isVisible();
      if (!closed) dialog.reject();
    });
    ShowRainList(ctx, canvas, nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ctx.handOver.status, QString::fromLatin1(c.status));
    EXPECT_EQ(ctx.handOver.text[0], QString::fromLatin1(c.rain));
  }
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(RainWindowsTest, MontanaRenameTypedInTheGridReachesTheStormsAndSaveCloses) {
  AddObject({0, 0, 10, 10},
            {{"iName", "102"}, {"Id", "M1"}, {"Design", "Lyon"}, {"Pret", "10"}, {"Ca", "5.9"},
             {"Cb", "0.6"}});
  const canvas::Handle caq =
      AddObject({0, 0, 10, 10}, {{"iGroup", "-1"}, {"iName", "104"}, {"IdMonta", "M1"}});
  int result = -1;
  WhenShown<MontanaDialog>([&](MontanaDialog& dialog) {
    QAbstractItemModel* model = dialog.GridView().model();
    model->setData(model->index(0, 0), QStringLiteral("M9"), Qt::EditRole);
    model->setData(model->index(0, 3), QStringLiteral("6.5"), Qt::EditRole);
    Item(dialog.Menu(), "mnSave")->trigger();
    result = dialog.result();
  });
  ShowMontana(ctx, canvas, nullptr);
  EXPECT_EQ(result, QDialog::Accepted);
  canvas.SetCurrentObject(caq);
  EXPECT_EQ(canvas.Tag("IdMonta"), "M9");
  EXPECT_EQ(canvas.Tag("Ca"), "6.5");
}

// Every storm library's menu reads "&Enregistrer": the two triangle-rain lists once showed a
// misspelt caption.
TEST_F(RainWindowsTest, EveryStormListMenuSpellsItsSaveCommandAlike) {
  struct Case {
    int kind;
    const char* title;
  };
  const Case cases[] = {{104, "Pluie Caquot (CAQ)"},
                        {105, "Bibliothèque Pluie Simple Triangle (PST)"},
                        {106, "Bibliothèque Pluie Double Triangle (PDT)"},
                        {107, "Bibliothèque de la Pluie Synthétique (PIT)"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    QStringList shownTexts;
    WhenShown<StormListDialog>([&](StormListDialog& list) {
      EXPECT_EQ(list.windowTitle(), QString::fromUtf8(c.title));
      for (const QAction* action : list.Menu().actions()) shownTexts << action->text();
      list.reject();
    });
    ShowStormList(ctx, canvas, c.kind, nullptr);
    EXPECT_EQ(shownTexts, (QStringList{"&Ajouter", "&Insérer", "&Supprimer", "&Enregistrer",
                                       "&Fermer"}));
    EXPECT_FALSE(shownTexts.contains(QStringLiteral("&Enregister")));
  }
}

TEST_F(RainWindowsTest, TheCaquotListOpensTheEditorWhoseButtonShowsTheSetsAndAClickPicksOne) {
  AddObject({0, 0, 10, 10}, {{"iName", "102"}, {"Id", "M1"}, {"Design", "Lyon"},
                             {"Pret", "10"}, {"Ca", "5.9"}, {"Cb", "0.6"}});
  AddObject({0, 0, 10, 10}, {{"Id", "CAQ_1"}, {"UsId", "CAQ_1"}, {"iName", "104"},
                             {"iGroup", "-1"}});
  StormEditors()[104] = [this] { ShowCaquot(ctx, canvas, nullptr); };
  bool edited = false;
  WhenShown<StormListDialog>([&](StormListDialog& list) {
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Pluie Caquot (CAQ)"));
    WhenShown<CaquotDialog>([&](CaquotDialog& editor) {
      edited = true;
      EXPECT_TRUE(editor.ListView().isHidden());
      const int before = editor.height();
      emit editor.MontanaView().buttonClicked(6, 1);
      EXPECT_TRUE(editor.MontanaView().isHidden());
      emit editor.ListView().cellClicked(1, 1);
      EXPECT_FALSE(editor.MontanaView().isHidden());
      EXPECT_GE(editor.height(), before);
      Item(editor.Menu(), "mnSave")->trigger();
    });
    emit list.GridView().buttonClicked(3, 1);
    list.reject();
  });
  ShowStormList(ctx, canvas, 104, nullptr);
  StormEditors().erase(104);
  EXPECT_TRUE(edited);
  canvas.SetCurrentObject(canvas.FindAllByTag("Id", "CAQ_1").at(0));
  EXPECT_EQ(canvas.Tag("IdMonta"), "M1");
  EXPECT_EQ(canvas.Tag("Ca"), "5.9");
}

// The Caquot editor's cells take no typing: the value picked is the set clicked in the list its
// "..." button shows, and it is the one "&Enregistrer" stores, clicked or pressed with Alt+E;
// "&Fermer" and the window's X store nothing.
TEST_F(RainWindowsTest, TheCaquotSetPickedIsWhatTheSaveStoresClickedOrPressed) {
  for (const char* id : {"M1", "M2"}) {
    AddObject({0, 0, 10, 10}, {{"iName", "102"}, {"Id", id}, {"Design", "Lyon"}, {"Pret", "10"},
                               {"Ca", "5.9"}, {"Cb", "0.6"}});
  }
  const canvas::Handle storm = AddObject(
      {0, 0, 10, 10}, {{"Id", "CAQ_1"}, {"UsId", "CAQ_1"}, {"iName", "104"}, {"iGroup", "-1"}});
  ctx.currentElement = storm;
  ctx.handOver.id = QStringLiteral("CAQ_1");
  enum class Command { SaveClicked, SaveAltKey, CloseClicked, Closed };
  const struct {
    const char* name;
    Command command;
    const char* kept;
  } cases[] = {
      {"Enregistrer clicked", Command::SaveClicked, "M2"},
      {"Enregistrer pressed with Alt+E", Command::SaveAltKey, "M2"},
      {"Fermer clicked", Command::CloseClicked, "M1"},
      {"the window closed by its X", Command::Closed, "M1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(storm);
    canvas.SetTag("IdMonta", "M1");
    bool closed = false;
    WhenShown<CaquotDialog>([&](CaquotDialog& editor) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
      grid::gestures::ClickCell(editor.MontanaView(), 6, 1);
      ASSERT_FALSE(editor.ListView().isHidden());
      grid::gestures::ClickCell(editor.ListView(), 1, 2);
      ASSERT_FALSE(editor.MontanaView().isHidden());
      switch (c.command) {
        case Command::SaveClicked: grid::gestures::ClickMenu(editor.Menu(), "mnSave"); break;
        case Command::SaveAltKey: grid::gestures::PressAlt(editor, 'e'); break;
        case Command::CloseClicked: grid::gestures::ClickMenu(editor.Menu(), "mnClose"); break;
        case Command::Closed: editor.close(); break;
      }
      closed = !editor.isVisible();
      if (!closed) editor.reject();
    });
    ShowCaquot(ctx, canvas, nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(TagOf(storm, "IdMonta"), c.kept);
  }
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(RainWindowsTest, TheEventListOpensTheHeightGridOfItsRowAndTheSaveTakesItsHeights) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P1"}, {"libell", "P1"}});
  AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P2"}, {"libell", "P2"}});
  const canvas::Handle ev = AddObject(
      {0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E1"}, {"iModePluie", "1"}, {"NbPt", "2"},
                       {"Pt1", "Etat pluvio ->\t1\t0"}, {"Pt2", "0\t0\t"}});
  QString title;
  bool titleFits = false;
  QStringList stateCaptions;
  WhenShown<GaugeEventsDialog>([&](GaugeEventsDialog& list) {
    WhenShown<HeightGridDialog>([&](HeightGridDialog& heights) {
      title = heights.windowTitle();
      // The gauge-state row: a check box per gauge, each captioned " marche".
      const QAbstractItemModel& cells = *heights.GridView().model();
      for (int col = 1; col < cells.columnCount(); ++col)
        stateCaptions << cells.index(0, col).data().toString();
      // Room for the whole title beside the frame's buttons.
      titleFits = heights.width() >= heights.fontMetrics().horizontalAdvance(title) + 100;
      heights.Form().Add();
      heights.Form().Grid().SetText(1, 3, "10");
      heights.Form().Grid().SetText(2, 3, "4");
      Item(heights.Menu(), "mnSave")->trigger();
    });
    emit list.GridView().buttonClicked(4, 1);
    Item(list.Menu(), "mnSave")->trigger();
  });
  ShowGaugeEvents(ctx, canvas, nullptr);
  EXPECT_EQ(title, QStringLiteral("Evénement E1 - courbe des hauteurs cumulées H(t)"));
  EXPECT_TRUE(titleFits);
  EXPECT_EQ(stateCaptions, (QStringList{" marche", " marche"}));
  canvas.SetCurrentObject(ev);
  EXPECT_EQ(canvas.Tag("NbPt"), "3");
  EXPECT_EQ(canvas.Tag("Pt3"), "10\t4");  // lines are kept trimmed
  EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).size(), 0);
}

// An event whose count of lines its tags cannot fill (a hand-edited or damaged file): "&Editer..."
// opens no height grid and a box names the count; the grid never loads that many lines.
TEST_F(RainWindowsTest, AnEventCountItsLinesCannotFillOpensNoHeightGridAndIsNamed) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P1"}, {"libell", "P1"}});
  AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P2"}, {"libell", "P2"}});
  for (const char* count : {"8", "999999999"}) {
    SCOPED_TRACE(count);
    const canvas::Handle ev = AddObject(
        {0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E1"}, {"iModePluie", "1"}, {"NbPt", count},
                         {"Pt1", "Etat pluvio ->\t1\t0"}, {"Pt2", "0\t0\t0"}, {"Pt3", "5\t1\t2"}});
    ui.clear();
    bool opened = false;
    WhenShown<GaugeEventsDialog>([&](GaugeEventsDialog& list) {
      {
        // A height grid that opens all the same is seen and closed.
        const gestures::ModalWatch watch([&](QWidget* modal) {
          opened = opened || qobject_cast<HeightGridDialog*>(modal) != nullptr;
        });
        emit list.GridView().buttonClicked(4, 1);  // "&Editer..." of E1
      }
      list.reject();
    });
    ShowGaugeEvents(ctx, canvas, nullptr);
    EXPECT_FALSE(opened);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_TRUE(ui.boxes()[0].text.endsWith(QStringLiteral("\nId = E1, NbPt = ") + QString::fromLatin1(count) +
                                            QStringLiteral(" hors limites (l'objet tient 3 lignes)")))
        << ui.boxes()[0].text.toStdString();
    canvas.DeleteObject(ev);
  }
}

// Values typed after a click in the grids where Enter follows the last arrow key: after Left or
// Right (pressed on the grid or while typing) Enter goes right, and the saves store the values
// where they landed.
TEST_F(RainWindowsTest, AfterLeftOrRightEnterGoesRightInTheMontanaSetsAndTheHeights) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  const canvas::Handle set = AddMontanaSet();
  const canvas::Handle event = AddGaugeEvent();
  struct Case {
    const char* name;
    Window window;
    int col;           // the cell clicked
    int row;
    const char* keys;  // as gestures::Keys writes them
    std::vector<std::pair<const char*, const char*>> tags;  // of the set or the event
  };
  const Case cases[] = {
      {"Montana: Right while typing", Window::Montana, 2, 1, "Nice>\r20\r",
       {{"Design", "Nice"}, {"Pret", "20"}, {"Ca", "5.9"}}},
      {"Montana: Left after the click", Window::Montana, 3, 1, "<Nice\r20\r",
       {{"Design", "Nice"}, {"Pret", "20"}, {"Ca", "5.9"}}},
      {"heights: Right while typing in a new row", Window::Heights, 1, 3, "10>\r4\r6\r",
       {{"NbPt", "3"}, {"Pt2", "0\t0\t0"}, {"Pt3", "10\t4\t6"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(set);
    canvas.SetTag("Design", "Lyon");
    canvas.SetTag("Pret", "10");
    const auto type = [&c](grid::GridWidget& grid) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(grid.window()));
      grid::gestures::ClickCell(grid, c.col, c.row);
      grid::gestures::Keys(grid, QString::fromLatin1(c.keys));
    };
    TypeAndSave(c.window, type);
    canvas.SetCurrentObject(c.window == Window::Montana ? set : event);
    for (const auto& [key, value] : c.tags) EXPECT_EQ(canvas.Tag(key), value) << key;
  }
}

// Every key typed into a number cell of the Montana sets and of the gauge heights reaches it:
// the text is saved as the number it is, or refused whole with the grid's box and the cell keeps
// its value ("1e999" typed was saved as 1999). A set's identifier longer than the cell keeps is
// refused the same way, never cut.
TEST_F(RainWindowsTest, WhatIsTypedInTheMontanaSetsAndTheHeightsIsSavedWholeOrRefused) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  const canvas::Handle set = AddMontanaSet();
  const canvas::Handle event = AddGaugeEvent();
  for (const Window window : {Window::Montana, Window::Heights}) {
    for (const grid::gestures::TypedNumberCase& c : grid::gestures::TypedNumberCases()) {
      SCOPED_TRACE(std::string(window == Window::Montana ? "Montana a: " : "height: ") + c.typed);
      canvas.SetCurrentObject(set);
      canvas.SetTag("Ca", "5.9");
      canvas.SetCurrentObject(event);
      canvas.SetTag("Pt2", "0\t0\t0");
      ui.clear();
      // The Montana set's coefficient a; the first gauge's height of the event's second line.
      const int col = window == Window::Montana ? 4 : 2;
      const int row = window == Window::Montana ? 1 : 2;
      TypeAndSave(
          window,
          [&](grid::GridWidget& grid) {
            ASSERT_TRUE(QTest::qWaitForWindowActive(grid.window()));
            grid::gestures::ClickCell(grid, col, row);
            grid::gestures::Keys(grid, QString::fromLatin1(c.typed) + QStringLiteral("\r"));
          },
          false);
      const QString saved =
          window == Window::Montana
              ? QString::fromStdString(TagOf(set, "Ca"))
              : QString::fromStdString(TagOf(event, "Pt2")).section(u'\t', 1, 1);
      if (c.taken) {
        EXPECT_NEAR(grid::TypedNumber(saved), *c.taken, 1e-9) << saved.toStdString();
        EXPECT_TRUE(ui.boxes().empty());
        continue;
      }
      EXPECT_EQ(saved, window == Window::Montana ? QStringLiteral("5.9") : QStringLiteral("0"));
      ASSERT_EQ(ui.boxes().size(), 1u);
      EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
      EXPECT_TRUE(ui.boxes()[0].text.contains(QString::fromLatin1(c.typed)))
          << ui.boxes()[0].text.toStdString();
    }
  }
  // An identifier of 40 characters in a cell of 30.
  ui.clear();
  const QString longId = QStringLiteral("Montana_Lyon_Bron_1970_2010_pluie_6min_");
  TypeAndSave(Window::Montana, [&](grid::GridWidget& grid) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(grid.window()));
    grid::gestures::ClickCell(grid, 1, 1);
    grid::gestures::Keys(grid, longId + QStringLiteral("1\r"));
  });
  EXPECT_EQ(TagOf(set, "Id"), "M1");
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.contains(
      longId + QStringLiteral("1\" : 40 caractères, la cellule en garde 30")))
      << ui.boxes()[0].text.toStdString();
}

// A value typed and not yet validated (no Enter, no Tab) when the user clicks "&Enregistrer" on
// the menu bar, or presses its Alt+E, is saved as if Enter had been pressed: the click leaves the
// focus in the cell, and the grid read by the save once missed it. A number its cell cannot take
// yet is refused with a box naming the cell, the save waits, and the value typed again is saved.
TEST_F(RainWindowsTest, AValueTypedWithoutEnterIsSavedByTheMenu) {
  const canvas::Handle set = AddMontanaSet();
  const canvas::Handle storm = AddObject(
      {0, 0, 10, 10}, {{"Id", "PST_1"}, {"UsId", "PST_1"}, {"iName", "105"}, {"iGroup", "-1"}});
  enum class Editor { Montana, SimpleTriangles };
  struct Case {
    const char* name;
    Editor window;
    int col;           // the cell clicked in row 1
    const char* keys;  // as gestures::Keys writes them, Enter never last
    bool shortcut;     // Alt+E rather than a click on "&Enregistrer"
    const char* saved;
    const char* tag;
    const char* value;
  };
  const Case cases[] = {
      {"Montana coefficient, clicked save", Editor::Montana, 4, "6.25", false, "", "Ca", "6.25"},
      {"Montana coefficient, Alt+E", Editor::Montana, 5, "-0.75", true, "", "Cb", "-0.75"},
      {"Montana designation, clicked save", Editor::Montana, 2, "Nice", false, "", "Design",
       "Nice"},
      {"Montana coefficient not whole, then typed again", Editor::Montana, 4, "-", false, "-7",
       "Ca", "-7"},
      {"Montana coefficient with a decimal comma, Alt+E", Editor::Montana, 4, "20,5", true, "",
       "Ca", "20.5"},
      {"storm comment, clicked save", Editor::SimpleTriangles, 2, "Orage", false, "",
       "UsId", "Orage"},
      {"storm comment, Alt+E", Editor::SimpleTriangles, 2, "Averse", true, "", "UsId", "Averse"},
      {"storm designation, Alt+E", Editor::SimpleTriangles, 1, "PST_9", true, "", "Id", "PST_9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.clear();
    const auto save = [&c](QDialog& dialog, QMenuBar& bar, grid::GridWidget& grid) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      grid::gestures::ClickCell(grid, c.col, 1);
      grid::gestures::Keys(grid, QString::fromUtf8(c.keys));
      const auto press = [&] {
        if (c.shortcut) {
          grid::gestures::Press(grid, Qt::Key_E, Qt::AltModifier);
        } else {
          QTest::mouseClick(&bar, Qt::LeftButton, {},
                            bar.actionGeometry(Item(bar, "mnSave")).center());
        }
      };
      press();
      if (*c.saved != '\0') {
        EXPECT_TRUE(dialog.isVisible());  // the save waits for a number
        grid::gestures::Keys(grid, QString::fromLatin1(c.saved));
        press();
      }
      EXPECT_FALSE(dialog.isVisible());
      if (dialog.isVisible()) dialog.reject();
    };
    if (c.window == Editor::Montana) {
      WhenShown<MontanaDialog>([&](MontanaDialog& dialog) {
        save(dialog, dialog.Menu(), dialog.GridView());
      });
      ShowMontana(ctx, canvas, nullptr);
    } else {
      WhenShown<StormListDialog>([&](StormListDialog& dialog) {
        save(dialog, dialog.Menu(), dialog.GridView());
      });
      ShowStormList(ctx, canvas, 105, nullptr);
    }
    canvas.SetCurrentObject(c.window == Editor::Montana ? set : storm);
    EXPECT_EQ(canvas.Tag(c.tag), c.value);
    EXPECT_EQ(ui.boxes().size(), *c.saved != '\0' ? 1u : 0u);
  }
}

// The gauge events keep the designation typed and the method picked, neither ended by Enter,
// when "&Enregistrer" is clicked or pressed with Alt+E; an identifier typed is the one whose
// heights "&Editer..." then opens.
TEST_F(RainWindowsTest, TheGaugeEventsKeepWhatIsTypedOrPickedBySaveClickedOrPressed) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  const canvas::Handle event = AddObject(
      {0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E1"}, {"Design", "Lyon"}, {"iModePluie", "1"}});
  enum class Entry { Typed, PickedByMouse, PickedByKeys };
  enum class Command { SaveClicked, SaveAltKey, EditClicked };
  const struct {
    const char* name;
    Entry entry;
    int col;  // in row 1
    const char* text;
    Command command;
    const char* tag;
    const char* value;
  } cases[] = {
      {"designation typed, save clicked", Entry::Typed, 2, "Orage", Command::SaveClicked,
       "Design", "Orage"},
      {"designation typed, Alt+E", Entry::Typed, 2, "Orage", Command::SaveAltKey, "Design",
       "Orage"},
      {"method picked with the mouse, save clicked", Entry::PickedByMouse, 3,
       "2. Distance pondérée", Command::SaveClicked, "iModePluie", "2"},
      {"method picked with the keys, Alt+E", Entry::PickedByKeys, 3, "2. Distance pondérée",
       Command::SaveAltKey, "iModePluie", "2"},
      {"identifier typed, then its heights edited", Entry::Typed, 1, "E9", Command::EditClicked,
       "Id", "E9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(event);
    canvas.SetTag("Id", "E1");
    canvas.SetTag("Design", "Lyon");
    canvas.SetTag("iModePluie", "1");
    QString heightsTitle;
    bool closed = false;
    WhenShown<GaugeEventsDialog>([&](GaugeEventsDialog& list) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
      grid::GridWidget& grid = list.GridView();
      if (c.entry == Entry::Typed) {
        grid::gestures::ClickCell(grid, c.col, 1);
        grid::gestures::Keys(grid, QString::fromUtf8(c.text));
      } else {
        grid::gestures::PickInList(grid, c.col, 1, QString::fromUtf8(c.text),
                                   c.entry == Entry::PickedByKeys);
      }
      switch (c.command) {
        case Command::SaveClicked: grid::gestures::ClickMenu(list.Menu(), "mnSave"); break;
        case Command::SaveAltKey: grid::gestures::PressAlt(list, 'e'); break;
        case Command::EditClicked:
          WhenShown<HeightGridDialog>([&](HeightGridDialog& heights) {
            heightsTitle = heights.windowTitle();
            heights.reject();
          });
          grid::gestures::ClickCell(grid, 4, 1);
          grid::gestures::ClickMenu(list.Menu(), "mnSave");
          break;
      }
      closed = !list.isVisible();
      if (!closed) list.reject();
    });
    ShowGaugeEvents(ctx, canvas, nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(TagOf(event, c.tag), c.value);
    if (c.command == Command::EditClicked) {
      EXPECT_EQ(heightsTitle, QStringLiteral("Evénement E9 - courbe des hauteurs cumulées H(t)"));
    }
  }
  EXPECT_TRUE(ui.boxes().empty());
}

// A height typed in the grid of a gauge event, its decimal comma read as the point and no Enter
// after it, is what "&Valider" writes, clicked or pressed with Alt+V, and what "Vi&su" draws.
// The window closed by its X, or the typing ended by Escape, keeps nothing, as "&Fermer" does.
TEST_F(RainWindowsTest, TheHeightTypedIsWhatValiderWritesAndVisuDraws) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P1"}, {"libell", "P1"}});
  AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P2"}, {"libell", "P2"}});
  const canvas::Handle event = AddObject(
      {0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E1"}, {"iModePluie", "1"}, {"NbPt", "3"},
                       {"Pt1", "Etat pluvio ->\t1\t1"}, {"Pt2", "0\t0\t0"},
                       {"Pt3", "10\t8\t8"}});
  enum class Command { ValiderClicked, ValiderAltKey, VisuClicked, CheckBoxThenValider, Closed,
                       Escape };
  const struct {
    const char* name;
    Command command;
    const char* kept;  // the event's second line
  } cases[] = {
      {"Valider clicked", Command::ValiderClicked, "0\t4.5\t0"},
      {"the other gauge's box clicked, then Valider", Command::CheckBoxThenValider,
       "0\t4.5\t0"},
      {"Valider pressed with Alt+V", Command::ValiderAltKey, "0\t4.5\t0"},
      {"Visu clicked, then Fermer", Command::VisuClicked, "0\t0\t0"},
      {"the window closed by its X", Command::Closed, "0\t0\t0"},
      {"Escape, then Fermer", Command::Escape, "0\t0\t0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(event);
    canvas.SetTag("Pt1", "Etat pluvio ->\t1\t1");
    canvas.SetTag("Pt2", "0\t0\t0");
    QByteArray drawn;
    const auto drawingWindow = [&](QWidget*) {
      QFile file(ctx.OwnWorkFolder() + QStringLiteral("/xy.crb"));
      if (file.open(QIODevice::ReadOnly)) drawn = file.readAll();
    };
    bool heightsClosed = false;
    WhenShown<GaugeEventsDialog>([&](GaugeEventsDialog& list) {
      WhenShown<HeightGridDialog>([&](HeightGridDialog& heights) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&heights));
        grid::gestures::ClickCell(heights.GridView(), 2, 2);
        grid::gestures::Keys(heights.GridView(), QStringLiteral("4,5"));
        switch (c.command) {
          case Command::ValiderClicked: grid::gestures::ClickMenu(heights.Menu(), "mnSave"); break;
          case Command::ValiderAltKey: grid::gestures::PressAlt(heights, 'v'); break;
          case Command::VisuClicked:
            grid::gestures::ClickMenu(heights.Menu(), "mnVisu");
            grid::gestures::ClickMenu(heights.Menu(), "mnQuit");
            break;
          case Command::CheckBoxThenValider:
            {
              // The box itself, at the left of its caption.
              const QRect cell = heights.GridView().CellRect(3, 1);
              QTest::mouseClick(heights.GridView().viewport(), Qt::LeftButton, {},
                                QPoint(cell.left() + cell.height() / 2, cell.center().y()));
            }
            EXPECT_EQ(heights.Form().Grid().Text(3, 1), QStringLiteral("0"));
            grid::gestures::ClickMenu(heights.Menu(), "mnSave");
            break;
          case Command::Closed: heights.close(); break;
          case Command::Escape:
            grid::gestures::Press(heights, Qt::Key_Escape);
            grid::gestures::ClickMenu(heights.Menu(), "mnQuit");
            break;
        }
        heightsClosed = !heights.isVisible();
        if (!heightsClosed) heights.reject();
      });
      grid::gestures::ClickCell(list.GridView(), 4, 1);
      grid::gestures::ClickMenu(list.Menu(), "mnSave");
      if (list.isVisible()) list.reject();
    });
    ShowGaugeEvents(ctx, canvas, nullptr, drawingWindow);
    EXPECT_TRUE(heightsClosed);
    EXPECT_EQ(TagOf(event, "Pt2"), c.kept);
    if (c.command == Command::VisuClicked) {
      EXPECT_TRUE(drawn.contains("4.5")) << drawn.toStdString();
      EXPECT_EQ(ctx.handOver.pageTitle, QStringLiteral(" Courbe Pluvio"));
      EXPECT_EQ(ctx.handOver.pageFile, ctx.OwnWorkFolder() + QStringLiteral("/Trevanil.Mst"));
    }
  }
  EXPECT_TRUE(ui.boxes().empty());
}

// "&Valider" refuses the heights the runoff engine would stop the run on, naming the cell and
// its text: a height of a gauge in service left empty (once written empty and generated as 0
// between 9.8 and 20.2) and a height below the one before it (cumulated heights never fall).
// The window stays open and the event keeps its lines.
TEST_F(RainWindowsTest, AnEmptyOrFallingHeightIsNamedByValiderAndTheEventKept) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P1"}, {"libell", "P1"}});
  AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P2"}, {"libell", "P2"}});
  const std::vector<std::pair<std::string, std::string>> lines = {
      {"NbPt", "5"}, {"Pt1", "Etat pluvio ->\t1\t1"}, {"Pt2", "0\t0\t0"},
      {"Pt3", "10\t9.8\t5"}, {"Pt4", "15\t12\t5.5"}, {"Pt5", "20\t20.2\t6"}};
  const canvas::Handle event =
      AddObject({0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E1"}, {"iModePluie", "1"}});
  for (const auto& [key, value] : lines) canvas.SetTag(key, value);
  const struct {
    const char* name;
    int col;
    int row;
    const char* keys;
    const char* box;
  } cases[] = {
      {"a height emptied", 2, 4, " \r",
       "ligne 4, colonne 'H(t) du pluvio P1'\rhauteur non renseignée"},
      {"a height that falls", 2, 4, "5\r",
       "ligne 4, colonne 'H(t) du pluvio P1'\r\"5.00\" : la hauteur cumulée ne peut décroître "
       "(9.8 à la ligne 3)"},
      {"the next height below it", 3, 5, "5,25\r",
       "ligne 5, colonne 'H(t) du pluvio P2'\r\"5.25\" : la hauteur cumulée ne peut décroître "
       "(5.5 à la ligne 4)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.clear();
    bool refused = false;
    WhenShown<GaugeEventsDialog>([&](GaugeEventsDialog& list) {
      WhenShown<HeightGridDialog>([&](HeightGridDialog& heights) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&heights));
        grid::gestures::ClickCell(heights.GridView(), c.col, c.row);
        grid::gestures::Keys(heights.GridView(), QString::fromUtf8(c.keys));
        grid::gestures::ClickMenu(heights.Menu(), "mnSave");
        refused = heights.isVisible();
        grid::gestures::ClickMenu(heights.Menu(), "mnQuit");
      });
      grid::gestures::ClickCell(list.GridView(), 4, 1);
      grid::gestures::ClickMenu(list.Menu(), "mnSave");
      if (list.isVisible()) list.reject();
    });
    ShowGaugeEvents(ctx, canvas, nullptr, {});
    EXPECT_TRUE(refused) << "Valider took the heights";
    const auto boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 1u) << "the heights written in silence";
    EXPECT_EQ(boxes[0].title, QStringLiteral("Evénement E1 - courbe des hauteurs cumulées H(t)"));
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.box));
    for (const auto& [key, value] : lines) EXPECT_EQ(TagOf(event, key.c_str()), value) << key;
  }
}

// The height grid's "Vi&su" and "&Supprimer" share their access key: Alt+S draws the curve each
// time it is pressed, the value typed first included, where every second press deleted the row.
TEST_F(RainWindowsTest, AltSRedrawsTheHeightsEveryTimeAndDeletesNoRow) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  AddObject({0, 0, 10, 10}, {{"iName", "12"}, {"Id", "P1"}, {"libell", "P1"}});
  AddObject({0, 0, 10, 10},
            {{"iName", "103"}, {"Id", "E1"}, {"iModePluie", "1"}, {"NbPt", "3"},
             {"Pt1", "Etat pluvio ->\t1"}, {"Pt2", "0\t0"}, {"Pt3", "10\t8"}});
  QList<QByteArray> drawn;
  int rows = 0;
  WhenShown<GaugeEventsDialog>([&](GaugeEventsDialog& list) {
    WhenShown<HeightGridDialog>([&](HeightGridDialog& heights) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&heights));
      grid::gestures::ClickCell(heights.GridView(), 2, 3);
      grid::gestures::Keys(heights.GridView(), QStringLiteral("8,5"));
      for (int press = 0; press < 3; ++press) grid::gestures::PressAlt(heights, 's');
      rows = heights.Form().Grid().MaxRows();
      heights.reject();
    });
    grid::gestures::ClickCell(list.GridView(), 4, 1);
    list.reject();
  });
  ShowGaugeEvents(ctx, canvas, nullptr, [&](QWidget*) {
    QFile file(ctx.OwnWorkFolder() + QStringLiteral("/xy.crb"));
    drawn << (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray());
  });
  EXPECT_EQ(rows, 3);
  ASSERT_EQ(drawn.size(), 3);
  for (const QByteArray& curve : drawn) EXPECT_TRUE(curve.contains("8.5")) << curve.toStdString();
}

// A rain's name is unique among all the rains of the network, whatever their kinds: a scenario
// names its rain by it. A name typed over a storm's or an event's, ended by Enter or taken by the
// save, or typed into a new event's row, that another rain holds (here the double-triangle storm
// the scenario uses, in any case) is refused with a box naming it; the rain keeps its name, no
// second rain bears that one and the scenario still names its storm.
TEST_F(RainWindowsTest, ANameAnotherRainHoldsIsRefusedInEveryRainList) {
  ctx.networkFile = QStringLiteral("/études/Tilleuls.mtf");
  AddObject({0, 0, 10, 10}, {{"Id", "T10_DT"}, {"UsId", "T10_DT"}, {"iName", "106"},
                             {"iGroup", "-1"}});
  const canvas::Handle pit = AddObject(
      {0, 0, 10, 10}, {{"Id", "PIT_1"}, {"UsId", "PIT_1"}, {"iName", "107"}, {"iGroup", "-1"}});
  const canvas::Handle radar = AddObject(
      {0, 0, 10, 10}, {{"iName", "108"}, {"iGroup", "-1"}, {"Id", "PIT_2"}, {"UsId", "Lyon"}});
  const canvas::Handle event = AddObject(
      {0, 0, 10, 10}, {{"iName", "103"}, {"Id", "E1"}, {"iModePluie", "1"}});
  const canvas::Handle scenario = AddObject(
      {0, 0, 10, 10}, {{"iName", "111"}, {"Id", "S1"}, {"IdPluie", "T10_DT"},
                       {"UsIdPluie", "T10_DT"}, {"iPluie", "106"}});
  const auto taken = [](const char* name) {
    return QStringLiteral("la pluie '") + QString::fromUtf8(name) +
           QStringLiteral("' existe déjà dans la base de données \r\n/études/Tilleuls.mtf\r\n\r\n"
                          "Choisissez un autre nom.");
  };
  enum class List { Storms, Radar, Events };
  enum class Command { Enter, SaveClicked, SaveAltKey };
  const struct {
    const char* name;
    List list;
    bool newRow;  // "&Ajouter" first, the new row typed into
    const char* keys;
    Command command;
    canvas::Handle kept;  // the rain whose name stays
    const char* keptName;
  } cases[] = {
      {"I(t) storm renamed, Enter", List::Storms, false, "T10_DT", Command::Enter, pit, "PIT_1"},
      {"I(t) storm renamed in small letters, Alt+E", List::Storms, false, "t10_dt",
       Command::SaveAltKey, pit, "PIT_1"},
      {"radar event renamed, Enter", List::Radar, false, "T10_DT", Command::Enter, radar,
       "PIT_2"},
      {"new radar event, save clicked", List::Radar, true, "T10_DT", Command::SaveClicked,
       radar, "PIT_2"},
      {"gauge event renamed, save clicked", List::Events, false, "T10_DT",
       Command::SaveClicked, event, "E1"},
      {"new gauge event, Alt+E", List::Events, true, "t10_dt", Command::SaveAltKey, event,
       "E1"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.clear();
    const auto type = [&c](QDialog& dialog, QMenuBar& menu, grid::GridWidget& grid) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      int row = 1;
      if (c.newRow) {
        grid::gestures::ClickMenu(menu, "mnAdd");
        row = grid.model()->rowCount();
      }
      grid::gestures::ClickCell(grid, 1, row);
      grid::gestures::Keys(grid, QString::fromUtf8(c.keys));
      switch (c.command) {
        case Command::Enter: grid::gestures::Press(grid, Qt::Key_Return); break;
        case Command::SaveClicked: grid::gestures::ClickMenu(menu, "mnSave"); break;
        case Command::SaveAltKey: grid::gestures::PressAlt(dialog, 'e'); break;
      }
      if (dialog.isVisible()) dialog.reject();
    };
    switch (c.list) {
      case List::Storms:
        WhenShown<StormListDialog>(
            [&](StormListDialog& d) { type(d, d.Menu(), d.GridView()); });
        ShowStormList(ctx, canvas, 107, nullptr);
        break;
      case List::Radar:
        WhenShown<RadarDialog>([&](RadarDialog& d) { type(d, d.Menu(), d.GridView()); });
        ShowRadarEvents(ctx, canvas, nullptr);
        break;
      case List::Events:
        WhenShown<GaugeEventsDialog>(
            [&](GaugeEventsDialog& d) { type(d, d.Menu(), d.GridView()); });
        ShowGaugeEvents(ctx, canvas, nullptr);
        break;
    }
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, taken(c.keys));
    EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Contrôle de doublon"));
    EXPECT_EQ(TagOf(c.kept, "Id"), c.keptName);
    EXPECT_EQ(canvas.FindAllByTag("Id", "T10_DT").size(), 1u);
    EXPECT_TRUE(canvas.FindAllByTag("Id", "t10_dt").empty());
    EXPECT_EQ(TagOf(scenario, "IdPluie"), "T10_DT");
  }

  // A new storm is never proposed a name another rain holds: the radar event's "PIT_2" is told
  // and grown.
  ui.clear();
  WhenShown<StormListDialog>([&](StormListDialog& d) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    grid::gestures::ClickMenu(d.Menu(), "mnAdd");
    grid::gestures::ClickMenu(d.Menu(), "mnSave");
    if (d.isVisible()) d.reject();
  });
  ShowStormList(ctx, canvas, 107, nullptr);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, taken("PIT_2"));
  EXPECT_EQ(canvas.FindAllByTag("Id", "PIT_2_1").size(), 1u);
  EXPECT_EQ(TagOf(canvas.FindAllByTag("Id", "PIT_2_1").at(0), "iName"), "107");
}

// A network saved before rain names were unique across kinds may hold an I(t) storm and a
// double-triangle storm of one name, each used by a scenario: the I(t) storm renamed in its list
// takes only the scenario of its kind along.
TEST_F(RainWindowsTest, AStormRenamedTakesOnlyTheScenariosOfItsKindAlong) {
  AddObject({0, 0, 10, 10}, {{"Id", "T10_DT"}, {"UsId", "T10_DT"}, {"iName", "106"},
                             {"iGroup", "-1"}});
  const canvas::Handle pit = AddObject(
      {0, 0, 10, 10}, {{"Id", "T10_DT"}, {"UsId", "T10_DT"}, {"iName", "107"}, {"iGroup", "-1"}});
  const canvas::Handle doubleTriangle = AddObject(
      {0, 0, 10, 10}, {{"iName", "111"}, {"Id", "S1"}, {"IdPluie", "T10_DT"}, {"iPluie", "106"}});
  const canvas::Handle synthetic = AddObject(
      {0, 0, 10, 10}, {{"iName", "111"}, {"Id", "S2"}, {"IdPluie", "T10_DT"}, {"iPluie", "107"}});
  WhenShown<StormListDialog>([&](StormListDialog& d) {
    ASSERT_TRUE(QTest::qWaitForWindowActive(&d));
    grid::gestures::ClickCell(d.GridView(), 1, 1);
    grid::gestures::Keys(d.GridView(), QStringLiteral("T10_IT\r"));
    d.reject();
  });
  ShowStormList(ctx, canvas, 107, nullptr);
  EXPECT_EQ(TagOf(pit, "Id"), "T10_IT");
  EXPECT_EQ(TagOf(synthetic, "IdPluie"), "T10_IT");
  EXPECT_EQ(TagOf(doubleTriangle, "IdPluie"), "T10_DT");
  EXPECT_TRUE(ui.boxes().empty());
}

// The radar events keep the comment and the identifier typed, no Enter after them, when
// "&Enregistrer" is clicked or pressed with Alt+E.
TEST_F(RainWindowsTest, TheRadarEventsKeepWhatIsTypedBySaveClickedOrPressed) {
  const canvas::Handle radar =
      AddObject({0, 0, 10, 10}, {{"iName", "108"}, {"iGroup", "-1"}, {"Id", "R1"},
                                 {"UsId", "Lyon"}});
  const struct {
    const char* name;
    int col;  // in row 1
    const char* keys;
    bool altKey;
    const char* tag;
    const char* value;
  } cases[] = {
      {"comment, save clicked", 2, "Orage", false, "UsId", "Orage"},
      {"comment, Alt+E", 2, "Averse", true, "UsId", "Averse"},
      {"identifier, Alt+E", 1, "R9", true, "Id", "R9"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool closed = false;
    WhenShown<RadarDialog>([&](RadarDialog& list) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
      grid::gestures::ClickCell(list.GridView(), c.col, 1);
      grid::gestures::Keys(list.GridView(), QString::fromUtf8(c.keys));
      if (c.altKey) {
        grid::gestures::PressAlt(list, 'e');
      } else {
        grid::gestures::ClickMenu(list.Menu(), "mnSave");
      }
      closed = !list.isVisible();
      if (!closed) list.reject();
    });
    ShowRadarEvents(ctx, canvas, nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(TagOf(radar, c.tag), c.value);
  }
  EXPECT_TRUE(ui.boxes().empty());
}

// The action radius and centre typed, a decimal comma read as the point and no Enter after
// them, are what "&Ok" applies, clicked or pressed with Alt+O; the window closed by its X, or the
// typing ended by Escape, changes nothing.
TEST_F(RainWindowsTest, TheActionRadiusTypedIsWhatOkAppliesClickedOrPressed) {
  enum class Command { OkClicked, OkAltKey, Closed, Escape };
  const struct {
    const char* name;
    int row;  // of the value typed
    const char* keys;
    Command command;
    const char* tag;
    const char* value;
  } cases[] = {
      {"radius, Ok clicked", 1, "120,5", Command::OkClicked, "Rayon", "120.5"},
      {"radius, Alt+O", 1, "120,5", Command::OkAltKey, "Rayon", "120.5"},
      {"centre, Alt+O", 2, "1250", Command::OkAltKey, "Xus", "1250"},
      {"radius, the window closed by its X", 1, "120,5", Command::Closed, "Rayon", "141.42"},
      {"radius, Escape", 1, "120,5", Command::Escape, "Rayon", "141.42"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const canvas::Handle circle = AddActionCircle("141.42");
    {
      ActionRadiusDialog dialog(ctx, canvas);
      grid::GridWidget* grid = ShowActionRadius(dialog);
      ASSERT_NE(grid, nullptr);
      grid::gestures::ClickCell(*grid, 2, c.row);
      grid::gestures::Keys(*grid, QString::fromLatin1(c.keys));
      switch (c.command) {
        case Command::OkClicked:
          grid::gestures::ClickButton(*dialog.findChild<QPushButton*>(QStringLiteral("cmdOk")));
          break;
        case Command::OkAltKey: grid::gestures::PressAlt(dialog, 'o'); break;
        case Command::Closed: dialog.close(); break;
        case Command::Escape: grid::gestures::Press(dialog, Qt::Key_Escape); break;
      }
      EXPECT_EQ(dialog.isVisible(), c.command == Command::Escape);  // Escape ends the typing only
    }
    EXPECT_EQ(TagOf(circle, c.tag), c.value);
  }
  EXPECT_TRUE(ui.boxes().empty());
}

// A radius typed within 0.1 of the one the circle keeps is the radius "&Ok" applies: the cell
// shows the radius rounded to the decimal the storm file keeps, and the value typed over it is
// the user's (it was dropped as no change). Left as shown, or typed as shown, the radius keeps all
// its digits.
TEST_F(RainWindowsTest, ARadiusTypedCloseToTheOneKeptIsApplied) {
  const struct {
    const char* keys;
    const char* kept;
  } cases[] = {{"67,8", "67.8"}, {"67,9", "67.882"}, {"", "67.882"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    const canvas::Handle circle = AddActionCircle("67.882");
    {
      ActionRadiusDialog dialog(ctx, canvas);
      grid::GridWidget* grid = ShowActionRadius(dialog);
      ASSERT_NE(grid, nullptr);
      EXPECT_EQ(grid->model()->index(0, 1).data().toString(), QStringLiteral("67.9"));
      grid::gestures::ClickCell(*grid, 2, 1);
      grid::gestures::Keys(*grid, QString::fromLatin1(c.keys));
      grid::gestures::PressAlt(dialog, 'o');
      EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(TagOf(circle, "Rayon"), c.kept);
  }
  EXPECT_TRUE(ui.boxes().empty());
}

// Decimals typed keep their place: a French keyboard types "," as the decimal point, and the
// Montana coefficients and the gauge heights keep the value typed, where a comma once read as a
// thousands separator turned 6,5 into 65.
TEST_F(RainWindowsTest, ADecimalCommaTypedKeepsItsPlaceInTheNumber) {
  QTemporaryDir work;
  ctx.workingFolder = work.path();
  const canvas::Handle set = AddMontanaSet();
  const canvas::Handle event = AddGaugeEvent();
  struct Case {
    const char* name;
    Window window;
    int col;           // the cell clicked
    int row;
    const char* keys;  // as gestures::Keys writes them
    bool clickAway;    // the typing left by a click on the designation
    const char* tag;
    const char* value;
  };
  const Case cases[] = {
      {"Montana a, then a click elsewhere", Window::Montana, 4, 1, "6,5", true, "Ca", "6.5"},
      {"Montana b, then Enter", Window::Montana, 5, 1, "-0,55\r", false, "Cb", "-0.55"},
      // A half-year storm: the return period once took no decimals and 0.5 became 5.
      {"Montana return period", Window::Montana, 3, 1, "0.5\r", false, "Pret", "0.5"},
      {"heights of a new row", Window::Heights, 1, 3, "10,5>\r4,2\r6\r", false, "Pt3",
       "10.5\t4.2\t6"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto type = [&c](grid::GridWidget& grid) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(grid.window()));
      grid::gestures::ClickCell(grid, c.col, c.row);
      grid::gestures::Keys(grid, QString::fromLatin1(c.keys));
      if (c.clickAway) grid::gestures::ClickCell(grid, 2, c.row);
    };
    TypeAndSave(c.window, type);
    canvas.SetCurrentObject(c.window == Window::Montana ? set : event);
    EXPECT_EQ(canvas.Tag(c.tag), c.value);
  }
}

}  // namespace
}  // namespace ombreval::rain
