// The wiring of the element windows on screen (offscreen platform): the registry opens the
// dialog of the kind, the grid edits the form's model, the buttons and the list cells reach it.
#include "elements/ElementWindows.h"
#include "elements/AllElementsWindow.h"
#include "platform/ui/TestApplication.h"
#include "elements/PointTableDialog.h"
#include "elements/PropertyDialog.h"
#include "elements/SectionLibraryDialog.h"

#include "core/editing/ElementEditing.h"
#include "curves/trevanil/CurveEditorWindow.h"
#include "elements/ElementsFixture.h"
#include "network/CoordinateTransform.h"
#include "network/number_text.h"

#include "platform/grid/DialogGestures.h"
#include "platform/grid/GridGestures.h"
#include "platform/ui/WindowPlacement.h"

#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include "unwritable_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <vector>

namespace ombreval::elements {
namespace {

using gestures::WhenShown;
using testing::ElementsFixture;
using testing::Handle;
using testing::TagList;

using ui::testing::App;

// Types into a grid as the user does: each key to the cell being typed when one is open, else to
// the grid (the first key opens the cell).
void TypeInGrid(QWidget& grid, const QString& keys) {
  for (const QChar c : keys) {
    QWidget* target = &grid;
    for (QLineEdit* edit : grid.findChildren<QLineEdit*>())
      if (edit->isVisible()) target = edit;
    const int key = c == u'\r' ? int(Qt::Key_Return) : c == u'.' ? int(Qt::Key_Period) : c.unicode();
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == u'\r' ? QString() : QString(c));
    QApplication::sendEvent(target, &press);
  }
}

// A click on the item of the section library's menu bar, where the item is drawn.
void ClickMenuItem(SectionLibraryDialog& dialog, const char* item) {
  for (QAction* action : dialog.Menu().actions()) {
    if (action->objectName() == QLatin1String(item)) {
      QTest::mouseClick(&dialog.Menu(), Qt::LeftButton, {},
                        dialog.Menu().actionGeometry(action).center());
    }
  }
}

class ElementDialogsTest : public ElementsFixture {
 protected:
  ElementDialogsTest() { App(); }
  // The flow split's table: two points, (0, 0) and (1, 0.5).
  void GiveTheOverflowTwoPoints() {
    canvas.SetCurrentObject(overflow);
    for (const auto& [key, value] :
         TagList{{"NbPt", "2"}, {"X1", "0"}, {"Y1", "0"}, {"X2", "1"}, {"Y2", "0.5"}}) {
      canvas.SetTag(key, value);
    }
  }
};

TEST_F(ElementDialogsTest, EditingAnElementOpensItsWindowAndOkWritesTheGrid) {
  RegisterElementWindows(ctx, canvas, nullptr);
  ctx.propertyWindowLeft = 40;
  ctx.propertyWindowTop = 30;
  bool shown = false;
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<PropertyDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    shown = true;
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmCac"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Collecteur circulaire"));
    EXPECT_TRUE(dialog->GridView().horizontalHeader()->isHidden());
    EXPECT_EQ(dialog->pos(), QPoint(40, 30));
    dialog->Form().Grid().SetText(2, 4, QStringLiteral("0"));
    dialog->OkButton().click();  // refused: stays open
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(ui.recorded.back().text, QStringLiteral("Le diamètre doit être non nul!"));
    EXPECT_EQ(dialog->GridView().currentIndex().row(), 3);
    dialog->Form().Grid().SetText(2, 4, QStringLiteral("1.4"));
    dialog->move(70, 60);
    dialog->OkButton().click();
  });
  editing::EditSelectedElement(ctx, canvas, cac);
  EXPECT_TRUE(shown);
  EXPECT_EQ(TagOf(cac, "Dn"), "1.4");
  EXPECT_EQ(ctx.propertyWindowLeft, 70);
  EXPECT_EQ(canvas.CurrentObject(), cac);
}

// Four values typed each followed by Enter land in four rows, as in a spreadsheet.
TEST_F(ElementDialogsTest, EnterMovesDownTheValueColumn) {
  RegisterElementWindows(ctx, canvas, nullptr);
  QStringList shown;
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<PropertyDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->Form().Grid().ActiveRow(), 2);  // "Surface (ha)="
    TypeInGrid(dialog->GridView(), QStringLiteral("12\r340\r0.015\r0.4\r"));
    for (int row = 2; row <= 5; ++row) shown << dialog->Form().Grid().Text(2, row);
    dialog->OkButton().click();
  });
  editing::EditSelectedElement(ctx, canvas, bv);
  EXPECT_EQ(shown, (QStringList{"12.00", "340.00", "0.01500", "0.40"}));
  EXPECT_EQ(TagOf(bv, "L"), "340.00");
}

// The values typed after a click on the catchment's surface, with Enter or with Tab, land
// down the value column and never in a caption; Ok writes them.
TEST_F(ElementDialogsTest, KeysAfterAClickFollowTheValueColumn) {
  RegisterElementWindows(ctx, canvas, nullptr);
  struct Case {
    const char* name;
    const char* keys;  // as gestures::Keys writes them
  };
  const Case cases[] = {{"Enter", "12\r340\r"}, {"Tab", "12\t340\t"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(bv);
    canvas.SetTag("S", "5");
    canvas.SetTag("L", "50");
    WhenShown([&](QWidget* widget) {
      auto* dialog = qobject_cast<PropertyDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      grid::gestures::ClickCell(dialog->GridView(), 2, 2);  // "Surface (ha)=", the active cell
      grid::gestures::Keys(dialog->GridView(), QString::fromLatin1(c.keys));
      dialog->OkButton().click();
    });
    editing::EditSelectedElement(ctx, canvas, bv);
    EXPECT_EQ(TagOf(bv, "S"), "12.00");
    EXPECT_EQ(TagOf(bv, "L"), "340.00");
  }
}

// A property window opens over the main window and wholly on the screen: at start-up (no place
// saved yet: 0,0) centred over it, wherever the main window stands (maximized, at the screen's
// corner or past it, as some window systems put a maximized window's frame), and from a place
// saved off the screen.
TEST_F(ElementDialogsTest, PropertyWindowsOpenOverTheMainWindowAndOnTheScreen) {
  enum class Main { HalfScreen, Maximized, AtTheCorner, PastTheCorner };
  for (const Main placement :
       {Main::HalfScreen, Main::Maximized, Main::AtTheCorner, Main::PastTheCorner}) {
    SCOPED_TRACE(static_cast<int>(placement));
    QWidget main;
    const QRect screen = main.screen()->availableGeometry();
    if (placement == Main::Maximized) {
      main.showMaximized();
    } else if (placement == Main::PastTheCorner) {
      main.setGeometry(screen.adjusted(-8, -8, 8, 8));
      main.show();
    } else {
      // At the corner, large enough for a property window to be centred over it.
      main.setGeometry(placement == Main::AtTheCorner
                           ? QRect(0, 0, screen.width() * 9 / 10, screen.height() * 9 / 10)
                           : QRect(screen.x() + screen.width() / 2, screen.y() + screen.height() / 2,
                                   screen.width() / 2, screen.height() / 2));
      main.show();
    }
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    RegisterElementWindows(ctx, canvas, &main);
    struct Saved {
      int left;
      int top;
    };
    for (const Saved saved : {Saved{0, 0}, Saved{screen.right() - 20, screen.bottom() - 20}}) {
      ctx.propertyWindowLeft = saved.left;
      ctx.propertyWindowTop = saved.top;
      QRect shown;
      WhenShown([&](QWidget* dialog) {
        shown = dialog->frameGeometry();
        qobject_cast<PropertyDialog*>(dialog)->reject();
      });
      editing::EditSelectedElement(ctx, canvas, bv);
      EXPECT_TRUE(screen.contains(shown)) << saved.left;
      EXPECT_TRUE(main.frameGeometry().contains(shown.center())) << saved.left;
      QRect centred = shown;
      centred.moveCenter(main.frameGeometry().center());
      if (saved.left == 0 && screen.contains(centred)) {
        // Centred where the screen leaves room: its centre on the main window's, give or take
        // the halves of the division.
        EXPECT_LE((shown.center() - main.frameGeometry().center()).manhattanLength(), 2)
            << shown.x() << "," << shown.y();
      }
    }
  }
}

// An identifier pasted with a line break or another control character in it is refused: it
// would split the records of the engines' files written from it. The window stays open.
TEST_F(ElementDialogsTest, AnIdentifierHoldingAControlCharacterIsRefused) {
  RegisterElementWindows(ctx, canvas, nullptr);
  for (const char* pasted : {"C\x0b" "AC", "C\x01" "2", "C_\xc2\x85" "2"}) {
    SCOPED_TRACE(pasted);
    ui.clear();
    bool refused = false;
    WhenShown([&](QWidget* widget) {
      auto* dialog = qobject_cast<PropertyDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      grid::GridWidget& view = dialog->GridView();
      QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, view.CellRect(2, 1).center());
      ui.setClipboardText(QString::fromUtf8(pasted));
      QTest::keyClick(&view, Qt::Key_V, Qt::ControlModifier);
      ASSERT_EQ(dialog->Form().Grid().Text(2, 1), QString::fromUtf8(pasted));
      dialog->OkButton().click();
      refused = dialog->isVisible();
      if (refused) dialog->CancelButton().click();
    });
    editing::EditSelectedElement(ctx, canvas, cac);
    EXPECT_TRUE(refused);
    ASSERT_FALSE(ui.boxes().empty());
    EXPECT_EQ(ui.boxes().back().text,
              QStringLiteral("L'identificateur ne doit contenir ni saut de ligne ni caractère de contrôle."));
    EXPECT_EQ(ui.boxes().back().title, QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(TagOf(cac, "libell"), "Cac_1");
  }
}

// A name that a reference would read as another element's is refused, naming both elements: the
// overflows and basins name their links by label, whatever their kinds, and the generation would
// take the first element holding it. A name held by an object no reference reads with the
// element's (a node, a section) is taken.
TEST_F(ElementDialogsTest, ANameAnotherElementHoldsIsRefusedNamingBoth) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const struct {
    Handle element;
    const char* typed;
    const char* kept;   // the element's label afterwards
    QString refusal;    // "": none
  } cases[] = {
      {cao, "r1", "Cao_1",
       QStringLiteral("r1 existe déjà : Collecteur circulaire R1.\r\nCollecteur paramétrique "
                      "ouvert Cao_1 ne peut pas porter le nom d'un autre élément : les "
                      "déversoirs et les bassins désignent leurs liaisons par leur nom.")},
      {cac, "BV_1", "Cac_1",
       QStringLiteral("BV_1 existe déjà : Bassins Versants Bv_1.\r\nCollecteur circulaire Cac_1 "
                      "ne peut pas porter le nom d'un autre élément : les déversoirs et les "
                      "bassins désignent leurs liaisons par leur nom.")},
      {cac, "r1", "Cac_1", QStringLiteral("r1 existe déjà.")},
      {cac, "N1", "N1", QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    ui.clear();
    bool closed = false;
    WhenShown([&](QWidget* dialog) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      auto* view = dialog->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      ASSERT_NE(view, nullptr);
      grid::gestures::ClickCell(*view, 2, 1);
      grid::gestures::Keys(*view, QString::fromLatin1(c.typed));
      grid::gestures::ClickButton(*dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")));
      closed = !dialog->isVisible();
      if (!closed) qobject_cast<QDialog*>(dialog)->reject();
    });
    editing::EditSelectedElement(ctx, canvas, c.element);
    EXPECT_EQ(TagOf(c.element, "libell"), c.kept);
    if (c.refusal.isEmpty()) {
      EXPECT_TRUE(closed);
      EXPECT_TRUE(ui.boxes().empty());
      continue;
    }
    EXPECT_FALSE(closed);
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, c.refusal);
  }
}

