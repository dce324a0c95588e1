/*
 * Tests drive GridModel without a display, each on its own model so no state passes between them:
 * rows grown by writes, how formats of whole rows, whole columns and single cells combine and move
 * with inserted or deleted rows, entries checked by cell type, -1 block bounds resolved, pastes
 * from the active cell with what they leave out, export text and its file bytes, and listeners
 * kept quiet while redraw is off.
 */
#include "platform/grid/GridModel.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::grid {
namespace {

TEST(GridModelTest, WritingPastTheLastRowGrowsTheGridButNotPastTheLastColumn) {
  GridModel g(3, 2);
  // Row 5 of a 2-row grid grows it to 5 rows, while column 4 of a 3-column grid is dropped and
  // reads back as "".
  g.SetText(2, 5, "x");
  EXPECT_EQ(g.MaxRows(), 5);
  EXPECT_EQ(g.Text(2, 5), "x");
  g.SetText(4, 1, "lost");
  EXPECT_EQ(g.MaxCols(), 3);
  EXPECT_EQ(g.Text(4, 1), "");
  EXPECT_EQ(g.DataRowCount(), 5);
  g.SetText(0, 0, "head");  // header cells are cells too
  EXPECT_EQ(g.Text(0, 0), "head");
}

TEST(GridModelTest, FormatsOfWholeRowsAndColumnsAndCellsCombine) {
  GridModel g(3, 4);
  g.SetNumberCell(2, -1, 3, 0.0, 10.0);  // column 2
  g.SetLocked(-1, 3, true);              // row 3
  g.SetBackColour(-1, -1, 0x00FFFF);     // every cell
  // At (2,3) the one-cell colour wins over the every-cell colour, while column 2's number type and
  // row 3's lock both still apply.
  g.SetBackColour(2, 3, 0x0000FF);       // one cell
  struct Case {
    int col, row;
    CellType type;
    bool locked;
    Colour back;
  };
  const Case cases[] = {{1, 1, CellType::Text, false, 0x00FFFF},
                        {2, 1, CellType::Number, false, 0x00FFFF},
                        {1, 3, CellType::Text, true, 0x00FFFF},
                        {2, 3, CellType::Number, true, 0x0000FF},
                        {3, 4, CellType::Text, false, 0x00FFFF}};
  for (const Case& c : cases) {
    const CellFormat f = g.Format(c.col, c.row);
    EXPECT_EQ(f.type, c.type) << c.col << "," << c.row;
    EXPECT_EQ(f.locked, c.locked) << c.col << "," << c.row;
    EXPECT_EQ(f.backColour, c.back) << c.col << "," << c.row;
  }
  // A row's cell formats move with the row.
  g.InsertRows(2);
  EXPECT_TRUE(g.Format(1, 4).locked);
  EXPECT_FALSE(g.Format(1, 3).locked);
  EXPECT_EQ(g.Format(2, 4).backColour, 0x0000FFu);
  // Deleting row 4 drops the formats it carried, and the count goes from 5 back to 4.
  g.DeleteRows(4);
  EXPECT_FALSE(g.Format(1, 4).locked);
  EXPECT_EQ(g.MaxRows(), 4);
}

TEST(GridModelTest, EntriesAreCheckedAgainstTheCellType) {
  GridModel g(5, 1);
  g.SetTextCell(1, -1, 4);
  g.SetNumberCell(2, -1, 2, -1.0, 100.0);
  g.SetComboCell(3, -1, "1: mode diagnostic\t2: mode dimensionnement");
  g.SetCheckBoxCell(4, -1);
  g.SetButtonCell(5, -1, "...");
  struct Case {
    int col;
    QString entry;
    bool accepted;
    QString stored;
  };
  // "12.345" has three decimals for a 2-decimal cell; "12.340" rounds to the same number and is
  // taken; a comma reads as the decimal point; "100.5" passes the maximum of 100.
  const Case cases[] = {
      {1, "abcdef", false, ""},       {1, "abcd", true, "abcd"},
      {2, "12.345", false, ""},         {2, "12,3", true, "12.30"},
      {2, "12.340", true, "12.34"},     {2, "abc", false, ""},
      {2, "100.5", false, ""},          {2, "-1", true, "-1.00"},
      {3, "2: mode dimensionnement", true, "2: mode dimensionnement"},
      {3, "3: autre", false, ""},
      {4, "1", true, "1"},              {4, "yes", false, ""},
      {5, "x", false, ""},
  };
  for (const Case& c : cases) {
    // Each case starts blank, so a refused entry shows "" rather than the previous case's text.
    g.SetText(c.col, 1, "");
    EXPECT_EQ(g.EnterText(c.col, 1, c.entry), c.accepted) << c.entry.toStdString();
    EXPECT_EQ(g.Text(c.col, 1), c.stored) << c.entry.toStdString();
  }
  // Column 1 last took "abcd"; once locked it keeps it and refuses "z".
  g.SetLocked(1, 1, true);
  EXPECT_FALSE(g.EnterText(1, 1, "z"));
  EXPECT_EQ(g.Text(1, 1), "abcd");
}

TEST(GridModelTest, BlocksOfMinusOneCoverAWholeRowOrColumn) {
  GridModel g(4, 6);
  g.SetSelection({{2, -1, 2, -1}, {-1, 3, -1, 3}});
  ASSERT_TRUE(g.IsBlockSelected());
  ASSERT_EQ(g.SelectionCount(), 2);
  // Column 2's block resolves to rows 1..6 and row 3's to columns 1..4 of this 4 x 6 grid.
  EXPECT_EQ(g.Resolved(g.Selection(0)), (Block{2, 1, 2, 6}));
  EXPECT_EQ(g.Resolved(g.Selection(1)), (Block{1, 3, 4, 3}));
}

TEST(GridModelTest, APastedBlockStartsAtTheActiveCellAndGrowsTheRows) {
  GridModel g(3, 2);
  g.SetLocked(3, 3, true);
  g.SetText(3, 3, "kept");
  g.SetActiveCell(2, 2);
  // A 3 x 2 block as a spreadsheet puts it on the clipboard: 2 columns, 3 rows.
  const Block written = g.Paste("1.5\t10\r\n2.5\t20\r\n3.5\t30\r\n");
  // From (2,2) the block spans columns 2-3 and rows 2-4, growing the grid to 4 rows; locked (3,3)
  // keeps "kept" instead of "20".
  EXPECT_EQ(written, (Block{2, 2, 3, 4}));
  EXPECT_EQ(g.MaxRows(), 4);
  const QString expected[3][2] = {{"1.5", "10"}, {"2.5", "kept"}, {"3.5", "30"}};
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 2; ++c) EXPECT_EQ(g.Text(2 + c, 2 + r), expected[r][c]);
  }
  // Columns past the last are dropped, and rows past the limit; both are told.
  QStringList leftOut;
  g.SetActiveCell(3, 1);
  // From (3,1), the last column, only "a" is written; "b" and "c" are reported under row 1's name,
  // which is now its first text cell holding a text, "a".
  EXPECT_EQ(g.Paste("a\tb\tc", nullptr, nullptr, &leftOut), (Block{3, 1, 3, 1}));
  EXPECT_EQ(g.Text(3, 1), "a");
  g.SetRowLimit(5);
  g.SetActiveCell(1, 4);
  // With the limit at 5, "4" and "5" fill rows 4-5, "6\t7" would be row 6 and is left out, and the
  // trailing empty line adds nothing; leftOut still holds the first paste's line.
  EXPECT_EQ(g.Paste("4\r\n5\r\n6\t7\r\n\r\n", nullptr, nullptr, &leftOut), (Block{1, 4, 1, 5}));
  EXPECT_EQ(g.MaxRows(), 5);
  EXPECT_EQ(leftOut, (QStringList{"a : \"b\", \"c\" au-delà de la dernière colonne",
                                  "ligne 6 : \"6\", \"7\" au-delà de la dernière ligne (5 lignes au plus)"}));
  EXPECT_EQ(GridModel::EntryRefusals({}, leftOut).split(u'\r').last(),
            QStringLiteral("Ce qui dépasse du tableau n'a pas été collé."));
  // A grid of fixed rows grows by no entry.
  g.SetFixedRows(true);
  EXPECT_FALSE(g.EnterText(1, 6, "x"));
  EXPECT_EQ(g.MaxRows(), 5);
}

