// The library of outside rain records without a display: its titles by keyword, new and inserted
// records, renames, deletions, the save, the file of a row, the tips, "E&diter" and the import of
// a rain file with its boxes and green rows.
#include "rain/PluImport.h"

#include "network/NetworkFixture.h"
#include "rain/RainImport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ombreval::rain {
namespace {

using network::testing::TagList;

// Built by joining the RAIN_TESTDATA_DIR string literal with the file name at compile time. The
// import tests make it absolute with QFileInfo before giving it as the dialog's answer, because
// column 3 and FileSpec are then compared with that same absolute path.
const QString kPluSample = QStringLiteral(RAIN_TESTDATA_DIR "/pluies_externes.txt");

// The canvas and the recorded ui come from NetworkFixture. Each Open replaces `form`, so a
// reference returned by an earlier Open dangles once a new one is made; the save test rebinds to
// `*form` for that reason.
class PluImportTest : public network::testing::NetworkFixture {
 protected:
  // The designation (Id) and the comment (UsId) start out equal. FileSpec is added only when a
  // file is given, so a record made without one has no such tag, and TagOf reads "<no tag>" for
  // it.
  canvas::Handle Rain(int kind, const std::string& id, const std::string& file = "") {
    TagList tags{{"Id", id}, {"UsId", id}, {"iName", std::to_string(kind)}, {"iGroup", "-1"}};
    if (!file.empty()) tags.emplace_back("FileSpec", file);
    return AddObject({0, 0, 10, 10}, tags);
  }
  // UsIdPluie is the rain's text plus " comment", so the rename test can check that a rename
  // rewrites IdPluie and leaves UsIdPluie alone.
  canvas::Handle Scenario(const std::string& id, const std::string& rain) {
    return AddObject({0, 0, 10, 10}, {{"iName", "111"}, {"Id", id}, {"IdPluie", rain},
                                      {"UsIdPluie", rain + " comment"}, {"iPluie", "127"}});
  }
  // The library as the main window opens it.
  frmPluImport& Open(const char* keyword, int kind) {
    // The hand-over is set before the form is built because Load reads it: the caption, the column
    // 3 header and which records are listed all follow the keyword and the kind.
    ctx.handOver.kind = QString::fromLatin1(keyword);
    ctx.handOver.id = QString::number(kind);
    // Destroys the form of any earlier Open of the same test.
    form = std::make_unique<frmPluImport>(ctx, canvas);
    form->Load();
    return *form;
  }
  // Reads rows 1 through MaxRows only, since row 0 holds the headers (Text(col, 0) in the title
  // test). An empty grid gives an empty list.
  QStringList Column(int col) {
    QStringList texts;
    for (int r = 1; r <= form->Grid().MaxRows(); ++r) texts << form->Grid().Text(col, r);
    return texts;
  }
  QStringList BoxTexts() {
    QStringList texts;
    for (const auto& box : ui.boxes()) texts << box.text;
    return texts;
  }
  // Ids come in FindAllByTag's order, and the tests compare them as ordered vectors, so that order
  // is part of what they check.
  std::vector<std::string> Ids(int kind) {
    std::vector<std::string> ids;
    for (const canvas::Handle h : canvas.FindAllByTag("iName", std::to_string(kind)))
      ids.push_back(TagOf(h, "Id"));
    return ids;
  }

