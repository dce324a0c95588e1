/*
 * Holds a grid's cell texts, formats, sizes, tips, selection and active cell, with row and column
 * 0 as headers and data from 1. Each change goes through Notify, which calls every registered
 * listener with the kind of change and its cell unless redraw is off. A cell's format is layered
 * from the styles set for all cells, its column, its row and itself. Typed and pasted text passes
 * through CellRefusal, which decides whether the cell takes it, and KeptText, which gives the text
 * it stores.
 */
#include "platform/grid/GridModel.h"

#include "platform/ini/TextEncoding.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace ombreval::grid {
namespace {

// Rows and columns a grid may hold: well beyond any table of the dialogs, and small enough that
// a mistaken count cannot exhaust memory.
constexpr int kMaxRowsLimit = 1'000'000;
constexpr int kMaxColsLimit = 4'000;
// Caps the whole cell array, header row and column included; Resize lowers the row count to fit
// under it.
constexpr long long kMaxCells = 4'000'000;

}  // namespace

GridModel::GridModel(int maxCols, int maxRows) { Resize(maxCols, maxRows); }

// Resizing keeps the texts that still fit and drops the rest; it notifies nothing, so the setters
// that call it send the notice.
void GridModel::Resize(int cols, int rows) {
  cols = std::clamp(cols, 0, kMaxColsLimit);
  rows = std::clamp(rows, 0, kMaxRowsLimit);
  // Rows are cut so that (rows + 1) × (cols + 1) stays within kMaxCells: with 4000 columns,
  // 4'000'000 / 4001 - 1 gives at most 998 rows.
  rows = static_cast<int>(std::min<long long>(rows, kMaxCells / (cols + 1) - 1));
  cells_.resize(static_cast<std::size_t>(rows) + 1);
  // Every line, old or new, gets cols + 1 slots, the extra one being the header column.
  for (auto& line : cells_) line.resize(static_cast<std::size_t>(cols) + 1);
  cols_ = cols;
  rows_ = rows;
}

void GridModel::SetMaxRows(int rows) {
  Resize(cols_, rows);
  Notify(GridChange::Kind::Rows);
}

void GridModel::SetMaxCols(int cols) {
  Resize(cols, rows_);
  Notify(GridChange::Kind::Columns);
}

int GridModel::DataRowCount() const {
  // Scans from the bottom for the last row with a non-blank data cell; column 0 is not read, and 0
  // means every data cell is blank.
  for (int r = rows_; r >= 1; --r) {
    for (int c = 1; c <= cols_; ++c) {
      if (!cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)].trimmed().isEmpty())
        return r;
    }
  }
  return 0;
}

QString GridModel::Text(int col, int row) const {
  // Reading outside the grid yields an empty string rather than failing.
  if (col < 0 || row < 0 || col > cols_ || row > rows_) return QString();
  return cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)];
}

void GridModel::SetText(int col, int row, const QString& text) {
  // The column must exist, but a row past the end grows the grid, so the Rows notice comes before
  // the Cell one; row and column 0 can be written, which is how headers are set.
  if (col < 0 || row < 0 || col > cols_ || row > kMaxRowsLimit) return;
  if (row > rows_) {
    Resize(cols_, row);
    Notify(GridChange::Kind::Rows);
  }
  cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(col)] = text;
  Notify(GridChange::Kind::Cell, col, row);
}

void GridModel::ClearRow(int row) {
  // Goes through SetText, so each data cell sends its own notice; the header cell is left.
  for (int c = 1; c <= cols_; ++c) SetText(c, row, QString());
}

