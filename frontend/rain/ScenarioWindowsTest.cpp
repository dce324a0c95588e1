// The scenario windows on screen (offscreen platform): the menus, the buttons and the grid's
// edits reach the forms, and through them the canvas.
#include "rain/ScenarioWindows.h"
#include "platform/ui/TestApplication.h"

#include "canvas/drawing_file.h"
#include "network/ElementLookups.h"
#include "platform/grid/DialogGestures.h"
#include "platform/grid/GridGestures.h"
#include "platform/grid/TestPrinting.h"
#include "rain/RainFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace ombreval::rain {
namespace {

using gestures::WhenShown;

using ui::testing::App;

class ScenarioWindowsTest : public ::testing::Test, protected RainFixture {
 protected:
  ScenarioWindowsTest() { App(); }
  static QAction* Item(QMenuBar& menu, const char* name) {
    return menu.findChild<QAction*>(QString::fromLatin1(name));
  }
  static void Click(grid::GridWidget& grid, int col, int row) {
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.CellRect(col, row).center());
  }
};

TEST_F(ScenarioWindowsTest, TheListAddsRenamesAndOpensTheParametersOfARow) {
  const auto a = Record(111, "A");
  bool listShown = false;
  bool parametersShown = false;
  WhenShown<ScenarioListDialog>([&](ScenarioListDialog& list) {
    listShown = true;
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Scénarii de simulation"));
    ui.messageAnswers = {ui::MessageAnswer::No};
    Item(list.Menu(), "mnAdd")->trigger();
    EXPECT_EQ(list.Form().Grid().Text(1, 2), QStringLiteral("Scn-2"));
    // The designation of row 1 typed over: the record is renamed at once.
    list.GridView().setCurrentIndex(list.GridView().model()->index(0, 0));
    list.GridView().model()->setData(list.GridView().model()->index(0, 0), QStringLiteral("B"));
    EXPECT_EQ(Tag(a, "Id"), QStringLiteral("B"));
    WhenShown<ScenarioParameterDialog>([&](ScenarioParameterDialog& parameters) {
      parametersShown = true;
      EXPECT_EQ(parameters.windowTitle(), QStringLiteral("Paramétrage du scénario Scn-2"));
      parameters.ParameterView().model()->setData(parameters.ParameterView().model()->index(0, 0),
                                                  QStringLiteral("240"));
      Item(parameters.Menu(), "mnSave")->trigger();
    });
    Click(list.GridView(), 3, 2);
    Item(list.Menu(), "mnSave")->trigger();
  });
  ShowScenarioList(ctx, canvas, nullptr);
  ASSERT_TRUE(listShown);
  ASSERT_TRUE(parametersShown);
  const auto added = network::FindElementById(canvas, 111, "Scn-2");
  ASSERT_GT(added, 10);
  EXPECT_EQ(Tag(added, "CalcDuree"), QStringLiteral("240"));
  EXPECT_EQ(ctx.calc.duration, 240.0);
  EXPECT_EQ(Tag(a, "UsId"), QStringLiteral("A"));
  EXPECT_EQ(Titles(), QStringList{"Ajout de scenario"});  // row 1 current: copy its tags?
}

// The parameters typed as the window opens, after a click on the duration, or with Tab, land
// row after row, and "&Valider" stores them.
TEST_F(ScenarioWindowsTest, TheParametersTypedLandRowAfterRow) {
  const auto a = Record(111, "A");
  struct Case {
    const char* name;
    bool click;        // on the duration first
    const char* keys;  // as gestures::Keys writes them
    const char* duration = "300";
    const char* step = "5";
  };
  const Case cases[] = {
      {"typed as the window opens", false, "300\r5\r"},
      {"after a click on the duration", true, "300\r5\r"},
      {"with Tab", true, "300\t5\t"},
      // A French keyboard's decimal point: half a minute, not a step of 0.
      {"with a decimal comma", true, "120,5\r0,5\r", "120.5", "0.5"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(a);
    canvas.SetTag("CalcDuree", "60");
    canvas.SetTag("CalcDt", "2");
    bool shown = false;
    WhenShown<ScenarioListDialog>([&](ScenarioListDialog& list) {
      WhenShown<ScenarioParameterDialog>([&](ScenarioParameterDialog& parameters) {
        shown = true;
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parameters));
        grid::GridWidget& grid = parameters.ParameterView();
        if (c.click) grid::gestures::ClickCell(grid, 1, 1);
        grid::gestures::Keys(grid, QString::fromLatin1(c.keys));
        Item(parameters.Menu(), "mnSave")->trigger();
      });
      Click(list.GridView(), 3, 1);
      list.reject();
    });
    ShowScenarioList(ctx, canvas, nullptr);
    ASSERT_TRUE(shown);
    EXPECT_EQ(Tag(a, "CalcDuree"), QString::fromLatin1(c.duration));
    EXPECT_EQ(Tag(a, "CalcDt"), QString::fromLatin1(c.step));
    EXPECT_EQ(ctx.calc.timeStep, std::stod(c.step));
  }
}

