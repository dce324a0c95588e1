/*
 * Checks the on-screen status bar against its model. Texts, hidden panels, fixed widths and the
 * gauge's picture must reach the labels, and a long status text must wrap within its label.
 */
#include "platform/statusbar/StatusBarWidget.h"
#include "platform/ui/TestApplication.h"

#include "platform/statusbar/ProgressBarEx.h"

#include <QApplication>
#include <QLabel>
#include <QMainWindow>

#include <gtest/gtest.h>

namespace ombreval::statusbar {
namespace {

using ui::testing::App;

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
  // Each setter refreshes the model, whose listener syncs the labels at once, so the checks need
  // no event processing.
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
  // This is called again because SetHost ran before the key was set and so left the surface at its
  // own size. It now fits the 120-pixel panel: inner width 114, trimmed to 16 blocks and 115
  // pixels.
  gauge.ResizeEx();
  // A value of 50 of 100 lights 8 of 16 blocks, a change from 0, so the picture reaches the panel
  // and, through the listener, the label.
  gauge.SetValue(50);
  const QPixmap shown = bar.PanelLabel("pnlProgress")->pixmap();
  ASSERT_FALSE(shown.isNull());
  EXPECT_EQ(shown.width(), surface.Image().width());
}

// A status text longer than its panel goes on to a second line rather than being cut.
TEST(StatusBarWidgetTest, ALongStatusTextReadsWhole) {
  App();
  StatusBarModel model;
  model.AddPanel("pnlStatus", 300);
  model.AddPanel("sbrXY", 200);
  QMainWindow window;
  auto* bar = new StatusBarWidget(model);
  window.setStatusBar(bar);
  window.resize(700, 300);
  window.show();
  const QString text = QStringLiteral(
      "Sélectionnez un ou plusieurs éléments. Faites déplacer la sélection en tirant sur un "
      "noeud. La fusion à un noeud cible est possible.");
  model.SetText("pnlStatus", text);
  // Lets the window lay out so the label has its final size before it is measured.
  QApplication::processEvents();
  QLabel* label = bar->PanelLabel("pnlStatus");
  const QRect room = label->contentsRect();
  // Measures the text wrapped at the label's width; it must also fit the label's height.
  const QRect needed =
      label->fontMetrics().boundingRect(QRect(0, 0, room.width(), 10000), Qt::TextWordWrap, text);
  EXPECT_LE(needed.width(), room.width());
  EXPECT_LE(needed.height(), room.height());
}

}  // namespace
}  // namespace ombreval::statusbar
