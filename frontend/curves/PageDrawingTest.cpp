// The page drawing on the canvas model: which objects a page gives, where they lie, and the
// messages of a page that cannot be drawn whole.
#include "curves/PageDrawing.h"

#include "platform/grid/TestPrinting.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace ombreval::curves {
namespace {

using canvas::ObjectType;

// Fixture for each test: a fresh temporary folder, canvas and scripted user interface, and a
// PageDrawing built on them. The members are constructed in declaration order, so dir, canvas and
// ui already exist when drawing's constructor takes them and dir.path(); moving drawing above them
// would hand it unbuilt objects.
class PageDrawingTest : public ::testing::Test {
 protected:
  // Fixes the canvas area once for all tests, so every CmX/CmY reading below converts through the
  // same canvas-to-sheet mapping.
  PageDrawingTest() : drawing(canvas, ui, dir.path()) { drawing.SetCanvasArea(0, 1000, 0, 700); }

  // Writes a file into the temporary folder and returns its full path. A failed open is only an
  // EXPECT, so the test goes on and MstDraw then meets a missing or empty file.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    // WriteOnly truncates in QFile, so tests that write "p.mst" again in a loop replace the
    // previous page entirely.
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // Collects the canvas objects of one type in the order Objects() yields them. The pointers point
  // into the canvas and are only good until it is cleared or changed.
  std::vector<const canvas::CanvasObject*> Of(ObjectType type) const {
    std::vector<const canvas::CanvasObject*> out;
    for (const auto& [h, o] : canvas.Objects()) {
      if (o.type == type) out.push_back(&o);
    }
    return out;
  }
  // Keeps Objects() order. The label test compares against an ordered list, so it depends on the
  // labels coming out in drawing order.
  std::vector<QString> Texts() const {
    std::vector<QString> out;
    for (const auto* o : Of(ObjectType::Text)) out.push_back(QString::fromStdString(o->text));
    return out;
  }
  // Returns the first text object whose string matches exactly, or nullptr. With duplicate texts
  // only the first one is seen.
  const canvas::CanvasObject* Text(const QString& text) const {
    for (const auto* o : Of(ObjectType::Text)) {
      if (QString::fromStdString(o->text) == text) return o;
    }
    return nullptr;
  }
  // Turns canvas positions back into sheet centimetres through the drawing's own geometry, so the
  // assertions can be written in cm.
  double CmX(std::int32_t x) const { return drawing.Geometry().LogToCmX(x); }
  double CmY(std::int32_t y) const { return drawing.Geometry().LogToCmY(y); }

