/*
 * Tests the selection and canvas edits on the fixture's canvas, view, context and message
 * recorder. Each test builds objects with the fixture helpers, calls one group of editing
 * functions, then reads back bounds, attributes, tags, the undo count, boxes, status texts and
 * gauge values. Most tests are tables of rows, each with its expected rectangle written out. The
 * selection, current object, zoom and symbol switch carry from one call to the next inside a test,
 * so the order of calls matters.
 */
#include "core/editing/SelectionEditing.h"

#include "core/editing/EditingFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

namespace ombreval::editing {
namespace {

using canvas::Handle;
using canvas::Rect;
using testing::EditingFixture;

// Helpers that read objects through canvas.Find, which must find the handle, so they are only used
// on objects that still exist.
class SelectionEditingTest : public EditingFixture {
 protected:
  Rect BoundsOf(Handle h) { return canvas.Find(h)->bounds; }
  // Looks the object up twice; the width is right minus left in drawing units.
  std::int32_t Width(Handle h) { return BoundsOf(h).right - BoundsOf(h).left; }
  // Makes each handle current in turn and marks it selected, so the last handle listed stays the
  // current object.
  void Select(std::initializer_list<Handle> handles) {
    for (Handle h : handles) {
      canvas.SetCurrentObject(h);
      canvas.SetSelected(true);
    }
  }
};

TEST_F(SelectionEditingTest, ArrowKeysMoveTheSelection) {
  struct Row {
    std::int16_t key;
    std::int32_t dx, dy;
  };
  // The code 65 is not an arrow key, so that row expects a zero move.
  const Row rows[] = {{kKeyLeft, -100, 0}, {kKeyRight, 100, 0}, {kKeyUp, 0, -100},
                      {kKeyDown, 0, 100},  {65, 0, 0}};
  // AddNode gives a 100-unit square centred on the point, so N1 spans 950 to 1050.
  const Handle node = AddNode("N1", 1000, 1000);
  const Handle other = AddNode("N2", 3000, 1000);
  // No selection: nothing moves.
  MoveSelectionByKey(canvas, kKeyLeft, 100);
  EXPECT_EQ(BoundsOf(node), (Rect{950, 950, 1050, 1050}));
  Select({node});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.key);
    const Rect before = BoundsOf(node);
    MoveSelectionByKey(canvas, row.key, 100);
    EXPECT_EQ(BoundsOf(node), (Rect{before.left + row.dx, before.top + row.dy,
                                    before.right + row.dx, before.bottom + row.dy}));
  }
  // N2 was never selected, so none of the moves may touch it.
  EXPECT_EQ(BoundsOf(other), (Rect{2950, 950, 3050, 1050}));
}

TEST_F(SelectionEditingTest, MoveToAPointPutsTheCentreThereHalvesToEven) {
  struct Row {
    Rect start;
    std::int32_t x, y;
    Rect expected;
  };
  // The centre is the midpoint of the box, rounded half to even. Trace of the first row: the
  // centre 1.5 becomes 2, so the shift is 10 - 2 = 8 on each axis and the box becomes {8, 8, 11,
  // 11}. The last row is already centred on the point and must not move.
  const Row rows[] = {
      {{0, 0, 3, 3}, 10, 10, {8, 8, 11, 11}},  // centre 1.5 taken as 2
      {{0, 0, 5, 5}, 10, 10, {8, 8, 13, 13}},  // centre 2.5 taken as 2
      {{0, 0, 7, 1}, 10, 10, {6, 10, 13, 11}}, // centre (3.5, 0.5) taken as (4, 0)
      {{-4, -4, 4, 4}, 0, 0, {-4, -4, 4, 4}},
  };
  for (const Row& row : rows) {
    const Handle h = AddObject(row.start, {{"Id", "X"}});
    MDmoveLogic(ctx, canvas, h, row.x, row.y);
    EXPECT_EQ(BoundsOf(h), row.expected);
  }
  // Handles below 10 are ignored, so neither a move nor an error box may follow.
  MDmoveLogic(ctx, canvas, 4, 10, 10);  // a pseudo-object: ignored
  EXPECT_TRUE(ui.boxes().empty());
}

