// The drawing menus of "   &myUtil" and the text pop-up, without a display: every dialog answered
// through the scripted port.
#include "mainwindow/DrawingMenus.h"

#include "canvas/drawing_file.h"
#include "canvasview/DrawingTools.h"
#include "mainwindow/NetworkDocument.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace ombreval::mainwindow {
namespace {

using Tags = std::vector<std::pair<std::string, std::string>>;

// Each test runs in its own temporary program folder, which holds a writable copy of the default
// settings file and an empty "Symboles" folder. The document is loaded and activated there before
// the test body runs.
class DrawingMenusTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const QString ini = folder + QStringLiteral("/ombreval.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    // The copy is made owner-writable so the program can store its settings in it, whatever mode
    // the copy received.
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    ASSERT_TRUE(document.Load(folder, QStringLiteral("ombreval"), {}));
    ASSERT_TRUE(document.FirstActivation(folder));
    // Loading and the first activation may talk to the port. Clearing it leaves recorded, boxes
    // and statusTexts holding only what the test itself causes.
    port.clear();
  }

  // Adds an ellipse from the template, by default covering 100..200 in both axes. The tags go onto
  // the object just added, which is the current one after AddPrimitive.
  canvas::Handle Add(const Tags& tags, canvas::Rect r = {100, 100, 200, 200}) {
    model.SetCurrentObject(canvas::kTemplate);
    const canvas::Handle h = model.AddPrimitive(canvas::ObjectType::Ellipse, r);
    for (const auto& [k, v] : tags) model.SetTag(k, v);
    return h;
  }
  // A node 100 units across, centred on (x, y): Node("Nod_1", 1000, 1000) covers 950..1050 in both
  // axes. Two such nodes are what lets the text deletion go ahead.
  canvas::Handle Node(const std::string& id, std::int32_t x, std::int32_t y) {
    return Add({{"Id", id}, {"libell", id}, {"iName", "99"}, {"iGroup", "99"}},
               {x - 50, y - 50, x + 50, y + 50});
  }
  canvas::Handle Text(const std::string& text) {
    model.SetCurrentObject(canvas::kTemplate);
    return model.AddText({0, 0, 500, 100}, text);
  }
  // Clears the selection first so that exactly these handles are selected, in the order given. The
  // link test depends on that order.
  void Select(std::initializer_list<canvas::Handle> handles) {
    model.SelectNone();
    for (canvas::Handle h : handles) {
      model.SetCurrentObject(h);
      model.SetSelected(true);
    }
  }
  std::vector<QString> BoxTexts() const {
    std::vector<QString> texts;
    for (const auto& r : port.boxes()) texts.push_back(r.text);
    return texts;
  }
  QString LastStatus() { return port.statusTexts.empty() ? QString() : port.statusTexts.back(); }

  // Members are built in declaration order, and each later one is built from earlier ones: ctx
  // from port, view from model, document from ctx, view and resources, and menus from document.
  // Reordering them would pass objects that are not yet constructed.
  QTemporaryDir dir;
  ui::ScriptedUserInterface port;
  core::ProgramContext ctx{port};
  canvas::Canvas model;
  canvasview::CanvasView view{model};
  resources::CResDll resources;
  NetworkDocument document{ctx, view, resources};
  DrawingMenus menus{document};
};

