// The all-elements editor on screen (offscreen platform): its tabs wrap into the rows the width
// allows, the tab buttons and the grids reach the editor, "&Quitter" writes nothing.
#include "elements/AllElementsWindow.h"
#include "platform/ui/TestApplication.h"

#include "curves/trevanil/CurveEditorWindow.h"
#include "elements/ElementsFixture.h"
#include "network/CoordinateTransform.h"
#include "network/number_text.h"
#include "platform/grid/DialogGestures.h"
#include "platform/grid/GridGestures.h"
#include "platform/grid/GridWidget.h"
#include "platform/ui/QtUserInterface.h"
#include "platform/ui/WindowPlacement.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace ombreval::elements {
namespace {

using testing::ElementsFixture;

using ui::testing::App;

QAction* MenuAction(QMainWindow& window, const char* name) {
  for (QAction* action : window.menuBar()->actions()) {
    if (action->objectName() == QLatin1String(name)) return action;
  }
  return nullptr;
}

class AllElementsWindowTest : public ElementsFixture {
 protected:
  AllElementsWindowTest() {
    App();
    LastEditTab() = 0;
  }
  // The window opened on `tab` as the user finds it: above the others, shown, with the keyboard;
  // null when it did not open or get the keyboard.
  AllElementsWindow* ShowOnTab(int tab) {
    LastEditTab() = tab;
    auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
    if (!window->Start()) return nullptr;
    ui::SetFormTopmost(window, true);
    window->resize(1200, 400);
    window->show();
    window->activateWindow();
    if (QTest::qWaitForWindowActive(window)) return window;
    window->close();
    return nullptr;
  }
  // A hydrograph injection on N1 of two points: 0.1 m3/s at 0 min, 0.5 m3/s at 60 min.
  testing::Handle HydrographOfTwoPoints() {
    const testing::Handle hy = AddOnNode(n1, "Hy_1", "4", "3");
    for (const auto& [key, value] : testing::TagList{{"NbPt", "2"}, {"X1", "0"}, {"Y1", "0.1"},
                                                     {"X2", "60"}, {"Y2", "0.5"}}) {
      canvas.SetTag(key, value);
    }
    return hy;
  }
  // A basin of constant leak on N3, its initial level 61 within its law of levels 60, 61, 62.
  testing::Handle BasinOfThreeLevels() {
    const testing::Handle basin = AddOnNode(n3, "Rs_1", "10", "3");
    for (const auto& [key, value] :
         testing::TagList{{"IdAval", ""}, {"IdSurv", ""}, {"Qf", "0.1"}, {"Z0", "61"},
                          {"NbPt", "3"}, {"X1", "60"}, {"Y1", "100"}, {"X2", "61"}, {"Y2", "200"},
                          {"X3", "62"}, {"Y3", "300"}}) {
      canvas.SetTag(key, value);
    }
    return basin;
  }
  // "&Valider" clicked on the basin of BasinOfThreeLevels, whose level lies outside its law of
  // `levels` ("     60.00 et     62.00"): the window stays open on the level's cell, the box
  // naming the row.
  void ValiderRefusesTheBasinsLevel(AllElementsWindow* window, const QString& levels) {
    QPointer<AllElementsWindow> alive = window;
    grid::gestures::ClickMenu(*window->menuBar(), "mnSave");
    QApplication::processEvents();
    ASSERT_FALSE(alive.isNull());
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text,
              QStringLiteral("La cote retenue initiale doit être rentrée entre Z1 et Z3\r\n càd (") +
                  levels + QStringLiteral(").\r\nRéservoir à Qf=const, ligne 1 (Rs_1)"));
    EXPECT_EQ(window->Editor().Grid(10).ActiveCol(), 5);
  }
  // The row of `element` in the grid of `tab`; 0 when the grid does not show it.
  static int RowOf(AllElementsWindow& window, int tab, testing::Handle element) {
    for (int r = 1; r <= window.Editor().Grid(tab).MaxRows(); ++r) {
      if (window.Editor().RowHandle(tab, r) == element) return r;
    }
    return 0;
  }
  // The window opened on `tab` (ShowOnTab) and the row of `element` in its grid; null when it did
  // not open or does not show the element.
  AllElementsWindow* ShowOnRow(int tab, testing::Handle element, int& row) {
    AllElementsWindow* window = ShowOnTab(tab);
    row = window != nullptr ? RowOf(*window, tab, element) : 0;
    if (window == nullptr || row > 0) return window;
    window->close();
    return nullptr;
  }
  // Each box that opens noted by its text and answered by a click on its OK button.
  static gestures::ModalWatch ClickOkOnEachBox(QStringList& told) {
    return gestures::ModalWatch([&told](QWidget* modal) {
      auto* box = qobject_cast<QMessageBox*>(modal);
      told << (box != nullptr ? box->text() : modal->windowTitle());
      if (box != nullptr && box->button(QMessageBox::Ok) != nullptr)
        QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
  }
};

TEST_F(AllElementsWindowTest, TabsWrapTheirRowsAndReachTheEditor) {
  int refreshed = 0;
  auto* window = new AllElementsWindow(ctx, canvas, {}, [&] { ++refreshed; }, nullptr);
  ASSERT_TRUE(window->Start());
  window->show();
  EXPECT_EQ(window->windowTitle(), QStringLiteral("Editeur général des éléments du réseau"));
  QStringList menus;
  for (QAction* action : window->menuBar()->actions()) menus << action->text();
  EXPECT_EQ(menus, (QStringList{QStringLiteral("&Valider"), QStringLiteral("&Imprimer"),
                                QStringLiteral("&Sauvegarder_tout_en_fichier"),
                                QStringLiteral("&Quitter")}));
  for (const auto& [pixels, rows] : {std::pair{700, 2}, std::pair{500, 3}, std::pair{300, 4}}) {
    window->resize(pixels, 400);
    QApplication::processEvents();
    EXPECT_EQ(window->TabRows(), rows) << pixels;
  }
  EXPECT_EQ(window->TabButton(1)->text(), QStringLiteral("Bassin Versant"));
  EXPECT_FALSE(window->TabButton(3)->isEnabled());
  window->TabButton(5)->click();
  EXPECT_EQ(window->Editor().TabCur(), 5);
  EXPECT_TRUE(window->GridOf(5)->isVisible());
  EXPECT_GT(refreshed, 0);
  window->Editor().EnterText(5, 1, QStringLiteral("333"));
  MenuAction(*window, "mnQuit")->trigger();
  QApplication::processEvents();
  EXPECT_EQ(TagOf(cac, "L"), "200");
  EXPECT_EQ(LastEditTab(), 5);
}

// "&Imprimer" prints the current grid in columns as wide as the grid's, half an inch (720 twips)
// from the paper's left and top edges: each column's heading starts at its column's place.
TEST_F(AllElementsWindowTest, ImprimerPrintsTheGridInItsColumnsWithinTheMargins) {
  ui.printerInstalled = true;
  auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
  ASSERT_TRUE(window->Start());
  window->show();
  window->TabButton(5)->click();
  const grid::GridModel& grid = window->Editor().Grid(5);
  MenuAction(*window, "mnPrint")->trigger();
  ASSERT_EQ(ui.printedPages.size(), 1u);
  const QImage& page = ui.printedPages[0];
  const auto inked = [&page](int x, int y0, int y1) {
    for (int y = y0; y < y1; ++y)
      if (qGray(page.pixel(x, y)) < 128) return true;
    return false;
  };
  // Nothing above or left of the margins (36 points at 72 dots per inch).
  for (int x = 0; x < page.width(); ++x) EXPECT_FALSE(inked(x, 0, 36)) << x;
  for (int x = 0; x < 36; ++x) EXPECT_FALSE(inked(x, 0, page.height())) << x;
  // Every column is printed: columns wider together than the paper are drawn smaller. The
  // heading line: the first ink of each column lies within its column's first points.
  double all = 0.0;
  for (int c = 0; c <= grid.MaxCols(); ++c) all += grid.ColWidth(c) * 72.0 / 1440.0;
  const double scale = std::min(1.0, (page.width() - 72.0) / all);
  double start = 36.0;
  for (int c = 0; c <= grid.MaxCols(); ++c) {
    const double end = start + grid.ColWidth(c) * 72.0 / 1440.0 * scale;
    const QString heading = grid.Text(c, 0);
    SCOPED_TRACE(heading.toStdString());
    if (!heading.trimmed().isEmpty() && !heading.startsWith(u' ')) {
      int first = -1;
      for (int x = static_cast<int>(start); x < end && first < 0; ++x)
        if (inked(x, 36, 48)) first = x;
      EXPECT_GE(first, static_cast<int>(start));
      EXPECT_LE(first, static_cast<int>(start) + 3);
    }
    start = end;
  }
  EXPECT_LE(start, page.width() - 35.0);
  window->close();
}

TEST_F(AllElementsWindowTest, ValiderWritesAndCloses) {
  auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
  ASSERT_TRUE(window->Start());
  window->show();
  QPointer<AllElementsWindow> alive = window;
  window->Editor().EnterText(2, 1, QStringLiteral("8"));
  MenuAction(*window, "mnSave")->trigger();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TagOf(bv, "S"), "8.00");
  EXPECT_TRUE(alive.isNull());
}

// An identifier entered with a control character is refused when the rows are written: the box
// says why and the element keeps its label.
TEST_F(AllElementsWindowTest, ValiderRefusesAnIdentifierHoldingAControlCharacter) {
  LastEditTab() = 1;
  auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
  ASSERT_TRUE(window->Start());
  window->show();
  ASSERT_EQ(window->Editor().RowHandle(1, 1), bv);
  window->Editor().EnterText(1, 1, QStringLiteral("Bv\u00019"));
  MenuAction(*window, "mnSave")->trigger();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TagOf(bv, "libell"), "Bv_1");
  ASSERT_FALSE(ui.boxes().empty());
  EXPECT_EQ(ui.boxes().back().text,
            QStringLiteral("L'identificateur ne doit contenir ni saut de ligne ni caractère de contrôle."));
}

