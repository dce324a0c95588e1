// The tag tools without a display: the tag viewer's scan, labels and symbol change with its kind
// and group lists, and the value changer, each driven through its form and read from the tag
// window and the status the scripted port recorded.
#include "tools/TagsValChanger.h"
#include "tools/TagsViewer.h"

#include "canvasview/CanvasView.h"
#include "canvasview/MetafileDevice.h"
#include "network/NetworkFixture.h"
#include "platform/grid/TestPrinting.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>

namespace ombreval::tools {
namespace {

using canvas::Handle;
using network::testing::TagList;

// Closing line of every tag-window listing; in a successful run it is followed by the count of
// processed objects, and after a search that found nothing it is the last line.
const QString kEnd = QStringLiteral("<<< Traitement terminé >>>");
// First line of the tag window when no object holds the value; the whole listing is then this
// line, an empty line and kEnd.
const QString kNotFound = QStringLiteral("Ces obj sont introuvables.");
// Heads each object in a scan listing, followed by " n° " and the object's rank, as in kStars + "
// n° 2".
const QString kStars = QString(30, QLatin1Char('*'));

// The fixture's canvas, ctx and scripted port ui, and the AddNode, AddLink, AddObject and TagOf
// helpers, are not declared here and come from the network test base.
class TagToolsTest : public ::testing::Test, public network::testing::TestNetwork {
 protected:
  // The tests expect a null window when no run has written to it, so each helper below checks for
  // null before reading.
  ui::MessageWindow* TagWindow() { return ui.openMessageWindow(ui::MessageWindowKind::Tag); }
  // Empty when no tag window is open, so a test can compare lines without first asserting that the
  // window exists.
  QStringList TagLines() { return TagWindow() ? TagWindow()->Lines() : QStringList(); }
  QString TagCaption() { return TagWindow() ? TagWindow()->Caption() : QString(); }
  // Only the most recent status text is kept; it is empty when the port recorded none.
  QString LastStatus() { return ui.statusTexts.empty() ? QString() : ui.statusTexts.back(); }
  // Collects the texts of the recorded message boxes in the order the port recorded them, so a
  // test can compare the exact list of messages shown.
  std::vector<QString> BoxTexts() {
    std::vector<QString> texts;
    for (const auto& r : ui.boxes()) texts.push_back(r.text);
    return texts;
  }
  // The text objects of the canvas, in drawing order.
  std::vector<const canvas::CanvasObject*> Texts() {
    // Canvas objects are walked in their stored order and only text objects are kept, so the
    // indices in the label test follow the order in which the labels were added.
    std::vector<const canvas::CanvasObject*> texts;
    for (const auto& [h, object] : canvas.Objects()) {
      if (object.type == canvas::ObjectType::Text) texts.push_back(&object);
    }
    return texts;
  }
  // Code "5" is the collector kind that the scans and labels select with " 5 : CAC"; the value
  // changer test rewrites it to "6".
  Handle Collector(Handle from, Handle to, const std::string& id, const std::string& code = "5") {
    return AddLink(from, to, id, code);
  }
  // Runs the viewer's form for the action on the combo text; true when it closed.
  bool Viewer(const QString& action, const QString& text, bool groups = false) {
    // The action has to be set before the form is built, because Load reads it to choose between
    // scan, labels and symbol change.
    ctx.currentAction = action;
    TagsViewerForm form(ctx, view);
    form.Load();
    if (groups) form.ChooseGroups();
    // The text is set after ChooseGroups because switching lists resets the text to the new list's
    // first entry.
    form.text = text;
    return form.Go();
  }

