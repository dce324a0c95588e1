// The drawing editor without a display: the toolbar's dispatch, the canvas gestures and keys,
// creating, moving, merging and splitting elements, through the scripted port.
#include "mainwindow/DrawingEditor.h"
#include "mainwindow/DrawingForms.h"

#include "canvas/drawing_file.h"
#include "core/placing/Placing.h"
#include "core/settings/GeneralProcedures.h"
#include "network/CoordinateTransform.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <optional>
#include <string>
#include <vector>

namespace ombreval::mainwindow {
namespace {

using canvas::Handle;
using ui::MessageAnswer;
using ui::RecordedKind;

// Fixture that runs the real editor with no display: a scripted port records every box, status
// text and answer, and the canvas model stands in for the drawing. Members are built in
// declaration order, so `port` must come before `ctx{port}` and `model` before `view{model}`;
// reordering these fields would hand an unbuilt object to a constructor.
class DrawingEditorTest : public ::testing::Test {
 protected:
  // Each test gets a fresh temporary folder holding a copy of the default settings file. The steps
  // run in dependency order: copy the ini, create the symbols subfolder, load and activate the
  // document, then build the toolbar and finally the editor. The editor is last because it keeps a
  // reference to the document and the bar.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    folder = dir.path();
    ini = folder + QStringLiteral("/ombreval.ini");
    ASSERT_TRUE(QFile::copy(QStringLiteral(OMBREVAL_DEFAULT_INI), ini));
    // The copy is made owner-writable so that settings changes, such as the background colour the
    // grid test reads back with IniRead, can be written into it.
    QFile(ini).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    ASSERT_TRUE(QDir(folder).mkdir(QStringLiteral("Symboles")));
    document = std::make_unique<NetworkDocument>(ctx, view, dll);
    ASSERT_TRUE(document->Load(folder, QStringLiteral("ombreval"), {}));
    ASSERT_TRUE(document->FirstActivation(folder));
    // These two are set after loading but before BuildBarMain, which reads the symbols folder to
    // resolve tool icons.
    ctx.symbolsFolder = QStringLiteral(OMBREVAL_SYMBOLS_DIR);
    ctx.resourceBundle = QStringLiteral(OMBREVAL_CURSORS);
    BuildBarMain(bar, ctx.symbolsFolder, toolbar::kDockLeft);
    editor = std::make_unique<DrawingEditor>(*document, bar, dll);
    // Clearing the port drops whatever setup recorded, so each test sees only its own boxes and
    // status texts.
    port.clear();
  }

  // Clicks the first tool of the band whose name matches, by its index. With duplicate names, such
  // as X_HY at positions 9 and 13 of RESO_CREATE, only the earlier one is reached. A missing band
  // or tool fails the test, but ASSERT/FAIL only return from this helper.
  void Tool(const QString& band, const QString& tool) {
    const toolbar::Band* b = bar.FindBand(band);
    ASSERT_NE(b, nullptr) << band.toStdString();
    for (int i = 0; i < static_cast<int>(b->tools.size()); ++i) {
      if (b->tools[static_cast<std::size_t>(i)].name == tool) {
        bar.Click(band, i);
        return;
      }
    }
    FAIL() << tool.toStdString();
  }
  void Create(const QString& tool) { Tool(QStringLiteral("RESO_CREATE"), tool); }
  // A click is a press and release at the same point with no move in between; the default is the
  // left button with no modifier.
  void ClickAt(double x, double y, int shift = 0, int button = kButtonLeft) {
    editor->MouseDown(button, shift, x, y);
    editor->MouseUp(button, shift, x, y);
  }
  void Key(int key, int shift = 0) { editor->KeyDown(key, shift); }

  // Returns the first object whose Id tag matches, or kNoObject when there is none, so tests can
  // assert that an element is gone.
  Handle ById(const std::string& id) {
    const std::vector<Handle> found = model.FindAllByTag("Id", id);
    return found.empty() ? canvas::kNoObject : found.front();
  }
  // Makes the object current as a side effect, so later model.SetTag calls without a
  // SetCurrentObject act on it.
  std::string TagOf(Handle h, const std::string& key) {
    model.SetCurrentObject(h);
    return model.Tag(key);
  }
  // Nodes Nod_1, Nod_2 ... at the points, drawn with the node tool.
  void Nodes(const std::vector<std::pair<int, int>>& points) {
    Create(QStringLiteral("X_NOD"));
    for (const auto& [x, y] : points) ClickAt(x, y);
  }
  // A chain of links of the kind through the points (nodes clicked in order).
  void Chain(const QString& kind, const std::vector<std::pair<int, int>>& points) {
    // Each click on a node position joins it to the previous one, so n points give n-1 links. An
    // empty list only selects the tool, which is how the merge test arms X_QUAV.
    Create(kind);
    for (const auto& [x, y] : points) ClickAt(x, y);
  }
  // Returns an empty string when nothing was shown, which the dispatch table uses to expect that a
  // click cleared the status.
  QString LastStatus() const {
    return port.statusTexts.empty() ? QString() : port.statusTexts.back();
  }
  // The texts of the message boxes shown since the last port.clear(), in order, so a vector
  // compare also checks there were no extra boxes.
  std::vector<QString> BoxTexts() {
    std::vector<QString> texts;
    for (const ui::RecordedInteraction& r : port.boxes()) texts.push_back(r.text);
    return texts;
  }