// The list and the parameters keep what is typed or picked, no Enter after it, when their save
// is clicked on the menu bar or pressed with its Alt key; the parameters closed by their X, or
// the typing ended by Escape, keep nothing, as "&Fermer" does.
TEST_F(ScenarioWindowsTest, WhatIsTypedOrPickedIsKeptBySaveClickedOrPressed) {
  const auto a = Record(111, "A");
  enum class Window { List, Parameters };
  enum class Command { SaveClicked, SaveAltKey, Closed, Escape };
  const struct {
    const char* name;
    Window window;
    int col;
    int row;
    const char* keys;  // typed; null: `picked` picked in the list cell with the keys
    const char* picked;
    Command command;
    const char* tag;
    const char* value;
  } cases[] = {
      {"list title, Enregistrer clicked", Window::List, 2, 1, "Pluie", nullptr,
       Command::SaveClicked, "UsId", "Pluie"},
      {"list title, Alt+E", Window::List, 2, 1, "Pluie", nullptr, Command::SaveAltKey, "UsId",
       "Pluie"},
      {"list designation, Alt+E", Window::List, 1, 1, "B", nullptr, Command::SaveAltKey, "Id",
       "B"},
      {"duration, Valider clicked", Window::Parameters, 1, 1, "300", nullptr,
       Command::SaveClicked, "CalcDuree", "300"},
      {"step with a decimal comma, Alt+V", Window::Parameters, 1, 2, "0,5", nullptr,
       Command::SaveAltKey, "CalcDt", "0.5"},
      {"mode picked, Alt+V", Window::Parameters, 1, 3, nullptr, "2: mode dimensionnement",
       Command::SaveAltKey, "CalcMode", "2: mode dimensionnement"},
      {"duration, the window closed by its X", Window::Parameters, 1, 1, "300", nullptr,
       Command::Closed, "CalcDuree", "60"},
      {"duration, Escape then Fermer", Window::Parameters, 1, 1, "300", nullptr,
       Command::Escape, "CalcDuree", "60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(a);
    canvas.SetTag("Id", "A");
    canvas.SetTag("UsId", "A");
    canvas.SetTag("CalcDuree", "60");
    canvas.SetTag("CalcDt", "2");
    canvas.SetTag("CalcMode", "");
    const auto give = [&c](QDialog& dialog, grid::GridWidget& grid, QMenuBar& menu, char alt,
                           const char* close) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      if (c.keys != nullptr) {
        grid::gestures::ClickCell(grid, c.col, c.row);
        grid::gestures::Keys(grid, QString::fromLatin1(c.keys));
      } else {
        grid::gestures::PickInList(grid, c.col, c.row, QString::fromLatin1(c.picked), true);
      }
      switch (c.command) {
        case Command::SaveClicked: grid::gestures::ClickMenu(menu, "mnSave"); break;
        case Command::SaveAltKey: grid::gestures::PressAlt(dialog, alt); break;
        case Command::Closed: dialog.close(); break;
        case Command::Escape:
          grid::gestures::Press(dialog, Qt::Key_Escape);
          EXPECT_TRUE(dialog.isVisible());  // Escape ends the typing only
          grid::gestures::ClickMenu(menu, close);
          break;
      }
      EXPECT_FALSE(dialog.isVisible());
    };
    WhenShown<ScenarioListDialog>([&](ScenarioListDialog& list) {
      if (c.window == Window::List) {
        give(list, list.GridView(), list.Menu(), 'e', "mnClose");
      } else {
        WhenShown<ScenarioParameterDialog>([&](ScenarioParameterDialog& parameters) {
          give(parameters, parameters.ParameterView(), parameters.Menu(), 'v', "mnClose");
        });
        Click(list.GridView(), 3, 1);
      }
      if (list.isVisible()) list.reject();
    });
    ShowScenarioList(ctx, canvas, nullptr);
    EXPECT_EQ(Tag(a, c.tag), QString::fromLatin1(c.value));
  }
  EXPECT_TRUE(ui.boxes().empty());
}