  // Base classes are constructed before members, so the canvas already exists when the view is
  // built on it.
  canvasview::CanvasView view{canvas};
};

// --- Counts and the lists of the pickers ---------------------------------------------------

TEST_F(TagToolsTest, CountQueriesCountEachTagByItsDecimalText) {
  const Handle a = AddNode("Nod_1", 100, 100);
  const Handle b = AddNode("Nod_2", 300, 100);
  Collector(a, b, "Cac_1");
  AddObject({0, 0, 10, 10}, {{"iType", "7"}, {"iName", "05"}});
  // Both nodes carry the code 99, and the link and the added object do not.
  EXPECT_EQ(GetObjIname(canvas, 99), 2);
  EXPECT_EQ(GetObjIname(canvas, 5), 1);  // "05" is not the text "5"
  // The group count finds only the single link, the one binodal element in this drawing.
  EXPECT_EQ(GetObjIgroup(canvas, 2), 1);
  EXPECT_EQ(GetObjItype(canvas, 7), 1);
  EXPECT_EQ(GetObjIname(canvas, 12), 0);
}

TEST_F(TagToolsTest, KindListHoldsThePresentKindsInItsOrderThenThePrompt) {
  const Handle node = AddNode("Nod_1", 100, 100);
  AddOnNode(node, "Mrk_1", "16", "1");
  AddOnNode(node, "Plu_1", "12", "1");
  AddOnNode(node, "Bvs_1", "21", "1");
  AddOnNode(node, "Bv_1", "1", "1");
  AddOnNode(node, "Cal_1", "15", "1");  // calibration symbols have no entry
  AddObject({0, 0, 10, 10}, {{"iName", "150"}, {"iGroup", "-1"}, {"Id", "Pt1"}});
  // The entries follow a fixed kind order rather than insertion order: Mrk_1 was added first but
  // its code 16 comes last, and the prompt always closes the list.
  EXPECT_EQ(pLoadItm2Combo(canvas, 3),
            (QStringList{QStringLiteral("99 : NOD  (les noeuds)"),
                         QStringLiteral(" 1 : BV   (BV du complexe hydrologique)"),
                         QStringLiteral(" 21: BVS  (BV nodale simple)"),
                         QStringLiteral("12 : PLU  (Pluviographe)"),
                         QStringLiteral("150: Pt   (Point de calage)"),
                         QStringLiteral("16 : MRK  (Marquage de sortie)"), kPromptEntry}));
  // Mode 1 lists groups instead of kinds, again in a fixed order with the prompt last.
  EXPECT_EQ(pLoadItm2Combo(canvas, 1),
            (QStringList{QStringLiteral("99 : les noeuds"), QStringLiteral(" 1 : elements uninodaux"),
                         QStringLiteral(" 2 : elements binodaux"),
                         QStringLiteral(" 3 : elements posés sur un noeud"), kPromptEntry}));
  // Mode 2 yields no entries at all, not even the prompt.
  EXPECT_TRUE(pLoadItm2Combo(canvas, 2).isEmpty());

  // The form rebuilds each list from empty and shows its first entry.
  ctx.currentAction = QStringLiteral("SCAN");
  TagsViewerForm form(ctx, view);
  form.Load();
  // The scan enables the kind/group options and starts on the kind list. Its 7 entries are the 6
  // kinds above plus the prompt, and the group list has 4 groups plus the prompt.
  EXPECT_TRUE(form.OptionsEnabled());
  EXPECT_FALSE(form.ByGroup());
  EXPECT_EQ(form.Entries().size(), 7);
  form.ChooseGroups();
  EXPECT_EQ(form.Entries().size(), 5);
  EXPECT_EQ(form.text, QStringLiteral("99 : les noeuds"));
  form.ChooseKinds();
  EXPECT_EQ(form.Entries().size(), 7);
  EXPECT_EQ(form.text, QStringLiteral("99 : NOD  (les noeuds)"));
}

TEST(EntryCodeTest, OnlyANumberWithinSixteenBitsIsACode) {
  struct Case {
    const char* value;
    std::optional<std::int16_t> code;
  } cases[] = {{"05", 5},          {"21", 21},        {"-99", -99},     {"2.5", 2},
               {"3.5", 4},         {"3,5", 4},        {" 21,0 ", 21},         {"32767", 32767},  {"-32768", -32768}, {"32768", std::nullopt},
               {"-40000", std::nullopt}, {"??", std::nullopt}, {"12a", std::nullopt},
               {"", std::nullopt}, {"inf", std::nullopt}, {"nan", std::nullopt}};
  // Among the cases, a comma is read as a decimal point, surrounding spaces are trimmed, halves
  // round to the even integer (2.5 to 2, 3.5 to 4), and anything outside -32768..32767, infinite
  // or not a number yields no code.
  for (const Case& c : cases) {
    EXPECT_EQ(EntryCode(QString::fromLatin1(c.value)), c.code) << c.value;
  }
  EXPECT_EQ(EntryValue(QStringLiteral(" 21: BVS  (BV nodale simple)")), QStringLiteral("21"));
  EXPECT_EQ(EntryValue(kPromptEntry), QStringLiteral("??"));
  EXPECT_EQ(EntryValue(QStringLiteral("21")), std::nullopt);
}

// --- The scan ------------------------------------------------------------------------------

TEST_F(TagToolsTest, ScanOfOneNodeListsItsTagsButTheFourCategoryAndDrawingOnes) {
  AddNode("Nod_1", 100, 200);
  EXPECT_TRUE(Viewer(QStringLiteral("SCAN"), QStringLiteral("99 : NOD  (les noeuds)")));
  ASSERT_NE(TagWindow(), nullptr);
  EXPECT_EQ(TagCaption(), QStringLiteral("Données des iName = 99"));
  // The node was placed at y 200 and is listed with Yus -200, so the listing flips the sign of y.
  // Tags other than Id, libell, Xus and Yus are not listed.
  EXPECT_EQ(TagLines(), (QStringList{kStars + QStringLiteral(" n° 1"), QStringLiteral("Id : Nod_1"),
                                     QStringLiteral("libell : Nod_1"), QStringLiteral("Xus : 100"),
                                     QStringLiteral("Yus : -200"), QString(), kEnd,
                                     QStringLiteral("1 obj ont été traités")}));
}

TEST_F(TagToolsTest, ScanByGroupHeadsEachObjectAndCountsThem) {
  const Handle a = AddNode("Nod_1", 100, 100);
  const Handle b = AddNode("Nod_2", 300, 100);
  Collector(a, b, "Cac_1");
  Collector(b, a, "Caf_1", "6");
  // Passing true picks from the group list, so the caption names iGroup. Both links are listed and
  // counted, and the second is headed n° 2.
  EXPECT_TRUE(Viewer(QStringLiteral("SCAN"), QStringLiteral(" 2 : elements binodaux"), true));
  EXPECT_EQ(TagCaption(), QStringLiteral("Données des iGroup = 2"));
  const QStringList lines = TagLines();
  EXPECT_TRUE(lines.contains(kStars + QStringLiteral(" n° 2")));
  EXPECT_TRUE(lines.contains(QStringLiteral("Id : Caf_1")));
  EXPECT_EQ(lines.back(), QStringLiteral("2 obj ont été traités"));
}

TEST_F(TagToolsTest, EmptyDrawingOffersThePromptAloneAndFindsNothing) {
  ctx.currentAction = QStringLiteral("SCAN");
  TagsViewerForm form(ctx, view);
  form.Load();
  // With nothing drawn, the kind list holds only the prompt, and the form shows it.
  EXPECT_EQ(form.Entries(), QStringList{kPromptEntry});
  EXPECT_EQ(form.text, kPromptEntry);
  // The prompt itself names nothing to be found.
  EXPECT_TRUE(form.Go());
  EXPECT_EQ(TagCaption(), QStringLiteral("Données des iName = ??"));
  EXPECT_EQ(TagLines(), (QStringList{kNotFound, QString(), kEnd}));
  // Clearing the recorded port state makes sure the lines checked next come from the second run
  // only.
  ui.clear();
  form.text = QStringLiteral("17:");
  EXPECT_TRUE(form.Go());
  EXPECT_EQ(TagCaption(), QStringLiteral("Données des iName = 17"));
  EXPECT_EQ(TagLines(), (QStringList{kNotFound, QString(), kEnd}));
}

TEST_F(TagToolsTest, TypedCodeCountsByNumberButSearchesTheTextAsTyped) {
  const Handle a = AddNode("Nod_1", 100, 100);
  const Handle b = AddNode("Nod_2", 300, 100);
  Collector(a, b, "Cac_1");
  Collector(b, a, "Cac_2");
  // The returned count parses "05" as 5, so it counts both links. The listing, however, compares
  // tag texts to "05" as typed, so it lists no object and ends with "0 obj".
  EXPECT_EQ(ScanObjByTag(ctx, view, QStringLiteral("iName"), QStringLiteral("05"),
                         QStringLiteral("SCAN")),
            2);
  EXPECT_EQ(TagLines(), (QStringList{QString(), kEnd, QStringLiteral("0 obj ont été traités")}));
  // No object has the Id "5", so the count is 0.
  EXPECT_EQ(ScanObjByTag(ctx, view, QStringLiteral("Id"), QStringLiteral("5"),
                         QStringLiteral("SCAN")),
            0);
}

// The symbol change needs a kind's number: any other value is refused with the dialog open and
// a box saying why, as is a text without its colon (once refused without a word). A scan or
// labels on a value that counts nothing say so in the tag window and close the dialog.
TEST_F(TagToolsTest, CodesThatAreNoSixteenBitNumberFindNothingAndChangeNoSymbol) {
  AddNode("Nod_1", 100, 100);
  for (const char* text : {"?? : x", "40000 : x", "-32769:", "9a9 :", "abc :", "21"}) {
    for (const char* action : {"SCAN", "ETIQ", "APPSYMBOLE"}) {
      ui.clear();
      const bool colon = QString::fromLatin1(text).contains(QLatin1Char(':'));
      const bool runs = colon && QLatin1String(action) != QLatin1String("APPSYMBOLE");
      // The window's run counter is read before each attempt, so the check below sees exactly one
      // more run when the text is accepted and none when it is refused.
      const int before = TagWindow() ? TagWindow()->Runs() : 0;
      EXPECT_EQ(Viewer(QString::fromLatin1(action), QString::fromLatin1(text)), runs) << text;
      EXPECT_EQ(TagWindow() ? TagWindow()->Runs() : 0, before + (runs ? 1 : 0)) << text << action;
      if (runs) {
        EXPECT_EQ(TagLines(), (QStringList{kNotFound, QString(), kEnd})) << text << action;
      }
      // A refused text leaves exactly one message box, and an accepted run shows none.
      EXPECT_EQ(ui.boxes().size(), runs ? 0u : 1u) << text << action;
    }
  }
  // None of the label runs over these codes placed a text on the canvas.
  EXPECT_EQ(Texts().size(), 0u);
}

// --- Labels --------------------------------------------------------------------------------

TEST_F(TagToolsTest, LabelsSitOnSymbolsAndMidLinksTurnedAlongThem) {
  const Handle a = AddNode("Nod_1", 100, 200);
  const Handle b = AddNode("Nod_2", 200, 100);
  const Handle c = AddNode("Nod_3", 200, 300);
  Collector(a, b, "Cac_1");  // up to the right
  Collector(b, c, "Cac_2");  // vertical
  Collector(a, c, "Cac_3");  // down to the right
  // Removing libell from Nod_3 is what later gives that node an empty label, texts[5].
  canvas.SetCurrentObject(c);
  canvas.RemoveTag("libell");
  // The undo count is recorded before labelling so the test can check that all three labels form a
  // single edit.
  const std::size_t undo = canvas.UndoCount();

  EXPECT_TRUE(Viewer(QStringLiteral("ETIQ"), QStringLiteral(" 5 : CAC  (Collecteur circulaire)")));
  auto texts = Texts();
  ASSERT_EQ(texts.size(), 3u);
  struct Expected {
    const char* text;
    canvas::Rect at;
    double angle;
  } expected[] = {{"Cac_1", {150, 150, 150, 150}, 44.99989},
                  {"Cac_2", {200, 200, 200, 200}, 0.0},
                  {"Cac_3", {150, 250, 150, 250}, -44.99989}};
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(texts[i]->text, expected[i].text);
    EXPECT_EQ(texts[i]->bounds, expected[i].at) << expected[i].text;
    EXPECT_NEAR(texts[i]->attributes.text.angle, expected[i].angle, 0.000005) << expected[i].text;
    // The placed labels carry no tags of their own.
    EXPECT_TRUE(texts[i]->tags.empty());
  }
  EXPECT_EQ(LastStatus(), QStringLiteral(" ok 3 étiquettes ont été placés."));
  EXPECT_EQ(canvas.UndoCount(), undo + 1);  // one edit
  EXPECT_TRUE(view.Settings().redraw);
  EXPECT_EQ(TagWindow(), nullptr);  // labels list nothing