TEST_F(SelectionEditingTest, OnlyTheSelectedTextsAreDeleted) {
  // Nothing is selected yet, so the call must return 0 after one information box.
  EXPECT_EQ(DeleteSelectedTexts(ctx, view), 0);
  const auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_EQ(boxes[0].text,
            "Les textes à supprimer doivent être sélectionnés !\r\nrecommencez svp...");
  EXPECT_EQ(boxes[0].title, "Suppression de texte");
  EXPECT_EQ(boxes[0].icon, ui::MessageIcon::Information);

  const Handle t1 = canvas.AddText({0, 0, 100, 100}, "un");
  const Handle line = canvas.AddPrimitive(canvas::ObjectType::Line, {0, 0, 500, 500});
  const Handle t2 = canvas.AddText({200, 0, 300, 100}, "deux");
  const Handle t3 = canvas.AddText({400, 0, 500, 100}, "pas choisi");
  Select({t1, line, t2});
  // Empties the undo list so that the count below shows the deletion took exactly one undo entry.
  canvas.ClearUndo();
  // The selected line is not a text, so only t1 and t2 are counted and removed. The unselected t3
  // stays too.
  EXPECT_EQ(DeleteSelectedTexts(ctx, view), 2);
  EXPECT_FALSE(canvas.Exists(t1));
  EXPECT_FALSE(canvas.Exists(t2));
  EXPECT_TRUE(canvas.Exists(line));
  EXPECT_TRUE(canvas.Exists(t3));
  EXPECT_EQ(canvas.SelectedCount(), 0u);
  EXPECT_EQ(canvas.UndoCount(), 1u);
}

TEST_F(SelectionEditingTest, SymbolsSwitchBetweenBaseSizeAndFiveTimesIt) {
  // Starts with the switch on. The first rescale therefore turns it off and makes symbols five
  // times their base size. The second rescale turns it back on and restores the base size.
  ctx.view.curSymbolSize = 120;
  ctx.view.curLinkThick = 50;
  ctx.view.zoomFactor = 1;
  ctx.view.symbolScaleFlag = true;
  const Handle node = AddNode("N1", 1000, 1000);
  const Handle node2 = AddNode("N2", 5000, 1000);
  // Kind 1 marks a catchment, which is sized 1.5 times the symbol.
  const Handle catchment = AddObject({4000, 4000, 4100, 4100}, {{"Id", "Bv_1"}, {"iName", "1"}});
  // Kind 17 and the record of kind 100 lie outside the rescaled kinds, and the polyline is a drawn
  // shape, so all three must keep their widths.
  const Handle circle = AddObject({0, 0, 10, 10}, {{"Id", "Rayon"}, {"iName", "17"}});
  const Handle record = AddObject({0, 0, 10, 10}, {{"Id", "Bief"}, {"iName", "100"}});
  const Handle shape = canvas.AddPrimitive(canvas::ObjectType::Polyline, {0, 0, 30, 60});
  const Handle thin = AddLink(node, node2, "Cac_1", "5");
  // A positive width is in pixels, so this link takes the link thickness. The negative width set
  // next is in drawing units and is left as it is.
  canvas.SetLineWidth(2);
  const Handle drawn = AddLink(node, node2, "Cac_2", "5");
  canvas.SetLineWidth(-70);

  RescaleNetworkSymbols(ctx, view, false);
  EXPECT_FALSE(ctx.view.symbolScaleFlag);
  // At five times the base size the node becomes 1200 units wide, centred on 1000. The catchment
  // is 1.5 × 1200 = 1800 wide, and the pixel link gets -(5 × 50) = -250.
  EXPECT_EQ(BoundsOf(node), (Rect{400, 400, 1600, 1600}));
  EXPECT_EQ(Width(catchment), 1800);
  EXPECT_EQ(canvas.Find(thin)->attributes.lineWidth, -250);
  EXPECT_EQ(canvas.Find(drawn)->attributes.lineWidth, -70);
  for (Handle h : {circle, record, shape}) EXPECT_EQ(Width(h), h == shape ? 30 : 10);
  // The gauge values rise while the objects are walked, then the last value is 0.
  EXPECT_EQ(ui.progressValues.back(), 0);
  EXPECT_TRUE(std::is_sorted(ui.progressValues.begin(), ui.progressValues.end() - 1));

  RescaleNetworkSymbols(ctx, view, true);
  EXPECT_TRUE(ctx.view.symbolScaleFlag);
  // Back at the base size the node is 240 wide and the catchment 1.5 × 240 = 360.
  EXPECT_EQ(BoundsOf(node), (Rect{880, 880, 1120, 1120}));
  EXPECT_EQ(Width(catchment), 360);
  // Arrows on every link, sized from the node: half of 240, five times.
  for (Handle h : {thin, drawn}) {
    const canvas::CanvasObject& link = *canvas.Find(h);
    EXPECT_EQ(link.lineEnds[4].style, 5);
    EXPECT_EQ(link.lineEnds[4].length, -600);
    EXPECT_EQ(link.lineEnds[4].width, -600);
    EXPECT_EQ(link.lineEnds[4].colour, link.attributes.lineColour);
    EXPECT_EQ(link.attributes.fillColour, link.attributes.lineColour);
    EXPECT_EQ(link.lineEnds[0].style, 0);
  }
  // Hiding the arrows must clear both ends 4 and 2 of each link.
  HideLinkArrows(ctx, canvas);
  for (Handle h : {thin, drawn}) {
    EXPECT_EQ(canvas.Find(h)->lineEnds[4].style, 0);
    EXPECT_EQ(canvas.Find(h)->lineEnds[2].style, 0);
  }

  // At zoom 500 the symbols follow the zoom up to 58 only.
  ctx.view.zoomFactor = 500;
  ctx.view.symbolScaleFlag = false;
  canvas.SetCurrentObject(thin);
  // Sets a positive pixel width again so that the link is rescaled from the link thickness.
  canvas.SetLineWidth(3);
  RescaleNetworkSymbols(ctx, view, false);
  EXPECT_DOUBLE_EQ(canvas.Find(thin)->attributes.lineWidth, -50.0 / 58);
}