// The identifier typed after a click on it (in the column that stays in view when the grid
// scrolls sideways) reads as typed, its first key once, and "&Valider" stores it, clicked on the
// menu bar or pressed with Alt+V.
TEST_F(AllElementsWindowTest, AnIdentifierTypedReadsAsTyped) {
  for (const bool altKey : {false, true}) {
    SCOPED_TRACE(altKey ? "Alt+V" : "Valider clicked");
    canvas.SetCurrentObject(bv);
    canvas.SetTag("libell", "Bv_1");
    AllElementsWindow* window = ShowOnTab(1);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Editor().RowHandle(1, 1), bv);
    auto* frozen = window->findChild<grid::GridWidget*>(QStringLiteral("Frozen1"));
    ASSERT_NE(frozen, nullptr);
    grid::gestures::ClickCell(*frozen, 1, 1);  // "Bv_1", where the user sees it
    grid::gestures::Keys(*frozen, QStringLiteral("Ya\r"));
    EXPECT_EQ(window->Editor().Grid(1).Text(1, 1), QStringLiteral("Ya"));
    QPointer<AllElementsWindow> alive = window;
    if (altKey) {
      grid::gestures::PressAlt(*window, 'v');
    } else {
      grid::gestures::ClickMenu(*window->menuBar(), "mnSave");
    }
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(TagOf(bv, "libell"), "Ya");
    if (!alive.isNull()) window->close();
  }
}

