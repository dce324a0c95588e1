// The grid of the data dialogs as a headless model: what a spreadsheet control of the dialogs
// holds and how it behaves, without drawing. GridWidget shows and edits it; tests drive it
// without a display.
//
// Addressing is (column, row), as the dialogs' code addresses its grids. Rows and columns count
// from 1; row 0 holds the column headers and column 0 the row headers. In every setter of a
// format, -1 as column or row means the whole row or column ((-1, -1): every cell).
// Sizes are in twips (15 per pixel).
//
// The row count grows when a cell past the last row is written (a program write, an entry or a
// paste), up to the row limit for the user's entries and pastes (a table of at most ten points)
// and never for a grid of fixed rows (a property window's); a column past the last one is not
// written.
//
// Qt Core, and the network's number reader through the rule of a typed number.
#pragma once

#include "platform/Lifetime.h"
#include "platform/grid/TypedNumber.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace ombreval::grid {

using Colour = std::uint32_t;  // 0x00BBGGRR
inline constexpr Colour kWhite = 0xFFFFFF;
inline constexpr Colour kBlack = 0x000000;
inline constexpr Colour kButtonFace = 0xC0C0C0;  // the system's button-face grey

enum class CellType { Text, Number, Combo, Button, CheckBox };

// A cell's own reading of a value given to it, typed or pasted, where the value has forms of its
// own (a rate typed "90%"): the text the cell keeps, or why it refuses the value, in the words
// the grid's box gives after the cell's name. A blank is taken as blank before any reader.
struct CellReading {
  QString kept;
  QString refusal;  // empty: taken
};
using CellReader = std::function<CellReading(const QString& given)>;

// A number cell's own check of a number it would take, after the grid's rule (or its reader):
// why the cell refuses it (a value the file it goes to would not keep), in the words the grid's
// box gives after the cell's name; empty: taken. `kept` is the text the cell would keep, `given`
// the text given, trimmed.
using NumberCheck = std::function<QString(const QString& kept, const QString& given)>;

// The resolved format of one cell.
struct CellFormat {
  CellType type = CellType::Text;
  int maxLength = 60;        // text cells: characters an entry may hold
  int decimals = 2;          // number cells
  double minimum = -99999999999.0;
  double maximum = 99999999999.0;
  QStringList items;         // combo cells
  CellReader reader;         // text and number cells: their own reading, in place of the grid's
  NumberCheck check;         // number cells: their own check, after the grid's rule
  QString buttonText;        // button cells; check box cells: the caption beside the box
  bool locked = false;       // not editable by the user
  Colour backColour = kWhite;
  Colour textColour = kBlack;
};

// A block of cells, bounds included; -1 as a bound means the whole column or row.
struct Block {
  int col1 = 1;
  int row1 = 1;
  int col2 = 1;
  int row2 = 1;
  friend bool operator==(const Block&, const Block&) = default;
};

// Tip shown over a cell that holds a tip text.
struct TipSettings {
  int mode = 0;  // 0 off; 4 on over the cells that carry a tip
  int delayMs = 500;
  QString fontName = QStringLiteral("Arial");
  double fontSize = 8.0;
  bool bold = false;
  bool italic = false;
  Colour backColour = 0xE1FFFF;
  Colour textColour = kBlack;
};

struct GridChange {
  enum class Kind { Cell, Rows, Columns, Format, Size, Active, Selection, Redraw, All };
  Kind kind = Kind::All;
  int col = 0;
  int row = 0;
};

class GridModel {
 public:
  using Listener = std::function<void(const GridChange&)>;

  GridModel(int maxCols = 1, int maxRows = 0);

  // --- Size ---------------------------------------------------------------------------------
  int MaxRows() const { return rows_; }
  int MaxCols() const { return cols_; }
  void SetMaxRows(int rows);  // texts of removed rows are lost
  void SetMaxCols(int cols);
  // The most rows the user's entries and pastes may grow the grid to (0, the default: as many as
  // a grid holds); a grid that holds more keeps them. A grid of fixed rows never grows by them.
  int RowLimit() const { return rowLimit_; }
  void SetRowLimit(int rows);
  bool FixedRows() const { return fixedRows_; }
  void SetFixedRows(bool fixed) { fixedRows_ = fixed; }
  // The last row holding a non-blank cell (0 when none).
  int DataRowCount() const;