// Item 7 asks for any real width, while the numbered items set their width directly. Each case
// starts with the template at 1, the line at 3 and the context at 15, and the answer lands on the
// selection when there is one, otherwise on the template.
TEST_F(DrawingMenusTest, AnyLineWidthGoesToTheTemplateOrToTheSelection) {
  const canvas::Handle line = Add({});
  model.SetLineWidth(3);
  const struct {
    const char* name;
    bool selection;
    std::optional<QString> answer;
    double templateWidth;
    double lineWidth;
  } cases[] = {
      {"2.5 on the template", false, QStringLiteral("2.5"), 2.5, 3},
      {"2.5 on the selection", true, QStringLiteral("2.5"), 1, 2.5},
      {"an empty answer", false, QStringLiteral(""), 1, 3},
      {"cancelled", true, std::nullopt, 1, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Both widths are restored because an earlier case may have changed the template's or the
    // line's.
    model.SetCurrentObject(canvas::kTemplate);
    model.SetLineWidth(1);
    model.SetCurrentObject(line);
    model.SetLineWidth(3);
    model.SelectNone();
    if (c.selection) Select({line});
    ctx.attributes.lineWidth = 15;
    port.clear();
    // One answer per case: nullopt stands for a cancelled dialog, and an empty string for OK with
    // nothing typed.
    port.textAnswers.push_back(c.answer);
    document.Dispatch("MnAtlWei(7)");
    ASSERT_EQ(port.recorded.size(), 1u);
    EXPECT_EQ(port.recorded[0].text, QStringLiteral("Entrez l'épaisseur désirée (en nombre réel > 0)."));
    EXPECT_EQ(port.recorded[0].title, QStringLiteral("Epaisseur variable de dessin"));
    // The proposed value is the current width, the selection's first, with two decimals after a
    // leading space: the line's 3 gives " 3.00" and the template's 1 gives " 1.00".
    EXPECT_EQ(port.recorded[0].defaultText, c.selection ? QStringLiteral(" 3.00") : QStringLiteral(" 1.00"));
    EXPECT_EQ(model.TemplateAttributes().lineWidth, c.templateWidth);
    EXPECT_EQ(model.Find(line)->attributes.lineWidth, c.lineWidth);
    // A cancel and an empty answer both leave the template, the line and the context as they were;
    // from 15, an accepted 2.5 leaves 37.5.
    const bool changed = c.answer && !c.answer->isEmpty();
    EXPECT_DOUBLE_EQ(ctx.attributes.lineWidth, changed ? 2.5 * 15 : 15);
  }
  // The numbered widths need no answer.
  model.SelectNone();
  port.clear();
  // Item 4 with nothing selected: the template takes 4, the context goes from 15 to 60, and no
  // dialog opens.
  document.Dispatch("MnAtlWei(4)");
  EXPECT_EQ(model.TemplateAttributes().lineWidth, 4);
  EXPECT_DOUBLE_EQ(ctx.attributes.lineWidth, 60);
  EXPECT_TRUE(port.recorded.empty());
}

// Text deletion is refused until the canvas holds network nodes. After that only the selected
// texts go, the selected ellipse stays, and the status line gives the count.
TEST_F(DrawingMenusTest, TextDeletionNeedsANetworkAndReportsTheCount) {
  const canvas::Handle a = Text("un");
  const canvas::Handle b = Text("deux");
  const canvas::Handle c = Text("trois");
  const canvas::Handle shape = Add({});
  Select({a, b, c, shape});
  // No node yet, so one box appears and all four objects remain.
  document.Dispatch("MnuDelTxt");
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("Un réseau doit être chargé.")});
  EXPECT_EQ(model.ObjectCount(), 4u);

  Node("Nod_1", 1000, 1000);
  Node("Nod_2", 2000, 1000);
  Select({a, b, c, shape});
  port.clear();
  // The pop-up item leads to the same deletion as "MnuDelTxt": here 3 texts out of 4 selected
  // objects.
  document.Dispatch("mnuPopUp_txt_Del");
  EXPECT_TRUE(BoxTexts().empty());
  EXPECT_EQ(LastStatus(), QStringLiteral(" ok 3 textes ont été effacés"));
  EXPECT_FALSE(model.Exists(a) || model.Exists(b) || model.Exists(c));
  EXPECT_TRUE(model.Exists(shape));
  // Nothing selected: nothing happens.
  model.SelectNone();
  port.clear();
  document.Dispatch("MnuDelTxt");
  EXPECT_TRUE(port.recorded.empty());
  EXPECT_TRUE(port.statusTexts.empty());
}

