/*
 * Builds rain records straight on the canvas and checks the list built from them. Each record has
 * its Id, a label made of the Id plus " libellé", its kind and iGroup -1. The tests cover the
 * list's order, its hidden columns, the duplicate-gauge warning, the hand-over of the active
 * scenario's rain and the answer of a selection.
 */
#include "rain/RainList.h"

#include "network/NetworkFixture.h"

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using network::testing::TagList;

class RainListTest : public network::testing::NetworkFixture {
 protected:
  canvas::Handle Record(const std::string& id, const std::string& kind,
                        const TagList& extra = {}) {
    TagList tags{{"Id", id}, {"UsId", id + " libellé"}, {"iName", kind}, {"iGroup", "-1"}};
    tags.insert(tags.end(), extra.begin(), extra.end());
    return AddObject({0, 0, 10, 10}, tags);
  }
  // Records of kind 12 are checked for duplicates but never listed.
  canvas::Handle Gauge(const std::string& id) { return Record(id, "12"); }
};

// The records are added out of order; rows follow the kinds 103, 104, 128, 108, and the scenario
// of kind 111 is not listed.
TEST_F(RainListTest, ListsTheRainsKindAfterKindWithHiddenKindAndMode) {
  Record("RAD_1", "108", {{"iMode", "0"}});
  Record("xPR_1", "128");
  Record("CAQ_1", "104");
  Record("P1", "103", {{"iMode", "1"}});
  Record("Scn-1", "111");
  frmPluie_Liste list(ctx, canvas);
  list.Load();
  ASSERT_EQ(list.RowCount(), 4);
  const QStringList rows[] = {{"P1", "103", "1", ""},
                              {"CAQ_1", "104", "", ""},
                              {"xPR_1", "128", "", "x"},
                              {"RAD_1", "108", "0", "x"}};
  for (int r = 1; r <= 4; ++r) {
    const QStringList& want = rows[r - 1];
    EXPECT_EQ(list.Grid().Text(1, r), want[0]);
    EXPECT_EQ(list.Grid().Text(2, r), want[0] + QStringLiteral(" libellé"));
    EXPECT_EQ(list.Grid().Text(3, r), want[1]);
    EXPECT_EQ(list.Grid().Text(4, r), want[2]);
    EXPECT_EQ(list.Grid().Text(5, r), want[3]);
  }
  EXPECT_EQ(list.Grid().ColWidth(3), 0);
  EXPECT_EQ(list.Grid().ColWidth(4), 0);
  EXPECT_EQ(ui.recorded.size(), 0u);
}

// P1 with p1 and the two P2 are both duplicates, yet the single box names only P1, with a count of
// 2. The gauges make no row, so only CAQ_1 is listed.
TEST_F(RainListTest, GaugesSharingAnIdentifierAreReportedOnceAndTheListOpens) {
  Gauge("P1");
  Gauge("p1");
  Gauge("P2");
  Gauge("P2");
  Record("CAQ_1", "104");
  frmPluie_Liste list(ctx, canvas);
  list.Load();
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Controle de cohérence de pluviomètre"));
  EXPECT_EQ(ui.recorded[0].text,
            QStringLiteral("Attention, doublon de pluviomètre non autorisé\r\n"
                           "2 pluviomètres P1 ont été trouvés."));
  EXPECT_EQ(ui.recorded[0].icon, ui::MessageIcon::Information);
  EXPECT_EQ(list.RowCount(), 1);
}

// "caq_1" finds CAQ_1 at row 2, and "104.0" is handed over as "104". The selection of row 1 then
// replaces all four texts.
TEST_F(RainListTest, TheActiveScenariosRainIsHandedOverAndHighlightedThenSelectionAnswers) {
  Record("P1", "103", {{"iMode", "1"}});
  Record("CAQ_1", "104");
  Record("Scn-1", "111",
         {{"IdPluie", "caq_1"}, {"UsIdPluie", "Décennale"}, {"iPluie", "104.0"},
          {"iModePluie", ""}});
  ctx.activeScenarioId = QStringLiteral("Scn-1");
  ctx.handOver.status = QStringLiteral("old");
  frmPluie_Liste list(ctx, canvas);
  list.Load();
  EXPECT_TRUE(ctx.handOver.status.isEmpty());
  EXPECT_EQ(ctx.handOver.text[0], QStringLiteral("caq_1"));
  EXPECT_EQ(ctx.handOver.text[2], QStringLiteral("104"));
  EXPECT_EQ(list.Grid().ActiveRow(), 2);

  list.Grid().SetActiveCell(1, 1);
  list.Select();
  EXPECT_EQ(ctx.handOver.status, QStringLiteral("ScnPluieSelected"));
  EXPECT_EQ(ctx.handOver.text,
            (std::array<QString, 4>{"P1", "P1 libellé", "103", "1"}));
}

// With no rows, Select still answers, and the hand-over texts stay empty.
TEST_F(RainListTest, AnEmptyNetworkListsNothingAndASelectionStillAnswers) {
  frmPluie_Liste list(ctx, canvas);
  list.Load();
  EXPECT_EQ(list.RowCount(), 0);
  list.Select();
  EXPECT_EQ(ctx.handOver.status, QStringLiteral("ScnPluieSelected"));
  EXPECT_TRUE(ctx.handOver.text[0].isEmpty());
}

}  // namespace
}  // namespace ombreval::rain