  QTemporaryDir dir;
  QString folder;
  QString ini;
  ui::ScriptedUserInterface port;
  canvas::Canvas model;
  core::ProgramContext ctx{port};
  canvasview::CanvasView view{model};
  resources::CResDll dll;
  std::unique_ptr<NetworkDocument> document;
  toolbar::ToolbarModel bar;
  std::unique_ptr<DrawingEditor> editor;
};

// --- Toolbar ----------------------------------------------------------------------------------

TEST_F(DrawingEditorTest, BarMainHoldsEveryBandAndToolInOrder) {
  const toolbar::Band* display = bar.FindBand(QStringLiteral("DisplayManagerBand"));
  const toolbar::Band* create = bar.FindBand(QStringLiteral("RESO_CREATE"));
  ASSERT_TRUE(display && create);
  EXPECT_EQ(display->caption, QStringLiteral("Boîte à Outils"));
  EXPECT_EQ(display->dockingArea, toolbar::kDockLeft);
  ASSERT_EQ(display->tools.size(), 18u);
  EXPECT_EQ(display->tools[1].toolTip, QStringLiteral("Déplacer "));
  EXPECT_EQ(display->tools[8].name, QStringLiteral("ZoomT"));
  EXPECT_EQ(display->tools[17].caption, QStringLiteral("Info Bulle"));
  ASSERT_EQ(create->tools.size(), 22u);
  EXPECT_EQ(create->caption, QStringLiteral("CREATE RESO"));
  EXPECT_EQ(create->tools[9].name, QStringLiteral("X_HY"));
  EXPECT_EQ(create->tools[13].name, QStringLiteral("X_HY"));
  EXPECT_EQ(create->tools[16].toolTip, QStringLiteral("Placer IRéservoir série type RS"));
  EXPECT_EQ(create->tools[21].name, QStringLiteral("X_RAYON"));
  EXPECT_EQ(create->tools[21].caption, QStringLiteral("Rayon d'action de la pluie projet"));
  EXPECT_EQ(create->tools[7].subBand, QStringLiteral("RESO_CREATE_BV_C"));
  // Creation tools show their kind's symbol, links a line of their colour.
  EXPECT_TRUE(create->tools[2].icon.endsWith(QStringLiteral("NOD.svg")));
  // The icon path is checked to exist on disk, not only to end with the kind's symbol name.
  EXPECT_TRUE(QFile::exists(create->tools[2].icon));
  EXPECT_TRUE(create->tools[3].lineIcon);
  EXPECT_EQ(create->tools[3].lineColour, 0xFF0000u);
}

// A tool whose tip names a key ("Zoom tout (F2)") does what that key does on the canvas.
TEST_F(DrawingEditorTest, AToolTipNamesTheKeyThatDoesWhatTheToolDoes) {
  const toolbar::Band* display = bar.FindBand(QStringLiteral("DisplayManagerBand"));
  ASSERT_NE(display, nullptr);
  int named = 0;
  for (const toolbar::Tool& tool : display->tools) {
    for (int n = 2; n <= 5; ++n) {
      if (!tool.toolTip.contains(QStringLiteral("(F%1)").arg(n))) continue;
      ++named;
      Tool(QStringLiteral("DisplayManagerBand"), tool.name);
      const QString byTool = ctx.currentAction;
      Key(keys::kF1 + n - 1);
      EXPECT_EQ(ctx.currentAction, byTool) << tool.toolTip.toStdString();
    }
  }
  EXPECT_EQ(named, 4);  // Zoom tout, Zoom Fenêtre, Zoom centré, Rafraîchir écran
}

// Table-driven check of toolbar dispatch: the action name, status text, creation kind key and
// code, and canvas cursor each click leaves.
TEST_F(DrawingEditorTest, DispatchSetsActionStatusKindAndCursor) {
  struct Row {
    const char* band;
    const char* tool;
    const char* action;
    const char* status;
    // cursor is a resource id compared against dll.LoadDllCursor; kindCode is the value the
    // dispatch stores, checked as given.
    int cursor;  // resource cursor shown; 0 none
    const char* kindKey;
    int kindCode;
  };
  const QString merge = QStringLiteral("Placer un noeud sur un collecteur");
  const Row rows[] = {
      {"DisplayManagerBand", "MDDELETE", "MDDELETE",
       "Sélectionnez un ou plusieurs éléments à supprimer, puis valider avec la touche <Suppr>",
       201, "", 0},
      {"DisplayManagerBand", "MDMOVE", "MDMOVE",
       "Sélectionnez un ou plusieurs éléments. Faites déplacer la sélection en tirant sur un "
       "noeud. La fusion à un noeud cible est possible.",
       200, "", 0},
      {"DisplayManagerBand", "MDFUSION", "MDFUSION", "Placer un noeud sur un collecteur", 204, "",
       0},
      {"DisplayManagerBand", "MDBREAK", "MDBREAK", "Placer un noeud sur un collecteur", 202, "", 0},
      {"DisplayManagerBand", "ZoomM", "ZOOMM", "", 0, "", 0},
      {"DisplayManagerBand", "MDBREAKPLUS", "MDBREAKPLUS", "", 0, "", 0},
      {"RESO_CREATE", "X_CAC", "CREATE OBJ", "", 5, "X_CAC", 5},
      {"RESO_CREATE", "X_NOD", "CREATE OBJ", "", 111, "X_NOD", 99},
      {"RESO_CREATE", "X_PARAM", "CREATE OBJ", "", 0, "X_PARAM", 0},
      {"RESO_CREATE_BV_S", "X_BVS", "CREATE OBJ", "", 1, "X_BVS", 21},
      {"myActionPopup", "myLINE", "", "", 0, "", 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.tool);
    // A click first ends what was in progress, kind and status included.
    Create(QStringLiteral("X_CAF"));
    document->Status(QStringLiteral("en cours"));
    Tool(QString::fromUtf8(row.band), QString::fromUtf8(row.tool));
    EXPECT_EQ(ctx.currentAction, QString::fromUtf8(row.action));
    EXPECT_EQ(LastStatus(), QString::fromUtf8(row.status));
    EXPECT_EQ(ctx.currentKindKey, QString::fromUtf8(row.kindKey));
    EXPECT_EQ(ctx.currentKindCode, row.kindCode);
    // The cursor is only checked when the row names one; rows with 0 leave whatever pointer the
    // view had.
    if (row.cursor != 0) {
      ASSERT_TRUE(view.Settings().mouseIcon);
      EXPECT_EQ(*view.Settings().mouseIcon, *dll.LoadDllCursor(row.cursor));
      EXPECT_EQ(view.Settings().mousePointer, canvasview::kPointerCustom);
    }
    // Pick mode must be on for MDBREAK and off for every other row, including the rows after
    // MDBREAK, so it has to be switched off again.
    EXPECT_EQ(view.Settings().pickMode, std::string(row.tool) == "MDBREAK");
  }
}

TEST_F(DrawingEditorTest, GridBandOpenMenusAndBackColour) {
  // The same grid tool toggles: the first click reports the grid on, the second off.
  Tool(QStringLiteral("DisplayManagerBand"), QStringLiteral("MdGrid"));
  EXPECT_EQ(LastStatus(), QStringLiteral("Grillage activé"));
  Tool(QStringLiteral("DisplayManagerBand"), QStringLiteral("MdGrid"));
  EXPECT_EQ(LastStatus(), QStringLiteral("Grillage déactivé"));

  // Without a node the creation tools from position 3 are disabled, the first three not.
  bar.OpenBand(QStringLiteral("RESO_CREATE"));
  const toolbar::Band* create = bar.FindBand(QStringLiteral("RESO_CREATE"));
  // Without a node, tools 0, 1 and 2 stay enabled and every later one is disabled; with a node all
  // are enabled.
  for (std::size_t i = 0; i < create->tools.size(); ++i)
    EXPECT_EQ(create->tools[i].enabled, i < 3) << i;
  Key(keys::kEscape);  // pMnuManager with no node
  for (const char* m : {"mnuPluie", "mnuOption", "mnuScn", "mnuExploitation", "mnuUtil",
                        "mnuFile_Export"})
    EXPECT_FALSE(document->Menus().Enabled(m)) << m;
  // Import stays available with an empty network, unlike the other menus listed.
  EXPECT_TRUE(document->Menus().Enabled("mnuFile_Import"));
  Nodes({{2000, 2000}});
  EXPECT_TRUE(document->Menus().Enabled("mnuUtil"));  // the first node opens the menus
  bar.OpenBand(QStringLiteral("RESO_CREATE"));
  for (const toolbar::Tool& t : create->tools) EXPECT_TRUE(t.enabled);

  // The colour chooser: a colour, then black, then Cancel (black is kept, Cancel changes nothing).
  const QString key = QStringLiteral("CoBack Ecran");
  // answer is what the scripted colour chooser returns (nullopt is Cancel); written is the value
  // expected in the ini afterwards.
  struct Case {
    std::optional<std::uint32_t> answer;
    const char* written;
  };
  // The cases run in order and share state: 255 is written, then 0, then Cancel leaves the 0 from
  // the previous case instead of reverting to the 255 default passed to IniRead.
  for (const Case& c : {Case{255u, "255"}, Case{0u, "0"}, Case{std::nullopt, "0"}}) {
    port.colourAnswers.push_back(c.answer);
    Tool(QStringLiteral("DisplayManagerBand"), QStringLiteral("MdCoBack"));
    EXPECT_EQ(core::IniRead(QStringLiteral("Autres"), key, 255, ini), QString::fromUtf8(c.written));
  }
  // The page background follows the last accepted colour, black.
  EXPECT_EQ(model.Page().backColour, 0u);
}

// --- Pointer, hover and keys ------------------------------------------------------------------

TEST_F(DrawingEditorTest, PointerShowsRealCoordinates) {
  // With a 10000 by 10000 extent and the default calibration, Y is flipped against the extent and
  // X is kept. Pointer (1234, 5678) therefore reads 1234 and 10000 - 5678 = 4322.
  ctx.view.drawExtentX = 10000;
  ctx.view.drawExtentY = 10000;
  ASSERT_TRUE(network::InitCalageDefaut(ctx));
  editor->MouseMove(0, 0, 1234, 5678);
  EXPECT_EQ(document->StatusBar().Bar().Panel(QStringLiteral("sbrXY"))->text,
            QStringLiteral("1234, 4322"));
}

TEST_F(DrawingEditorTest, SplitToolShowsTheDistanceAlongTheHoveredCollector) {
  // The connector runs from (0,0) to (400,300), a drawn length of 500.
  Nodes({{0, 0}, {400, 300}});
  Handle link = canvas::kNoObject;
  {
    canvas::Transaction edit(model, "test");
    link = model.AddConnector(ById("Nod_1"), ById("Nod_2"));
    model.SetTag("iName", "5");
    model.SetTag("L", "80");
    edit.Commit();
  }
  Tool(QStringLiteral("DisplayManagerBand"), QStringLiteral("MDBREAK"));
  const std::size_t undo = model.UndoCount();
  const canvas::Colour own = model.Find(link)->attributes.lineColour;
  // The pointer at (120,90) is 150 along the 500-unit link, i.e. 30 %. With L = 80 that is 0.30 ×
  // 80 = 24 m, the two lines of the hover text.
  editor->MouseMove(0, 0, 120, 90);
  // The second argument is the hover state: 0 enters the link, showing the text and the 0xFFFF
  // highlight; 1 leaves it, hiding the text and restoring the link's own colour.
  editor->PointerOverObject(link, 0);
  EXPECT_TRUE(editor->Text1().visible);
  EXPECT_EQ(editor->Text1().text, QStringLiteral("Dam (%)=    30.00\r\nDam (m)=    24.00"));
  EXPECT_EQ(model.Find(link)->attributes.lineColour, 0xFFFFu);
  editor->PointerOverObject(link, 1);
  EXPECT_FALSE(editor->Text1().visible);
  EXPECT_EQ(model.Find(link)->attributes.lineColour, own);
  // The highlight and its removal must not add undo steps.
  EXPECT_EQ(model.UndoCount(), undo);  // the highlight is no change of the drawing

  model.SetCurrentObject(link);
  // With L = 0 only the percentage line is shown, since there is no length to scale.
  model.SetTag("L", "0");
  editor->PointerOverObject(link, 0);
  EXPECT_EQ(editor->Text1().text, QStringLiteral("Dam (%)=    30.00"));
}

// A cut so near an end of the collector that a part would be shorter than its window shows a
// length (1 m cut at 1/400) is refused with a box, the drawing as it was; a part of 0.01 m is
// kept.
TEST_F(DrawingEditorTest, SplitToolRefusesACutLeavingAPartOfNoLength) {
  // The collector is drawn 80000 units long but tagged L = 1, so a cut at drawn x gives a part of
  // x / 80000 m.
  Nodes({{0, 0}, {80000, 0}});
  Chain(QStringLiteral("X_CAC"), {{0, 0}, {80000, 0}});
  Key(keys::kEscape);
  const Handle link = ById("Cac_1");
  ASSERT_NE(link, canvas::kNoObject);
  model.SetCurrentObject(link);
  model.SetTag("L", "1");
  Tool(QStringLiteral("DisplayManagerBand"), QStringLiteral("MDBREAK"));
  const std::string before = canvas::SerializeDrawing(model);
  // x = 200 gives 200 / 80000 = 0.0025 m, which shows as 0.00. 79800 gives the same short part at
  // the other end. Both are refused and the serialized drawing must match the one taken before.
  for (const int x : {200, 79800}) {  // 1/400 of the drawn length from either end
    SCOPED_TRACE(x);
    port.clear();
    editor->MouseMove(0, 0, x, 0);
    ClickAt(x, 0);
    EXPECT_EQ(BoxTexts(), (std::vector<QString>{QStringLiteral(
                              "Le point de coupure est trop près d'une extrémité de la liaison : "
                              "une partie aurait une longueur de 0.00 m\r"
                              "Division du tronçon refusée : le réseau est laissé tel qu'il était")}));
    EXPECT_EQ(canvas::SerializeDrawing(model), before);
  }
  port.clear();
  // At x = 800 the short part is 800 / 80000 = 0.01 m, which is kept. The link is replaced by two
  // parts tagged iName 5 with lengths 0.01 and 0.99.
  editor->MouseMove(0, 0, 800, 0);
  ClickAt(800, 0);
  EXPECT_TRUE(port.boxes().empty());
  EXPECT_FALSE(model.Exists(link));
  std::vector<std::string> lengths;
  for (const Handle h : model.FindAllByTag("iName", "5")) lengths.push_back(TagOf(h, "L"));
  EXPECT_EQ(lengths, (std::vector<std::string>{"0.01", "0.99"}));
}

TEST_F(DrawingEditorTest, DeleteEnterPasteAndUndoKeys) {
  Nodes({{2000, 2000}, {4000, 2000}, {6000, 2000}});
  // Three nodes joined by Cac_1 and Cac_2; the middle node Nod_2 is the end of both links.
  Chain(QStringLiteral("X_CAC"), {{2000, 2000}, {4000, 2000}, {6000, 2000}});
  Key(keys::kEscape);
  // The serialized drawing serves as a snapshot, so Enter and the undo of the deletion can be
  // checked to leave every node, link and tag exactly as before.
  const std::string before = canvas::SerializeDrawing(model);
  const Handle middle = ById("Nod_2");
  model.SetCurrentObject(middle);
  model.SetSelected(true);

  Key(keys::kEnter);  // Enter with no tool does nothing
  EXPECT_EQ(canvas::SerializeDrawing(model), before);

  // Deleting the selected node also removes both links that end on it, and switches the current
  // action to MDDELETE.
  Key(keys::kDelete);  // Delete with no tool deletes the selection
  EXPECT_EQ(ctx.currentAction, QStringLiteral("MDDELETE"));
  EXPECT_FALSE(model.Exists(middle));
  EXPECT_EQ(ById("Cac_1"), canvas::kNoObject);
  EXPECT_EQ(ById("Cac_2"), canvas::kNoObject);

  // A single Ctrl+Z must restore everything, so the node and its two links are deleted as one
  // undoable edit.
  Key('Z', kCtrl);  // the whole deletion comes back: node, links, tags
  EXPECT_EQ(canvas::SerializeDrawing(model), before);

  int pasted = 0;
  // The paste hook replaces the real import so the test can count calls. Answers are queued before
  // each Ctrl+V: No must leave it uncalled, Yes calls it once.
  editor->Hooks().pasteElements = [&] { ++pasted; };
  port.messageAnswers.push_back(MessageAnswer::No);
  Key('V', kCtrl);
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Importation de données"));
  EXPECT_EQ(port.boxes()[0].text,
            QStringLiteral("L'opération d'import d'éléments de réseau via Ctrl+V\r"
                           "pourrait introduire des doublons d'élément et\r"
                           "provoquerait des instabilités ou incohérences de traitement.\r\r"
                           "Voulez-vous poursuivre ?"));
  EXPECT_EQ(pasted, 0);
  port.messageAnswers.push_back(MessageAnswer::Yes);
  Key('V', kCtrl);
  EXPECT_EQ(pasted, 1);

  // Shift+Ctrl+Alt+F12 turns right-click data access on, shows the mnuMyUtil menu and reports the
  // new state in the status bar.
  Key(keys::kF12, kShift | kCtrl | kAlt);
  EXPECT_TRUE(ctx.rightClickDataAccess);
  EXPECT_TRUE(document->Menus().at("mnuMyUtil").visible);
  EXPECT_EQ(LastStatus(),
            QStringLiteral("Clic droit pour accéder aux données = Oui"));
}

TEST_F(DrawingEditorTest, TheTagBubbleListsTheTagsOfTheObjectUnderThePointer) {
  Nodes({{2000, 2000}});
  // Selecting the bubble tool shows Text1 at once, before any hover.
  Tool(QStringLiteral("DisplayManagerBand"), QStringLiteral("MYMDBUBLE"));
  EXPECT_TRUE(editor->Text1().visible);
  // The bubble lists the tags of the object at that point with the Id line first; iName is not
  // listed.
  editor->InfoBubbleAt(2000, 2000);
  EXPECT_TRUE(editor->Text1().visible);
  EXPECT_TRUE(editor->Text1().text.startsWith(QStringLiteral("Id : Nod_1\r\n")));
  EXPECT_FALSE(editor->Text1().text.contains(QStringLiteral("iName")));
  Key(keys::kEscape);
  EXPECT_FALSE(editor->Text1().visible);
}

// --- Moving, merging, splitting ---------------------------------------------------------------

TEST_F(DrawingEditorTest, MovingANodeTidiesTheDrawingOrWithCtrlMovesItForReal) {
  // Runs once without and once with Ctrl. Clearing the model and the id counters makes both passes
  // create Nod_1, Nod_2 and Cac_1 again.
  for (const int shift : {0, kCtrl}) {
    SCOPED_TRACE(shift);
    model.Clear();
    ctx.idCounters = {};
    Nodes({{2000, 2000}, {4000, 2000}});
    Chain(QStringLiteral("X_CAC"), {{2000, 2000}, {4000, 2000}});
    const Handle node = ById("Nod_2");
    const Handle link = ById("Cac_1");
    const std::string xus = TagOf(node, "Xus");
    const std::string length = TagOf(link, "L");
    Tool(QStringLiteral("DisplayManagerBand"), QStringLiteral("MDMOVE"));
    // The press alone does not move anything; the simulated canvas drag below does.
    editor->MouseDown(kButtonLeft, shift, 4000, 2000);
    // The canvas drags the selection (one edit) and reports the release inside it.
    model.BeginEdit("Déplacement");
    model.SetCurrentObject(canvas::kSelection);
    model.MoveBy(500, 0);
    editor->MouseUp(kButtonLeft, shift, 4500, 2000);
    model.CommitEdit();
    EXPECT_EQ(TagOf(node, "Xlog"), "4500");
    // A plain move only tidies the drawing: Xlog follows to 4500, but Xus and the link length
    // stay. With Ctrl the real coordinates change too, and L becomes the new drawn distance 4500 -
    // 2000 = 2500.
    EXPECT_EQ(TagOf(node, "Xus") == xus, shift == 0);
    EXPECT_EQ(TagOf(link, "L") == length, shift == 0);
    if (shift) {
      EXPECT_EQ(TagOf(link, "L"), "2500");
    }
  }
}

TEST_F(DrawingEditorTest, MergeNeedsTwoLinksAndSplitOnlyCollectors) {
  // Nod_2 at (4000,2000) ends three links: the two of the first chain and the branch down to
  // Nod_4. Nod_1 at (2000,2000) ends one.
  Nodes({{2000, 2000}, {4000, 2000}, {6000, 2000}, {4000, 4000}});
  Chain(QStringLiteral("X_CAC"), {{2000, 2000}, {4000, 2000}, {6000, 2000}});
  Chain(QStringLiteral("X_CAC"), {{4000, 2000}, {4000, 4000}});
  Tool(QStringLiteral("DisplayManagerBand"), QStringLiteral("MDFUSION"));
  // Both clicks, on the three-link node and on the one-link end node, are expected to give the
  // same refusal box.
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{4000, 2000}, {2000, 2000}}) {
    port.clear();
    ClickAt(x, y);
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes()[0].text,
              QStringLiteral("Fusion impossible quand il y a plus de 2 liaisons !"));
    EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Fusion de liaisons"));
  }
  port.clear();
  // An empty chain only selects the X_QUAV kind; no link is drawn.
  Chain(QStringLiteral("X_QUAV"), {});
  Tool(QStringLiteral("DisplayManagerBand"), QStringLiteral("MDBREAK"));
  Handle reach = canvas::kNoObject;
  {
    canvas::Transaction edit(model, "test");
    // A connector tagged iName 2 is built by hand between Nod_3 and Nod_4 and passed straight to
    // pBreakCollecteur, which refuses it as not a collector.
    reach = model.AddConnector(ById("Nod_3"), ById("Nod_4"));
    model.SetTag("iName", "2");
    model.SetTag("iGroup", "2");
    edit.Commit();
  }
  editor->pBreakCollecteur(reach);
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{
                            QStringLiteral("Seuls les collecteurs sont divisables (Cac, Cao, Caf) !")}));
}