  // Symbols: at their centre, angle 0; a node without label gets an empty text; halves go to
  // the even unit.
  AddObject({11, 20, 20, 31}, {{"Id", "Bv_1"}, {"libell", "BV amont"}, {"iName", "1"},
                               {"iGroup", "1"}});
  // First every node is labelled through the group list, then the one BV object through its kind.
  // That adds 3 node labels and 1 BV label after the 3 link labels.
  EXPECT_TRUE(Viewer(QStringLiteral("ETIQ"), QStringLiteral("99 : les noeuds"), true));
  EXPECT_TRUE(Viewer(QStringLiteral("ETIQ"), QStringLiteral(" 1 : BV")));
  texts = Texts();
  ASSERT_EQ(texts.size(), 7u);
  EXPECT_EQ(texts[3]->text, "Nod_1");
  // A node label sits exactly on the node's position, with no offset.
  EXPECT_EQ(texts[3]->bounds, (canvas::Rect{100, 200, 100, 200}));
  EXPECT_EQ(texts[5]->text, "");
  EXPECT_EQ(texts[6]->text, "BV amont");
  EXPECT_EQ(texts[6]->bounds, (canvas::Rect{16, 26, 16, 26}));  // 15.5 and 25.5
  EXPECT_EQ(texts[6]->attributes.text.angle, 0.0);
}

TEST_F(TagToolsTest, NothingToLabelSaysSoInTheTagWindow) {
  AddNode("Nod_1", 100, 100);
  // Kind 16 matches nothing here, so the labels run writes the not-found listing and adds no text.
  EXPECT_TRUE(Viewer(QStringLiteral("ETIQ"), QStringLiteral("16:")));
  EXPECT_EQ(TagLines(), (QStringList{kNotFound, QString(), kEnd}));
  EXPECT_TRUE(Texts().empty());
}

// --- Symbol change -------------------------------------------------------------------------

TEST_F(TagToolsTest, SymbolModeRefusesLinkKindsAndTakesAPictureForOthers) {
  const Handle a = AddNode("Nod_1", 100, 100);
  const Handle b = AddNode("Nod_2", 300, 100);
  Collector(a, b, "Cac_1");
  ctx.currentAction = QStringLiteral("APPSYMBOLE");
  TagsViewerForm form(ctx, view);
  form.Load();
  // In symbol mode the kind/group options are disabled, so only the kind list can be used.
  EXPECT_FALSE(form.OptionsEnabled());
  // Every link kind is refused while the dialog stays open, and each refusal shows the same single
  // message box.
  for (const char* link : {"2:", "5 :", "6:", "7:", "13:"}) {
    ui.clear();
    form.text = QString::fromLatin1(link);
    EXPECT_FALSE(form.Go()) << link;
    EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral(
                              "Le changement de symbole ne s'applique que sur les elm uninodaux.")});
  }

  // No file chosen: nothing changes, no status, the dialog closes.
  ui.clear();
  form.text = QStringLiteral("99 : NOD  (les noeuds)");
  // No answer is queued for the file dialog, so nothing is chosen. Go still returns true, the
  // request is recorded once, and no status is set.
  EXPECT_TRUE(form.Go());
  ASSERT_EQ(ui.count(ui::RecordedKind::OpenFile), 1);
  const ui::FileDialogRequest request = ui.recorded.front().fileRequest;
  EXPECT_EQ(request.title, QStringLiteral("Spécifier le metafile du symbole à charger"));
  EXPECT_TRUE(request.filter.startsWith(QStringLiteral("emf|*.emf|wmf|*.wmf|")));
  EXPECT_EQ(request.defaultExtension, QStringLiteral("emf"));
  EXPECT_TRUE(ui.statusTexts.empty());

  // The picture is drawn for every node (none selected).
  QTemporaryDir dir;
  QFile svg(dir.filePath(QStringLiteral("Regard.svg")));
  ASSERT_TRUE(svg.open(QIODevice::WriteOnly));
  svg.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'>"
            "<rect width='10' height='10' fill='blue'/></svg>");
  svg.close();
  ui.clear();
  // The queued text answer is the path the scripted file dialog returns.
  ui.textAnswers.push_back(dir.filePath(QStringLiteral("Regard.svg")));
  // The count is the two nodes, since none is selected and every node of kind 99 gets the picture.
  EXPECT_EQ(AppSymbolChange(ctx, view, 99), 2);
  EXPECT_EQ(LastStatus(), QStringLiteral("2 elm ont été changés"));
  canvas.SetCurrentObject(a);
  EXPECT_EQ(canvas.Type(), canvas::ObjectType::Picture);
  EXPECT_NE(canvas.GetPicture(), nullptr);

  // A Windows metafile is drawn from the metafile itself.
  {
    // The metafile is built in memory and written inside a scope, so the QFile is closed and its
    // bytes are flushed before the symbol change reads them.
    canvasview::MetafileDevice device(canvasview::MetafileKind::Wmf, QSize(100, 100));
    QPainter painter(&device);
    painter.fillRect(QRectF(0, 0, 100, 100), Qt::red);
    painter.end();
    QFile wmf(dir.filePath(QStringLiteral("Regard.wmf")));
    ASSERT_TRUE(wmf.open(QIODevice::WriteOnly));
    wmf.write(device.Bytes());
  }
  ui.clear();
  ui.textAnswers.push_back(dir.filePath(QStringLiteral("Regard.wmf")));
  EXPECT_EQ(AppSymbolChange(ctx, view, 99), 2);
  canvas.SetCurrentObject(b);
  ASSERT_NE(canvas.GetPicture(), nullptr);
  // A picture loaded from a .wmf file keeps the format "wmf".
  EXPECT_EQ(canvas.GetPicture()->format, "wmf");

  // A file that is not there (the dialog's box), or a metafile that cannot be read, changes
  // nothing.
  QFile broken(dir.filePath(QStringLiteral("Casse.emf")));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("ceci n'est pas un metafile");
  broken.close();
  // The picture is taken from the current object, b, before the failing loads, so the loop can
  // check that the failures left it in place.
  const canvas::PicturePtr before = canvas.GetPicture();
  for (const QString& name : {QStringLiteral("Absent.svg"), QStringLiteral("Casse.emf")}) {
    ui.clear();
    ui.textAnswers.push_back(dir.filePath(name));
    // Both the missing file and the unreadable metafile change 0 objects and show one box, and
    // only the unreadable one's text is checked.
    EXPECT_EQ(AppSymbolChange(ctx, view, 99), 0);
    ASSERT_EQ(ui.boxes().size(), 1u);
    if (name.endsWith(QLatin1String("emf"))) {
      EXPECT_EQ(ui.boxes()[0].text,
                QStringLiteral("Impossible de charger l'image ") + dir.filePath(name));
    }
    EXPECT_TRUE(ui.statusTexts.empty());
    canvas.SetCurrentObject(a);
    EXPECT_EQ(canvas.GetPicture(), before);
  }
}

