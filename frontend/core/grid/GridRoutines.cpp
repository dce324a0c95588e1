/*
 * Stateless grid helpers shared by the data dialogs: sizing a GridForm to its grid, editing rows,
 * the checks run before a dialog accepts its grid, loading curve files, reading X/Y arrays, and
 * keeping a grid as tags on a canvas record. Each routine works only through the GridModel,
 * GridForm, canvas and ProgramContext it is given, and sends its boxes through ctx.ui(). A check
 * stops at the first faulty cell, shows one box and usually makes that cell active. Cell texts
 * become numbers through grid::TypedNumber, and numbers become cell texts through NumberText.
 */
#include "core/grid/GridRoutines.h"

#include "core/files/TextFiles.h"
#include "core/parameters/NetworkParameters.h"
#include "core/text/CurveLine.h"
#include "core/text/TextLine.h"
#include "network/CountTags.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace ombreval::core {
namespace {

// Smallest rise between consecutive rows that SS_ControleCroissant accepts. The comparison
// subtracts kStepRounding from it, so the effective threshold is 0.0001 - 1e-9.
constexpr double kMinimumStep = 0.0001;        // SS_ControleCroissant
constexpr double kStepRounding = 1e-9;         // the binary rounding of a typed step
// Smallest difference between the last and the first value that SS_GetTabXY accepts. A single
// point gives a spread of 0 and is refused.
constexpr double kMinimumSpread = 0.00001;     // SS_GetTabXY
// Line break inside message-box texts: a bare "\r", not "\r\n".
const QString kCr = QStringLiteral("\r");

// The checks, the curve loader and the array readers all read a cell's number through this one
// function, so they parse a text alike.
double NumberOf(const QString& text) { return grid::TypedNumber(text); }

// NaN and infinity are written as "0". Finite values go through DoubleToText, which in the curve
// tests writes 10.0 as "10" and 1.5 as "1.5".
QString NumberText(double value) {
  return std::isfinite(value) ? QString::fromStdString(network::DoubleToText(value))
                              : QStringLiteral("0");
}

// Rounds half-even, then clamps into int. The negated comparison also sends NaN to int's minimum,
// because every comparison with NaN is false.
int RoundToInt(double value) {
  const double r = network::RoundHalfEven(value);
  if (!(r > std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (r >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

// The focus goes to an empty cell only while the grid is shown.
void ActivateIfShown(const GridForm& form, GridModel& grid, int col, int row) {
  if (form.gridVisible) grid.SetActiveCell(col, row);
}

}  // namespace

// The header text is a candidate only when the grid has no rows. Otherwise the trimmed row-1 text
// starts the search and is replaced only by a strictly longer text, so ties keep the earliest row.
// Length is counted in characters; only the winner is measured. Example with 100 per character: "
// douze lettres  " trims to 13 characters, and 1300 exceeds a width of 1000, so the column becomes
// 1400 with the "X" margin.
void SS_AjusteColonne(GridForm& form, GridModel& grid, int col) {
  QString candidate = grid.Text(col, 0);
  if (grid.MaxRows() > 0) {
    candidate = TrimBlanks(grid.Text(col, 1));
    for (int r = 2; r <= grid.MaxRows(); ++r) {
      const QString text = TrimBlanks(grid.Text(col, r));
      if (text.size() > candidate.size()) candidate = text;
    }
  }
  if (form.textWidth(candidate) > grid.ColWidth(col)) {
    grid.SetColWidth(col, form.textWidth(candidate + u'X'));
  }
}

// rowCount comes from the caller, not from MaxRows. Example: row height 240, header 300 and 10
// rows give 240 x 12 + 450 = 3330. On a 2000 screen that drops to 1200, then rises to the 1500
// minimum. The screen cap applies only when the height exceeds the whole screen, and the minimum
// is applied after it.
void SS_AjusteHauteur(GridForm& form, GridModel& grid, int rowCount) {
  const int row = grid.RowHeight(1);
  const double header = grid.RowHeight(0);
  double height = static_cast<double>(row) * (rowCount + 2) + 1.5 * header;
  if (height > form.screenHeight) height = form.screenHeight - 800;
  if (height < 1500) height = 1500;
  form.gridHeight = RoundToInt(height);
  form.height = form.gridHeight + 2 * row;
  // Without rows the window adds a second grid height: 1500 + 480 + 1500 for a 240 row height.
  if (grid.MaxRows() == 0) form.height += form.gridHeight;
}

// Column 0 (the row headers) is summed with the data columns: 300 + 1000 + 500 gives a grid of
// 1800 and a window of 2300. The sum is kept in long long and capped at int's maximum before it is
// stored.
void SS_AjusteLargeur(GridForm& form, GridModel& grid) {
  if (grid.MaxRows() > 0) {
    long long width = 0;
    for (int c = 0; c <= grid.MaxCols(); ++c) width += grid.ColWidth(c);
    form.gridWidth = static_cast<int>(std::min<long long>(width, std::numeric_limits<int>::max()));
  } else {
    // The grid takes the window's width less 500, and the window then adds 500 back, so its width
    // ends where it started.
    form.gridWidth = form.width - 500;
  }
  form.width = form.gridWidth + 500;
}

void SS_InitTextTip(GridModel& grid) {
  grid::TipSettings tips;
  tips.mode = 4;
  tips.delayMs = 200;
  tips.fontName = QStringLiteral("Arial");
  tips.fontSize = 11.0;
  tips.bold = true;
  tips.italic = false;
  tips.backColour = 0x00FFFF;  // yellow
  tips.textColour = 0x800000;  // navy
  grid.SetTips(tips);
}

// The new row is one past MaxRows. The focus goes to its column 1, whatever column was active
// before.
int SS_AjouteLigne(GridModel& grid) {
  const int row = grid.MaxRows() + 1;
  grid.SetMaxRows(row);
  grid.SetActiveCell(1, row);
  return row;
}

// Inserts at the active row, raised to 1 when the active row is 0. `row` returns that position,
// and the focus stays in the active column. Example: with (2,2) active on three rows, the result
// is row 2 and four rows, and the old row 2 moves to row 3.
int SS_InsLigne(GridModel& grid, int& row) {
  if (grid.MaxRows() == 0) return 0;
  row = std::max(1, grid.ActiveRow());
  grid.InsertRows(row);
  grid.SetActiveCell(grid.ActiveCol(), row);
  return grid.MaxRows();
}

// Behaves exactly as SS_InsLigne.
int SS_InsLigneBib(GridModel& grid, int& row) { return SS_InsLigne(grid, row); }

// The row deleted is the one passed in, not the active row. Afterwards the count becomes what
// DataRowCount reports, so trailing blank rows go too. Deleting row 1 of "1", "", "2", "3", ""
// leaves three rows, and the last blank row is gone.
int SS_DelLigne(GridModel& grid, int& row) {
  if (grid.MaxRows() == 0) return 0;
  grid.DeleteRows(row);
  grid.SetMaxRows(grid.DataRowCount());
  // Clamped only after DeleteRows has used the original value, so the focus lands on row 1 or
  // below it.
  if (row < 1) row = 1;
  grid.SetActiveCell(grid.ActiveCol(), row);
  return grid.MaxRows();
}

// Column 0, which holds the row headers, is left untouched.
void SS_VideLigne(GridModel& grid, int row) {
  for (int c = 1; c <= grid.MaxCols(); ++c) grid.SetText(c, row, QString());
}

// Counts the rows before the first row whose column-1 text is blank after trimming; rows after a
// gap are not counted. For "a", "", "b" with count 3, the result is 1. MaxRows is not consulted:
// count alone bounds the scan.
int SS_NbLignesRemplies(const GridModel& grid, int count) {
  for (int r = 1; r <= count; ++r) {
    if (TrimBlanks(grid.Text(1, r)).isEmpty()) return r - 1;
  }
  return count;
}

// Each cell is trimmed and upper-cased; the sought text is only upper-cased. The first match from
// row 1 becomes active, and nothing moves when no cell matches.
bool SS_ChercheTexte(const QString& text, GridModel& grid, int col) {
  const QString wanted = text.toUpper();
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    if (TrimBlanks(grid.Text(col, r)).toUpper() == wanted) {
      grid.SetActiveCell(col, r);
      return true;
    }
  }
  return false;
}

void SS_RecopieBloc(ProgramContext& ctx, GridModel& grid) {
  const QString clipboard = ctx.ui().clipboardText();
  QStringList refused;
  QStringList leftOut;
  // Without a block selection there is one paste at the active cell.
  if (!grid.IsBlockSelected()) {
    grid.Paste(clipboard, nullptr, &refused, &leftOut);
  } else {
    // Redraw stays off across every block and comes back on only after the last one.
    grid.SetRedraw(false);
    // The clipboard is pasted at each block's top-left cell (bounds resolved by the grid), then
    // every cell of the block copies what that first cell now holds. With "7.5" and the blocks
    // (1,1)-(2,2) and (3,4), all five cells read "7.5".
    for (int i = 0; i < grid.SelectionCount(); ++i) {
      const grid::Block b = grid.Resolved(grid.Selection(i));
      grid.SetActiveCell(b.col1, b.row1);
      grid.Paste(clipboard, nullptr, &refused, &leftOut);
      const QString first = grid.Text(b.col1, b.row1);
      for (int r = b.row1; r <= b.row2; ++r) {
        for (int c = b.col1; c <= b.col2; ++c) grid.SetText(c, r, first);
      }
    }
    grid.SetRedraw(true);
  }
  // What the paste did not take is told as the grid's own Ctrl+V tells it, in one box.
  refused.removeDuplicates();
  leftOut.removeDuplicates();
  if (refused.isEmpty() && leftOut.isEmpty()) return;
  ctx.ui().messageBox(GridModel::EntryRefusals(refused, leftOut),
                      QStringLiteral("Erreur de saisie"), ui::MessageIcon::Exclamation,
                      ui::MessageButtons::Ok);
}

// The record is looked up by the kind code as decimal text and by the trimmed column-1 text as its
// Id. SetCurrentObject comes before SetTag so the tag goes onto the found record. Column -1 greys
// the whole row. The row advances only when a record was found and a row lies below; in every case
// the focus ends in column 1 of the resulting row.
void SS_MarqueSuppr(canvas::Canvas& canvas, int kindCode, GridModel& grid, int& row) {
  if (row >= 1) {
    const QString id = TrimBlanks(grid.Text(1, row));
    const canvas::Handle h = network::FindElementByKind(canvas, std::to_string(kindCode), "Id",
                                                        id.toStdString());
    if (canvas::IsRealHandle(h)) {
      canvas.SetCurrentObject(h);
      canvas.SetTag("okDel", "$");
      grid.SetBackColour(-1, row, grid::kButtonFace);
      if (row < grid.MaxRows()) ++row;
    }
  }
  grid.SetActiveCell(1, row);
}

// Scans from the top; a cell holding only blanks counts as empty. The box is titled with the
// form's caption, and the focus moves only when the grid is shown.
bool SS_ControleVide(ProgramContext& ctx, const GridForm& form, GridModel& grid, int col) {
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    if (!TrimBlanks(grid.Text(col, r)).isEmpty()) continue;
    ctx.ui().messageBox(EmptyCellText(grid, col, r), form.caption, ui::MessageIcon::Exclamation,
                        ui::MessageButtons::Ok);
    ActivateIfShown(form, grid, col, r);
    return false;
  }
  return true;
}

// For column 'Nom' and row 2 it yields "Donnée non renseignée dans la colonne 'Nom'\r à la ligne
// 2".
QString EmptyCellText(const GridModel& grid, int col, int row) {
  return QStringLiteral("Donnée non renseignée dans la colonne '") + TrimBlanks(grid.Text(col, 0)) +
         QStringLiteral("'") + kCr + QStringLiteral(" à la ligne ") + QString::number(row);
}

// Returns true on failure, the reverse of the other checks. The text is trimmed first, so " a "
// passes and "deux mots" fails; only the space character is looked for. The focus moves even on a
// hidden grid, since no form is passed.
bool SS_ControleBlanc(ProgramContext& ctx, GridModel& grid, int col) {
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    if (!TrimBlanks(grid.Text(col, r)).contains(u' ')) continue;
    ctx.ui().messageBox(QStringLiteral("Attention Pas de blanc dans ") + kCr +
                            QStringLiteral("la colonne '") + grid.Text(col, 0) +
                            QStringLiteral("' ligne ") + QString::number(r),
                        QStringLiteral("Contrôle de valeur interdite"),
                        ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
    grid.SetActiveCell(col, r);
    return true;
  }
  return false;
}

// The text itself counts as the first match wherever it sits in the list. For "A" in {"A", "b",
// "a"}: first match at index 0, second at index 2, so the result is 3. A text met once or never
// gives 0.
int SS_RangDoublon(const QString& text, const QStringList& texts) {
  const QString wanted = text.toUpper();
  int seen = 0;
  for (int i = 0; i < texts.size(); ++i) {
    if (texts[i].toUpper() == wanted && ++seen == 2) return i + 1;
  }
  return 0;
}

// Row r's trimmed text sits at index r-1. The first row whose text appears twice is its own first
// occurrence, so k is always a later row; row r becomes active and k is returned. Empty cells
// match each other: "x", "", "y", "" reports rows 2 and 4.
int SS_ControleDoublon(ProgramContext& ctx, GridModel& grid, int col) {
  QStringList texts;
  for (int r = 1; r <= grid.MaxRows(); ++r) texts << TrimBlanks(grid.Text(col, r));
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    const int k = SS_RangDoublon(texts[r - 1], texts);
    if (k == 0) continue;
    ctx.ui().messageBox(QStringLiteral("Attention à la colonne '") + grid.Text(col, 0) +
                            QStringLiteral("'") + kCr + QStringLiteral("doublon entre les lignes ") +
                            QString::number(r) + QStringLiteral(" et ") + QString::number(k),
                        QStringLiteral("Contrôle de doublon"), ui::MessageIcon::Exclamation,
                        ui::MessageButtons::Ok);
    grid.SetActiveCell(col, r);
    return k;
  }
  return 0;
}

namespace {

// The cell as a box names it: the caption of its row (the nearest locked text cell to its left
// that holds a text, else the row's header, else its number), then its column's heading. The grid's
// own CellName takes any text cell to the left for the caption, as the property grids hold them:
// in a table of values it would name the cell after its neighbour's value.
QString SavedCellName(const GridModel& grid, int col, int row) {
  QString caption;
  // Walks leftwards and stops at the first locked text cell whose trimmed text is not empty; a
  // locked text cell holding only blanks is passed over.
  for (int c = col - 1; c >= 1 && caption.isEmpty(); --c) {
    const grid::CellFormat f = grid.Format(c, row);
    if (f.locked && f.type == grid::CellType::Text) caption = TrimBlanks(grid.Text(c, row));
  }
  if (caption.isEmpty()) caption = TrimBlanks(grid.Text(0, row));
  // With no row header and no locked caption, row 2 of column 'Nom' is named "ligne 2, colonne
  // 'Nom'".
  if (caption.isEmpty()) caption = QStringLiteral("ligne ") + QString::number(row);
  const QString header = TrimBlanks(grid.Text(col, 0));
  if (header.isEmpty()) return caption;
  return caption + QStringLiteral(", colonne '") + header + QStringLiteral("'");
}

}  // namespace

// Goes row by row over columns 1 to MaxCols, so column 0 is never checked. The first blank cell is
// named through SavedCellName, and the focus moves only when the grid is shown.
bool SS_ControleComplet(ProgramContext& ctx, const GridForm& form, GridModel& grid) {
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    for (int c = 1; c <= grid.MaxCols(); ++c) {
      if (!TrimBlanks(grid.Text(c, r)).isEmpty()) continue;
      ctx.ui().messageBox(QStringLiteral("Renseignez toutes les données necessaires") + kCr +
                              SavedCellName(grid, c, r),
                          form.caption, ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
      ActivateIfShown(form, grid, c, r);
      return false;
    }
  }
  return true;
}

// Compares each row with the one above it. "1", "1.00005" fails, a rise of 0.00005, with row 1.
// "0", "5", "4" fails at the drop with row 2, the upper of the two rows, and that cell is made
// active. On success, including a single row, `row` keeps its incoming value.
bool SS_ControleCroissant(GridModel& grid, int col, int& row) {
  for (int r = 2; r <= grid.MaxRows(); ++r) {
    const double a = NumberOf(grid.Text(col, r - 1));
    const double b = NumberOf(grid.Text(col, r));
    // The step is typed in decimals: 1.0001 - 1 falls a hair below 0.0001 in binary.
    if (b - a < kMinimumStep - kStepRounding) {
      row = r - 1;
      grid.SetActiveCell(col, r - 1);
      return false;
    }
  }
  return true;
}


std::optional<double> SavedCellNumber(ProgramContext& ctx, const GridForm& form, GridModel& grid,
                                      int col, int row, double minimum, double maximum,
                                      int decimals) {
  const QString text = grid.Text(col, row);
  // An empty refusal means the text passes, and only then is the number read. A refusal goes
  // through RefuseCell, so its box and focus rule match every other form refusal.
  const QString why = grid::TypedNumberRefusal(text, minimum, maximum, decimals);
  if (!why.isEmpty()) {
    RefuseCell(ctx, form, grid, col, row, why);
    return std::nullopt;
  }
  return grid::WholeTypedNumber(text);
}

bool HeldNumberTaken(ProgramContext& ctx, GridModel& grid, int col, int row) {
  // Cells not of the Number type are taken without any check.
  if (grid.Format(col, row).type != grid::CellType::Number) return true;
  // The refusal is the one the cell would give its current text if it were typed. The box has a
  // fixed title rather than the form caption, and the focus moves whether or not the grid is
  // shown.
  const QString refusal = grid.EntryRefusal(col, row, grid.Text(col, row));
  if (refusal.isEmpty()) return true;
  ctx.ui().messageBox(refusal, QStringLiteral("Erreur de saisie"), ui::MessageIcon::Exclamation,
                      ui::MessageButtons::Ok);
  grid.SetActiveCell(col, row);
  return false;
}

// Always returns false, so a caller can return its result directly as the outcome of its check.
// The focus moves only when the grid is shown.
bool RefuseCell(ProgramContext& ctx, const GridForm& form, GridModel& grid, int col, int row,
                const QString& why) {
  ctx.ui().messageBox(SavedCellName(grid, col, row) + kCr + why, form.caption,
                      ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
  ActivateIfShown(form, grid, col, row);
  return false;
}

namespace {

// Returns 0 and leaves both the grid and count untouched when the file cannot be read or no header
// matches. Header names are compared case-insensitively with the trimmed name. A matching header
// followed at once by another header, or by the end of the file, sets count to 0 and returns 0.
int LoadCurve(GridModel& grid, const QString& path, const QString& name, int& count,
              int columns) {
  QStringList lines;
  if (!ReadTextLines(path, lines)) return 0;
  qsizetype i = 0;
  bool found = false;
  while (i < lines.size()) {
    const QString& line = lines[i++];
    if (IsCurveHeader(line) && CurveHeaderName(line).compare(name.trimmed(), Qt::CaseInsensitive) == 0) {
      found = true;
      break;
    }
  }
  if (!found) return 0;
  int n = 0;
  double base = 0.0;
  for (; i < lines.size(); ++i) {
    const QString& line = lines[i];
    if (IsCurveHeader(line)) break;  // the next curve
    // Blank lines are skipped and do not take a row.
    if (TrimBlanks(line).isEmpty()) continue;
    ++n;
    // CurveField numbers fields from 1, so field(0) is the first field.
    const auto field = [&line](int k) { return CurveField(line, k + 1); };
    if (columns == 2) {
      // The base is the first point's third field. It is added to every Y and is never written
      // itself: a first point of "0.0 1.0 0.5 7.0" gives a base of 0.5 and Y values of 1.5, 2.5
      // and 3.5.
      if (n == 1) base = field(2);
      grid.SetText(1, n, NumberText(field(0)));
      grid.SetText(2, n, NumberText(field(1) + base));
    } else {
      for (int k = 0; k < columns; ++k) grid.SetText(k + 1, n, NumberText(field(k)));
    }
  }
  count = n;
  return n;
}

}  // namespace

int SS_LoadCrbXY(GridModel& grid, const QString& path, const QString& name, int& count) {
  return LoadCurve(grid, path, name, count, 2);
}
int SS_LoadCrbXYZ(GridModel& grid, const QString& path, const QString& name, int& count) {
  return LoadCurve(grid, path, name, count, 3);
}
int SS_LoadCrbXYZT(GridModel& grid, const QString& path, const QString& name, int& count) {
  return LoadCurve(grid, path, name, count, 4);
}

int SS_GetTabXY(ProgramContext& ctx, GridModel& grid, std::vector<double>& x,
                std::vector<double>& y, int yCol) {
  // A yCol of 0 stands for column 2.
  if (yCol == 0) yCol = 2;
  // Index 0 of both arrays holds a 0 placeholder, so values start at index 1 and the result is y's
  // size less 1.
  x.assign(1, 0.0);
  y.assign(1, 0.0);
  // Blocks are read only when at least two are selected; a single block falls back to reading
  // rows.
  const bool blocks = grid.IsBlockSelected() && grid.SelectionCount() >= 2;
  QString refusal;
  if (!blocks) {
    // No rows: returns 0 without a box, and both arrays hold only the placeholder.
    if (grid.MaxRows() == 0) return 0;
    for (int r = 1; r <= grid.MaxRows(); ++r) {
      // Only an exactly empty column-1 text skips a row; a cell of blanks counts as filled and
      // reads 0.
      if (grid.Text(1, r).isEmpty()) continue;
      x.push_back(NumberOf(grid.Text(1, r)));
      y.push_back(NumberOf(grid.Text(yCol, r)));
    }
    // For a section curve (action "SEC") the rise is checked on Y instead of X. Only the last
    // value minus the first is checked, not each step, so X values 0, 10 pass whatever lies
    // between them.
    const bool section = ctx.currentAction == QLatin1String("SEC");
    const std::vector<double>& checked = section ? y : x;
    const double spread = checked.size() > 1 ? checked.back() - checked[1] : 0.0;
    if (spread < kMinimumSpread) {
      refusal = section ? QStringLiteral("Les hauteurs doivent être croissantes")
                        : QStringLiteral("Les abscisses doivent être croissantes");
    }
  } else {
    grid.SetRedraw(false);
    // Each block contributes the non-empty cells of its first column only, so X and Y may differ
    // in length. The count follows Y: X {1,2,3} with Y {20,30} returns 2.
    const auto read = [&grid](const grid::Block& block, std::vector<double>& values) {
      const grid::Block b = grid.Resolved(block);
      for (int r = b.row1; r <= b.row2; ++r) {
        if (!grid.Text(b.col1, r).isEmpty()) values.push_back(NumberOf(grid.Text(b.col1, r)));
      }
    };
    read(grid.Selection(0), x);
    read(grid.Selection(1), y);
    grid.SetRedraw(true);
    const double spread = x.size() > 1 ? x.back() - x[1] : 0.0;
    // In block mode only X is checked, whatever the action.
    if (spread < kMinimumSpread) refusal = QStringLiteral("Les abscisses doivent être croissantes");
  }
  if (!refusal.isEmpty()) {
    ctx.ui().messageBox(refusal, ui::kProgramTitle, ui::MessageIcon::None,
                        ui::MessageButtons::Ok);
    return 0;
  }
  return static_cast<int>(y.size()) - 1;
}

canvas::Handle SS_SaveToObj(ProgramContext& ctx, canvas::Canvas& canvas, int group, int kindCode,
                            const QString& id, GridModel& grid) {
  const std::string idText = id.toStdString();
  const std::string kindText = std::to_string(kindCode);
  // Only the records of this kind that carry this Id are replaced: the other grids kept under
  // the same kind stay.
  for (const canvas::Handle h : canvas.FindAllByTag("Id", idText)) {
    // Records without an iName tag are kept.
    const std::optional<std::string_view> kind = canvas.Find(h)->FindTag("iName");
    if (kind && *kind == kindText) canvas.DeleteObject(h);
  }
  const canvas::Handle h = NewLibraryObject(ctx, canvas);
  canvas.SetTag("iGroup", std::to_string(group));
  canvas.SetTag("iName", kindText);
  canvas.SetTag("Id", idText);
  // iRow and iCol record the grid's size before the cells, which are written as L<row>C<col> with
  // the row first: column 3 of row 2 becomes "L2C3". Empty cells are written too, so a reload
  // brings the blanks back.
  canvas.SetTag("iRow", std::to_string(grid.MaxRows()));
  canvas.SetTag("iCol", std::to_string(grid.MaxCols()));
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    for (int c = 1; c <= grid.MaxCols(); ++c) {
      canvas.SetTag("L" + std::to_string(r) + "C" + std::to_string(c),
                    grid.Text(c, r).toStdString());
    }
  }
  return h;
}

int SS_LoadFromObj(canvas::Canvas& canvas, const QString& id, GridModel& grid) {
  // The keeper puts the previous current object back when the function returns, on every path.
  network::CurrentObjectKeeper keeper(canvas);
  // The record is found by its Id alone, whatever its iName kind.
  const canvas::Handle h = network::FindHandleByTag(canvas, "Id", id.toStdString());
  if (!canvas::IsRealHandle(h)) return 0;
  // Rows and columns that the object's cells cannot fill load nothing (named at the opening).
  const network::GridCount saved = network::ReadGridCount(*canvas.Find(h));
  const int rows = saved.rows;
  const int cols = saved.cols;
  if (rows <= 0 || cols <= 0) return 0;
  // The loops below run over the grid's bounds as they stand after these resizes.
  grid.SetMaxRows(rows);
  grid.SetMaxCols(cols);
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    for (int c = 1; c <= grid.MaxCols(); ++c) {
      grid.SetText(c, r,
                   QString::fromStdString(
                       canvas.Tag("L" + std::to_string(r) + "C" + std::to_string(c))));
    }
  }
  return grid.MaxRows();
}

}  // namespace ombreval::core