TEST_F(DrawingEditorTest, AGestureFailingHalfWayLeavesNothingBehind) {
  Nodes({{2000, 2000}});
  const std::size_t objects = model.ObjectCount();
  const std::size_t undo = model.UndoCount();
  // The hook draws a real symbol and then throws, so the gesture fails after changing the drawing.
  // The click is expected to absorb the exception and undo that symbol: object count, iName 3
  // count and undo count all stay as before.
  editor->Hooks().autoCreateBv = [&](const std::string&, Handle) {
    placing::Draw_A_Symbol(ctx, view, 3000, 3000, "X_HYBV");
    throw std::runtime_error("disque plein");
  };
  Create(QStringLiteral("X_BV"));
  ClickAt(2000, 2000);
  EXPECT_EQ(model.ObjectCount(), objects);
  EXPECT_EQ(network::CountElmByIname(model, 3), 0);
  EXPECT_EQ(model.UndoCount(), undo);
}

TEST_F(DrawingEditorTest, AMovedCalibrationPointWhoseTransformIsRefusedIsTold) {
  Create(QStringLiteral("X_CALAGE"));
  // The calibration window is replaced by an empty hook, so the action and creation kind it would
  // set are set here directly.
  ctx.currentAction = QStringLiteral("CREATE OBJ");
  placing::SetCreationKind(ctx, view, dll, "X_CALAGE");
  editor->Hooks().calibrationPointWindow = [] {};
  const std::pair<int, int> points[] = {{1000, 1000}, {5000, 1000}, {1000, 5000}};
  for (int i = 0; i < 3; ++i) {
    ctx.handOver.id = QStringLiteral("Pt%1").arg(i + 1);
    ClickAt(points[i].first, points[i].second);
    // The Xcal and Ycal tags land on the object the click left current, giving each point real
    // coordinates equal to its drawn ones.
    model.SetTag("Xcal", std::to_string(points[i].first));
    model.SetTag("Ycal", std::to_string(points[i].second));
  }
  Tool(QStringLiteral("DisplayManagerBand"), QStringLiteral("MDMOVE"));
  port.clear();
  // Pt3 dragged onto the line of Pt1 and Pt2: no transform.
  editor->MouseDown(kButtonLeft, 0, 1000, 5000);
  model.BeginEdit("Déplacement");
  model.SelectNone();
  model.SetCurrentObject(ById("Pt3"));
  model.SetSelected(true);
  model.SetCurrentObject(canvas::kSelection);
  model.MoveBy(2000, -4000);
  editor->MouseUp(kButtonLeft, 0, 3000, 1000);
  model.CommitEdit();
  ASSERT_EQ(port.boxes().size(), 1u);
  EXPECT_EQ(port.boxes()[0].title, QStringLiteral("Calage"));
  EXPECT_EQ(port.boxes()[0].text,
            QStringLiteral("Les valeurs de calage sont incohérentes !\nRecommencez le calage s.v.p."));
}