// --- The value changer ---------------------------------------------------------------------

TEST_F(TagToolsTest, ValueChangerRewritesTheCategoryOfEveryObjectHoldingTheValue) {
  const Handle a = AddNode("Nod_1", 100, 100);
  const Handle b = AddNode("Nod_2", 300, 100);
  const Handle l1 = Collector(a, b, "Cac_1");
  const Handle l2 = Collector(b, a, "Cac_2");
  const Handle l3 = Collector(a, b, "Cac_3");
  const std::size_t undo = canvas.UndoCount();
  TagsValChangerForm form(ctx, canvas);
  // Option::Name selects the iName tag, as the caption shows.
  form.option = TagsValChangerForm::Option::Name;
  form.text1 = QStringLiteral("5");
  form.text2 = QStringLiteral("6");
  EXPECT_TRUE(form.Go());
  EXPECT_EQ(TagCaption(), QStringLiteral("Données des iName = 5 => 6"));
  // Each changed object is listed as "<rank> changed" before the closing lines.
  EXPECT_EQ(TagLines(), (QStringList{QStringLiteral("1 changed"), QStringLiteral("2 changed"),
                                     QStringLiteral("3 changed"), QString(), kEnd,
                                     QStringLiteral("3 obj ont été traités")}));
  for (Handle h : {l1, l2, l3}) EXPECT_EQ(TagOf(h, "iName"), "6");
  // All three rewrites make up a single undo step.
  EXPECT_EQ(canvas.UndoCount(), undo + 1);

  // Nothing holds the value any more; no option gives an empty key.
  for (auto option : {TagsValChangerForm::Option::Name, TagsValChangerForm::Option::None}) {
    form.option = option;
    EXPECT_TRUE(form.Go());
    EXPECT_EQ(TagLines(), (QStringList{kNotFound, QString(), kEnd}));
  }
  // With Option::None the key is empty, which leaves the double space in the caption.
  EXPECT_EQ(TagCaption(), QStringLiteral("Données des  = 5"));
  EXPECT_EQ(TagOf(l1, "iName"), "6");
}