// The first click on a tab just chosen makes the cell clicked the one typed into, whatever the
// keys: a name beginning as another row's name does not go there, nor does a letter typed on a
// cell that takes no typing.
TEST_F(AllElementsWindowTest, TheCellClickedFirstIsTheCellTypedInto) {
  AllElementsWindow* window = ShowOnTab(1);
  ASSERT_NE(window, nullptr);
  QAbstractButton* tab = window->TabButton(5);
  QTest::mouseClick(tab, Qt::LeftButton, {}, tab->rect().center());
  ASSERT_EQ(window->Editor().TabCur(), 5);
  grid::GridModel& g = window->Editor().Grid(5);
  ASSERT_GE(g.MaxRows(), 2);
  const QString last = g.Text(1, g.MaxRows());
  auto* frozen = window->findChild<grid::GridWidget*>(QStringLiteral("Frozen5"));
  ASSERT_NE(frozen, nullptr);
  // A name beginning as the last row's, typed on row 1's identifier.
  grid::gestures::ClickCell(*frozen, 1, 1);
  grid::gestures::Keys(*frozen, last.left(2) + QStringLiteral("_NEUF\r"));
  EXPECT_EQ(g.Text(1, 1), last.left(2) + QStringLiteral("_NEUF"));
  EXPECT_EQ(g.Text(1, g.MaxRows()), last);
  // The same name typed on a cell of row 1 that takes no typing goes nowhere.
  g.SetLocked(2, 1, true);
  g.SetText(2, 2, QStringLiteral("99.00"));
  grid::GridWidget* cells = window->GridOf(5);
  grid::gestures::ClickCell(*cells, 2, 1);
  grid::gestures::Keys(*cells, QStringLiteral("99"));
  EXPECT_EQ(g.ActiveRow(), 1);
  EXPECT_EQ(g.Text(2, 2), QStringLiteral("99.00"));
  EXPECT_EQ(g.Text(1, g.MaxRows()), last);
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Values typed after a click on the catchment's surface: after Right (on the grid or while
// typing) Enter goes right, and Tab goes right too; "&Valider" stores them.
TEST_F(AllElementsWindowTest, AfterLeftOrRightEnterGoesRight) {
  struct Case {
    const char* name;
    int col;           // the cell clicked
    const char* keys;  // as gestures::Keys writes them
  };
  const Case cases[] = {
      {"the active cell clicked, Right while typing", 2, "8>\r340\r0.02\r"},
      {"Left after the click", 3, "<8\r340\r0.02\r"},
      {"with Tab", 2, "8\t340\t0.02\t"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(bv);
    canvas.SetTag("S", "5");
    canvas.SetTag("L", "50");
    canvas.SetTag("m", "0.005");
    auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
    ASSERT_TRUE(window->Start());
    // Activated, the window puts itself above the others, which shows it again: it is put there
    // first, so that it keeps the keyboard as it does on a desktop.
    ui::SetFormTopmost(window, true);
    window->resize(1200, 400);  // the cells clicked in view
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    ASSERT_TRUE(window->isActiveWindow());
    grid::GridWidget* view = window->GridOf(1);
    grid::gestures::ClickCell(*view, c.col, 1);
    grid::gestures::Keys(*view, QString::fromLatin1(c.keys));
    MenuAction(*window, "mnSave")->trigger();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TagOf(bv, "S"), "8.00");
    EXPECT_EQ(TagOf(bv, "L"), "340.00");
    EXPECT_EQ(TagOf(bv, "m"), "0.02000");
  }
}

// Values pasted with Ctrl+V into the catchment's row after a click are the user's as much as
// typed ones: "&Valider" stores them.
TEST_F(AllElementsWindowTest, ValiderStoresTheValuesPasted) {
  AllElementsWindow* window = ShowOnTab(1);
  ASSERT_NE(window, nullptr);
  grid::GridWidget* view = window->GridOf(1);
  ASSERT_EQ(window->Editor().RowHandle(1, 1), bv);
  grid::gestures::ClickCell(*view, 2, 1);
  ui.setClipboardText(QStringLiteral("8\t340\t0.02\r\n"));
  grid::gestures::Press(*view, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(window->Editor().Grid(1).Text(2, 1), QStringLiteral("8.00"));
  MenuAction(*window, "mnSave")->trigger();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TagOf(bv, "S"), "8.00");
  EXPECT_EQ(TagOf(bv, "L"), "340.00");
  EXPECT_EQ(TagOf(bv, "m"), "0.02000");
}

// A row per element: a paste past the last one adds no row that no element would save; the box
// names what was left out.
TEST_F(AllElementsWindowTest, APastePastTheLastElementIsTold) {
  AllElementsWindow* window = ShowOnTab(1);
  ASSERT_NE(window, nullptr);
  grid::GridWidget* view = window->GridOf(1);
  const int rows = window->Editor().Grid(1).MaxRows();
  grid::gestures::ClickCell(*view, 2, rows);
  ui.clear();
  ui.setClipboardText(QStringLiteral("8\r\n9\r\n"));
  grid::gestures::Press(*view, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(window->Editor().Grid(1).Text(2, rows), QStringLiteral("8.00"));
  EXPECT_EQ(window->Editor().Grid(1).MaxRows(), rows);
  const auto boxes = ui.boxes();
  ASSERT_EQ(boxes.size(), 1u) << "the value past the last element, dropped unsaid";
  EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("ligne ") + QString::number(rows + 1) +
                                     QStringLiteral(" : \"9\" au-delà de la dernière ligne")))
      << boxes[0].text.toStdString();
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Two collectors' identifiers exchanged and "&Valider" clicked, the boxes shown by the program's
// own port and answered with their OK: each refusal is told once and the elements keep their
// names, typed in the column kept in view or in the grid under it.
TEST_F(AllElementsWindowTest, ExchangedIdentifiersAreEachRefusedOnce) {
  ui::QtUserInterface port;
  ctx.setUi(port);
  for (const bool underneath : {false, true}) {
    SCOPED_TRACE(underneath ? "typed in the grid under the column kept in view" : "typed in view");
    AllElementsWindow* window = ShowOnTab(5);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Editor().TabCur(), 5);
    const int first = RowOf(*window, 5, cac);
    const int second = RowOf(*window, 5, r1);
    ASSERT_GT(first, 0);
    ASSERT_GT(second, 0);
    grid::GridWidget* view = underneath
                                 ? window->GridOf(5)
                                 : window->findChild<grid::GridWidget*>(QStringLiteral("Frozen5"));
    ASSERT_NE(view, nullptr);
    const QString to = underneath ? QStringLiteral("<") : QString();
    grid::gestures::ClickCell(*view, underneath ? 2 : 1, first);
    grid::gestures::Keys(*view, to + QStringLiteral("R1\r"));
    ASSERT_EQ(window->Editor().Grid(5).Text(1, first), QStringLiteral("R1"));
    grid::gestures::ClickCell(*view, underneath ? 2 : 1, second);
    grid::gestures::Keys(*view, to + QStringLiteral("Cac_1"));
    QPointer<AllElementsWindow> alive = window;
    QStringList told;
    {
      const gestures::ModalWatch answer = ClickOkOnEachBox(told);
      if (underneath) {
        grid::gestures::PressAlt(*view, 'v');
      } else {
        grid::gestures::ClickMenu(*window->menuBar(), "mnSave");
      }
      QTest::qWait(300);
    }
    EXPECT_EQ(told, (QStringList{"R1 existe déjà.", "Cac_1 existe déjà."}));
    EXPECT_EQ(TagOf(cac, "libell"), "Cac_1");
    EXPECT_EQ(TagOf(r1, "libell"), "R1");
    if (!alive.isNull()) window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ctx.setUi(ui);
}

// "Editeur général" judges a name as the element's own window does: a name that a reference
// would read as an element of another kind is refused at "&Valider", naming both elements, and
// the row keeps its former name.
TEST_F(AllElementsWindowTest, ValiderRefusesANameAnElementOfAnotherKindHolds) {
  const struct {
    int tab;
    testing::Handle element;
    const char* typed;
    const char* kept;
    QString refusal;
  } cases[] = {
      {1, bv, "cao_1", "Bv_1",
       QStringLiteral("cao_1 existe déjà : Collecteur paramétrique ouvert Cao_1.\r\nBassins "
                      "Versants Bv_1 ne peut pas porter le nom d'un autre élément : les "
                      "déversoirs et les bassins désignent leurs liaisons par leur nom.")},
      {5, r1, "Caf_1", "R1",
       QStringLiteral("Caf_1 existe déjà : Collecteur paramétrique fermé Caf_1.\r\nCollecteur "
                      "circulaire R1 ne peut pas porter le nom d'un autre élément : les "
                      "déversoirs et les bassins désignent leurs liaisons par leur nom.")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui.clear();
    int row = 0;
    AllElementsWindow* window = ShowOnRow(c.tab, c.element, row);
    ASSERT_NE(window, nullptr);
    auto* frozen =
        window->findChild<grid::GridWidget*>(QStringLiteral("Frozen%1").arg(c.tab));
    ASSERT_NE(frozen, nullptr);
    grid::gestures::ClickCell(*frozen, 1, row);
    grid::gestures::Keys(*frozen, QString::fromLatin1(c.typed) + QStringLiteral("\r"));
    QPointer<AllElementsWindow> alive = window;
    grid::gestures::ClickMenu(*window->menuBar(), "mnSave");
    QApplication::processEvents();
    EXPECT_EQ(TagOf(c.element, "libell"), c.kept);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, c.refusal);
    if (!alive.isNull()) window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// "Editeur général" takes a value as the element's own window does, on every row: beyond the
// window's limits it is refused at the cell with the grid's box, and "&Valider" keeps the value
// the element had. Once, an invert level of 9999999999,99 was taken there, and an imperviousness
// of 1,01 on every catchment but the first.
TEST_F(AllElementsWindowTest, AValueTheElementsWindowRefusesIsRefusedOnEveryRow) {
  canvas.SetCurrentObject(bv);
  std::vector<std::pair<std::string, std::string>> tags;
  for (int i = 0; i < canvas.TagCount(); ++i) {
    tags.emplace_back(canvas.TagKey(i), canvas.TagValue(i));
  }
  const testing::Handle second = AddObject({1000, 600, 1100, 700}, tags);
  canvas.SetCurrentObject(second);
  canvas.SetTag("Id", "Bv_2");
  canvas.SetTag("libell", "Bv_2");
  const struct {
    int tab;
    testing::Handle element;
    int col;
    const char* typed;
    const char* tag;
    const char* kept;
  } cases[] = {
      {5, cac, 2, "9999999999,99", "ZRam", "101.5"},
      {1, second, 5, "1,01", "ci", "0.60"},
      {1, bv, 5, "1,01", "ci", "0.60"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed + std::string(" ") + c.tag);
    ui.clear();
    int row = 0;
    AllElementsWindow* window = ShowOnRow(c.tab, c.element, row);
    ASSERT_NE(window, nullptr);
    grid::GridWidget* grid = window->GridOf(c.tab);
    grid::gestures::ClickCell(*grid, c.col, row);
    grid::gestures::Keys(*grid, QString::fromLatin1(c.typed) + QStringLiteral("\r"));
    ASSERT_EQ(ui.boxes().size(), 1u)
        << "taken: " << window->Editor().Grid(c.tab).Text(c.col, row).toStdString();
    EXPECT_TRUE(ui.boxes()[0].text.contains(QStringLiteral("hors limites")))
        << ui.boxes()[0].text.toStdString();
    QPointer<AllElementsWindow> alive = window;
    grid::gestures::ClickMenu(*window->menuBar(), "mnSave");
    QApplication::processEvents();
    EXPECT_EQ(TagOf(c.element, c.tag), c.kept);
    if (!alive.isNull()) window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// "Editeur général" takes a value as the element file's 4-byte reals keep it, on every tab whose
// values the file holds (the simple catchments', which no property window edits, among them) and
// in the point table a button cell opens in the curve editor, the table's values as their tags
// keep them (3 decimals): a value the real would not keep is refused at its cell with the grid's
// box naming the cell, the text and what the engine would read, and the element keeps its value;
// a value the file keeps is stored. Once, a diameter of 99999999,99 was taken there and written
// 100000000 into the element file.
TEST_F(AllElementsWindowTest, AValueTheElementFileWouldNotKeepIsRefusedAtItsCell) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::Handle bvs = AddObject(
      {1200, 600, 1300, 700},
      {{"Id", "Bvs_1"}, {"libell", "Bvs_1"}, {"iName", "21"}, {"iGroup", "1"}, {"sNodAm", "N1"},
       {"S", "5"}, {"L", "50"}, {"m", "0.005"}, {"ci", "0.60"},
       {"Fpluie", "1. CR constant (Coeff. de Ruissellement)"}, {"Fpluie1", "0.50"},
       {"Fruissel", "1. K Desbordes"}, {"K", "12"}, {"Qsec", "0"}});
  const testing::Handle hy = AddOnNode(n1, "Hy_1", "4", "3");
  const testing::TagList points{{"NbPt", "2"}, {"X1", "0"}, {"Y1", "0.1"}, {"X2", "60"},
                                {"Y2", "0.5"}};
  for (const auto& [key, value] : points) canvas.SetTag(key, value);
  const struct {
    const char* name;
    int tab;
    testing::Handle element;
    int col;  // of the tab's grid; of the curve editor's after a click on the button `button`
    int row;  // of the element's row, 1; of the curve editor's grid after the button
    int button;
    const char* typed;
    const char* tag;
    const char* kept;     // the tag's number once "&Valider" (and "&Enregistrer") is clicked
    const char* refused;  // the box's words after the cell's name; "": taken
  } cases[] = {
      {"collector's diameter", 5, cac, 4, 0, 0, "99999999,99", "Dn", "0.8",
       "99999999,99 ne tient pas dans le fichier des éléments (lu 100000000.00)"},
      {"collector's length", 5, cac, 5, 0, 0, "65536,01", "L", "65536.01", ""},
      {"simple catchment's length", 13, bvs, 3, 0, 0, "16777217", "L", "50",
       "16777217 ne tient pas dans le fichier des éléments (lu 16777216.00)"},
      {"hydrograph's discharge", 4, hy, 2, 2, 4, "123456,785", "Y2", "0.5",
       "123456,785 ne tient pas dans le fichier des éléments (lu 123456.781)"},
      {"hydrograph's discharge kept", 4, hy, 2, 2, 4, "1234,567", "Y2", "1234.567", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.clear();
    int row = 0;
    AllElementsWindow* window = ShowOnRow(c.tab, c.element, row);
    ASSERT_NE(window, nullptr);
    QString named;  // the cell as its box names it
    grid::GridWidget* grid = window->GridOf(c.tab);
    if (c.button == 0) {
      named = grid->Model().CellName(c.col, row);
      grid::gestures::ClickCell(*grid, c.col, row);
      grid::gestures::Keys(*grid, QString::fromLatin1(c.typed) + QStringLiteral("\r"));
    } else {
      bool shown = false;
      gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& editor) {
        shown = true;
        editor.activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor; }));
        grid::GridWidget& view = editor.Spread1();
        named = view.Model().CellName(c.col, c.row);
        grid::gestures::ClickCell(view, c.col, c.row);
        grid::gestures::Keys(view, QString::fromLatin1(c.typed) + QStringLiteral("\r"));
        if (*c.refused == '\0') {
          QMenuBar* bar = editor.findChild<QMenuBar*>();
          QAction* save = editor.Command(QStringLiteral("mnSave"));
          QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(save).center());
        }
        if (editor.isVisible()) editor.reject();
      });
      grid::gestures::ClickCell(*grid, c.button, row);
      EXPECT_TRUE(shown);
    }
    QPointer<AllElementsWindow> alive = window;
    grid::gestures::ClickMenu(*window->menuBar(), "mnSave");
    QApplication::processEvents();
    EXPECT_EQ(network::TextToNumber(TagOf(c.element, c.tag)), network::TextToNumber(c.kept));
    const auto boxes = ui.boxes();
    if (*c.refused == '\0') {
      EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    } else {
      ASSERT_EQ(boxes.size(), 1u) << "taken without a word";
      EXPECT_EQ(boxes[0].title, QStringLiteral("Erreur de saisie"));
      EXPECT_EQ(boxes[0].text, named + QStringLiteral("\r") + QString::fromUtf8(c.refused) +
                                   QStringLiteral("\rLa cellule garde sa valeur."));
    }
    if (!alive.isNull()) window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    canvas.SetCurrentObject(hy);
    for (const auto& [key, value] : points) canvas.SetTag(key, value);
  }
}

