#include "platform/grid/GridWidget.h"

#include "platform/ui/ScriptedUserInterface.h"

#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>
#include <new>

namespace ombreval::grid {
namespace {

QApplication& App() {
  static int argc = 1;
  static char name[] = "test";
  static char* argv[] = {name, nullptr};
  // Never destroyed: Qt's input devices must not outlive it at exit.
  static QApplication* app = new QApplication(argc, argv);
  return *app;
}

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
  EXPECT_EQ(model.Text(2, 3), "2");

  widget.clearSelection();
  widget.selectColumn(1);
  ASSERT_EQ(model.SelectionCount(), 1);
  EXPECT_EQ(model.Selection(0), (Block{2, -1, 2, -1}));
  widget.clearSelection();
  EXPECT_FALSE(model.IsBlockSelected());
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
  SUCCEED();
}

}  // namespace
}  // namespace ombreval::grid
