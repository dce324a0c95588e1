// The property windows with a point table under their caption grid: the hydrograph injection
// (kind 4, `frmHy`: minutes against m3/s), the storage basins (kind 10, `frmRs`, levels against
// free-surface areas; kind 11, `frmRsp`, with a leak and an overflow discharge per level) and the
// flow-split overflow (kind 8, `frmDqq`, upstream discharge against the diverted discharges).
// The point table is a second grid model; a table of n points is the count tag `NbPt` and the
// numbered tags X1 .. Xn, Y1 .. Yn (Z, T for the third and fourth columns). The old points are
// emptied before the new ones are written, all in the OK's one edit of the canvas.
//
// The overflows and basins choose their collectors among the links leaving their node; the chosen
// link is drawn yellow (65535) with its `Id` in the status text until another is chosen, the
// user leaves the collector rows, or the window closes (`OutgoingLinks`).
//
// Headless: Qt Core only.
#pragma once

#include "curves/CurveEditor.h"
#include "elements/PropertyForm.h"
#include "network/TagText.h"
#include "platform/ui/UserInterface.h"

#include <functional>
#include <optional>

namespace ombreval::elements {

// True when the column's numbers never decrease from row to row (equal values pass; an empty or
// non-numeric cell counts 0). Else false, `badRow` the row before the first decrease, made the
// active cell.
bool EstCroissant(GridModel& grid, int col, int& badRow);

// The links leaving the node that carries an element, in the canvas's search order, and their
// labels, offered by the collector list cells.
class OutgoingLinks {
 public:
  // Collects them; the element is current (and stays selected when it was) on return.
  void Collect(ProgramContext& ctx, Canvas& canvas, Handle element);
  int Count() const { return static_cast<int>(labels_.size()); }
  const QStringList& Labels() const { return labels_; }
  QString ChoiceList() const { return labels_.join(QLatin1Char('\t')); }
  Handle Link(int position) const;  // from 1; 0 outside
  // Position (from 1) of the entry showing the text; 0 when none does.
  int PositionOf(const QString& text) const;
  // Every link deselected and given its kind's colour; then, for a position of the list, that
  // link drawn yellow with its `Id` in the status text. The link is current on return.
  void Highlight(ProgramContext& ctx, Canvas& canvas, int position);
  void Restore(Canvas& canvas);

 private:
  network::HandleArray links_{0};
  QStringList labels_;
};

// The branches an overflow's window holds: one per link leaving its node but the downstream one
// (-1 when none leaves it); more when the overflow still names a branch whose link has gone (a
// collector deleted or reconnected), so that the window shows that name, with its column of
// discharges, and keeps them until the user picks another link.
int HeldBranches(Canvas& canvas, Handle overflow, int linkCount);

// The points a table of the kind holds: 100 for a hydrograph injection (4), 10 for the flow
// split (8) and the basins' laws (10, 11), which the generation refuses beyond; 0 for a kind
// without a point table. Every window editing those points (the element's own, the curve editor
// "Editeur général" opens) holds them to it.
int PointTableRowLimit(int kindCode);

// The rule of a column of a kind's point table: the decimals it keeps and its bounds. The
// element's own window and the curve editor "Editeur général" opens on the table take, show and
// judge each value by it; none for a kind without a point table.
struct PointColumn {
  int decimals;
  double minimum;
  double maximum;
};
std::vector<PointColumn> PointTableColumns(int kindCode);
// The table's columns made number cells of that rule.
void SetPointTableCells(GridModel& table, int kindCode);

class PointTableForm : public PropertyForm {
 public:
  // Writes the table's columns as curves of "xy.crb" beside the page file and a page plotting
  // them; returns the page file, or empty when nothing was drawn. `curveFile` in: the name used
  // in the page; out: the curve file's path.
  using PageWriter = std::function<QString(GridModel& table, const QString& pageFile,
                                           QString& curveFile, const QString& curveName)>;
  // Shows the page file (the drawing window, or the plotting program for the hydrograph).
  using PageViewer = std::function<void(const QString& pageFile)>;

  GridModel& Table() { return table_; }
  int TableRowCount() const { return table_.MaxRows(); }
  int PointCountAtLoad() const { return loadCount_; }
  // True when the last refused OK or draw left the fault in the table (else in the caption grid).
  bool FaultInTable() const { return faultInTable_; }
  bool KeepsOnTop() const { return keepsOnTop_; }
  void SetPageWriter(PageWriter writer) { pageWriter_ = std::move(writer); }
  void SetPageViewer(PageViewer viewer) { pageViewer_ = std::move(viewer); }