// A rain gauge's place typed off the drawing area in "Editeur général" is refused by "&Valider",
// naming both values, the area's bounds, the tab and the row, the window staying open on the
// cell and the gauge where it was drawn; a place on the area moves it there.
TEST_F(AllElementsWindowTest, ValiderRefusesAGaugePlacedOffTheDrawingArea) {
  ctx.view.drawExtentX = 20000;
  ctx.view.drawExtentY = 20000;
  ASSERT_TRUE(network::InitCalageDefaut(ctx));  // real X = drawing X, real Y = 20000 - drawing Y
  const testing::Handle gauge =
      AddObject({1300, 2300, 1700, 2700}, {{"Id", "P1"}, {"libell", "P1"}, {"iName", "12"},
                                           {"iGroup", "1"}, {"Xlog", "1500"}, {"Ylog", "2500"},
                                           {"Xus", "1500"}, {"Yus", "17500"}});
  for (const char* typed : {"99999999", "15000"}) {  // whole metres, as ".PLU" holds them
    SCOPED_TRACE(typed);
    ui.clear();
    const bool refused = QString::fromLatin1(typed) != QStringLiteral("15000");
    AllElementsWindow* window = ShowOnTab(12);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(RowOf(*window, 12, gauge), 1);
    grid::GridWidget* grid = window->GridOf(12);
    grid::gestures::ClickCell(*grid, 2, 1);
    grid::gestures::Keys(*grid, QString::fromLatin1(typed) + QStringLiteral("\r"));
    QPointer<AllElementsWindow> alive = window;
    grid::gestures::ClickMenu(*window->menuBar(), "mnSave");
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(TagOf(gauge, "Xlog"), refused ? "1500" : "15000");
    EXPECT_EQ(alive.isNull(), !refused);
    const auto boxes = ui.boxes();
    if (refused) {
      ASSERT_EQ(boxes.size(), 1u) << "moved without a word";
      EXPECT_EQ(boxes[0].text,
                QStringLiteral("X = 99999999, Y = 17500 : le pluviographe serait placé hors "
                               "de la zone de dessin (X de 0.00 à 20000.00, Y de 0.00 à 20000.00)"
                               "\r\nPluviographe, ligne 1 (P1)"));
      EXPECT_EQ(window->Editor().Grid(12).ActiveCol(), 2);
    } else {
      EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
    }
    if (!alive.isNull()) window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// An identifier emptied on a row whose values were typed is named by "&Valider", with the tab and
// the row, as the element's own window names it: the window stays open on the cell, and nothing
// is saved, where the row's values were once dropped without a word.
TEST_F(AllElementsWindowTest, ValiderNamesARowWhoseIdentifierWasEmptied) {
  AllElementsWindow* window = ShowOnTab(5);
  ASSERT_NE(window, nullptr);
  const int row = RowOf(*window, 5, cac);
  ASSERT_GT(row, 0);
  grid::GridWidget* grid = window->GridOf(5);
  grid::gestures::ClickCell(*grid, 2, row);  // "Z radier amont (ngf)"
  grid::gestures::Keys(*grid, QStringLiteral("77,77\r"));
  auto* frozen = window->findChild<grid::GridWidget*>(QStringLiteral("Frozen5"));
  ASSERT_NE(frozen, nullptr);
  grid::gestures::ClickCell(*frozen, 1, row);
  grid::gestures::Keys(*frozen, QStringLiteral("x"));
  grid::gestures::Press(*frozen, Qt::Key_Backspace);
  grid::gestures::Press(*frozen, Qt::Key_Return);
  ASSERT_EQ(window->Editor().Grid(5).Text(1, row).trimmed(), QString());
  ui.clear();
  QPointer<AllElementsWindow> alive = window;
  grid::gestures::PressAlt(*window, 'v');
  QApplication::processEvents();
  ASSERT_FALSE(alive.isNull());
  EXPECT_TRUE(window->isVisible());
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text,
            QStringLiteral("Renseignez tous les identificateurs nécessaires.\r\nColl. circulaire, "
                           "ligne %1 (Cac_1)").arg(row));
  EXPECT_EQ(window->Editor().Grid(5).ActiveRow(), row);
  EXPECT_EQ(window->Editor().Grid(5).ActiveCol(), 1);
  EXPECT_EQ(TagOf(cac, "ZRam"), "101.5");
  EXPECT_EQ(TagOf(cac, "libell"), "Cac_1");
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The user's own ways to exchange two collectors' identifiers: a click or a double-click opens
// the cell, the name is typed, and the cell is left by Tab, by Enter, or left open when
// "&Valider" is pressed; the boxes are the program's own, answered by a click on their OK button.
// Each refusal is told once and each refused cell gets its former name back.
TEST_F(AllElementsWindowTest, ExchangedIdentifiersTypedAsUsersTypeAreEachRefusedOnce) {
  struct Case {
    const char* name;
    bool doubleClick;   // the cell opened by a double-click rather than a click
    QString leave;      // the key that leaves each cell, none: the second one still open
    bool lowerLast;     // the row shown first is the one still typed when "&Valider" comes
    bool altKey;        // "&Valider" by Alt+V rather than a click
  };
  const Case cases[] = {
      {"click, type, Valider clicked with the cell open", false, {}, false, false},
      {"click, type, Valider clicked, the first row still open", false, {}, true, false},
      {"double-click, type, Valider clicked with the cell open", true, {}, true, false},
      {"click, type, Tab, Valider clicked", false, QStringLiteral("\t"), true, false},
      {"double-click, type, Tab, Alt+V", true, QStringLiteral("\t"), false, true},
      {"click, type, Alt+V with the cell open", false, {}, true, true},
  };
  ui::QtUserInterface port;
  ctx.setUi(port);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(cac);
    canvas.SetTag("libell", "Cac_1");
    canvas.SetCurrentObject(r1);
    canvas.SetTag("libell", "R1");
    AllElementsWindow* window = ShowOnTab(5);
    ASSERT_NE(window, nullptr);
    const int cacRow = RowOf(*window, 5, cac);
    const int r1Row = RowOf(*window, 5, r1);
    ASSERT_GT(cacRow, 0);
    ASSERT_GT(r1Row, 0);
    const int firstTyped = c.lowerLast ? std::max(cacRow, r1Row) : std::min(cacRow, r1Row);
    const int lastTyped = c.lowerLast ? std::min(cacRow, r1Row) : std::max(cacRow, r1Row);
    const auto nameFor = [&](int row) {
      return row == cacRow ? QStringLiteral("R1") : QStringLiteral("Cac_1");
    };
    grid::GridWidget* view = window->findChild<grid::GridWidget*>(QStringLiteral("Frozen5"));
    ASSERT_NE(view, nullptr);
    for (const int row : {firstTyped, lastTyped}) {
      const QPoint cell = view->CellRect(1, row).center();
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
      if (c.doubleClick) {
        QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
        if (auto* edit = qobject_cast<QLineEdit*>(QApplication::focusWidget())) edit->selectAll();
      }
      grid::gestures::Keys(*view, nameFor(row));
      if (row == firstTyped || !c.leave.isEmpty()) {
        grid::gestures::Keys(*view, row == firstTyped && c.leave.isEmpty() ? QStringLiteral("\r")
                                                                            : c.leave);
      }
    }
    QPointer<AllElementsWindow> alive = window;
    QStringList told;
    {
      const gestures::ModalWatch answer = ClickOkOnEachBox(told);
      if (c.altKey) {
        grid::gestures::PressAlt(*view, 'v');
      } else {
        grid::gestures::ClickMenu(*window->menuBar(), "mnSave");
      }
      QTest::qWait(400);
    }
    const QStringList once{nameFor(std::min(cacRow, r1Row)) + QStringLiteral(" existe déjà."),
                           nameFor(std::max(cacRow, r1Row)) + QStringLiteral(" existe déjà.")};
    EXPECT_EQ(told, once);
    EXPECT_EQ(TagOf(cac, "libell"), "Cac_1");
    EXPECT_EQ(TagOf(r1, "libell"), "R1");
    if (!alive.isNull()) {
      EXPECT_EQ(window->Editor().Grid(5).Text(1, cacRow), QStringLiteral("Cac_1"));
      EXPECT_EQ(window->Editor().Grid(5).Text(1, r1Row), QStringLiteral("R1"));
      window->close();
    }
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  ctx.setUi(ui);
}

TEST_F(AllElementsWindowTest, ValiderKeepsALinkCellOpenedAndLeftOutsideItsList) {
  const testing::Handle basin = AddOnNode(n2, "Rs_1", "10", "3");
  canvas.SetTag("IdAval", "Cac_1");  // a link that does not leave the basin's node
  canvas.SetTag("IdSurv", "R1");
  LastEditTab() = 10;
  auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
  ASSERT_TRUE(window->Start());
  window->show();
  ASSERT_EQ(window->Editor().RowHandle(10, 1), basin);
  grid::GridWidget* view = window->GridOf(10);
  const QPoint cell = view->CellRect(2, 1).center();
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, cell);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->CellRect(1, 1).center());
  MenuAction(*window, "mnSave")->trigger();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TagOf(basin, "IdAval"), "Cac_1");
  EXPECT_EQ(TagOf(basin, "IdSurv"), "R1");
}