  // --- Texts ----------------------------------------------------------------------------------
  // "" outside the grid.
  QString Text(int col, int row) const;
  // A program write: stored as given (no check of the cell type); a row past the last one grows
  // the grid, a column past the last one is ignored.
  void SetText(int col, int row, const QString& text);
  void ClearRow(int row);
  // A user's entry, checked against the cell's format: refused (false, nothing changed) on a
  // locked cell, a row past the last the user may fill (RowLimit, FixedRows), a number cell given
  // no number, a number outside its range or with more decimals than the cell keeps (stored
  // rounded, it would be another number than the one typed), a combo cell given no entry of its
  // list, a check box given other than "1"/"0", a text longer than its cell's maxLength (never
  // cut: it would be saved as another text than the one given); a number is stored with the
  // cell's decimals. A cell with a reader of its own (SetCellReader) takes and keeps what its
  // reader says.
  bool EnterText(int col, int row, const QString& text);
  // Why EnterText refuses `text`, as the box that tells the user says it: the cell's name, the
  // text given and why (no number, the bounds or decimals a number cell keeps, the characters a
  // text cell keeps, no entry of the list, a locked cell), and that the cell keeps its value;
  // empty when the entry is taken, or refused for nothing the user would miss (a blank or the
  // cell's own value given to a locked cell).
  QString EntryRefusal(int col, int row, const QString& text) const;
  // The box for keys typed on a cell that takes no typing (a locked cell, a button): the cell's
  // name, the text typed and that the cell cannot be changed.
  QString TypingRefusal(int col, int row, const QString& typed) const;
  // The refusals of several cells (Paste's `refused`) and the values a paste left out (its
  // `leftOut`) in one box's text: each cell and why, then each line left out, at most ten in all,
  // then how many more, that the cells keep their values and that the rest was not pasted.
  static QString EntryRefusals(const QStringList& refused, const QStringList& leftOut = {});
  // The row as the user names it: its caption (its first text cell holding a text), else its
  // header, else "ligne <row>".
  QString RowName(int row) const;
  // The cell as the user names it: the caption of its row (the nearest text cell to its left
  // holding a text, else the row's header) and the header of its column; its row and column
  // numbers when it has neither.
  QString CellName(int col, int row) const;

  // --- Formats --------------------------------------------------------------------------------
  CellFormat Format(int col, int row) const;
  void SetTextCell(int col, int row, int maxLength);
  void SetNumberCell(int col, int row, int decimals, double minimum, double maximum);
  // A text or number cell that reads what is given to it by its own rule (CellReading) rather
  // than by the grid's rule of its kind; an empty reader gives the cell back the grid's rule.
  void SetCellReader(int col, int row, CellReader reader);
  // A number cell that also refuses what `check` refuses once its rule takes a number; an empty
  // check leaves the grid's rule alone.
  void SetNumberCheck(int col, int row, NumberCheck check);
  // The entries of a drop-down list, tab-separated.
  void SetComboCell(int col, int row, const QString& tabSeparatedItems);
  void SetButtonCell(int col, int row, const QString& caption);
  // A check box cell; the caption, when given, is shown beside the box.
  void SetCheckBoxCell(int col, int row, const QString& caption = {});
  void SetLocked(int col, int row, bool locked);
  void SetBackColour(int col, int row, Colour colour);
  void SetTextColour(int col, int row, Colour colour);

  // --- Sizes (twips) --------------------------------------------------------------------------
  int ColWidth(int col) const;
  void SetColWidth(int col, int twips);  // -1: every column
  int RowHeight(int row) const;
  void SetRowHeight(int row, int twips);  // -1: every row but the header row

  // --- Active cell ----------------------------------------------------------------------------
  int ActiveCol() const { return activeCol_; }
  int ActiveRow() const { return activeRow_; }
  void SetActiveCell(int col, int row);

  // --- Rows -----------------------------------------------------------------------------------
  // Inserts blank rows before `row` (rows below move down, with their cell formats); the row
  // count grows by `count`.
  void InsertRows(int row, int count = 1);
  // Deletes rows (rows below move up); the row count shrinks by the rows that existed.
  void DeleteRows(int row, int count = 1);

