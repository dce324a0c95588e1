/*
 * Shows a two-band model through a ToolbarWidget in a main window and checks the bar's side and
 * title, the drop-down button, the line icon, clicks and menu openings reaching the model, and a
 * moved bar's area read back.
 */
#include "platform/toolbar/ToolbarWidget.h"
#include "platform/toolbar/ToolbarTesting.h"
#include "platform/ui/TestApplication.h"

#include <QAction>
#include <QApplication>
#include <QMainWindow>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

#include <gtest/gtest.h>

namespace ombreval::toolbar {
namespace {

using testing::T;

using ui::testing::App;

TEST(ToolbarWidget, ShowsTheModelAndHandsClicksAndDockingBack) {
  App();
  ToolbarModel m;
  m.AddBand("Display", "Boîte à Outils", BandKind::Docked, kDockLeft);
  m.AddTool("Display", T("MDGRID", "Grilles (F7)"));
  m.AddBand("CREATE", "CREATE RESO", BandKind::DropDown);
  Tool link = T("X_CAC", "Collecteur");
  link.lineIcon = true;
  // With red in the low byte this draws blue; the test only checks that an icon exists.
  link.lineColour = 0xFF0000;
  m.AddTool("CREATE", link);
  std::vector<QString> clicks;
  int opened = 0;
  m.toolClick = [&](const QString& b, const QString& t) { clicks.push_back(b + "/" + t); };
  // Disabling the tool here lets the test see a change made during the opening reach the action
  // through Sync.
  m.bandOpen = [&](const QString&) {
    ++opened;
    m.SetToolEnabled("CREATE", 0, false);
  };
  QMainWindow window;
  ToolbarWidget widget(m, &window);
  QToolBar* bar = widget.BandBar("Display");
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(window.toolBarArea(bar), Qt::LeftToolBarArea);
  EXPECT_EQ(bar->windowTitle(), QStringLiteral("Boîte à Outils"));
  // No tool names CREATE as its sub-band, so it gets a button on the Display bar.
  ASSERT_NE(widget.DropDownButton("CREATE"), nullptr);
  EXPECT_EQ(widget.DropDownButton("CREATE")->text(), QStringLiteral("CREATE RESO"));
  EXPECT_FALSE(widget.ToolAction("CREATE", 0)->icon().isNull());

  widget.ToolAction("Display", 0)->trigger();
  EXPECT_EQ(clicks, (std::vector<QString>{"Display/MDGRID"}));

  // Emitting aboutToShow runs the menu's connection to OpenBand without showing the menu.
  emit widget.BandMenu("CREATE")->aboutToShow();
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(widget.ToolAction("CREATE", 0)->isEnabled());

  // Moving the bar as a drag would; ReadDockingAreas must then write kDockBottom into the model.
  window.addToolBar(Qt::BottomToolBarArea, bar);
  widget.ReadDockingAreas();
  EXPECT_EQ(m.DockingArea("Display"), kDockBottom);
}

}  // namespace
}  // namespace ombreval::toolbar