TEST_F(TagToolsTest, ValueChangerNeedsAValueAndDoesNothingWithoutANewOne) {
  const Handle a = AddNode("Nod_1", 100, 100);
  TagsValChangerForm form(ctx, canvas);
  form.option = TagsValChangerForm::Option::Name;
  form.text1 = QStringLiteral("   ");
  form.text2 = QStringLiteral("6");
  for (bool variable : {false, true}) {
    ui.clear();
    // A blank searched value is refused by both the value change and the Id replacement, with the
    // same box and the dialog left open.
    EXPECT_FALSE(variable ? form.GoVariable() : form.Go());
    EXPECT_EQ(BoxTexts(), std::vector<QString>{QStringLiteral(
                              "La valeur de l'option sélectionnée n'est pas renseignée ?")});
  }
  form.text1 = QStringLiteral("99");
  form.text2 = QStringLiteral(" ");
  // A blank new value closes the dialog without opening the tag window or touching the tag.
  EXPECT_TRUE(form.Go());  // the dialog closes, nothing ran
  EXPECT_EQ(TagWindow(), nullptr);
  EXPECT_EQ(TagOf(a, "iName"), "99");
  // A value beyond the codes' range counts nothing and ends.
  EXPECT_EQ(TagsValChange(ctx, canvas, QStringLiteral("iName"), QStringLiteral("99999"),
                          QStringLiteral("1")),
            0);
}