TEST_F(ElementDialogsTest, CancelWritesNothingAndListsReachTheForm) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const auto before = TagsOf(bv);
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<PropertyDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    grid::GridWidget& view = dialog->GridView();
    dialog->Form().Grid().SetText(2, 2, QStringLiteral("99"));
    // The rain-loss list: opening it remembers model 1's coefficient.
    view.setCurrentIndex(view.model()->index(5, 1));
    view.edit(view.currentIndex());
    EXPECT_EQ(TagOf(bv, "fp_Cr"), "0.50");
    // Picking model 3 shows its rows.
    view.model()->setData(view.model()->index(5, 1), QStringLiteral("3. selon Holtan"), Qt::EditRole);
    EXPECT_EQ(dialog->Form().Grid().Text(1, 9), QStringLiteral("Stockage potentiel du sol T(mm) ="));
    dialog->CancelButton().click();
  });
  editing::EditSelectedElement(ctx, canvas, bv);
  auto after = TagsOf(bv);
  ASSERT_EQ(after.back().first, "fp_Cr");
  after.pop_back();
  EXPECT_EQ(after, before);
}

TEST_F(ElementDialogsTest, PointTableWindowStacksItsButtonsAndKeepsARefusedOkOpen) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const Handle hy = AddOnNode(n3, "Hy_1", "4", "3");
  bool shown = false;
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<PointTableDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    shown = true;
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Injection d'Hydrogramme"));
    QStringList order;
    int top = dialog->TableView().geometry().bottom();
    for (const char* name : {"cmdVisu", "cmdAddLine", "cmdInsLine", "cmdDelLine"}) {
      QPushButton& button = dialog->Button(name);
      EXPECT_GT(button.y(), top) << name;
      EXPECT_EQ(button.width(), dialog->GridView().width()) << name;
      top = button.y();
      order << button.text();
    }
    EXPECT_EQ(order, (QStringList{"&Visu", "&Ajouter une ligne", "&Insérer une ligne",
                                  "&Supprimer une ligne"}));
    EXPECT_GT(dialog->Button("cmdOk").y(), top);
    dialog->Button("cmdAddLine").click();
    dialog->Button("cmdAddLine").click();
    dialog->Form().Table().SetText(1, 1, QStringLiteral("15"));
    dialog->Form().Table().SetText(2, 1, QStringLiteral("0.1"));
    dialog->Form().Table().SetText(1, 2, QStringLiteral("5"));
    dialog->Form().Table().SetText(2, 2, QStringLiteral("0.2"));
    dialog->Button("cmdOk").click();
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->TableView().currentIndex().row(), 0);
    dialog->Form().Table().SetText(1, 2, QStringLiteral("25"));
    dialog->Form().Table().SetText(2, 2, QStringLiteral("0.4"));
    dialog->Button("cmdOk").click();
  });
  editing::EditSelectedElement(ctx, canvas, hy);
  EXPECT_TRUE(shown);
  EXPECT_EQ(TagOf(hy, "NbPt"), "2");
  EXPECT_EQ(TagOf(hy, "X2"), "25");
  EXPECT_EQ(TagOf(hy, "Y2"), "0.4");
}

// A list cell whose stored value is not in its list (a section no longer in the library, a link
// that no longer leaves the node): opened, left and confirmed, it writes the value back unchanged.
TEST_F(ElementDialogsTest, AListCellOpenedAndLeftKeepsAValueOutsideItsList) {
  RegisterElementWindows(ctx, canvas, nullptr);
  Section("Ovo");
  Section("Fosse");
  const Handle basin = AddOnNode(n2, "Rs_1", "10", "3");
  for (const auto& [key, value] :
       TagList{{"IdAval", "Cac_1"}, {"IdSurv", "R1"}, {"Qf", "0.2"}, {"Z0", "100"}, {"NbPt", "2"},
               {"X1", "100"}, {"Y1", "10"}, {"X2", "101"}, {"Y2", "20"}}) {
    canvas.SetTag(key, value);
  }
  canvas.SetCurrentObject(caf);
  canvas.SetTag("IdSect", "OVO_PERDU");
  const struct {
    Handle element;
    const char* tag;
    int row;
  } cases[] = {{caf, "IdSect", 4}, {basin, "IdAval", 2}};
  for (const auto& c : cases) {
    const std::string before = TagOf(c.element, c.tag);
    bool shown = false;
    WhenShown([&](QWidget* dialog) {
      auto* view = dialog->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      ASSERT_NE(view, nullptr);
      shown = true;
      const auto at = [&](int row) { return view->CellRect(2, row).center(); };
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(c.row));
      QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, at(c.row));
      QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, at(c.row));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(c.row + 1));
      QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at(1));
      dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    });
    editing::EditSelectedElement(ctx, canvas, c.element);
    EXPECT_TRUE(shown) << c.tag;
    EXPECT_EQ(TagOf(c.element, c.tag), before) << c.tag;
  }
}