  QTemporaryDir dir;
  canvas::Canvas canvas;
  ui::ScriptedUserInterface ui;
  PageDrawing drawing;
};

// Builds a one-page file with CRLF line ends: an A4H sheet, one CADRE line (by default spanning 2
// to 22 cm across and 2 to 20 cm up, with an empty title), the given frame lines, then ENDCADRE
// and ENDPAGE.
QByteArray Page(const QByteArray& frameLines, const QByteArray& cadre = " CADRE 2 22 2 20 \"\" 0 1 0 12 0") {
  return "PAGE A4H\r\n" + cadre + "\r\n" + frameLines + " ENDCADRE\r\nENDPAGE\r\n";
}

// The 20 cm wide frame covers X values 0 to 100 with a step of 10, which gives 11 ticks every 2 cm
// from 2 to 22. Every second tick, starting at 0, is long (0.2 cm) and labelled, so 0, 20, up to
// 100 give six labels.
TEST_F(PageDrawingTest, TicksEveryStepLongOnesLabelled) {
  const QString mst = Write(QStringLiteral("p.mst"),
                            Page("ECH F 0 100 0 10 10 0 2 0 \"\" \"\" V 4 \"\" \"\"\r\n"));
  ASSERT_TRUE(drawing.MstDraw(false, mst));
  // A well-formed page raises no message box.
  EXPECT_TRUE(ui.boxes().empty());
  std::vector<double> xs;
  std::vector<double> lengths;
  for (const auto* line : Of(ObjectType::Line)) {
    const auto& p = line->points;
    ASSERT_EQ(p.size(), 2u);
    if (p[0].x != p[1].x) continue;  // the Y step is 0: no Y ticks
    xs.push_back(CmX(p[0].x));
    // Kept signed (Y grows downwards on the canvas); the comparison below takes the absolute
    // value.
    lengths.push_back(CmY(p[0].y) - CmY(p[1].y));
  }
  ASSERT_EQ(xs.size(), 11u);
  for (std::size_t k = 0; k < xs.size(); ++k) {
    // Tick k sits at 2 + 2k cm; k = 4 is at 10 cm. Ticks with an even k are long and ticks with an
    // odd k are short.
    EXPECT_NEAR(xs[k], 2.0 + 2.0 * static_cast<double>(k), 0.04) << k;
    EXPECT_NEAR(std::fabs(lengths[k]), k % 2 == 0 ? 0.2 : 0.1, 0.04) << k;
  }
  EXPECT_EQ(Texts(), (std::vector<QString>{"0.00", "20.00", "40.00", "60.00", "80.00", "100.00"}));
  // The label 40 belongs to tick k = 4, so its centre is expected at 2 + 2 × 4 = 10 cm.
  const auto* label = Text(QStringLiteral("40.00"));
  ASSERT_NE(label, nullptr);
  // Centred under its tick, its top 0.2 cm below the bottom edge.
  EXPECT_NEAR(CmX((label->bounds.left + label->bounds.right) / 2), 10.0, 0.04);
  EXPECT_NEAR(CmY(label->bounds.top), 1.8, 0.04);
  // A CADRE with an empty title gives no title box, only the frame border.
  EXPECT_EQ(Of(ObjectType::Rectangle).size(), 1u) << "the border, no title box";
}

// A two-point curve file with a block 'A' is plotted three times, each with a legend and colour
// 255, in a narrow 6 cm frame titled "Titre".
TEST_F(PageDrawingTest, TitleLegendRowsAndPlottingTop) {
  Write(QStringLiteral("c.crb"), "'A'\r\n         0         1\r\n        10         2\r\n");
  QByteArray curves = "ECH F 0 10 0 2 0 0 0 0 \"\" \"\" V 4 \"\" \"\"\r\n";
  for (const char* legend : {"Premiere courbe", "Deuxieme courbe", "Troisieme courbe"}) {
    curves += QByteArray("PLOTXY 1 c.crb A \"") + legend + "\" 0 2 255\r\n";
  }
  const QString mst = Write(QStringLiteral("p.mst"),
                            Page(curves, " CADRE 2 8 2 20 \"Titre\" 0 1 0 18 0"));
  ASSERT_TRUE(drawing.MstDraw(false, mst));
  const auto* title = Text(QStringLiteral("Titre"));
  ASSERT_NE(title, nullptr);
  // The frame top is at 20 cm, so the title's top lies 0.2 cm below it.
  EXPECT_NEAR(CmY(title->bounds.top), 19.8, 0.04);
  // The expected height is an 18-point size converted at 2.54/72 cm a point (0.635 cm), then to
  // canvas units at 700 units over the 21 cm sheet height, about 21.17 units. The stored value is
  // negative, so it is compared with its sign flipped.
  EXPECT_NEAR(-title->attributes.text.height, 18 * 2.54 / 72 * 700 / 21.0, 0.01);
  const auto* first = Text(QStringLiteral("Premiere courbe"));
  const auto* second = Text(QStringLiteral("Deuxieme courbe"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  // Legend text is the title height divided by 1.5, about 14.11 units here.
  EXPECT_NEAR(first->attributes.text.height, title->attributes.text.height / 1.5, 0.01);
  // A 6 cm frame holds one item a row: the second row is 0.4 cm below the first's text.
  const double firstMiddle = (CmY(first->bounds.top) + CmY(first->bounds.bottom)) / 2;
  const double secondMiddle = (CmY(second->bounds.top) + CmY(second->bounds.bottom)) / 2;
  EXPECT_NEAR(firstMiddle, CmY(title->bounds.bottom) - 0.4, 0.04);
  EXPECT_NEAR(secondMiddle, CmY(first->bounds.bottom) - 0.4, 0.04);
  // 2 cm frame left + 0.4 + 0.9 = 3.3 cm, which leaves room for the sample line drawn before the
  // text.
  EXPECT_NEAR(CmX(first->bounds.left), 2.0 + 0.4 + 0.9, 0.04);
  // Samples: one short line per legend item, in the curve's colour, 0.4 to 0.8 cm in.
  int samples = 0;
  for (const auto* l : Of(ObjectType::Line)) {
    // Only the sample lines use the curves' colour 255; the axis lines and border do not.
    if (l->attributes.lineColour == 255u) ++samples;
  }
  EXPECT_EQ(samples, 3);
  // The title box spans the band; the border starts at the plotting top, 0.2 below the legend.
  const auto rects = Of(ObjectType::Rectangle);
  ASSERT_EQ(rects.size(), 2u);
  const auto* third = Text(QStringLiteral("Troisieme courbe"));
  // Three legend rows push the plotting top down to 0.2 cm below the last row.
  EXPECT_NEAR(drawing.PlottingTop(), CmY(third->bounds.bottom) - 0.2, 0.04);
  // Relies on the title box coming before the border in Objects() order.
  EXPECT_NEAR(CmY(rects[0]->bounds.top), 20.0, 0.04);
  EXPECT_NEAR(CmY(rects[0]->bounds.bottom), drawing.PlottingTop(), 0.04);
  EXPECT_EQ(rects[0]->bounds.bottom, rects[1]->bounds.top);
}

// An X date scale over ten days of 2000 with dates written in the day/month form; the labels fall
// on days 1, 6 and 11.
TEST_F(PageDrawingTest, DatesVerticalAndAxisTitlesClearOfTheLabels) {
  const QString mst = Write(
      QStringLiteral("p.mst"),
      Page("ECHELLE F 01/01/2000 11/01/2000 0 10 1 2 5 1 \"Jours\" \"Hauteur (mm)\" V 6 01/01/2000\r\n"));
  ASSERT_TRUE(drawing.MstDraw(false, mst));
  for (const char* date : {"01/01", "06/01", "11/01"}) {
    const auto* t = Text(QString::fromLatin1(date));
    ASSERT_NE(t, nullptr) << date;
    EXPECT_EQ(t->attributes.text.angle, 90.0);
  }
  const auto* x = Text(QStringLiteral("Jours"));
  const auto* y = Text(QStringLiteral("Hauteur (mm)"));
  const auto* zero = Text(QStringLiteral("0.00"));
  ASSERT_TRUE(x && y && zero);
  // The dates hang below the axis; the X title stands below them.
  const auto* date = Text(QStringLiteral("06/01"));
  // Canvas Y grows downwards, so a larger top means lower on the sheet.
  EXPECT_GT(x->bounds.top, date->bounds.top);  // a turned text's bounds start at its visual bottom
  EXPECT_EQ(y->attributes.text.angle, 90.0);
  // The turned Y title lies left of the widest Y label; its box reaches from its pivot upwards.
  EXPECT_LT(y->bounds.left + (y->bounds.bottom - y->bounds.top), zero->bounds.left);
}

// Each scale line is followed by a GRILLE line. The drawing must refuse or cap axes that would
// produce a huge or degenerate number of lines, while MstDraw still succeeds.
TEST_F(PageDrawingTest, AxesNeverFloodTheCanvas) {
  const struct {
    const char* scale;
    std::size_t maxLines;
  } cases[] = {
      {"ECH F 0 1000000 0 10 0.001 0 1 0", 4010},  // 10^9 steps: 2000 ticks, 2000 grid lines
      {"ECH F 0 10 5 5 1 1 1 1", 0},                // flat Y range: no axes
      {"ECH F 0 10 0 10 -1 -1 1 1", 0},             // negative steps
      {"ECH F 0 10 0 0.004 1 1 1 1", 0},            // cut to 0.00: no axes
  };
  for (const auto& c : cases) {
    // Clearing the canvas per case keeps the line counts from adding up across cases.
    canvas.Clear();
    const QString mst = Write(QStringLiteral("p.mst"), Page(QByteArray(c.scale) + "\r\nGRILLE 1 1\r\n"));
    ASSERT_TRUE(drawing.MstDraw(false, mst)) << c.scale;
    EXPECT_LE(Of(ObjectType::Line).size(), c.maxLines) << c.scale;
  }
}

// A grid line with its own colour 255, style 2 and width 3 must carry those attributes, separate
// from the axes. The ECH O border is drawn as lines rather than a rectangle.
TEST_F(PageDrawingTest, GridInItsOwnAttributes) {
  const QString mst =
      Write(QStringLiteral("p.mst"), Page("ECH O 0 10 0 10 1 1 0 0\r\nGRILLE 0 2 2 3 255 0\r\n"));
  ASSERT_TRUE(drawing.MstDraw(false, mst));
  int horizontal = 0;
  for (const auto* l : Of(ObjectType::Line)) {
    // Filters on colour 255 so that axis and border lines, which use other attributes, are not
    // counted as grid lines.
    if (l->attributes.lineColour != 255u) continue;
    EXPECT_EQ(l->points[0].y, l->points[1].y);
    EXPECT_EQ(l->attributes.lineStyle, 2);
    // Width 3 in the GRILLE line is expected stored as -3.0 on the canvas.
    EXPECT_EQ(l->attributes.lineWidth, -3.0);
    ++horizontal;
  }
  EXPECT_EQ(horizontal, 5) << "at 2, 4, 6, 8 and on the top side";
  EXPECT_TRUE(Of(ObjectType::Rectangle).empty()) << "border O: two lines";
}

// A page that can be drawn only in part still returns true and reports each fault in its own
// message box, in file order. Pages that cannot be parsed at all return false and draw nothing.
TEST_F(PageDrawingTest, MessagesOfAPageThatCannotBeDrawnWhole) {
  Write(QStringLiteral("c.crb"), "'A'\r\n         0         1\r\n");
  // Xmin 10 above Xmax 5 raises the scale message. The second PLOTXY names a file that is not
  // there.
  const QString refused = Write(
      QStringLiteral("p.mst"),
      Page("ECH F 10 5 0 1 1 1 1 1\r\nPLOTXY 1 c.crb A \"\" 0 1 0\r\nPLOTXY 1 absent.crb A\r\n"));
  ASSERT_TRUE(drawing.MstDraw(false, refused));
  ASSERT_EQ(ui.boxes().size(), 2u);
  EXPECT_EQ(ui.boxes()[0].text,
            QStringLiteral("Revoir la ligne Echelle du Cadre 1\nIncoherence des X,Y minmax !"));
  EXPECT_EQ(ui.boxes()[1].text,
            QStringLiteral(" Fichier ") + dir.filePath(QStringLiteral("absent.crb")) +
                QStringLiteral(" introuvable."));
  EXPECT_EQ(ui.boxes()[1].icon, ui::MessageIcon::Information);
  EXPECT_TRUE(Of(ObjectType::Polyline).empty());
  // The last progress value reported is 0, so the progress display is reset when drawing ends.
  EXPECT_EQ(ui.progressValues.back(), 0);

  // A failed split or record creation draws nothing, and no record file of an earlier page.
  ui.clear();
  canvas.Clear();
  // A CADRE with no ENDCADRE before ENDPAGE: the split fails and MstDraw returns false.
  const QString broken = Write(QStringLiteral("b.mst"), "PAGE\r\nCADRE 1 2 3 4\r\nENDPAGE\r\n");
  EXPECT_FALSE(drawing.MstDraw(false, broken));
  EXPECT_EQ(canvas.ObjectCount(), 0u);
  QByteArray many = "PAGE\r\n";
  // 21 frames on one page, one more than the limit of 20 named in the message.
  for (int i = 0; i < 21; ++i) many += "CADRE 2 20 2 20\r\nENDCADRE\r\n";
  EXPECT_FALSE(drawing.MstDraw(false, Write(QStringLiteral("m.mst"), many + "ENDPAGE\r\n")));
  EXPECT_EQ(canvas.ObjectCount(), 0u);
  EXPECT_EQ(ui.boxes().back().text, QStringLiteral("Dépassement de cadre max  20"));

  // A line outside every page: the general failure message.
  ui.clear();
  // Text before the first PAGE is refused, and the message gives its line number (1) and the text
  // itself.
  EXPECT_FALSE(drawing.MstDraw(false, Write(QStringLiteral("o.mst"), "note\r\nPAGE\r\nENDPAGE\r\n")));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text,
            QStringLiteral("Page de courbes, ligne 1 : Ligne hors d'une page : note"));
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Traçage de courbe"));
}

// Drawing skips a PLOTXYZ block (its count line and data line) and still plots the PLOTXY after
// it. It draws only the first page, yet the later page's record file "P2.TMP" is written.
TEST_F(PageDrawingTest, CommentsBlocksAndPagesAfterTheFirst) {
  Write(QStringLiteral("c.crb"), "'B1'\r\n         1         1\r\n         2         2\r\n");
  const QString mst = Write(
      QStringLiteral("p.mst"),
      "PAGE A4V\r\nCOMMENT 10 10.5 25 0 \"Note libre\" 15 0 255 D H\r\n"
      "CADRE 2 19 2 27\r\nECH F 0 3 0 3 0 0 0 0\r\nPLOTXYZ 1 2 3 d e 2\r\n1\r\nz1 z2 1 2 3\r\n"
      "PLOTXY 1 c.crb ZR_*B1\r\nENDCADRE\r\nCOMMENT 8 5 5 90 Vertical 11\r\nENDPAGE\r\n"
      "PAGE\r\nCOMMENT 8 5 5 0 Seconde\r\nENDPAGE\r\n");
  ASSERT_TRUE(drawing.MstDraw(false, mst));
  EXPECT_TRUE(ui.boxes().empty());
  // The PLOTXYZ block produces no polyline; the only one comes from the PLOTXY line.
  EXPECT_EQ(Of(ObjectType::Polyline).size(), 1u) << "the curve after the PLOTXYZ block";
  // Only the first page is drawn, so the second page's comment is absent.
  EXPECT_EQ(Text(QStringLiteral("Seconde")), nullptr);
  const auto* note = Text(QStringLiteral("Note libre"));
  ASSERT_NE(note, nullptr);
  EXPECT_EQ(note->attributes.text.colour, 255u);
  EXPECT_EQ(note->attributes.text.font, "DejaVu Sans");
  // Portrait sheet: centred on x 10.5 cm, its top at 25 cm.
  EXPECT_NEAR(CmX((note->bounds.left + note->bounds.right) / 2), 10.5, 0.05);
  EXPECT_NEAR(CmY(note->bounds.top), 25.0, 0.05);
  const auto* vertical = Text(QStringLiteral("Vertical"));
  ASSERT_NE(vertical, nullptr);
  // The 90 in the COMMENT line turns the text.
  EXPECT_EQ(vertical->attributes.text.angle, 90.0);
  EXPECT_EQ(vertical->attributes.text.font, "DejaVu Serif");
  EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("P2.TMP"))));

  // A page without frames draws nothing, its comments included.
  canvas.Clear();
  EXPECT_TRUE(drawing.MstDraw(false, Write(QStringLiteral("n.mst"),
                                           "PAGE\r\nCOMMENT 8 5 5 0 Seule\r\nENDPAGE\r\n")));
  // Even the COMMENT on that page is not drawn when there is no frame.
  EXPECT_EQ(canvas.ObjectCount(), 0u);
}