TEST_F(SelectionEditingTest, RescaleRefusals) {
  ctx.view.zoomFactor = 0;
  // With a zoom of 0 and a single object, the call returns before the zoom is used, so no error is
  // raised and the switch stays on.
  AddNode("N1", 1000, 1000);
  // One object only: nothing, the switch kept.
  RescaleNetworkSymbols(ctx, view, false);
  EXPECT_TRUE(ctx.view.symbolScaleFlag);
  AddNode("N2", 2000, 1000);
  // Drawing() is taken before the failing call, to prove the failure changed nothing.
  const std::string before = Drawing();
  try {
    RescaleNetworkSymbols(ctx, view, false);
    ADD_FAILURE() << "a zoom factor of 0 must fail";
  } catch (const core::OmbrevalError& error) {
    EXPECT_EQ(error.number(), 11);
  }
  EXPECT_EQ(Drawing(), before);
  EXPECT_TRUE(ctx.view.symbolScaleFlag);
  // SetSelTextSize divides by the zoom too, so it fails the same way.
  EXPECT_THROW(SetSelTextSize(ctx, canvas, 10), core::OmbrevalError);
}

TEST_F(SelectionEditingTest, ResizingOneSymbolOrObject) {
  ctx.view.zoomFactor = 2;
  struct Row {
    const char* code;
    Rect expected;
  };
  // The half-sizes are 100 × 2 / 2 = 100 and 100 × 1 / 2 = 50 about the centre 1000, so kind 10
  // gets 200 by 100. The catchment (kind 1) is twice that: 400 by 200.
  const Row rows[] = {{"1", {800, 900, 1200, 1100}}, {"10", {900, 950, 1100, 1050}}};
  for (const Row& row : rows) {
    const Handle h = AddObject({990, 990, 1010, 1010}, {{"Id", "X"}, {"iName", row.code}});
    // Works on the current object, which is the one AddObject has just added.
    ResizeCurrentSymbol(ctx, canvas, 100, 2, 1);
    EXPECT_EQ(BoundsOf(h), row.expected);
  }
  const Handle circle = AddObject({0, 0, 100, 200}, {{"Id", "Rayon"}});
  // The centre (50, 100) stays fixed. The width 100 doubles to 200 (left -50), and the height 200
  // halves to 100 (top 50).
  ScaleObject(canvas, circle, 2, 0.5);
  EXPECT_EQ(BoundsOf(circle), (Rect{-50, 50, 150, 150}));
}

