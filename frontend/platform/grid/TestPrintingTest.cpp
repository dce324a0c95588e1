// A failing test shows the texts it compared and the texts put into its message, accents
// included, rather than the bytes of the objects.
#include "platform/grid/TestPrinting.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

namespace ombreval::gestures {
namespace {

TEST(TestPrinting, AComparisonOfTextsShowsBothTexts) {
  const QString expected = QStringLiteral("Réseau Nord");
  const QStringList names{QStringLiteral("Été_2024"), QStringLiteral("BV,NORD")};
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(expected, QStringLiteral("Réseau Sud")), "\"Réseau Sud\"");
  EXPECT_NONFATAL_FAILURE(EXPECT_EQ(names, QStringList{}), "\"BV,NORD\"");
}

TEST(TestPrinting, AQStringGoesIntoATestsMessage) {
  const QString file = QStringLiteral("Réseau Nord.mtf");
  EXPECT_NONFATAL_FAILURE(EXPECT_TRUE(false) << "not saved: " << file, "not saved: Réseau Nord.mtf");
  EXPECT_EQ((::testing::Message() << QStringLiteral("Été")).GetString(), "Été");
}

}  // namespace
}  // namespace ombreval::gestures