// Exactly two selected objects are needed. The link runs from the first selected to the second and
// is tagged from its own handle and its two ends.
TEST_F(DrawingMenusTest, ALinkJoinsTwoSelectedObjectsInTheOrderOfTheSelection) {
  const canvas::Handle node = Node("Nod_1", 1000, 1000);
  const canvas::Handle catchment =
      Add({{"Id", "Bv_1"}, {"iName", "1"}, {"iGroup", "1"}}, {3000, 3000, 3300, 3300});
  Select({node});
  // With one object selected the message box appears and no object is added.
  document.Dispatch("mnuPlaceLink");
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("Selectonnez les 2 obj à relier !")});
  EXPECT_EQ(model.ObjectCount(), 2u);

  Select({node, catchment});
  port.clear();
  document.Dispatch("mnuPlaceLink");
  EXPECT_TRUE(port.recorded.empty());
  ASSERT_EQ(model.ObjectCount(), 3u);
  // The link is taken as the last entry of Objects().
  const canvas::Handle link = model.Objects().rbegin()->first;
  const canvas::CanvasObject& o = *model.Find(link);
  EXPECT_EQ(o.ends, (std::array<canvas::Handle, 2>{node, catchment}));
  EXPECT_EQ(o.attributes.lineColour, 0xFFFF00u);
  EXPECT_EQ(o.attributes.lineWidth, 0.0);
  EXPECT_EQ(o.lineEnds[0].style, 0);
  EXPECT_EQ(o.lineEnds[1].style, 0);
  // Name and Id come from the link's own handle, so a handle of 3 would give "Pipe 3" and "3".
  // Lnk_Nodam and Lnk_Nodav hold the first and second selected handles.
  const std::string h = std::to_string(link);
  EXPECT_EQ(o.tags, (std::vector<canvas::Tag>{{"Lnk_Name", "Pipe " + h},
                                              {"Lnk_Id", h},
                                              {"Lnk_Nodam", std::to_string(node)},
                                              {"Lnk_Nodav", std::to_string(catchment)}}));
  // Afterwards the selection, not the link, is the current object, and the step can be undone
  // under "Liaison".
  EXPECT_EQ(model.CurrentObject(), canvas::kSelection);
  EXPECT_EQ(model.UndoLabel(), "Liaison");
}

// The size dialog proposes the context's font size ("10" here) and stores the accepted size back
// into the context. The stored text height is negative and divided by the zoom.
TEST_F(DrawingMenusTest, TextSizeAngleAndFontsOfTheSelectedTexts) {
  const canvas::Handle text = Text("Exutoire");
  Select({text});
  ctx.view.zoomFactor = 2;
  ctx.attributes.fontSize = 10;
  // Size 12 at zoom 2: -20 x 12 / 2.
  port.textAnswers.push_back(QStringLiteral("12"));
  document.Dispatch("mnuPopUp_txt_Size");
  ASSERT_EQ(port.recorded.size(), 1u);
  EXPECT_EQ(port.recorded[0].title, QStringLiteral("Définition de la taille des textes"));
  EXPECT_EQ(port.recorded[0].defaultText, QStringLiteral("10"));
  EXPECT_EQ(model.Find(text)->attributes.text.height, -120.0);
  EXPECT_EQ(ctx.attributes.fontSize, 12.0);
  // A blank size or angle changes nothing; an angle applies to the selected texts.
  port.clear();
  // The three answers go in order to the size (blanks), the menu's angle (empty) and the pop-up's
  // angle (45).
  port.textAnswers = {QStringLiteral("  "), QStringLiteral(""), QStringLiteral("45")};
  document.Dispatch("mnuPopUp_txt_Size");
  // The menu's angle item, given an empty answer, leaves the angle at 0.
  document.Dispatch("TxtFOrmat_Ori");
  EXPECT_EQ(model.Find(text)->attributes.text.height, -120.0);
  EXPECT_EQ(model.Find(text)->attributes.text.angle, 0.0);
  document.Dispatch("mnuPopUp_txt_Ori");
  EXPECT_EQ(port.recorded.back().text,
            QStringLiteral("Entrez l'angle en degré à appliquer au texte sélectionné"));
  EXPECT_EQ(model.Find(text)->attributes.text.angle, 45.0);

  // The menu's font after a cancel: the values the dialog opened with.
  ctx.attributes.fontName = QStringLiteral("DejaVu Serif");
  port.clear();
  port.fontAnswers.push_back(std::nullopt);
  document.Dispatch("TxtFormat_Font");
  EXPECT_EQ(model.Find(text)->attributes.text.font, "DejaVu Serif");
  EXPECT_EQ(model.Find(text)->attributes.text.height, -120.0);  // 12 points at zoom 2
  // The pop-up's font after a cancel with an empty font name: nothing changes.
  ctx.attributes.fontName = QString();
  port.fontAnswers.push_back(std::nullopt);
  // The cancel also resets the context's empty font name to "Arial", while the text keeps "DejaVu
  // Serif".
  document.Dispatch("mnuPopUp_txt_Police");
  EXPECT_EQ(ctx.attributes.fontName, QStringLiteral("Arial"));
  EXPECT_EQ(model.Find(text)->attributes.text.font, "DejaVu Serif");
  ui::FontChoice bold{QStringLiteral("Liberation Sans"), 8, true};
  port.fontAnswers.push_back(bold);
  // Liberation Sans at 8 points, bold: the height becomes -20 x 8 / 2 = -80.
  document.Dispatch("mnuPopUp_txt_Police");
  EXPECT_EQ(model.Find(text)->attributes.text.font, "Liberation Sans");
  EXPECT_TRUE(model.Find(text)->attributes.text.bold);
  EXPECT_EQ(model.Find(text)->attributes.text.height, -80.0);
}