// --- The curve plotter ----------------------------------------------------------------------

class CurvePlotTest : public PageDrawingTest {
 protected:
  // Fixes the sheet edges directly, a frame from 2 to 28 cm across and 2 to 20 cm up, and a 0 to
  // 10 scale on both axes. With these, data x maps to 2 + 2.6x cm and data y maps to 2 + 1.8y cm.
  void SetUp() override {
    auto& g = drawing.Geometry();
    g.pageXMinCm = -0.095;
    g.pageXMaxCm = 29.605;
    g.pageYMinCm = -0.04;
    g.pageYMaxCm = 20.96;
    drawing.SetFrame(2, 28, 2, 20);
    drawing.SetScale(0, 10, 0, 10);
  }
  void Plot(const std::vector<double>& x, const std::vector<double>& y, int kind, int bars = 0,
            const QString& fill = QStringLiteral("0"), const QString& label = QString(),
            int size = 3) {
    // Points are numbered from 1: index 0 holds 0.
    std::vector<double> xs(x.size() + 1, 0.0), ys(y.size() + 1, 0.0);
    // PlotUcm reads points 1 to n, so the data is shifted up by one.
    std::copy(x.begin(), x.end(), xs.begin() + 1);
    std::copy(y.begin(), y.end(), ys.begin() + 1);
    // The line colour 16711680 and width 2 are fixed for every plot here; the tests expect width 2
    // stored as -2.0.
    drawing.PlotUcm(xs, ys, bars, label, static_cast<std::int32_t>(x.size()),
                    QStringLiteral("0"), QStringLiteral("2"), QStringLiteral("16711680"), kind, fill,
                    size, 0);
  }
  // The canvas point PlotUcm should produce for a data point, rounded the same way. DataToLog
  // clamps its argument in place, so x and y here are clamped copies: Log(15, 5) gives the frame's
  // right edge.
  canvas::Point Log(double x, double y) {
    return {RoundLog(drawing.Geometry().DataToLogX(x)), RoundLog(drawing.Geometry().DataToLogY(y))};
  }
};