// A duration or a step the model file would not hold as typed (2 decimals: "0,004" written 0.00,
// "2,005" written 2.01), or not above 0, is refused at its cell with the grid's box naming it;
// "&Valider" then keeps the value the scenario had.
TEST_F(ScenarioWindowsTest, ADurationOrStepTheModelFileWouldRoundIsRefusedAtItsCell) {
  const auto a = Record(111, "A");
  const struct {
    int row;
    const char* keys;
    const char* why;
  } cases[] = {
      {1, "0,004", "0,004 hors limites : de 0.01 à 999999.99"},
      {1, "60,004", "60,004 : trop de décimales, la cellule en garde 2"},
      {2, "2,005", "2,005 : trop de décimales, la cellule en garde 2"},
      {2, "0", "0 hors limites : de 0.01 à 999999.99"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    canvas.SetCurrentObject(a);
    canvas.SetTag("CalcDuree", "60");
    canvas.SetTag("CalcDt", "2");
    ui.clear();
    WhenShown<ScenarioListDialog>([&](ScenarioListDialog& list) {
      WhenShown<ScenarioParameterDialog>([&](ScenarioParameterDialog& parameters) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parameters));
        grid::GridWidget& grid = parameters.ParameterView();
        grid::gestures::ClickCell(grid, 1, c.row);
        grid::gestures::Keys(grid, QString::fromLatin1(c.keys) + QStringLiteral("\r"));
        grid::gestures::PressAlt(parameters, 'v');
        if (parameters.isVisible()) parameters.reject();
      });
      Click(list.GridView(), 3, 1);
      list.reject();
    });
    ShowScenarioList(ctx, canvas, nullptr);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
    EXPECT_TRUE(ui.boxes()[0].text.contains(QString::fromUtf8(c.why)))
        << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(Tag(a, "CalcDuree"), QStringLiteral("60"));
    EXPECT_EQ(Tag(a, "CalcDt"), QStringLiteral("2"));
  }
}