namespace {

// Why a number cell of format `f` refuses `text`; empty when it takes it: the rule every box
// that takes a typed number follows (grid::TypedNumberRefusal).
QString NumberRefusal(const CellFormat& f, const QString& text) {
  // A blank is taken by a number cell, and KeptText then stores it as empty.
  if (text.trimmed().isEmpty()) return {};
  return grid::TypedNumberRefusal(text, f.minimum, f.maximum, std::clamp(f.decimals, 0, 15));
}

// The text a cell of format `f` keeps for `text` it takes.
QString KeptText(const CellFormat& f, const QString& text) {
  // A reader counts only for text and number cells; the other kinds ignore it.
  const bool read = f.reader && (f.type == CellType::Text || f.type == CellType::Number);
  // Text, list, check box and button cells keep the text exactly as given.
  if (!read && f.type != CellType::Number) return text;
  if (text.trimmed().isEmpty()) return {};
  if (read) return f.reader(text).kept;
  // The optional is read unchecked, so this expects text that the cell's number rule took;
  // EnterText and CheckedRefusal call it only then.
  return grid::CellNumberText(*grid::WholeTypedNumber(text), std::clamp(f.decimals, 0, 15));
}

// Why the number cell's own check refuses `text` its rule took (`why` empty); else `why`.
QString CheckedRefusal(const CellFormat& f, const QString& text, const QString& why) {
  // The check runs only for a number cell, only on non-blank text its rule took, and gets both the
  // kept text and the trimmed typed text.
  if (!why.isEmpty() || !f.check || f.type != CellType::Number || text.trimmed().isEmpty())
    return why;
  return f.check(KeptText(f, text), text.trimmed());
}

QString NotEditable(const QString& given) {
  return QStringLiteral("\"") + given + QStringLiteral("\" : cellule non modifiable");
}

// Why a cell of format `f` holding `current` refuses `text`, whatever its kind; empty when it
// takes it. A text too long for its cell is refused, not cut: cut, an identifier would be saved
// as another one than the one given. A locked cell given its own value (a table pasted back
// whole) or a blank refuses nothing the user would miss.
QString CellRefusal(const CellFormat& f, const QString& current, const QString& text) {
  const QString given = text.trimmed();
  if (f.locked) {
    // A locked cell takes a blank or its own value; for a number cell, the same number written
    // another way also counts as its own.
    if (given.isEmpty() || given == current.trimmed()) return {};
    if (f.type == CellType::Number) {
      const std::optional<double> value = grid::WholeTypedNumber(text);
      if (value && value == grid::WholeTypedNumber(current)) return {};
    }
    return NotEditable(given);
  }
  if (f.reader && (f.type == CellType::Text || f.type == CellType::Number))
    return given.isEmpty() ? QString() : CheckedRefusal(f, text, f.reader(text).refusal);
  switch (f.type) {
    case CellType::Number:
      return CheckedRefusal(f, text, NumberRefusal(f, text));
    case CellType::Text:
      // The length is counted on the untrimmed text, in UTF-16 units, while the message shows the
      // trimmed text.
      if (text.size() <= f.maxLength) return {};
      return QStringLiteral("\"") + given + QStringLiteral("\" : ") +
             QString::number(text.size()) + QStringLiteral(" caractères, la cellule en garde ") +
             QString::number(f.maxLength);
    case CellType::Combo:
      // An empty text is taken; otherwise the match is exact and case-sensitive, with no trimming.
      if (text.isEmpty() || f.items.contains(text)) return {};
      return QStringLiteral("\"") + given + QStringLiteral("\" n'est pas dans la liste");
    case CellType::CheckBox:
      // A check box takes only exactly "1" or "0", not a blank.
      if (text == QLatin1String("1") || text == QLatin1String("0")) return {};
      return QStringLiteral("\"") + given + QStringLiteral("\" : la case prend 1 ou 0");
    case CellType::Button:
      if (given.isEmpty() || given == current.trimmed()) return {};
      return NotEditable(given);
  }
  return {};
}

}  // namespace

