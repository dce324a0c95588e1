// The maintenance commands of the Util and myUtil menus and the drawing editor's hooks to the
// network tools, without a display.
#include "mainwindow/MaintenanceMenu.h"

#include "platform/ui/ScriptedUserInterface.h"
#include "tools/TagEditor.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace ombreval::mainwindow {
namespace {

using canvas::Handle;
using TagList = std::vector<std::pair<std::string, std::string>>;

// Builds a document from a copy of the default ini in a temporary folder, then registers the
// commands and hooks as the window would. All test edits go straight to `model`, which the
// document's canvas view wraps.
class MaintenanceMenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path();
    const QString ini = folder + QStringLiteral("/ombreval.ini");
    // The copy is made owner-readable and writable so the document can use a private, writable
    // ini.
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    // The document is created only after the context, view and resource members it takes have been
    // constructed.
    document = std::make_unique<NetworkDocument>(ctx, view, dll);
    ASSERT_TRUE(document->Load(folder, QStringLiteral("ombreval"), {}));
    ASSERT_TRUE(document->FirstActivation(folder));
    editor = std::make_unique<DrawingEditor>(*document, bar, dll);
    RegisterMaintenanceCommands(*document);
    SetMaintenanceHooks(*document, editor->Hooks());
    // Clears boxes and status texts left by loading, so tests can assert exact counts such as one
    // box.
    port.clear();
  }

  // The picture and all its tags are added in one committed transaction, so each call is one edit.
  Handle Add(canvas::Rect bounds, const TagList& tags) {
    canvas::Transaction edit(model, "test");
    const Handle h = model.AddPicture(bounds);
    for (const auto& [key, value] : tags) model.SetTag(key, value);
    edit.Commit();
    return h;
  }
  // A 100 by 100 square centred on (x, y): Node("Nod_1", 1000, 1000) spans 950 to 1050 on both
  // axes. Its label starts equal to its Id.
  Handle Node(const std::string& id, int x, int y) {
    return Add({x - 50, y - 50, x + 50, y + 50},
               {{"Id", id}, {"libell", id}, {"iName", "99"}, {"iGroup", "99"}});
  }
  // This changes the canvas's current object as a side effect.
  std::string TagOf(Handle h, const std::string& key) {
    model.SetCurrentObject(h);
    return model.Tag(key);
  }
  // Returns an empty string when no status has been written yet.
  QString LastStatus() const {
    return port.statusTexts.empty() ? QString() : port.statusTexts.back();
  }

  // Members are constructed in this order and destroyed in reverse: the port exists before the
  // context that takes it, and the model before the view that takes it, and the editor is
  // destroyed before the document.
  QTemporaryDir dir;
  ui::ScriptedUserInterface port;
  canvas::Canvas model;
  core::ProgramContext ctx{port};
  canvasview::CanvasView view{model};
  resources::CResDll dll;
  std::unique_ptr<NetworkDocument> document;
  toolbar::ToolbarModel bar;
  std::unique_ptr<DrawingEditor> editor;
};

// Six nodes are spaced 1000 apart on x, and each element's corner lies on its node's centre. The
// far element at 9000 shows that only elements near a node are counted: 6, not 7.
TEST_F(MaintenanceMenuTest, SnapSymbolsReportsTheElementsPutOnTheirNodes) {
  ctx.networkFile = QStringLiteral("/reseaux/Prairie.mtf");
  std::vector<std::pair<Handle, Handle>> placed;  // node, element
  for (int i = 1; i <= 6; ++i) {
    const Handle node = Node("Nod_" + std::to_string(i), 1000 * i, 1000);
    const Handle element =
        Add({1000 * i, 1000, 1000 * i + 80, 1080},
            {{"Id", "Hy_" + std::to_string(i)}, {"iName", "4"}, {"iGroup", "1"}, {"sNodAm", ""}});
    placed.emplace_back(node, element);
  }
  Add({9000, 9000, 9080, 9080}, {{"Id", "Hy_9"}, {"iName", "4"}, {"iGroup", "1"}});  // off-node
  document->Dispatch("mnuUtil_snapSymbol");
  EXPECT_EQ(LastStatus(),
            QStringLiteral("Ok 6 elm uninodaux ont été reposés aux noeuds du reseau Prairie.mtf"));
  for (const auto& [node, element] : placed) {
    // Snapping gives the element exactly the bounds of its node.
    EXPECT_EQ(model.Find(element)->bounds, model.Find(node)->bounds);
    const std::string nodeId = TagOf(node, "Id");
    EXPECT_EQ(TagOf(element, "sNodAm"), nodeId);
  }
}

// The same command is run twice: the first answer, No, must leave both labels untouched, and the
// second, Yes, resets them.
TEST_F(MaintenanceMenuTest, LabelsAreResetToTheIdsOnlyAfterYes) {
  const Handle node = Node("Nod_1", 0, 0);
  const Handle element = Add({0, 0, 80, 80}, {{"Id", "Dqq_1"}, {"libell", "DO amont"},
                                              {"iName", "8"}, {"iGroup", "3"}});
  model.SetCurrentObject(node);
  model.SetTag("libell", "N1");

  port.messageAnswers.push_back(ui::MessageAnswer::No);
  document->Dispatch("mnuUtil_MajObjByIname");
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Réinitialiser les libellés"));
  EXPECT_EQ(port.boxes()[0].text,
            QStringLiteral("Les libellés des éléments prendront la valeur de leurs identifiants : les libellés saisis seront remplacés."));
  // The node's label was set to "N1" above, so this proves the refusal changed nothing.
  EXPECT_EQ(TagOf(node, "libell"), "N1");
  EXPECT_EQ(TagOf(element, "libell"), "DO amont");

  port.messageAnswers.push_back(ui::MessageAnswer::Yes);
  document->Dispatch("mnuUtil_MajObjByIname");
  EXPECT_EQ(TagOf(node, "libell"), "Nod_1");
  EXPECT_EQ(TagOf(element, "libell"), "Dqq_1");
}