// A link picked in a list cell of the flow split is its branch when "&Ok" follows, clicked or
// pressed with Alt+O (which moves no keyboard), the link picked with the mouse or with the keys.
TEST_F(ElementDialogsTest, ALinkPickedInAListCellIsKeptByOk) {
  RegisterElementWindows(ctx, canvas, nullptr);
  AddLink(n2, n3, "Cac_7", "5");
  GiveTheOverflowTwoPoints();
  const struct {
    const char* name;
    bool byKeys;
    bool altKey;
  } cases[] = {{"picked with the mouse, Ok clicked", false, false},
               {"picked with the mouse, Alt+O", false, true},
               {"picked with the keys, Ok clicked", true, false},
               {"picked with the keys, Alt+O", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(overflow);
    canvas.SetTag("NbDer", "2");
    canvas.SetTag("IdDer_a", "");
    canvas.SetTag("IdDer_b", "Cao_1");
    const std::size_t boxes = ui.recorded.size();
    bool closed = false;
    WhenShown([&](QWidget* widget) {
      auto* dialog = qobject_cast<PointTableDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      // Row 4: "Id. de la dérivation 1 (16 car maxi)=".
      grid::gestures::PickInList(dialog->GridView(), 2, 4, QStringLiteral("Cac_7"), c.byKeys);
      if (c.altKey) {
        grid::gestures::PressAlt(*dialog, 'o');
      } else {
        grid::gestures::ClickButton(dialog->Button("cmdOk"));
      }
      closed = !dialog->isVisible();
      if (!closed) dialog->Button("cmdAnnul").click();
    });
    editing::EditSelectedElement(ctx, canvas, overflow);
    EXPECT_TRUE(closed) << (ui.recorded.size() > boxes ? ui.recorded.back().text.toStdString()
                                                       : std::string());
    EXPECT_EQ(TagOf(overflow, "IdDer_a"), "Cac_7");
  }
}

// A value typed and not yet validated (no Enter) is the window's when its "&Ok" follows, clicked
// or pressed with Alt+O (which moves no keyboard), in each element window with a grid: the
// property grid and both grids of a point-table window, also after a click on the window's other
// grid. A decimal comma is the point. Escape and the close box, as "Annuler", write nothing.
TEST_F(ElementDialogsTest, AValueTypedIsKeptByOkClickedOrPressed) {
  RegisterElementWindows(ctx, canvas, nullptr);
  GiveTheOverflowTwoPoints();
  enum class End { OkClicked, AltO, OtherGridThenOk, Escape, CloseBox };
  const struct {
    const char* name;
    Handle element;
    const char* grid;  // the grid's object name
    int col;
    int row;
    const char* keys;
    End end;
    const char* tag;
    double value;
  } cases[] = {
      {"collector's diameter, Ok clicked", cac, "Spread1", 2, 4, "1,5", End::OkClicked, "Dn", 1.5},
      {"collector's diameter, Alt+O", cac, "Spread1", 2, 4, "1,25", End::AltO, "Dn", 1.25},
      {"collector's diameter, Escape", cac, "Spread1", 2, 4, "3", End::Escape, "Dn", 1.25},
      {"collector's diameter, close box", cac, "Spread1", 2, 4, "3", End::CloseBox, "Dn", 1.25},
      {"flow split's table, Ok clicked", overflow, "Spread2", 2, 2, "0,75", End::OkClicked, "Y2", 0.75},
      {"flow split's table, Alt+O", overflow, "Spread2", 1, 2, "2,5", End::AltO, "X2", 2.5},
      {"flow split's table, then its first grid", overflow, "Spread2", 1, 2, "3,5",
       End::OtherGridThenOk, "X2", 3.5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    bool closed = false;
    WhenShown([&](QWidget* dialog) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      auto* view = dialog->findChild<grid::GridWidget*>(QString::fromLatin1(c.grid));
      ASSERT_NE(view, nullptr);
      grid::gestures::ClickCell(*view, c.col, c.row);
      grid::gestures::Keys(*view, QString::fromLatin1(c.keys));
      auto* ok = dialog->findChild<QPushButton*>(QStringLiteral("cmdOk"));
      switch (c.end) {
        case End::OkClicked: grid::gestures::ClickButton(*ok); break;
        case End::AltO: grid::gestures::PressAlt(*dialog, 'o'); break;
        case End::OtherGridThenOk: {
          auto* other = dialog->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
          ASSERT_NE(other, nullptr);
          grid::gestures::ClickCell(*other, 2, 1);
          grid::gestures::ClickButton(*ok);
          break;
        }
        case End::Escape:  // the first leaves the cell as it was, the second the window
          grid::gestures::Press(*view, Qt::Key_Escape);
          grid::gestures::Press(*view, Qt::Key_Escape);
          break;
        case End::CloseBox: dialog->close(); break;
      }
      closed = !dialog->isVisible();
      if (!closed) qobject_cast<QDialog*>(dialog)->reject();
    });
    editing::EditSelectedElement(ctx, canvas, c.element);
    EXPECT_TRUE(closed) << (ui.recorded.empty() ? std::string()
                                                : ui.recorded.back().text.toStdString());
    EXPECT_EQ(network::TextToNumber(TagOf(c.element, c.tag)), c.value);
  }
}

// The flow split saves every row it shows: Ok names a row left without its Qamont (a row inserted
// and left empty, a Qamont the paste refused) and stays open, where cutting the table there would
// drop the rows below it unsaid. Blank rows at the end hold nothing and go. The save empties the
// old points of all four columns, the hidden ones too.
TEST_F(ElementDialogsTest, FlowSplitOkNamesAnEmptyQamontAndSavesEveryRowShown) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const struct {
    const char* name;
    int row;                // of the cell clicked before the gesture
    const char* clipboard;  // pasted with Ctrl+V; none: a row inserted, left empty
    const char* pasteBox;   // a line of the paste's box; none: no box
    int emptyQamont;        // the row Ok names
    const char* typed;      // then typed into that Qamont
    std::vector<std::pair<const char*, const char*>> saved;
  } cases[] = {
      {"a Qamont the paste refused", 3, "2\t1\r\nabc\t1.5\r\n4\t2\r\n",
       "ligne 4, colonne 'Qamont (m3/s)' : \"abc\" n'est pas un nombre", 4, "3\r",
       {{"NbPt", "5"}, {"X3", "2"}, {"Y3", "1"}, {"X4", "3"}, {"Y4", "1.5"}, {"X5", "4"},
        {"Y5", "2"}, {"Z1", ""}, {"T3", ""}}},
      {"a row inserted and left empty", 3, nullptr, nullptr, 3, "1.5\r",
       {{"NbPt", "4"}, {"X3", "1.5"}, {"Y3", "0"}, {"X4", "2"}, {"Y4", "1"}, {"Z1", ""},
        {"T3", ""}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(overflow);
    for (const auto& [key, value] :
         TagList{{"NbPt", "3"}, {"X1", "0"}, {"Y1", "0"}, {"X2", "1"}, {"Y2", "0.5"},
                 {"X3", "2"}, {"Y3", "1"}, {"Z1", "0.1"}, {"Z2", "0.1"}, {"Z3", "0.1"},
                 {"T1", "0.1"}, {"T2", "0.1"}, {"T3", "0.1"}}) {
      canvas.SetTag(key, value);
    }
    ui.clear();
    if (c.clipboard != nullptr) ui.setClipboardText(QString::fromUtf8(c.clipboard));
    bool saved = false;
    WhenShown([&](QWidget* widget) {
      auto* dialog = qobject_cast<PointTableDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      grid::GridWidget& table = dialog->TableView();
      ASSERT_EQ(table.Model().MaxCols(), 2);  // two links leave the node
      grid::gestures::ClickCell(table, 1, c.row);
      if (c.clipboard != nullptr) {
        grid::gestures::Press(table, Qt::Key_V, Qt::ControlModifier);
      } else {
        grid::gestures::ClickButton(dialog->Button("cmdInsLine"));
      }
      grid::gestures::ClickButton(dialog->Button("cmdOk"));
      ASSERT_TRUE(dialog->isVisible()) << "Ok dropped the rows below the empty Qamont";
      const auto boxes = ui.boxes();
      ASSERT_EQ(boxes.size(), c.pasteBox != nullptr ? 2u : 1u);
      if (c.pasteBox != nullptr) {
        EXPECT_EQ(boxes[0].title, QStringLiteral("Erreur de saisie"));
        EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(c.pasteBox)))
            << boxes[0].text.toStdString();
      }
      EXPECT_EQ(boxes.back().title, QStringLiteral("Dérivation en fonction de Q amont"));
      EXPECT_EQ(boxes.back().text,
                QStringLiteral("Donnée non renseignée dans la colonne 'Qamont (m3/s)'\r à la ligne ") +
                    QString::number(c.emptyQamont));
      grid::gestures::ClickCell(table, 1, c.emptyQamont);
      grid::gestures::Keys(table, QString::fromUtf8(c.typed));
      grid::gestures::ClickButton(dialog->Button("cmdOk"));
      saved = !dialog->isVisible();
      if (!saved) dialog->Button("cmdAnnul").click();
    });
    editing::EditSelectedElement(ctx, canvas, overflow);
    EXPECT_TRUE(saved) << (ui.recorded.empty() ? std::string()
                                               : ui.recorded.back().text.toStdString());
    for (const auto& [key, value] : c.saved) EXPECT_EQ(TagOf(overflow, key), value) << key;
  }
}

// The injection file holds a hydrograph's times in whole minutes: its window refuses a time
// typed with decimals at its cell, which keeps its value, and saves the whole time typed next.
TEST_F(ElementDialogsTest, AHydrographsTimeIsTypedInWholeMinutes) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const Handle hy = AddOnNode(n1, "Hy_1", "4", "3");
  for (const auto& [key, value] : TagList{{"Qsec", "0"}, {"SR", "0"}, {"NbPt", "2"}, {"X1", "0"},
                                          {"Y1", "0.1"}, {"X2", "60"}, {"Y2", "0.5"}}) {
    canvas.SetTag(key, value);
  }
  ui.clear();
  QString kept;
  bool saved = false;
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<PointTableDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    grid::GridWidget& table = dialog->TableView();
    grid::gestures::ClickCell(table, 1, 2);
    grid::gestures::Keys(table, QStringLiteral("30.49\r"));
    kept = table.Model().Text(1, 2);
    grid::gestures::ClickCell(table, 1, 2);
    grid::gestures::Keys(table, QStringLiteral("31\r"));
    grid::gestures::ClickButton(dialog->Button("cmdOk"));
    saved = !dialog->isVisible();
    if (!saved) dialog->Button("cmdAnnul").click();
  });
  editing::EditSelectedElement(ctx, canvas, hy);
  EXPECT_EQ(kept, QStringLiteral("60"));
  ASSERT_EQ(ui.boxes().size(), 1u);
  EXPECT_TRUE(ui.boxes()[0].text.contains(QStringLiteral("30.49 : la cellule ne garde qu'un nombre entier")))
      << ui.boxes()[0].text.toStdString();
  EXPECT_TRUE(saved);
  EXPECT_EQ(TagOf(hy, "X2"), "31");
}

// A basin's table shows a value held with more decimals than its column keeps as ".LI2" gets it:
// a tie goes where the generation puts it (an area of 200.125 m2 is 200.12, a leak of
// 0.0625 m3/s is 0.062), not the other way.
TEST_F(ElementDialogsTest, APointTableShowsATieAsTheEnginesFilesGetIt) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const struct {
    const char* kind;  // constant basin 10, variable basin 11
    const char* id;
    int col;           // the column of the value: Y area, Z leak
    const char* held;
    QString shown;
  } cases[] = {{"10", "Rs_1", 2, "200.125", QStringLiteral("200.12")},
               {"11", "Rsp_1", 3, "0.0625", QStringLiteral("0.062")}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.kind);
    const Handle basin = AddOnNode(n1, c.id, c.kind, "3");
    for (const auto& [key, value] : TagList{{"NbPt", "2"}, {"X1", "50"}, {"Y1", "100"},
                                            {"Z1", "0.01"}, {"T1", "0"}, {"X2", "51"},
                                            {"Y2", "200"}, {"Z2", "0.02"}, {"T2", "0"}}) {
      canvas.SetTag(key, value);
    }
    canvas.SetTag(std::string(c.col == 2 ? "Y" : "Z") + "1", c.held);
    QString shown;
    WhenShown([&](QWidget* widget) {
      auto* dialog = qobject_cast<PointTableDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      shown = dialog->TableView().model()->index(0, c.col - 1).data(Qt::DisplayRole).toString();
      dialog->Button("cmdAnnul").click();
    });
    editing::EditSelectedElement(ctx, canvas, basin);
    EXPECT_EQ(shown, c.shown);
  }
}

