// The items of "   &Util" and "   &myUtil" that reach the tag tools, without a display: the
// dialogs are their forms, driven by the test as the user would drive the windows.
#include "mainwindow/UtilMenus.h"

#include "canvasview/DrawingTools.h"

#include "mainwindow/NetworkDocument.h"
#include "network/TagQueries.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tools/KindPicker.h"
#include "tools/TagsViewer.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace ombreval::mainwindow {
namespace {

using Tags = std::vector<std::pair<std::string, std::string>>;

class UtilMenusTest : public ::testing::Test {
 protected:
  // Each test gets a fresh folder holding a writable copy of the default ini and a Symboles
  // subfolder before the document is loaded and activated. The port is cleared afterwards so that
  // start-up boxes don't count.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const QString ini = folder + QStringLiteral("/ombreval.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    ASSERT_TRUE(document.Load(folder, QStringLiteral("ombreval"), {}));
    ASSERT_TRUE(document.FirstActivation(folder));
    port.clear();
  }

  // Adds an ellipse through the template, sets each tag pair in order and returns its handle.
  canvas::Handle Add(const Tags& tags, canvas::Rect r = {100, 100, 200, 200}) {
    model.SetCurrentObject(canvas::kTemplate);
    const canvas::Handle h = model.AddPrimitive(canvas::ObjectType::Ellipse, r);
    for (const auto& [k, v] : tags) model.SetTag(k, v);
    return h;
  }
  // A node is a 100 by 100 ellipse centred on (x, y), with Id and libell both set to id and with
  // kind and group code 99; for example, (100, 100) gives the box 50,50 to 150,150.
  canvas::Handle Node(const std::string& id, std::int32_t x, std::int32_t y) {
    return Add({{"Id", id}, {"libell", id}, {"iName", "99"}, {"iGroup", "99"}},
               {x - 50, y - 50, x + 50, y + 50});
  }
  // Adds a connector between two shapes, tagged with kind code 5, which is the code the labels
  // test picks.
  canvas::Handle Link(canvas::Handle from, canvas::Handle to, const std::string& id) {
    const canvas::Handle h = model.AddConnector(from, to);
    for (const auto& [k, v] : Tags{{"Id", id}, {"libell", id}, {"iName", "5"}, {"iGroup", "2"}}) {
      model.SetTag(k, v);
    }
    return h;
  }
  // Collects only the message-box texts, in the order they were recorded.
  std::vector<QString> BoxTexts() const {
    std::vector<QString> texts;
    for (const auto& r : port.boxes()) texts.push_back(r.text);
    return texts;
  }
  // Returns an empty string when no status was shown, so a comparison fails instead of reading
  // past the end.
  QString LastStatus() { return port.statusTexts.empty() ? QString() : port.statusTexts.back(); }

  // Members are built in declaration order: the port before the context that holds it, the canvas
  // before the view, the document after them, and the menus last, since their callbacks capture
  // this.
  QTemporaryDir dir;
  ui::ScriptedUserInterface port;
  core::ProgramContext ctx{port};
  canvas::Canvas model;
  canvasview::CanvasView view{model};
  resources::CResDll resources;
  NetworkDocument document{ctx, view, resources};
  // What the dialogs are shown with, and the text the user then picks.
  QStringList shown;
  // An empty pick loads the viewer without Go and makes the kind picker cancel.
  QString pick;
  UtilMenus menus{document, UtilMenus::Windows{
                                [this] {
                                  // Records the action the viewer was opened with, then drives the
                                  // viewer form with the pick.
                                  shown << QStringLiteral("frmTagsViewer ") + ctx.currentAction;
                                  tools::TagsViewerForm form(ctx, view);
                                  form.Load();
                                  form.text = pick;
                                  if (!pick.isEmpty()) form.Go();
                                },
                                [this] { shown << QStringLiteral("frmTagsValChanger"); },
                                [this] {
                                  // The hand-over id shows which regeneration asked; a pick that
                                  // the form refuses is cancelled, leaving currentKindCode at 0.
                                  shown << QStringLiteral("frmGet_InameFromCbo ") + ctx.handOver.id;
                                  tools::KindPickerForm form(ctx, model);
                                  form.Load();
                                  form.text = pick;
                                  if (!form.Ok()) form.Cancel();
                                }}};
};

