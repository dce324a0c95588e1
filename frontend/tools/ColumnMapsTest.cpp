#include "tools/ColumnMaps.h"
#include "tools/ColumnMapWindow.h"

#include "core/files/TextFiles.h"
#include "platform/grid/GridGestures.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace ombreval::tools {
namespace {

QByteArray Bytes(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

struct ColumnMaps : ::testing::Test {
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
  QTemporaryDir dir;
  grid::GridModel grid{1, 0};

  QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
  void Write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  }
  QStringList Cells(const ColumnMapForm& form) const {
    QStringList cells;
    for (int r = 1; r <= form.RowCount(); ++r) cells << grid.Text(1, r);
    return cells;
  }
  // The nodes' column map "Noeuds.Fld" holding "4\n1\n", its window shown and active, the keys
  // typed in its second cell (column of "Coord. X") and not yet validated; null when the window
  // never gets the keyboard.
  std::unique_ptr<frmParamImport> OpenNodesMapTyping(const char* keys) {
    int argc = 0;
    if (QApplication::instance() == nullptr) new QApplication(argc, nullptr);
    const QString map = Path("Noeuds.Fld");
    Write(map, "4\n1\n");
    ctx.handOver.path = map;
    ctx.handOver.answer = -1;
    auto dialog = std::make_unique<frmParamImport>(ctx, ColumnMapKind::Nodes);
    dialog->show();
    dialog->activateWindow();
    if (!QTest::qWaitForWindowActive(dialog.get())) return nullptr;
    grid::gestures::ClickCell(dialog->GridView(), 1, 2);
    grid::gestures::Keys(dialog->GridView(), QString::fromLatin1(keys));
    return dialog;
  }
};

TEST_F(ColumnMaps, EachDialogHasItsCaptionAndRows) {
  struct Case {
    ColumnMapKind kind;
    const char* name;
    const char* caption;
    int rows;
    const char* row6;  // "" when the dialog has fewer rows
    const char* last;
  };
  const std::vector<Case> cases = {
      {ColumnMapKind::Catchments, "frmParamBV2Import", "Import des BV", 7,
       "Pente du cheminnement", "Coef. d'imperméabilisation"},
      {ColumnMapKind::Nodes, "frmParamNod2Import", "Import des noeuds", 4, "", "Coord. Z  (tn)"},
      {ColumnMapKind::ClosedPipes, "frmParamCI_PF2Import", "Import des CI ou PF", 11,
       "Diamètre ou Id. Section", "Surface réseau amont"},
      {ColumnMapKind::OpenPipes, "frmParamPO2Import", "Import des PO", 11, "Id. Section",
       "Coef. Strickler du lit majeur"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.caption);
    ctx.handOver.path = Path("absent.Fld");
    ColumnMapForm form(ctx, grid, c.kind);
    form.Load();
    EXPECT_EQ(ColumnMapDialogName(c.kind), QString::fromLatin1(c.name));
    EXPECT_EQ(form.Caption(), QString::fromUtf8(c.caption));
    EXPECT_EQ(form.RowCount(), c.rows);
    EXPECT_EQ(grid.MaxRows(), c.rows);
    EXPECT_EQ(grid.Text(0, 0), QStringLiteral("Paramètre"));
    EXPECT_EQ(grid.Text(1, 0), QStringLiteral("Numéro de colonne"));
    if (c.rows >= 6) {
      EXPECT_EQ(grid.Text(0, 6), QString::fromUtf8(c.row6));
    }
    EXPECT_EQ(grid.Text(0, c.rows), QString::fromUtf8(c.last));
    EXPECT_EQ(grid.ActiveRow(), 1);
    EXPECT_EQ(grid.ActiveCol(), 1);
  }
}

TEST_F(ColumnMaps, FirstImportShowsEmptyCellsAndOkWritesZeros) {
  const QString map = Path("Reseau.Fld");
  ctx.handOver.path = map;
  ColumnMapForm form(ctx, grid, ColumnMapKind::Nodes);
  form.Load();
  EXPECT_EQ(Cells(form), QStringList({"", "", "", ""}));
  form.Ok();
  EXPECT_EQ(ctx.handOver.answer, 4);
  EXPECT_EQ(Bytes(map), QByteArray("0\r\n0\r\n0\r\n0\r\n"));
  // Every value absent.
  ColumnMap read;
  EXPECT_EQ(imp_ReadFldFile(map, read), 99);
  EXPECT_EQ(read.entries, (std::vector<std::int16_t>{0, 99, 99, 99, 99}));
}

// The cells show the map's lines as read; "&Ok" writes whole columns only: a column the file
// held as "2.5" is named, not written back as the column it once stood for.
TEST_F(ColumnMaps, AMapFileFillsTheCellsInOrderAndOkWritesWholeColumnsOnly) {
  const QString map = Path("Reseau.Fld");
  // Blank lines are passed over; the fifth row of a four-row dialog is dropped.
  Write(map, "  3 \r\n\r\n2.5\n   \n1\n");
  ctx.handOver.path = map;
  ColumnMapForm form(ctx, grid, ColumnMapKind::Nodes);
  form.Load();
  EXPECT_EQ(Cells(form), QStringList({"3", "2.5", "1", ""}));
  EXPECT_FALSE(form.Ok());
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Coord. X, colonne 'Numéro de colonne'\r"
                                               "2.5 : la cellule ne garde qu'un nombre entier"));
  EXPECT_EQ(ctx.handOver.answer, 0);
  EXPECT_EQ(Bytes(map), QByteArray("  3 \r\n\r\n2.5\n   \n1\n"));
  grid.SetText(1, 2, QStringLiteral("2"));
  grid.SetText(1, 4, QStringLiteral(" 4"));
  EXPECT_TRUE(form.Ok());
  EXPECT_EQ(Bytes(map), QByteArray("3\r\n2\r\n1\r\n4\r\n"));
  EXPECT_EQ(ctx.handOver.answer, 4);
}