  std::unique_ptr<frmPluImport> form;
  // A temporary directory for the files the tests write; it is removed with the fixture.
  QTemporaryDir dir;
};

// The unknown keyword "XYZ" falls back to the PR caption. Column 3's header reads I(t) only for
// PPHY; every other keyword gets the Hcum(t) header.
TEST_F(PluImportTest, TitleAndColumnThreeFollowTheKeyword) {
  struct Case {
    const char* keyword;
    int kind;
    QString title;
    QString column3;
  };
  const QString hcum = QStringLiteral("Fichier des enregistrements Hcum(t)");
  const Case cases[] = {
      {"PR", 127, "Bibliothèque des pluies réelles externes issues des pluviomètres", hcum},
      {"PPHY", 128, "Bibliothèque des hyétogrammes externes",
       "Fichier des enregistrements I(t)"},
      {"CAQ", 104, "Bibliothèque des pluies de projet externes type Caquot", hcum},
      {"PPST", 105, "Bibliothèque des pluies de projet externes type simple triangle", hcum},
      {"PPDT", 106, "Bibliothèque des pluies de projet externes type double triangles", hcum},
      {"PRAD", 108, "Bibliothèque des pluies réelles externes issues des données radar", hcum},
      {"XYZ", 127, "Bibliothèque des pluies réelles externes issues des pluviomètres", hcum},
  };
  Rain(127, "ev1", "/pluies/a.txt");
  Rain(128, "hy1");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keyword);
    frmPluImport& f = Open(c.keyword, c.kind);
    EXPECT_EQ(f.Caption(), c.title);
    EXPECT_EQ(f.Grid().Text(3, 0), c.column3);
    EXPECT_EQ(f.Grid().Text(1, 0), QStringLiteral("Désignation de l'événement"));
    EXPECT_EQ(f.Grid().Text(2, 0), QStringLiteral("Commentaire"));
  }
  // The kind picks the rows: PR 127 lists only ev1 and PPHY 128 lists only hy1, although both
  // records are on the canvas.
  Open("PR", 127);
  EXPECT_EQ(Column(1), QStringList{QStringLiteral("ev1")});
  EXPECT_EQ(Column(3), QStringList{QStringLiteral("/pluies/a.txt")});
  Open("PPHY", 128);
  EXPECT_EQ(Column(1), QStringList{QStringLiteral("hy1")});
}

// The grid grows by one row height per row, up to twenty rows. Going from 3 rows to 25, the height
// rises by 17 rows, that is 20 minus 3, so rows past the twentieth add nothing. Opening puts the
// active row on the last row.
TEST_F(PluImportTest, TheWindowIsSizedForItsRowsUpToTwenty) {
  frmPluImport& three = Open("PR", 127);
  const int empty = three.Form().gridHeight;
  for (int i = 1; i <= 3; ++i) Rain(127, "r" + std::to_string(i));
  const int forThree = Open("PR", 127).Form().gridHeight;
  for (int i = 4; i <= 25; ++i) Rain(127, "r" + std::to_string(i));
  frmPluImport& many = Open("PR", 127);
  EXPECT_EQ(many.RowCount(), 25);
  EXPECT_EQ(many.Grid().ActiveRow(), 25);
  const int rowHeight = many.Grid().RowHeight(1);
  EXPECT_EQ(many.Form().gridHeight - forThree, 17 * rowHeight);
  EXPECT_LE(empty, forThree);
}

// In these cases Add proposes "xPR_" plus the new row number, and Insert proposes "Prx_" plus the
// active row. Each clash with another row appends "_1" and shows one box. For example, with xPR_1,
// xPR_2 and xPR_4, the new row 4 proposes xPR_4, which clashes with row 3, so the row becomes
// xPR_4_1.
TEST_F(PluImportTest, AddAndInsertNameTheNewRecordAgainstTheOtherRowsOnly) {
  struct Case {
    const char* what;
    std::vector<std::string> ids;
    bool insert;
    int activeRow;
    QString expected;
    int boxes;
    int row;
  };
  const Case cases[] = {
      {"after one clash", {"xPR_1", "xPR_2", "xPR_4"}, false, 1, "xPR_4_1", 1, 4},
      {"after two clashes", {"xPR_4", "xPR_4_1", "x"}, false, 1, "xPR_4_1_1", 2, 4},
      {"an older duplicate of two other rows does not hold it", {"a", "A"}, false, 1, "xPR_3", 0,
       3},
      {"inserted at row 2 of 5", {"a", "b", "c", "d", "e"}, true, 2, "Prx_2", 0, 2},
      {"inserted over a clash", {"Prx_1", "b"}, true, 1, "Prx_1_1", 1, 1},
  };
  // The canvas and the boxes are cleared for each case, so the box count is that case's own.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    ui.clear();
    for (const std::string& id : c.ids) Rain(127, id);
    frmPluImport& f = Open("PR", 127);
    f.Grid().SetActiveCell(1, c.activeRow);
    if (c.insert) f.Insert(); else f.Add();
    // The new row's comment starts equal to its designation.
    EXPECT_EQ(f.Grid().Text(1, c.row), c.expected);
    EXPECT_EQ(f.Grid().Text(2, c.row), c.expected);
    EXPECT_EQ(f.RowCount(), static_cast<int>(c.ids.size()) + 1);
    EXPECT_EQ(static_cast<int>(ui.boxes().size()), c.boxes);
    for (const auto& box : ui.boxes()) EXPECT_EQ(box.title, QStringLiteral("Contrôle de doublon"));
    const auto made = canvas.FindAllByTag("Id", c.expected.toStdString());
    ASSERT_EQ(made.size(), 1u);
    // The new record carries exactly these four tags: it has no FileSpec until a file is given.
    EXPECT_EQ(TagsOf(made[0]), (TagList{{"Id", c.expected.toStdString()},
                                        {"UsId", c.expected.toStdString()},
                                        {"iName", "127"}, {"iGroup", "-1"}}));
  }
  // The first clash of "after two clashes" names the rows of xPR_4 and the new row.
  canvas.Clear();
  ui.clear();
  // The rows are xPR_4, b and xPR_4_1, and the new row is 4. xPR_4 clashes with row 1, then
  // xPR_4_1 clashes with row 3, hence boxes for rows 1 and 4, then 3 and 4, before xPR_4_1_1 is
  // kept.
  Rain(127, "xPR_4");
  Rain(127, "b");
  Rain(127, "xPR_4_1");
  Open("PR", 127).Add();
  // Inside a box's text, "\r" separates the lines.
  EXPECT_EQ(BoxTexts(),
            (QStringList{"Attention à la colonne 'Désignation de l'événement'\rdoublon entre les "
                         "lignes 1 et 4",
                         "Attention à la colonne 'Désignation de l'événement'\rdoublon entre les "
                         "lignes 3 et 4"}));
  // No row, no insertion.
  canvas.Clear();
  // With no rows there is no active row to insert at: Insert adds nothing and makes no record.
  frmPluImport& none = Open("PPHY", 128);
  none.Insert();
  EXPECT_EQ(none.RowCount(), 0);
  EXPECT_TRUE(canvas.FindAllByTag("iName", "128").empty());
}