// Only whole numbers delete by code. Every other answer, cancel included, leaves both markers and
// all three selected objects, and only 0 empties the selection.
TEST_F(UtilMenusTest, DeletionByKindCodeDeletesOnlyForANumber) {
  struct Case {
    std::optional<QString> answer;
    std::size_t markersLeft;
    std::size_t selectedLeft;
    std::vector<QString> boxes;
  } cases[] = {
      {QStringLiteral("16"), 0, 3, {QStringLiteral("Ok 2 objIname = 16 ont été supprimés.")}},
      {QStringLiteral("16,0"), 0, 3, {QStringLiteral("Ok 2 objIname = 16 ont été supprimés.")}},
      {std::nullopt, 2, 3, {}},
      {QStringLiteral(""), 2, 3, {}},
      {QStringLiteral("seize"), 2, 3, {}},
      {QStringLiteral("16 marqueurs"), 2, 3, {}},
      {QStringLiteral("0"), 2, 0, {}},  // the selection, without a message
  };
  // Each case rebuilds two nodes, two markers of code 16, a text and a code-1 shape, then selects
  // one node, the text and the shape.
  for (const Case& c : cases) {
    model.Clear();
    const canvas::Handle n1 = Node("Nod_1", 100, 100);
    Node("Nod_2", 400, 100);
    Add({{"Id", "Mrk_1"}, {"iName", "16"}, {"iGroup", "1"}});
    Add({{"Id", "Mrk_2"}, {"iName", "16"}, {"iGroup", "1"}});
    const canvas::Handle t = model.AddText({0, 0, 0, 0}, "légende");
    const canvas::Handle r = Add({{"Id", "Bv_1"}, {"iName", "1"}});
    for (canvas::Handle h : {n1, t, r}) {
      model.SetCurrentObject(h);
      model.SetSelected(true);
    }
    port.clear();
    // nullopt is a cancelled prompt.
    port.textAnswers.push_back(c.answer);
    document.Dispatch("mnuMyUtil_Tst2");
    const QString label = c.answer.value_or(QStringLiteral("<cancel>"));
    // There is exactly one prompt per dispatch, whatever the answer.
    ASSERT_EQ(port.count(ui::RecordedKind::AskText), 1);
    EXPECT_EQ(port.recorded.front().text, QStringLiteral("Rentrez la valeur de l'Obj Iname à supprimer."));
    EXPECT_EQ(port.recorded.front().title, QStringLiteral("DelObjByIname"));
    EXPECT_EQ(network::CountElmByIname(model, 16), static_cast<int>(c.markersLeft)) << label.toStdString();
    EXPECT_EQ(model.SelectedCount(), c.selectedLeft) << label.toStdString();
    EXPECT_EQ(BoxTexts(), c.boxes) << label.toStdString();
  }
}

// The cases run in order on one canvas: an unknown Id treats nothing, a cancel shows no box, and
// Nod_2 removes one node.
TEST_F(UtilMenusTest, DeletionByIdReportsTheObjectsTreated) {
  Node("Nod_1", 100, 100);
  Node("Nod_2", 400, 100);
  struct Case {
    std::optional<QString> answer;
    std::vector<QString> boxes;
  } cases[] = {{QStringLiteral("Inconnu"), {QStringLiteral("Ok 0 obj ont été traités")}},
               {std::nullopt, {}},
               {QStringLiteral("Nod_2"), {QStringLiteral("Ok 1 obj ont été traités")}}};
  for (const Case& c : cases) {
    port.clear();
    port.textAnswers.push_back(c.answer);
    document.Dispatch("mnuMyUtil_Tst1");
    EXPECT_EQ(port.recorded.front().text, QStringLiteral("Entrez Id  à supprimer"));
    EXPECT_EQ(BoxTexts(), c.boxes);
  }
  // One of the two nodes remains, and a single Undo brings the deleted node back.
  EXPECT_EQ(network::CountElmByIname(model, 99), 1);
  EXPECT_TRUE(model.Undo());  // the deletion is one edit
  EXPECT_EQ(network::CountElmByIname(model, 99), 2);
}

TEST_F(UtilMenusTest, LabelsTakeSixPointsAtTheZoom) {
  // Fewer than two nodes: no dialog.
  Node("Nod_1", 100, 200);
  // With only one node, the network check refuses before the viewer opens.
  document.Dispatch("mnuUtil_EtiqObjById");
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("Un réseau doit être chargé.")});
  EXPECT_TRUE(shown.isEmpty());

  const canvas::Handle b = Node("Nod_2", 200, 100);
  // Nod_1 sits at (100, 200) and Nod_2 at (200, 100), so the label is expected at their middle,
  // (150, 150).
  Link(model.FindFirstByTag("Id", "Nod_1"), b, "Cac_1");
  // A zoom of 2 makes the height -20 * 6 / 2 = -60.
  ctx.view.zoomFactor = 2.0;
  pick = QStringLiteral(" 5 : CAC  (Collecteur circulaire)");
  port.clear();
  document.Dispatch("mnuUtil_EtiqObjById");
  EXPECT_EQ(shown, QStringList{QStringLiteral("frmTagsViewer ETIQ")});
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_EQ(ctx.attributes.fontSize, 6.0);
  const canvas::CanvasObject* label = nullptr;
  for (const auto& [h, object] : model.Objects()) {
    if (object.type == canvas::ObjectType::Text) label = &object;
  }
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "Cac_1");
  EXPECT_EQ(label->bounds, (canvas::Rect{150, 150, 150, 150}));
  EXPECT_EQ(label->attributes.text.height, -60.0);
  EXPECT_EQ(label->attributes.text.font, "Arial");
  EXPECT_EQ(label->attributes.text.colour, canvas::kBlack);
  EXPECT_FALSE(label->attributes.text.bold);
  // Anchored on its point: centred both ways, so the point is the middle of the text.
  EXPECT_EQ(label->attributes.text.horizontal, canvas::HorizontalAlign::Centre);
  EXPECT_EQ(label->attributes.text.vertical, canvas::VerticalAlign::Middle);
  EXPECT_EQ(canvas::TextAnchor(label->bounds, label->attributes.text), (canvas::Point{150, 150}));
  EXPECT_EQ(label->attributes.fillStyle, 0);  // on a white box
  EXPECT_EQ(label->attributes.fillColour, canvas::kWhite);
  // The label takes the slope of the diagonal link, about 45 degrees, although EtiqObjById sets 0
  // on the template.
  EXPECT_NEAR(label->attributes.text.angle, 44.99989, 0.000005);
  EXPECT_EQ(LastStatus(), QStringLiteral(" ok 1 étiquettes ont été placés."));
  // After the viewer returns, the draw-mode reset leaves the select tool.
  EXPECT_EQ(model.Tool(), canvasview::kToolSelect);
}