bool GridModel::EnterText(int col, int row, const QString& text) {
  // Header cells, columns past the grid and rows past LastEnterableRow are refused.
  if (col < 1 || row < 1 || col > cols_ || row > LastEnterableRow()) return false;
  const CellFormat f = Format(col, row);
  // Unlike CellRefusal, this refuses a locked or button cell outright, even for a blank or its own
  // value.
  if (f.locked || f.type == CellType::Button) return false;
  if (!CellRefusal(f, Text(col, row), text).isEmpty()) return false;
  // A row past rows_ makes SetText grow the grid.
  SetText(col, row, KeptText(f, text));
  return true;
}

QString GridModel::CellName(int col, int row) const {
  QString caption;
  // Takes the nearest text-format cell to the left with a non-blank text, then the row header.
  // With caption "Pin" and header "Hauteur" it gives "Pin, colonne 'Hauteur'"; with neither it
  // gives "ligne 4, colonne 3".
  for (int c = col - 1; c >= 1 && caption.isEmpty(); --c) {
    if (Format(c, row).type == CellType::Text) caption = Text(c, row).trimmed();
  }
  if (caption.isEmpty()) caption = Text(0, row).trimmed();
  const QString header = Text(col, 0).trimmed();
  const QString line = QStringLiteral("ligne ") + QString::number(row);
  if (!header.isEmpty()) {
    return (caption.isEmpty() ? line : caption) + QStringLiteral(", colonne '") + header +
           QStringLiteral("'");
  }
  if (!caption.isEmpty()) return caption;
  return line + QStringLiteral(", colonne ") + QString::number(col);
}

QString GridModel::EntryRefusals(const QStringList& refused, const QStringList& leftOut) {
  constexpr qsizetype kListed = 10;
  // Refusals are listed before left-out values, and ten at most: 13 entries give ten lines, then
  // "... et 3 autres".
  const QStringList told = refused + leftOut;
  if (told.isEmpty()) return {};
  QStringList lines = told.mid(0, kListed);
  if (told.size() > kListed)
    lines << QStringLiteral("... et ") + QString::number(told.size() - kListed) +
                 QStringLiteral(" autres");
  if (refused.size() == 1) lines << QStringLiteral("La cellule garde sa valeur.");
  if (refused.size() > 1) lines << QStringLiteral("Ces cellules gardent leur valeur.");
  if (!leftOut.isEmpty()) lines << QStringLiteral("Ce qui dépasse du tableau n'a pas été collé.");
  // Lines are joined with a carriage return, as the other messages here are.
  return lines.join(u'\r');
}

QString GridModel::EntryRefusal(int col, int row, const QString& text) const {
  // Empty for header cells and columns past the grid; a row past rows_ is still checked, with Text
  // reading as empty.
  if (col < 1 || row < 1 || col > cols_) return {};
  const QString why = CellRefusal(Format(col, row), Text(col, row), text);
  if (why.isEmpty()) return {};
  return CellName(col, row) + QStringLiteral("\r") + why +
         QStringLiteral("\rLa cellule garde sa valeur.");
}

QString GridModel::TypingRefusal(int col, int row, const QString& typed) const {
  // Always worded as a cell that cannot be changed, whatever the cell's format.
  return CellName(col, row) + QStringLiteral("\r") + NotEditable(typed.trimmed()) +
         QStringLiteral("\rLa cellule garde sa valeur.");
}

GridModel::CellStyle& GridModel::StyleAt(int col, int row) {
  // Any negative index becomes -1, the key meaning every column or every row. operator[] creates
  // an empty style, whose unset fields change nothing in Format.
  return styles_[{col < 0 ? -1 : col, row < 0 ? -1 : row}];
}

