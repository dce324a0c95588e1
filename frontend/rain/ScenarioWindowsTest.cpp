// The scenario windows on screen (offscreen platform): the menus, the buttons and the grid's
// edits reach the forms, and through them the canvas.
#include "rain/ScenarioWindows.h"

#include "network/ElementLookups.h"
#include "platform/grid/DialogGestures.h"
#include "platform/grid/GridGestures.h"
#include "rain/RainFixture.h"

#include <QApplication>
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

QApplication& App() {
  static int argc = 1;
  static char name[] = "ombreval_rain_scenarios_qt_test";
  static char* argv[] = {name, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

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
// Alt+O (which moves no keyboard), picked with the mouse or with the keys.
TEST_F(ScenarioWindowsTest, TheScenarioPickedIsChosenByOkClickedOrPressed) {
  Record(111, "S1", {{"UsId", "Pluie"}, {"CalcMode", "2: mode dimensionnement"}});
  Record(111, "S2", {{"UsId", "Orage"}, {"CalcMode", "1: mode diagnostic"}});
  const struct {
    const char* name;
    bool byKeys;
    bool altKey;
    const char* picked;
    const char* id;
  } cases[] = {{"picked with the mouse, Ok clicked", false, false, "S1 : Pluie", "S1"},
               {"picked with the mouse, Alt+O", false, true, "S2 : Orage", "S2"},
               {"picked with the keys, Ok clicked", true, false, "S1 : Pluie", "S1"},
               {"picked with the keys, Alt+O", true, true, "S2 : Orage", "S2"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QString panel = QStringLiteral("?");
    const auto show = [&panel](const QString& text) { panel = text; };
    bool closed = false;
    WhenShown<ScenarioChoiceDialog>([&](ScenarioChoiceDialog& choice) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&choice));
      grid::gestures::PickInList(choice.GridView(), 1, 1, QString::fromLatin1(c.picked), c.byKeys);
      if (c.altKey) {
        grid::gestures::PressAlt(choice, 'o');
      } else {
        grid::gestures::ClickButton(choice.OkButton());
      }
      closed = !choice.isVisible();
      if (!closed) choice.reject();
    });
    ShowScenarioChoice(ctx, canvas, {}, show, nullptr);
    EXPECT_TRUE(closed);
    EXPECT_EQ(ctx.activeScenarioId, QString::fromLatin1(c.id));
    EXPECT_TRUE(panel.startsWith(QString::fromLatin1(c.id) + u' ')) << panel.toStdString();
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

}  // namespace
}  // namespace ombreval::rain