TEST_F(CurvePlotTest, KindsGiveTheirShapes) {
  const struct {
    int kind;
    ObjectType type;
    std::size_t objects;
    std::size_t points;
    int fillStyle;
    canvas::Colour fill;
  } cases[] = {
      {1, ObjectType::Polyline, 1, 3, 1, canvas::kWhite},
      {2, ObjectType::Polygon, 3, 5, 1, canvas::kWhite},
      {3, ObjectType::Polygon, 3, 5, 0, 16711680},
      {4, ObjectType::Ellipse, 3, 0, 1, canvas::kWhite},
      {5, ObjectType::Ellipse, 3, 0, 0, 16711680},
      {6, ObjectType::Polygon, 3, 4, 1, canvas::kWhite},
      {7, ObjectType::Polygon, 3, 4, 0, 16711680},
      {8, ObjectType::Text, 3, 0, 1, 0},
      {9, ObjectType::Polyline, 1, 4, 1, canvas::kWhite},
      {10, ObjectType::Polygon, 1, 4, 0, 16711680},
      {11, ObjectType::Polygon, 1, 6, 0, 16711680},
  };
  // Three points per kind. Marker kinds produce one object per point, and only the first object in
  // Objects() order is inspected.
  for (const auto& c : cases) {
    canvas.Clear();
    Plot({1, 5, 9}, {1, 5, 2}, c.kind);
    ASSERT_EQ(canvas.ObjectCount(), c.objects) << "kind " << c.kind;
    const auto& o = canvas.Objects().begin()->second;
    EXPECT_EQ(o.type, c.type) << "kind " << c.kind;
    if (c.points > 0) {
      EXPECT_EQ(o.points.size(), c.points) << "kind " << c.kind;
    }
    if (c.type == ObjectType::Text) {
      EXPECT_EQ(o.text, "*");
      EXPECT_EQ(o.attributes.text.colour, 16711680u);
      continue;
    }
    EXPECT_EQ(o.attributes.fillStyle, c.fillStyle) << "kind " << c.kind;
    EXPECT_EQ(o.attributes.fillColour, c.fill) << "kind " << c.kind;
    EXPECT_EQ(o.attributes.lineColour, 16711680u);
    EXPECT_EQ(o.attributes.lineWidth, -2.0);
  }
  // Kind 11 closes along the frame's lower side.
  canvas.Clear();
  // Kind 11 has six points: the three data points, (9, bottom), (1, bottom), and the first point
  // again to close the shape.
  Plot({1, 5, 9}, {1, 5, 2}, 11);
  const auto& area = canvas.Objects().begin()->second.points;
  // The frame's lower side is at 2 cm on the sheet.
  const std::int32_t bottom = RoundLog(drawing.Geometry().CmToLogY(2));
  EXPECT_EQ(area[3], (canvas::Point{Log(9, 2).x, bottom}));
  EXPECT_EQ(area[4], (canvas::Point{Log(1, 1).x, bottom}));
  EXPECT_EQ(area[5], Log(1, 1));
  // A fill colour of its own; a marker size 0 is 4.
  canvas.Clear();
  // Fill "255" overrides the white fill. Size 0 yields a square 8 canvas units wide.
  Plot({5}, {5}, 3, 0, QStringLiteral("255"), QString(), 0);
  const auto& square = canvas.Objects().begin()->second;
  EXPECT_EQ(square.attributes.fillColour, 255u);
  EXPECT_EQ(square.bounds.right - square.bounds.left, 8);
  canvas.Clear();
  // A label of "  Xy" draws just "X", the first non-blank character.
  Plot({5}, {5}, 8, 0, QStringLiteral("0"), QStringLiteral("  Xy"));
  EXPECT_EQ(canvas.Objects().begin()->second.text, "X");
}

