// The front end's curve windows offscreen with the scripted port: the drawing window's keys,
// tools, attributes, undo and pictures; the scale dialog; the curve editor's commands; the quick
// viewer from a routed-hydrograph file to the cleaned working folder.
#include "canvasview/CanvasWidget.h"
#include "canvasview/MetafileDevice.h"
#include "core/context/ProgramContext.h"
#include "curves/PageGenerator.h"
#include "curves/QuickViewer.h"
#include "curves/trevanil/CurveEditorWindow.h"
#include "curves/trevanil/ScaleDialog.h"
#include "curves/trevanil/TrevanilWindow.h"
#include "platform/grid/DialogGestures.h"
#include "platform/grid/GridGestures.h"
#include "platform/grid/GridWidget.h"
#include "platform/ui/ScriptedUserInterface.h"
#include "tools/SelectionWindow.h"

#include <QAction>
#include <QDialog>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QPushButton>
#include <QMenuBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QTest>

#include "platform/grid/TestPrinting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace ombreval::curves {
namespace {

using gestures::WhenShown;

class CurveWindowsTest : public ::testing::Test {
 protected:
  // A single QApplication serves the whole suite and is created only if none exists. argc and argv
  // are static because QApplication keeps referring to them for its lifetime.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "trevanil_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  }
  // The fixture is built anew for each test, so every test gets its own empty temporary folder as
  // the working folder.
  void SetUp() override { ctx.workingFolder = dir.path(); }
  // The path is returned even if opening fails; that failure is reported by the EXPECT and not by
  // the return value.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // An unreadable file gives "<missing>", so a comparison against expected bytes fails visibly
  // instead of matching an empty file.
  static QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // The page of the grid X 0, 10, 20; Y 1, 3, 2; Y 0.5, 1.5, 4.5 as the curve editor makes it:
  // xy.mst as generated, Trevanil.Mst its copy shown.
  void GeneratePage() {
    ctx.handOver.pageTitle = QStringLiteral("Essai");
    grid::GridModel g(3, 3);
    const char* rows[3][3] = {{"0", "1", "0.5"}, {"10", "3", "1.5"}, {"20", "2", "4.5"}};
    for (int r = 0; r < 3; ++r) {
      for (int c = 0; c < 3; ++c) g.SetText(c + 1, r + 1, QString::fromLatin1(rows[r][c]));
    }
    QString crb = QStringLiteral("xy.crb");
    // The first column is X and the two others become two curves, which is why the drawing tests
    // expect two polylines.
    ctx.handOver.lastPageFile = SS2Mst(ctx, g, dir.filePath(QStringLiteral("xy.mst")), crb,
                                       QStringLiteral("CrbX"));
    ASSERT_FALSE(ctx.handOver.lastPageFile.isEmpty());
    ctx.handOver.pageFile = dir.filePath(QStringLiteral("Trevanil.Mst"));
    // QFile::copy does not overwrite an existing file, so the previous copy is removed first;
    // otherwise a second call in the same test would keep the old page.
    QFile::remove(ctx.handOver.pageFile);
    ASSERT_TRUE(QFile::copy(ctx.handOver.lastPageFile, ctx.handOver.pageFile));
  }
  int Count(const canvas::Canvas& model, canvas::ObjectType type) {
    int n = 0;
    // Counts the objects of one type by walking every object of the model.
    for (const auto& [h, o] : model.Objects()) n += o.type == type ? 1 : 0;
    return n;
  }

  // ui is declared before ctx because ctx is built with a reference to it; dir outlives neither.
  QTemporaryDir dir;
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
};

// Opened from a dialog that stays on top (an element's property window), the drawing window
// comes in front of it and is the active window, so that its keys reach the page at once.
TEST_F(CurveWindowsTest, DrawingWindowComesToTheTopWhenShown) {
  GeneratePage();
  QDialog opener;
  // The opener stays on top, so the drawing window must join that layer to be seen and to get the
  // keys.
  opener.setWindowFlag(Qt::WindowStaysOnTopHint, true);
  opener.show();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&opener));
  Trevanil32 window(ctx, &opener);
  window.resize(900, 650);
  bool active = false;
  bool onTop = false;
  // WhenShown runs once the modal window is on screen during exec. Closing the window at the end
  // of the callback is what lets exec return.
  WhenShown<Trevanil32>([&](Trevanil32&) {
    active = QTest::qWaitForWindowActive(&window);
    onTop = window.isVisible() && window.windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    QTest::keyClick(&window.Canvas(), Qt::Key_F3);
    window.close();
  });
  window.exec();
  EXPECT_TRUE(active);
  EXPECT_TRUE(onTop);  // in the opener's layer, not behind it
  // F3 reaching the page sets ZOOMF, which proves that the keys went to the drawing window and not
  // to the opener.
  EXPECT_EQ(ctx.currentAction, QStringLiteral("ZOOMF"));
}

