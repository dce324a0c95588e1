// The tick list: items and curve names loaded, ticks reversed by blocks, the output file written
// only by a validation; the window's menus offscreen.
#include "tools/SelectionList.h"
#include "tools/SelectionWindow.h"

#include "platform/grid/GridGestures.h"
#include "platform/grid/GridWidget.h"
#include "platform/ui/ScriptedUserInterface.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTest>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace ombreval::tools {
namespace {

// Each test gets a fresh temporary directory for its input and output files, and a scripted user
// interface that records message boxes instead of showing them; ctx is built over that interface.
class SelectionListTest : public ::testing::Test {
 protected:
  // Widgets need a QApplication, which is created once for the whole suite and only if none exists
  // yet. argc and argv are static because Qt requires them to stay valid while the application
  // lives.
  static void SetUpTestSuite() {
    static int argc = 1;
    static char name[] = "tools_test";
    static char* argv[] = {name, nullptr};
    if (QCoreApplication::instance() == nullptr) new QApplication(argc, argv);
  }
  // Writes the raw bytes, CRLF endings included, so the loaders see the file exactly as given; the
  // returned path is then handed over through ctx.
  QString Write(const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
    return path;
  }
  // An absent file reads as the marker <missing>, so a case can expect "no output" with the same
  // byte comparison it uses for a written file.
  QByteArray Bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  }
  // Presses at the first row, moves over the rows between and releases at the last, on the
  // cells of column 1 or on the row headers.
  static void Drag(grid::GridWidget& view, int row1, int row2, bool onHeaders) {
    // Header drags go to the vertical header's viewport, at its horizontal middle and at the
    // cell's height, so the same row numbers address both targets.
    QWidget* area = onHeaders ? view.verticalHeader()->viewport() : view.viewport();
    const auto at = [&](int row) {
      const QRect cell = view.CellRect(1, row);
      return onHeaders ? QPoint(view.verticalHeader()->width() / 2, cell.center().y())
                       : cell.center();
    };
    // The mouse moves one row at a time, so the block grows step by step as it would under a hand
    // drag; the release at row2 finishes the block.
    QTest::mousePress(area, Qt::LeftButton, {}, at(row1));
    for (int r = row1 + 1; r <= row2; ++r) QTest::mouseMove(area, at(r));
    QTest::mouseRelease(area, Qt::LeftButton, {}, at(row2));
  }
  // The event is sent straight to the widget, so it is delivered synchronously and does not depend
  // on which widget has keyboard focus.
  static void Key(QWidget& widget, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers) {
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(&widget, &event);
  }
  QTemporaryDir dir;
  ui::ScriptedUserInterface ui;
  core::ProgramContext ctx{ui};
};

// Each case rewrites in.txt and writes a stale out.tmp, so the check that loading deletes the
// output always has a file to remove.
TEST_F(SelectionListTest, BothModesLoadTheirItems) {
  struct Case {
    const char* mode;
    QByteArray input;
    QStringList items;
    const char* heading;
    const char* caption;
  } cases[] = {
      {"export", "BV\r\n\r\n  \r\nCollecteur\r\n", {"BV", "Collecteur"}, "identifiant",
       "choix d'élément à exporter"},
      {"deb", "'Q1'\r\n 1 2\r\n'PkFin'\r\n'  Q2 '\r\n 1 2\r\n", {"Q1", "Q2"}, "Id. courbe",
       "Choix de courbe à visualiser"},
      {"crb2", "'Mark1'\r\n'Q2'\r\n'Mark3'\r\n", {"Mark1", "Mark3"}, "Id. courbe",
       "Choix de courbe à visualiser"},
  };
  for (const Case& c : cases) {
    ctx.handOver.path = Write(QStringLiteral("in.txt"), c.input);
    ctx.handOver.status = Write(QStringLiteral("out.tmp"), "stale");
    ctx.handOver.id = QString::fromLatin1(c.mode);
    grid::GridModel g;
    SelectionList list(ctx, g);
    list.Load();
    EXPECT_FALSE(QFile::exists(ctx.handOver.status)) << "a stale output is deleted at load";
    EXPECT_EQ(list.Caption(), QString::fromUtf8(c.caption));
    EXPECT_EQ(g.Text(1, 0), QString::fromLatin1(c.heading));
    ASSERT_EQ(list.RowCount(), c.items.size()) << c.mode;
    for (int r = 1; r <= list.RowCount(); ++r) EXPECT_EQ(g.Text(1, r), c.items[r - 1]);
  }
  // The missing-file case keeps the last case's mode, crb2, and its output path; only the input
  // path changes.
  ctx.handOver.path = dir.filePath(QStringLiteral("absent.deb"));
  grid::GridModel g;
  SelectionList list(ctx, g);
  list.Load();
  EXPECT_EQ(list.RowCount(), 0);
  // boxes() records every message shown, and back() is the most recent one.
  EXPECT_EQ(ui.boxes().back().text, QStringLiteral("Fichier ") + ctx.handOver.path +
                                        QStringLiteral(" introuvable!\nEnregistrer les données et Quitter le programme!"));
}

