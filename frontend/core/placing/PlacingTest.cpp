/*
 * Tests placing with the symbols folder and cursor bundle supplied by the build. A scripted user
 * interface records message boxes and replays queued answers to file dialogs. The canvas view is
 * set to 800 × 600 pixels, which gives 9000 drawing units of visible height at zoom 1, so the
 * first symbol sizes can be predicted. Tests cover symbol sizing and pictures, placing on a node,
 * picture fallbacks and load failures, links with their kind colours, the creation cursor, and
 * loading a drawing file.
 */
#include "core/placing/Placing.h"

#include <QDir>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "canvas/drawing_file.h"
#include "canvasview/MetafileDevice.h"
#include "platform/ui/ScriptedUserInterface.h"

namespace ombreval::placing {
namespace {

const QString kSymbols = QStringLiteral(OMBREVAL_SYMBOLS_DIR);
const QString kBundle = QStringLiteral(OMBREVAL_CURSOR_BUNDLE);

// Returns an empty string when the file cannot be opened, so a missing file compares unequal to
// real content.
std::string FileText(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll().toStdString();
}

// A null picture reads as an empty string.
std::string PictureText(const canvas::PicturePtr& p) {
  return p ? std::string(p->bytes.begin(), p->bytes.end()) : std::string();
}

// An 800 x 600 pixel canvas at zoom 1: 9000 drawing units of visible height.
class Placing : public ::testing::Test {
 protected:
  // The members are constructed in declaration order: the fake user interface exists before the
  // context built on it, and the canvas exists before the view built on it.
  Placing() : ctx(fake), view(canvas) {
    view.SetControlGeometry(0, 0, 800, 600);
    // Making the view size equal to the client size ties the visible area to the 800 × 600
    // control.
    view.Update([](canvasview::ViewSettings& s) { s.viewSize = s.clientSize; });
    ctx.symbolsFolder = kSymbols;
    ctx.resourceBundle = kBundle;
    // Only the file name of this path appears in the failure message tested below.
    ctx.settingsFile = QStringLiteral("/opt/ombreval/Ombreval.ini");
  }

  canvas::Rect BoundsOf(canvas::Handle h) { return canvas.Find(h)->bounds; }
  std::string TagOf(canvas::Handle h, const char* key) {
    const std::optional<std::string_view> v = canvas.Find(h)->FindTag(key);
    return std::string(v.value_or(std::string_view()));
  }