// --- Creating ---------------------------------------------------------------------------------

TEST_F(DrawingEditorTest, LinksAreDrawnNodeToNodeAsAChainWithOneUndoEach) {
  // Node ids are given in click order, Nod_1 to Nod_3 from left to right.
  Nodes({{2000, 2000}, {4000, 2000}, {6000, 2000}});
  const std::size_t undo = model.UndoCount();
  Chain(QStringLiteral("X_CAC"), {{2000, 2000}, {4000, 2000}, {6000, 2000}});
  ASSERT_NE(ById("Cac_1"), canvas::kNoObject);
  ASSERT_NE(ById("Cac_2"), canvas::kNoObject);
  model.SetCurrentObject(ById("Cac_1"));
  // End 0 is the node clicked first and end 1 the next, so the chain keeps the direction it was
  // drawn in.
  EXPECT_EQ(model.ConnectorEnd(0), ById("Nod_1"));
  EXPECT_EQ(model.ConnectorEnd(1), ById("Nod_2"));
  model.SetCurrentObject(ById("Cac_2"));
  EXPECT_EQ(model.ConnectorEnd(0), ById("Nod_2"));
  EXPECT_EQ(model.ConnectorEnd(1), ById("Nod_3"));
  // Each link is its own undo step, so one Ctrl+Z below removes only Cac_2.
  EXPECT_EQ(model.UndoCount(), undo + 2);
  // The canvas's own selection stays out of the way of the creation tool.
  EXPECT_EQ(model.Tool(), canvasview::kToolNone);
  Key('Z', kCtrl);
  EXPECT_EQ(ById("Cac_2"), canvas::kNoObject);
  EXPECT_NE(ById("Cac_1"), canvas::kNoObject);
}

