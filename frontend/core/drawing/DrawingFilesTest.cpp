/*
 * Tests of the drawing functions, each run against the fixture's three-node network and a scripted
 * user interface. Queued text answers are what the file dialogs return, and an empty queue reads
 * as a cancelled dialog; the interface records dialog requests, boxes, status texts and clipboard
 * content for the tests to check. The save tests cover names that are accepted and names that are
 * refused, and the export tests check the format chosen by the last extension. The rest cover the
 * copy-then-paste round trip, pastes of foreign content, the colour dialog, the colour scale read
 * from an ini file, and shapes drawn from points.
 */
#include "core/drawing/DrawingFiles.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/context/PendingError.h"
#include "core/drawing/DrawingFixture.h"

namespace ombreval::drawing {
namespace {

using testing::DrawingFixture;
using ui::RecordedKind;

// The clipboard format under which the "ours" paste cases put their payload.
const QString kMime = QString::fromStdString(std::string(canvas::kDrawingMimeType));
// The expected status text; `.arg(n)` fills in the count of objects copied.
const QString kCopied = QStringLiteral(" ok %1 elm ont été copiés et prêts à être collés...");

// Tags of each object, in the order `Objects()` iterates, so two canvases compare equal only when
// they hold the same tags in the same order.
std::vector<std::vector<canvas::Tag>> TagsOf(const canvas::Canvas& c) {
  std::vector<std::vector<canvas::Tag>> tags;
  for (const auto& [h, o] : c.Objects()) tags.push_back(o.tags.ToVector());
  return tags;
}

using Files = DrawingFixture;

// Only the last extension counts: a name with no extension, an unknown one or a picture extension
// before ".mtf" is written as a drawing file. The working folder is cleared in each pass so that
// the check shows the save set it from the chosen name.
TEST_F(Files, SaveDrawingWritesTheDrawingFileUnderAnyNameButAPictures) {
  QTemporaryDir dir;
  for (const char* name : {"plan.mtf", "plan.mdp", "plan", "plan.bmp.mtf", "plan.v2"}) {
    SCOPED_TRACE(name);
    ui.clear();
    ctx.workingFolder.clear();
    const QString chosen = dir.filePath(name);
    ui.textAnswers.push_back(chosen);
    QString fileName = QStringLiteral("propose.mtf");
    ASSERT_TRUE(SaveDrawing(ctx, network, fileName));
    EXPECT_EQ(fileName, chosen);
    EXPECT_EQ(QDir(ctx.workingFolder), QDir(dir.path()));
    ASSERT_EQ(ui.recorded.size(), 1u);
    EXPECT_EQ(ui.recorded[0].fileRequest.title, "Sauvegarder le dessin en fichier");
    EXPECT_EQ(ui.recorded[0].fileRequest.filter, "Fichier Mtf|*.mtf|Autre fichier|*.*");
    EXPECT_EQ(ui.recorded[0].fileRequest.initialName, "propose.mtf");
    canvas::Canvas reloaded;
    // The file is read back and its tags compared, which shows the drawing was written and not
    // just a file created.
    canvas::ReadDrawingFile(reloaded, chosen.toStdString(), canvas::LoadMode::Replace);
    EXPECT_EQ(TagsOf(reloaded), TagsOf(network));
  }
}

TEST_F(Files, SaveDrawingRefusals) {
  QTemporaryDir dir;
  ctx.networkFile = dir.filePath("reseau.mtf");
  // Cancelled: the network file was proposed, nothing is written.
  QString fileName;
  // `fileName` is empty, so the network file is proposed; no answer is queued, so the dialog is
  // cancelled.
  EXPECT_FALSE(SaveDrawing(ctx, network, fileName));
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].fileRequest.initialName, ctx.networkFile);
  EXPECT_TRUE(QDir(dir.path()).isEmpty());
  // An empty canvas: no dialog.
  ui.clear();
  canvas::Canvas empty;
  fileName = "x.mtf";
  // An empty canvas returns before any dialog, so nothing is recorded.
  EXPECT_FALSE(SaveDrawing(ctx, empty, fileName));
  EXPECT_TRUE(ui.recorded.empty());
  // A folder that does not exist: the box, and false.
  ui.textAnswers.push_back(dir.filePath("absent/reseau.mtf"));
  // The writer throws for the absent folder; the box starts with the save head, because the
  // writer's own prefix is stripped.
  EXPECT_FALSE(SaveDrawing(ctx, network, fileName));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.startsWith("Erreur de sauvegarde : "));
  EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::Information);
  // A picture's name: the box names it, nothing is written, the working folder stays.
  for (const char* name : {"plan.bmp", "plan.v2.svg", "PLAN.WMF"}) {
    SCOPED_TRACE(name);
    ui.clear();
    // The refusal comes before the working folder is set, so this value must survive the refused
    // save.
    ctx.workingFolder = QStringLiteral("/ailleurs");
    ui.textAnswers.push_back(dir.filePath(name));
    EXPECT_FALSE(SaveDrawing(ctx, network, fileName));
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Erreur de sauvegarde : ") +
                                              dir.filePath(name)));
    EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::Information);
    // The upper-case name is expected to be refused as well, and no file is created.
    EXPECT_FALSE(QFile::exists(dir.filePath(name)));
    EXPECT_EQ(ctx.workingFolder, QStringLiteral("/ailleurs"));
  }
}