  ui::ScriptedUserInterface fake;
  core::ProgramContext ctx;
  canvas::Canvas canvas;
  canvasview::CanvasView view;
  resources::CResDll dll;
};

TEST_F(Placing, EverySymbolOfTheTableIsInTheSymbolsFolder) {
  for (const KindPresentation& p : KindPresentations()) {
    if (p.symbolFile.empty()) continue;
    SCOPED_TRACE(std::string(p.key));
    QString name = QString::fromUtf8(p.symbolFile.data(),
                                     static_cast<qsizetype>(p.symbolFile.size()));
    // The table names metafiles, but the folder must hold an SVG of the same base name.
    name.replace(QStringLiteral(".wmf"), QStringLiteral(".svg"));
    EXPECT_NE(FileText(QDir(kSymbols).filePath(name)).find("<svg"), std::string::npos);
  }
}

TEST_F(Placing, FirstSymbolsAreSizedFromTheViewThenFromTheFirstNode) {
  // No node yet: half-size = 9000 / 150 = 60, doubled for catchments and rain gauges.
  const canvas::Handle bv = Draw_A_Symbol(ctx, view, 3000, 3000, "X_BV");
  // A half-size of 60, doubled to 120 for a catchment, around (3000, 3000).
  EXPECT_EQ(BoundsOf(bv), (canvas::Rect{2880, 2880, 3120, 3120}));
  const canvas::Handle n1 = Draw_A_Symbol(ctx, view, 1000, 1000, "X_NOD");
  ASSERT_NE(n1, 0);
  // The first node uses the unscaled half-size: 1000 ± 60.
  EXPECT_EQ(BoundsOf(n1), (canvas::Rect{940, 940, 1060, 1060}));
  EXPECT_EQ(TagOf(n1, "iName"), "99");
  // The table names NOD.wmf, but the picture holds the bytes of NOD.svg.
  EXPECT_EQ(PictureText(canvas.Find(n1)->picture), FileText(kSymbols + QStringLiteral("/NOD.svg")));
  // Now half the width of the first node, whatever the zoom.
  ctx.view.zoomFactor = 4;
  const canvas::Handle hy = Draw_A_Symbol(ctx, view, 2000.5, 1000, "X_HY");
  EXPECT_EQ(BoundsOf(hy), (canvas::Rect{1940, 940, 2060, 1060}));  // 1940.5 rounds to even
  const canvas::Handle plu = Draw_A_Symbol(ctx, view, 5000, 5000, "X_PLU");
  // Twice the first node's half-size: 5000 ± 120.
  EXPECT_EQ(BoundsOf(plu), (canvas::Rect{4880, 4880, 5120, 5120}));
  EXPECT_EQ(ctx.attributes.lineStyle, 0);
  // The symbol just placed is left as the current object.
  EXPECT_EQ(canvas.CurrentObject(), plu);
  // Symbols of one kind placed one after the other share their picture.
  const canvas::Handle n2 = Draw_A_Symbol(ctx, view, 3000, 1000, "X_NOD");
  const canvas::Handle n3 = Draw_A_Symbol(ctx, view, 4000, 1000, "X_NOD");
  // Equal handles to the picture, not just equal bytes: consecutive nodes share one picture.
  EXPECT_EQ(canvas.Find(n2)->picture, canvas.Find(n3)->picture);
}

TEST_F(Placing, SymbolsPlacedOnANode) {
  const canvas::Handle node = Draw_A_Symbol(ctx, view, 1000, 1000, "X_NOD");
  // From now on, every placement is measured from this node.
  ctx.mouseDownElement = node;
  // An overflow covers the node exactly, wherever the click fell on it.
  const canvas::Handle dqq = Draw_A_Symbol(ctx, view, 1030, 990, "X_DQQ");
  // A non-wide kind takes the node's rectangle as it stands.
  EXPECT_EQ(BoundsOf(dqq), BoundsOf(node));
  EXPECT_EQ(TagOf(dqq, "iName"), "8");
  // A catchment: the node's whole width on each side of the click.
  const canvas::Handle bv = Draw_A_Symbol(ctx, view, 1030, 990, "X_BV");
  EXPECT_EQ(BoundsOf(bv), (canvas::Rect{910, 870, 1150, 1110}));
}

TEST_F(Placing, SimpleNodalCatchmentFallsBackOnTheCatchmentSymbol) {
  QTemporaryDir dir;
  // The copy's name differs in letter case, bv.SVG, so it is found only if the lookup ignores
  // case. The folder has no BVS file, which forces the fallback to the catchment symbol.
  ASSERT_TRUE(QFile::copy(kSymbols + QStringLiteral("/BV.svg"), dir.filePath("bv.SVG")));
  ctx.symbolsFolder = dir.path();
  const canvas::Handle bvs = Draw_A_Symbol(ctx, view, 1000, 1000, "X_BVS");
  EXPECT_EQ(PictureText(canvas.Find(bvs)->picture), FileText(kSymbols + QStringLiteral("/BV.svg")));
  // Back in the full folder, the kind's own BVS.svg is used.
  ctx.symbolsFolder = kSymbols;
  const canvas::Handle own = Draw_A_Symbol(ctx, view, 2000, 1000, "X_BVS");
  EXPECT_EQ(PictureText(canvas.Find(own)->picture),
            FileText(kSymbols + QStringLiteral("/BVS.svg")));
  EXPECT_EQ(TagOf(own, "iName"), "21");
}

TEST_F(Placing, MetafilesOfTheSymbolsFolderAreDrawnAndABrokenOneSaysSo) {
  QTemporaryDir dir;
  ASSERT_TRUE(QFile::copy(kSymbols + QStringLiteral("/NOD.svg"), dir.filePath("NOD.svg")));
  ASSERT_TRUE(QFile::copy(kSymbols + QStringLiteral("/RS.svg"), dir.filePath("RS.svg")));
  canvasview::MetafileDevice device(canvasview::MetafileKind::Wmf, QSize(100, 100));
  QPainter painter(&device);
  painter.setBrush(Qt::blue);
  painter.drawEllipse(QRectF(10, 10, 80, 80));
  painter.end();
  // The name Nod.WMF differs in case from the table's NOD.wmf. The metafile is found next to
  // NOD.svg and is chosen over it.
  QFile wmf(dir.filePath("Nod.WMF"));
  ASSERT_TRUE(wmf.open(QIODevice::WriteOnly));
  wmf.write(device.Bytes());
  wmf.close();
  QFile broken(dir.filePath("RS.wmf"));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  // The first 40 bytes of a valid metafile: the file exists but cannot be drawn.
  broken.write(device.Bytes().left(40));
  broken.close();
  ctx.symbolsFolder = dir.path();
  // The node's metafile stands beside its SVG: the metafile is drawn.
  const canvas::Handle node = Draw_A_Symbol(ctx, view, 1000, 1000, "X_NOD");
  ASSERT_NE(node, 0);
  EXPECT_EQ(canvas.Find(node)->picture->format, "wmf");
  EXPECT_EQ(PictureText(canvas.Find(node)->picture), device.Bytes().toStdString());
  EXPECT_TRUE(fake.boxes().empty());
  // The reservoir's is cut short: the box, and the symbol keeps the previous picture.
  const canvas::Handle rs = Draw_A_Symbol(ctx, view, 3000, 1000, "X_RS");
  ASSERT_NE(rs, 0);
  // The failed load leaves the template's picture, so the reservoir shows the node's picture.
  EXPECT_EQ(canvas.Find(rs)->picture, canvas.Find(node)->picture);
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_EQ(fake.boxes()[0].text,
            QStringLiteral("Impossible de charger l'image ") + dir.filePath("RS.wmf"));
}

TEST_F(Placing, MissingSymbolsFolderKeepsThePreviousPicture) {
  const canvas::Handle node = Draw_A_Symbol(ctx, view, 1000, 1000, "X_NOD");
  ctx.symbolsFolder = QStringLiteral("/absent/Symboles");
  const canvas::Handle rs = Draw_A_Symbol(ctx, view, 3000, 1000, "X_RS");
  ASSERT_NE(rs, 0);
  EXPECT_EQ(canvas.Find(rs)->picture, canvas.Find(node)->picture);
  // A missing folder gives no message box, unlike a broken file.
  EXPECT_EQ(fake.boxes().size(), 0u);
}

TEST_F(Placing, FailedPlacementIsReportedAndGivesZero) {
  // With an unknown mouse-down handle, the placement fails before any object is added.
  ctx.mouseDownElement = 999;  // no such object
  EXPECT_EQ(Draw_A_Symbol(ctx, view, 1000, 1000, "X_HY"), 0);
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_TRUE(fake.boxes()[0].text.endsWith(
      QStringLiteral("Le symbole n'est pas placé\nle répertoire des symboles peut être\n"
                     " mal défini dans le fichier Ombreval.ini")));
  EXPECT_EQ(canvas.ObjectCount(), 0u);
}

struct LinkCase {
  const char* key;
  int code;
  std::uint32_t colour;
  int style;
};

TEST_F(Placing, LinksTakeTheColourAndStyleOfTheirKind) {
  // X_TR is the only kind drawn dotted; each kind has its own colour and code.
  const LinkCase cases[] = {{"X_QUAV", 2, kLinkBlack, 0}, {"X_CAC", 5, kLinkBlue, 0},
                            {"X_CAF", 6, kLinkRed, 0},    {"X_CAO", 7, kLinkCyan, 0},
                            {"X_TR", 13, kLinkBlack, 2}};
  const canvas::Handle a = Draw_A_Symbol(ctx, view, 1000, 1000, "X_NOD");
  const canvas::Handle b = Draw_A_Symbol(ctx, view, 5000, 1000, "X_NOD");
  // The zoom changes only the size of the line ends, not the line width.
  ctx.view.zoomFactor = 0.5;
  for (const LinkCase& c : cases) {
    SCOPED_TRACE(c.key);
    const canvas::Handle h = Draw_A_Link(ctx, view, c.key, a, b, 5, 5);
    ASSERT_NE(h, 0);
    const canvas::CanvasObject* link = canvas.Find(h);
    EXPECT_EQ(link->type, canvas::ObjectType::Connector);
    EXPECT_EQ(link->ends[0], a);
    EXPECT_EQ(link->ends[1], b);
    EXPECT_EQ(link->attributes.lineColour, c.colour);
    EXPECT_EQ(link->attributes.lineStyle, c.style);
    EXPECT_DOUBLE_EQ(link->attributes.lineWidth, -60.0);  // half the first node's width
    EXPECT_EQ(link->attributes.finish, 2);
    EXPECT_EQ(link->lineEnds[0].style, 0);
    EXPECT_EQ(link->lineEnds[1].style, 0);
    // -2 × 120 / 0.5 = -480: the current symbol size divided by the zoom.
    EXPECT_DOUBLE_EQ(link->lineEnds[1].length, -2 * 120 / 0.5);
    EXPECT_DOUBLE_EQ(link->lineEnds[1].width, -2 * 120 / 0.5);
    EXPECT_EQ(TagOf(h, "iName"), std::to_string(c.code));
    // The element factory links the new link to its upstream end by that end's Id.
    EXPECT_EQ(TagOf(h, "sNodAm"), TagOf(a, "Id"));
    EXPECT_EQ(ctx.currentKindCode, c.code);
  }
  // A symbol kind changes nothing of the line but its style.
  ctx.attributes.lineStyle = 2;
  // A symbol kind resets only the line style; the colour and code stay as the last link set them.
  SetLinkKindStyle(ctx, view, "X_NOD");
  EXPECT_EQ(ctx.attributes.lineStyle, 0);
  EXPECT_EQ(ctx.attributes.lineColour, kLinkBlack);
  EXPECT_EQ(ctx.currentKindCode, 13);
}

TEST_F(Placing, LinkWithAMissingEndDrawsNothing) {
  const canvas::Handle a = Draw_A_Symbol(ctx, view, 1000, 1000, "X_NOD");
  const std::size_t objects = canvas.ObjectCount();
  // An end of 0 on either side returns 0 quietly: no object is added and no box is shown.
  EXPECT_EQ(Draw_A_Link(ctx, view, "X_CAC", 0, a, 0, 0), 0);
  EXPECT_EQ(Draw_A_Link(ctx, view, "X_CAC", a, 0, 0, 0), 0);
  EXPECT_EQ(canvas.ObjectCount(), objects);
  EXPECT_TRUE(fake.boxes().empty());
  // An end that is no object: reported under the procedure's name.
  EXPECT_EQ(Draw_A_Link(ctx, view, "X_CAC", a, 4242, 0, 0), 0);
  ASSERT_EQ(fake.boxes().size(), 1u);
  EXPECT_TRUE(fake.boxes()[0].text.endsWith(QStringLiteral("\rLa liaison n'est pas tracée")));
}

TEST_F(Placing, CreationKindSetsTheCursorOrKeepsIt) {
  // A pending link gesture that SetCreationKind must clear.
  ctx.pendingLink = {2, 15, 16};
  const canvas::Handle a = Draw_A_Symbol(ctx, view, 1000, 1000, "X_NOD");
  canvas.SetCurrentObject(a);
  canvas.SetSelected(true);
  EXPECT_EQ(SetCreationKind(ctx, view, dll, "X_CAC"), 5);
  EXPECT_EQ(ctx.currentKindKey, QStringLiteral("X_CAC"));
  EXPECT_EQ(ctx.pendingLink.step, 0);
  EXPECT_EQ(ctx.pendingLink.element1, 0);
  EXPECT_EQ(canvas.SelectedCount(), 0u);
  // The library had no name, so it took the context's bundle on first use.
  EXPECT_EQ(dll.DllName(), kBundle);
  EXPECT_EQ(view.Settings().mousePointer, canvasview::kPointerCustom);
  EXPECT_EQ(ctx.view.canvasPointer, canvasview::kPointerCustom);
  ASSERT_TRUE(view.Settings().mouseIcon);
  // The icon is cursor 5 of the bundle, the cursor id of X_CAC.
  EXPECT_EQ(PictureText(view.Settings().mouseIcon), PictureText(dll.LoadDllCursor(5)));

  // The design-storm circle has no cursor and no code of its own here.
  const canvas::PicturePtr icon = view.Settings().mouseIcon;
  // X_RAYON is not in the table: the code stays 5 and the earlier icon is kept.
  EXPECT_EQ(SetCreationKind(ctx, view, dll, "X_RAYON"), 5);
  EXPECT_EQ(view.Settings().mouseIcon, icon);
  SetCurrentKind(ctx, "X_PARAM");
  EXPECT_EQ(ctx.currentKindCode, 5);
  SetCurrentKind(ctx, "X_BIEF");
  EXPECT_EQ(ctx.currentKindCode, 100);

  // A bundle without the cursor: no custom picture, nothing interrupted.
  resources::CResDll empty;
  ctx.resourceBundle = QStringLiteral("/absent/Curseurs.rcc");
  EXPECT_EQ(SetCreationKind(ctx, view, empty, "X_NOD"), 99);
  EXPECT_FALSE(view.Settings().mouseIcon);
}

TEST_F(Placing, DrawingFileChosenAddedOrReplacingOrCancelled) {
  QTemporaryDir dir;
  {
    canvas::Canvas other;
    other.AddPrimitive(canvas::ObjectType::Ellipse, {0, 0, 100, 100});
    other.SetTag("iName", "99");
    canvas::WriteDrawingFile(other, std::filesystem::path(dir.filePath("autre.mtf").toStdString()));
  }
  Draw_A_Symbol(ctx, view, 1000, 1000, "X_NOD");
  const QString path = dir.filePath("autre.mtf");

  // A null answer stands for a cancelled dialog.
  fake.textAnswers.push_back(std::nullopt);
  EXPECT_TRUE(LoadMdFileDlg(ctx, view, "Ouvrir", "Réseau|*.mtf", "mtf", "*.mtf").isEmpty());
  EXPECT_EQ(canvas.ObjectCount(), 1u);

  fake.textAnswers.push_back(path);
  // Mode 0 adds the file's one object to the node already drawn.
  EXPECT_EQ(LoadMdFileDlg(ctx, view, "Fusion", "Réseau|*.mtf", "mtf", "*.mtf", 0), path);
  EXPECT_EQ(canvas.ObjectCount(), 2u);

  fake.textAnswers.push_back(path);
  // Mode 2 replaces the drawing with the file's single object.
  EXPECT_EQ(LoadMdFileDlg(ctx, view, "Ouvrir", "Réseau|*.mtf", "mtf", "*.mtf", 2), path);
  EXPECT_EQ(canvas.ObjectCount(), 1u);

  // A damaged file raises to the caller and leaves the drawing as it was.
  QFile damaged(dir.filePath("abime.mtf"));
  ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
  // Valid JSON but not a drawing file: reading it throws, and the canvas keeps its single object.
  damaged.write("{\"format\": \"autre chose\"}");
  damaged.close();
  fake.textAnswers.push_back(damaged.fileName());
  EXPECT_THROW(LoadMdFileDlg(ctx, view, "Ouvrir", "Réseau|*.mtf", "mtf", "*.mtf", 2),
               canvas::CanvasError);
  EXPECT_EQ(canvas.ObjectCount(), 1u);
}

}  // namespace
}  // namespace ombreval::placing