// The scenario names the rain "EV1" while the record is "ev1", yet the rename reaches it, so the
// scenario's rain is matched without regard to case. Remembered follows each rename, which lets
// the second rename find the scenario under "Orage".
TEST_F(PluImportTest, ARenameCarriesIntoTheScenariosAndTwoRenamesFollowEachOther) {
  const canvas::Handle ev = Rain(127, "ev1");
  const canvas::Handle other = Rain(127, "ev2");
  const canvas::Handle scn = Scenario("S1", "EV1");
  frmPluImport& f = Open("PR", 127);
  f.Grid().SetActiveCell(1, 1);
  EXPECT_EQ(f.Remembered(), QStringLiteral("ev1"));
  f.Grid().SetText(1, 1, QStringLiteral("Orage"));
  f.CellChanged(1, 1);
  EXPECT_EQ(TagOf(ev, "Id"), "Orage");
  EXPECT_EQ(TagOf(ev, "UsId"), "ev1");
  EXPECT_EQ(TagOf(scn, "IdPluie"), "Orage");
  EXPECT_EQ(TagOf(scn, "UsIdPluie"), "EV1 comment");
  EXPECT_EQ(f.Remembered(), QStringLiteral("Orage"));
  f.Grid().SetText(1, 1, QStringLiteral("Orage2"));
  f.CellChanged(1, 1);
  EXPECT_EQ(TagOf(ev, "Id"), "Orage2");
  EXPECT_EQ(TagOf(scn, "IdPluie"), "Orage2");
  // A change of column 2 compares column 1 too; a change only of case renames nothing.
  f.Grid().SetText(1, 1, QStringLiteral("Orage3"));
  f.Grid().SetText(2, 1, QStringLiteral("note"));
  f.CellChanged(2, 1);
  EXPECT_EQ(TagOf(ev, "Id"), "Orage3");
  // ORAGE3 against Orage3 differs only in case, so the record keeps Orage3.
  f.Grid().SetText(1, 1, QStringLiteral("ORAGE3"));
  f.CellChanged(1, 1);
  EXPECT_EQ(TagOf(ev, "Id"), "Orage3");
  // A change in row 2 never renames the record of row 1.
  f.Grid().SetActiveCell(2, 2);
  f.Grid().SetText(2, 2, QStringLiteral("commentaire"));
  f.CellChanged(2, 2);
  EXPECT_EQ(TagOf(ev, "Id"), "Orage3");
  EXPECT_EQ(TagOf(other, "Id"), "ev2");
  // Another row's designation is refused at once, the old one put back.
  ui.clear();
  // "orage3" differs only in case from row 1's Orage3, yet it is refused as a duplicate. The cell
  // gets ev2 back and the record is left unchanged.
  f.Grid().SetText(1, 2, QStringLiteral("orage3"));
  f.CellChanged(1, 2);
  EXPECT_EQ(TagOf(other, "Id"), "ev2");
  EXPECT_EQ(f.Grid().Text(1, 2), QStringLiteral("ev2"));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Contrôle de doublon"));
}