// TagsViewer opens the viewer without a network check, while AppSymbolChange is refused with a box
// until two nodes exist.
TEST_F(UtilMenusTest, ViewerItemsSetTheirActionAndSymbolsNeedANetwork) {
  document.Dispatch("mnuUtil_TagsViewer");
  document.Dispatch("mnuUtil_AppSymbolChange");
  EXPECT_EQ(shown, QStringList{QStringLiteral("frmTagsViewer SCAN")});
  EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral("Un réseau doit être chargé.")});
  Node("Nod_1", 100, 100);
  Node("Nod_2", 400, 100);
  document.Dispatch("mnuUtil_AppSymbolChange");
  document.Dispatch("mnuMyUtil_TagsModif");
  EXPECT_EQ(shown, (QStringList{QStringLiteral("frmTagsViewer SCAN"),
                                QStringLiteral("frmTagsViewer APPSYMBOLE"),
                                QStringLiteral("frmTagsValChanger")}));
}

TEST_F(UtilMenusTest, RegenerationRunsOnThePickedKindOnly) {
  const canvas::Handle n = Node("Nod_5", 100, 100);
  Node("Nod_9", 400, 100);
  // The empty pick cancels, so only an empty status is shown and the first tag keeps its Id.
  document.Dispatch("mnuMyUtil_IdRegen");  // cancelled
  EXPECT_EQ(shown, QStringList{QStringLiteral("frmGet_InameFromCbo Id. regen")});
  EXPECT_EQ(port.statusTexts, std::vector<QString>{QString()});
  EXPECT_EQ(model.Find(n)->tags.front().second, "Nod_5");

  // Kind -99 regenerates every element: Nod_5 becomes Nod_1, and both nodes are counted.
  pick = QStringLiteral("-99 : Tous les éléments du réseau");
  document.Dispatch("mnuMyUtil_IdRegen");
  EXPECT_EQ(model.Find(n)->tags.front().second, "Nod_1");
  EXPECT_EQ(LastStatus(), QStringLiteral("ok, 2 Id régénérés"));

  // Labels regenerated for code 99 take the Ids renumbered just before.
  pick = QStringLiteral("99 : NOD  (les noeuds)");
  document.Dispatch("mnuMyUtil_WriteIdI2LibInNods");
  EXPECT_EQ(shown.back(), QStringLiteral("frmGet_InameFromCbo libell regen"));
  EXPECT_EQ(*model.Find(n)->FindTag("libell"), "Nod_1");
  EXPECT_EQ(LastStatus(), QStringLiteral("ok, 2 libellés régénérés"));
}

TEST_F(UtilMenusTest, PlainItems) {
  document.Dispatch("mnuMyUtil_SetParamReg");
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes().front().text,
            QStringLiteral("Ombreval lit et écrit les nombres avec le point décimal, quels que "
                           "soient les paramètres régionaux."));
  EXPECT_EQ(port.boxes().front().icon, ui::MessageIcon::Information);

  const canvas::Handle a = Node("Nod_1", 100, 100);
  const canvas::Handle b = Node("Nod_2", 400, 100);
  const canvas::Handle l = Link(a, b, "Cac_1");
  // Only the selected link is reversed, so the count is 1.
  model.SetCurrentObject(l);
  model.SetSelected(true);
  port.clear();
  document.Dispatch("mnuUtil_XChange");
  EXPECT_EQ(LastStatus(), QStringLiteral("1 elm ont été changés."));

  document.Dispatch("mnuUtil_PlaceTxt");
  EXPECT_EQ(model.Tool(), canvasview::kDrawText);
  EXPECT_EQ(model.TemplateAttributes().fillStyle, 1);

  // Locating asks for the label (Ctrl+F) or the identifier.
  ctx.networkFile = dir.path() + QStringLiteral("/Reseau.mtf");
  for (const char* item : {"mnuUtil_LocObjByUsId", "mnuUtil_LocObjById"}) {
    port.clear();
    port.textAnswers.push_back(std::nullopt);
    document.Dispatch(item);
    EXPECT_EQ(port.count(ui::RecordedKind::AskText) + port.count(ui::RecordedKind::MessageBox), 1)
        << item;
  }
}

}  // namespace
}  // namespace ombreval::mainwindow