// A duration or a step the drawing holds that its cell would refuse typed (a text, a value the
// model file would round, none above 0) is named by "&Valider" with the box the cell gives it
// typed, on that cell; the window stays open and the scenario keeps it, for the user to mend.
TEST_F(ScenarioWindowsTest, AHeldDurationOrStepItsCellWouldRefuseIsNamedByValider) {
  const auto a = Record(111, "A");
  const struct {
    const char* duration;
    const char* step;
    int row;
    const char* why;
  } cases[] = {
      {"abc", "2", 1, "\"abc\" n'est pas un nombre"},
      {"60", "0.004", 2, "0.004 hors limites : de 0.01 à 999999.99"},
      {"60.125", "2", 1, "60.125 : trop de décimales, la cellule en garde 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.duration + std::string(" ") + c.step);
    canvas.SetCurrentObject(a);
    canvas.SetTag("CalcDuree", c.duration);
    canvas.SetTag("CalcDt", c.step);
    ui.clear();
    bool stayed = false;
    int activeRow = 0;
    WhenShown<ScenarioListDialog>([&](ScenarioListDialog& list) {
      WhenShown<ScenarioParameterDialog>([&](ScenarioParameterDialog& parameters) {
        ASSERT_TRUE(QTest::qWaitForWindowActive(&parameters));
        grid::gestures::ClickMenu(parameters.Menu(), "mnSave");
        stayed = parameters.isVisible();
        activeRow = parameters.Form().Parameters().ActiveRow();
        if (parameters.isVisible()) parameters.reject();
      });
      Click(list.GridView(), 3, 1);
      list.reject();
    });
    ShowScenarioList(ctx, canvas, nullptr);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(activeRow, c.row);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
    EXPECT_TRUE(ui.boxes()[0].text.contains(QString::fromUtf8(c.why)))
        << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(Tag(a, "CalcDuree"), QString::fromLatin1(c.duration));
    EXPECT_EQ(Tag(a, "CalcDt"), QString::fromLatin1(c.step));
  }
}

// A designation the list refuses (longer than 16 characters, a character a run folder cannot
// hold) is named in its box with its row and the text typed, and the scenario keeps its name.
TEST_F(ScenarioWindowsTest, ADesignationRefusedIsNamedWithItsRowAndText) {
  Record(111, "A");
  const auto b = Record(111, "B");
  const struct {
    const char* typed;
    const char* why;
  } cases[] = {
      {"Scenario_trop_long", "Le nom du scénario de calcul doit être limité à 16 caractères"},
      {"Orage/2024",
       "Le nom du scénario ne doit contenir que des lettres, des chiffres, des espaces, '_' et "
       "'-', et ne pas commencer par '-'."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui.clear();
    WhenShown<ScenarioListDialog>([&](ScenarioListDialog& list) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
      grid::gestures::ClickCell(list.GridView(), 1, 2);
      grid::gestures::Keys(list.GridView(), QString::fromLatin1(c.typed) + QStringLiteral("\r"));
      EXPECT_EQ(list.Form().Grid().Text(1, 2), QStringLiteral("B"));
      list.reject();
    });
    ShowScenarioList(ctx, canvas, nullptr);
    EXPECT_EQ(Tag(b, "Id"), QStringLiteral("B"));
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text,
              QStringLiteral("ligne 2, colonne 'Désignation du scénario (16 car)' : \"") +
                  QString::fromLatin1(c.typed) + QStringLiteral("\"\r") + QString::fromUtf8(c.why) +
                  QStringLiteral("\rLe scénario garde le nom \"B\"."));
  }
}

// The title keeps the 80 characters its heading announces (a title typed was cut at 60 without
// a word); one more is refused with the grid's box, and the title stays as it was.
TEST_F(ScenarioWindowsTest, TheTitleKeepsTheEightyCharactersItsHeadingAnnounces) {
  const auto a = Record(111, "A");
  const QString eighty =
      QStringLiteral("Pluie de projet décennale sur le bassin versant de la Prairie, ") +
      QStringLiteral("état futur à 2030");
  ASSERT_EQ(eighty.size(), 80);
  const struct {
    QString typed;
    QString saved;
    bool told;
  } cases[] = {
      {eighty, eighty, false},
      {eighty + QStringLiteral("!"), QStringLiteral("A"), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed.toStdString());
    canvas.SetCurrentObject(a);
    canvas.SetTag("UsId", "A");
    ui.clear();
    WhenShown<ScenarioListDialog>([&](ScenarioListDialog& list) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
      EXPECT_EQ(list.Form().Grid().Text(2, 0), QStringLiteral("Titre du scénario (80 car)"));
      grid::gestures::ClickCell(list.GridView(), 2, 1);
      grid::gestures::Keys(list.GridView(), c.typed + QStringLiteral("\r"));
      grid::gestures::ClickMenu(list.Menu(), "mnSave");
      if (list.isVisible()) list.reject();
    });
    ShowScenarioList(ctx, canvas, nullptr);
    EXPECT_EQ(Tag(a, "UsId"), c.saved);
    ASSERT_EQ(ui.boxes().size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
      EXPECT_TRUE(
          ui.boxes()[0].text.contains(QStringLiteral("81 caractères, la cellule en garde 80")))
          << ui.boxes()[0].text.toStdString();
    }
  }
}