// Two nodes are joined by the connector Cac_1 in group 2, and node b gets a value under the
// capitalised key "Libell".
TEST_F(MaintenanceMenuTest, MyUtilCommands) {
  const Handle a = Node("Nod_1", 0, 0);
  const Handle b = Node("Nod_2", 1000, 0);
  {
    canvas::Transaction edit(model, "test");
    model.AddConnector(a, b);
    for (const auto& [k, v] : TagList{{"Id", "Cac_1"}, {"iName", "5"}, {"iGroup", "2"}})
      model.SetTag(k, v);
    model.SetCurrentObject(b);
    model.SetTag("Libell", "N2");
    edit.Commit();
  }
  // The connector is found again by its Id tag, because AddConnector's return value is not kept.
  const Handle link = model.FindAllByTag("Id", "Cac_1").front();

  // Without a network file the listing is refused.
  document->Dispatch("mnuMyUtil_Tst");
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].text, QStringLiteral("Un réseau doit être chargé."));
  ctx.networkFile = QStringLiteral("/reseaux/R.mtf");
  document->Dispatch("mnuMyUtil_Tst");
  // The listing gives the Ids in creation order, nodes first here because they were added first.
  EXPECT_EQ(port.messageWindow(ui::MessageWindowKind::Message).Lines().mid(0, 3),
            (QStringList{QStringLiteral("Nod_1"), QStringLiteral("Nod_2"),
                         QStringLiteral("Cac_1")}));

  document->Dispatch("mnuMyUtil_Nod_iLinkUpdate");
  // Node a has one connector, so its iLink becomes "1".
  EXPECT_EQ(TagOf(a, "iLink"), "1");
  EXPECT_EQ(LastStatus(), QStringLiteral("1 obj ont été traités"));

  document->Dispatch("mnuMyUtil_WriteIdInNodsOfLink");
  EXPECT_EQ(TagOf(link, "sNodAm"), "Nod_1");
  EXPECT_EQ(TagOf(link, "sNodAv"), "Nod_2");

  const Handle element = Add({-20, -20, 60, 60}, {{"Id", "Hy_1"}, {"iName", "4"},
                                                  {"iGroup", "1"}});
  // This group-3 element overlaps Nod_2's square (950 to 1050), while the group-1 element overlaps
  // Nod_1's.
  const Handle overflow = Add({980, -20, 1060, 60}, {{"Id", "Dqq_1"}, {"iName", "8"},
                                                     {"iGroup", "3"}});
  document->Dispatch("mnuMyUtil_WriteIdInNodsOfIgroup1");
  EXPECT_EQ(TagOf(element, "sNodAm"), "Nod_1");
  EXPECT_EQ(TagOf(overflow, "sNodAm"), "Nod_2");

  document->Dispatch("mnuMyUtil_WriteNodsLib2lib");
  EXPECT_EQ(LastStatus(), QStringLiteral("ok, 2 libellés régénérés"));
  // The value written under "Libell" is now read back under "libell".
  EXPECT_EQ(TagOf(b, "libell"), "N2");
}

TEST_F(MaintenanceMenuTest, TheEditorsHooksReachTheTools) {
  const Handle node = Node("Nod_1", 1000, 1000);
  const Handle element = Add({1010, 1010, 1090, 1090},
                             {{"Id", "Hy_1"}, {"iName", "4"}, {"iGroup", "1"}, {"sNodAm", ""}});
  // A click on the injection in selection mode (the canvas widget selects it) puts it on its
  // node.
  model.SelectNone();
  model.SetCurrentObject(element);
  model.SetSelected(true);
  // The click at (1060, 1060) is inside the element (1010 to 1090) but outside the node square
  // (950 to 1050).
  editor->MouseDown(kButtonLeft, 0, 1060, 1060);
  editor->MouseUp(kButtonLeft, 0, 1060, 1060);
  EXPECT_EQ(model.Find(element)->bounds, model.Find(node)->bounds);
  EXPECT_EQ(TagOf(element, "sNodAm"), "Nod_1");

  // A right click with the data access switched on opens the tag editor on it.
  tools::TagEditor tags(ctx, model);
  // The hook is replaced so that it shows tags in a tag editor local to this test, captured by
  // reference.
  editor->Hooks().showObjTags = [&] { tools::ShowObjTags(tags, model, ctx.currentElement); };
  ctx.rightClickDataAccess = true;
  editor->MouseDown(kButtonRight, 0, 1000, 1000);
  editor->MouseUp(kButtonRight, 0, 1000, 1000);
  ASSERT_FALSE(tags.Lines().isEmpty());
  EXPECT_EQ(tags.Lines().front(), QStringLiteral("Id : Hy_1"));
}

}  // namespace
}  // namespace ombreval::mainwindow