  // --- Block selection ------------------------------------------------------------------------
  bool IsBlockSelected() const { return !blocks_.empty(); }
  int SelectionCount() const { return static_cast<int>(blocks_.size()); }
  Block Selection(int index) const;  // from 0
  void SetSelection(std::vector<Block> blocks);
  void ClearSelection() { SetSelection({}); }
  // A block's bounds with -1 resolved against the grid's size.
  Block Resolved(const Block& block) const;

  // --- Clipboard and export -------------------------------------------------------------------
  // Writes a spreadsheet's block (cells separated by tabs, rows by line ends) from the active
  // cell, each value as if typed (EnterText); rows grow the grid up to its limit, columns past
  // the last and rows past the limit are left out. Returns the block written (empty text:
  // nothing, col2 < col1); `changed`, when given, receives the (col, row) of every cell whose
  // text the paste changed, `refused` why each cell refused its value, whatever its kind (as
  // EntryRefusal says it: "<cell> : <why>"), and `leftOut` the values left out, line by line ("<row> : "<value>", ... au-delà de la dernière colonne"),
  // as the box that tells the user says them (EntryRefusals).
  Block Paste(const QString& text, std::vector<std::pair<int, int>>* changed = nullptr,
              QStringList* refused = nullptr, QStringList* leftOut = nullptr);
  // The cells of rows 1..MaxRows, columns 1..MaxCols, tab-separated, lines ended by CR LF.
  QString ExportText() const;
  // Writes ExportText to a file in Windows-1252, whole or not at all; false on failure.
  bool ExportToFile(const QString& path) const;

  // --- Tips -----------------------------------------------------------------------------------
  const TipSettings& Tips() const { return tips_; }
  void SetTips(const TipSettings& tips);
  QString CellTip(int col, int row) const;
  void SetCellTip(int col, int row, const QString& text);

  // --- Redraw ---------------------------------------------------------------------------------
  // While off, views do not repaint; switching it on repaints once.
  bool Redraw() const { return redraw_; }
  void SetRedraw(bool redraw);

  int AddListener(Listener listener);
  void RemoveListener(int id);
  // Expires when this model is destroyed (see Lifetime).
  std::weak_ptr<const void> Watch() const { return lifetime_.Watch(); }

 private:
  struct CellStyle {
    std::optional<CellType> type;
    std::optional<int> maxLength;
    std::optional<int> decimals;
    std::optional<double> minimum;
    std::optional<double> maximum;
    std::optional<QStringList> items;
    std::optional<CellReader> reader;
    std::optional<NumberCheck> check;
    std::optional<QString> buttonText;
    std::optional<bool> locked;
    std::optional<Colour> backColour;
    std::optional<Colour> textColour;
  };
  using Key = std::pair<int, int>;  // (col, row), -1 for whole

  CellStyle& StyleAt(int col, int row);
  // The last row an entry or a paste may write (RowLimit, FixedRows).
  int LastEnterableRow() const;
  void Resize(int cols, int rows);
  void Notify(GridChange::Kind kind, int col = 0, int row = 0) const;
  // Moves the row-bound entries of a map keyed (col, row) from `row` on by `delta` rows,
  // dropping those of deleted rows.
  template <typename Map>
  static void ShiftRows(Map& map, int row, int delta, int deletedEnd);

  int cols_ = 0;
  int rows_ = 0;
  int rowLimit_ = 0;
  bool fixedRows_ = false;
  std::vector<std::vector<QString>> cells_;  // [row][col], headers included
  std::map<Key, CellStyle> styles_;
  std::map<int, int> colWidths_;
  std::map<int, int> rowHeights_;
  int defaultColWidth_ = 1200;
  int defaultRowHeight_ = 255;
  int activeCol_ = 1;
  int activeRow_ = 1;
  std::vector<Block> blocks_;
  TipSettings tips_;
  std::map<Key, QString> cellTips_;
  bool redraw_ = true;
  std::vector<std::pair<int, Listener>> listeners_;
  int nextListener_ = 1;
  platform::Lifetime lifetime_;
};

}  // namespace ombreval::grid