TEST(GridModelTest, ExportWritesTabSeparatedLinesInWindows1252) {
  GridModel g(2, 2);
  g.SetText(0, 0, "header");  // not exported
  g.SetText(1, 1, "Débit");
  g.SetText(2, 1, "1.5");
  g.SetText(2, 2, "2");
  // Header row 0 is not exported, the blank (1,2) leaves an empty field before its tab, and each
  // line ends CR LF.
  EXPECT_EQ(g.ExportText(), QString("Débit\t1.5\r\n\t2\r\n"));
  QTemporaryDir dir;
  const QString path = dir.filePath("grille.txt");
  ASSERT_TRUE(g.ExportToFile(path));
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  // In Windows-1252 "é" is the single byte 0xE9.
  EXPECT_EQ(f.readAll(), QByteArray("D\xe9" "bit\t1.5\r\n\t2\r\n"));
}

TEST(GridModelTest, ViewsAreToldOfChangesOnlyWhileRedrawIsOn) {
  GridModel g(2, 2);
  int told = 0;
  g.AddListener([&](const GridChange&) { ++told; });
  g.SetRedraw(false);
  // Reset after SetRedraw(false), so only what follows is counted: the write and the insertion
  // reach no listener, and switching redraw on tells once.
  told = 0;
  g.SetText(1, 1, "a");
  g.InsertRows(1);
  EXPECT_EQ(told, 0);
  g.SetRedraw(true);
  EXPECT_EQ(told, 1);
}

}  // namespace
}  // namespace ombreval::grid