TEST_F(ColumnMaps, CancelWritesNothing) {
  const QString map = Path("Reseau.Fld");
  Write(map, "1\n2\n");
  ctx.handOver.path = map;
  ctx.handOver.answer = 5;
  ColumnMapForm form(ctx, grid, ColumnMapKind::Catchments);
  form.Load();
  grid.SetText(1, 1, QStringLiteral("7"));
  form.Cancel();
  EXPECT_EQ(ctx.handOver.answer, 0);
  EXPECT_EQ(Bytes(map), QByteArray("1\n2\n"));
}

TEST_F(ColumnMaps, AMapThatCannotBeWrittenIsNamedAndAnswersZero) {
  const QString map = Path("nowhere/Reseau.Fld");
  ctx.handOver.path = map;
  ColumnMapForm form(ctx, grid, ColumnMapKind::Nodes);
  form.Load();
  form.Ok();
  EXPECT_EQ(ctx.handOver.answer, 0);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("écriture impossible du fichier ") + map);
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Import des noeuds"));
}

TEST_F(ColumnMaps, MapLinesReadAsColumns) {
  struct Case {
    QStringList lines;
    std::vector<std::int16_t> entries;  // from entry 1
    std::int16_t highest;
  };
  const std::vector<Case> cases = {
      // Halves to the even neighbour, 0 absent, blank lines passed over.
      {{"2.5", "3.5", "0", "", "  "}, {2, 4, 99}, 99},
      {{" 7 ", "1"}, {7, 1}, 7},
      // Below 1 or beyond 16 bits, or no number: no table field has it.
      {{"-3", "0.4", "abc", "40000", "12"}, {99, 99, 99, 99, 12}, 99},
      {{"", " "}, {}, -999},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lines.join(QLatin1Char('|')).toStdString());
    ColumnMap map;
    EXPECT_EQ(ReadColumnMapLines(c.lines, map), c.highest);
    std::vector<std::int16_t> expected{0};
    expected.insert(expected.end(), c.entries.begin(), c.entries.end());
    EXPECT_EQ(map.entries, expected);
    EXPECT_EQ(map[static_cast<int>(c.entries.size()) + 1], ColumnMap::kAbsent);
  }
  ColumnMap missing;
  EXPECT_EQ(imp_ReadFldFile(Path("absent.Fld"), missing), -999);
  EXPECT_EQ(missing.Count(), 0);
}