TEST_F(SelectionListTest, TicksAndValidation) {
  ctx.handOver.path = Write(QStringLiteral("c.deb"), "'A'\r\n'B'\r\n'C'\r\n'D'\r\n");
  ctx.handOver.status = dir.filePath(QStringLiteral("IdCrb.Tmp"));
  ctx.handOver.id = QStringLiteral("deb");
  // The window's constructor calls Load, so the list is already filled when List() is taken.
  frmSelection window(ctx);
  SelectionList& list = window.List();
  // Validating with nothing ticked shows the box titled with the caption and leaves no output.
  window.Command(QStringLiteral("mnDessiner"))->trigger();
  EXPECT_EQ(ui.boxes().back().text, QStringLiteral("aucune ligne n'a été cochée !!!"));
  EXPECT_EQ(ui.boxes().back().title, QStringLiteral("Choix de courbe à visualiser"));
  EXPECT_FALSE(QFile::exists(ctx.handOver.status));
  // A block over rows 2 to 4 where row 3 is ticked.
  window.show();
  // Row 3 is ticked before the drag, so the result shows the drag reverses ticks rather than
  // setting them: B and D end ticked, C unticked.
  list.ToggleRows(3, 3);
  Drag(window.GridView(), 2, 4, false);
  EXPECT_EQ(window.Grid().Text(2, 2), QStringLiteral("1"));
  EXPECT_EQ(window.Grid().Text(2, 3), QStringLiteral("0"));
  EXPECT_EQ(window.Grid().Text(2, 4), QStringLiteral("1"));
  // The written file lists the ticked items from the top row down, and the dialog closes as
  // accepted.
  window.Command(QStringLiteral("mnDessiner"))->trigger();
  EXPECT_EQ(Bytes(ctx.handOver.status), QByteArray("B\r\nD\r\n"));
  EXPECT_EQ(window.result(), QDialog::Accepted);
  // A showing closed without validation leaves no output.
  frmSelection again(ctx);
  again.Command(QStringLiteral("mnSelection"))->trigger();
  again.Command(QStringLiteral("mnClose"))->trigger();
  EXPECT_FALSE(QFile::exists(ctx.handOver.status));
}

