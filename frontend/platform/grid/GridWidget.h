// The grid on screen: a Qt table over a GridModel. It shows the model's texts, cell types
// (text, number, drop-down list, button, check box), locked cells, colours, sizes (twips, 15 to a
// pixel), headers and tips, and turns the user's gestures into the model's changes and into the
// events the dialogs answer: click, key, change, button, drop-down and leave-cell. A block the
// user selects becomes the model's block selection ((-1) for whole rows or columns); the cell with
// the focus is the model's active cell.
//
// Keys, as in a spreadsheet and the same in every grid:
// - a click makes a cell the active one and opens nothing (a list cell already active opens its
//   list on a click, as its drop-down button would): the keys that follow move from it or type
//   into it;
// - Enter ends the typing in a cell, keeping the text, and moves on: down, or, in a grid whose
//   window says so, on in the direction of the last arrow key (right after Left or Right, down
//   after Up or Down), an arrow pressed while a cell is typed counting too; at the grid's edge it
//   stays, and Enter on a cell not being typed then goes to the window (its default button).
//   A grid that moves on Enter answers plain Enter itself and does not report it as a key;
//   Ctrl+Enter is reported. Where the window answers Enter itself (EnterMove::Stay), the key is
//   reported once the cell holds the text typed;
// - every key typed reaches the cell, and the text is taken or refused whole when the typing
//   ends, by the same rule as a pasted one: a number its cell refuses (no number, out of its
//   range, more decimals than it keeps) or a text longer than its cell keeps (never cut) is told
//   in a box naming the cell and its bounds, decimals or length, wherever the typing ends
//   (Enter, Tab, a click elsewhere, a command); the cell keeps its value and the keys typed next
//   replace its text;
// - the keys typed go into the cell clicked or moved to: a cell that takes no typing (locked, a
//   button) never hands them to another one, and a box naming the cell says it cannot be
//   changed;
// - the characters typed in a list cell pick the first entry beginning with them; a text no
//   entry begins with is refused with the grid's box when the picking ends, as a paste of it is;
// - Tab and Shift+Tab end the typing the same way and move to the next (previous) value cell,
//   row after row, passing over captions, locked cells and buttons; past the last one the focus
//   goes to the next control of the window.
// Ctrl+V pastes the port's clipboard at the active cell, a list cell being picked included,
// unless the dialog handles the key itself (SS_RecopieBloc) and turns that off; the values
// refused and those past the grid (its last column, its row limit) are told in one box.
#pragma once

#include "platform/grid/GridModel.h"

#include <QTableView>

namespace ombreval::ui {
class UserInterface;
}

namespace ombreval::grid {

class GridTableModel;
class CornerTitle;
class GridWidget;

// Watches the commands of a grid's window for the grid: a mouse press on any other control of
// the window (its menu bar, a button), a shortcut (a button's or a menu's Alt+letter) and the
// window's closing first take the value still being typed or picked in a cell.
class CommandWatch : public QObject {
 public:
  explicit CommandWatch(GridWidget& grid);

 protected:
  bool eventFilter(QObject* object, QEvent* event) override;

 private:
  GridWidget& grid_;
};

// Where Enter takes the active cell.
enum class EnterMove {
  Stay,         // the cell keeps the focus (the dialog answers Enter itself)
  Down,         // the cell below: every grid's rule unless its window sets another
  ByLastArrow,  // the cell to the right after Left or Right, the cell below otherwise
};

class GridWidget : public QTableView {
  Q_OBJECT
 public:
  // The model (and the port, when given) must outlive the widget.
  explicit GridWidget(GridModel& model, ui::UserInterface* ui = nullptr,
                      QWidget* parent = nullptr);
  ~GridWidget() override;

  using QTableView::edit;

  GridModel& Model() const { return model_; }
  void SetPasteOnCtrlV(bool paste) { pasteOnCtrlV_ = paste; }
  void SetEnterMove(EnterMove move) { enterMove_ = move; }
  EnterMove GetEnterMove() const { return enterMove_; }

  static int TwipsToPixels(int twips) { return (twips + 7) / 15; }
  static int PixelsToTwips(int pixels) { return pixels * 15; }
  // The width of a text in the grid's font, in twips (the sizing routines measure with it).
  int TextWidthTwips(const QString& text) const;
  // The rectangle of a cell in the viewport, for tests and screenshots.
  QRect CellRect(int col, int row) const;
  // The text being typed (or the entry picked) in a cell written into it, as Enter would write
  // it, and the typing ended; false when the cell refuses it (no number, a number out of its
  // range): a box through the port says why, naming the cell and its bounds, and the cell keeps
  // its value. The grid calls it itself before any command of its window (see CommandWatch),
  // which then waits: a value typed and not yet validated is the user's. A window never needs
  // to call it.
  bool CommitTyping();

 signals:
  void cellClicked(int col, int row);
  void keyPressed(int key, Qt::KeyboardModifiers modifiers);
  void cellChanged(int col, int row);
  void buttonClicked(int col, int row);
  void comboDroppedDown(int col, int row);
  // The focus leaves (col, row) for (newCol, newRow); setting *cancel keeps it where it was.
  void leaveCell(int col, int row, int newCol, int newRow, bool* cancel);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
  // Nothing: a letter typed on a cell that takes no typing (a locked one) would make another row
  // whose text begins with it the active one, and the keys after it would be typed there.
  void keyboardSearch(const QString& search) override;
  bool focusNextPrevChild(bool next) override;
  void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
  void selectionChanged(const QItemSelection& selected,
                        const QItemSelection& deselected) override;

 private:
  friend class GridDelegate;
  friend class GridTableModel;
  friend class ListKeysWatch;
  friend class CommandWatch;
  // The editor of the cell being typed when it holds the keyboard; null otherwise.
  QWidget* TypedCell() const;
  // The model refused an entry; `why` is told by TellRefusal (at the latest back in the event
  // loop). TellRefusal shows the box; false when nothing was refused.
  void NoteRefusal(const QString& why);
  // The text of `editor` written into its cell and the typing ended; false when refused.
  bool CommitEditor(QWidget* editor);
  bool TellRefusal();
  void OnModelChange(const GridChange& change);
  void ApplySizes();
  void ApplyTips();
  void ShowActiveCell();
  int MaxRowsShown() const;
  // Moves the active cell as Enter does; false when there is no cell to move to.
  bool MoveAfterEnter();
  // An arrow key pressed in the grid or in the cell being typed: where Enter goes next.
  void NoteArrow(int key);
  // Ctrl+V: the port's clipboard pasted at the active cell, every changed cell told as typed.
  void PasteClipboard();
  // Makes the next (previous) value cell the active one; false when there is none.
  bool MoveToValueCell(bool next);
  // Gives the focus to the next (previous) control of the window.
  void LeaveByTab(bool next);

  GridModel& model_;
  std::weak_ptr<const void> modelAlive_;  // the model may be destroyed first
  ui::UserInterface* ui_;
  GridTableModel* table_;
  CornerTitle* corner_ = nullptr;
  CommandWatch* commandWatch_ = nullptr;
  int listener_ = 0;
  bool pasteOnCtrlV_ = true;
  EnterMove enterMove_ = EnterMove::Down;
  bool enterGoesRight_ = false;  // the last arrow key was Left or Right
  bool syncing_ = false;
  QString refusal_;  // the last entry refused, not yet told
};

}  // namespace ombreval::grid