// "&Ajouter une ligne" and "&Insérer une ligne" on a point table at its limit name the limit in
// a box, where they once added nothing without a word; the element keeps its points.
TEST_F(ElementDialogsTest, AddingOrInsertingAtAPointTablesLimitIsTold) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const Handle rs = AddOnNode(n1, "Rs_1", "10", "3");
  const struct {
    const char* name;
    Handle element;
    const char* caption;
    const char* box;
  } cases[] = {
      {"flow split", overflow, "Dérivation en fonction de Q amont",
       "Attention la loi de dérivation est limitée à 10 points"},
      {"basin", rs, "Bassin à Qf et Qs constants",
       "Attention la courbe de remplissage du bassin est limitée à 10 points"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(c.element);
    canvas.SetTag("NbPt", "10");
    for (int i = 1; i <= 10; ++i) {
      canvas.SetTag("X" + std::to_string(i), std::to_string(i));
      canvas.SetTag("Y" + std::to_string(i), std::to_string(2 * i));
    }
    ui.clear();
    bool shown = false;
    WhenShown([&](QWidget* widget) {
      auto* dialog = qobject_cast<PointTableDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      shown = true;
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      grid::gestures::ClickButton(dialog->Button("cmdAddLine"));
      grid::gestures::ClickCell(dialog->TableView(), 1, 5);
      grid::gestures::ClickButton(dialog->Button("cmdInsLine"));
      EXPECT_EQ(dialog->Form().TableRowCount(), 10);
      const auto boxes = ui.boxes();
      ASSERT_EQ(boxes.size(), 2u) << "a command at the limit, unsaid";
      for (const auto& box : boxes) {
        EXPECT_EQ(box.title, QString::fromUtf8(c.caption));
        EXPECT_EQ(box.text, QString::fromUtf8(c.box));
      }
      dialog->Button("cmdAnnul").click();
    });
    editing::EditSelectedElement(ctx, canvas, c.element);
    EXPECT_TRUE(shown);
    EXPECT_EQ(TagOf(c.element, "NbPt"), "10");
    EXPECT_EQ(TagOf(c.element, "X5"), "5");
  }
}

// The collector of the flow split's downstream row, highlighted by a click on that row, loses its
// highlight when the user moves to the identifier (row 1) or to the count (row 3), by a click or
// by the arrow keys; a click on a branch's row highlights that branch's collector instead.
TEST_F(ElementDialogsTest, FlowSplitHighlightGoesWhenTheUserMovesToTheIdentifierOrTheCount) {
  RegisterElementWindows(ctx, canvas, nullptr);
  canvas.SetCurrentObject(overflow);
  canvas.SetTag("IdAval", "R1");
  const auto yellow = [this](Handle link) {
    canvas.SetCurrentObject(link);
    return canvas.GetAttributes().lineColour == 65535u;
  };
  const struct {
    const char* name;
    int clicked;  // the row clicked after the downstream row; 0: the key pressed
    Qt::Key key;
    Handle lit;   // the collector highlighted after the move; 0: none
  } cases[] = {
      {"click on the identifier", 1, Qt::Key_unknown, 0},
      {"click on the count", 3, Qt::Key_unknown, 0},
      {"Up to the identifier", 0, Qt::Key_Up, 0},
      {"Down to the count", 0, Qt::Key_Down, 0},
      {"click on the first branch's row", 4, Qt::Key_unknown, cao},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WhenShown([&](QWidget* widget) {
      auto* dialog = qobject_cast<PointTableDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      grid::GridWidget& view = dialog->GridView();
      grid::gestures::ClickCell(view, 2, 2);
      EXPECT_TRUE(yellow(r1)) << "the downstream collector, not highlighted";
      if (c.clicked > 0) {
        grid::gestures::ClickCell(view, 2, c.clicked);
      } else {
        grid::gestures::Press(view, c.key);
      }
      EXPECT_EQ(yellow(r1), c.lit == r1);
      EXPECT_EQ(yellow(cao), c.lit == cao);
      grid::gestures::ClickButton(dialog->CancelButton());
    });
    editing::EditSelectedElement(ctx, canvas, overflow);
    EXPECT_FALSE(yellow(r1) || yellow(cao)) << "a highlight outlived the window";
  }
}

// The number of branches of an overflow reads as the whole number it is ("1", never "1.00"),
// in both overflow windows, with one branch or two.
TEST_F(ElementDialogsTest, TheNumberOfBranchesShowsAsAWholeNumber) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const struct {
    const char* kind;  // parametric 8 (frmDqq), geometric 9 (frmDqz)
    bool thirdLink;    // a third collector leaving the node (kept for the later cases)
    QString shown;
  } cases[] = {{"8", false, QStringLiteral("1")}, {"9", false, QStringLiteral("1")},
               {"8", true, QStringLiteral("2")}, {"9", true, QStringLiteral("2")}};
  Handle n4 = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.kind) + (c.thirdLink ? ", two branches" : ", one branch"));
    if (c.thirdLink && n4 == 0) {
      n4 = AddNode("N4", 3000, 3000);
      AddLink(n2, n4, "Cac_2", "5");
    }
    const Handle element =
        std::string(c.kind) == "8" ? overflow : AddOnNode(n2, "Dqz_" + std::to_string(n4), "9", "3");
    QString label, shown;
    WhenShown([&](QWidget* widget) {
      auto* grid = widget->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      ASSERT_NE(grid, nullptr);
      // What the user reads in the third row's two cells, the caption and the count.
      label = grid->model()->index(2, 0).data(Qt::DisplayRole).toString();
      shown = grid->model()->index(2, 1).data(Qt::DisplayRole).toString();
      widget->close();
    });
    editing::EditSelectedElement(ctx, canvas, element);
    EXPECT_EQ(label, QStringLiteral("Nombre de dérivation="));
    EXPECT_EQ(shown, c.shown);
  }
}

TEST_F(ElementDialogsTest, GeometricOverflowButtonOpensTheLawWindow) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const Handle dqz = AddOnNode(n1, "Dqz_1", "9", "3");
  for (const auto& [key, value] : TagList{{"IdAval", "Cac_1"}, {"IdDer_a", "Caf_1"},
                                          {"TypeAval", "3"}, {"TypeDer_a", "3"}}) {
    canvas.SetTag(key, value);
  }
  QString lawTitle;
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<PropertyDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->objectName(), QStringLiteral("frmDqz"));
    dialog->Form().Grid().SetText(3, 2, QStringLiteral("2. Orifice"));
    WhenShown([&](QWidget* law) {
      lawTitle = law->windowTitle();
      auto* grid = law->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      ASSERT_NE(grid, nullptr);
      EXPECT_EQ(grid->Model().Text(1, 2), QStringLiteral("Diamètre (m)="));
      grid->Model().SetText(2, 1, QStringLiteral("99.5"));
      grid->Model().SetText(2, 2, QStringLiteral("0.6"));
      grid->Model().SetText(2, 3, QStringLiteral("0.62"));
      law->findChild<QPushButton*>(QStringLiteral("cmdOk"))->click();
    });
    emit dialog->GridView().buttonClicked(4, 2);
    dialog->CancelButton().click();
  });
  editing::EditSelectedElement(ctx, canvas, dqz);
  EXPECT_EQ(lawTitle, QStringLiteral("Orifice"));
  EXPECT_EQ(TagOf(dqz, "Xav2"), "0.6");
  EXPECT_EQ(TagOf(dqz, "TypeAval"), "3");  // Cancel: the grid's law not written
}

// The law window refuses a width or a coefficient emptied as it refuses a width of 0: "&Ok"
// names the cell in a box and the window stays open, its law not written (an emptied value,
// written blank, would be read 0); the value typed then is written.
TEST_F(ElementDialogsTest, TheLawWindowNamesAValueEmptiedAndWritesNothing) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const Handle dqz = AddOnNode(n1, "Dqz_1", "9", "3");
  for (const auto& [key, value] : TagList{{"IdAval", "Cac_1"}, {"IdDer_a", "Caf_1"},
                                          {"TypeAval", "3"}, {"TypeDer_a", "3"},
                                          {"Xav1", "99.5"}, {"Xav2", "2"}, {"Xav3", "0.4"}}) {
    canvas.SetTag(key, value);
  }
  const struct {
    int row;
    const char* caption;
  } cases[] = {{2, "Largeur (m)="}, {3, "Coefficient de seuil (.)="}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    ui.recorded.clear();
    bool stayed = false;
    WhenShown([&](QWidget* widget) {
      auto* dialog = qobject_cast<PropertyDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      dialog->Form().Grid().SetText(3, 2, QStringLiteral("1. Seuil"));
      WhenShown([&](QWidget* law) {
        law->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([law] { return QApplication::activeWindow() == law; }));
        auto* grid = law->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
        ASSERT_NE(grid, nullptr);
        grid::gestures::ClickCell(*grid, 2, c.row);
        grid::gestures::Keys(*grid, QStringLiteral(" \r"));  // the value typed over with a blank
        ASSERT_TRUE(grid->Model().Text(2, c.row).trimmed().isEmpty());
        grid::gestures::PressAlt(*grid, 'o');
        stayed = law->isVisible();
        grid::gestures::ClickCell(*grid, 2, c.row);
        grid::gestures::Keys(*grid, QStringLiteral("0,5\r"));
        grid::gestures::ClickButton(*law->findChild<QPushButton*>(QStringLiteral("cmdOk")));
      });
      emit dialog->GridView().buttonClicked(4, 2);
      dialog->CancelButton().click();
    });
    editing::EditSelectedElement(ctx, canvas, dqz);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(ui.recorded.size(), 1u);
    EXPECT_EQ(ui.recorded[0].text,
              QString::fromUtf8(c.caption) + QStringLiteral("\rDonnée non renseignée"));
    EXPECT_EQ(ui.recorded[0].title, QStringLiteral("Seuil déversant"));
    EXPECT_EQ(TagOf(dqz, "Xav" + std::to_string(c.row)), "0.50");
  }
}