TEST_F(ColumnMaps, AskColumnMapStopsOnCancelEmptyOrUnreadableMaps) {
  const QString map = Path("t.Fld");
  ColumnMap read;
  // Cancelled: nothing read.
  EXPECT_FALSE(AskColumnMap(ctx, ColumnMapKind::Nodes, map,
                            [&](ColumnMapKind) { ctx.handOver.answer = 0; }, read));
  EXPECT_EQ(ctx.handOver.path, map);
  // Answered, but the file is gone: a box naming it.
  EXPECT_FALSE(AskColumnMap(ctx, ColumnMapKind::Nodes, map,
                            [&](ColumnMapKind) { ctx.handOver.answer = 4; }, read));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Lecture impossible du fichier ") + map);
  // An empty map.
  Write(map, "\r\n");
  EXPECT_FALSE(AskColumnMap(ctx, ColumnMapKind::Nodes, map,
                            [&](ColumnMapKind) { ctx.handOver.answer = 4; }, read));
  // The dialog of the kind, answered.
  ColumnMapKind shown = ColumnMapKind::Catchments;
  EXPECT_TRUE(AskColumnMap(ctx, ColumnMapKind::OpenPipes, map,
                           [&](ColumnMapKind kind) {
                             shown = kind;
                             ColumnMapForm form(ctx, grid, kind);
                             form.Load();
                             grid.SetText(1, 2, QStringLiteral("5"));
                             form.Ok();
                           },
                           read));
  EXPECT_EQ(shown, ColumnMapKind::OpenPipes);
  EXPECT_EQ(read.Count(), 11);
  EXPECT_EQ(read[2], 5);
  EXPECT_EQ(read[1], 99);
}