// Each name's file must start with the leading bytes of the format picked by its last extension.
// "plan", which has no extension, gets the same bytes as "plan.emf".
TEST_F(Files, ExportDrawingWritesThePictureOfItsLastExtension) {
  QTemporaryDir dir;
  const std::vector<std::pair<const char*, QByteArray>> cases = {
      {"plan.v2.svg", "<?xml"},
      {"plan", QByteArray("\x01\0\0\0", 4)},
      {"plan.emf", QByteArray("\x01\0\0\0", 4)},
      {"plan.WMF", "\xd7\xcd\xc6\x9a"},
      {"plan.png", "\x89PNG"},
      {"plan.bmp", "BM"},
      {"plan.svg.pdf", "%PDF"}};
  for (const auto& [name, start] : cases) {
    SCOPED_TRACE(name);
    ui.clear();
    ui.textAnswers.push_back(dir.filePath(name));
    EXPECT_EQ(ExportDrawing(ctx, network), dir.filePath(name));
    ASSERT_EQ(ui.recorded.size(), 1u);
    // The export dialog has one title whatever the format.
    EXPECT_EQ(ui.recorded[0].fileRequest.title,
              "Exporter le dessin en fichier metafile de Windows");
    QFile file(dir.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().startsWith(start));
  }
  // A picture format not written: refused, nothing written.
  ui.clear();
  ui.textAnswers.push_back(dir.filePath("plan.gif"));
  // A picture extension that is not written throws `OmbrevalError` before any file is created.
  EXPECT_THROW(ExportDrawing(ctx, network), core::OmbrevalError);
  EXPECT_FALSE(QFile::exists(dir.filePath("plan.gif")));
  ui.clear();
  // No answer is queued, so the dialog is cancelled and the result is empty.
  EXPECT_EQ(ExportDrawing(ctx, network), QString());  // cancelled
  canvas::Canvas empty;
  EXPECT_EQ(ExportDrawing(ctx, empty), QString());
  // The only recorded request is the cancelled dialog; the empty canvas opened none.
  EXPECT_EQ(ui.recorded.size(), 1u);  // no dialog for the empty canvas
}

// With nothing selected, the whole network is copied: 3 nodes, 2 links and the hidden rectangle
// make 6.
TEST_F(Files, CopyTakesTheSelectionOrElseTheWholeNetwork) {
  // Nothing selected: every object, the hidden record included.
  CopyElements(ctx, network);
  EXPECT_TRUE(ui.recorded.empty());
  EXPECT_EQ(ui.statusTexts.back(), kCopied.arg(6));
  EXPECT_FALSE(ui.clipboardImage().isNull());

  // Two nodes and the link between them.
  network.SetCurrentObject(nodes[0]);
  // Each `SetCurrentObject` followed by `SetSelected` marks that object, so three are selected by
  // the copy below.
  network.SetSelected(true);
  network.SetCurrentObject(nodes[1]);
  network.SetSelected(true);
  network.SetCurrentObject(links[0]);
  network.SetSelected(true);
  CopyElements(ctx, network);
  EXPECT_EQ(ui.statusTexts.back(), kCopied.arg(3));

  // Copied, then pasted into another drawing: the same tags, selected, one undo entry.
  canvas::Canvas other;
  // This paste takes the clipboard left by the second copy. Tool 11, three selected objects and a
  // single undo entry show it was one committed edit.
  PasteElements(ctx, other);
  EXPECT_TRUE(ui.recorded.empty());
  ASSERT_EQ(other.ObjectCount(), 3u);
  EXPECT_EQ(other.SelectedCount(), 3u);
  EXPECT_EQ(other.Tool(), 11);
  EXPECT_EQ(other.UndoCount(), 1u);
  const canvas::Handle copied[] = {nodes[0], nodes[1], links[0]};
  const canvas::Handle* source = copied;
  // This relies on `other` iterating its objects in the order the handles were copied.
  for (const auto& [h, o] : other.Objects()) EXPECT_EQ(o.tags, network.Find(*source++)->tags);

  canvas::Canvas empty;
  // The empty canvas has no selection and copies nothing, so the box appears and the status reads
  // 0.
  CopyElements(ctx, empty);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, "Aucun Obj n'est copié !");
  EXPECT_EQ(ui.boxes()[0].title, ui::kProgramTitle);
  EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::None);
  EXPECT_EQ(ui.statusTexts.back(), kCopied.arg(0));
}