// A node with a single downstream link refuses the symbols that split the flow; the box says
// why, spelt as the user reads it.
TEST_F(DrawingEditorTest, SymbolsRefusedOnANodeSayWhatTheyNeed) {
  Nodes({{2000, 2000}, {4000, 2000}});
  Chain(QStringLiteral("X_CAC"), {{2000, 2000}, {4000, 2000}});
  struct Case {
    const char* tool;
    const char* title;
    const char* text;
  };
  // Both symbols are tried on Nod_1, which has a single downstream link. Each must give exactly
  // one box with its own title and text.
  const Case cases[] = {
      {"X_RS", "Bassin", "Il faut 2 collecteurs en aval de ce noeud!"},
      {"X_DQQ", "Dérivation", "Il faut au moins 2 et au plus 4 collecteurs en aval de ce noeud!"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tool);
    port.clear();
    Create(QString::fromLatin1(c.tool));
    ClickAt(2000, 2000);
    const std::vector<ui::RecordedInteraction> boxes = port.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, QString::fromUtf8(c.title));
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.text));
    EXPECT_FALSE(boxes[0].text.startsWith(QStringLiteral("If faut")));
  }
}

TEST_F(DrawingEditorTest, PlacedSymbolsAreCheckedWhereTheyGo) {
  Nodes({{2000, 2000}, {4000, 2000}});
  Chain(QStringLiteral("X_CAC"), {{2000, 2000}, {4000, 2000}});
  const std::size_t objects = model.ObjectCount();
  Create(QStringLiteral("X_RS"));
  // X_RS on the node is refused by the downstream check. X_HY at (3000,2000), the middle of the
  // link, is refused for dropping on another object. The object count is unchanged by both.
  ClickAt(2000, 2000);
  Create(QStringLiteral("X_HY"));
  ClickAt(3000, 2000);
  const std::vector<ui::RecordedInteraction> boxes = port.boxes();
  ASSERT_EQ(boxes.size(), 2u);
  EXPECT_EQ(boxes[0].text, QStringLiteral("Il faut 2 collecteurs en aval de ce noeud!"));
  EXPECT_EQ(boxes[0].title, QStringLiteral("Bassin"));
  EXPECT_EQ(boxes[1].text, QStringLiteral("un obj ne peut pas être déposé sur un autre"));
  EXPECT_EQ(model.ObjectCount(), objects);
  // On a node the symbol is centred on it; a second one is accepted, a third refused.
  ClickAt(2000, 2000);
  ClickAt(2000, 2000);
  EXPECT_EQ(network::CountElmByIname(model, 4), 2);
  port.clear();
  ClickAt(2000, 2000);
  EXPECT_EQ(BoxTexts(),
            (std::vector<QString>{QStringLiteral("un noeud ne peut supporter qu'un obj au plus")}));
  EXPECT_EQ(network::CountElmByIname(model, 4), 2);
}

