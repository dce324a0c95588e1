/*
 * Tests line location on three tagged ellipses, and the switch of the selection colour while the
 * tag window is open, through the scripted interface.
 */
#include "core/messages/TagMessageLocate.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <gtest/gtest.h>

namespace ombreval::core {
namespace {

class TagMessageLocateTest : public ::testing::Test {
 protected:
  canvas::Handle Add(const std::string& id, const std::string& label) {
    const canvas::Handle h = canvas.AddPrimitive(canvas::ObjectType::Ellipse, {0, 0, 10, 10});
    canvas.SetTag("Id", id);
    canvas.SetTag("libell", label);
    return h;
  }
  ui::ScriptedUserInterface ui;
  ProgramContext ctx{ui};
  canvas::Canvas canvas;
};

TEST_F(TagMessageLocateTest, ALineNamingAnObjectSelectsIt) {
  const canvas::Handle cac3 = Add("Cac_1", "Cac_3");
  const canvas::Handle cac7 = Add("Cac_7", "Egout");
  const canvas::Handle other = Add("Nod_1", "N1");
  struct Case {
    QString line;
    // The handle expected to be selected, or 0 or -1 as noted.
    canvas::Handle selected;  // 0: selection cleared; -1: left as it was
    bool status;
  };
  // Only the exact keys "Id" and "libell" locate; an unknown key or id still clears the selection,
  // and a line without a colon changes nothing.
  const Case cases[] = {
      {"libell : Cac_3", cac3, true},
      {"Id : Cac_7 : pente nulle", cac7, true},
      {"id : Cac_7", 0, true},  // the key's case counts
      {"Note : x", 0, true},
      {"Id : Absent", 0, true},
      {"sans deux-points", -1, false},
  };
  for (const Case& c : cases) {
    // Each line starts from the same state: no status text, tool 0, and other current and
    // selected, so a kept selection and a change of tool can both be seen.
    ui.clear();
    canvas.SetTool(0);
    canvas.SetCurrentObject(other);
    canvas.SetSelected(true);
    LocateTagMessageLine(ctx, canvas, c.line);
    const std::string where = c.line.toStdString();
    if (c.selected == -1) {
      EXPECT_TRUE(canvas.IsSelected(other)) << where;
    } else if (c.selected == 0) {
      EXPECT_EQ(canvas.SelectedCount(), 0u) << where;
    } else {
      EXPECT_EQ(canvas.SelectedCount(), 1u) << where;
      EXPECT_TRUE(canvas.IsSelected(c.selected)) << where;
      EXPECT_EQ(canvas.CurrentObject(), c.selected) << where;
      EXPECT_EQ(canvas.Tool(), 11) << where;
    }
    EXPECT_EQ(ui.statusTexts, c.status ? std::vector<QString>{c.line} : std::vector<QString>{})
        << where;
  }
}

TEST_F(TagMessageLocateTest, TheSelectionIsRedWhileTheTagWindowIsOpen) {
  const canvas::Colour usual = canvas.Page().highlight[1];
  ASSERT_NE(usual, 0xFFFFFFu);
  AttachTagMessageWindow(ctx, canvas);
  const canvas::Handle h = Add("Cac_7", "C7");
  // Getting the tag window opens it and fires the opened hook: the highlight is red before any
  // line is shown.
  ui::MessageWindow& w = ui.messageWindow(ui::MessageWindowKind::Tag);
  EXPECT_EQ(canvas.Page().highlight[1], kTagWindowSelection);
  w.Debut("Contrôle");
  w.AfficheMessage("Id : Cac_7 : pente nulle");
  w.ChooseLine(0);
  EXPECT_TRUE(canvas.IsSelected(h));
  w.fIn(true);  // the tag window stays open
  EXPECT_EQ(canvas.Page().highlight[1], kTagWindowSelection);
  // Closing fires the closed hook, which puts back the colour saved when the window opened.
  w.Close();
  EXPECT_EQ(canvas.Page().highlight[1], usual);
}

}  // namespace
}  // namespace ombreval::core