TEST_F(CurveWindowsTest, DrawingWindowKeysToolsAttributesUndoAndPictures) {
  GeneratePage();
  Trevanil32 window(ctx);
  window.resize(900, 650);
  window.show();
  ASSERT_TRUE(window.Drawn());
  EXPECT_EQ(window.windowTitle(), QStringLiteral("Essai"));
  EXPECT_EQ(Count(window.Model(), canvas::ObjectType::Polyline), 2);
  QWidget* viewport = window.Canvas().viewport();

  // F3 picks the zoom-frame tool and F4 fits the whole page.
  QTest::keyClick(&window.Canvas(), Qt::Key_F3);
  EXPECT_EQ(window.Model().Tool(), canvasview::kToolZoomFrame);
  EXPECT_EQ(ctx.currentAction, QStringLiteral("ZOOMF"));
  QTest::keyClick(&window.Canvas(), Qt::Key_F4);
  EXPECT_EQ(window.Canvas().View().Settings().fitMode, canvasview::kFitWhole);

  // A text placed where the user clicks.
  window.Command(QStringLiteral("mnuOpt_PlacerTxt"))->trigger();
  // The scripted interface answers the text prompt from this queue, so the answer is pushed before
  // the click that asks for it.
  ui.textAnswers.push_back(QStringLiteral("Débordement"));
  QTest::mouseClick(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
  EXPECT_EQ(Count(window.Model(), canvas::ObjectType::Text) > 0, true);
  bool placed = false;
  for (const auto& [h, o] : window.Model().Objects()) placed |= o.text == "Débordement";
  EXPECT_TRUE(placed);

  // A line dragged, selected, coloured red, then the colour taken back with Ctrl+Z.
  const int lines = Count(window.Model(), canvas::ObjectType::Line);
  window.Command(QStringLiteral("mnuOpt_PlacerLigne"))->trigger();
  // A press, two moves and a release make one drag; the line runs from (100,100) to (250,160).
  QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
  QTest::mouseMove(viewport, QPoint(150, 130));
  QTest::mouseMove(viewport, QPoint(250, 160));
  QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, QPoint(250, 160));
  ASSERT_EQ(Count(window.Model(), canvas::ObjectType::Line), lines + 1);
  // The last entry of Objects is taken as the line just drawn.
  const canvas::Handle line = window.Model().Objects().rbegin()->first;
  QTest::keyClick(&window.Canvas(), Qt::Key_Escape);
  EXPECT_EQ(window.Model().Tool(), canvasview::kToolSelect);
  window.Model().SetCurrentObject(line);
  window.Model().SetSelected(true);
  // The colour prompt is answered with 255. The choice reaches the selected line, the context's
  // attributes and the model's template alike.
  ui.colourAnswers.push_back(255u);
  window.Command(QStringLiteral("mnuOpt_Attrib_Dess_CoLine"))->trigger();
  EXPECT_EQ(window.Model().Find(line)->attributes.lineColour, 255u);
  EXPECT_EQ(ctx.attributes.lineColour, 255u);
  EXPECT_EQ(window.Model().TemplateAttributes().lineColour, 255u);
  // The first Ctrl+Z takes back the colour, leaving the line black; the second takes back the line
  // itself.
  QTest::keyClick(&window.Canvas(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(window.Model().Find(line)->attributes.lineColour, canvas::kBlack);
  QTest::keyClick(&window.Canvas(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_FALSE(window.Model().Exists(line));

  // Pictures: PNG and SVG.
  for (const char* name : {"page.png", "page.svg"}) {
    // The format of each picture follows the extension of the name answered to the save dialog.
    ui.textAnswers.push_back(dir.filePath(QString::fromLatin1(name)));
    window.Command(QStringLiteral("mnuFi_SaveAs"))->trigger();
  }
  EXPECT_TRUE(Bytes(dir.filePath(QStringLiteral("page.png"))).startsWith("\x89PNG"));
  EXPECT_TRUE(Bytes(dir.filePath(QStringLiteral("page.svg"))).contains("<svg"));
  EXPECT_FALSE(window.Command(QStringLiteral("mnuPrint"))->isEnabled());

  // F12: the scale dialog; cancelled, the page is not drawn again (the user's text stays).
  window.scaleDialogHook = [&](int& result) {
    frmEchDef dialog(ctx, result, &window);
    dialog.Button(3)->click();
  };
  QTest::keyClick(&window.Canvas(), Qt::Key_F12);
  EXPECT_EQ(window.ScaleDlgResult(), kScaleCancelled);
  placed = false;
  for (const auto& [h, o] : window.Model().Objects()) placed |= o.text == "Débordement";
  EXPECT_TRUE(placed);
  window.scaleDialogHook = [&](int& result) {
    frmEchDef dialog(ctx, result, &window);
    // Cell (4, 2) is Ymax, so the page is redrawn with Y from 0 to 8, as the ECHELLE line checked
    // below shows.
    dialog.Grid().SetText(4, 2, QStringLiteral("8"));
    dialog.Button(1)->click();
  };
  QTest::keyClick(&window.Canvas(), Qt::Key_F12);
  EXPECT_EQ(window.ScaleDlgResult(), kScaleNew);
  placed = false;
  for (const auto& [h, o] : window.Model().Objects()) placed |= o.text == "Débordement";
  // Drawing again on the new scale rebuilds the page, so the text placed earlier is gone.
  EXPECT_FALSE(placed) << "drawn again on the new scale";
  EXPECT_TRUE(Bytes(ctx.handOver.pageFile).contains("ECHELLE \"F\"  0  20  0  8  .5  .1"));
}

TEST_F(CurveWindowsTest, EscapeUnselectsEveryObjectAndTheChosenFontReachesTheNextText) {
  GeneratePage();
  Trevanil32 window(ctx);
  window.resize(900, 650);
  window.show();
  const std::size_t drawn = window.Model().ObjectCount();
  ASSERT_GT(drawn, 2u);
  // Ctrl+A selects everything and Escape clears the selection, so the Delete that follows removes
  // nothing.
  QTest::keyClick(&window.Canvas(), Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(&window.Canvas(), Qt::Key_Escape);
  EXPECT_EQ(window.Model().SelectedCount(), 0u);
  QTest::keyClick(&window.Canvas(), Qt::Key_Delete);
  EXPECT_EQ(window.Model().ObjectCount(), drawn);

  // Nothing selected: the font is for the texts to come.
  ui::FontChoice serif{QStringLiteral("DejaVu Serif"), 14.0};
  serif.bold = true;
  serif.italic = true;
  ui.fontAnswers.push_back(serif);
  window.Command(QStringLiteral("mnuOpt_Attrib_Text_Font"))->trigger();
  window.Command(QStringLiteral("mnuOpt_PlacerTxt"))->trigger();
  ui.textAnswers.push_back(QStringLiteral("Crue"));
  QTest::mouseClick(window.Canvas().viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(300, 200));
  const canvas::CanvasObject* text = nullptr;
  for (const auto& [h, o] : window.Model().Objects()) {
    if (o.text == "Crue") text = &o;
  }
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->attributes.text.font, "DejaVu Serif");
  EXPECT_TRUE(text->attributes.text.bold);
  EXPECT_TRUE(text->attributes.text.italic);
  // The height is compared by magnitude: 14 points × 20 / 15 ≈ 18.67.
  EXPECT_DOUBLE_EQ(std::abs(text->attributes.text.height), 14.0 * 20.0 / 15.0);
}

// "&Sauvegarder sous..." of the drawing window: the dialog's title names the kind of file chosen
// in it, the metafiles as metafiles, the other kinds as what they are.
TEST_F(CurveWindowsTest, ThePictureDialogsTitleNamesTheKindOfFileChosen) {
  GeneratePage();
  Trevanil32 window(ctx);
  window.resize(900, 650);
  window.show();
  const QString metafile = QStringLiteral("Exporter le dessin en fichier metafile de Windows");
  const std::pair<const char*, QString> cases[] = {
      {"page.emf", metafile},
      {"page.wmf", metafile},
      {"page.png", QStringLiteral("Exporter le dessin en image PNG")},
      {"page.pdf", QStringLiteral("Exporter le dessin en fichier PDF")}};
  for (const auto& [name, title] : cases) {
    // Clearing the record before each save makes recorded[0] the dialog of this case only.
    ui.clear();
    ui.textAnswers.push_back(dir.filePath(QString::fromLatin1(name)));
    window.Command(QStringLiteral("mnuFi_SaveAs"))->trigger();
    ASSERT_EQ(ui.count(ui::RecordedKind::SaveFile), 1) << name;
    EXPECT_EQ(ui.recorded[0].title, title) << name;
    EXPECT_TRUE(QFile::exists(dir.filePath(QString::fromLatin1(name)))) << name;
  }
}

TEST_F(CurveWindowsTest, PageGlyphsComeFromTheSymbolsFolderOfTheContext) {
  // "CADRE.wmf" in the symbols folder: the frame's box is its picture, over the whole frame.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Symboles")));
  const QString symbols = dir.filePath(QStringLiteral("Symboles"));
  // The same page is drawn with and without a CADRE.wmf glyph. The two frames come out as two
  // pictures in the first pass and as two rectangles in the second.
  for (const bool withGlyph : {true, false}) {
    SCOPED_TRACE(withGlyph ? "with the glyph" : "without");
    GeneratePage();
    ctx.symbolsFolder = withGlyph ? symbols : QString();
    if (withGlyph) {
      canvasview::MetafileDevice glyph(canvasview::MetafileKind::Wmf, QSize(100, 100));
      QPainter p(&glyph);
      p.drawRect(QRectF(10, 10, 80, 80));
      p.end();
      // The glyph is a WMF of 100 × 100 holding one rectangle, written where the symbols folder
      // points.
      Write(QStringLiteral("Symboles/CADRE.wmf"), glyph.Bytes());
    }
    Trevanil32 window(ctx);
    window.resize(900, 650);
    window.show();
    ASSERT_TRUE(window.Drawn());
    EXPECT_EQ(Count(window.Model(), canvas::ObjectType::Picture), withGlyph ? 2 : 0);
    EXPECT_EQ(Count(window.Model(), canvas::ObjectType::Rectangle), withGlyph ? 0 : 2);
  }
}

TEST_F(CurveWindowsTest, SectionWindowIsSquare) {
  // With the SEC action and a two-point section, the viewport is expected to be square even though
  // the window is 900 × 600.
  ctx.currentAction = QStringLiteral("SEC");
  ctx.handOver.pageTitle = QStringLiteral("Section");
  grid::GridModel g(2, 2);
  g.SetText(1, 1, QStringLiteral("2"));
  g.SetText(2, 1, QStringLiteral("0"));
  g.SetText(1, 2, QStringLiteral("4"));
  g.SetText(2, 2, QStringLiteral("1"));
  QString crb = QStringLiteral("xy.crb");
  ctx.handOver.pageFile = SS2Mst(ctx, g, dir.filePath(QStringLiteral("xy.mst")), crb, QStringLiteral("S"));
  Trevanil32 window(ctx);
  window.resize(900, 600);
  window.show();
  const QSize inner = window.Canvas().viewport()->size();
  EXPECT_EQ(inner.width(), inner.height());
  // "mnuAff_Ztout" leaves the context with no current action.
  window.Command(QStringLiteral("mnuAff_Ztout"))->trigger();
  EXPECT_EQ(ctx.currentAction, QString());
}

TEST_F(CurveWindowsTest, ScaleDialog) {
  GeneratePage();
  // A second frame: every ECHELLE line is rewritten.
  QByteArray page = Bytes(ctx.handOver.pageFile);
  // A second frame with its own ECH line is added before ENDPAGE. Validating then rewrites both
  // scale lines and both grid lines, hence the counts of 2 below.
  page.replace("ENDPAGE", " CADRE 2 28 2 20\r\n  ECH \"F\" 1 2 3 4\r\n  GRI 1 1\r\n ENDCADRE\r\nENDPAGE");
  Write(QStringLiteral("Trevanil.Mst"), page);
  const QString echelle = QStringLiteral(
      "ECHELLE \"F\"  0  20  0  4.5  .5  .1  2  2 \"\" \"\" \"V\"  5 \"#######0.0\" \"#######0.0\"");
  // The starting value 1 is overwritten: drawing sets kScaleNew.
  int result = 1;
  {
    frmEchDef dialog(ctx, result);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Définition des échelles"));
    // Column 2 is X and column 4 is Y; row 1 is the minimum and row 2 the maximum. Xmax 20 is the
    // largest X of the page, and row 3 holds the step 0.1.
    EXPECT_EQ(dialog.Grid().Text(2, 2), QStringLiteral("20"));
    EXPECT_EQ(dialog.Grid().Text(4, 3), QStringLiteral("0.1"));
    EXPECT_EQ(dialog.Grid().Text(1, 5), QStringLiteral("Verticale tous les n Ux"));
    dialog.Button(1)->click();
  }
  EXPECT_EQ(result, kScaleNew);
  const QStringList lines = QString::fromUtf8(Bytes(ctx.handOver.pageFile)).split(QStringLiteral("\r\n"));
  EXPECT_EQ(lines.count(echelle), 2);
  EXPECT_EQ(lines.count(QStringLiteral("Grille 2 2 2 1 0")), 2);

  struct Check {
    int col;
    const char* lo;
    const char* hi;
    const char* start;  // the box's text begins so; empty: no box
  } checks[] = {{2, "20", "10", "Incohérence entre les valeurs Xmin et Xmax :"},
                {2, "20", "20", ""},
                {2, "20,7", "20,5", "Incohérence entre les valeurs Xmin et Xmax :"},
                {4, "3", "1", "Incohérence entre les valeurs Ymin et Ymax :"},
                {2, "02/02/2000", "01/02/2000", "Incohérence entre les dates Xmin et Xmax :"}};
  // Each case types a minimum and a maximum and checks the maximum. Equal values (20 and 20) give
  // no box. "20,7" over "20,5" is read with the decimal comma and refused, and dates are compared
  // as dates.
  for (const Check& c : checks) {
    frmEchDef dialog(ctx, result);
    ui.clear();
    dialog.Grid().SetText(c.col, 1, QString::fromLatin1(c.lo));
    dialog.Grid().SetText(c.col, 2, QString::fromLatin1(c.hi));
    dialog.CheckCell(c.col, 2);
    // An empty start marks a case that must show no box.
    if (*c.start == 0) {
      EXPECT_TRUE(ui.boxes().empty()) << c.hi;
    } else {
      ASSERT_EQ(ui.boxes().size(), 1u) << c.hi;
      EXPECT_TRUE(ui.boxes()[0].text.startsWith(QString::fromUtf8(c.start)));
      EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Définition des Echelles"));
    }
  }
  // Defaults bring back the generated scales; a missing initial page is named.
  {
    // Xmax is set to 50 and drawn. The next dialog reads 50 back from the page, then Button 2
    // brings back the generated scales, Xmax 20 and Ymax 4.5.
    frmEchDef dialog(ctx, result);
    dialog.Grid().SetText(2, 2, QStringLiteral("50"));
    dialog.Button(1)->click();
  }
  {
    frmEchDef dialog(ctx, result);
    EXPECT_EQ(dialog.Grid().Text(2, 2), QStringLiteral("50"));
    dialog.Button(2)->click();
  }
  EXPECT_EQ(result, kScaleDefault);
  EXPECT_TRUE(QString::fromUtf8(Bytes(ctx.handOver.pageFile)).contains(echelle));
  const QByteArray before = Bytes(ctx.handOver.pageFile);
  // With the initial page absent, Button 2 only shows the box naming that file. Cancelling then
  // leaves the page byte for byte as it was.
  ctx.handOver.lastPageFile = dir.filePath(QStringLiteral("absent.mst"));
  {
    frmEchDef dialog(ctx, result);
    ui.clear();
    dialog.Button(2)->click();
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Fichier Mst initial ") + ctx.handOver.lastPageFile +
                                      QStringLiteral("introuvale."));
    dialog.Button(3)->click();
  }
  EXPECT_EQ(result, kScaleCancelled);
  EXPECT_EQ(Bytes(ctx.handOver.pageFile), before);
}

// A scale typed and not yet validated (no Enter) is the one "&Dessiner" draws, clicked or
// pressed with Alt+D (which moves no keyboard), its decimal comma read as the point (20,5 is
// drawn 20.5, not 20). Escape and the close box, as "&Annuler", leave the page as it was.
TEST_F(CurveWindowsTest, AScaleTypedIsDrawnByDessinerClickedOrPressed) {
  GeneratePage();
  // The cases share one page, so each dialog opens on what the previous case drew. The Escape and
  // close-box cases therefore read 80.25, left by the Alt+D case before them.
  enum class End { Click, AltKey, Escape, CloseBox };
  const struct {
    End end;
    const char* typed;
    const char* drawn;  // Xmax as the page holds it afterwards
    int result;
  } cases[] = {{End::Click, "60", "60", kScaleNew},        {End::AltKey, "75", "75", kScaleNew},
               {End::Click, "20,5", "20.5", kScaleNew},    {End::AltKey, "80,25", "80.25", kScaleNew},
               {End::Escape, "33", "80.25", kScaleDefault}, {End::CloseBox, "33", "80.25", kScaleDefault}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.end)) + " " + c.typed);
    // Starting at kScaleDefault, the value the Escape and close-box cases are expected to end
    // with.
    int result = kScaleDefault;
    {
      frmEchDef dialog(ctx, result);
      dialog.show();
      dialog.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
      auto* view = dialog.findChild<grid::GridWidget*>();
      ASSERT_NE(view, nullptr);
      // Cell (2, 2) is Xmax; the keys are typed into it without Enter.
      grid::gestures::ClickCell(*view, 2, 2);  // Xmax
      grid::gestures::Keys(*view, QString::fromLatin1(c.typed));
      switch (c.end) {
        case End::Click: grid::gestures::ClickButton(*dialog.Button(1)); break;
        case End::AltKey: grid::gestures::PressAlt(dialog, 'd'); break;
        case End::Escape:  // the first leaves the cell as it was, the second the window
          grid::gestures::Press(*view, Qt::Key_Escape);
          grid::gestures::Press(*view, Qt::Key_Escape);
          break;
        case End::CloseBox: dialog.close(); break;
      }
      EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(result, c.result);
    // A new dialog reads the page again, showing the Xmax that was actually drawn.
    frmEchDef dialog(ctx, result);
    EXPECT_EQ(dialog.Grid().Text(2, 2), QString::fromLatin1(c.drawn));
  }
}

class CurveEditorTest : public CurveWindowsTest {
 protected:
  void SetUp() override {
    CurveWindowsTest::SetUp();
    // The curve file holds two points, and the hand-over gives the editor 10 rows at most, titles
    // X and Y, and the id Xav. The element carries the tags Xav1 and Xav2 and is the current
    // element.
    file = Write(QStringLiteral("tmp.crb"), kOld);
    ctx.handOver.path = file;
    ctx.handOver.kind = QStringLiteral("CrbX");
    ctx.handOver.text = {QStringLiteral("X"), QStringLiteral("Y"), QString(), QString()};
    ctx.handOver.count = 10;
    ctx.handOver.id = QStringLiteral("Xav");
    element = mainCanvas.AddPrimitive(canvas::ObjectType::Rectangle, {0, 0, 100, 100});
    mainCanvas.SetTag("Xav1", "1");
    mainCanvas.SetTag("Xav2", "2");
    ctx.currentElement = element;
  }
  // Two points, (0, 1) and (10, 2), each number written in 10 characters with 3 decimals.
  static constexpr char kOld[] = "'CrbX'\r\n     0.000     1.000\r\n    10.000     2.000\r\n";
  QString file;
  canvas::Canvas mainCanvas;
  canvas::Handle element = 0;
};

// A point typed and not yet validated (no Enter) is the curve's for "&Enregistrer", clicked on
// the menu bar or pressed with Alt+E, and for "&Visu", which draws it; a decimal comma is the
// point. Escape and the close box write nothing.
TEST_F(CurveEditorTest, APointTypedIsTheCurvesForEnregistrerAndVisu) {
  enum class End { SaveClicked, AltE, VisuClicked, Escape, CloseBox };
  const struct {
    End end;
    const char* keys;
    QByteArray line;  // the curve's second point as the file (or the drawn curve) holds it
  } cases[] = {{End::SaveClicked, "2,5", "    10.000     2.500\r\n"},
               {End::AltE, "3,25", "    10.000     3.250\r\n"},
               {End::VisuClicked, "4,5", "    10.000     4.500\r\n"},
               {End::Escape, "9", "    10.000     2.000\r\n"},
               {End::CloseBox, "9", "    10.000     2.000\r\n"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(static_cast<int>(c.end)) + " " + c.keys);
    // A save rewrites the file and the count, so both are restored before each case.
    Write(QStringLiteral("tmp.crb"), kOld);
    ctx.handOver.count = 10;
    ui.clear();
    frmCrbx editor(ctx, &mainCanvas, nullptr, QStringLiteral("Loi Q=f(h)"));
    QByteArray drawn;
    // The hook records the curve file that Visu writes to the own work folder, meaning any .crb
    // other than tmp.crb.
    editor.showDrawingWindow = [&] {
      QDir folder(ctx.OwnWorkFolder());
      for (const QString& name : folder.entryList({QStringLiteral("*.crb")}, QDir::Files)) {
        if (name != QLatin1String("tmp.crb")) drawn = Bytes(folder.filePath(name));
      }
    };
    editor.show();
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    grid::GridWidget& view = editor.Spread1();
    // Cell (2, 2) is the Y of the second point, so the typed value shows up on the line starting
    // with 10.000.
    grid::gestures::ClickCell(view, 2, 2);
    grid::gestures::Keys(view, QString::fromLatin1(c.keys));
    QMenuBar* bar = editor.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    switch (c.end) {
      case End::SaveClicked: grid::gestures::ClickMenu(*bar, "mnSave"); break;
      case End::AltE: grid::gestures::PressAlt(view, 'e'); break;
      case End::VisuClicked: grid::gestures::ClickMenu(*bar, "mnVisu"); break;
      case End::Escape:  // the first leaves the cell as it was, the second the window
        grid::gestures::Press(view, Qt::Key_Escape);
        grid::gestures::Press(view, Qt::Key_Escape);
        break;
      case End::CloseBox: editor.close(); break;
    }
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text.toStdString();
    // Visu draws the typed point but does not write the user's file. The editor stays open and is
    // rejected here.
    if (c.end == End::VisuClicked) {
      EXPECT_TRUE(drawn.contains(c.line)) << drawn.toStdString();
      EXPECT_EQ(Bytes(file), QByteArray(kOld));
      editor.reject();
    } else {
      EXPECT_FALSE(editor.isVisible());
      EXPECT_TRUE(Bytes(file).contains(c.line)) << Bytes(file).toStdString();
    }
  }
}

TEST_F(CurveEditorTest, SaveChecksBeforeWriting) {
  struct Case {
    const char* name;
    const char* action;
    std::vector<QStringList> rows;
    const char* box;       // empty: saved
    QByteArray written;    // the file after a save
  } cases[] = {
      {"one row", "", {{"1", "2"}}, "Il faut au moins 2 lignes pour la courbe !", {}},
      {"x decreasing", "", {{"5", "1"}, {"4", "2"}}, "Les hauteurs doivent être croissants !", {}},
      {"section heights decreasing", "SEC", {{"1", "2"}, {"2", "1"}},
       "Les hauteurs doivent être croissants !", {}},
      // Named with its cell and its text (the box said "revoir ligne 2" alone).
      {"too wide", "", {{"1", "2"}, {"2", "12345678901"}},
       "ligne 2, colonne 'Y'\r12345678901 : trop long pour le fichier de courbe, qui en garde 10 "
       "caractères",
       {}},
      {"more decimals than the file keeps", "", {{"1", "2"}, {"2", "0.0004"}},
       "ligne 2, colonne 'Y'\r0.0004 : trop de décimales, le fichier de courbe en garde 3", {}},
      {"section widths may shrink", "SEC", {{"4", "0"}, {"2", "1"}}, "",
       "'CrbX'\r\n     4.000     0.000\r\n     2.000     1.000\r\n"},
      {"stops at the first empty X; empty Y reads 0", "", {{"1", ""}, {"1", "3"}, {"", "9"}, {"7", "7"}}, "",
       "'CrbX'\r\n     1.000     0.000\r\n     1.000     3.000\r\n"},
  };
  for (const Case& c : cases) {
    Write(QStringLiteral("tmp.crb"), kOld);
    ctx.handOver.count = 10;
    mainCanvas.SetCurrentObject(element);
    mainCanvas.SetTag("Xav1", "1");
    ctx.currentAction = QString::fromLatin1(c.action);
    ui.clear();
    frmCrbx editor(ctx, &mainCanvas, nullptr, QStringLiteral("Loi Q=f(h)"));
    // The editor loads the two points of kOld; the grid is then cut or grown to the rows of the
    // case.
    ASSERT_EQ(editor.Grid().MaxRows(), 2) << c.name;
    editor.Grid().SetMaxRows(static_cast<int>(c.rows.size()));
    for (int r = 0; r < static_cast<int>(c.rows.size()); ++r) {
      for (int col = 0; col < 2; ++col) editor.Grid().SetText(col + 1, r + 1, c.rows[static_cast<std::size_t>(r)][col]);
    }
    editor.Command(QStringLiteral("mnSave"))->trigger();
    // The element is made current again, since the save may leave another object current.
    mainCanvas.SetCurrentObject(element);
    if (*c.box != 0) {
      ASSERT_EQ(ui.boxes().size(), 1u) << c.name;
      EXPECT_EQ(ui.boxes()[0].text, QString::fromUtf8(c.box)) << c.name;
      EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Loi Q=f(h)"));
      EXPECT_EQ(Bytes(file), QByteArray(kOld)) << c.name;
      // A refused save changes nothing the caller sees: the file, the count of 10 and the tag Xav1
      // all stay.
      EXPECT_EQ(ctx.handOver.count, 10) << c.name;
      EXPECT_EQ(mainCanvas.Tag("Xav1"), "1") << c.name;
      EXPECT_TRUE(editor.isVisible() || editor.result() != QDialog::Accepted);
    } else {
      EXPECT_TRUE(ui.boxes().empty()) << c.name;
      EXPECT_EQ(Bytes(file), c.written) << c.name;
      // A good save stores the number of points written (2 in both cases here) and empties the tag
      // Xav1. For rows (1,""), (1,3), ("",9), (7,7), the first empty X ends the curve, so 1.000
      // 0.000 and 1.000 3.000 are written. An equal X is accepted.
      EXPECT_EQ(ctx.handOver.count, 2) << c.name;
      EXPECT_EQ(mainCanvas.Tag("Xav1"), "") << c.name;
      EXPECT_EQ(editor.result(), QDialog::Accepted) << c.name;
    }
  }
}

TEST_F(CurveEditorTest, RowsPasteAndEscape) {
  frmCrbx editor(ctx, &mainCanvas, nullptr, QStringLiteral("Loi"));
  editor.show();
  EXPECT_EQ(editor.Grid().Text(1, 0), QStringLiteral("X"));
  EXPECT_EQ(editor.Grid().Text(2, 2), QStringLiteral("2"));
  // "&Insérer" stops at DlgCount rows; "&Ajouter" does not.
  for (int i = 0; i < 12; ++i) editor.Command(QStringLiteral("mnInsert"))->trigger();
  EXPECT_EQ(editor.Grid().MaxRows(), 10);
  editor.Command(QStringLiteral("mnAdd"))->trigger();
  EXPECT_EQ(editor.Grid().MaxRows(), 11);
  editor.Command(QStringLiteral("mnDelete"))->trigger();
  EXPECT_EQ(editor.Grid().MaxRows(), 10) << "the rows up to the last one holding data";
  // Ctrl+V pastes at the active cell.
  ui.setClipboardText(QStringLiteral("5\t6\r\n7\t8\r\n"));
  editor.Grid().SetMaxRows(4);
  editor.Grid().SetActiveCell(1, 3);
  editor.Spread1().setFocus();
  QTest::keyClick(&editor.Spread1(), Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(editor.Grid().Text(1, 3), QStringLiteral("5"));
  EXPECT_EQ(editor.Grid().Text(2, 4), QStringLiteral("8"));
  // Escape writes nothing and leaves the count for the caller.
  QTest::keyClick(&editor.Spread1(), Qt::Key_Escape);
  EXPECT_EQ(editor.result(), QDialog::Rejected);
  EXPECT_EQ(Bytes(file), QByteArray(kOld));
  EXPECT_EQ(ctx.handOver.count, 10);
}

TEST_F(CurveEditorTest, VisuShowsTheGridsCurves) {
  ctx.handOver.pageTitle = QStringLiteral("Loi");
  frmCrbx editor(ctx, &mainCanvas, nullptr, QStringLiteral("Loi"));
  int shown = 0;
  editor.showDrawingWindow = [&] { ++shown; };
  // Visu writes xy.crb, xy.mst and its copy Trevanil.Mst into the program's own folder, then calls
  // the hook once.
  editor.Command(QStringLiteral("mnVisu"))->trigger();
  EXPECT_EQ(shown, 1);
  // Drawn from the program's own work folder, nothing written beside the user's files.
  const QDir own(ctx.OwnWorkFolder());
  EXPECT_EQ(ctx.handOver.lastPageFile, own.filePath(QStringLiteral("xy.mst")));
  EXPECT_EQ(ctx.handOver.pageFile, own.filePath(QStringLiteral("Trevanil.Mst")));
  EXPECT_EQ(Bytes(ctx.handOver.pageFile), Bytes(ctx.handOver.lastPageFile));
  EXPECT_TRUE(Bytes(own.filePath(QStringLiteral("xy.crb"))).startsWith("'CrbX2'\r\n"));
  // The user's folder still holds only tmp.crb.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("tmp.crb")});
}

TEST_F(CurveWindowsTest, QuickViewerOnRoutedHydrographs) {
  const QString source = QStringLiteral(CHAIN_EXPECTED_DIR "/diversion-basin/Projet_Prairie.deb");
  // The user's own files in the working folder, one of them named like the file viewed.
  Write(QStringLiteral("Projet_Prairie.deb"), "'MINE'\r\n 1 2\r\n");
  Write(QStringLiteral("notes.tmp"), "keep");
  const QStringList before = QDir(dir.path()).entryList(QDir::Files);
  ctx.handOver.pageTitle = QStringLiteral("Hydrogramme de routage");
  QStringList page;
  QuickViewerWindows windows;
  // The selection list offers the five curves of the file; mnSelection followed by mnDessiner
  // draws them.
  windows.chooseCurves = [&] {
    tools::frmSelection list(ctx);
    EXPECT_EQ(list.Grid().MaxRows(), 5);
    list.Command(QStringLiteral("mnSelection"))->trigger();
    list.Command(QStringLiteral("mnDessiner"))->trigger();
  };
  windows.showDrawing = [&] {
    // The page is read when the drawing is shown, since the working files are gone once the viewer
    // returns.
    page = QString::fromLatin1(Bytes(ctx.handOver.pageFile)).split(QStringLiteral("\r\n"));
    Trevanil32 window(ctx);
    window.show();
    EXPECT_EQ(Count(window.Model(), canvas::ObjectType::Polyline), 5);
  };
  VisuCrbQuorel(ctx, source, windows);
  ASSERT_EQ(page.size(), 14);
  EXPECT_EQ(page[0], QStringLiteral("PAGE  \"A4\"  \"H\"  \"Hydrogramme de routage\""));
  EXPECT_EQ(page[1], QStringLiteral(" Cadre  3 28 3 19  \"Hydrogramme\"  6 0 0 7 0 0"));
  EXPECT_TRUE(page[2].startsWith(QStringLiteral("    Echelle \"F\"  0 ")));
  EXPECT_TRUE(page[2].endsWith(QStringLiteral(" \"Temps(mn)\"  \"Débit (m3/s)\"  \"V\" 4 \"#########0\" \"######0.00\"")))
      << page[2].toStdString();
  const char* const plots[] = {
      "    Plotxy 1 \"Visu_Projet_Prairie.deb\" \"DEVERSOIR.1\" \"DEVERSOIR.1\" 0 2 16711680  16711680 4",
      "    Plotxy 1 \"Visu_Projet_Prairie.deb\" \"DEVERSOIR.2\" \"DEVERSOIR.2\" 0 2 255  255 4",
      "    Plotxy 1 \"Visu_Projet_Prairie.deb\" \"BASSIN.1\" \"BASSIN.1\" 0 2 0  0 4",
      "    Plotxy 1 \"Visu_Projet_Prairie.deb\" \"BASSIN.2\" \"BASSIN.2\" 0 2 4895487  4895487 4",
      "    Plotxy 1 \"Visu_Projet_Prairie.deb\" \"RIVIERE\" \"RIVIERE\" 0 2 10158235  10158235 4"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(page[4 + i], QString::fromLatin1(plots[i]));
  EXPECT_EQ(page[10], QStringLiteral(" COMMENT 4  3 1.5  0. \" Vendrane, fichier Projet_Prairie\" Arial\"0 0"));
  EXPECT_EQ(page[11], QStringLiteral("ENDPAGE"));
  // Only the user's files remain, untouched.
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), before);
  EXPECT_EQ(Bytes(dir.filePath(QStringLiteral("Projet_Prairie.deb"))), QByteArray("'MINE'\r\n 1 2\r\n"));

  // A file that is no curve file.
  ui.clear();
  const QString text = Write(QStringLiteral("lisezmoi.txt"), "Bonjour\r\n");
  // A text file is refused with a box naming it, titled "Visu de courbe Quorel".
  VisuCrbQuorel(ctx, text, windows);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Le format de courbe du fichier n'est pas de type Quorel.\rVoir fichier ") + text);
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Visu de courbe Quorel"));
}

TEST_F(CurveWindowsTest, QuickViewerDrawsAPeakBetweenTwoWholeNumbersWhole) {
  // Peaks of 1.145 and 2.2 m3/s: the axis rounded to the nearest whole number would end at 1 and 2.
  struct Case {
    const char* peak;
    const char* yMax;
  } cases[] = {{"1.145", "2"}, {"2.200", "3"}};
  for (const Case& c : cases) {
    const QString file = Write(QStringLiteral("Pic.deb"),
                               QByteArray("'AVAL'\r\n     0.000     0.000\r\n    30.000     ") +
                                   c.peak + "\r\n    90.000     0.000\r\n");
    ctx.handOver.pageTitle = QStringLiteral("Hydrogramme de routage");
    QStringList echelle;
    QuickViewerWindows windows;
    windows.chooseCurves = [&] {
      tools::frmSelection list(ctx);
      list.Command(QStringLiteral("mnSelection"))->trigger();
      list.Command(QStringLiteral("mnDessiner"))->trigger();
    };
    windows.showDrawing = [&] {
      for (const QString& line :
           QString::fromLatin1(Bytes(ctx.handOver.pageFile)).split(QStringLiteral("\r\n"))) {
        // After simplified and split, the fields are "Echelle", "F" in quotes, Xmin, Xmax, Ymin
        // and Ymax, so index 5 is Ymax.
        if (line.trimmed().startsWith(QStringLiteral("Echelle")))
          echelle = line.simplified().split(QLatin1Char(' '));
      }
    };
    VisuCrbQuorel(ctx, file, windows);
    // At least six fields are required before indexes 4 and 5 are read.
    ASSERT_GE(echelle.size(), 6) << c.peak;
    EXPECT_EQ(echelle[4], QStringLiteral("0")) << c.peak;
    EXPECT_EQ(echelle[5], QString::fromLatin1(c.yMax)) << c.peak;
  }
}

}  // namespace
}  // namespace ombreval::curves