  // "&Ajouter une ligne", "&Insérer une ligne": at the table's limit a box names it.
  void AddLine();
  void InsLine();
  void DelLine();  // "&Supprimer une ligne"
  virtual void Visu();  // "&Visu"
  void TableCellClicked(int col, int row);
  // Ctrl+V in the table; false when the window leaves the key to the grid.
  bool PasteBlock();
  void CellClicked(int col, int row) override;
  void ListClosed(int col, int row) override;
  void LeaveCell(int col, int row, int newCol, int newRow) override;
  void Unload() override;

 protected:
  PointTableForm(ProgramContext& ctx, Canvas& canvas, int kindCode, QString name,
                 std::vector<PropertyRow> rows, int rowLimit, std::vector<QString> headers);

  void FillRows() override;
  void WriteRows() override;
  // Fewer than 2 rows, then an empty cell (where the table's cells are all to be filled), then a
  // decreasing first column (`notIncreasing`, the row appended).
  bool CheckTable(const QString& fewRows, const QString& notIncreasing);
  // A box titled with the window's caption.
  void Say(const QString& text, ui::MessageIcon icon = ui::MessageIcon::Information);
  // The preview: title, page written, page shown; the table's active cell kept.
  void Preview(const QString& title);
  // The rows that name a leaving link (empty for the hydrograph).
  virtual std::vector<int> LinkRows() const { return {}; }
  void FillTable();
  // After the leaving links are known, before the rows and the table are filled.
  virtual void AfterLinks() {}
  QString Curve() const;  // the element's `Id`, the curve name of the preview
  // True, after a box naming the limit, when the table holds its last row already.
  bool AtRowLimit();

  GridModel table_;
  int rowLimit_;
  bool appendLimited_ = true;  // the flow split appends without a limit
  int loadCount_ = 0;
  QString loadLimitWarning_;  // shown when `NbPt` exceeds the limit on load; empty: no limit
  bool faultInTable_ = false;
  bool keepsOnTop_ = false;
  bool tableAsText_ = false;  // the table shows the tags' texts, not the numbers they hold
  bool checksFilledCells_ = true;  // OK refuses a table cell left empty
  // The save empties the old points of the four columns X, Y, Z, T, also those the table does not
  // show (a branch whose link has gone); else only the columns shown.
  bool clearsFourColumns_ = false;
  OutgoingLinks links_;
  PageWriter pageWriter_;
  PageViewer pageViewer_;
};

// The hydrograph injection: `Qsec`, `SR` and the hydrograph; its draw starts the plotting
// program on the page and waits.
class frmHy : public PointTableForm {
 public:
  frmHy(ProgramContext& ctx, Canvas& canvas);
  void Visu() override;

 protected:
  bool Check() override;
};

// The storage basins: the downstream and overflow links, the initial level between the first
// and the last level of the filling curve.
// The rule of a basin's initial level (`Z0`, kind 10 or 11): between the first and the last
// level of its law of `points` points; the words refusing it, empty when it holds. The basin's
// window and "Editeur général" judge it so.
QString BasinLevelRefusal(int kindCode, double initial, double first, double last, int points);

class BasinForm : public PointTableForm {
 public:
  BasinForm(ProgramContext& ctx, Canvas& canvas, int kindCode);
  void Visu() override;

 protected:
  bool Check() override;
  std::vector<int> LinkRows() const override { return {2, 3}; }
};

// The rule of a flow split's table, in the first `rows` rows and `columns` columns of `table`
// (Qamont, then the discharges of the branches, a blank cell 0): a row's diverted discharges
// together are at most its Qamont. The first row breaking it, with the words naming it; none when
// every row holds. The overflow's window and the curve editor "Editeur général" opens judge it so.
std::optional<curves::CurveEditor::RowRefusal> SplitSumRefusal(const GridModel& table, int rows,
                                                               int columns);

// The flow-split overflow: the downstream collector and one to three branches chosen among the
// links leaving its node, and the split table (Qamont, Qd1 .. Qd3), at most 10 rows.
class frmDqq : public PointTableForm {
 public:
  frmDqq(ProgramContext& ctx, Canvas& canvas);
  void Visu() override;

 protected:
  void AfterLinks() override;
  void FillRows() override;
  bool Check() override;
  void WriteRows() override;
  std::vector<int> LinkRows() const override { return {2, 4, 5, 6}; }

 private:
  // The filled rows kept, 10 at most: the blank rows at the end go, and a row left without its
  // Qamont is named in a box, that cell active (false).
  bool KeepFilledRows();

  int branches_ = 0;  // HeldBranches at load: the count shown and written in `NbDer`
};

}  // namespace ombreval::elements