// A value its cell refuses (out of its range) is refused with a box naming the row and the
// bounds, and the cell keeps its value; the next value typed after a click on the cell replaces
// it, never lands in front of it: in the overflow's law window and in the catchment window.
TEST_F(ElementDialogsTest, AValueRefusedNeverSpoilsTheNextOne) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const Handle dqz = AddOnNode(n1, "Dqz_1", "9", "3");
  for (const auto& [key, value] : TagList{{"IdAval", "Cac_1"}, {"IdDer_a", "Caf_1"},
                                          {"TypeAval", "2. Orifice"}, {"TypeDer_a", "3"}}) {
    canvas.SetTag(key, value);
  }
  // Types `refused` then, after a click on the cell, `taken` into (2, row), each ended by Tab.
  const auto typeTwice = [](grid::GridWidget& grid, int row, const char* refused,
                            const char* taken) {
    grid::gestures::ClickCell(grid, 2, row);
    grid::gestures::Keys(grid, QString::fromLatin1(refused) + u'\t');
    grid::gestures::ClickCell(grid, 2, row);
    grid::gestures::Keys(grid, QString::fromLatin1(taken) + u'\t');
  };
  const struct {
    const char* name;
    Handle element;
    int row;
    const char* refused;
    const char* taken;
    const char* tag;
    double value;
    const char* caption;  // of the row, named by the box with the bound passed
    const char* bound;
  } cases[] = {
      {"overflow's diameter", dqz, 2, "0,005", "1,2", "Xav2", 1.2, "Diamètre (m)=", "0.01"},
      {"catchment's imperviousness", bv, 5, "1,5", "0,7", "ci", 0.7,
       "Coef. imperméabilisation (-)=", "1.00"},
      // A decimal more than the cell keeps: rounded, it would be another number than typed.
      {"catchment's imperviousness, 3 decimals", bv, 5, "0,705", "0,71", "ci", 0.71,
       "Coef. imperméabilisation (-)=", "en garde 2"},
      {"catchment's surface, 5 decimals", bv, 2, "3,14159", "3,14", "S", 3.14, "Surface (ha)=",
       "en garde 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.recorded.clear();
    WhenShown([&](QWidget* widget) {
      auto* dialog = qobject_cast<PropertyDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      if (c.element == bv) {
        typeTwice(dialog->GridView(), c.row, c.refused, c.taken);
        grid::gestures::ClickButton(dialog->OkButton());
        return;
      }
      dialog->Form().Grid().SetText(3, 2, QStringLiteral("2. Orifice"));
      WhenShown([&](QWidget* law) {
        // Shown over its window, which the offscreen platform may leave holding the keyboard.
        law->activateWindow();
        ASSERT_TRUE(QTest::qWaitFor([law] { return QApplication::activeWindow() == law; }));
        auto* grid = law->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
        ASSERT_NE(grid, nullptr);
        grid->Model().SetText(2, 1, QStringLiteral("99.5"));
        grid->Model().SetText(2, 3, QStringLiteral("0.62"));
        typeTwice(*grid, c.row, c.refused, c.taken);
        grid::gestures::ClickButton(*law->findChild<QPushButton*>(QStringLiteral("cmdOk")));
      });
      emit dialog->GridView().buttonClicked(4, 2);
      dialog->CancelButton().click();
    });
    editing::EditSelectedElement(ctx, canvas, c.element);
    EXPECT_EQ(network::TextToNumber(TagOf(c.element, c.tag)), c.value);
    ASSERT_FALSE(ui.recorded.empty()) << "the value refused without a word";
    const QString& box = ui.recorded.front().text;
    for (const char* named : {c.caption, c.bound})
      EXPECT_TRUE(box.contains(QString::fromUtf8(named))) << box.toStdString();
    // The value as it was typed, its decimal comma included.
    EXPECT_TRUE(box.contains(QString::fromLatin1(c.refused))) << box.toStdString();
  }
}

// A value the element file's 4-byte reals (about 7 digits) would not keep to the decimals its
// cell shows is refused at its cell with the grid's box, naming the cell, the text and what the
// engine would read, and "&Ok" keeps the element's value; a value the file keeps is taken, in the
// property grid and in a point table. Once, a diameter of 99999999,99 was taken there and written
// 100000000 into the element file.
TEST_F(ElementDialogsTest, AValueTheElementFileWouldNotKeepIsRefusedAtItsCell) {
  RegisterElementWindows(ctx, canvas, nullptr);
  GiveTheOverflowTwoPoints();
  const struct {
    const char* name;
    Handle element;
    const char* grid;  // the grid's object name
    int col;
    int row;
    const char* typed;
    const char* tag;
    const char* kept;     // the tag after "&Ok"
    const char* refused;  // the box's words after the cell's name; "": taken
  } cases[] = {
      {"collector's diameter", cac, "Spread1", 2, 4, "99999999,99", "Dn", "0.8",
       "99999999,99 ne tient pas dans le fichier des éléments (lu 100000000.00)"},
      {"collector's length beyond 2^17", cac, "Spread1", 2, 5, "131072,01", "L", "200",
       "131072,01 ne tient pas dans le fichier des éléments (lu 131072.02)"},
      {"collector's length below 2^17", cac, "Spread1", 2, 5, "65536,01", "L", "65536.01", ""},
      {"catchment's surface beyond 2^24", bv, "Spread1", 2, 2, "16777217", "S", "5",
       "16777217 ne tient pas dans le fichier des éléments (lu 16777216.00)"},
      {"catchment's surface of 2^24", bv, "Spread1", 2, 2, "16777216", "S", "16777216.00", ""},
      {"flow split's table", overflow, "Spread2", 1, 2, "16384,001", "X2", "1",
       "16384,001 ne tient pas dans le fichier des éléments (lu 16384.002)"},
      {"flow split's table kept", overflow, "Spread2", 1, 2, "8192,001", "X2", "8192.001", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ui.recorded.clear();
    QString named;  // the cell as its box names it
    WhenShown([&](QWidget* dialog) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      auto* view = dialog->findChild<grid::GridWidget*>(QString::fromLatin1(c.grid));
      ASSERT_NE(view, nullptr);
      named = view->Model().CellName(c.col, c.row);
      grid::gestures::ClickCell(*view, c.col, c.row);
      grid::gestures::Keys(*view, QString::fromLatin1(c.typed) + QStringLiteral("\r"));
      grid::gestures::ClickButton(*dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")));
      if (dialog->isVisible()) qobject_cast<QDialog*>(dialog)->reject();
    });
    editing::EditSelectedElement(ctx, canvas, c.element);
    EXPECT_EQ(TagOf(c.element, c.tag), c.kept);
    const auto boxes = ui.boxes();
    if (*c.refused == '\0') {
      EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u) << "taken without a word";
    EXPECT_EQ(boxes[0].title, QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(boxes[0].text, named + QStringLiteral("\r") + QString::fromUtf8(c.refused) +
                                 QStringLiteral("\rLa cellule garde sa valeur."));
  }
}

// A value loaded from the drawing that its cell would refuse typed (a collector's length of
// -150 m, a basin's plan area of -200 m2, held by a file written by hand or by the tag editor) is
// refused by "&Ok" with the box the cell gives it typed, the window open on that cell and nothing
// written: the routing engine would stop on it.
TEST_F(ElementDialogsTest, OkRefusesAValueLoadedThatItsCellRefusesTyped) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const Handle basin = AddOnNode(n1, "Rs_1", "10", "3");
  for (const auto& [key, value] : TagList{{"Qf", "0.05"}, {"Z0", "50"}, {"NbPt", "2"}, {"X1", "50"},
                                          {"Y1", "100"}, {"X2", "51"}, {"Y2", "200"}}) {
    canvas.SetTag(key, value);
  }
  const struct {
    const char* name;
    Handle element;
    const char* grid;  // the grid's object name
    int col;
    int row;
    const char* tag;
    const char* held;
  } cases[] = {{"collector's length", cac, "Spread1", 2, 5, "L", "-150"},
               {"basin's plan area", basin, "Spread2", 2, 2, "Y2", "-200"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(c.element);
    canvas.SetTag(c.tag, c.held);
    ui.recorded.clear();
    bool openAfterOk = false;
    std::pair<int, int> active;
    WhenShown([&](QWidget* dialog) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      auto* view = dialog->findChild<grid::GridWidget*>(QString::fromLatin1(c.grid));
      ASSERT_NE(view, nullptr);
      grid::gestures::ClickButton(*dialog->findChild<QPushButton*>(QStringLiteral("cmdOk")));
      openAfterOk = dialog->isVisible();
      active = {view->Model().ActiveCol(), view->Model().ActiveRow()};
      // The same value typed into the same cell, once it holds another.
      grid::gestures::ClickCell(*view, c.col, c.row);
      grid::gestures::Keys(*view, QStringLiteral("1\r"));
      grid::gestures::ClickCell(*view, c.col, c.row);
      grid::gestures::Keys(*view, QString::fromLatin1(c.held) + QStringLiteral("\r"));
      if (dialog->isVisible()) qobject_cast<QDialog*>(dialog)->reject();
    });
    editing::EditSelectedElement(ctx, canvas, c.element);
    EXPECT_TRUE(openAfterOk);
    EXPECT_EQ(active, std::make_pair(c.col, c.row));
    EXPECT_EQ(TagOf(c.element, c.tag), c.held);
    const auto boxes = ui.boxes();
    EXPECT_EQ(boxes.size(), 2u);
    if (boxes.size() != 2u) continue;
    EXPECT_EQ(boxes[0].title, QStringLiteral("Erreur de saisie"));
    EXPECT_EQ(boxes[0].text, boxes[1].text);
    EXPECT_TRUE(boxes[0].text.contains(QString::fromLatin1(c.held) + QStringLiteral(" hors limites")))
        << boxes[0].text.toStdString();
  }
}

// A rain gauge's place typed off the drawing area is refused by "&Ok", naming both values and
// the area's bounds, and the gauge stays where it was drawn; a place on the area moves it there.
// Once, a gauge given an X of 99999999,99 was moved where no view shows it.
TEST_F(ElementDialogsTest, AGaugePlacedOffTheDrawingAreaIsRefused) {
  RegisterElementWindows(ctx, canvas, nullptr);
  ctx.view.drawExtentX = 20000;
  ctx.view.drawExtentY = 20000;
  ASSERT_TRUE(network::InitCalageDefaut(ctx));  // real X = drawing X, real Y = 20000 - drawing Y
  // The place in whole metres, as the rain file ".PLU" holds it: "1150,49" is refused at its cell
  // rather than written 1150 unseen.
  const struct {
    const char* typed;  // the gauge's X
    const char* shown;  // as its cell keeps it; null: refused at the cell
    const char* xlog;   // its drawing point's X after "&Ok"
    bool refused;
  } cases[] = {{"99999999", "99999999", "1500", true},
               {"-1", "-1", "1500", true},
               {"1150,49", nullptr, "1500", true},
               {"15000", "15000", "15000", false}};
  const Handle gauge = AddObject({1300, 2300, 1700, 2700},
                                 {{"Id", "P1"}, {"libell", "P1"}, {"iName", "12"},
                                  {"iGroup", "1"}, {"Xlog", "1500"}, {"Ylog", "2500"}});
  for (const auto& c : cases) {  // the place taken last
    SCOPED_TRACE(c.typed);
    ui.recorded.clear();
    bool open = false;
    WhenShown([&](QWidget* dialog) {
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      auto* view = dialog->findChild<grid::GridWidget*>(QStringLiteral("Spread1"));
      ASSERT_NE(view, nullptr);
      grid::gestures::ClickCell(*view, 2, 2);
      grid::gestures::Keys(*view, QString::fromLatin1(c.typed));
      grid::gestures::PressAlt(*dialog, 'o');
      open = dialog->isVisible();
      if (open) qobject_cast<QDialog*>(dialog)->reject();
    });
    editing::EditSelectedElement(ctx, canvas, gauge);
    EXPECT_EQ(open, c.refused);
    EXPECT_EQ(TagOf(gauge, "Xlog"), c.xlog);
    const auto boxes = ui.boxes();
    if (!c.refused) {
      EXPECT_TRUE(boxes.empty()) << boxes.front().text.toStdString();
      continue;
    }
    ASSERT_GE(boxes.size(), 1u) << "moved without a word";
    if (c.shown == nullptr) {
      EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("1150,49 : la cellule ne garde qu'un "
                                                        "nombre entier")))
          << boxes[0].text.toStdString();
      continue;
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text,
              QStringLiteral("Abscisse X (m)=") + QString::fromLatin1(c.shown) +
                  QStringLiteral("\rOrdonnée Y (m)=17500\rLe pluviographe serait placé hors "
                                 "de la zone de dessin (X de 0.00 à 20000.00, Y de 0.00 à "
                                 "20000.00)"));
  }
}