TEST_F(DrawingEditorTest, NoFourthCalibrationPointAndTheActionRadiusMustBeACircle) {
  int points = 0;
  // The hook counts how often the calibration point window would open, so the fourth click can be
  // shown not to open it.
  editor->Hooks().calibrationPointWindow = [&] { ++points; };
  Create(QStringLiteral("X_CALAGE"));  // shows the calibration window, not available here
  ctx.currentAction = QStringLiteral("CREATE OBJ");
  placing::SetCreationKind(ctx, view, dll, "X_CALAGE");
  for (int i = 1; i <= 4; ++i) {
    ctx.handOver.id = QStringLiteral("Pt%1").arg(i);
    // Four clicks at x = 1000..4000 with ids Pt1..Pt4: only three windows open and three objects
    // count under iName 15, so the fourth point is refused.
    ClickAt(1000.0 * i, 1000);
  }
  EXPECT_EQ(points, 3);
  EXPECT_EQ(network::CountElmByIname(model, 15), 3);
  EXPECT_NE(ById("Pt3"), canvas::kNoObject);

  struct Case {
    int width;
    int height;
    bool accepted;
  };
  // The framed ellipse must be close to a circle: 200 by 201 is accepted and 200 by 203 refused.
  // Each attempt shows one box, and the title tells which happened.
  for (const Case& c : {Case{200, 203, false}, Case{200, 201, true}}) {
    port.clear();
    Create(QStringLiteral("X_RAYON"));
    editor->MouseDown(kButtonLeft, 0, 8000, 8000);
    editor->EllipseFramed(8000, 8000, 8000 + c.width, 8000 + c.height);
    editor->MouseUp(kButtonLeft, 0, 8000 + c.width, 8000 + c.height);
    EXPECT_EQ(network::CountElmByIname(model, 17), c.accepted ? 1 : 0) << c.height;
    ASSERT_EQ(port.boxes().size(), 1u);
    EXPECT_EQ(port.boxes()[0].title, c.accepted ? QStringLiteral("Ombreval")
                                                : QStringLiteral("Définition d'un rayon d'action"));
  }
  const Handle circle = ById("Rayon");
  ASSERT_NE(circle, canvas::kNoObject);
  // The accepted circle's Xlog is its centre, 8000 + 200 / 2 = 8100.
  EXPECT_EQ(TagOf(circle, "Xlog"), "8100");
  // Placing the action radius ends the creation action.
  EXPECT_TRUE(ctx.currentAction.isEmpty());
}