// An overflow's second branch names a collector that has gone: only two links leave its node, yet
// the general editor shows that branch and a row saved keeps it.
TEST_F(AllElementsWindowTest, ValiderKeepsABranchWhoseLinkHasGone) {
  canvas.SetCurrentObject(overflow);
  canvas.SetTag("IdDer_b", "Cac_9");
  LastEditTab() = 8;
  auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
  ASSERT_TRUE(window->Start());
  window->show();
  ASSERT_EQ(window->Editor().RowHandle(8, 1), overflow);
  EXPECT_EQ(window->GridOf(8)->Model().Text(4, 1), QStringLiteral("Cac_9"));
  window->Editor().EnterText(2, 1, QStringLiteral("R1"));
  MenuAction(*window, "mnSave")->trigger();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(TagOf(overflow, "IdAval"), "R1");
  EXPECT_EQ(TagOf(overflow, "IdDer_b"), "Cac_9");
}

// Opening numbers every row of the tab it shows; the header hears of each row title at most
// once (the whole header walked again for each row made opening a large network slow).
TEST_F(AllElementsWindowTest, OpeningTellsTheHeaderOfEachRowTitleAtMostOnce) {
  for (int i = 2; i <= 299; ++i) AddLink(n1, n2, "Cac_" + std::to_string(i), "5");  // and R1
  LastEditTab() = 5;
  auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
  QAbstractItemModel* table = window->GridOf(5)->model();
  int sections = 0;
  QObject::connect(table, &QAbstractItemModel::headerDataChanged,
                   [&](Qt::Orientation, int first, int last) { sections += last - first + 1; });
  ASSERT_TRUE(window->Start());
  window->show();
  ASSERT_EQ(window->Editor().Count(5), 300);
  EXPECT_LE(sections, 300);
  EXPECT_EQ(table->headerData(299, Qt::Vertical).toString(), QStringLiteral("300"));
  EXPECT_EQ(table->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Z radier amont (ngf)"));
  window->close();
}

TEST_F(AllElementsWindowTest, AHydrographButtonOpensItsPointTableInTheCurveEditor) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::Handle hy = HydrographOfTwoPoints();
  LastEditTab() = 4;
  auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
  ASSERT_TRUE(window->Start());
  window->show();
  ASSERT_EQ(window->Editor().RowHandle(4, 1), hy);
  QString shown;
  gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& editor) {
    shown = editor.Grid().Text(1, 0) + "|" + editor.Grid().Text(2, 2);
    editor.reject();
  });
  window->Editor().ButtonClicked(4, 1);
  EXPECT_EQ(shown.section('|', 0, 0), QStringLiteral("Temps (mn)"));
  EXPECT_EQ(shown.section('|', 1).toDouble(), 0.5);
  EXPECT_EQ(TagOf(hy, "Y2"), "0.5");
  window->close();
}

// The injection file holds a hydrograph's times in whole minutes: the curve editor opened from
// the hydrograph's button cell refuses a time typed with decimals at its cell, as the
// injection's own window does, and takes a whole one.
TEST_F(AllElementsWindowTest, AHydrographsTimeOpenedFromTheEditorIsTypedInWholeMinutes) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::Handle hy = HydrographOfTwoPoints();
  int row = 0;
  AllElementsWindow* window = ShowOnRow(4, hy, row);
  ASSERT_NE(window, nullptr);
  ui.clear();
  double refusedKept = 0.0;
  double taken = 0.0;
  gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& editor) {
    editor.activateWindow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor; }));
    grid::gestures::ClickCell(editor.Spread1(), 1, 2);
    grid::gestures::Keys(editor.Spread1(), QStringLiteral("30.49\r"));
    refusedKept = editor.Grid().Text(1, 2).toDouble();
    grid::gestures::ClickCell(editor.Spread1(), 1, 2);
    grid::gestures::Keys(editor.Spread1(), QStringLiteral("30\r"));
    taken = editor.Grid().Text(1, 2).toDouble();
    editor.reject();
  });
  grid::gestures::ClickCell(*window->GridOf(4), 4, row);
  QTest::qWait(50);
  EXPECT_EQ(refusedKept, 60.0);
  EXPECT_EQ(taken, 30.0);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.contains(QStringLiteral("30.49 : la cellule ne garde qu'un nombre entier")))
      << ui.boxes()[0].text.toStdString();
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A basin's filling law holds 10 points in its own window and at the generation: the curve
// editor that "Editeur général" opens on it holds it to them. "&Ajouter" at the 10th point and
// "&Enregistrer" of a law of 11 (a drawing written before) are refused with a box naming the
// limit, the editor stays open and the basin keeps its points, where an 11th point was once
// taken and refused only at the generation.
TEST_F(AllElementsWindowTest, ABasinsLawOpenedFromTheEditorHoldsItsTenPoints) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::Handle basin = AddOnNode(n3, "Rs_1", "10", "3");
  for (const auto& [key, value] : testing::TagList{{"IdAval", ""}, {"IdSurv", ""}, {"Qf", "0.1"},
                                                   {"Z0", "60"}}) {
    canvas.SetTag(key, value);
  }
  for (const int points : {10, 11}) {
    SCOPED_TRACE(points);
    canvas.SetCurrentObject(basin);
    canvas.SetTag("NbPt", std::to_string(points));
    for (int i = 1; i <= points; ++i) {
      canvas.SetTag("X" + std::to_string(i), std::to_string(60 + i));
      canvas.SetTag("Y" + std::to_string(i), std::to_string(100 * i));
    }
    ui.clear();
    AllElementsWindow* window = ShowOnTab(10);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Editor().RowHandle(10, 1), basin);
    bool stayed = false;
    int rows = 0;
    gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& editor) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
      auto* bar = editor.findChild<QMenuBar*>();
      ASSERT_NE(bar, nullptr);
      grid::gestures::ClickMenu(*bar, points == 10 ? "mnAdd" : "mnSave");
      rows = editor.Grid().MaxRows();
      stayed = editor.isVisible();
      editor.reject();
    });
    grid::gestures::ClickCell(*window->GridOf(10), 6, 1);  // "Courbe de remplissage S=f(Z)"
    QTest::qWait(50);
    EXPECT_TRUE(stayed);
    EXPECT_EQ(rows, points);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, QStringLiteral("Le tableau est limité à 10 points."));
    EXPECT_EQ(TagOf(basin, "NbPt"), std::to_string(points));
    window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A variable basin's leak held with more decimals than the curve file keeps (0.0625 m3/s) shows