CellFormat GridModel::Format(int col, int row) const {
  CellFormat f;
  // Layers run from widest to narrowest, and each later set field overrides the earlier one. A
  // column made Number with 2 decimals plus one locked cell gives that cell a locked number format
  // with two decimals.
  const Key keys[] = {{-1, -1}, {col, -1}, {-1, row}, {col, row}};
  for (const Key& key : keys) {
    const auto it = styles_.find(key);
    if (it == styles_.end()) continue;
    const CellStyle& s = it->second;
    if (s.type) f.type = *s.type;
    if (s.maxLength) f.maxLength = *s.maxLength;
    if (s.decimals) f.decimals = *s.decimals;
    if (s.minimum) f.minimum = *s.minimum;
    if (s.maximum) f.maximum = *s.maximum;
    if (s.items) f.items = *s.items;
    if (s.reader) f.reader = *s.reader;
    if (s.check) f.check = *s.check;
    if (s.buttonText) f.buttonText = *s.buttonText;
    if (s.locked) f.locked = *s.locked;
    if (s.backColour) f.backColour = *s.backColour;
    if (s.textColour) f.textColour = *s.textColour;
  }
  return f;
}

void GridModel::SetTextCell(int col, int row, int maxLength) {
  CellStyle& s = StyleAt(col, row);
  s.type = CellType::Text;
  // A negative length becomes 0, which refuses any non-empty text.
  s.maxLength = std::max(0, maxLength);
  Notify(GridChange::Kind::Format, col, row);
}

void GridModel::SetNumberCell(int col, int row, int decimals, double minimum, double maximum) {
  CellStyle& s = StyleAt(col, row);
  s.type = CellType::Number;
  s.decimals = std::clamp(decimals, 0, 15);
  // Bounds given the wrong way round are reordered: (min 100, max 0) stores 0..100.
  s.minimum = std::min(minimum, maximum);
  s.maximum = std::max(minimum, maximum);
  Notify(GridChange::Kind::Format, col, row);
}

void GridModel::SetCellReader(int col, int row, CellReader reader) {
  StyleAt(col, row).reader = std::move(reader);
  Notify(GridChange::Kind::Format, col, row);
}

void GridModel::SetNumberCheck(int col, int row, NumberCheck check) {
  StyleAt(col, row).check = std::move(check);
  Notify(GridChange::Kind::Format, col, row);
}

void GridModel::SetComboCell(int col, int row, const QString& tabSeparatedItems) {
  CellStyle& s = StyleAt(col, row);
  s.type = CellType::Combo;
  // An empty string gives no items; splitting it would give one empty item instead.
  s.items = tabSeparatedItems.isEmpty() ? QStringList() : tabSeparatedItems.split(u'\t');
  Notify(GridChange::Kind::Format, col, row);
}

void GridModel::SetButtonCell(int col, int row, const QString& caption) {
  CellStyle& s = StyleAt(col, row);
  s.type = CellType::Button;
  s.buttonText = caption;
  Notify(GridChange::Kind::Format, col, row);
}

void GridModel::SetCheckBoxCell(int col, int row, const QString& caption) {
  CellStyle& s = StyleAt(col, row);
  s.type = CellType::CheckBox;
  // An empty caption keeps whatever caption was set before.
  if (!caption.isEmpty()) s.buttonText = caption;
  Notify(GridChange::Kind::Format, col, row);
}

void GridModel::SetLocked(int col, int row, bool locked) {
  StyleAt(col, row).locked = locked;
  Notify(GridChange::Kind::Format, col, row);
}

void GridModel::SetBackColour(int col, int row, Colour colour) {
  StyleAt(col, row).backColour = colour;
  Notify(GridChange::Kind::Format, col, row);
}

void GridModel::SetTextColour(int col, int row, Colour colour) {
  StyleAt(col, row).textColour = colour;
  Notify(GridChange::Kind::Format, col, row);
}

int GridModel::ColWidth(int col) const {
  const auto it = colWidths_.find(col);
  // A width never set is 600 twips for the row titles and the default for the other columns.
  return it != colWidths_.end() ? it->second : (col == 0 ? 600 : defaultColWidth_);
}

void GridModel::SetColWidth(int col, int twips) {
  twips = std::max(0, twips);
  if (col < 0) {
    defaultColWidth_ = twips;
    // A negative column sets the default and drops the own widths of every data column, keeping
    // column 0's.
    std::erase_if(colWidths_, [](const auto& entry) { return entry.first > 0; });
  } else {
    colWidths_[col] = twips;
  }
  Notify(GridChange::Kind::Size, col, 0);
}

