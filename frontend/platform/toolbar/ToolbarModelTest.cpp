/*
 * Checks ToolbarModel's routing of clicks and pop-ups and its docking rules by pointing the
 * model's callbacks at a Recorder and comparing the strings it collects, in order.
 */
#include "platform/toolbar/ToolbarModel.h"
#include "platform/toolbar/ToolbarTesting.h"

#include <gtest/gtest.h>

#include <vector>

namespace ombreval::toolbar {
namespace {

using testing::T;

// Each callback becomes one string in events, so a whole sequence of calls compares as a single
// vector, order included.
struct Recorder {
  std::vector<QString> events;
  void Attach(ToolbarModel& m) {
    m.toolClick = [this](const QString& b, const QString& t) { events.push_back(b + "/" + t); };
    m.bandOpen = [this](const QString& b) { events.push_back("open " + b); };
    m.popUp = [this](const QString& b, int x, int y) {
      events.push_back(QStringLiteral("popup %1 %2 %3").arg(b).arg(x).arg(y));
    };
  }
};

ToolbarModel TwoBands() {
  ToolbarModel m;
  m.AddBand("Display", "Boîte", BandKind::Docked, kDockLeft);
  m.AddTool("Display", T("ZoomT", "Zoom"));
  m.AddBand("CREATE", "Créer", BandKind::DropDown);
  m.AddTool("CREATE", T("X_HY"));
  m.AddTool("CREATE", T("X_NOD"));
  // The repeated X_HY at position 2 lets the test tell a click by position apart from a click by
  // name.
  m.AddTool("CREATE", T("X_HY"));
  return m;
}

TEST(ToolbarModel, ClickHandsOnBandAndStoredToolNameAndSkipsDisabledOrHiddenTools) {
  ToolbarModel m = TwoBands();
  Recorder r;
  r.Attach(m);
  m.Click("display", 0);  // band found without regard to case, handed on as stored
  m.Click("CREATE", 2);   // a repeated name is addressed by position
  m.SetToolEnabled("CREATE", 1, false);
  m.Click("CREATE", 1);
  m.SetToolVisible("CREATE", 0, false);
  m.Click("CREATE", 0);
  // A position past the band's end and an unknown band are both expected to record nothing.
  m.Click("CREATE", 7);
  m.Click("Nowhere", 0);
  EXPECT_EQ(r.events, (std::vector<QString>{"Display/ZoomT", "CREATE/X_HY"}));
  EXPECT_EQ(m.ActiveBand(), "CREATE");
}

TEST(ToolbarModel, PopUpOpensTheBandFirstAndDockingTakesOnlyTheFourSides) {
  ToolbarModel m = TwoBands();
  Recorder r;
  r.Attach(m);
  m.PopUpBand("create", 120, 35);
  EXPECT_EQ(r.events, (std::vector<QString>{"open CREATE", "popup CREATE 120 35"}));
  for (const auto& [area, expected] : std::vector<std::pair<int, int>>{
           {kDockTop, 1}, {kDockRight, 8}, {3, 8}, {0, 8}, {kDockBottom, 2}}) {
    m.SetDockingArea("Display", area);
    EXPECT_EQ(m.DockingArea("Display"), expected) << area;
  }
}

}  // namespace
}  // namespace ombreval::toolbar
