/*
 * Drives frmPradarBib on a NetworkFixture canvas whose scripted interface records every message
 * box and answers the dialogs. One test traces a row from Add's proposal through the file dialog
 * to the record Save writes. The other checks each refusal of Save in turn, then a rename and a
 * delete that change the canvas at once.
 */
#include "rain/RadarEvents.h"

#include "network/NetworkFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::rain {
namespace {

using network::testing::TagList;

class RadarEventsTest : public network::testing::NetworkFixture {
 protected:
  // Only a .Crb path is set, so the loaded row shows an empty .PRF caption.
  canvas::Handle Event(const std::string& id) {
    return AddObject({0, 0, 10, 10}, {{"iGroup", "-1"}, {"iName", "108"}, {"Id", id},
                                      {"UsId", id}, {"CrbFile", "/d/" + id + ".Crb"}});
  }
  std::string TagOf(canvas::Handle h, const char* key) {
    canvas.SetCurrentObject(h);
    return canvas.Tag(key);
  }
};

TEST_F(RadarEventsTest, AddProposesAUniqueIdentifierAndTheSaveWritesTheRecordInOrder) {
  Event("RAD_1");
  Event("RAD_2");
  Event("RAD_4");
  frmPradarBib list(ctx, canvas);
  list.Load();
  EXPECT_EQ(list.Grid().Format(3, 1).buttonText, QStringLiteral("/d/RAD_1.Crb"));
  EXPECT_EQ(list.Grid().Format(4, 1).buttonText, QString());
  list.Add();
  // Proposing the identifier records exactly one box, titled as a duplicate check.
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Contrôle de doublon"));
  EXPECT_EQ(list.Grid().Text(1, 4), QStringLiteral("RAD_4_1"));
  EXPECT_EQ(list.Grid().Text(2, 4), QStringLiteral("RAD_4_1"));
  EXPECT_EQ(canvas.FindAllByTag("Id", "RAD_4_1").size(), 0u);  // the save makes it

  // A real empty .Prf file is made and queued as the dialog's answer for row 4's .PRF button.
  QTemporaryDir dir;
  const QString prf = dir.path() + "/mailles.Prf";
  QFile(prf).open(QIODevice::WriteOnly);
  ui.textAnswers = {prf};
  list.ChooseFile(4, 4);
  ASSERT_TRUE(list.Save());
  const auto made = canvas.FindAllByTag("Id", "RAD_4_1");
  ASSERT_EQ(made.size(), 1u);
  // CrbFile is empty because the new row's .CRB button still shows Browse().
  EXPECT_EQ(TagsOf(made[0]),
            (TagList{{"iGroup", "-1"}, {"iName", "108"}, {"Id", "RAD_4_1"}, {"UsId", "RAD_4_1"},
                     {"Design", "RAD_4_1"}, {"iMode", "0"}, {"CrbFile", ""},
                     {"PrfFile", prf.toStdString()}}));
}

TEST_F(RadarEventsTest, SaveRefusesBadIdentifiersAndDeleteAndRenameActAtOnce) {
  const canvas::Handle r1 = Event("RAD_1");
  const canvas::Handle r2 = Event("RAD_2");
  const canvas::Handle scn =
      AddObject({0, 0, 10, 10},
                {{"iName", "111"}, {"Id", "Scn-1"}, {"IdPluie", "RAD_1"}, {"iPluie", "108"}});
  frmPradarBib list(ctx, canvas);
  list.Load();
  struct Case {
    QString id;
    QString title;
  };
  // Row 2 gets each bad identifier in turn; "rad_1" clashes with row 1's "RAD_1" although the case
  // differs.
  for (const Case& c : {Case{"", list.Form().caption}, Case{"A B", "Contrôle de valeur interdite"},
                        Case{"rad_1", "Contrôle de doublon"}}) {
    ui.clear();
    list.Grid().SetText(1, 2, c.id);
    EXPECT_FALSE(list.Save());
    ASSERT_EQ(ui.recorded.size(), 1u);
    EXPECT_EQ(ui.recorded[0].title, c.title);
  }
  // Row 2 is made valid again before the rename, since the last case left it as "rad_1".
  list.Grid().SetText(1, 2, QStringLiteral("RAD_2"));
  list.Grid().SetText(1, 1, QStringLiteral("Orage"));
  list.CellChanged(1, 1);
  EXPECT_EQ(TagOf(r1, "Id"), "Orage");
  EXPECT_EQ(TagOf(scn, "IdPluie"), "Orage");
  list.Grid().SetActiveCell(1, 1);
  // Row 1's record, now named "Orage", goes, and the scenario that named it as its rain loses that
  // rain.
  list.Delete();
  EXPECT_FALSE(canvas.Exists(r1));
  EXPECT_EQ(TagOf(scn, "IdPluie"), "");
  EXPECT_TRUE(canvas.Exists(r2));
  EXPECT_EQ(list.RowCount(), 1);
}

}  // namespace
}  // namespace ombreval::rain