int GridModel::RowHeight(int row) const {
  const auto it = rowHeights_.find(row);
  return it != rowHeights_.end() ? it->second : defaultRowHeight_;
}

void GridModel::SetRowHeight(int row, int twips) {
  twips = std::max(0, twips);
  if (row < 0) {
    defaultRowHeight_ = twips;
    std::erase_if(rowHeights_, [](const auto& entry) { return entry.first > 0; });
    // Row 0 is pinned at 255 twips if it had no height of its own, so the header row does not
    // follow the new default.
    if (!rowHeights_.count(0)) rowHeights_[0] = 255;
  } else {
    rowHeights_[row] = twips;
  }
  Notify(GridChange::Kind::Size, 0, row);
}

void GridModel::SetActiveCell(int col, int row) {
  // Negatives become 0; no upper bound is applied.
  activeCol_ = std::max(0, col);
  activeRow_ = std::max(0, row);
  Notify(GridChange::Kind::Active, activeCol_, activeRow_);
}

template <typename Map>
void GridModel::ShiftRows(Map& map, int row, int delta, int deletedEnd) {
  Map shifted;
  for (auto& [key, value] : map) {
    const auto [c, r] = key;
    if (r < row || r < 1) {
      shifted.emplace(key, std::move(value));
    } else if (delta < 0 && r < deletedEnd) {
      continue;  // a deleted row
    } else {
      shifted.emplace(Key{c, r + delta}, std::move(value));
    }
  }
  map = std::move(shifted);
}

void GridModel::InsertRows(int row, int count) {
  if (count <= 0 || row < 1) return;
  // A row past the end appends after the last row.
  row = std::min(row, rows_ + 1);
  // The count is cut so that rows_ never passes kMaxRowsLimit.
  count = std::min(count, kMaxRowsLimit - rows_);
  if (count <= 0) return;
  cells_.insert(cells_.begin() + row, static_cast<std::size_t>(count),
                std::vector<QString>(static_cast<std::size_t>(cols_) + 1));
  rows_ += count;
  // For an insertion the last argument is unused, since delta is positive.
  ShiftRows(styles_, row, count, row);
  ShiftRows(cellTips_, row, count, row);
  Notify(GridChange::Kind::Rows, 0, row);
}

void GridModel::DeleteRows(int row, int count) {
  if (count <= 0 || row < 1 || row > rows_) return;
  // The count is cut to the rows that exist: deleting 10 rows at row 8 of 10 removes 3.
  count = std::min(count, rows_ - row + 1);
  cells_.erase(cells_.begin() + row, cells_.begin() + row + count);
  rows_ -= count;
  ShiftRows(styles_, row, -count, row + count);
  ShiftRows(cellTips_, row, -count, row + count);
  Notify(GridChange::Kind::Rows, 0, row);
}

Block GridModel::Selection(int index) const {
  // An index out of range gives a default Block.
  if (index < 0 || index >= SelectionCount()) return {};
  return blocks_[static_cast<std::size_t>(index)];
}

void GridModel::SetSelection(std::vector<Block> blocks) {
  blocks_ = std::move(blocks);
  Notify(GridChange::Kind::Selection);
}

Block GridModel::Resolved(const Block& b) const {
  // A negative bound means the whole extent: (-1, 3, -1, 3) in a grid of 5 columns resolves to (1,
  // 3, 5, 3), all of row 3.
  return {b.col1 < 0 ? 1 : b.col1, b.row1 < 0 ? 1 : b.row1, b.col2 < 0 ? cols_ : b.col2,
          b.row2 < 0 ? rows_ : b.row2};
}

int GridModel::LastEnterableRow() const {
  // With fixed rows, nothing past rows_ can be entered. With a limit, the larger of rows_ and the
  // limit applies, so a grid already past it is not cut. With no limit, kMaxRowsLimit applies.
  if (fixedRows_) return rows_;
  return rowLimit_ > 0 ? std::max(rows_, rowLimit_) : kMaxRowsLimit;
}