// Each case fills the clipboard, then pastes into a fresh canvas; `box` is null only where the
// paste must succeed.
TEST_F(Files, PasteTellsEmptyOursAndForeignContentApart) {
  struct Case {
    const char* what;
    std::function<void(ui::UserInterface&)> fill;
    const char* box;  // nullptr: pasted
  };
  // The whole network is serialized, so a successful paste must give the same object count.
  const std::string ours = canvas::SerializeDrawing(network);
  const Case cases[] = {
      {"empty", [](ui::UserInterface& p) { p.clearClipboard(); }, "Le presse-papier est vide !"},
      {"text", [](ui::UserInterface& p) { p.setClipboardText("Nod_1\tNod_2"); },
       "Le contenu du presse-papier n'est pas au format xpr!"},
      {"a picture", [](ui::UserInterface& p) { p.setClipboardImage(QImage(2, 2, QImage::Format_RGB32)); },
       "Le contenu du presse-papier n'est pas au format xpr!"},
      {"ours, refused by the reader",
       [](ui::UserInterface& p) { p.setClipboardData(kMime, "{\"format\": \"ombreval-drawing\"", {}); },
       "Le contenu du presse-papier n'est pas au format xpr!"},
      {"ours", [&ours](ui::UserInterface& p) { p.setClipboardData(kMime, QByteArray::fromStdString(ours), {}); },
       nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ui.clear();
    canvas::Canvas target;
    c.fill(ui);
    PasteElements(ctx, target);
    if (c.box == nullptr) {
      EXPECT_TRUE(ui.recorded.empty());
      EXPECT_EQ(target.ObjectCount(), network.ObjectCount());
      continue;
    }
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, c.box);
    EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::None);
    EXPECT_EQ(target.ObjectCount(), 0u);
    // A refused payload of our type leaves no undo entry: the transaction was never committed.
    EXPECT_EQ(target.UndoCount(), 0u);
  }
}

TEST_F(Files, ChooseColourKeepsTheColourOfACancelledDialog) {
  ctx.attributes.colour = 0x123456;
  ui.colourAnswers = {std::optional<std::uint32_t>(0x00FF00), std::nullopt};
  // The first answer takes 0x00FF00. The second is a cancel, which returns and keeps that colour.
  EXPECT_EQ(ChooseColour(ctx), 0x00FF00);
  EXPECT_EQ(ChooseColour(ctx), 0x00FF00);
  EXPECT_EQ(ctx.attributes.colour, 0x00FF00u);
}

// The ini file also has an `[Autres]` section with its own `Co1`, which must not be read. The
// vectors and `held` start with other content to show that the function resets them.
TEST(ColourScale, EdgeCases) {
  struct Case {
    const char* section;
    std::int32_t n;
    std::vector<std::int32_t> colours;
    std::vector<std::int16_t> levels;
    const char* held = "";  // the entry named as held, with the value taken
  };
  // A worked case: "Nombre de Co=2.5" rounds half-even to 2, so Co3 is never read. "1.5" and "2.5"
  // both give 2, and "-7.5" gives -8. In the held cases, 40000 exceeds the 16-bit level and
  // becomes 32767, "abc" reads as 0 and -1e6 becomes -32768; only the first held entry is named.
  const Case cases[] = {
      {"", 0, {0}, {0}},
      {"Nombre de Co=3\r\nCo1=255,10\r\nCo3= 65280 , 50 \r\n", 3, {0, 255, 0, 65280},
       {0, 10, 0, 50}},
      // Entries past the last value extend nothing; the count is the key's.
      {"Nombre de Co=4\r\nCo1=255,10\r\nCo2=\r\n", 4, {0, 255}, {0, 10}},
      // A value without a level: level 0; nothing is read past the second field.
      {"Nombre de Co=2\r\nCo1=16711680\r\nCo2=255,20,99\r\n", 2, {0, 16711680, 255},
       {0, 0, 20}},
      {"Nombre de Co=2.5\r\nCo1=1.5,2.5\r\nCo2=2.5,-7.5\r\nCo3=9,9\r\n", 2, {0, 2, 2},
       {0, 2, -8}},
      // Beyond its type or no number: held, and the first one named.
      {"Nombre de Co=2\r\nCo1=255,40000\r\nCo2=abc,-1e6\r\n", 2, {0, 255, 0}, {0, 32767, -32768},
       "Co1=255,40000 : 255,32767 retenu"},
      {"Nombre de Co=1\r\nCo1=abc,xyz\r\n", 1, {0, 0}, {0, 0}, "Co1=abc,xyz : 0,0 retenu"},
      {"Nombre de Co=1\r\nCo1=-5e9, 7\r\n", 1, {0, -2147483647 - 1}, {0, 7},
       "Co1=-5e9, 7 : -2147483648,7 retenu"},
      {"Nombre de Co=deux\r\nCo1=255,0\r\n", 0, {0}, {0}, "Nombre de Co=deux : 0 retenu"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.section);
    QTemporaryDir dir;
    const QString path = dir.filePath("Ombreval.ini");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Autres]\r\nCo1=7,7\r\n[Co Echelle]\r\n");
    file.write(c.section);
    file.close();
    // These are pre-filled so the test shows both lists restart from a single zero entry.
    std::vector<std::int32_t> colours{5, 5};
    std::vector<std::int16_t> levels{5};
    QString held = QStringLiteral("before");
    EXPECT_EQ(ReadColourScale(path, colours, levels, &held), c.n);
    EXPECT_EQ(colours, c.colours);
    EXPECT_EQ(levels, c.levels);
    EXPECT_EQ(held, QString::fromUtf8(c.held));
  }
}