TEST_F(ScenarioWindowsTest, TheChoiceWindowMakesTheChosenScenarioActiveOrChangesNothing) {
  Record(111, "S1", {{"UsId", "Pluie"}, {"CalcMode", "2: mode dimensionnement"}});
  QString panel = QStringLiteral("?");
  const auto show = [&panel](const QString& text) { panel = text; };
  WhenShown<ScenarioChoiceDialog>([](ScenarioChoiceDialog& choice) {
    EXPECT_EQ(choice.windowTitle(), QStringLiteral("Choix d'un scénario de simulation"));
    EXPECT_EQ(choice.Form().Grid().Format(1, 1).items, QStringList{"S1 : Pluie"});
    QTest::mouseClick(&choice.CancelButton(), Qt::LeftButton);
  });
  ShowScenarioChoice(ctx, canvas, {}, show, nullptr);
  EXPECT_EQ(panel, QStringLiteral("?"));
  EXPECT_TRUE(ctx.activeScenarioId.isEmpty());

  WhenShown<ScenarioChoiceDialog>([](ScenarioChoiceDialog& choice) {
    choice.GridView().model()->setData(choice.GridView().model()->index(0, 0),
                                       QStringLiteral("S1 : Pluie"));
    QTest::mouseClick(&choice.OkButton(), Qt::LeftButton);
  });
  ShowScenarioChoice(ctx, canvas, {}, show, nullptr);
  EXPECT_EQ(panel, QStringLiteral("S1 (dim)"));
  EXPECT_EQ(ctx.activeScenarioId, QStringLiteral("S1"));
}

// The scenario picked in the cell is the one chosen when "&Ok" follows, clicked or pressed with
// Alt+O (which moves no keyboard), picked with the mouse or with the keys; "&Annuler" pressed with
// Alt+A, or the window closed by its X, chooses nothing.
TEST_F(ScenarioWindowsTest, TheScenarioPickedIsChosenByOkClickedOrPressed) {
  Record(111, "S1", {{"UsId", "Pluie"}, {"CalcMode", "2: mode dimensionnement"}});
  Record(111, "S2", {{"UsId", "Orage"}, {"CalcMode", "1: mode diagnostic"}});
  enum class Command { OkClicked, OkAltKey, CancelAltKey, Closed };
  const struct {
    const char* name;
    bool byKeys;
    Command command;
    const char* picked;
    const char* id;  // the active scenario afterwards; the panel names it when Ok chose it
    // `picked` pasted with Ctrl+V into the list just clicked open, its drop-down shown when
    // `byKeys`, rather than picked
    bool pasted = false;
  } cases[] = {
      {"picked with the mouse, Ok clicked", false, Command::OkClicked, "S1 : Pluie", "S1"},
      {"picked with the mouse, Alt+O", false, Command::OkAltKey, "S2 : Orage", "S2"},
      {"picked with the keys, Ok clicked", true, Command::OkClicked, "S1 : Pluie", "S1"},
      {"picked with the keys, Alt+O", true, Command::OkAltKey, "S2 : Orage", "S2"},
      {"picked with the mouse, Alt+A", false, Command::CancelAltKey, "S1 : Pluie", "S2"},
      {"picked with the keys, the window closed by its X", true, Command::Closed, "S1 : Pluie",
       "S2"},
      {"pasted into the list just opened, Ok clicked", false, Command::OkClicked, "S1 : Pluie",
       "S1", true},
      {"pasted into its drop-down shown, Alt+O", true, Command::OkAltKey, "S2 : Orage", "S2",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString panel = QStringLiteral("?");
    const auto show = [&panel](const QString& text) { panel = text; };
    bool closed = false;
    WhenShown<ScenarioChoiceDialog>([&](ScenarioChoiceDialog& choice) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&choice));
      if (c.pasted) {
        QComboBox* list = grid::gestures::OpenListCell(choice.GridView(), 1, 1);
        ASSERT_NE(list, nullptr);
        if (c.byKeys) list->showPopup();
        ui.setClipboardText(QString::fromLatin1(c.picked));
        QTest::keyClick(c.byKeys ? static_cast<QWidget*>(list->view()) : list, Qt::Key_V,
                        Qt::ControlModifier);
      } else {
        grid::gestures::PickInList(choice.GridView(), 1, 1, QString::fromLatin1(c.picked),
                                   c.byKeys);
      }
      switch (c.command) {
        case Command::OkClicked: grid::gestures::ClickButton(choice.OkButton()); break;
        case Command::OkAltKey: grid::gestures::PressAlt(choice, 'o'); break;
        case Command::CancelAltKey: grid::gestures::PressAlt(choice, 'a'); break;
        case Command::Closed: choice.close(); break;
      }
      closed = !choice.isVisible();
      if (!closed) choice.reject();
    });
    ShowScenarioChoice(ctx, canvas, {}, show, nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ctx.activeScenarioId, QString::fromLatin1(c.id));
    if (c.command == Command::OkClicked || c.command == Command::OkAltKey) {
      EXPECT_TRUE(panel.startsWith(QString::fromLatin1(c.id) + u' ')) << panel.toStdString();
    } else {
      EXPECT_EQ(panel, QStringLiteral("?"));
    }
  }
}