void GridModel::SetRowLimit(int rows) { rowLimit_ = std::clamp(rows, 0, kMaxRowsLimit); }

QString GridModel::RowName(int row) const {
  // Unlike CellName, this scans from the first column rightward and falls back to "ligne N".
  for (int c = 1; c <= cols_; ++c) {
    if (Format(c, row).type != CellType::Text) continue;
    const QString caption = Text(c, row).trimmed();
    if (!caption.isEmpty()) return caption;
  }
  const QString header = Text(0, row).trimmed();
  return header.isEmpty() ? QStringLiteral("ligne ") + QString::number(row) : header;
}

namespace {

// The values of a paste the grid left out, as the box names them: "5", "X"; blanks are no value.
QString Quoted(const QStringList& fields) {
  QStringList values;
  for (const QString& field : fields) {
    // Values are trimmed, and blanks are skipped.
    if (!field.trimmed().isEmpty()) values << QStringLiteral("\"") + field.trimmed() + u'"';
  }
  return values.join(QStringLiteral(", "));
}

}  // namespace

Block GridModel::Paste(const QString& text, std::vector<std::pair<int, int>>* changedCells,
                       QStringList* refused, QStringList* leftOut) {
  QString clean = text;
  // Carriage returns are removed so that CRLF text splits like LF text, and one final newline is
  // dropped so that a copied table does not end in an empty line.
  clean.remove(u'\r');
  if (clean.endsWith(u'\n')) clean.chop(1);
  // An empty paste returns an empty block at the active cell: active (3, 4) gives (3, 4, 2, 3),
  // whose ends come before its starts.
  if (clean.isEmpty()) return {activeCol_, activeRow_, activeCol_ - 1, activeRow_ - 1};
  const QStringList lines = clean.split(u'\n');
  // Pasting starts at the active cell, moved to at least (1, 1).
  const int col0 = std::max(1, activeCol_);
  const int row0 = std::max(1, activeRow_);
  const int lastRow = LastEnterableRow();
  int lastCol = col0 - 1;
  // Redraw is turned off so that no notice goes out while cells are entered; the caller's setting
  // is put back afterwards.
  const bool wasRedraw = redraw_;
  redraw_ = false;
  std::vector<std::pair<int, int>> changed;
  // What lies past the grid is told with the values refused: a table of at most ten points
  // pasted twelve, or a property grid given a column it has not, would else lose them unsaid.
  const auto leave = [leftOut](const QString& where, const QStringList& fields, const QString& why) {
    const QString values = Quoted(fields);
    if (leftOut != nullptr && !values.isEmpty())
      leftOut->append(where + QStringLiteral(" : ") + values + why);
  };
  for (int i = 0; i < lines.size(); ++i) {
    const QStringList fields = lines[i].split(u'\t');
    const int row = row0 + i;
    // Rows past the last enterable row are reported, not grown into. The message names the row
    // limit only when that limit is what stops the row.
    if (row > lastRow) {
      leave(QStringLiteral("ligne ") + QString::number(row), fields,
            fixedRows_ || rowLimit_ == 0 || rows_ > rowLimit_
                ? QStringLiteral(" au-delà de la dernière ligne")
                : QStringLiteral(" au-delà de la dernière ligne (") + QString::number(rowLimit_) +
                      QStringLiteral(" lignes au plus)"));
      continue;
    }
    // Fields per line that fall inside the grid: with 5 columns, active column 4 and a line of 4
    // fields, 2 are taken and 2 are reported as left out.
    const int inGrid = std::clamp(cols_ - col0 + 1, 0, static_cast<int>(fields.size()));
    for (int j = 0; j < inGrid; ++j) {
      const int col = col0 + j;
      lastCol = std::max(lastCol, col);
      // Each value is taken as if typed into its cell: a number is written with the cell's
      // decimals, and a value the cell refuses (a locked cell, a text in a number cell, a text
      // too long, no entry of a list) leaves the cell as it was; why is told, as for a value
      // typed, whatever the cell's kind.
      const QString before = Text(col, row);
      if (!EnterText(col, row, fields[j])) {
        // Asked again only to explain the refusal. It is empty for a locked cell given a blank or
        // its own value, which is then refused without being reported.
        const QString why = CellRefusal(Format(col, row), before, fields[j]);
        if (refused != nullptr && !why.isEmpty())
          refused->append(CellName(col, row) + QStringLiteral(" : ") + why);
        continue;
      }
      // Only cells whose text actually changed are counted.
      if (Text(col, row) != before) changed.emplace_back(col, row);
    }
    if (inGrid < fields.size())
      leave(RowName(row), fields.mid(inGrid), QStringLiteral(" au-delà de la dernière colonne"));
  }
  redraw_ = wasRedraw;
  // If redraw was already off before the paste, this notice and the Cell notices are dropped as
  // well.
  Notify(GridChange::Kind::All);
  // The cells pasted are told one by one, as the cells typed are, so that a window keeping
  // track of the rows the user changed counts them.
  for (const auto& [col, row] : changed) Notify(GridChange::Kind::Cell, col, row);
  if (changedCells != nullptr) *changedCells = changed;
  // lastCol grows only for fields inside the grid (it stays col0 - 1 if none fell in), and the
  // last row is capped: 3 lines at row 9 with last row 10 end at row 10.
  return {col0, row0, lastCol, std::min(row0 + static_cast<int>(lines.size()) - 1, lastRow)};
}