// Delete only marks the record (okDel "$") and greys its row; the record is removed by a later
// Save alone.
TEST_F(PluImportTest, TheSaveRemovesTheMarkedRainsAndWritesCommentsAndFiles) {
  const canvas::Handle keep = Rain(127, "keep", "/old/keep.txt");
  const canvas::Handle noFile = Rain(127, "nofile", "/old/nofile.txt");
  Rain(127, "gone");
  const canvas::Handle user = Scenario("S1", "GONE");
  const canvas::Handle bystander = Scenario("S2", "keep");
  frmPluImport& f = Open("PR", 127);
  f.Grid().SetActiveCell(1, 3);
  f.Delete();
  EXPECT_EQ(TagOf(canvas.FindAllByTag("Id", "gone")[0], "okDel"), "$");
  EXPECT_EQ(f.Grid().Format(1, 3).backColour, grid::kButtonFace);

  // Closed without a save: the mark stays, the next opening lists it.
  EXPECT_EQ(Open("PR", 127).RowCount(), 3);
  // The Open inside the EXPECT above destroyed f, so g binds to the new form. Its three rows show
  // that the mark survived a closing without a save.
  frmPluImport& g = *form;
  g.Grid().SetActiveCell(1, 3);
  g.Delete();
  // An empty designation, one holding a space, and one equal to another row's apart from case
  // ("KEEP" against "keep") each make Save fail with one box and remove nothing.
  for (const QString& bad : {QString(), QStringLiteral("a b"), QStringLiteral("KEEP")}) {
    ui.clear();
    g.Grid().SetText(1, 2, bad);
    EXPECT_FALSE(g.Save());
    EXPECT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(Ids(127).size(), 3u);
  }
  // Puts back row 2's designation after the refused values, so the next Save can succeed.
  g.Grid().SetText(1, 2, QStringLiteral("nofile"));
  g.Grid().SetText(2, 1, QStringLiteral(" pluie du 6 juillet "));
  g.Grid().SetText(3, 1, QStringLiteral(" /new/keep.plu "));
  // A file cell of spaces only leaves nofile's FileSpec as it was; the comment and the file of row
  // 1 are saved with their outer spaces trimmed.
  g.Grid().SetText(3, 2, QStringLiteral("  "));
  ASSERT_TRUE(g.Save());
  EXPECT_EQ(Ids(127), (std::vector<std::string>{"keep", "nofile"}));
  EXPECT_EQ(TagOf(keep, "UsId"), "pluie du 6 juillet");
  EXPECT_EQ(TagOf(keep, "FileSpec"), "/new/keep.plu");
  EXPECT_EQ(TagOf(noFile, "FileSpec"), "/old/nofile.txt");
  // The scenario naming the deleted rain as "GONE", which matches "gone" without regard to case,
  // loses both its IdPluie and its UsIdPluie. The scenario naming "keep" is untouched.
  EXPECT_EQ(TagOf(user, "IdPluie"), "");
  EXPECT_EQ(TagOf(user, "UsIdPluie"), "");
  EXPECT_EQ(TagOf(bystander, "IdPluie"), "keep");
}