// Items 0 to 2 set the horizontal alignment, 4 to 6 the vertical one and 8 to 11 the frame. Each
// step changes one axis and keeps the others from the step before, so the order of the steps
// matters.
TEST_F(DrawingMenusTest, AlignmentAndFrameGoToTheTemplateOnly) {
  const canvas::Handle text = Text("Regard");
  const struct {
    int item;
    canvas::HorizontalAlign h;
    canvas::VerticalAlign v;
    canvas::TextFrame frame;
  } steps[] = {
      {1, canvas::HorizontalAlign::Centre, canvas::VerticalAlign::Top, canvas::TextFrame::Standard},
      {2, canvas::HorizontalAlign::Right, canvas::VerticalAlign::Top, canvas::TextFrame::Standard},
      {4, canvas::HorizontalAlign::Right, canvas::VerticalAlign::Bottom, canvas::TextFrame::Standard},
      {5, canvas::HorizontalAlign::Right, canvas::VerticalAlign::Middle, canvas::TextFrame::Standard},
      {9, canvas::HorizontalAlign::Right, canvas::VerticalAlign::Middle, canvas::TextFrame::Boxed},
      {0, canvas::HorizontalAlign::Left, canvas::VerticalAlign::Middle, canvas::TextFrame::Boxed},
      {6, canvas::HorizontalAlign::Left, canvas::VerticalAlign::Top, canvas::TextFrame::Boxed},
      {8, canvas::HorizontalAlign::Left, canvas::VerticalAlign::Top, canvas::TextFrame::Outlined},
      {10, canvas::HorizontalAlign::Left, canvas::VerticalAlign::Top, canvas::TextFrame::MultiLine},
      {11, canvas::HorizontalAlign::Left, canvas::VerticalAlign::Top, canvas::TextFrame::Standard},
  };
  const canvas::TextStyle before = model.Find(text)->attributes.text;
  for (const auto& s : steps) {
    SCOPED_TRACE(s.item);
    document.Dispatch("MnTxAli(" + std::to_string(s.item) + ")");
    const canvas::TextStyle& t = model.TemplateAttributes().text;
    EXPECT_EQ(t.horizontal, s.h);
    EXPECT_EQ(t.vertical, s.v);
    EXPECT_EQ(t.frame, s.frame);
  }
  EXPECT_EQ(model.Find(text)->attributes.text, before);
}