QString GridModel::ExportText() const {
  QString out;
  // Headers are left out. Every row up to rows_, trailing blank rows included, ends with CRLF, the
  // last one too.
  for (int r = 1; r <= rows_; ++r) {
    for (int c = 1; c <= cols_; ++c) {
      if (c > 1) out += u'\t';
      out += cells_[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)];
    }
    out += QLatin1String("\r\n");
  }
  return out;
}

bool GridModel::ExportToFile(const QString& path) const {
  // The text is written in Windows-1252, reached through UTF-8.
  const std::string bytes =
      platform::Utf8ToWindows1252(ExportText().toUtf8().toStdString());
  // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
  // leaves the old file as it was.
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return false;
  if (file.write(bytes.data(), static_cast<qint64>(bytes.size())) !=
      static_cast<qint64>(bytes.size())) {
    file.cancelWriting();
    return false;
  }
  return file.commit();
}

void GridModel::SetTips(const TipSettings& tips) {
  tips_ = tips;
  Notify(GridChange::Kind::Format);
}

QString GridModel::CellTip(int col, int row) const {
  const auto it = cellTips_.find({col, row});
  // A cell with no tip gives an empty string.
  return it != cellTips_.end() ? it->second : QString();
}

void GridModel::SetCellTip(int col, int row, const QString& text) {
  cellTips_[{col, row}] = text;
  Notify(GridChange::Kind::Format, col, row);
}

void GridModel::SetRedraw(bool redraw) {
  redraw_ = redraw;
  Notify(GridChange::Kind::Redraw);
}

int GridModel::AddListener(Listener listener) {
  listeners_.emplace_back(nextListener_, std::move(listener));
  // Ids only increase, so a removed listener's id is never reused.
  return nextListener_++;
}

void GridModel::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const auto& entry) { return entry.first == id; });
}

void GridModel::Notify(GridChange::Kind kind, int col, int row) const {
  // With redraw off, every notice except Redraw is dropped, not queued.
  if (!redraw_ && kind != GridChange::Kind::Redraw) return;
  // Iterating over a copy lets a listener add or remove listeners during the call.
  const auto copy = listeners_;
  for (const auto& [id, listener] : copy) listener({kind, col, row});
}

}  // namespace ombreval::grid