// A paste into a property window is taken as typed values are: a number with more decimals
// than its cell keeps is refused, and what lies past the grid's last column or last row is
// named in the box, never dropped unsaid; the status line shows the cell's new value. A value
// a cell of another kind does not take is named too and Ok saves the cell's former value: an
// identifier too long for its cell is not cut, a text that is no entry of the list and a value
// pasted onto the locked row (the concentration time of a runoff model that has none) are not
// dropped unsaid.
TEST_F(ElementDialogsTest, APasteIntoAPropertyWindowIsTakenOrTold) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const char* const lastRowOpen = "4. k (imposé) + réservoir linéaire";
  const char* const lastRowLocked = "1. k (Desbordes) + réservoir linéaire";
  const struct {
    const char* name;
    const char* runoff;  // the runoff model, which opens or locks the last row
    int row;             // of the cell clicked before Ctrl+V
    const char* clipboard;
    const char* tag;
    const char* saved;
    std::vector<const char*> told;  // in the box; none: no box
    const char* status;             // the status line after the paste
  } cases[] = {
      {"past the last column", lastRowOpen, 2, "5\tX\tY", "S", "5.00",
       {"Surface (ha)= : \"X\", \"Y\" au-delà de la dernière colonne",
        "Ce qui dépasse du tableau n'a pas été collé."},
       "5.00"},
      {"past the last row", lastRowOpen, 11, "15\r\n77\r\n88\r\n", "K", "15.00",
       {"ligne 12 : \"77\" au-delà de la dernière ligne",
        "ligne 13 : \"88\" au-delà de la dernière ligne"},
       "15.00"},
      {"a decimal too many", lastRowOpen, 2, "3,14159", "S", "9",
       {"Surface (ha)= : 3,14159 : trop de décimales, la cellule en garde 2",
        "La cellule garde sa valeur."},
       "9"},
      {"an identifier too long", lastRowOpen, 1, "BV_NOM_TRES_LONG_22", "libell", "Bv_1",
       {"Identificateur (16 car. maxi) = : \"BV_NOM_TRES_LONG_22\" : 19 caractères, la cellule "
        "en garde 16",
        "La cellule garde sa valeur."},
       "Bv_1"},
      {"no entry of the list", lastRowOpen, 6, "abc", "Fpluie", "2. selon Horner",
       {"Fonction de production de la pluie nette : \"abc\" n'est pas dans la liste",
        "La cellule garde sa valeur."},
       "2. selon Horner"},
      {"the locked row", lastRowLocked, 11, "30", "K", "12",
       {"Temps de concentration Tc(mn) = : \"30\" : cellule non modifiable",
        "La cellule garde sa valeur."},
       "12"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    canvas.SetCurrentObject(bv);
    canvas.SetTag("libell", "Bv_1");
    canvas.SetTag("S", "9");
    canvas.SetTag("K", "12");
    canvas.SetTag("Fpluie", "2. selon Horner");
    canvas.SetTag("Fruissel", c.runoff);
    ui.clear();
    ui.setClipboardText(QString::fromUtf8(c.clipboard));
    WhenShown([&](QWidget* widget) {
      auto* dialog = qobject_cast<PropertyDialog*>(widget);
      ASSERT_NE(dialog, nullptr);
      ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
      grid::gestures::ClickCell(dialog->GridView(), 2, c.row);
      grid::gestures::Press(dialog->GridView(), Qt::Key_V, Qt::ControlModifier);
      EXPECT_EQ(dialog->Form().Grid().MaxRows(), 11);
      ASSERT_FALSE(ui.statusTexts.empty());
      EXPECT_EQ(ui.statusTexts.back(), QString::fromUtf8(c.status));
      grid::gestures::ClickButton(dialog->OkButton());
    });
    editing::EditSelectedElement(ctx, canvas, bv);
    EXPECT_EQ(TagOf(bv, c.tag), c.saved);
    const auto boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 1u) << "what the paste left out, told";
    EXPECT_EQ(boxes[0].title, QStringLiteral("Erreur de saisie"));
    for (const char* told : c.told)
      EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(told))) << boxes[0].text.toStdString();
  }
}

// A point table takes no more points than it holds: a paste of 12 rows into the basin's table
// of 10 names the two rows left out, and its mirror areas are 0 or more, pasted or typed. A row
// the paste added with a value refused is refused by Ok until its cell is filled.
TEST_F(ElementDialogsTest, APastePastAPointTableIsTold) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const Handle rs = AddOnNode(n1, "Rs_1", "10", "3");
  QString clipboard;
  for (int i = 1; i <= 12; ++i) {
    clipboard += QString::number(i - 1) + u'\t' + (i == 2 ? QStringLiteral("-3") : QString::number(i)) +
                 QStringLiteral("\r\n");
  }
  ui.setClipboardText(clipboard);
  bool shown = false;
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<PointTableDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    shown = true;
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    grid::GridWidget& table = dialog->TableView();
    grid::gestures::ClickButton(dialog->Button("cmdAddLine"));
    grid::gestures::ClickCell(table, 1, 1);
    grid::gestures::Press(table, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(dialog->Form().TableRowCount(), 10);
    auto boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 1u) << "the rows past the table, taken without a word";
    for (const char* told :
         {"-3 hors limites : de 0.00 à", "ligne 11 : \"10\", \"11\" au-delà de la dernière ligne (10 lignes au plus)",
          "ligne 12 : \"11\", \"12\" au-delà de la dernière ligne (10 lignes au plus)"}) {
      EXPECT_TRUE(boxes[0].text.contains(QString::fromUtf8(told))) << boxes[0].text.toStdString();
    }
    // The area refused is left empty: Ok names it rather than saving 0.
    grid::gestures::ClickButton(dialog->Button("cmdOk"));
    ASSERT_TRUE(dialog->isVisible());
    boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Donnée non renseignée dans la colonne 'Surface au "
                                            "miroir (m2)'\r à la ligne 2"));
    grid::gestures::ClickCell(table, 2, 2);
    grid::gestures::Keys(table, QStringLiteral("-5\t"));
    boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 3u) << "a negative area typed, taken without a word";
    EXPECT_TRUE(boxes[2].text.contains(QStringLiteral("-5 hors limites"))) << boxes[2].text.toStdString();
    grid::gestures::ClickCell(table, 2, 2);
    grid::gestures::Keys(table, QStringLiteral("7\t"));
    grid::gestures::ClickButton(dialog->Button("cmdOk"));
  });
  editing::EditSelectedElement(ctx, canvas, rs);
  EXPECT_TRUE(shown);
  EXPECT_EQ(TagOf(rs, "NbPt"), "10");
  EXPECT_EQ(TagOf(rs, "Y2"), "7");
  EXPECT_EQ(TagOf(rs, "X10"), "9");
  EXPECT_EQ(TagOf(rs, "X11"), "<no tag>");
}

