#pragma once
// The curve editor's logic (the window frmCrbx only shows its grid): a named curve of a curve
// file edited as 2 to 4 grid columns, driven by the hand-over values its opener sets:
//   handOver.path      the curve file (DlgInPath)        handOver.kind   the curve name (DlgKind)
//   handOver.text[0-3] column titles (a 3rd or 4th title gives 3 or 4 columns)
//   handOver.count     in: the row limit of "&Insérer" and the numbered tags cleared on saving;
//                      out: the points saved (DlgCount)
//   handOver.id        prefix of the numbered tags cleared (DlgMode); currentElement their object
//   currentAction      "SEC": a cross-section (heights must not decrease), else X must not
// A save is checked before anything is written: a refused save leaves the file, the element's
// tags and the count as they were.
#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "platform/grid/GridModel.h"

#include <QString>

#include <functional>
#include <optional>
#include <utility>

namespace ombreval::curves {

class CurveEditor {
 public:
  // mainCanvas: the canvas of the element whose numbered tags a save clears (may be null).
  CurveEditor(core::ProgramContext& ctx, grid::GridModel& grid, canvas::Canvas* mainCanvas);

  // Loads the curve into the grid; returns the row count.
  int Open();
  int Columns() const { return columns_; }
  int Rows() const { return rows_; }
  QString Caption() const { return caption_; }
  void SetCaption(const QString& caption) { caption_ = caption; }

  // The points the curve may hold (0: no limit, the default), as the window of the element it
  // belongs to holds them: "&Ajouter" at the limit and a save of more points are refused with a
  // box naming it.
  void SetPointLimit(int points) { pointLimit_ = points; }
  // A check of its own for every value typed or pasted, after the curve file's rule (the file
  // the points then go to: an element's values in the engines' element file).
  void SetValueCheck(grid::NumberCheck check) { grid_.SetNumberCheck(-1, -1, std::move(check)); }
  // The rule of the column `col` (from 1) where the points go to an element's table: after the
  // curve file's rule, the decimals and the bounds its cells keep in the element's own window;
  // for a value typed, pasted, or held at a save.
  void SetColumnRule(int col, int decimals, double minimum, double maximum);

  // A rule of the table the window of the element it belongs to holds it to, read on the grid's
  // first `rows` rows at a save, after the editor's own checks: the row (from 1) breaking it and
  // the words naming it, or none. A save it refuses writes nothing, shows the words and makes
  // that row's first cell active.
  struct RowRefusal {
    int row;
    QString text;
  };
  using TableRule = std::function<std::optional<RowRefusal>(const grid::GridModel& grid, int rows)>;
  void SetTableRule(TableRule rule) { tableRule_ = std::move(rule); }

  void Add();
  // Inserts a row at the active row unless the grid holds handOver.count rows already.
  void Insert();
  void Delete();
  // Checks, then writes the file; true when the editor may close.
  bool Save();
  // Writes the grid's curves and page (SS2Mst) and opens the drawing window through the hook.
  void Visu();
  std::function<void()> showDrawingWindow;

 private:
  // True, after a box naming the limit, when `rows` is more than the point limit.
  bool AtRowLimit(int rows);

  core::ProgramContext& ctx_;
  grid::GridModel& grid_;
  canvas::Canvas* mainCanvas_;
  QString path_;
  QString kind_;
  QString caption_;
  int columns_ = 2;
  int rows_ = 0;
  int pointLimit_ = 0;
  TableRule tableRule_;
};

}  // namespace ombreval::curves
