#pragma once
// Column maps of the network import: which column of a table holds each imported value. The user
// answers in one of four small dialogs (catchments, nodes, closed pipes, open channels); the
// answers are kept in "<folder>/<base>.Fld" beside the table, one column number a line in the
// dialog's row order, and offered again at the next import of a table of that name.
//
// The importer hands the map file's path over in handOver.path, shows the dialog through its
// opener and reads handOver.answer once it has closed: the number of rows written, or 0 when the
// user cancelled. Headless: the window (ColumnMapWindow.h) only shows the grid of the form.
#include "core/context/ProgramContext.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace ombreval::tools {

enum class ColumnMapKind {
  Catchments,   // frmParamBV2Import, "Import des BV", 7 rows
  Nodes,        // frmParamNod2Import, "Import des noeuds", 4 rows
  ClosedPipes,  // frmParamCI_PF2Import, "Import des CI ou PF", 11 rows
  OpenPipes,    // frmParamPO2Import, "Import des PO", 11 rows
};

// The dialog's control name, its caption and its row captions (row 1 first).
QString ColumnMapDialogName(ColumnMapKind kind);
QString ColumnMapCaption(ColumnMapKind kind);
QStringList ColumnMapRows(ColumnMapKind kind);
// The caption of the row whose value the import writes into the tag, trimmed ("Coord. Z  (tn)"
// for a node's `Zus`); empty when no row feeds that tag.
QString ColumnMapTagCaption(ColumnMapKind kind, const std::string& key);

// Shows the dialog of the kind modally on the context's hand-over values and returns when it has
// closed. The program gives the window; tests answer through the form.
using ColumnMapOpener = std::function<void(ColumnMapKind)>;

// The column of each row: entries[i] for row i (entries[0] unused), 99 for a value the table
// does not hold, and the highest entry.
struct ColumnMap {
  static constexpr std::int16_t kAbsent = 99;
  std::vector<std::int16_t> entries{0};
  std::int16_t highest = -999;

  int Count() const { return static_cast<int>(entries.size()) - 1; }
  // The column of the row; the absent marker for a row the map does not reach.
  std::int16_t operator[](int row) const {
    return row >= 1 && row <= Count() ? entries[static_cast<std::size_t>(row)] : kAbsent;
  }
};

// Reads the map from the lines of a map file: every line that is not blank gives the next entry,
// its leading number rounded (halves to even); a column of 0 or below (no table field has such a
// number) or beyond the 16-bit range reads as the absent marker. Returns the highest entry, -999
// when no line gave one.
std::int16_t ReadColumnMapLines(const QStringList& lines, ColumnMap& map);
// The same on the file; -999 with an empty map when it cannot be read.
std::int16_t imp_ReadFldFile(const QString& path, ColumnMap& map);

// The column-map dialog without its window: a grid of one editable column headed "Numéro de
// colonne" whose row headers (column 0, headed "Paramètre") are the kind's row captions.
class ColumnMapForm {
 public:
  ColumnMapForm(core::ProgramContext& ctx, grid::GridModel& grid, ColumnMapKind kind);

  // Builds the rows, fills the cells from the map file at handOver.path when there is one (its
  // non-blank lines in order, each as its numeric value) and makes row 1 the active cell.
  void Load();
  ColumnMapKind Kind() const { return kind_; }
  QString Caption() const { return ColumnMapCaption(kind_); }
  int RowCount() const { return rows_; }

  // "&Ok": writes the map file and sets handOver.answer to the number of rows; true when the
  // window closes. A column that is no whole number from 0 up is named in a box and the window
  // stays open on it, nothing written; a file that cannot be written gives a box naming it and
  // leaves the answer at 0, the window closing.
  bool Ok();
  // "&Annuler" (or the window closed): handOver.answer = 0, nothing written.
  void Cancel();

  // Writes one line per grid row, the column of its cell (an empty cell gives 0), to the file;
  // false, after a box naming the cell or the file, when a cell is no column or the file cannot
  // be written.
  bool pGetPositionDesChampsDeLaTable(const QString& path);

 private:
  // The cells' columns as the file's lines; false after the box naming a cell refused.
  bool ReadColumns(QStringList& lines);
  // False after the box naming the file when it cannot be written.
  bool WriteColumns(const QString& path, const QStringList& lines);

  core::ProgramContext& ctx_;
  grid::GridModel& grid_;
  ColumnMapKind kind_;
  int rows_ = 0;
};

// The calling order of every importer: answer 0, the map file's path handed over, the dialog
// shown; cancelled (answer 0), a map file that cannot be read (box naming it) or a map without
// entries gives false, and the import stops with nothing changed.
bool AskColumnMap(core::ProgramContext& ctx, ColumnMapKind kind, const QString& mapPath,
                  const ColumnMapOpener& opener, ColumnMap& map);

// One line of a table split by the map's rules: the fields (from 1) and their number. A field
// beyond the last one, the absent marker's included, is empty; an optional value is taken only
// when the line has that many fields.
class TableLine {
 public:
  // Splits the line with the separator (" ": a run of blanks is one separator; ",": every comma
  // separates); quoted fields lose their quotes, every field is trimmed. A line whose closing
  // quote is missing shows the splitter's box and has no fields.
  TableLine(core::ProgramContext& ctx, const QString& line, const QString& separator);
  // The fields already split (for lines the importer transforms first).
  explicit TableLine(QStringList fields);

  int FieldCount() const { return static_cast<int>(fields_.size()); }
  QString Field(int column) const;
  bool Has(int column) const { return column >= 1 && column <= FieldCount(); }
  // The leading number of the field, 0 for an empty or non-numeric text.
  double Number(int column) const;
  const QStringList& Fields() const { return fields_; }

 private:
  QStringList fields_;
};

}  // namespace ombreval::tools