// --- Reaches ----------------------------------------------------------------------------------

TEST_F(DrawingEditorTest, AReachTakesTheFreeNumberTickedAtOk) {
  struct Case {
    // Clicking a row toggles its tick, so {3, 4, 4} ticks 3 and 4 and then unticks 4, leaving only
    // 3.
    std::vector<int> clicks;  // rows clicked, each click toggling its tick
    const char* reach;        // the new reach's number; "0": cancelled
    std::vector<QString> boxes;
  };
  const QString twoNumbers =
      QStringLiteral("Vous avez affecté  2 numéros au bief ?\nUn seul numéro suffit.");
  const QString none = QStringLiteral(
      "Le bief venant d'être créé n'a reçu aucun numéro ?\nVous devez lui affecter un numéro "
      "disponible.");
  const Case cases[] = {
      {{3}, "3", {}},
      {{3, 4}, "0", {twoNumbers}},
      {{3, 4, 4}, "3", {}},
      {{}, "0", {none}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clicks.size());
    model.Clear();
    ctx.idCounters = {};
    port.clear();
    // Four template rectangles tagged iName 100 carry the Ids 1, 2, 5 and 0.5. The test expects
    // rows 1, 2 and 5 of the number grid to be locked and 3 to be the free number ticked.
    for (const char* number : {"1", "2", "5", "0.5"}) {
      canvas::Transaction edit(model, "test");
      model.SetCurrentObject(canvas::kTemplate);
      model.AddPrimitive(canvas::ObjectType::Rectangle, {9900, 9900, 10000, 10000});
      model.SetTag("Id", number);
      model.SetTag("iName", "100");
      edit.Commit();
    }
    Nodes({{2000, 2000}, {4000, 2000}, {6000, 2000}});
    Chain(QStringLiteral("X_CAC"), {{2000, 2000}, {4000, 2000}, {6000, 2000}});
    ctx.windows.reachNumberWindow = [&] {
      ReachNumberForm form(ctx, model);
      form.Form_Load();
      for (int r : {1, 2, 5}) EXPECT_TRUE(form.Grid().Format(1, r).locked) << r;
      for (int r : c.clicks) {
        // Grid_Click is followed by the test's own toggle of the cell text between "1" and "0",
        // which the later Ok click reads.
        form.Grid_Click(1, r);
        form.Grid().SetText(1, r, form.Grid().Text(1, r) == QStringLiteral("1")
                                      ? QStringLiteral("0")
                                      : QStringLiteral("1"));
      }
      // When Ok refuses, the grid must be reloaded as it was on opening (row 3 unticked), and
      // Cancel closes the form; the reach then keeps number 0.
      if (!form.Command1_Click()) {
        EXPECT_EQ(form.Grid().Text(1, 3), QStringLiteral("0"));  // reloaded as on opening
        form.Command2_Click();
      }
    };
    // The menu dispatch only starts the ADDBIEF action. Selecting both collectors and pressing
    // Enter then opens the number window through the hook above.
    ASSERT_TRUE(document->Dispatch("mnuOpt_Bief_New") == false);
    EXPECT_EQ(ctx.currentAction, QStringLiteral("ADDBIEF"));
    for (const char* id : {"Cac_1", "Cac_2"}) {
      model.SetCurrentObject(ById(id));
      model.SetSelected(true);
    }
    Key(keys::kEnter);
    EXPECT_EQ(BoxTexts(), c.boxes);
    EXPECT_EQ(TagOf(ById("Cac_1"), "iBief"), c.reach);
    EXPECT_EQ(TagOf(ById("Cac_2"), "iBief"), c.reach);
    if (std::string(c.reach) != "0") {
      // The status names the number and how many collectors were selected; it is only shown when a
      // number was accepted.
      EXPECT_EQ(LastStatus(), QStringLiteral("ok création du bief 3 composé de 2 collecteurs."));
    }
  }
}