// Each placement and mode item sets the canvas tool. The edit and selection modes share the
// selection tool, and view mode sets none.
TEST_F(DrawingMenusTest, EachPlacementItemChoosesItsDrawingTool) {
  using namespace canvasview;
  const std::pair<const char*, int> items[] = {
      {"MnuPlaceLine", kDrawLine},         {"MnuPlaceCotation", kDrawDimension},
      {"MnuPlacePolyLine", kDrawPolyline}, {"MnuPlacePolygon", kDrawPolygon},
      {"MnuPlaceRectangle", kDrawRectangle}, {"MnuPlaceEllipse", kDrawEllipse},
      {"MnuPlaceArc", kDrawArc},           {"MnuPlacePie", kDrawPie},
      {"MnuPlaceChord", kDrawChord},       {"MnuPlaceBezier", kDrawBezier},
      {"MnuPlaceTxt", kDrawText},          {"mnuSelectRotationMode", kToolRotate},
      {"TxtFormat_ModeOri", kToolRotate},  {"mnuSelectViewMode", kToolNone},
      {"mnuSelectSelectionMode", kToolSelect}, {"mnuSelectEditMode", kToolSelect},
  };
  for (const auto& [item, tool] : items) {
    // The tool is reset to -1 first, so an item whose tool equals the previous one must still set
    // it for the check to pass.
    model.SetTool(-1);
    document.Dispatch(item);
    EXPECT_EQ(model.Tool(), tool) << item;
  }
  // The pop-up's rotation item also switches the context's current action from MDMOVE to MDROTATE,
  // with no dialog.
  ctx.currentAction = QStringLiteral("MDMOVE");
  document.Dispatch("mnuPopUp_txt_Rotation");
  EXPECT_EQ(model.Tool(), kToolRotate);
  EXPECT_EQ(ctx.currentAction, QStringLiteral("MDROTATE"));
  EXPECT_TRUE(port.recorded.empty());
}

TEST_F(DrawingMenusTest, FillLineAndColourItemsSetTheTemplate) {
  // The colour dialogs: a choice is taken, a cancel keeps the colour and still applies it.
  ctx.attributes.colour = 0x112233;
  // The two colour answers go in order to the fill dialog (cancelled) and the line dialog (green).
  port.colourAnswers = {std::nullopt, 0x00FF00u};
  document.Dispatch("MnAtFillCo");
  EXPECT_EQ(model.TemplateAttributes().fillColour, 0x112233u);
  document.Dispatch("MnAtLineCo");
  EXPECT_EQ(model.TemplateAttributes().lineColour, 0x00FF00u);
  // The chosen line colour is also kept as the context's line colour.
  EXPECT_EQ(ctx.attributes.lineColour, 0x00FF00u);
  document.Dispatch("MnAtFill(6)");
  document.Dispatch("MnAtLst(3)");
  EXPECT_EQ(model.TemplateAttributes().fillStyle, 6);
  EXPECT_EQ(ctx.attributes.fillStyle, 6);
  EXPECT_EQ(model.TemplateAttributes().lineStyle, 3);
  EXPECT_EQ(ctx.attributes.lineStyle, 3);
  // The bitmap pattern: a cancelled dialog leaves the fill style; a picture is taken by the
  // shapes drawn afterwards.
  port.textAnswers.push_back(std::nullopt);
  // Style 8 opens a file request, so the scripted text answer is read as the pattern's path.
  document.Dispatch("MnAtFill(8)");
  EXPECT_EQ(port.recorded.back().fileRequest.title, QStringLiteral("Fichier de tramage"));
  EXPECT_EQ(model.TemplateAttributes().fillStyle, 6);
  const QString bmp = dir.path() + QStringLiteral("/trame.bmp");
  QImage pattern(8, 8, QImage::Format_RGB32);
  pattern.fill(Qt::red);
  ASSERT_TRUE(pattern.save(bmp));
  port.textAnswers.push_back(bmp);
  document.Dispatch("MnAtFill(8)");
  EXPECT_EQ(model.TemplateAttributes().fillStyle, 8);
  EXPECT_EQ(ctx.attributes.fillStyle, 8);
  // A rectangle drawn after the change carries the pattern as a BMP picture.
  const canvas::Handle shape =
      canvasview::DrawShape(model, canvas::ObjectType::Rectangle, {0, 0, 100, 100}, {});
  ASSERT_TRUE(model.Find(shape)->picture);
  EXPECT_EQ(model.Find(shape)->picture->format, "bmp");
}