// Each row under the finished block is reversed once, however the block was grown: rows A to E
// with C ticked, a block from B to D leaves B and D ticked and C not.
TEST_F(SelectionListTest, AFinishedBlockReversesEachOfItsRowsOnce) {
  ctx.handOver.path = Write(QStringLiteral("c.deb"), "'A'\r\n'B'\r\n'C'\r\n'D'\r\n'E'\r\n");
  ctx.handOver.status = dir.filePath(QStringLiteral("IdCrb.Tmp"));
  ctx.handOver.id = QStringLiteral("deb");
  enum class Gesture { DragCells, DragHeaders, ShiftArrows, Click };
  const struct {
    Gesture gesture;
    const char* ticks;
  } cases[] = {{Gesture::DragCells, "01010"},
               {Gesture::DragHeaders, "01010"},
               {Gesture::ShiftArrows, "01010"},
               {Gesture::Click, "00100"}};
  for (const auto& c : cases) {
    frmSelection window(ctx);
    window.show();
    // Row 3 (C) is ticked straight in the model before each gesture, giving the starting pattern
    // 00100.
    window.Grid().SetText(2, 3, QStringLiteral("1"));
    grid::GridWidget& view = window.GridView();
    switch (c.gesture) {
      case Gesture::DragCells: Drag(view, 2, 4, false); break;
      case Gesture::DragHeaders: Drag(view, 2, 4, true); break;
      // A press and release on a single cell: the expected 00100 shows that a plain click reverses
      // nothing.
      case Gesture::Click: Drag(view, 2, 2, false); break;
      case Gesture::ShiftArrows:
        // The block starts with a click on B, and Shift+Down pressed twice extends it to D. The
        // expected 01010 means each row is reversed once in all, not once at each step.
        Drag(view, 2, 2, false);
        Key(view, QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
        for (int i = 0; i < 2; ++i) {
          Key(view, QEvent::KeyPress, Qt::Key_Down, Qt::ShiftModifier);
          Key(view, QEvent::KeyRelease, Qt::Key_Down, Qt::ShiftModifier);
        }
        Key(view, QEvent::KeyRelease, Qt::Key_Shift, Qt::NoModifier);
        break;
    }
    QString ticks;
    // Builds a five-character pattern from column 2, starting at row 1, to compare with the case.
    for (int r = 1; r <= 5; ++r) ticks += window.Grid().Text(2, r) == QLatin1String("1") ? '1' : '0';
    EXPECT_EQ(ticks, QLatin1String(c.ticks)) << static_cast<int>(c.gesture);
  }
}

// A row ticked by the user is the one "&Visu" or "&Export" writes, given by a menu click or by its
// Alt key; Escape and "&fermer" write nothing.
TEST_F(SelectionListTest, ARowTickedIsWrittenByTheMenuClickedOrPressed) {
  ctx.handOver.path = Write(QStringLiteral("c.deb"), "'A'\r\n'B'\r\n'C'\r\n");
  ctx.handOver.status = dir.filePath(QStringLiteral("IdCrb.Tmp"));
  ctx.handOver.id = QStringLiteral("deb");
  enum class Tick { BoxClicked, Space };
  enum class Command { VisuClicked, AltV, Escape, FermerClicked };
  const struct {
    const char* name;
    int row;
    Tick tick;
    Command command;
    QByteArray written;
  } cases[] = {
      {"box clicked, Visu clicked", 2, Tick::BoxClicked, Command::VisuClicked, "B\r\n"},
      {"Space, Alt+V", 3, Tick::Space, Command::AltV, "C\r\n"},
      {"box clicked, Escape", 1, Tick::BoxClicked, Command::Escape, "<missing>"},
      {"Space, fermer clicked", 2, Tick::Space, Command::FermerClicked, "<missing>"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    frmSelection window(ctx);
    window.show();
    window.activateWindow();
    // Menu Alt keys and window key presses need the window to be active, so each case waits for
    // activation before any gesture.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    grid::GridWidget& view = window.GridView();
    if (c.tick == Tick::BoxClicked) {
      // The check box's position is computed with the view's own style, so the click lands on the
      // indicator whatever style is in use.
      QStyleOptionViewItem option;
      option.initFrom(&view);
      option.rect = view.CellRect(2, c.row);
      option.features = QStyleOptionViewItem::HasCheckIndicator;
      const QPoint box =
          view.style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, &view).center();
      QTest::mouseClick(view.viewport(), Qt::LeftButton, {}, box);
    } else {
      // Clicks the row's item cell, sends the gesture keys and then Space. The assertion below
      // checks that this ticks column 2 of that row.
      grid::gestures::ClickCell(view, 1, c.row);
      grid::gestures::Keys(view, QStringLiteral(">"));
      grid::gestures::Press(view, Qt::Key_Space);
    }
    // Checking the tick first keeps a failed tick apart from a failed command.
    ASSERT_EQ(window.Grid().Text(2, c.row), QStringLiteral("1"));
    QMenuBar* bar = window.findChild<QMenuBar*>();
    ASSERT_NE(bar, nullptr);
    switch (c.command) {
      case Command::VisuClicked: grid::gestures::ClickMenu(*bar, "mnDessiner"); break;
      case Command::AltV: grid::gestures::PressAlt(window, 'v'); break;
      case Command::Escape: grid::gestures::Press(window, Qt::Key_Escape); break;
      case Command::FermerClicked: grid::gestures::ClickMenu(*bar, "mnClose"); break;
    }
    // Every command closes the window, but only Visu and Alt+V leave an output; Escape and fermer
    // leave <missing>.
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(Bytes(ctx.handOver.status), c.written);
  }
}

}  // namespace
}  // namespace ombreval::tools