TEST_F(ColumnMaps, TableLinesGiveFieldsByColumn) {
  struct Case {
    const char* line;
    const char* separator;
    QStringList fields;
  };
  const std::vector<Case> cases = {
      {"  \"n 12\"   1000  2000 35.2 ", " ", {"n 12", "1000", "2000", "35.2"}},
      {"\"N 1\",12.5,,\"rue, basse\", 7 ", ",", {"N 1", "12.5", "", "rue, basse", "7"}},
      {"a,b,", ",", {"a", "b"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const TableLine line(ctx, QString::fromUtf8(c.line), QString::fromLatin1(c.separator));
    EXPECT_EQ(line.Fields(), c.fields);
    EXPECT_EQ(line.FieldCount(), c.fields.size());
    EXPECT_EQ(line.Field(99), QString());
    EXPECT_FALSE(line.Has(static_cast<int>(c.fields.size()) + 1));
  }
  const TableLine numbers(ctx, QStringLiteral("12.5 abc 3e2x"), QStringLiteral(" "));
  EXPECT_EQ(numbers.Number(1), 12.5);
  EXPECT_EQ(numbers.Number(2), 0.0);
  EXPECT_EQ(numbers.Number(3), 300.0);
  EXPECT_EQ(numbers.Number(7), 0.0);
  EXPECT_TRUE(ui.boxes().empty());
  // No closing quote: the splitter's box, and a line without fields.
  const TableLine broken(ctx, QStringLiteral("\"N 1,12"), QStringLiteral(","));
  EXPECT_EQ(broken.FieldCount(), 0);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Un 2eme guillemet manque pour l'element N 1,12"));
}

TEST_F(ColumnMaps, TheWindowWritesOnOkAndCancelsWhenClosed) {
  int argc = 0;
  if (QApplication::instance() == nullptr) new QApplication(argc, nullptr);
  const QString map = Path("Reseau.Fld");
  Write(map, "4\n1\n");
  ctx.handOver.path = map;
  {
    frmParamImport dialog(ctx, ColumnMapKind::ClosedPipes);
    EXPECT_EQ(dialog.objectName(), QStringLiteral("frmParamCI_PF2Import"));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Import des CI ou PF"));
    EXPECT_EQ(dialog.OkButton()->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(dialog.CancelButton()->text(), QStringLiteral("&Annuler"));
    EXPECT_EQ(dialog.Grid().Text(1, 1), QStringLiteral("4"));
    dialog.Grid().SetText(1, 3, QStringLiteral("2"));
    dialog.OkButton()->click();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  EXPECT_EQ(ctx.handOver.answer, 11);
  EXPECT_TRUE(Bytes(map).startsWith("4\r\n1\r\n2\r\n0\r\n"));
  {
    frmParamImport dialog(ctx, ColumnMapKind::ClosedPipes);
    dialog.show();
    dialog.close();
  }
  EXPECT_EQ(ctx.handOver.answer, 0);
}

// A column typed and not yet validated (no Enter) is the one "&Ok" writes, clicked or pressed with
// Alt+O from the cell being typed; a decimal comma is the point. The close button and Escape
// cancel: nothing is written.
TEST_F(ColumnMaps, AColumnTypedIsWrittenByOkClickedOrPressed) {
  enum class Command { OkClicked, AltO, CloseButton, Escape };
  const struct {
    const char* name;
    const char* keys;
    Command command;
    int answer;
    QByteArray written;  // the map file afterwards
  } cases[] = {
      {"Ok clicked", "20", Command::OkClicked, 4, "4\r\n20\r\n0\r\n0\r\n"},
      {"Alt+O", "3", Command::AltO, 4, "4\r\n3\r\n0\r\n0\r\n"},
      {"close button", "6", Command::CloseButton, 0, "4\n1\n"},
      {"Escape", "6", Command::Escape, 0, "4\n1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::unique_ptr<frmParamImport> shown = OpenNodesMapTyping(c.keys);
    ASSERT_NE(shown, nullptr);
    frmParamImport& dialog = *shown;
    const QString map = Path("Noeuds.Fld");
    switch (c.command) {
      case Command::OkClicked: grid::gestures::ClickButton(*dialog.OkButton()); break;
      case Command::AltO: grid::gestures::PressAlt(dialog, 'o'); break;
      case Command::CloseButton: dialog.close(); break;
      case Command::Escape:
        // The first Escape leaves the cell being typed, the second the window.
        grid::gestures::Press(dialog, Qt::Key_Escape);
        grid::gestures::Press(dialog, Qt::Key_Escape);
        break;
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(ctx.handOver.answer, c.answer);
    EXPECT_EQ(Bytes(map), c.written);
  }
}

// A column is a whole number from 0 up: a text, a decimal (whose comma once made "3,5" column 4)
// or a negative number typed is named by "&Ok", clicked or pressed, with the row and the text;
// the window stays open on it and the map file is kept as it was.
TEST_F(ColumnMaps, AColumnThatIsNoWholeNumberIsNamedByOkAndNothingWritten) {
  const struct {
    const char* keys;
    bool altO;  // Alt+O from the cell being typed; else Ok clicked
    const char* why;
  } cases[] = {
      {"3,5", false, "3,5 : la cellule ne garde qu'un nombre entier"},
      {"abc", false, "\"abc\" n'est pas un nombre"},
      {"1,2,3", true, "\"1,2,3\" n'est pas un nombre"},
      {"1e999", false, "\"1e999\" n'est pas un nombre"},
      {"2abc", true, "\"2abc\" n'est pas un nombre"},
      {"-2", false, "-2 hors limites : de 0 à 32767"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.keys);
    ui.clear();
    const std::unique_ptr<frmParamImport> shown = OpenNodesMapTyping(c.keys);
    ASSERT_NE(shown, nullptr);
    frmParamImport& dialog = *shown;
    const QString map = Path("Noeuds.Fld");
    if (c.altO) {
      grid::gestures::PressAlt(dialog, 'o');
    } else {
      grid::gestures::ClickButton(*dialog.OkButton());
    }
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Import des noeuds"));
    EXPECT_EQ(ui.boxes()[0].text,
              QStringLiteral("Coord. X, colonne 'Numéro de colonne'\r") + QString::fromUtf8(c.why));
    EXPECT_EQ(ctx.handOver.answer, 0);
    EXPECT_EQ(Bytes(map), QByteArray("4\n1\n"));
    dialog.reject();
  }
}

}  // namespace
}  // namespace ombreval::tools