// --- Calibration ------------------------------------------------------------------------------

class CalibrationTest : public DrawingEditorTest {
 protected:
  // The point window answers with the next pair of values, then closes.
  void AnswerPoints(std::vector<std::pair<QString, QString>> values) {
    // Queues one (X, Y) pair per point window. Each time the editor opens the window, the hook
    // consumes the front pair, types it into rows 2 and 3, and presses Ok, or Cancel if Ok is
    // refused. It then unloads against the calibration form, so Open must have run before the
    // first click.
    answers = std::move(values);
    editor->Hooks().calibrationPointWindow = [this] {
      CalibrationPointForm point(ctx, model);
      point.Form_Load();
      // The point window must show the id the calibration form handed over for this point.
      EXPECT_EQ(point.Grid().Text(2, 1), ctx.handOver.id);
      const auto [x, y] = answers.front();
      answers.erase(answers.begin());
      point.Grid().SetText(2, 2, x);
      point.Grid().SetText(2, 3, y);
      if (!point.cmdOk_Click()) point.cmdAnnuler_Click();
      point.Form_Unload(form.get());
    };
  }
  // Loading the calibration form starts point creation itself: action CREATE OBJ and Pt1 as the
  // next id.
  void Open() {
    form = std::make_unique<CalibrationForm>(ctx, view, dll);
    form->Form_Load();
  }
  std::vector<std::pair<QString, QString>> answers;
  std::unique_ptr<CalibrationForm> form;
};

TEST_F(CalibrationTest, PointsPlacedOneAfterTheOtherThenOkGeoreferencesTheNetwork) {
  Nodes({{1300, 1400}});
  Open();
  EXPECT_EQ(ctx.currentAction, QStringLiteral("CREATE OBJ"));
  EXPECT_EQ(ctx.handOver.id, QStringLiteral("Pt1"));
  AnswerPoints({{"1000", "2000"}, {"", "1"}});
  ClickAt(1000, 1000);
  // The first point's answer appears in row 1 of the calibration grid, X and Y formatted with two
  // decimals, and the handed-over id moves on to Pt2.
  EXPECT_EQ(form->Grid().Text(1, 1), QStringLiteral("   1000.00"));
  EXPECT_EQ(form->Grid().Text(2, 1), QStringLiteral("   2000.00"));
  EXPECT_EQ(ctx.handOver.id, QStringLiteral("Pt2"));
  // A blank value is asked for; the point window is then cancelled and its symbol removed.
  ClickAt(2000, 1000);
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{
                            QStringLiteral("Renseignez les coordonnées X,Y du point Pt2")}));
  EXPECT_EQ(ById("Pt2"), canvas::kNoObject);

  // Pt1's real coordinates are replaced in both the grid and its Xcal tag. The hand-over is set
  // back to the second point so the next clicks place Pt2 and Pt3.
  form->Grid().SetText(1, 1, QStringLiteral("600000"));
  form->Grid().SetText(2, 1, QStringLiteral("2400000"));
  model.SetCurrentObject(ById("Pt1"));
  model.SetTag("Xcal", "600000");
  ctx.handOver.count = 2;
  ctx.handOver.id = QStringLiteral("Pt2");
  AnswerPoints({{"604000", "2403000"}, {"603000", "2396000"}});
  ClickAt(2000, 1000);
  ClickAt(1000, 2000);
  // An affine map through Pt1 (1000,1000)→(600000,2400000), Pt2 (2000,1000)→(604000,2403000) and
  // Pt3 (1000,2000)→(603000,2396000) sends the node at (1300,1400) to 600000 + 0.3×4000 + 0.4×3000
  // = 602400 and 2400000 + 0.3×3000 − 0.4×4000 = 2399300.
  ASSERT_TRUE(form->cmdOk_Click());
  const Handle node = ById("Nod_1");
  EXPECT_EQ(network::TextToNumber(TagOf(node, "Xus")), 602400);
  EXPECT_EQ(network::TextToNumber(TagOf(node, "Yus")), 2399300);
  // The records follow the symbols, so a save keeps the points of the transform.
  EXPECT_EQ(model.FindAllByTag("iName", "150").size(), 3u);
  // No fourth point.
  ClickAt(3000, 3000);
  EXPECT_EQ(network::CountElmByIname(model, 15), 3);
  // Unloading the form ends the creation action.
  form->Form_Unload();
  EXPECT_TRUE(ctx.currentAction.isEmpty());
}

TEST_F(CalibrationTest, OkStopsAtAMissingSymbol) {
  Open();
  // Three points are placed with real values (0,0), (1000,0) and (0,1000).
  AnswerPoints({{"0", "0"}, {"1000", "0"}, {"0", "1000"}});
  ClickAt(1000, 1000);
  ClickAt(2000, 1000);
  ClickAt(1000, 2000);
  form->Grid().SetActiveCell(1, 2);
  // Deleting the active row 2 removes Pt2 and enables the New button. Retyping its values in the
  // grid does not redraw the symbol, so Ok must refuse, name Pt2 and leave row 2 active for the
  // user.
  form->cmdDel_Click();
  EXPECT_TRUE(form->NewEnabled());
  form->Grid().SetText(1, 2, QStringLiteral("1000"));
  form->Grid().SetText(2, 2, QStringLiteral("0"));
  port.clear();
  EXPECT_FALSE(form->cmdOk_Click());
  EXPECT_EQ(BoxTexts(), (std::vector<QString>{QStringLiteral(
                            "Pt2 non trouvé dans la base graphique!\r\nCréez le avec le bouton "
                            "Nouveau.")}));
  EXPECT_EQ(form->Grid().ActiveRow(), 2);
}

}  // namespace
}  // namespace ombreval::mainwindow