// in the curve editor opened from "Editeur général" as its window shows it and ".LI2" gets it,
// 0.062: a tie is rounded one way wherever the value goes.
TEST_F(AllElementsWindowTest, ABasinsLawOpenedFromTheEditorShowsATieAsItsWindowDoes) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::Handle basin = AddOnNode(n3, "Rsp_1", "11", "3");
  for (const auto& [key, value] : testing::TagList{
           {"IdAval", ""}, {"IdSurv", ""}, {"Z0", "50"}, {"NbPt", "2"}, {"X1", "50"},
           {"Y1", "100"}, {"Z1", "0.0625"}, {"T1", "0"}, {"X2", "51"}, {"Y2", "200"},
           {"Z2", "0.02"}, {"T2", "0"}}) {
    canvas.SetTag(key, value);
  }
  AllElementsWindow* window = ShowOnTab(11);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Editor().RowHandle(11, 1), basin);
  QString shown;
  gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& editor) {
    shown = editor.Spread1().model()->index(0, 2).data(Qt::DisplayRole).toString();
    editor.reject();
  });
  grid::gestures::ClickCell(*window->GridOf(11), 5, 1);  // "Courbes caractériques"
  QTest::qWait(50);
  EXPECT_EQ(shown, QStringLiteral("0.062"));
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A basin's law opened from "Editeur général" keeps its levels and areas at the 2 decimals of the
// basin's own window: an area held as 200.125 shows 200.12, as the window and ".LI2" give it, and
// is saved back so; "200,625" typed is refused at its cell with the grid's box, as the basin's
// window refuses it, and the cell keeps its value.
TEST_F(AllElementsWindowTest, ABasinsLawOpenedFromTheEditorKeepsTheDecimalsOfItsWindow) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::Handle basin = AddOnNode(n3, "Rs_1", "10", "3");
  for (const auto& [key, value] : testing::TagList{
           {"IdAval", ""}, {"IdSurv", ""}, {"Qf", "0.1"}, {"Z0", "50"}, {"NbPt", "2"},
           {"X1", "50"}, {"Y1", "200.125"}, {"X2", "51"}, {"Y2", "300"}}) {
    canvas.SetTag(key, value);
  }
  AllElementsWindow* window = ShowOnTab(10);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Editor().RowHandle(10, 1), basin);
  ui.clear();
  QString shown;
  QString kept;
  gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& editor) {
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor; }));
    shown = editor.Spread1().model()->index(0, 1).data(Qt::DisplayRole).toString();
    grid::gestures::ClickCell(editor.Spread1(), 2, 2);
    grid::gestures::Keys(editor.Spread1(), QStringLiteral("200,625\r"));
    kept = editor.Spread1().model()->index(1, 1).data(Qt::DisplayRole).toString();
    auto* bar = editor.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    grid::gestures::ClickMenu(*bar, "mnSave");
    if (editor.isVisible()) editor.reject();
  });
  grid::gestures::ClickCell(*window->GridOf(10), 6, 1);  // "Courbe de remplissage S=f(Z)"
  QTest::qWait(50);
  EXPECT_EQ(shown, QStringLiteral("200.12"));
  EXPECT_EQ(kept, QStringLiteral("300.00"));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.contains(
      QStringLiteral("200,625 : trop de décimales, la cellule en garde 2")))
      << ui.boxes()[0].text.toStdString();
  EXPECT_EQ(std::stod(TagOf(basin, "Y1")), 200.12);
  EXPECT_EQ(std::stod(TagOf(basin, "Y2")), 300.0);
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The flow split's table opened from the editor is held to the overflow's own rule: a row whose
// diverted discharges pass its Qamont is refused at "&Enregistrer", naming the row, the editor
// open and the element's table as it was. "&Ajouter" and "&Enregistrer" are reached by their Alt
// keys, as in the curve editor opened elsewhere.
TEST_F(AllElementsWindowTest, AFlowSplitOpenedFromTheEditorKeepsItsSums) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  canvas.SetCurrentObject(overflow);
  for (const auto& [key, value] :
       testing::TagList{{"NbPt", "2"}, {"X1", "0"}, {"Y1", "0"}, {"X2", "1"}, {"Y2", "0.5"}}) {
    canvas.SetTag(key, value);
  }
  AllElementsWindow* window = ShowOnTab(8);
  ASSERT_NE(window, nullptr);
  const int row = RowOf(*window, 8, overflow);
  ASSERT_GE(row, 1);
  ui.clear();
  bool stayed = false;
  int rows = 0;
  int activeRow = 0;
  gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& editor) {
    // The editor has the keyboard (a dialog counts as active while the window it stands over is).
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor; }));
    ASSERT_EQ(editor.Grid().MaxRows(), 2);
    grid::gestures::PressAlt(editor.Spread1(), 'a');
    rows = editor.Grid().MaxRows();
    grid::gestures::ClickCell(editor.Spread1(), 1, 3);
    grid::gestures::Keys(editor.Spread1(), QStringLiteral("2\r"));
    grid::gestures::ClickCell(editor.Spread1(), 2, 3);
    grid::gestures::Keys(editor.Spread1(), QStringLiteral("2,5\r"));
    grid::gestures::PressAlt(editor.Spread1(), 'e');
    stayed = editor.isVisible();
    activeRow = editor.Grid().ActiveRow();
    editor.reject();
  });
  grid::gestures::ClickCell(*window->GridOf(8), 6, row);  // "Courbes de répartition des débits"
  QTest::qWait(50);
  EXPECT_EQ(rows, 3);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(activeRow, 3);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_EQ(ui.boxes()[0].text,
            QStringLiteral("La somme des Q derivés doit être <= Q amont !\r\n revoir ligne  3"));
  EXPECT_EQ(TagOf(overflow, "NbPt"), "2");
  EXPECT_EQ(TagOf(overflow, "X3"), "<no tag>");
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each point table opened from its button cell is shown under its own title, whatever title
// another curve window left in the hand-over before.
TEST_F(AllElementsWindowTest, EachPointTableOpensUnderItsTitle) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::TagList law{{"IdAval", ""}, {"IdSurv", ""}, {"NbPt", "2"}, {"X1", "60"},
                             {"Y1", "100"}, {"X2", "61"}, {"Y2", "200"}};
  const testing::Handle injection = AddOnNode(n1, "Hy_1", "4", "3");
  for (const auto& [key, value] : law) canvas.SetTag(key, value);
  const testing::Handle constant = AddOnNode(n3, "Rs_1", "10", "3");
  for (const auto& [key, value] : law) canvas.SetTag(key, value);
  const testing::Handle parametric = AddOnNode(n2, "Rsp_1", "11", "3");
  for (const auto& [key, value] : law) canvas.SetTag(key, value);
  canvas.SetCurrentObject(overflow);
  for (const auto& [key, value] : law) canvas.SetTag(key, value);
  const struct {
    int tab;
    int column;  // of the button
    testing::Handle element;
    QString title;
  } cases[] = {
      {4, 4, injection, QStringLiteral("Hydrogramme")},
      {8, 6, overflow, QStringLiteral("Dérivation en fonction de Qam")},
      {10, 6, constant, QStringLiteral("Bassin à Qf et Qs constants")},
      {11, 5, parametric, QStringLiteral("Bassin à Qf et Qs paramétriques")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tab);
    ctx.handOver.pageTitle = QStringLiteral("Profil en long");
    int row = 0;
    AllElementsWindow* window = ShowOnRow(c.tab, c.element, row);
    ASSERT_NE(window, nullptr);
    QString title = QStringLiteral("<no window>");
    gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& editor) {
      title = editor.windowTitle();
      editor.reject();
    });
    grid::gestures::ClickCell(*window->GridOf(c.tab), c.column, row);
    QTest::qWait(50);
    EXPECT_EQ(title, c.title);
    window->close();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// A basin's initial level is judged as its own window judges it, between the first and the last