// Each segment keeps only its part inside the frame. Parts outside are cut at the frame sides, not
// clamped point by point.
TEST_F(CurvePlotTest, ClippingKeepsTheInsideOfEverySegment) {
  const struct {
    std::vector<double> x, y;
    std::vector<canvas::Point> expected;
  } cases[] = {
      // Out through the top and back: exit and re-entry points on the top side.
      {{1, 3, 5}, {5, 15, 5}, {Log(1, 5), Log(1, 5), Log(2, 10), Log(4, 10), Log(5, 5)}},
      // X decreasing across the right side.
      {{15, 5}, {5, 5}, {Log(10, 5), Log(5, 5)}},
      // Both ends outside, crossing the frame.
      {{-5, 15}, {5, 5}, {Log(0, 5), Log(10, 5)}},
      // Both ends outside, beside the frame: nothing.
      {{-5, -3, 5}, {5, 5, 5}, {Log(0, 5), Log(5, 5)}},
  };
  // Case 1: (1,5)→(3,15) leaves through y = 10 at x = 2, and (3,15)→(5,5) comes back at x = 4,
  // giving the expected points listed. Case 4: (-5,5)→(-3,5) is dropped, and (-3,5)→(5,5) starts
  // at x = 0.
  for (const auto& c : cases) {
    canvas.Clear();
    Plot(c.x, c.y, 1);
    ASSERT_EQ(canvas.ObjectCount(), 1u);
    EXPECT_EQ(canvas.Objects().begin()->second.points, c.expected) << c.x.front();
  }
  double ax, ay, bx, by;
  // Both ends lie left of the frame, so 0 is returned and nothing is kept.
  EXPECT_EQ(PageDrawing::ClipSegmentToFrame(-5, 5, -3, 5, 0, 10, 0, 10, ax, ay, bx, by), 0);
  // A vertical segment through the whole frame is cut at both the top and bottom sides.
  EXPECT_EQ(PageDrawing::ClipSegmentToFrame(5, 15, 5, -5, 0, 10, 0, 10, ax, ay, bx, by), 2);
  EXPECT_EQ(ay, 10.0);
  EXPECT_EQ(by, 0.0);
}