// Of columns 1 to 3, only column 3 carries a tip, and only a click there opens the file dialog.
TEST_F(PluImportTest, ColumnThreeAsksForTheFileAndItsTipNamesIt) {
  Rain(127, "ev1", "/pluies/a.txt");
  frmPluImport& f = Open("PR", 127);
  EXPECT_EQ(f.Grid().CellTip(3, 1), QStringLiteral("fichier /pluies/a.txt"));
  EXPECT_EQ(f.Grid().CellTip(1, 1), QString());
  EXPECT_EQ(f.Grid().CellTip(2, 1), QString());
  EXPECT_NE(f.Grid().Tips().mode, 0);

  f.CellClicked(1, 1);
  f.CellClicked(2, 1);
  EXPECT_TRUE(ui.recorded.empty());
  const QString path = dir.path() + QStringLiteral("/un chemin assez long vers la pluie.PLU");
  QFile(path).open(QIODevice::WriteOnly);
  const int width = f.Grid().ColWidth(3);
  ui.textAnswers = {path};
  f.CellClicked(3, 1);
  ASSERT_EQ(ui.recorded.size(), 1u);
  const ui::FileDialogRequest& asked = ui.recorded[0].fileRequest;
  EXPECT_EQ(asked.title, QStringLiteral("Importer un événnement pluviométrique Hcum(t)"));
  // The filter is written as description|pattern pairs.
  EXPECT_EQ(asked.filter,
            QStringLiteral("Fichier Plu|*.Plu|Fichier Txt|*.Txt|Fichier Crb|*.Crb|Fichier *.*|*.*"));
  EXPECT_EQ(asked.defaultExtension, QStringLiteral("Plu"));
  EXPECT_EQ(asked.initialName, QStringLiteral("*.txt;*.plu;*.dat"));
  EXPECT_EQ(f.Grid().Text(3, 1), path);
  EXPECT_EQ(f.Grid().CellTip(3, 1), QStringLiteral("fichier ") + path);
  // Column 3 widens to fit the longer path.
  EXPECT_GT(f.Grid().ColWidth(3), width);
  // The pick changes only the grid; the record's FileSpec is written by a Save.
  EXPECT_EQ(TagOf(canvas.FindAllByTag("Id", "ev1")[0], "FileSpec"), "/pluies/a.txt");
  // A cancelled dialog (nullopt) leaves the cell's path as it was.
  ui.textAnswers = {std::nullopt};
  f.CellClicked(3, 1);
  EXPECT_EQ(f.Grid().Text(3, 1), path);
}

TEST_F(PluImportTest, EditShowsTheFileOfTheActiveCellOrSaysItIsMissing) {
  const QString path = dir.path() + QStringLiteral("/pluie.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("PR 'ev1'\r\n    1    0\r\n");
  file.close();
  Rain(127, "ev1", path.toStdString());
  Rain(127, "ev2", "/nulle/part.txt");
  frmPluImport& f = Open("PR", 127);
  // Edit works on the active cell's row. A file that exists is shown as a listing; a missing one
  // gives an information box with the path after "\r".
  f.Grid().SetActiveCell(3, 1);
  f.Edit();
  ASSERT_EQ(ui.recorded.size(), 1u);
  EXPECT_EQ(ui.recorded[0].kind, ui::RecordedKind::Listing);
  EXPECT_TRUE(ui.recorded[0].text.startsWith(QStringLiteral("PR 'ev1'")));
  ui.clear();
  f.Grid().SetActiveCell(3, 2);
  f.Edit();
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("fichier introuvable:\r/nulle/part.txt"));
  EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::Information);
}

// The import asks for its file with its own title and filter, then reports with the program's
// title and no icon.
TEST_F(PluImportTest, ImportingTheSampleMakesGreenRowsAndASecondImportIsRefused) {
  ctx.networkFile = QStringLiteral("/reseaux/Tilleuls.mtf");
  const QString sample = QFileInfo(kPluSample).absoluteFilePath();
  Rain(127, "ancienne");  // no file: it keeps none
  frmPluImport& f = Open("PR", 127);
  ui.textAnswers = {sample};
  f.Import();
  ASSERT_GE(ui.recorded.size(), 2u);
  EXPECT_EQ(ui.recorded[0].fileRequest.title, QStringLiteral("Importer le fichier pluie"));
  EXPECT_EQ(ui.recorded[0].fileRequest.filter,
            QStringLiteral("Fichier Text|*.Txt|Fichier Plu|*.Plu|Tout (*.*)|*.*"));
  EXPECT_EQ(ui.recorded[0].fileRequest.defaultExtension, QStringLiteral("Txt"));
  EXPECT_EQ(ui.recorded[0].fileRequest.initialName, QStringLiteral("*.Txt;*.plu;*.dat"));
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("ok une pluie a été importée.")});
  EXPECT_EQ(ui.boxes()[0].title, ui::kProgramTitle);
  EXPECT_EQ(ui.boxes()[0].icon, ui::MessageIcon::None);
  EXPECT_EQ(Column(1), (QStringList{"ancienne", "Orage_0708"}));
  EXPECT_EQ(Column(3), (QStringList{"", sample}));
  // Only the imported row takes kImportedRowColour; the older row stays white, and the active row
  // moves to the new row.
  EXPECT_EQ(f.Grid().Format(1, 2).backColour, kImportedRowColour);
  EXPECT_EQ(f.Grid().Format(3, 2).backColour, kImportedRowColour);
  EXPECT_EQ(f.Grid().Format(1, 1).backColour, grid::kWhite);
  EXPECT_EQ(f.Grid().ActiveRow(), 2);
  EXPECT_EQ(ui.progressValues.back(), 0);
  // The import gives FileSpec to the record it makes and to no older record.
  EXPECT_EQ(TagOf(canvas.FindAllByTag("Id", "ancienne")[0], "FileSpec"), "<no tag>");

  ui.clear();
  ui.textAnswers = {sample};
  // The same file a second time is refused with the check box and adds nothing.
  f.Import();
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, kRainImportCheckTitle);
  EXPECT_EQ(Ids(127), (std::vector<std::string>{"ancienne", "Orage_0708"}));
  // The import was one edit: one undo takes its record and its file back.
  ASSERT_TRUE(canvas.Undo());
  EXPECT_EQ(Ids(127), std::vector<std::string>{"ancienne"});
}