// b and c share the square 150..250, so the one on top wins the hit test at (200, 200). c, added
// last, starts on top.
TEST_F(DrawingMenusTest, GroupUngroupAndStackingOfTheSelection) {
  const canvas::Handle a = Add({{"Id", "Nod_1"}});
  const canvas::Handle b = Add({{"Id", "Nod_2"}}, {150, 150, 250, 250});
  const canvas::Handle c = Add({{"Id", "Nod_3"}}, {150, 150, 250, 250});
  // One object: the message, no change.
  Select({a});
  document.Dispatch("mnuMyUtil_Group");
  EXPECT_EQ(BoxTexts(), std::vector<QString>{
                            QStringLiteral("Au moins 2 elm doient être sélectionnés pour se regrouper en un")});
  EXPECT_EQ(model.Find(a)->group, canvas::kNoObject);
  // Nothing selected: ungroup says so, front and back do nothing.
  model.SelectNone();
  port.clear();
  document.Dispatch("mnuMyUtil_Upper");
  document.Dispatch("mnuMyUtil_Down");
  document.Dispatch("mnuMyUtil_unGroup");
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral(
                            "Un elm doit être sélectionné pour être décomposé en plusieurs elm")});
  // A group of two survives save and reopen, is found by its tags, and ungroups into its members.
  Select({a, b});
  port.clear();
  document.Dispatch("mnuMyUtil_Group");
  EXPECT_TRUE(port.recorded.empty());
  EXPECT_EQ(model.GroupMembers(b), (std::vector<canvas::Handle>{a, b}));
  const QString file = dir.path() + QStringLiteral("/groupe.mtf");
  // The group must survive the round trip through the drawing file. read holds the new handles in
  // the order a, b, c, as the lookup of Nod_2 at read[1] shows.
  canvas::WriteDrawingFile(model, file.toStdString());
  model.Clear();
  const std::vector<canvas::Handle> read =
      canvas::ReadDrawingFile(model, file.toStdString(), canvas::LoadMode::Replace);
  ASSERT_EQ(read.size(), 3u);
  EXPECT_EQ(model.GroupMembers(read[1]), (std::vector<canvas::Handle>{read[0], read[1]}));
  EXPECT_EQ(model.FindAllByTag("Id", "Nod_2"), std::vector<canvas::Handle>{read[1]});
  // Ungrouping from one selected member leaves each member alone in its own group.
  Select({read[1]});
  document.Dispatch("mnuMyUtil_unGroup");
  EXPECT_EQ(model.GroupMembers(read[0]), std::vector<canvas::Handle>{read[0]});
  EXPECT_EQ(model.GroupMembers(read[1]), std::vector<canvas::Handle>{read[1]});
  // b (read[1]) under c, then over it.
  EXPECT_EQ(model.HitTest({200, 200}, 0), read[2]);
  // Bring to front on read[1] puts it over read[2]. The same item on read[2] and then send to back
  // leave read[1] on top again.
  document.Dispatch("mnuMyUtil_Upper");
  EXPECT_EQ(model.HitTest({200, 200}, 0), read[1]);
  Select({read[2]});
  document.Dispatch("mnuMyUtil_Upper");
  EXPECT_EQ(model.HitTest({200, 200}, 0), read[2]);
  document.Dispatch("mnuMyUtil_Down");
  EXPECT_EQ(model.HitTest({200, 200}, 0), read[1]);
  EXPECT_EQ(model.UndoLabel(), "Mettre dessous");
  (void)c;
}

}  // namespace
}  // namespace ombreval::mainwindow