TEST_F(SelectionEditingTest, AttributesOfTheSelection) {
  const Handle line = canvas.AddPrimitive(canvas::ObjectType::Line, {0, 0, 10, 10});
  const Handle text = canvas.AddText({0, 0, 10, 10}, "texte");
  const Handle n1 = AddNode("N1", 0, 0);
  const Handle n2 = AddNode("N2", 1000, 0);
  const Handle link = AddLink(n1, n2, "Cac_1", "5");
  Select({line, text, link});
  // Of the three selected objects only the line is changed; the text and the link keep their line
  // colour.
  SetSelLineColour(canvas, 0x123456);
  SetSelLineWidth(canvas, 7);
  EXPECT_EQ(canvas.Find(line)->attributes.lineColour, 0x123456u);
  EXPECT_EQ(canvas.Find(line)->attributes.lineWidth, 7);
  EXPECT_NE(canvas.Find(text)->attributes.lineColour, 0x123456u);
  EXPECT_NE(canvas.Find(link)->attributes.lineColour, 0x123456u);
  ctx.view.zoomFactor = 2;
  // The height is -20 × 12 / 2 = -120.
  SetSelTextSize(ctx, canvas, 12);
  SetSelTextAngle(canvas, 45);
  SetSelTextColour(canvas, 0xFF);
  EXPECT_EQ(canvas.Find(text)->attributes.text.height, -120);
  EXPECT_EQ(canvas.Find(text)->attributes.text.angle, 45);
  EXPECT_EQ(canvas.Find(text)->attributes.text.colour, 0xFFu);
  ctx.attributes.fontName = QStringLiteral("Courier");
  ctx.attributes.fontSize = 8;
  ctx.attributes.textColour = 0xFF00;
  ui::FontChoice choice;
  choice.bold = true;
  choice.strikeOut = true;
  // Takes the font, size and colour from the context and the styles from the choice: a size of 8
  // at zoom 2 gives -80. Italic stays off because the choice leaves it unset.
  ApplyFontToSelTexts(ctx, canvas, choice);
  const canvas::TextStyle& style = canvas.Find(text)->attributes.text;
  EXPECT_EQ(style.font, "Courier");
  EXPECT_EQ(style.height, -80);
  EXPECT_EQ(style.colour, 0xFF00u);
  EXPECT_TRUE(style.bold);
  EXPECT_FALSE(style.italic);
  EXPECT_TRUE(style.strikeout);
}

TEST_F(SelectionEditingTest, TagsAndSelectionQueries) {
  const Handle a = AddObject({0, 0, 10, 10}, {{"Id", "A"}, {"iName", "10"}, {"UsId", " bassin "}});
  const Handle b = AddObject({0, 0, 10, 10}, {{"Id", "B"}, {"iName", "10"}, {"UsId", "BASSIN"}});
  AddObject({0, 0, 10, 10}, {{"Id", "C"}, {"iName", "8"}, {"UsId", "bassin"}});
  HandleArray found;
  // D is added last, so it is current; the search must leave it current.
  const Handle current = AddObject({0, 0, 10, 10}, {{"Id", "D"}});
  // " bassin " and "BASSIN" match "Bassin " after trimming and ignoring case. C is left out
  // because its iName is 8, not 10.
  EXPECT_EQ(CollectHandlesByTwoTags(canvas, "10", "iName", "UsId", "Bassin ", found), 2);
  EXPECT_EQ(found, (HandleArray{0, a, b}));
  EXPECT_EQ(canvas.CurrentObject(), current);

  // Nothing is selected yet, so even an existing kind 10 object gives false.
  EXPECT_FALSE(SelectionHasKind(canvas, 10));
  Select({b});
  EXPECT_TRUE(SelectionHasKind(canvas, 10));
  // C, of kind 8, is not selected, so kind 8 is not found.
  EXPECT_FALSE(SelectionHasKind(canvas, 8));

  canvas.SetCurrentObject(a);
  canvas.SetTag("X2", "5");
  // X1 to X3 are emptied, including the earlier "5". X4 lies past the count, so it is never
  // created.
  ClearNumberedTags(canvas, a, 3, "X");
  EXPECT_EQ(TagOf(a, "X1"), "");
  EXPECT_EQ(TagOf(a, "X2"), "");
  EXPECT_EQ(TagOf(a, "X3"), "");
  EXPECT_EQ(TagOf(a, "X4"), "<no tag>");
}

TEST_F(SelectionEditingTest, TheDeleteToolShowsItsCursorAndItsStatus) {
  // The cursor resources come from the bundle named at build time.
  ctx.resourceBundle = QStringLiteral(OMBREVAL_CURSOR_BUNDLE);
  // Starts from no tool, to show that the call switches to the selection tool.
  canvas.SetTool(canvasview::kToolNone);
  resources::CResDll dll;
  BeginDeleteSelection(ctx, view, dll, 201);  // the delete cursor
  EXPECT_EQ(canvas.Tool(), canvasview::kToolSelect);
  EXPECT_EQ(view.Settings().selectionOptions, 7);
  EXPECT_EQ(view.Settings().mousePointer, canvasview::kPointerCustom);
  EXPECT_TRUE(view.Settings().mouseIcon);
  EXPECT_EQ(ui.statusTexts.back(), "Sélectionnez un ou plusieurs éléments à supprimer, puis "
                                   "valider avec la touche <Suppr>");
}

}  // namespace
}  // namespace ombreval::editing