// With bars on, every point inside the scale gets a vertical line down to the Y scale minimum. The
// point at X 10.000001, just past the scale, gets neither a bar nor a marker.
TEST_F(CurvePlotTest, BarsAndVisibility) {
  // Kind 0 with a "*": bars only (the profile's verticals); kind 1: line and bars; markers: none.
  const struct {
    int kind;
    std::size_t lines, others;
  } cases[] = {{0, 2, 0}, {1, 2, 1}, {3, 0, 2}, {12, 0, 0}};
  for (const auto& c : cases) {
    canvas.Clear();
    // Three points with bars on; only the first two lie within X 0 to 10.
    Plot({2, 6, 10.000001}, {4, 8, 5}, c.kind, 1);
    std::size_t lines = 0;
    for (const auto& [h, o] : canvas.Objects()) lines += o.type == ObjectType::Line ? 1 : 0;
    EXPECT_EQ(lines, c.lines) << "kind " << c.kind;
    EXPECT_EQ(canvas.ObjectCount() - lines, c.others) << "kind " << c.kind;
  }
  canvas.Clear();
  Plot({2}, {4}, 0, 1);
  const auto& bar = canvas.Objects().begin()->second;
  // The bar drops from (2, 4) to Y 0, the scale minimum.
  EXPECT_EQ(bar.points, (std::vector<canvas::Point>{Log(2, 4), Log(2, 0)}));
}

TEST_F(CurvePlotTest, TooManyPointsStopThePlotWithItsMessage) {
  std::vector<double> x(1000003), y(1000003, 5.0);
  for (std::size_t i = 0; i < x.size(); ++i) x[i] = 5.0;
  // A count of 1000002 points is refused: nothing is drawn, and a single message starting "La
  // courbe n'est pas dessinée : " is shown.
  drawing.PlotUcm(x, y, 0, QString(), 1000002, QStringLiteral("0"), QStringLiteral("1"),
                  QStringLiteral("0"), 1, QStringLiteral("0"), 3, 0);
  EXPECT_EQ(canvas.ObjectCount(), 0u);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("La courbe n'est pas dessinée : ")))
      << ui.boxes()[0].text.toStdString();
}

}  // namespace
}  // namespace ombreval::curves
