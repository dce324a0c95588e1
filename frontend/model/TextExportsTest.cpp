/*
 * Checks the text exports against files written in a temporary folder. The fixture builds a canvas
 * with NetworkBuilder, points the context at a network file "Reseau.v2.mtf" in that folder and
 * sets a calibration. Each test writes a selection file, runs an export, and compares the output
 * lines and the log exactly. Expected rows are assembled from right-padded cells, so any change of
 * a column width or a decimal count shows up as a mismatch.
 */
#include "model/TextExports.h"

#include "core/files/TextFiles.h"
#include "model/ModelTestNetwork.h"
#include "network/CoordinateTransform.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ombreval::model {
namespace {

using testing::NetworkBuilder;
using testing::Points;
using testing::TagList;
using testing::operator+;

// Right-aligns the text in the width, as the exports' label cells do; a longer text is returned
// whole.
std::string Pad(const std::string& text, int width) {
  return std::string(static_cast<std::size_t>(std::max(0, width - static_cast<int>(text.size()))), ' ') + text;
}

class TextExportsTest : public ::testing::Test {
 protected:
  TextExportsTest() {
    // Every export's base name is therefore "Reseau", the file name up to its first point.
    ctx.networkFile = dir.path() + QStringLiteral("/Reseau.v2.mtf");
    // Maps drawing points (0,10000), (10000,10000), (0,0) to (0,0), (10000,0), (0,10000): x is
    // kept and y becomes 10000 minus y, so drawing y 2005 reads 7995.
    network::CalageFromPts(ctx.calibration, {{{0, 10000}, {10000, 10000}, {0, 0}}},
                           {{{0, 0}, {10000, 0}, {0, 10000}}});
  }
  QString Path(const char* name) const { return dir.path() + QStringLiteral("/") + QString::fromUtf8(name); }
  static std::vector<std::string> Lines(const QString& path) {
    QStringList lines;
    // A missing file yields the single line "<missing>", so a failed comparison prints a readable
    // value.
    if (!QFileInfo(path).isFile() || !core::ReadTextLines(path, lines)) return {"<missing>"};
    std::vector<std::string> out;
    for (const QString& line : lines) out.push_back(line.toStdString());
    return out;
  }
  // Every test rewrites the same selection file, "Sel.tmp".
  void Selection(const QStringList& lines) { ASSERT_TRUE(core::WriteTextFile(Path("Sel.tmp"), lines)); }

  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  canvas::Canvas canvas;
  NetworkBuilder b{canvas};
  QTemporaryDir dir;
};

TEST_F(TextExportsTest, ReadingsOfNumbersAndSelections) {
  // Covers blanks around, signs, an exponent and a leading point, then texts that are rejected:
  // empty, letters, trailing letters, a comma as decimal mark, inf and nan.
  const std::vector<std::pair<std::string, std::optional<double>>> strict{
      {" 12.5 ", 12.5}, {"-3", -3.0}, {"+4e2", 400.0}, {".5", 0.5}, {"", std::nullopt},
      {"abc", std::nullopt}, {"12abc", std::nullopt}, {"1,5", std::nullopt}, {"inf", std::nullopt},
      {"nan", std::nullopt}};
  for (const auto& [text, expected] : strict) EXPECT_EQ(StrictNumber(text), expected) << text;

  // Two lines hold a colon; the line without one and the empty line are skipped, so two codes are
  // read.
  Selection({QStringLiteral("BV : Centroïde de BV"), QStringLiteral("sans deux-points"),
             QStringLiteral("  HY : Hydrogramme synthétique : x"), QString()});
  QStringList codes;
  EXPECT_EQ(LitFicSelection(Path("Sel.tmp"), codes), 2);
  EXPECT_EQ(codes, (QStringList{QStringLiteral("BV"), QStringLiteral("HY")}));
  EXPECT_EQ(LitFicSelection(Path("absent.tmp"), codes), 0);
}

TEST_F(TextExportsTest, InflowFilesAndTheirLog) {
  // Catchment B12 (legacy label only) spans (1000, 2000)-(1010, 2010): its middle is real
  // (1005, 7995).
  b.Add({1000, 2000, 1010, 2010}, {{"Id", "Bv_12"}, {"libell", ""}, {"Libell", "B12"}, {"iName", "1"},
                                   {"iGroup", "1"}, {"S", "2.5"}, {"L", "120"}, {"m", "0.005"}, {"ci", "x"}});
  // A second catchment with a blank label: its row starts with "-", and its Xus and Yus tags are
  // rewritten to 0 and 10000.
  const auto bv = b.Symbol("1", "1", "Bv_13", " ", 0, 0);
  const auto n1 = b.Node("Nod_1", 3000, 3000);
  b.Tag(n1, {{"libell", ""}});
  // H1 hangs on a node with a blank label, so its node column is "-"; its second point has a blank
  // X and is counted out.
  b.OnNode(n1, "4", "1", "H1",
           TagList{{"Qsec", "0.25"}, {"SR", "10"}, {"NbPt", "3"}} + Points("X", {"0", " ", "5"}) +
               Points("Y", {"1", "2", "3.5"}));
  // E1 has no SR tag, which reads as 0.00.
  b.OnNode(n1, "3", "1", "E1", {{"Qsec", "0.1"}});
  Selection({QStringLiteral("BV : Centroïde de BV"), QStringLiteral("HYBV : Hydrogramme des BV"),
             QStringLiteral("HY : Hydrogramme synthétique")});
  int failed = -1;
  ASSERT_EQ(ExportTxtSingularites(canvas, ctx, Path("Sel.tmp"), Path("ExportApp.msg"), QString(), &failed), 3);
  EXPECT_EQ(failed, 0);

  const std::string b12 = Pad("B12", 20) + Pad("1005.00", 15) + Pad("7995.00", 15) + Pad("2.50", 10) +
                          Pad("120.00", 10) + Pad("0.005000", 10) + Pad("0.000", 10);
  // 90 columns: 20 + 15 + 15 + 4 × 10.
  EXPECT_EQ(b12.size(), 90u);
  const std::vector<std::string> catchments = Lines(Path("Reseau_BV.txt"));
  ASSERT_EQ(catchments.size(), 4u);
  EXPECT_EQ(catchments[0], b12);
  EXPECT_EQ(catchments[1], "");
  EXPECT_EQ(catchments[2].substr(0, 20), Pad("-", 20));
  canvas.SetCurrentObject(bv);
  EXPECT_EQ(canvas.Tag("Xus"), "0");
  EXPECT_EQ(canvas.Tag("Yus"), "10000");

  EXPECT_EQ(Lines(Path("Reseau_HYBV.txt")), (std::vector<std::string>{Pad("E1", 20) + "     0.100      0.00", ""}));
  // The blank second point is passed over: the rows are those of points 1 and 3.
  EXPECT_EQ(Lines(Path("Reseau_HY.txt")),
            (std::vector<std::string>{Pad("H1", 20) + Pad("-", 20) + "     0.250     10.00", "    2",
                                      "      0.00      1.00", "      5.00      3.50", ""}));
  const std::string folder = dir.path().toStdString();
  // Inflow log lines carry a tab after the 15-column count and code; BV counts both catchments.
  EXPECT_EQ(Lines(Path("ExportApp.msg")),
            (std::vector<std::string>{
                "<<< Export des singularités hydrauliques du reseau = Reseau.v2.mtf >>>", "",
                "2 BV           \tont été regénérés dans le fichier " + folder + "/Reseau_BV.txt",
                "1 HYBV         \tont été regénérés dans le fichier " + folder + "/Reseau_HYBV.txt",
                "1 HY           \tont été regénérés dans le fichier " + folder + "/Reseau_HY.txt"}));
}

TEST_F(TextExportsTest, PipeRowsAndTheRowsSkippedForATagThatIsNotANumber) {
  const auto n1 = b.Node("Nod_1", 0, 0);
  const auto n2 = b.Node("Nod_2", 1000, 0);
  b.Tag(n2, {{"libell", ""}, {"Libell", "Aval"}});
  // C1 is kept with its lenient HD "1.2x" read as 1.20, C2 is dropped for its blank ZRam, F1 is an
  // open collector with no section id, and no PF object exists.
  b.Link(n1, n2, "5", "C1",
         {{"ZRam", "100.5"}, {"ZRav", " 100.25 "}, {"Dn", "0.5"}, {"L", "50"}, {"K", "70"},
          {"HD", "1.2x"}});
  b.Link(n1, n2, "5", "C2", {{"ZRam", ""}, {"L", "50"}});
  b.Link(n1, n2, "7", "F1", {{"ZRam", "1"}, {"ZRav", "0"}, {"Kmin", "30"}, {"Largeur", "8"}});
  Selection({QStringLiteral("CI : collecteur circulaire"), QStringLiteral("PF : collecteur fermé"),
             QStringLiteral("PO : collecteur ouvert")});
  int failed = -1;
  ASSERT_EQ(ExportTxtCanalisations(canvas, ctx, Path("Sel.tmp"), Path("ExportApp.msg"), dir.path(), &failed), 3);
  // Only CI fails, because its file is written but one row was skipped; PF, with no object, writes
  // no file and is not counted.
  EXPECT_EQ(failed, 1);
  const std::string c1 = Pad("C1", 20) + Pad("Nod_1", 20) + Pad("Aval", 20) + "    100.50    100.25" +
                         "      0.50     50.00     70.00      1.20      0.00";
  // 130 columns: three 20-column labels and seven 10-column numbers.
  EXPECT_EQ(c1.size(), 130u);
  EXPECT_EQ(Lines(Path("Reseau_CI.txt")), std::vector<std::string>{c1});
  EXPECT_EQ(Lines(Path("Reseau_PO.txt")),
            std::vector<std::string>{Pad("F1", 20) + Pad("Nod_1", 20) + Pad("Aval", 20) +
                                     "      1.00      0.00         -      0.00     30.00      8.00      0.00"});
  EXPECT_FALSE(QFileInfo::exists(Path("Reseau_PF.txt")));
  const std::string folder = dir.path().toStdString();
  EXPECT_EQ(Lines(Path("ExportApp.msg")),
            (std::vector<std::string>{
                "<<< Export des canalisations du reseau = Reseau.v2.mtf >>>", "",
                "1 CI           ont été regénérés dans le fichier " + folder + "/Reseau_CI.txt",
                "C2 : ZRam '' n'est pas un nombre",
                "0 PF           ont été regénérés dans le fichier " + folder + "/Reseau_PF.txt",
                "1 PO           ont été regénérés dans le fichier " + folder + "/Reseau_PO.txt"}));

  // A selection without any code: nothing at all.
  Selection({QStringLiteral("rien")});
  // The log is removed first so the check below shows that zero codes write no log at all.
  QFile::remove(Path("ExportApp.msg"));
  EXPECT_EQ(ExportTxtCanalisations(canvas, ctx, Path("Sel.tmp"), Path("ExportApp.msg"), dir.path()), 0);
  EXPECT_FALSE(QFileInfo::exists(Path("ExportApp.msg")));
}

// N7 comes from the `Libell` fallback, the long label is cut at 18, and a node with a blank label
// shows "-" and zeros; the catchment is outside group 99 and is not exported.
TEST_F(TextExportsTest, NodeRowsAndAFailedExportLeavesNoFile) {
  b.Tag(b.Node("Nod_1", 0, 0), {{"libell", ""}, {"Libell", "N7"}, {"Xus", "1234.5"}, {"Yus", "-2"}, {"Zus", "98.125"}});
  b.Tag(b.Node("Nod_2", 0, 0), {{"libell", "UnNomDeNoeudTropLong"}});
  b.Tag(b.Node("Nod_3", 0, 0), {{"libell", ""}});
  b.Symbol("1", "1", "Bv_1", "B1", 0, 0);
  bool failed = true;
  EXPECT_EQ(ExportObjData2TxtFile(ctx, Path("Reseau_Nod.txt"), canvas, 99, &failed), 3);
  EXPECT_FALSE(failed);
  // A tie rounded as every cell rounds it: 98.125 is 98.12.
  EXPECT_EQ(Lines(Path("Reseau_Nod.txt")),
            (std::vector<std::string>{"N7                    1234.500      -2.000       98.12",
                                      "UnNomDeNoeudTropLo       0.000       0.000        0.00",
                                      "-                        0.000       0.000        0.00"}));
  EXPECT_EQ(Lines(Path("Reseau_Nod.txt"))[0].size(), 54u);
  EXPECT_EQ(ui.statusTexts.back(), QStringLiteral("Ok exportation d'elm : 3"));

  // A fourth node whose Zus is text makes the whole export fail: no file, 0 returned, and a
  // message box naming the function.
  b.Tag(b.Node("Nod_4", 0, 0), {{"Zus", "haut"}});
  EXPECT_EQ(ExportObjData2TxtFile(ctx, Path("Autre_Nod.txt"), canvas, 99, &failed), 0);
  EXPECT_TRUE(failed);
  EXPECT_FALSE(QFileInfo::exists(Path("Autre_Nod.txt")));
  ASSERT_FALSE(ui.recorded.empty());
  EXPECT_EQ(ui.recorded.back().kind, ui::RecordedKind::MessageBox);
  EXPECT_TRUE(ui.recorded.back().text.contains(QStringLiteral("ExportObjData2TxtFile")) ||
              ui.recorded.back().title.contains(QStringLiteral("ExportObjData2TxtFile")));
}

TEST_F(TextExportsTest, TheLogFileIsShownInTheLogWindow) {
  // The shown lines must keep their order and their tabs.
  ASSERT_TRUE(core::WriteTextFile(Path("ExportApp.msg"), {QStringLiteral("a"), QStringLiteral("b\tc")}));
  AfficheFicTxt(ctx, QStringLiteral("Export de données"), Path("ExportApp.msg"));
  const ui::MessageWindow* window = ui.openMessageWindow(ui::MessageWindowKind::Log);
  ASSERT_NE(window, nullptr);
  const QStringList& shown = window->Lines();
  const qsizetype first = shown.indexOf(QStringLiteral("a"));
  ASSERT_GE(first, 0);
  EXPECT_EQ(shown.value(first + 1), QStringLiteral("b\tc"));
}

}  // namespace
}  // namespace ombreval::model
