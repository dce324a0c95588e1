#include "platform/statusbar/StatusBarWidget.h"

#include "platform/statusbar/ProgressBarEx.h"

#include <QApplication>
#include <QLabel>

#include <gtest/gtest.h>

namespace ombreval::statusbar {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's input devices must not outlive it at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

TEST(StatusBarWidgetTest, PanelsShowTheirTextOrTheGaugesPicture) {
  App();
  StatusBarModel model;
  for (const auto& [key, width] : {std::pair{"pnlStatus", 300}, {"pnlProgress", 120},
                                   {"sbrXY", 160}, {"sbrSCN", 200}}) {
    model.AddPanel(key, width);
  }
  StatusBarWidget bar(model);
  bar.resize(800, 22);
  model.SetText("pnlStatus", "Génération du modèle");
  model.SetText("sbrSCN", "Scn1 (diag)");
  model.SetVisible("sbrXY", false);
  EXPECT_EQ(bar.PanelLabel("pnlStatus")->text(), "Génération du modèle");
  EXPECT_EQ(bar.PanelLabel("sbrSCN")->text(), "Scn1 (diag)");
  EXPECT_TRUE(bar.PanelLabel("sbrXY")->isHidden());
  EXPECT_EQ(bar.PanelLabel("pnlProgress")->width(), 120);
  EXPECT_EQ(bar.PanelLabel("nothing"), nullptr);

  DrawingSurface surface(100, 18);
  CProgressBarEx gauge;
  gauge.SetClient(&surface);
  gauge.SetHost(&model);
  gauge.SetPanelKey("pnlProgress");
  gauge.ResizeEx();
  gauge.SetValue(50);
  const QPixmap shown = bar.PanelLabel("pnlProgress")->pixmap();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.width(), surface.Image().width());
}

}  // namespace
}  // namespace ombreval::statusbar