// Before any scenario was picked the cell is blank; once one is, it shows "<Id> : <UsId>".
TEST_F(ScenarioWindowsTest, TheChoiceCellIsBlankBeforeAPickAndNamesThePickAfter) {
  Record(111, "S1", {{"UsId", "Pluie"}, {"CalcMode", "2: mode dimensionnement"}});
  const auto show = [](const QString&) {};
  QString before = QStringLiteral("?");
  WhenShown<ScenarioChoiceDialog>([&before](ScenarioChoiceDialog& choice) {
    before = choice.GridView().model()->index(0, 0).data().toString();
    choice.GridView().model()->setData(choice.GridView().model()->index(0, 0),
                                       QStringLiteral("S1 : Pluie"));
    QTest::mouseClick(&choice.OkButton(), Qt::LeftButton);
  });
  ShowScenarioChoice(ctx, canvas, {}, show, nullptr);
  EXPECT_EQ(before, QString());

  QString after;
  WhenShown<ScenarioChoiceDialog>([&after](ScenarioChoiceDialog& choice) {
    after = choice.GridView().model()->index(0, 0).data().toString();
    QTest::mouseClick(&choice.CancelButton(), Qt::LeftButton);
  });
  ShowScenarioChoice(ctx, canvas, {}, show, nullptr);
  EXPECT_EQ(after, QStringLiteral("S1 : Pluie"));
}

// "Export de données non graphiques...": a kind typed that is no whole number ("102,7" once
// exported kind 102), or one the network holds no record of, is said in a box by "&Go", clicked
// or pressed with Alt+G; the window stays open and the target file is kept as it was.
TEST_F(ScenarioWindowsTest, TheExportSaysAKindThatIsNoneOrHoldsNothing) {
  QTemporaryDir dir;
  const QString target = dir.filePath(QStringLiteral("Cible.mtf"));
  {
    RainFixture other;
    other.Record(102, "M9");
    canvas::WriteDrawingFile(other.canvas, target.toStdString());
  }
  QFile file(target);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray before = file.readAll();
  file.close();
  Record(102, "M1");
  canvas::Canvas scratch;
  const struct {
    const char* typed;
    bool altKey;
    const char* box;
  } cases[] = {
      {"102,7: Coefficient de Montana", false,
       "Type de données à exporter:\r\"102,7\" n'est pas un nombre entier"},
      {"abc:", true, "Type de données à exporter:\r\"abc\" n'est pas un nombre"},
      {"111", false,
       "Type de données à exporter:\r\"111\" : rentrez un nombre entier suivi de 2 points"},
      {"105:", true, "Le réseau ne contient aucune donnée de type 105 : rien n'a été exporté."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui.clear();
    ExportObjAlphaDialog window(ctx, canvas, scratch);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.Target().setText(target);
    QLineEdit* kind = window.Kinds().lineEdit();
    QTest::mouseClick(kind, Qt::LeftButton);
    grid::gestures::Press(*kind, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(kind, QString::fromUtf8(c.typed));
    if (c.altKey) {
      grid::gestures::PressAlt(window, 'g');
    } else {
      grid::gestures::ClickButton(window.GoButton());
    }
    EXPECT_TRUE(window.isVisible());
    const auto boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 1u) << "nothing said";
    EXPECT_EQ(boxes[0].title, frmExportObjAlpha::Caption());
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.box));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), before);
    file.close();
  }
}

}  // namespace
}  // namespace ombreval::rain