// The attributes are set once. Every case, including those that draw nothing, checks the template,
// because the template is set before the kind and point count are checked. An example: the four
// points span x from -20 to 100 and y from 0 to 80, giving the box {-20, 0, 100, 80}. The points
// are kept in their given order, so kind 2 given (30,40) then (10,20) still gets the box {10, 20,
// 30, 40}.
TEST_F(Files, ShapesFromPoints) {
  struct Case {
    std::int16_t kind;
    std::vector<canvas::Point> points;
    std::optional<canvas::ObjectType> type;
    canvas::Rect bounds;
  };
  const std::vector<canvas::Point> four = {{0, 0}, {100, 0}, {100, 50}, {-20, 80}};
  const Case cases[] = {
      {1, {{10, 20}}, canvas::ObjectType::Line, {10, 20, 10, 20}},
      {2, {{30, 40}, {10, 20}}, canvas::ObjectType::Rectangle, {10, 20, 30, 40}},
      {3, {{10, 20}, {30, 40}}, canvas::ObjectType::Ellipse, {10, 20, 30, 40}},
      {4, four, canvas::ObjectType::Polygon, {-20, 0, 100, 80}},
      {5, {{10, 20}, {30, 40}}, canvas::ObjectType::Polyline, {10, 20, 30, 40}},
      {5, {{10, 20}}, std::nullopt, {}},
      {6, four, canvas::ObjectType::Arc, {-20, 0, 100, 80}},
      {7, four, canvas::ObjectType::Arc, {-20, 0, 100, 80}},
      {6, {{0, 0}, {1, 1}, {2, 2}}, std::nullopt, {}},
      {7, {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}}, std::nullopt, {}},
      {1, {}, std::nullopt, {}},
      {0, four, std::nullopt, {}},
      {8, four, std::nullopt, {}},
  };
  ctx.attributes.fillStyle = 0;
  ctx.attributes.lineStyle = 2;
  ctx.attributes.colour = 0x0000FF;
  ctx.attributes.lineWidth = 12.5;
  ctx.attributes.lineColour = 0x00FF00;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    canvas::Canvas page;
    DrawShapeFromPoints(ctx, page, c.points, c.kind, true);
    const canvas::Attributes& t = page.TemplateAttributes();
    EXPECT_EQ(t.fillStyle, 0);
    EXPECT_EQ(t.lineStyle, 2);
    EXPECT_EQ(t.fillColour, 0x0000FFu);
    // The line width is stored negated, which marks it as being in drawing units.
    EXPECT_EQ(t.lineWidth, -12.5);
    EXPECT_EQ(t.lineColour, 0x00FF00u);
    if (!c.type) {
      EXPECT_EQ(page.ObjectCount(), 0u);
      continue;
    }
    ASSERT_EQ(page.ObjectCount(), 1u);
    const canvas::CanvasObject& o = page.Objects().begin()->second;
    EXPECT_EQ(o.type, *c.type);
    EXPECT_EQ(o.bounds, c.bounds);
    EXPECT_EQ(o.points, c.points);
    // `finish` is passed as true, so each drawn shape gets finishing option 2.
    EXPECT_EQ(o.attributes.finish, 2);
    EXPECT_EQ(o.attributes.fillColour, 0x0000FFu);
  }
}

}  // namespace
}  // namespace ombreval::drawing
