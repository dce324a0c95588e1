#include "platform/grid/GridWidget.h"
#include "platform/ui/TestApplication.h"

#include "platform/grid/GridGestures.h"
#include "platform/grid/TestPrinting.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLabel>
#include <QSignalSpy>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <optional>
#include <vector>

namespace ombreval::grid {
namespace {

// The widget shown at its size and given the keyboard, as a user's window is.
bool ShowActive(QWidget& widget, int width, int height) {
  widget.resize(width, height);
  widget.show();
  widget.activateWindow();
  return QTest::qWaitForWindowActive(&widget);
}

using ui::testing::App;

class GridWidgetTest : public ::testing::Test {
 protected:
  GridWidgetTest() {
    model.SetText(1, 0, "Id");
    model.SetNumberCell(2, -1, 2, 0.0, 100.0);
    model.SetCheckBoxCell(3, -1);
    model.SetButtonCell(4, -1, "...");
    model.SetColWidth(1, 1500);
    model.SetRowHeight(-1, 300);
    widget.resize(600, 300);
    widget.show();
  }
  void Click(int col, int row) {
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, widget.CellRect(col, row).center());
  }
  void DoubleClick(int col, int row) {
    const QPoint at = widget.CellRect(col, row).center();
    QTest::mouseClick(widget.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget.viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget.viewport(), Qt::LeftButton, {}, at);
  }
  QApplication& app = App();
  ui::ScriptedUserInterface ui;
  GridModel model{4, 3};
  GridWidget widget{model, &ui};
};

TEST_F(GridWidgetTest, TheTableShowsTheModel) {
  QAbstractItemModel* table = widget.model();
  EXPECT_EQ(table->rowCount(), 3);
  EXPECT_EQ(table->headerData(0, Qt::Horizontal).toString(), "Id");
  EXPECT_EQ(table->headerData(1, Qt::Horizontal).toString(), "B");
  EXPECT_EQ(widget.horizontalHeader()->sectionSize(0), 100);  // 1500 twips
  EXPECT_EQ(widget.verticalHeader()->sectionSize(0), 20);
  model.SetText(2, 5, "7.00");  // the table grows with the model
  EXPECT_EQ(table->rowCount(), 5);
  EXPECT_EQ(table->index(4, 1).data().toString(), "7.00");
  EXPECT_EQ(table->index(0, 3).data().toString(), "...");
  model.SetLocked(1, 1, true);
  EXPECT_FALSE(table->flags(table->index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(GridWidgetTest, GesturesBecomeChangesAndEvents) {
  QSignalSpy changed(&widget, &GridWidget::cellChanged);
  QSignalSpy button(&widget, &GridWidget::buttonClicked);
  QSignalSpy clicked(&widget, &GridWidget::cellClicked);
  QAbstractItemModel* table = widget.model();
  EXPECT_TRUE(table->setData(table->index(0, 1), "12.5", Qt::EditRole));
  EXPECT_FALSE(table->setData(table->index(1, 1), "500", Qt::EditRole));  // out of range
  EXPECT_EQ(model.Text(2, 1), "12.50");
  EXPECT_TRUE(table->setData(table->index(0, 2), Qt::Checked, Qt::CheckStateRole));
  EXPECT_EQ(model.Text(3, 1), "1");
  EXPECT_EQ(changed.count(), 2);

  Click(4, 2);
  ASSERT_EQ(button.count(), 1);
  EXPECT_EQ(button[0][0].toInt(), 4);
  EXPECT_EQ(button[0][1].toInt(), 2);
  EXPECT_GE(clicked.count(), 1);
  EXPECT_EQ(model.ActiveCol(), 4);
  EXPECT_EQ(model.ActiveRow(), 2);
}

// A title written repaints its own header section only: a form that numbers thousands of rows
// must not have the header walk every section for each number it writes.
TEST_F(GridWidgetTest, ATitleWrittenChangesItsOwnHeaderSection) {
  model.SetMaxRows(200);
  QAbstractItemModel* table = widget.model();
  const struct {
    int col;
    int row;
    Qt::Orientation orientation;
    int section;
  } cases[] = {{0, 150, Qt::Vertical, 149}, {3, 0, Qt::Horizontal, 2}};
  for (const auto& c : cases) {
    QSignalSpy headers(table, &QAbstractItemModel::headerDataChanged);
    model.SetText(c.col, c.row, "T");
    ASSERT_EQ(headers.count(), 1) << c.col << "," << c.row;
    EXPECT_EQ(headers[0][0].value<Qt::Orientation>(), c.orientation);
    EXPECT_EQ(headers[0][1].toInt(), c.section);
    EXPECT_EQ(headers[0][2].toInt(), c.section);
    EXPECT_EQ(table->headerData(c.section, c.orientation).toString(), "T");
  }
  QSignalSpy headers(table, &QAbstractItemModel::headerDataChanged);
  model.SetText(2, 5, "1.00");  // a cell and a format leave the titles alone
  model.SetBackColour(-1, 7, 0x00FFFF);
  EXPECT_EQ(headers.count(), 0);
}

// A number loaded as text shows with the cell's decimals; the text itself is kept whole.
TEST_F(GridWidgetTest, NumberCellsShowTheirDecimals) {
  QAbstractItemModel* table = widget.model();
  const struct {
    const char* text;
    const char* shown;
  } rows[] = {{"188.202550460357", "188.20"}, {"50", "50.00"}, {"", ""}, {"abc", "abc"}};
  for (const auto& r : rows) {
    model.SetText(2, 2, QString::fromLatin1(r.text));
    EXPECT_EQ(table->index(1, 1).data().toString(), QString::fromLatin1(r.shown)) << r.text;
    EXPECT_EQ(model.Text(2, 2), QString::fromLatin1(r.text));
  }
  model.SetText(1, 2, "188.202550460357");  // a text cell shows its text
  EXPECT_EQ(table->index(1, 0).data().toString(), "188.202550460357");
}

TEST_F(GridWidgetTest, LeavingACellCanBeRefused) {
  model.SetActiveCell(1, 1);
  bool refuse = true;
  QObject::connect(&widget, &GridWidget::leaveCell,
                   [&](int, int, int, int, bool* cancel) { *cancel = refuse; });
  Click(1, 3);
  EXPECT_EQ(model.ActiveRow(), 1);
  EXPECT_EQ(widget.currentIndex().row(), 0);
  refuse = false;
  Click(1, 3);
  EXPECT_EQ(model.ActiveRow(), 3);
}

TEST_F(GridWidgetTest, CtrlVPastesTheClipboardAndBlocksReachTheModel) {
  model.SetActiveCell(1, 2);
  ui.setClipboardText("a\t1\r\nb\t2\r\nc\t3\r\n");
  QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(model.MaxRows(), 4);
  EXPECT_EQ(model.Text(1, 4), "c");
  EXPECT_EQ(model.Text(2, 3), "2.00");  // as typed: the number cell's decimals

  // A value copied from a sheet written with a decimal comma keeps its decimals.
  model.SetActiveCell(2, 1);
  ui.setClipboardText("6,5\r\n");
  QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(model.Text(2, 1), "6.50");

  // Values a number cell refuses leave it as it was and are told in one box, each cell and why;
  // the others are pasted.
  ui.clear();
  model.SetActiveCell(1, 1);
  ui.setClipboardText("a\t150\t1\r\nb\t-5\t0\r\nc\tabc\t1\r\n");
  QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(model.Text(2, 1), "6.50");
  EXPECT_EQ(model.Text(1, 3), "c");
  EXPECT_EQ(model.Text(3, 2), "0");
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
  EXPECT_EQ(ui.boxes()[0].text,
            QStringLiteral("a : 150 hors limites : de 0.00 à 100.00\r"
                           "b : -5 hors limites : de 0.00 à 100.00\r"
                           "c : \"abc\" n'est pas un nombre\r"
                           "Ces cellules gardent leur valeur."));

  widget.clearSelection();
  widget.selectColumn(1);
  ASSERT_EQ(model.SelectionCount(), 1);
  EXPECT_EQ(model.Selection(0), (Block{2, -1, 2, -1}));
  widget.clearSelection();
  EXPECT_FALSE(model.IsBlockSelected());
}

// A value pasted into a cell of any kind that does not take it (a text too long for its cell, no
// entry of the list, a locked cell, a check box given other than 1 or 0) is named in the paste's
// box, and the cell keeps its former value: nothing is cut or dropped unsaid. A locked cell given
// its own value, and a value the cell takes, are no refusal.
TEST(GridPasteTest, EveryKindOfCellNamesTheValueItDidNotTake) {
  App();
  GridModel model(2, 5);
  model.SetTextCell(1, -1, 40);
  model.SetLocked(1, -1, true);
  const char* captions[] = {"Identificateur (16 car. maxi)", "Fonction de production",
                            "Tc (mn)", "Actif", "Nom"};
  for (int r = 1; r <= 5; ++r) model.SetText(1, r, QString::fromUtf8(captions[r - 1]));
  model.SetTextCell(2, 1, 16);
  model.SetComboCell(2, 2, "Horton\tSCS");
  model.SetNumberCell(2, 3, 2, 0.0, 1000.0);
  model.SetLocked(2, 3, true);
  model.SetCheckBoxCell(2, 4);
  model.SetTextCell(2, 5, 16);
  const QString former[] = {"BV_1", "SCS", "12.50", "1", "Nord"};
  ui::ScriptedUserInterface ui;
  GridWidget widget(model, &ui);
  widget.resize(600, 300);
  widget.show();
  struct Case {
    int row;
    const char* pasted;
    const char* told;  // the box's line; empty: taken or no refusal, no box
    const char* kept;  // the cell's text after the paste
  };
  const Case cases[] = {
      {1, "BV_NOM_TRES_LONG_22",
       "Identificateur (16 car. maxi) : \"BV_NOM_TRES_LONG_22\" : 19 caractères, la cellule en "
       "garde 16",
       "BV_1"},
      {1, "BV_NOM_TRES_LONG", "", "BV_NOM_TRES_LONG"},
      {2, "abc", "Fonction de production : \"abc\" n'est pas dans la liste", "SCS"},
      {2, "Horton", "", "Horton"},
      {3, "30", "Tc (mn) : \"30\" : cellule non modifiable", "12.50"},
      {3, "12,5", "", "12.50"},
      {4, "oui", "Actif : \"oui\" : la case prend 1 ou 0", "1"},
      {5, "Sud", "", "Sud"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pasted);
    for (int r = 1; r <= 5; ++r) model.SetText(2, r, former[r - 1]);
    ui.clear();
    model.SetActiveCell(2, c.row);
    ui.setClipboardText(QString::fromUtf8(c.pasted) + "\r\n");
    QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(model.Text(2, c.row), QString::fromUtf8(c.kept));
    if (*c.told == '\0') {
      EXPECT_TRUE(ui.boxes().empty());
      continue;
    }
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(ui.boxes()[0].text,
              QString::fromUtf8(c.told) + QStringLiteral("\rLa cellule garde sa valeur."));
  }
}

// What is typed reaches the cell whole, and the cell takes it or refuses it by the rule of a
// paste: a number cell takes the number typed, or refuses the text with the grid's box and keeps
// its value (a key dropped without a word kept "1e999" as 1999, "1,2,3" as 1.23); a text cell
// refuses a text longer than it keeps the same way, rather than cut it. So whether the typing
// ends with Enter or with Tab.
TEST(GridWidgetKeys, WhatIsTypedReachesTheCellWholeAndIsTakenOrRefusedWithTheBox) {
  App();
  struct Case {
    int col;
    QString typed;
    std::optional<double> taken;  // number cells; none: refused
    bool textTaken;               // text cells
  };
  std::vector<Case> cases;
  for (const gestures::TypedNumberCase& c : gestures::TypedNumberCases())
    cases.push_back({2, QString::fromLatin1(c.typed), c.taken, false});
  cases.push_back({1, QStringLiteral("Montana_de_Lyon_Bron_1"), std::nullopt, false});  // 22 > 16
  cases.push_back({1, QStringLiteral("Montana_Lyon_16c"), std::nullopt, true});
  GridModel model(2, 2);
  model.SetText(1, 0, QStringLiteral("Identificateur"));
  model.SetText(2, 0, QStringLiteral("Coefficient a"));
  model.SetTextCell(1, -1, 16);
  model.SetNumberCell(2, -1, 4, -99999999.0, 99999999.0);
  ui::ScriptedUserInterface ui;
  GridWidget grid(model, &ui);
  ASSERT_TRUE(ShowActive(grid, 500, 200));
  for (const char* end : {"\r", "\t"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.typed.toStdString() + (*end == '\r' ? " Enter" : " Tab"));
      model.SetText(1, 1, QStringLiteral("Mont1"));
      model.SetText(2, 1, QStringLiteral("5.9000"));
      const QString before = model.Text(c.col, 1);
      const QString why = model.EntryRefusal(c.col, 1, c.typed);
      ui.clear();
      gestures::ClickCell(grid, c.col, 1);
      gestures::Keys(grid, c.typed + QLatin1String(end));
      QApplication::processEvents();
      if (c.col == 2 && c.taken) {
        EXPECT_EQ(WholeTypedNumber(model.Text(2, 1)), c.taken);
        EXPECT_TRUE(ui.boxes().empty());
      } else if (c.textTaken) {
        EXPECT_EQ(model.Text(1, 1), c.typed);
        EXPECT_TRUE(ui.boxes().empty());
      } else {
        EXPECT_EQ(model.Text(c.col, 1), before);
        ASSERT_EQ(ui.boxes().size(), 1u);
        EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
        // The box of a paste's refusal: the cell, the text whole and why.
        EXPECT_FALSE(why.isEmpty());
        EXPECT_EQ(ui.boxes()[0].text, why);
        EXPECT_TRUE(ui.boxes()[0].text.contains(c.typed));
      }
      // The same text pasted is taken or refused alike.
      model.SetText(1, 1, QStringLiteral("Mont1"));
      model.SetText(2, 1, QStringLiteral("5.9000"));
      ui.clear();
      model.SetActiveCell(c.col, 1);
      ui.setClipboardText(c.typed);
      QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(ui.boxes().empty(), c.taken.has_value() || c.textTaken);
    }
  }
}

// The cell clicked is the cell typed into: a key that cannot open the cell clicked (a locked one)
// never moves the active cell to another row whose text begins with the letters typed, so that
// the keys after it never land there (a name typed replaced the last row's, "C_EXUTOIRE").
TEST(GridWidgetKeys, KeysTypedOnACellThatTakesNoneMoveNothing) {
  App();
  GridModel model(2, 7);
  const char* names[] = {"C_AMONT", "C_ARRIVEE", "C_CONTINU", "C_VERS_BASSIN", "C_FUITE",
                         "C_SURVERSE", "C_EXUTOIRE"};
  for (int r = 1; r <= 7; ++r) {
    model.SetText(1, r, QString::fromLatin1(names[r - 1]));
    model.SetText(2, r, QStringLiteral("E%1").arg(r));
  }
  model.SetLocked(1, 1, true);
  model.SetLocked(2, 1, true);
  GridWidget grid(model);
  ASSERT_TRUE(ShowActive(grid, 400, 300));
  for (const int col : {1, 2}) {
    SCOPED_TRACE(col);
    gestures::ClickCell(grid, col, 1);
    gestures::Keys(grid, col == 1 ? QStringLiteral("C_EXUTOIRE_2") : QStringLiteral("E7x"));
    EXPECT_EQ(model.ActiveRow(), 1);
    for (int r = 1; r <= 7; ++r) {
      EXPECT_EQ(model.Text(1, r), QString::fromLatin1(names[r - 1])) << r;
      EXPECT_EQ(model.Text(2, r), QStringLiteral("E%1").arg(r)) << r;
    }
  }
}

// Every text typed that a cell does not take is told in the grid's box naming the cell and the
// text: a number too small for a double (told "trop de décimales" where it has none too many), a
// text typed in a list that none of its entries begins with (the list kept its entry without a
// word, where a paste of it was refused), a key typed on a locked cell or a button (it went
// nowhere unsaid). The characters typed in a list pick the entry they begin.
TEST(GridWidgetKeys, EveryTextACellDoesNotTakeIsToldNamingCellAndText) {
  App();
  const struct {
    const char* name;
    int row;
    const char* keys;
    const char* told;  // the box; empty: none
    const char* kept;
  } cases[] = {
      {"a number too small", 1, "1e-999\r",
       "Débit, colonne 'Valeur'\r1e-999 : nombre trop petit pour être gardé, il serait lu 0\r"
       "La cellule garde sa valeur.",
       "2.50"},
      {"no entry of the list", 2, "Autre\r",
       "Forme, colonne 'Valeur'\r\"Autre\" n'est pas dans la liste\rLa cellule garde sa valeur.",
       "Ovo"},
      {"an entry begun", 2, "fo\r", "", "Fosse"},
      {"a locked cell", 3, "7",
       "Tc, colonne 'Valeur'\r\"7\" : cellule non modifiable\rLa cellule garde sa valeur.", "12"},
      {"a button", 4, "x",
       "Courbe, colonne 'Valeur'\r\"x\" : cellule non modifiable\rLa cellule garde sa valeur.",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridModel model(2, 4);
    model.SetText(2, 0, QStringLiteral("Valeur"));
    const char* captions[] = {"Débit", "Forme", "Tc", "Courbe"};
    for (int r = 1; r <= 4; ++r) model.SetText(1, r, QString::fromUtf8(captions[r - 1]));
    model.SetLocked(1, -1, true);
    model.SetNumberCell(2, 1, 2, 0.0, 100.0);
    model.SetText(2, 1, QStringLiteral("2.50"));
    model.SetComboCell(2, 2, QStringLiteral("Ovo\tFosse\tCircu"));
    model.SetText(2, 2, QStringLiteral("Ovo"));
    model.SetText(2, 3, QStringLiteral("12"));
    model.SetLocked(2, 3, true);
    model.SetButtonCell(2, 4, QStringLiteral("..."));
    ui::ScriptedUserInterface ui;
    GridWidget grid(model, &ui);
    ASSERT_TRUE(ShowActive(grid, 400, 200));
    gestures::ClickCell(grid, 2, c.row);
    gestures::Keys(grid, QString::fromUtf8(c.keys));
    QApplication::processEvents();
    EXPECT_EQ(model.Text(2, c.row), QString::fromUtf8(c.kept));
    if (*c.told == '\0') {
      EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text.toStdString();
    } else {
      EXPECT_EQ(ui.boxes().size(), 1u) << "told without a word";
      if (!ui.boxes().empty()) {
        EXPECT_EQ(ui.boxes()[0].title, QStringLiteral("Erreur de saisie"));
        EXPECT_EQ(ui.boxes()[0].text, QString::fromUtf8(c.told));
      }
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A cell with a reader of its own takes, typed or pasted, what its reader takes and keeps what
// the reader says, and refuses with the grid's box, naming the cell, what the reader refuses.
TEST(GridWidgetKeys, ACellWithItsOwnReadingTakesItsOwnForms) {
  App();
  GridModel model(1, 3);
  model.SetText(1, 0, QStringLiteral("Taux"));
  model.SetNumberCell(1, -1, 0, -100.0, 100.0);
  model.SetCellReader(1, -1, [](const QString& given) {
    QString number = given.trimmed();
    if (!number.endsWith(u'%')) return CellReading{{}, QStringLiteral("sans %")};
    number.chop(1);
    return CellReading{QString::number(std::round(*WholeTypedNumber(number))), {}};
  });
  ui::ScriptedUserInterface ui;
  GridWidget grid(model, &ui);
  ASSERT_TRUE(ShowActive(grid, 300, 200));
  gestures::ClickCell(grid, 1, 1);
  gestures::Keys(grid, QStringLiteral("90%\r"));
  EXPECT_EQ(model.Text(1, 1), QStringLiteral("90"));
  gestures::Keys(grid, QStringLiteral("90\r"));
  EXPECT_EQ(model.Text(1, 2), QString());
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("ligne 2, colonne 'Taux'\rsans %\rLa cellule garde sa valeur."));
  ui.clear();
  model.SetActiveCell(1, 2);
  ui.setClipboardText(QStringLiteral("12.4%\r\n\r\n"));
  QTest::keyClick(&grid, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(model.Text(1, 2), QStringLiteral("12"));
  EXPECT_TRUE(ui.boxes().empty());
  EXPECT_TRUE(model.EnterText(1, 3, QStringLiteral(" ")));  // a blank is blank before any reader
  EXPECT_EQ(model.Text(1, 3), QString());
}

// Ctrl+V in a list cell just clicked open, its drop-down shown or not, is the grid's paste as on
// any other cell (the list took the key for a search among its entries, and nothing was pasted):
// the list closes, the values are pasted from the cell down, those refused are told.
TEST(GridWidgetKeys, CtrlVInAListJustOpenedIsTheGridsPaste) {
  App();
  const struct {
    const char* name;
    bool dropDown;
    const char* pasted;
    const char* first;   // the list cell's text afterwards
    const char* second;  // the cell below
    bool told;
  } cases[] = {
      {"the list open in its cell", false, "Fosse\r\nCircu\r\n", "Fosse", "Circu", false},
      {"its drop-down shown", true, "Fosse\r\nCircu\r\n", "Fosse", "Circu", false},
      {"a value not in the list", true, "Autre\r\n", "Ovo", "Ovo", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridModel model(2, 2);
    model.SetText(1, 1, QStringLiteral("Forme"));
    model.SetComboCell(2, -1, QStringLiteral("Ovo\tFosse\tCircu"));
    model.SetText(2, 1, QStringLiteral("Ovo"));
    model.SetText(2, 2, QStringLiteral("Ovo"));
    ui::ScriptedUserInterface ui;
    GridWidget grid(model, &ui);
    ASSERT_TRUE(ShowActive(grid, 400, 200));
    QComboBox* list = gestures::OpenListCell(grid, 2, 1);
    ASSERT_NE(list, nullptr);
    if (c.dropDown) {
      list->showPopup();
      ASSERT_TRUE(list->view()->isVisible());
    }
    ui.setClipboardText(QString::fromLatin1(c.pasted));
    QTest::keyClick(c.dropDown ? static_cast<QWidget*>(list->view()) : list, Qt::Key_V,
                    Qt::ControlModifier);
    QApplication::processEvents();
    EXPECT_EQ(model.Text(2, 1), QString::fromLatin1(c.first));
    EXPECT_EQ(model.Text(2, 2), QString::fromLatin1(c.second));
    EXPECT_EQ(gestures::OpenList(grid), nullptr);
    ASSERT_EQ(ui.boxes().size(), c.told ? 1u : 0u);
    if (c.told) {
      EXPECT_TRUE(ui.boxes()[0].text.contains(QStringLiteral("n'est pas dans la liste")));
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The test's hands type what a French user types: a name with accented letters reaches the
// cell whole.
TEST_F(GridWidgetTest, TheTestsKeysTypeAccentedLetters) {
  widget.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&widget));
  gestures::ClickCell(widget, 1, 2);
  gestures::Keys(widget, QStringLiteral("Clos_Été à l'Îlot\r"));
  EXPECT_EQ(model.Text(1, 2), QStringLiteral("Clos_Été à l'Îlot"));
}

// A key as the user presses it: to the cell being typed when one is open, else to the grid.
void Press(GridWidget& grid, int key, const QString& text = {}) {
  QWidget* target = &grid;
  for (QLineEdit* edit : grid.findChildren<QLineEdit*>())
    if (edit->isVisible()) target = edit;
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(target, &press);
}

// Values typed each followed by Enter land one after the other, as in a spreadsheet.
TEST(GridWidgetEnter, EnterMovesOnWhereTheDialogSays) {
  App();
  struct Case {
    const char* name;
    EnterMove move;
    int arrow;  // pressed before typing; 0 for none
    std::vector<std::pair<int, int>> cells;  // where "1", "2", "3" land, then where the focus is
  };
  const Case cases[] = {
      {"down", EnterMove::Down, 0, {{1, 1}, {1, 2}, {1, 3}, {1, 3}}},
      {"down after right", EnterMove::Down, Qt::Key_Right, {{2, 1}, {2, 2}, {2, 3}, {2, 3}}},
      {"on after right", EnterMove::ByLastArrow, Qt::Key_Right, {{2, 1}, {3, 1}, {3, 1}, {3, 1}}},
      {"on after down", EnterMove::ByLastArrow, Qt::Key_Down, {{1, 2}, {1, 3}, {1, 3}, {1, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridModel model(3, 3);
    GridWidget grid(model);
    grid.SetEnterMove(c.move);
    grid.resize(400, 200);
    grid.show();
    model.SetActiveCell(1, 1);
    if (c.arrow != 0) Press(grid, c.arrow);
    for (const char* value : {"1", "2", "3"}) {
      Press(grid, Qt::Key_1 + (value[0] - '1'), QString::fromLatin1(value));
      Press(grid, Qt::Key_Return);
    }
    // The last cell typed keeps the last value; each earlier one keeps its own.
    for (int i = 2; i >= 0; --i) {
      const auto [col, row] = c.cells[static_cast<std::size_t>(i)];
      if (i == 2 || c.cells[static_cast<std::size_t>(i)] != c.cells[static_cast<std::size_t>(i + 1)]) {
        EXPECT_EQ(model.Text(col, row), QString::number(i + 1)) << col << "," << row;
      }
    }
    EXPECT_EQ(model.ActiveCol(), c.cells[3].first);
    EXPECT_EQ(model.ActiveRow(), c.cells[3].second);
  }
}

// The keys after a click on a cell, in a grid whose first column holds captions: a click
// opens nothing, Enter keeps the typed text and moves on (right after an arrow Left or Right
// where the window says so, an arrow pressed while typing counting too), Tab goes to the next
// value cell and never into a caption, and past the last one to the next control.
TEST(GridWidgetKeys, KeysAfterAClickLandWhereTheRuleSays) {
  App();
  struct Landed {
    int col;
    int row;
    const char* text;
  };
  struct Case {
    const char* name;
    bool byLastArrow;  // else the grid's own rule
    int col;           // the cell clicked
    int row;
    const char* keys;  // as gestures::Keys writes them
    std::vector<Landed> landed;
    int activeCol;  // 0: the focus has left the grid
    int activeRow;
  };
  const Case cases[] = {
      {"the active cell clicked, Enter goes down", false, 2, 1, "12\r34\r",
       {{2, 1, "12.00"}, {2, 2, "34.00"}}, 2, 3},
      {"Right after the click, Enter goes right", true, 2, 1, ">5\r6\r",
       {{3, 1, "5.00"}, {4, 1, "6"}}, 4, 1},
      {"Right while typing, Enter goes right", true, 2, 2, "7>\r8\r",
       {{2, 2, "7.00"}, {3, 2, "8.00"}}, 4, 2},
      {"Up after a Right, Enter goes down", true, 3, 3, ">^9\r",
       {{4, 2, "9"}}, 4, 3},
      {"Tab after typing passes over the caption", false, 4, 1, "x\t1\r",
       {{4, 1, "x"}, {2, 2, "1.00"}}, 2, 3},
      {"Tab on a cell not typed", false, 3, 1, "\t\t2\r", {{2, 2, "2.00"}}, 2, 3},
      {"Tab past the last value cell", false, 4, 3, "z\t", {{4, 3, "z"}}, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GridModel model(4, 3);
    for (int row = 1; row <= 3; ++row) model.SetText(1, row, QStringLiteral("Caption %1").arg(row));
    model.SetLocked(1, -1, true);
    model.SetNumberCell(2, -1, 2, 0.0, 1000.0);
    model.SetNumberCell(3, -1, 2, 0.0, 1000.0);
    model.SetActiveCell(2, 1);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* grid = new GridWidget(model);
    if (c.byLastArrow) grid->SetEnterMove(EnterMove::ByLastArrow);
    auto* after = new QLineEdit;
    layout->addWidget(grid);
    layout->addWidget(after);
    ASSERT_TRUE(ShowActive(window, 500, 300));
    gestures::ClickCell(*grid, c.col, c.row);
    gestures::Keys(*grid, QString::fromLatin1(c.keys));
    for (const Landed& l : c.landed) {
      EXPECT_EQ(model.Text(l.col, l.row), QString::fromLatin1(l.text)) << l.col << "," << l.row;
    }
    for (int row = 1; row <= 3; ++row) {
      EXPECT_EQ(model.Text(1, row), QStringLiteral("Caption %1").arg(row));
    }
    if (c.activeCol == 0) {
      EXPECT_EQ(QApplication::focusWidget(), after);
    } else {
      EXPECT_EQ(model.ActiveCol(), c.activeCol);
      EXPECT_EQ(model.ActiveRow(), c.activeRow);
    }
  }
}

// Ctrl+Enter is the dialog's key (a list remembers a designation with it): reported, not moved.
TEST(GridWidgetKeys, CtrlEnterIsReportedAndMovesNothing) {
  App();
  GridModel model(2, 3);
  GridWidget grid(model);
  grid.resize(300, 200);
  grid.show();
  model.SetActiveCell(1, 1);
  QSignalSpy keys(&grid, &GridWidget::keyPressed);
  QTest::keyClick(&grid, Qt::Key_Return, Qt::ControlModifier);  // Ctrl pressed, then Enter
  ASSERT_FALSE(keys.isEmpty());
  EXPECT_EQ(keys.back()[0].toInt(), int(Qt::Key_Return));
  EXPECT_EQ(keys.back()[1].value<Qt::KeyboardModifiers>(), Qt::ControlModifier);
  EXPECT_EQ(model.ActiveRow(), 1);
}

// The heading of the row titles shows whole in the grid's corner, whenever the form writes it.
TEST(GridWidgetCorner, TheRowTitlesHeadingReadsWhole) {
  App();
  for (const char* heading : {"N°", "Sec", "Numéro Bief"}) {
    GridModel model(2, 3);
    model.SetColWidth(0, 150);  // 10 pixels: narrower than any heading
    GridWidget grid(model);
    grid.resize(300, 200);
    grid.show();
    model.SetText(0, 0, QString::fromUtf8(heading));  // written when the form loads
    auto* corner = grid.findChild<QLabel*>(QStringLiteral("corner"));
    ASSERT_NE(corner, nullptr);
    EXPECT_EQ(corner->text(), QString::fromUtf8(heading));
    EXPECT_TRUE(corner->isVisible());
    EXPECT_GE(grid.verticalHeader()->width(),
              grid.fontMetrics().horizontalAdvance(QString::fromUtf8(heading)));
  }
}

// A drop-down cell opened and left keeps its stored text, even one outside its list (a section
// no longer in the library); only an entry the user picks replaces it.
TEST_F(GridWidgetTest, ADropDownKeepsItsTextUntilTheUserPicks) {
  struct Case {
    const char* stored;
    int downKeys;  // Down pressed in the open list
    const char* kept;
  } cases[] = {
      {"OVO_PERDU", 0, "OVO_PERDU"}, {"", 0, ""}, {"Fosse", 0, "Fosse"},
      {"OVO_PERDU", 1, "Ovo"},       {"Ovo", 1, "Fosse"},
  };
  model.SetComboCell(1, 2, "Ovo\tFosse");
  for (const Case& c : cases) {
    model.SetText(1, 2, c.stored);
    Click(1, 1);
    DoubleClick(1, 2);
    auto* combo = widget.viewport()->findChild<QComboBox*>();
    ASSERT_NE(combo, nullptr) << c.stored;
    for (int i = 0; i < c.downKeys; ++i) QTest::keyClick(combo, Qt::Key_Down);
    Click(1, 3);
    EXPECT_EQ(model.Text(1, 2).toStdString(), c.kept) << c.stored << " " << c.downKeys;
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);  // the closed editor
  }
}

// A window over a grid, as the data dialogs are: a menu bar, a button and the closing each read
// the grid; what they read is kept.
class CommandWindow : public QDialog {
 public:
  explicit CommandWindow(GridModel& model, GridWidget* view = nullptr)
      : grid(view != nullptr ? view : new GridWidget(model)) {
    auto* layout = new QVBoxLayout(this);
    menu = new QMenuBar(this);
    QAction* validate = menu->addAction(QStringLiteral("&Valider"));
    validate->setObjectName(QStringLiteral("mnSave"));
    connect(validate, &QAction::triggered, this, [this] { Read(); });
    layout->setMenuBar(menu);
    layout->addWidget(grid);
    ok = new QPushButton(QStringLiteral("&Ok"), this);
    ok->setAutoDefault(false);
    connect(ok, &QPushButton::clicked, this, [this] { Read(); });
    layout->addWidget(ok);
    auto* other = new QLineEdit(this);  // something else that takes the keyboard
    layout->addWidget(other);
    resize(500, 300);
  }
  void Read() {
    const GridModel& m = grid->Model();
    read = m.Text(1, 1) + u'|' + m.Text(2, 1) + u'|' + m.Text(3, 1);
  }
  GridWidget* grid;
  QMenuBar* menu;
  QPushButton* ok;
  QString read;

 protected:
  void closeEvent(QCloseEvent* event) override {
    Read();
    QDialog::closeEvent(event);
  }
};

// The value still being typed, or the entry just picked in a list cell, is the user's: every
// command of the window takes it first, given with the mouse or with its Alt key, and so does the
// window's closing. A typed number reads its decimal comma as the point.
TEST(GridWidgetCommands, TheValueTypedOrPickedIsTakenBeforeAnyCommand) {
  App();
  enum class Entry { Typed, Number, PickedByMouse, PickedByKeys };
  enum class Command { MenuClicked, MenuAltKey, ButtonClicked, ButtonAltKey, Closed };
  const struct {
    const char* name;
    Entry entry;
    const char* read;
  } entries[] = {
      {"text typed", Entry::Typed, "Ya||"},
      {"number typed with a comma", Entry::Number, "|20.50|"},
      {"entry picked with the mouse", Entry::PickedByMouse, "||Fosse"},
      {"entry picked with the keys", Entry::PickedByKeys, "||Fosse"},
  };
  const struct {
    const char* name;
    Command command;
  } commands[] = {
      {"menu item clicked", Command::MenuClicked}, {"menu Alt+V", Command::MenuAltKey},
      {"button clicked", Command::ButtonClicked},  {"button Alt+O", Command::ButtonAltKey},
      {"window closed", Command::Closed},
  };
  for (const auto& e : entries) {
    for (const auto& c : commands) {
      SCOPED_TRACE(std::string(e.name) + ", " + c.name);
      GridModel model(3, 2);
      model.SetNumberCell(2, -1, 2, 0.0, 1000.0);
      model.SetComboCell(3, -1, "Ovo\tFosse\tCircu");
      CommandWindow window(model);
      window.show();
      window.activateWindow();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
      GridWidget& grid = *window.grid;
      switch (e.entry) {
        case Entry::Typed:
          gestures::ClickCell(grid, 1, 1);
          gestures::Keys(grid, QStringLiteral("Ya"));
          break;
        case Entry::Number:
          gestures::ClickCell(grid, 2, 1);
          gestures::Keys(grid, QStringLiteral("20,5"));
          break;
        case Entry::PickedByMouse:
        case Entry::PickedByKeys:
          gestures::PickInList(grid, 3, 1, QStringLiteral("Fosse"), e.entry == Entry::PickedByKeys);
          ASSERT_NE(gestures::OpenList(grid), nullptr);  // the cell is still open
          break;
      }
      switch (c.command) {
        case Command::MenuClicked: gestures::ClickMenu(*window.menu, "mnSave"); break;
        case Command::MenuAltKey: gestures::PressAlt(window, 'v'); break;
        case Command::ButtonClicked: gestures::ClickButton(*window.ok); break;
        case Command::ButtonAltKey: gestures::PressAlt(window, 'o'); break;
        case Command::Closed: window.close(); break;
      }
      EXPECT_EQ(window.read.toStdString(), e.read);
      EXPECT_EQ(window.read.section(u'|', 0, 0), model.Text(1, 1));  // kept in the grid too
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
}

// A number its cell refuses (a sign alone, a value beyond its range) holds the command with a box
// naming the cell and what it takes, whatever the command; the cell keeps its value, and what is
// typed next replaces it, never lands in front of it.
TEST(GridWidgetCommands, ANumberRefusedHoldsTheCommandWithAWord) {
  App();
  enum class Command { MenuClicked, ButtonClicked, ButtonAltKey, Closed };
  const struct {
    const char* name;
    const char* refused;
    Command command;
    const char* why;
  } cases[] = {
      {"sign alone, Alt+O", "-", Command::ButtonAltKey, "\"-\" n'est pas un nombre"},
      {"sign alone, menu clicked", "-", Command::MenuClicked, "\"-\" n'est pas un nombre"},
      {"beyond the range, button clicked", "2000", Command::ButtonClicked,
       "2000 hors limites : de -1000.00 à 1000.00"},
      {"beyond the range, window closed", "2000", Command::Closed,
       "2000 hors limites : de -1000.00 à 1000.00"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridModel model(3, 2);
    model.SetText(2, 0, QStringLiteral("Débit"));
    model.SetNumberCell(2, -1, 2, -1000.0, 1000.0);
    model.SetText(2, 1, QStringLiteral("3.00"));
    ui::ScriptedUserInterface ui;
    CommandWindow window(model, new GridWidget(model, &ui));
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    const auto give = [&] {
      switch (c.command) {
        case Command::MenuClicked: gestures::ClickMenu(*window.menu, "mnSave"); break;
        case Command::ButtonClicked: gestures::ClickButton(*window.ok); break;
        case Command::ButtonAltKey: gestures::PressAlt(window, 'o'); break;
        case Command::Closed: window.close(); break;
      }
    };
    gestures::ClickCell(*window.grid, 2, 1);
    gestures::Keys(*window.grid, QString::fromUtf8(c.refused));
    give();
    EXPECT_TRUE(window.read.isEmpty());
    EXPECT_TRUE(window.isVisible());
    // A press that took the keyboard from the cell has the box told once back in the event loop.
    EXPECT_TRUE(QTest::qWaitFor([&ui] { return !ui.recorded.empty(); }));
    ASSERT_EQ(ui.recorded.size(), 1U);
    EXPECT_EQ(ui.recorded[0].text, QStringLiteral("ligne 1, colonne 'Débit'\r") +
                                       QString::fromUtf8(c.why) +
                                       QStringLiteral("\rLa cellule garde sa valeur."));
    EXPECT_EQ(ui.recorded[0].icon, ui::MessageIcon::Exclamation);
    EXPECT_EQ(model.Text(2, 1), QStringLiteral("3.00"));
    gestures::ClickCell(*window.grid, 2, 1);
    gestures::Keys(*window.grid, QStringLiteral("-4"));
    give();
    EXPECT_EQ(window.read, QStringLiteral("|-4.00|"));
    EXPECT_EQ(ui.recorded.size(), 1U);
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// The warnings Qt prints while a test gesture runs.
QStringList* qtWarnings = nullptr;
void KeepWarning(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtWarningMsg && qtWarnings != nullptr) qtWarnings->append(text);
}

// In a grid whose window answers Enter itself (it moves the cell on, or takes the row), the
// window hears Enter once the cell holds what was typed, and the cell is written once: Qt wrote
// it only after the key was handled, so that the window read the old value, then again from an
// editor the window's move had closed ("commitData called with an editor that does not belong to
// this view"). A number its cell refuses is told, and the window hears nothing: the cell stays.
TEST(GridWidgetEnter, AWindowAnsweringEnterHearsItOnceTheCellHoldsTheValueTyped) {
  App();
  const struct {
    const char* name;
    int col;
    const char* keys;
    bool moves;        // the window moves the cell on Enter (a grid's last row: it cannot)
    const char* read;  // by the window when it hears Enter; "?" when it does not
    const char* kept;
    bool open;         // the cell still being typed afterwards
  } cases[] = {
      {"text, the window moves on", 1, "Ya\r", true, "Ya", "Ya", false},
      {"text, the window stays", 1, "Ya\r", false, "Ya", "Ya", false},
      {"number with a comma, the window moves on", 2, "20,5\r", true, "20.50", "20.50", false},
      {"number not yet whole", 2, "-\r", true, "?", "", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GridModel model(2, 3);
    model.SetNumberCell(2, -1, 2, -1000.0, 1000.0);
    GridWidget grid(model);
    grid.SetEnterMove(EnterMove::Stay);
    ASSERT_TRUE(ShowActive(grid, 300, 200));
    QString read = QStringLiteral("?");
    int changes = 0;
    QObject::connect(&grid, &GridWidget::keyPressed, [&](int key, Qt::KeyboardModifiers) {
      if (key != Qt::Key_Return) return;
      read = model.Text(c.col, model.ActiveRow());
      if (c.moves) model.SetActiveCell(c.col, model.ActiveRow() + 1);
    });
    QObject::connect(&grid, &GridWidget::cellChanged, [&changes] { ++changes; });
    QStringList warnings;
    qtWarnings = &warnings;
    const QtMessageHandler before = qInstallMessageHandler(KeepWarning);
    gestures::ClickCell(grid, c.col, 1);
    gestures::Keys(grid, QString::fromLatin1(c.keys));
    QApplication::processEvents();  // anything Qt left to do after the key
    qInstallMessageHandler(before);
    qtWarnings = nullptr;
    EXPECT_EQ(read, QString::fromLatin1(c.read));
    EXPECT_EQ(model.Text(c.col, 1), QString::fromLatin1(c.kept));
    EXPECT_EQ(changes, *c.kept != '\0' ? 1 : 0);
    EXPECT_EQ(grid.viewport()->findChild<QLineEdit*>() != nullptr &&
                  grid.viewport()->findChild<QLineEdit*>()->isVisible(),
              c.open);
    EXPECT_EQ(model.ActiveRow(), c.moves && *c.kept != '\0' ? 2 : 1);
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join(u'\n').toStdString();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A grid whose view state is reset while its cell stays open, as a change told by the model may
// reset it (Qt's view then no longer says it is editing).
class GridForgettingItsEditing : public GridWidget {
 public:
  using GridWidget::GridWidget;
  void ForgetEditing() { setState(NoState); }
};

// The cell being typed is the one that holds the keyboard, whatever the view's state says: a
// command still takes it.
TEST(GridWidgetCommands, ACellStillOpenAfterTheViewStateIsResetIsTaken) {
  App();
  GridModel model(3, 2);
  auto* grid = new GridForgettingItsEditing(model);
  CommandWindow window(model, grid);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  gestures::ClickCell(*grid, 1, 1);
  gestures::Keys(*grid, QStringLiteral("Ya"));
  ASSERT_NE(grid->viewport()->findChild<QLineEdit*>(), nullptr);
  grid->ForgetEditing();
  ASSERT_EQ(QApplication::focusWidget(), grid->viewport()->findChild<QLineEdit*>());
  gestures::PressAlt(window, 'o');
  EXPECT_EQ(window.read, QStringLiteral("Ya||"));
}

// A window's models are often its members, destroyed before its child views:
// a view outliving its model must not touch it. The model's memory is then
// scribbled over, as a reused allocation would be.
TEST(GridWidgetLifetime, AViewOutlivingItsModelLeavesItAlone) {
  App();
  auto storage = std::make_unique<unsigned char[]>(sizeof(GridModel));
  auto* model = new (storage.get()) GridModel(3, 3);
  auto* view = new GridWidget(*model);
  model->~GridModel();
  for (std::size_t i = 0; i < sizeof(GridModel); ++i) storage[i] = static_cast<unsigned char>(i * 37 + 11);
  delete view;
  // Nothing written into the memory of the model that is gone.
  std::size_t changed = 0;
  for (std::size_t i = 0; i < sizeof(GridModel); ++i)
    if (storage[i] != static_cast<unsigned char>(i * 37 + 11)) ++changed;
  EXPECT_EQ(changed, 0u);
}

}  // namespace
}  // namespace ombreval::grid