// level of its law: "&Valider" names the row, keeps the window open on the cell and writes
// nothing, where a level far above the law was once taken.
TEST_F(AllElementsWindowTest, ValiderRefusesABasinsInitialLevelOutsideItsLaw) {
  const testing::Handle basin = BasinOfThreeLevels();
  AllElementsWindow* window = ShowOnTab(10);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Editor().RowHandle(10, 1), basin);
  grid::GridWidget* grid = window->GridOf(10);
  grid::gestures::ClickCell(*grid, 5, 1);  // "Z initiale dans le bassin (ngf)"
  grid::gestures::Keys(*grid, QStringLiteral("99999,99\r"));
  ui.clear();
  ValiderRefusesTheBasinsLevel(window, QStringLiteral("     60.00 et     62.00"));
  EXPECT_EQ(TagOf(basin, "Z0"), "61");
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A basin's law saved from its button cell is judged with the row's initial level at "&Valider",
// as the basin's window judges both: a law moved above the level is refused naming the row, the
// window open, where it was once taken with the level outside it.
TEST_F(AllElementsWindowTest, ValiderJudgesABasinsLevelAgainstTheLawSavedFromItsButton) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::Handle basin = BasinOfThreeLevels();
  AllElementsWindow* window = ShowOnTab(10);
  ASSERT_NE(window, nullptr);
  ASSERT_EQ(window->Editor().RowHandle(10, 1), basin);
  ui.clear();
  gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& editor) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor; }));
    for (int r = 1; r <= 3; ++r) {
      grid::gestures::ClickCell(editor.Spread1(), 1, r);
      grid::gestures::Keys(editor.Spread1(), QString::number(69 + r) + QStringLiteral("\r"));
    }
    grid::gestures::PressAlt(editor.Spread1(), 'e');
  });
  grid::gestures::ClickCell(*window->GridOf(10), 6, 1);  // "Courbe de remplissage S=f(Z)"
  QTest::qWait(50);
  ASSERT_EQ(std::stod(TagOf(basin, "X1")), 70.0);
  ASSERT_TRUE(ui.boxes().empty());
  ValiderRefusesTheBasinsLevel(window, QStringLiteral("     70.00 et     72.00"));
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A basin's law saved from its button cell takes no cell left empty, as the basin's own window
// takes none: the curve editor would have saved the missing area as 0. The editor stays open on
// the row, the law as it was.
TEST_F(AllElementsWindowTest, ABasinsLawSavedFromItsButtonTakesNoEmptyCell) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::Handle basin = BasinOfThreeLevels();
  AllElementsWindow* window = ShowOnTab(10);
  ASSERT_NE(window, nullptr);
  ui.clear();
  bool stayed = false;
  int activeRow = 0;
  gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& editor) {
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &editor; }));
    grid::gestures::PressAlt(editor.Spread1(), 'a');
    grid::gestures::ClickCell(editor.Spread1(), 1, 4);
    grid::gestures::Keys(editor.Spread1(), QStringLiteral("63\r"));  // its area left empty
    grid::gestures::PressAlt(editor.Spread1(), 'e');
    stayed = editor.isVisible();
    activeRow = editor.Grid().ActiveRow();
    editor.reject();
  });
  grid::gestures::ClickCell(*window->GridOf(10), 6, 1);  // "Courbe de remplissage S=f(Z)"
  QTest::qWait(50);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(activeRow, 4);
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.startsWith(QStringLiteral("Donnée non renseignée dans la colonne '")))
      << ui.boxes()[0].text;
  EXPECT_TRUE(ui.boxes()[0].text.endsWith(QStringLiteral(" à la ligne 4"))) << ui.boxes()[0].text;
  EXPECT_EQ(TagOf(basin, "NbPt"), "3");
  EXPECT_EQ(TagOf(basin, "X4"), "<no tag>");
  window->close();
  QApplication::processEvents();
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A value still being typed when a command of the menu bar is clicked (the menu bar takes no
// keyboard, so the cell stays open) is the user's last change: "&Valider" writes it with the
// others, alone on its tab, after a change on another tab left by a click on its tab, after the
// grid was scrolled sideways or a column header clicked, and "&Sauvegarder_tout_en_fichier"
// exports it with the grid. "&Quitter" and the close box write nothing.
TEST_F(AllElementsWindowTest, MenuCommandsTakeTheValueStillBeingTyped) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  ctx.networkFile = dir.filePath(QStringLiteral("Reseau.mtf"));
  {
    QFile network(ctx.networkFile);  // the export is named after the network file on disk
    ASSERT_TRUE(network.open(QIODevice::WriteOnly));
  }
  enum class Between { Nothing, AnotherTab, Scroll, Header };
  struct Case {
    const char* name;
    const char* command;  // a menu bar item; empty: the close box
    Between between;
  };
  const Case cases[] = {{"Valider on the same tab", "mnSave", Between::Nothing},
                        {"Valider after another tab", "mnSave", Between::AnotherTab},
                        {"Valider after a scroll", "mnSave", Between::Scroll},
                        {"Valider after a header click", "mnSave", Between::Header},
                        {"export", "mnuSave2Txt", Between::Nothing},
                        {"Quitter", "mnQuit", Between::Nothing},
                        {"close box", "", Between::Nothing}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(bv);
    canvas.SetTag("S", "5");
    canvas.SetCurrentObject(cac);
    canvas.SetTag("Dn", "1");
    AllElementsWindow* window = ShowOnTab(1);
    ASSERT_NE(window, nullptr);
    grid::GridWidget* view = window->GridOf(1);
    grid::gestures::ClickCell(*view, 2, 1);  // the catchment's "Surface (ha)"
    grid::gestures::Keys(*view, QStringLiteral("8.5"));
    switch (c.between) {
      case Between::Nothing:
        break;
      case Between::AnotherTab:
        QTest::mouseClick(window->TabButton(5), Qt::LeftButton);
        ASSERT_EQ(window->Editor().TabCur(), 5);
        ASSERT_EQ(window->Editor().RowHandle(5, 1), cac);
        grid::gestures::ClickCell(*window->GridOf(5), 4, 1);  // "Diamètre (m)"
        grid::gestures::Keys(*window->GridOf(5), QStringLiteral("1.25"));
        break;
      case Between::Scroll: {
        // A click in the scroll bar's track, past its handle: a page to the right.
        QScrollBar* bar = view->horizontalScrollBar();
        window->resize(500, 400);
        ASSERT_TRUE(QTest::qWaitFor([bar] { return bar->isVisible() && bar->maximum() > 0; }));
        const int before = bar->value();
        QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 20, bar->height() / 2));
        ASSERT_GT(bar->value(), before);
        break;
      }
      case Between::Header: {
        QHeaderView* header = view->horizontalHeader();
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(3) + 5, header->height() / 2));
        break;
      }
    }
    QPointer<AllElementsWindow> alive = window;
    const QString command = QString::fromLatin1(c.command);
    if (command.isEmpty()) {
      window->close();
    } else {
      QTest::mouseClick(window->menuBar(), Qt::LeftButton, {},
                        window->menuBar()->actionGeometry(MenuAction(*window, c.command)).center());
    }
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    if (alive.isNull()) {
      // Nothing left of a cell clicked before the value was changed or the window gone.
      ASSERT_FALSE(ui.statusTexts.empty());
      EXPECT_EQ(ui.statusTexts.back(), QString());
    }
    if (command == QStringLiteral("mnSave")) {
      EXPECT_TRUE(alive.isNull());
      EXPECT_EQ(TagOf(bv, "S"), "8.50");
      if (c.between == Between::AnotherTab) {
        EXPECT_EQ(TagOf(cac, "Dn"), "1.25");
      }
    } else if (command != QStringLiteral("mnuSave2Txt")) {
      EXPECT_TRUE(alive.isNull());
      EXPECT_EQ(TagOf(bv, "S"), "5");
    } else {
      QFile exported(dir.filePath(QStringLiteral("Reseau.Txt")));
      ASSERT_TRUE(exported.open(QIODevice::ReadOnly));
      const QString text = QString::fromLatin1(exported.readAll());
      EXPECT_TRUE(text.contains(QStringLiteral("Bv_1\t8.50\t"))) << text.left(300).toStdString();
      EXPECT_EQ(TagOf(bv, "S"), "5");
      window->close();
    }
  }
}