// The hydrograph's Ctrl+V (the block fill) tells the values its cells refuse, and Ok refuses the
// row the paste added with a cell left empty rather than saving it as 0.
TEST_F(ElementDialogsTest, APastedRowWithAValueRefusedIsNotSavedAsZero) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const Handle hy = AddOnNode(n3, "Hy_1", "4", "3");
  canvas.SetTag("NbPt", "5");
  for (int i = 1; i <= 5; ++i) {
    canvas.SetTag("X" + std::to_string(i), std::to_string(10 * i));
    canvas.SetTag("Y" + std::to_string(i), "1");
  }
  ui.setClipboardText(QStringLiteral("59\tabc\r\n"));
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<PointTableDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(dialog));
    grid::GridWidget& table = dialog->TableView();
    grid::gestures::ClickButton(dialog->Button("cmdAddLine"));
    grid::gestures::ClickCell(table, 1, 6);
    grid::gestures::Press(table, Qt::Key_V, Qt::ControlModifier);
    auto boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 1u) << "the value refused by the paste, unsaid";
    EXPECT_TRUE(boxes[0].text.contains(QStringLiteral("\"abc\" n'est pas un nombre")))
        << boxes[0].text.toStdString();
    grid::gestures::ClickButton(dialog->Button("cmdOk"));
    ASSERT_TRUE(dialog->isVisible());
    boxes = ui.boxes();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[1].text, QStringLiteral("Donnée non renseignée dans la colonne 'Débit "
                                            "(m3/s)'\r à la ligne 6"));
    grid::gestures::ClickCell(table, 2, 6);
    grid::gestures::Keys(table, QStringLiteral("0,5\t"));
    grid::gestures::ClickButton(dialog->Button("cmdOk"));
  });
  editing::EditSelectedElement(ctx, canvas, hy);
  EXPECT_EQ(TagOf(hy, "NbPt"), "6");
  EXPECT_EQ(TagOf(hy, "X6"), "59");
  EXPECT_EQ(TagOf(hy, "Y6"), "0.5");
}

// The collector of a geometric overflow's branch is gone: the window still shows the branch
// with its law, counts it, and its Ok keeps the branch, its count and the Strickler parameters
// read from the collector while it was there (no collector to read them again).
TEST_F(ElementDialogsTest, GeometricOverflowKeepsTheBranchOfAGoneCollector) {
  RegisterElementWindows(ctx, canvas, nullptr);
  const Handle dqz = AddOnNode(n1, "Dqz_1", "9", "3");
  for (const auto& [key, value] :
       TagList{{"IdAval", "Cac_1"}, {"NbDer", "1"}, {"IdDer_a", "Caf_1"}, {"TypeAval", "1"},
               {"TypeDer_a", "3"}, {"Xda1", "60"}, {"Yda1", "98.5"}}) {
    canvas.SetTag(key, value);
  }
  canvas.DeleteObject(caf);
  bool shown = false;
  WhenShown([&](QWidget* widget) {
    auto* dialog = qobject_cast<PropertyDialog*>(widget);
    ASSERT_NE(dialog, nullptr);
    shown = true;
    const grid::GridModel& grid = dialog->GridView().Model();
    EXPECT_EQ(grid.MaxRows(), 4);
    EXPECT_EQ(grid.Text(2, 3), QStringLiteral("1"));
    EXPECT_EQ(grid.Text(2, 4), QStringLiteral("Caf_1"));
    EXPECT_EQ(grid.Text(3, 4), QStringLiteral("3. Strickler"));
    dialog->OkButton().click();
    if (dialog->isVisible()) dialog->CancelButton().click();
  });
  editing::EditSelectedElement(ctx, canvas, dqz);
  EXPECT_TRUE(shown);
  EXPECT_TRUE(ui.boxes().empty()) << ui.boxes().front().text.toStdString();
  EXPECT_EQ(TagOf(dqz, "NbDer"), "1");
  EXPECT_EQ(TagOf(dqz, "IdDer_a"), "Caf_1");
  EXPECT_EQ(TagOf(dqz, "TypeDer_a"), "3. Strickler");
  EXPECT_EQ(TagOf(dqz, "Xda1"), "60");
  EXPECT_EQ(TagOf(dqz, "Yda1"), "98.5");
}

TEST_F(ElementDialogsTest, SectionLibraryMenuAndCurveButton) {
  QTemporaryDir dir;
  ctx.workingFolder = dir.path();
  const Handle ovo = Section("Ovo");
  canvas.SetCurrentObject(ovo);
  const TagList curve{{"NbPt", "3"}, {"X1", "0"},   {"Y1", "0"},   {"X2", "1.2"},
                      {"Y2", "0.5"}, {"X3", "1.5"}, {"Y3", "1.0"}};
  for (const auto& [key, value] : curve) canvas.SetTag(key, value);
  SectionLibraryDialog dialog(ctx, canvas, SectionCurveEditor(ctx, canvas, nullptr));
  EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Géométrie des collecteurs... "));
  QStringList menu;
  for (QAction* action : dialog.Menu().actions()) menu << action->text();
  EXPECT_EQ(menu, (QStringList{"&Ajouter", "&Insérer", "&Supprimer", "&Enregistrer"}));

  // The curve editor on the section: widths of the free surface, then heights above the invert;
  // falling heights are refused and the editor stays open; a shorter curve saved replaces the
  // record's points.
  bool edited = false;
  WhenShown([&](QWidget* widget) {
    auto* editor = qobject_cast<curves::frmCrbx*>(widget);
    ASSERT_NE(editor, nullptr);
    edited = true;
    grid::GridModel& grid = editor->Grid();
    EXPECT_EQ(editor->windowTitle(), QStringLiteral("Section paramétrique"));
    EXPECT_EQ(grid.Text(1, 0), QStringLiteral("Largeur du miroir (m)"));
    EXPECT_EQ(grid.Text(2, 0), QStringLiteral("Hauteur au radier (m)"));
    ASSERT_EQ(grid.MaxRows(), 3);
    EXPECT_DOUBLE_EQ(grid.Text(1, 2).trimmed().toDouble(), 1.2);
    EXPECT_DOUBLE_EQ(grid.Text(2, 3).trimmed().toDouble(), 1.0);
    grid.SetText(2, 3, QStringLiteral("0.2"));
    editor->Command(QStringLiteral("mnSave"))->trigger();
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(ui.recorded.back().text, QStringLiteral("Les hauteurs doivent être croissants !"));
    grid.SetActiveCell(1, 3);
    editor->Command(QStringLiteral("mnDelete"))->trigger();
    grid.SetText(1, 2, QStringLiteral("2"));
    editor->Command(QStringLiteral("mnSave"))->trigger();
    EXPECT_FALSE(editor->isVisible());
  });
  emit dialog.GridView().buttonClicked(2, 1);
  EXPECT_TRUE(edited);
  EXPECT_EQ(TagOf(ovo, "NbPt"), "2");
  EXPECT_EQ(TagOf(ovo, "X2"), "     2.000");
  EXPECT_EQ(TagOf(ovo, "Y2"), "     0.500");
  EXPECT_EQ(TagOf(ovo, "X3"), "");
  EXPECT_EQ(TagOf(ovo, "Y3"), "");

  // A new row: its record is made when the curve button is pressed, even if the editor is left.
  dialog.Menu().actions()[0]->trigger();
  EXPECT_EQ(dialog.Form().SectionCount(), 2);
  dialog.Form().Grid().SetText(1, 2, QStringLiteral("S2"));
  WhenShown([](QWidget* widget) { widget->close(); });
  emit dialog.GridView().buttonClicked(2, 2);
  EXPECT_EQ(canvas.FindAllByTag("Id", "S2").size(), 1u);
  dialog.Menu().actions()[3]->trigger();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_TRUE(ctx.currentAction.isEmpty());
}


// A section named in the row just added, still being typed when "&Enregistrer" is clicked (the
// menu bar takes no keyboard, so the cell stays open) or pressed with Alt+E, is made as one named
// with Enter is. Escape and the close box make none.
TEST_F(ElementDialogsTest, SectionLibrarySavesTheNameStillBeingTyped) {
  Section("Ovo");
  enum class End { Clicked, AltE, Escape, CloseBox };
  const struct {
    End end;
    const char* name;
    bool made;
  } cases[] = {{End::Clicked, "T180", true}, {End::AltE, "T200", true},
               {End::Escape, "T220", false}, {End::CloseBox, "T240", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString name = QString::fromLatin1(c.name);
    SectionLibraryDialog dialog(ctx, canvas, SectionCurveEditor(ctx, canvas, nullptr));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const auto choose = [&](const char* item) { ClickMenuItem(dialog, item); };
    choose("mnuAdd");
    const int row = dialog.Form().SectionCount();
    ASSERT_GE(row, 2);
    grid::gestures::ClickCell(dialog.GridView(), 1, row);
    grid::gestures::Keys(dialog.GridView(), name);
    switch (c.end) {
      case End::Clicked: choose("mnuSave"); break;
      case End::AltE: grid::gestures::PressAlt(dialog, 'e'); break;
      case End::Escape:  // the first leaves the cell as it was, the second the window
        grid::gestures::Press(dialog.GridView(), Qt::Key_Escape);
        grid::gestures::Press(dialog.GridView(), Qt::Key_Escape);
        break;
      case End::CloseBox: dialog.close(); break;
    }
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), c.made ? QDialog::Accepted : QDialog::Rejected);
    EXPECT_EQ(canvas.FindAllByTag("Id", name.toStdString()).size(), c.made ? 1u : 0u);
  }
}