// From the same sample, the PPHY library imports only the PPHY block: one record with NbPt 3, X2
// 15 and Y2 60, and FileSpec only on that record.
TEST_F(PluImportTest, TheHyetographImportFillsTheFileOfItsOwnRecordsOnly) {
  const QString sample = QFileInfo(kPluSample).absoluteFilePath();
  const canvas::Handle older = Rain(128, "ancien");
  frmPluImport& f = Open("PPHY", 128);
  ui.textAnswers = {sample};
  f.Import();
  EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("ok une pluie a été importée.")});
  const auto made = canvas.FindAllByTag("Id", "Hyeto_Ecole");
  ASSERT_EQ(made.size(), 1u);
  EXPECT_EQ(TagOf(made[0], "NbPt"), "3");
  EXPECT_EQ(TagOf(made[0], "X2"), "15");
  EXPECT_EQ(TagOf(made[0], "Y2"), "60");
  EXPECT_EQ(TagOf(made[0], "FileSpec"), sample.toStdString());
  EXPECT_EQ(TagOf(older, "FileSpec"), "<no tag>");
  EXPECT_EQ(Column(3), (QStringList{"", sample}));
  EXPECT_EQ(f.Grid().Format(2, 2).backColour, kImportedRowColour);
}

// Only boxes with the program's title are gathered. A file without a header of the keyword shows
// no box at all. A rain named twice, differing only in case, shows no plain box and is refused by
// the check box tested after the loop.
TEST_F(PluImportTest, ImportBoxesCountTheRainsAndRefuseEmptyOrDoubleFiles) {
  struct Case {
    const char* what;
    QByteArray bytes;
    QStringList boxes;
    std::vector<std::string> ids;
  };
  const Case cases[] = {
      {"two rains", "PR 'ev1'\r\n1 0\r\nPR 'ev2'\r\n1 0\r\n",
       {"ok 2 pluies ont été importées."}, {"ev1", "ev2"}},
      {"an empty file", "", {"attention le fichier des pluies est vide."}, {}},
      {"no header of the keyword: nothing said", "PPHY 'h'\r\n", {}, {}},
      {"one rain named twice", "PR 'ev1'\r\nPR 'EV1'\r\n", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    canvas.Clear();
    ui.clear();
    const QString path = dir.path() + QStringLiteral("/pluies.txt");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(c.bytes);
    file.close();
    frmPluImport& f = Open("PR", 127);
    ui.textAnswers = {path};
    f.Import();
    QStringList plain;
    for (const auto& box : ui.boxes())
      if (box.title == ui::kProgramTitle) plain << box.text;
    EXPECT_EQ(plain, c.boxes);
    EXPECT_EQ(Ids(127), c.ids);
  }
  // A file named twice is refused with the box of the check.
  EXPECT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, kRainImportCheckTitle);
  // Cancelled: nothing.
  ui.clear();
  ui.textAnswers = {std::nullopt};
  // form is the last opened form, so this calls Import on it; with the dialog cancelled, no box is
  // shown.
  form->Import();
  EXPECT_TRUE(ui.boxes().empty());
}

}  // namespace
}  // namespace ombreval::rain