// The hydrograph's point table in the curve editor: a value still being typed when a command of
// the menu bar is clicked (the menu bar takes no keyboard, so the cell stays open) is the
// table's before "&Enregistrer" writes it and before "&Ajouter" adds a row under it.
TEST_F(AllElementsWindowTest, CurveEditorCommandsTakeTheValueStillBeingTyped) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::Handle hy = AddOnNode(n1, "Hy_1", "4", "3");
  struct Case {
    const char* name;
    bool addRow;
  };
  for (const Case c : {Case{"typed then Enregistrer", false}, Case{"typed then Ajouter", true}}) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(hy);
    for (const auto& [key, value] : testing::TagList{{"NbPt", "2"}, {"X1", "0"}, {"Y1", "0.1"},
                                                     {"X2", "60"}, {"Y2", "0.5"}}) {
      canvas.SetTag(key, value);
    }
    AllElementsWindow* window = ShowOnTab(4);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Editor().RowHandle(4, 1), hy);
    bool shown = false;
    gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& dialog) {
      curves::frmCrbx* editor = &dialog;
      shown = true;
      editor->activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; }));
      grid::GridWidget& view = editor->Spread1();
      grid::gestures::ClickCell(view, 2, 2);
      grid::gestures::Keys(view, QStringLiteral("0.75"));
      QMenuBar* bar = editor->findChild<QMenuBar*>();
      const auto choose = [&](const char* command) {
        QAction* action = editor->Command(QString::fromLatin1(command));
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(action).center());
      };
      if (c.addRow) {
        choose("mnAdd");
        grid::gestures::Keys(view, QStringLiteral("90\t0.2\r"));
      }
      choose("mnSave");
      if (editor->isVisible()) {
        ADD_FAILURE() << "the editor stayed open";
        editor->reject();
      }
    });
    grid::gestures::ClickCell(*window->GridOf(4), 4, 1);  // "Courbe Hy"
    EXPECT_TRUE(shown);
    EXPECT_TRUE(ui.boxes().empty());
    const auto number = [&](const char* tag) { return network::TextToNumber(TagOf(hy, tag)); };
    EXPECT_EQ(number("X2"), 60);
    EXPECT_EQ(number("Y2"), 0.75);
    EXPECT_EQ(TagOf(hy, "NbPt"), c.addRow ? "3" : "2");
    if (c.addRow) {
      EXPECT_EQ(number("X3"), 90);
      EXPECT_EQ(number("Y3"), 0.2);
    }
    window->close();
  }
}

// The point table a button cell opens in the curve editor takes every value typed whole and as
// the curve file holds it: a text, a number followed by a text or two decimal commas, and a
// number the file would round ("1,23456" saved 1.235, "0,0004" 0) or could not hold, is refused
// at its cell with the grid's box naming it, the cell and the element keeping their points, where
// the text was once saved as 0.
TEST_F(AllElementsWindowTest, APointTableValueThatIsNoNumberIsNamedAndThePointsKept) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const testing::Handle hy = AddOnNode(n1, "Hy_1", "4", "3");
  const struct {
    const char* name;
    testing::Handle element;
    int tab;
    int buttonCol;
    int col;
    int row;
    const char* typed;
    const char* box;
  } cases[] = {
      {"flow split, Débit der1", overflow, 8, 6, 2, 1, "abc",
       "ligne 1, colonne 'Débit der1 (m3/s)'\r\"abc\" n'est pas un nombre"},
      {"flow split, Débit amont", overflow, 8, 6, 1, 2, "1,2,3",
       "ligne 2, colonne 'Débit amont (m3/s)'\r\"1,2,3\" n'est pas un nombre"},
      {"hydrograph, Temps", hy, 4, 4, 1, 2, "60abc",
       "ligne 2, colonne 'Temps (mn)'\r\"60abc\" n'est pas un nombre"},
      {"flow split, 5 decimals", overflow, 8, 6, 2, 1, "1,23456",
       "ligne 1, colonne 'Débit der1 (m3/s)'\r1,23456 : trop de décimales, le fichier de courbe "
       "en garde 3"},
      {"hydrograph, 4 decimals", hy, 4, 4, 2, 2, "0,0004",
       "ligne 2, colonne 'Débit (m3/s)'\r0,0004 : trop de décimales, le fichier de courbe en "
       "garde 3"},
      {"hydrograph, the field's room", hy, 4, 4, 2, 2, "1234567,891",
       "ligne 2, colonne 'Débit (m3/s)'\r1234567,891 : trop de décimales, le fichier de courbe en "
       "garde 2"},
      {"hydrograph, too long", hy, 4, 4, 1, 2, "12345678901",
       "ligne 2, colonne 'Temps (mn)'\r12345678901 : trop long pour le fichier de courbe, qui en "
       "garde 10 caractères"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.clear();
    canvas.SetCurrentObject(c.element);
    for (const auto& [key, value] : testing::TagList{{"NbPt", "2"}, {"X1", "0"}, {"Y1", "0.1"},
                                                     {"X2", "60"}, {"Y2", "0.5"}}) {
      canvas.SetTag(key, value);
    }
    AllElementsWindow* window = ShowOnTab(c.tab);
    ASSERT_NE(window, nullptr);
    ASSERT_EQ(window->Editor().RowHandle(c.tab, 1), c.element);
    bool shown = false;
    gestures::WhenShown<curves::frmCrbx>([&](curves::frmCrbx& dialog) {
      curves::frmCrbx* editor = &dialog;
      shown = true;
      editor->activateWindow();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == editor; }));
      grid::GridWidget& view = editor->Spread1();
      const QString kept = view.Model().Text(c.col, c.row);
      grid::gestures::ClickCell(view, c.col, c.row);
      grid::gestures::Keys(view, QString::fromLatin1(c.typed) + QStringLiteral("\r"));
      EXPECT_EQ(view.Model().Text(c.col, c.row), kept);
      editor->reject();
    });
    grid::gestures::ClickCell(*window->GridOf(c.tab), c.buttonCol, 1);
    EXPECT_TRUE(shown);
    const auto boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 1u) << "the text saved in silence";
    EXPECT_EQ(boxes[0].title, QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(boxes[0].text, QString::fromUtf8(c.box) + QStringLiteral("\rLa cellule garde sa valeur."));
    for (const auto& [key, value] : testing::TagList{{"NbPt", "2"}, {"X1", "0"}, {"Y1", "0.1"},
                                                     {"X2", "60"}, {"Y2", "0.5"}}) {
      EXPECT_EQ(TagOf(c.element, key), value) << key;
    }
    window->close();
  }
}

// "&Sauvegarder_tout_en_fichier" that cannot write its file says so, naming the file and the
// cause, and never that the data are saved: a folder holds the export's name, or the run folder
// moved away while the editor was open. The files of an earlier export stay as they were.
TEST_F(AllElementsWindowTest, AnExportThatCannotBeWrittenSaysWhyAndKeepsTheEarlierOne) {
  enum class Damage { FolderOfTheName, FolderMoved };
  const struct {
    const char* name;
    Damage damage;
    const char* cause;
  } cases[] = {{"a folder named Tilleuls.Txt", Damage::FolderOfTheName, "un dossier porte ce nom"},
               {"the run folder moved away", Damage::FolderMoved, "fichier ou dossier introuvable"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QTemporaryDir dir;
    const QString run = dir.filePath(QStringLiteral("Etude"));
    ASSERT_TRUE(QDir().mkpath(run));
    ctx.workingFolder = run;
    ctx.networkFile = dir.filePath(QStringLiteral("Tilleuls.mtf"));
    const auto put = [](const QString& path, const QByteArray& bytes) {
      QFile file(path);
      return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    };
    ASSERT_TRUE(put(ctx.networkFile, {}));
    // An earlier export's log; its text, unless a folder took its name.
    ASSERT_TRUE(put(QDir(run).filePath(QStringLiteral("Tilleuls.Log")), "Bv\t1\r\n"));
    if (c.damage == Damage::FolderOfTheName) {
      ASSERT_TRUE(QDir(run).mkdir(QStringLiteral("Tilleuls.Txt")));
    } else {
      ASSERT_TRUE(put(QDir(run).filePath(QStringLiteral("Tilleuls.Txt")), "earlier export"));
    }
    LastEditTab() = 1;
    auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
    ASSERT_TRUE(window->Start());
    window->show();
    QString folder = run;
    if (c.damage == Damage::FolderMoved) {
      folder = dir.filePath(QStringLiteral("Etude déplacée"));
      ASSERT_TRUE(QDir().rename(run, folder));
    }
    ui.clear();
    MenuAction(*window, "mnuSave2Txt")->trigger();
    const auto boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, QStringLiteral("Les données ne sont pas sauvegardées : écriture impossible du "
                                            "fichier ") +
                                 QDir(run).filePath(QStringLiteral("Tilleuls.Txt")) +
                                 QStringLiteral(" (") + QString::fromUtf8(c.cause) +
                                 QStringLiteral(")"));
    EXPECT_EQ(boxes[0].icon, ui::MessageIcon::Exclamation);
    // The earlier export as it was, and nothing else written.
    QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    left.sort();
    EXPECT_EQ(left, (QStringList{QStringLiteral("Tilleuls.Log"), QStringLiteral("Tilleuls.Txt")}));
    QFile log(QDir(folder).filePath(QStringLiteral("Tilleuls.Log")));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_EQ(log.readAll(), QByteArray("Bv\t1\r\n"));
    if (c.damage == Damage::FolderMoved) {
      QFile text(QDir(folder).filePath(QStringLiteral("Tilleuls.Txt")));
      ASSERT_TRUE(text.open(QIODevice::ReadOnly));
      EXPECT_EQ(text.readAll(), QByteArray("earlier export"));
      EXPECT_FALSE(QFileInfo::exists(run));
    }
    window->close();
  }
}

}  // namespace
}  // namespace ombreval::elements
