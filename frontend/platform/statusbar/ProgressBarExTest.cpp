#include "platform/statusbar/ProgressBarEx.h"

#include <gtest/gtest.h>

namespace ombreval::statusbar {
namespace {

constexpr OleColour kBlue = 0xFF0000;  // 0x00BBGGRR

TEST(ProgressBarExTest, TheSurfaceHoldsAWholeNumberOfBlocks) {
  // Inner 100 x 16 pixels in a frame of 2: blocks 8 high and 4 wide, 7 pixels with the gap;
  // 15 blocks would need 108 pixels, the last one is dropped and the surface narrowed.
  DrawingSurface surface(102, 18, 2);
  CProgressBarEx gauge;
  gauge.SetClient(&surface);
  EXPECT_EQ(gauge.BlockHeight(), 8);
  EXPECT_EQ(gauge.BlockWidth(), 4);
  EXPECT_EQ(gauge.BlockCount(), 14);
  EXPECT_EQ(surface.OuterWidth(), 101 + 2);
}

TEST(ProgressBarExTest, TheSurfaceFollowsThePanelOfItsHost) {
  StatusBarModel bar;
  bar.SetHeight(22);
  bar.AddPanel("pnlStatus", 300);
  bar.AddPanel("pnlProgress", 116);
  DrawingSurface surface(10, 10, 2);
  CProgressBarEx gauge;
  gauge.SetClient(&surface);
  gauge.SetPanelKey("pnlProgress");
  gauge.SetHost(&bar);
  // 112 x 18 outer, 110 x 16 inner: 15 blocks hold 108 pixels.
  EXPECT_EQ(surface.OuterHeight(), 18);
  EXPECT_EQ(gauge.BlockCount(), 15);
  EXPECT_EQ(surface.OuterWidth(), 110);
}

class GaugeOfFifteenBlocks : public ::testing::Test {
 protected:
  GaugeOfFifteenBlocks() {
    bar.AddPanel("pnlProgress", 100);
    gauge.SetClient(&surface);
    gauge.SetHost(&bar);
    gauge.SetPanelKey("pnlProgress");
    gauge.SetForeColor(kBlue);
  }
  QRgb Pixel(int x, int y) const { return surface.Image().pixel(x, y); }
  StatusBarModel bar;
  DrawingSurface surface{110, 18, 2};  // inner 108 x 16: 15 blocks
  CProgressBarEx gauge;
};

TEST_F(GaugeOfFifteenBlocks, TheLitCountIsRoundedHalfToEven) {
  ASSERT_EQ(gauge.BlockCount(), 15);
  const struct {
    std::int32_t value;
    std::int32_t stored;
    int lit;
  } cases[] = {{50, 50, 8}, {10, 10, 2}, {3, 3, 0}, {150, 100, 15}, {-5, 0, 0}, {100, 100, 15}};
  for (const auto& c : cases) {
    gauge.SetValue(c.value);
    EXPECT_EQ(gauge.Value(), c.stored) << c.value;
    EXPECT_EQ(gauge.LitDrawn(), c.lit) << c.value;
  }
}

TEST_F(GaugeOfFifteenBlocks, LimitsThatWouldCrossAreRefused) {
  try {
    gauge.SetMin(100);
    FAIL() << "Min = Max accepted";
  } catch (const GaugeError& e) {
    EXPECT_EQ(e.Number(), -2147221502);
    EXPECT_EQ(e.Source(), "CProgressBar.Min");
    EXPECT_EQ(e.Description(), "Min property doit etre inferieur à Max.");
  }
  try {
    gauge.SetMax(0);
    FAIL() << "Max = Min accepted";
  } catch (const GaugeError& e) {
    EXPECT_EQ(e.Number(), -2147221501);
    EXPECT_EQ(e.Source(), "CProgressBar.Max");
    EXPECT_EQ(e.Description(), "Max property doit etre superieur à Min.");
  }
  EXPECT_EQ(gauge.Min(), 0);
  EXPECT_EQ(gauge.Max(), 100);
}

TEST_F(GaugeOfFifteenBlocks, BlocksAreDrawnAndHandedToThePanelOnlyWhenTheLitCountChanges) {
  gauge.SetValue(50);
  const QRgb blue = qRgb(0, 0, 255);
  const QRgb face = qRgb(0xC0, 0xC0, 0xC0);
  // Block 1 spans x 4..8, rows 4..11; block 8 starts at 4 + 7 * 7 = 53; block 9 is unlit.
  EXPECT_EQ(Pixel(4, 4), blue);
  EXPECT_EQ(Pixel(8, 11), blue);
  EXPECT_EQ(Pixel(10, 6), face);  // the gap
  EXPECT_EQ(Pixel(55, 6), blue);
  EXPECT_EQ(Pixel(62, 6), face);
  EXPECT_EQ(Pixel(6, 12), face);  // under the blocks
  const QImage handed = bar.Panel("pnlProgress")->picture;
  EXPECT_EQ(handed, surface.Image());

  const int refreshes = bar.RefreshCount();
  const qint64 key = bar.Panel("pnlProgress")->picture.cacheKey();
  gauge.SetValue(51);  // still 8 blocks
  gauge.SetForeColor(0x0000FF);
  EXPECT_EQ(bar.RefreshCount(), refreshes);
  EXPECT_EQ(bar.Panel("pnlProgress")->picture.cacheKey(), key);
  EXPECT_EQ(Pixel(4, 4), blue);  // a new colour shows at the next change only

  gauge.SetInetStyle(true);
  gauge.SetValue(20);  // 3 blocks as one bar ending at 4 + 3 * 7
  EXPECT_EQ(bar.RefreshCount(), refreshes + 1);
  EXPECT_EQ(Pixel(10, 6), qRgb(255, 0, 0));
  EXPECT_EQ(Pixel(24, 6), qRgb(255, 0, 0));
  EXPECT_EQ(Pixel(25, 6), face);
}

TEST(ProgressBarExTest, ASurfaceUnderNinePixelsHighDrawsNothing) {
  DrawingSurface surface(100, 10, 2);  // inner 8 pixels
  CProgressBarEx gauge;
  gauge.SetClient(&surface);
  gauge.SetValue(100);
  EXPECT_EQ(gauge.BlockCount(), 0);
  EXPECT_EQ(gauge.LitDrawn(), 0);
}

}  // namespace
}  // namespace ombreval::statusbar