TEST_F(TagToolsTest, GoVariableReplacesEveryOccurrenceInTheReachIds) {
  struct Case {
    const char* searched;
    const char* replacement;
    std::vector<std::string> before;
    std::vector<std::string> after;
  } cases[] = {
      {"1", "2", {"10", "11", "b1"}, {"20", "22", "B2"}},
      {"a", "aa", {"ba", "a1"}, {"Baa", "aa1"}},  // a replacement holding the text ends
      {"x", "y", {"Bief"}, {"BIEF"}},
  };
  // Each case starts from an empty canvas. Only objects with iName 100 and iGroup -1 are reaches;
  // in the Ids checked, for example, "11" becomes "22", and "Bief", which holds no "x", comes back
  // as "BIEF".
  for (const Case& c : cases) {
    canvas.Clear();
    std::vector<Handle> reaches;
    for (const std::string& id : c.before) {
      reaches.push_back(AddObject({0, 0, 10, 10}, {{"iName", "100"}, {"iGroup", "-1"}, {"Id", id}}));
    }
    AddObject({0, 0, 10, 10}, {{"iName", "101"}, {"Id", "10"}});  // a section: not a reach
    TagsValChangerForm form(ctx, canvas);
    form.text1 = QString::fromLatin1(c.searched);
    form.text2 = QString::fromLatin1(c.replacement);
    EXPECT_TRUE(form.GoVariable());
    for (std::size_t i = 0; i < reaches.size(); ++i) EXPECT_EQ(IdOf(reaches[i]), c.after[i]);
    // The caption names the reach code 100, and the last line counts every reach of the case.
    EXPECT_EQ(TagCaption(), QStringLiteral("Données des iName 100"));
    EXPECT_EQ(TagLines().back(), QString::number(reaches.size()) + QStringLiteral(" obj ont été traités"));
  }
  canvas.Clear();
  // With no reaches on the canvas, the replacement returns 0 and writes the not-found listing.
  EXPECT_EQ(TagsValReplace(ctx, canvas, 100, QStringLiteral("Id"), QStringLiteral("1"),
                           QStringLiteral("2")),
            0);
  EXPECT_EQ(TagLines(), (QStringList{kNotFound, QString(), kEnd}));
}

}  // namespace
}  // namespace ombreval::tools