// A section's name is an `Id`, which one object of the network holds: "&Enregistrer" refuses a
// name another object holds (an element, another row's section in other letters), naming both,
// and stays open on the row with nothing written, where the section once went without a word or
// was kept twice. A name typed over a section renames it, its curve and the collectors naming it
// with it, where a new empty section was once made beside it.
TEST_F(ElementDialogsTest, SectionLibraryRefusesANameHeldAndRenamesTheSectionTypedOver) {
  const Handle ovo = Section("Ovo");
  canvas.SetCurrentObject(ovo);
  canvas.SetTag("NbPt", "1");
  const struct {
    const char* what;
    int row;  // 0: a row added
    const char* typed;
    QString refusal;  // "": saved
  } cases[] = {
      {"an element's name", 0, "caf_1",
       QStringLiteral("caf_1 existe déjà : Collecteur paramétrique fermé Caf_1.")},
      {"another row's name in other letters", 0, "OVO",
       QStringLiteral("OVO existe déjà : Section paramétrique Ovo (ligne 1).")},
      {"the section renamed", 1, "Ovale", QString()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    ui.clear();
    const std::size_t sections = canvas.FindAllByTag("iName", "101").size();
    SectionLibraryDialog dialog(ctx, canvas, SectionCurveEditor(ctx, canvas, nullptr));
    dialog.show();
    dialog.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    const auto choose = [&](const char* item) { ClickMenuItem(dialog, item); };
    int row = c.row;
    if (row == 0) {
      choose("mnuAdd");
      row = dialog.Form().SectionCount();
    }
    grid::gestures::ClickCell(dialog.GridView(), 1, row);
    grid::gestures::Keys(dialog.GridView(), QString::fromLatin1(c.typed));
    grid::gestures::PressAlt(dialog, 'e');
    if (c.refusal.isEmpty()) {
      EXPECT_FALSE(dialog.isVisible());
      EXPECT_TRUE(ui.boxes().empty());
      EXPECT_EQ(canvas.FindAllByTag("iName", "101").size(), sections);
      EXPECT_EQ(TagOf(ovo, "Id"), c.typed);
      EXPECT_EQ(TagOf(ovo, "NbPt"), "1");
      EXPECT_EQ(TagOf(caf, "IdSect"), c.typed);
      continue;
    }
    EXPECT_TRUE(dialog.isVisible());
    ASSERT_EQ(ui.boxes().size(), 1u);
    EXPECT_EQ(ui.boxes()[0].text, c.refusal);
    EXPECT_EQ(dialog.Form().Grid().ActiveRow(), row);
    EXPECT_EQ(canvas.FindAllByTag("iName", "101").size(), sections);
    EXPECT_EQ(TagOf(ovo, "Id"), "Ovo");
    dialog.reject();
  }
}

// The laws a user opens in the curve editor through their windows: "Editeur général" >
// "Réservoir à Qf=const" > "&ouvrir...", the geometric overflow's "Z = f(Q)" law and the section
// library's curve. Each is written for the editor into the program's own work folder, never beside
// the network: over a network in a folder the user may not write, or in a shared folder with the
// sticky bit holding another user's "tmp.crb", each shows its points without a box and leaves the
// network's folder as it was.
class LawsOfASharedNetwork : public ElementDialogsTest {
 protected:
  struct Law {
    const char* name;
    std::function<void()> open;  // the user's gestures that open the law in the curve editor
    int points;
  };
  void SetUp() override {
    RegisterElementWindows(ctx, canvas, nullptr);
    basin = AddOnNode(n3, "Rs_1", "10", "3");
    for (const auto& [key, value] :
         TagList{{"IdAval", ""}, {"IdSurv", ""}, {"Qf", "0.1"}, {"Z0", "61"}, {"NbPt", "3"},
                 {"X1", "60"}, {"Y1", "100"}, {"X2", "61"}, {"Y2", "200"}, {"X3", "62"}, {"Y3", "300"}})
      canvas.SetTag(key, value);
    dqz = AddOnNode(n1, "Dqz_1", "9", "3");
    for (const auto& [key, value] :
         TagList{{"IdAval", "Cac_1"}, {"TypeAval", "4. Z = f(Q)"}, {"IdDer_a", "Caf_1"},
                 {"TypeDer_a", "3. Strickler"}, {"NbPtAv", "2"}, {"Xav1", "100"}, {"Yav1", "0"},
                 {"Xav2", "101"}, {"Yav2", "0.5"}})
      canvas.SetTag(key, value);
    canvas.SetCurrentObject(Section("Ovo"));
    for (const auto& [key, value] : TagList{{"NbPt", "3"}, {"X1", "0"}, {"Y1", "0"}, {"X2", "1.2"},
                                            {"Y2", "0.5"}, {"X3", "1.5"}, {"Y3", "1.0"}})
      canvas.SetTag(key, value);
  }
  std::vector<Law> Laws() {
    return {
        {"the basin's law from the general editor", [this] {
           LastEditTab() = 10;
           auto* window = new AllElementsWindow(ctx, canvas, {}, {}, nullptr);
           ASSERT_TRUE(window->Start());
           ui::SetFormTopmost(window, true);
           window->resize(1200, 400);
           window->show();
           window->activateWindow();
           ASSERT_TRUE(QTest::qWaitForWindowActive(window));
           ASSERT_EQ(window->Editor().RowHandle(10, 1), basin);
           grid::gestures::ClickCell(*window->GridOf(10), 6, 1);  // "Courbe de remplissage S=f(Z)"
           window->close();
           QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
         }, 3},
        {"the geometric overflow's Z = f(Q) law", [this] {
           WhenShown([](QWidget* widget) {
             auto* dialog = qobject_cast<PropertyDialog*>(widget);
             ASSERT_NE(dialog, nullptr);
             emit dialog->GridView().buttonClicked(4, 2);
             dialog->CancelButton().click();
           });
           editing::EditSelectedElement(ctx, canvas, dqz);
         }, 2},
        {"a section's curve from the section library", [this] {
           SectionLibraryDialog dialog(ctx, canvas, SectionCurveEditor(ctx, canvas, nullptr));
           emit dialog.GridView().buttonClicked(2, 1);
         }, 3},
    };
  }
  // The network file in `folder`; the points the curve editor shows of the law its gestures open,
  // 0 when it does not open.
  int PointsShown(const Law& law, const QString& folder) {
    ctx.networkFile = folder + QStringLiteral("/Reseau.mtf");
    ctx.workingFolder = folder;
    ui.clear();
    int points = 0;
    WhenShown<curves::frmCrbx>([&points](curves::frmCrbx& editor) {
      points = editor.Grid().MaxRows();
      editor.reject();
    });
    law.open();
    return points;
  }
  Handle basin = 0;
  Handle dqz = 0;
};

// The network in a folder the user may not write (and root neither, where the file system keeps
// the immutable flag).
TEST_F(LawsOfASharedNetwork, AreShownFromTheProgramsOwnFolderWhenTheNetworksFolderIsReadOnly) {
  for (const Law& law : Laws()) {
    SCOPED_TRACE(law.name);
    QTemporaryDir dir;
    const QString network = dir.path() + QStringLiteral("/reseau");
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("reseau")));
    ASSERT_TRUE(QFile(network).setPermissions(QFile::ReadOwner | QFile::ExeOwner));
    int points = 0;
    {
      const engines::testing_support::Unchangeable locked(network.toStdString());
      if (!locked.set() && ::geteuid() == 0) {
        QFile(network).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        GTEST_SKIP() << "the folder stays writable by root";
      }
      points = PointsShown(law, network);
    }
    QFile(network).setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_EQ(points, law.points);
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(QDir(network).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList());
    EXPECT_TRUE(QFile::exists(ctx.OwnWorkFolder() + QStringLiteral("/tmp.crb")));
  }
}

// The network in a shared folder of mode 1777 that holds another user's "tmp.crb" (mode 0644):
// run as root, the test acts as the user nobody while the laws open; the other user's file keeps
// its bytes and owner.
TEST_F(LawsOfASharedNetwork, AreShownInAStickyFolderHoldingAnotherUsersWorkFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "two users are needed: run as root to act as the user nobody";
  constexpr uid_t kNobody = 65534;
  constexpr uid_t kOther = 1;
  for (const Law& law : Laws()) {
    SCOPED_TRACE(law.name);
    QTemporaryDir dir;
    ASSERT_EQ(::chmod(QFile::encodeName(dir.path()).constData(), 01777), 0);
    const QString theirs = dir.path() + QStringLiteral("/tmp.crb");
    const QByteArray bytes("'CrbX'\r\n     1.000     2.000\r\n     3.000     4.000\r\n");
    {
      QFile file(theirs);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(bytes);
    }
    ASSERT_EQ(::chown(QFile::encodeName(theirs).constData(), kOther, kOther), 0);
    ASSERT_EQ(::chmod(QFile::encodeName(theirs).constData(), 0644), 0);
    int points = 0;
    {
      // The program's own work folder made by the user acting, as at a start of the program.
      const bool acting = ::setegid(kNobody) == 0 && ::seteuid(kNobody) == 0;
      if (acting) points = PointsShown(law, dir.path());
      if (::seteuid(0) != 0 || ::setegid(0) != 0) std::abort();
      ASSERT_TRUE(acting);
    }
    EXPECT_EQ(points, law.points);
    EXPECT_TRUE(ui.boxes().empty()) << ui.boxes()[0].text.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("tmp.crb")});
    QFile file(theirs);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), bytes);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(theirs).constData(), &info), 0);
    EXPECT_EQ(info.st_uid, kOther);
  }
}

}  // namespace
}  // namespace ombreval::elements
