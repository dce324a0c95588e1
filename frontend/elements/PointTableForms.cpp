#include "elements/PointTableForms.h"

#include "core/text/StringConversions.h"
#include "core/context/WorkFiles.h"
#include "core/editing/Reaches.h"
#include "core/editing/SelectionEditing.h"
#include "core/grid/GridRoutines.h"
#include "core/system/SystemServices.h"
#include "core/text/TextLine.h"
#include "curves/PageGenerator.h"
#include "network/CountTags.h"
#include "network/ElementNames.h"
#include "network/field_decimals.h"
#include "network/Topology.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <utility>

namespace ombreval::elements {

namespace {

using grid::CellType;

using core::Q;
using core::Std;

double CellNumber(const GridModel& grid, int col, int row) {
  return grid::TypedNumber(grid.Text(col, row));
}

// A value of the drawing as a cell keeping `decimals` decimals holds it (NumberCellText); a
// value never given (an empty tag) is 0, as the engines read it.
QString HeldNumber(int decimals, const std::string& text) {
  return core::TrimBlanks(Q(text)).isEmpty() ? QStringLiteral("0") : NumberCellText(decimals, text);
}

const char* const kPrefixes[] = {"X", "Y", "Z", "T"};

// " revoir ligne " and the row with the blank that the conversion reserves for a sign.
QString RowNote(int row) {
  return QStringLiteral("\r\n revoir ligne ") + (row < 0 ? QString() : QStringLiteral(" ")) +
         QString::number(row);
}

// A number the tag stores as a number; a caption on two lines takes `heightRows` 2.
PropertyRow ValueRow(QString caption, std::string tag, int decimals, double minimum,
                     double maximum, int heightRows = 1) {
  PropertyRow row = NumberRow(std::move(caption), std::move(tag), decimals, minimum, maximum);
  row.writeAs = WriteAs::Number;
  row.heightRows = heightRows;
  return row;
}

}  // namespace

bool EstCroissant(GridModel& grid, int col, int& badRow) {
  const int rows = grid.MaxRows();
  for (int r = 2; r <= rows; ++r) {
    if (CellNumber(grid, col, r) - CellNumber(grid, col, r - 1) < 0) {
      badRow = r - 1;
      grid.SetActiveCell(col, r - 1);
      return false;
    }
  }
  return true;
}

// --- Links leaving the node ---------------------------------------------------------------------

void OutgoingLinks::Collect(ProgramContext& ctx, Canvas& canvas, Handle element) {
  links_.assign(1, 0);
  labels_.clear();
  canvas.SetCurrentObject(element);
  const Handle node = network::GetHdleNodAm(ctx, canvas, element);
  int n = 0;
  if (node > 10) {
    canvas.SetCurrentObject(element);
    n = network::GetTabLinkAval(canvas, node, links_);
  }
  links_.resize(static_cast<std::size_t>(n) + 1);
  for (int i = 1; i <= n; ++i) {
    canvas.SetCurrentObject(links_[static_cast<std::size_t>(i)]);
    labels_.append(Q(canvas.Tag("libell")));
  }
  canvas.SetCurrentObject(element);
}

Handle OutgoingLinks::Link(int position) const {
  if (position < 1 || position > Count()) return 0;
  return links_[static_cast<std::size_t>(position)];
}

int OutgoingLinks::PositionOf(const QString& text) const {
  return static_cast<int>(labels_.indexOf(text)) + 1;
}

int HeldBranches(Canvas& canvas, Handle overflow, int linkCount) {
  canvas.SetCurrentObject(overflow);
  int named = 0;
  const char* const keys[] = {"IdDer_a", "IdDer_b", "IdDer_c"};
  for (int b = 0; b < 3; ++b) {
    if (!network::TrimBlanks(canvas.Tag(keys[b])).empty()) named = b + 1;
  }
  return named > std::max(linkCount - 1, 0) ? named : linkCount - 1;
}

void OutgoingLinks::Restore(Canvas& canvas) {
  if (Count() == 0) return;
  editing::RestoreLinksColor(canvas, Count(), links_);
}

void OutgoingLinks::Highlight(ProgramContext& ctx, Canvas& canvas, int position) {
  Restore(canvas);
  const Handle link = Link(position);
  if (link <= 10 || !canvas.Exists(link)) return;
  {
    // Shown, not edited: neither undone nor saved.
    const canvas::Adjustment highlight(canvas, true);
    canvas.SetCurrentObject(link);
    canvas.SetLineColour(65535);  // RGB (255, 255, 0)
  }
  ctx.ui().showStatus(Q(canvas.Tag("Id")));
}

// --- The point-table frame ----------------------------------------------------------------------

PointTableForm::PointTableForm(ProgramContext& ctx, Canvas& canvas, int kindCode, QString name,
                               std::vector<PropertyRow> rows, int rowLimit,
                               std::vector<QString> headers)
    : PropertyForm(ctx, canvas, kindCode, std::move(name),
                   QStringLiteral("Identificateur (16 car maxi)="), std::move(rows)),
      table_(static_cast<int>(headers.size()), 0),
      rowLimit_(rowLimit) {
  // A paste grows the table no further than its buttons do; the rows past it are told.
  table_.SetRowLimit(rowLimit);
  // The points go into the element file with the element's other values.
  if (network::IsModelElementKind(kindCode)) table_.SetNumberCheck(-1, -1, ElementFileCheck());
  pageWriter_ = [this](GridModel& table, const QString& page, QString& curveFile,
                       const QString& curve) {
    return curves::SS2Mst(ctx_, table, page, curveFile, curve);
  };
  // The plotting program draws the page from the page's folder, the front end waiting.
  pageViewer_ = [this](const QString& page) {
    core::RunProcessAndWait(ctx_, ctx_.programFolder + QStringLiteral("/trevanil"),
                            {QStringLiteral("Trevanil.Mst")}, QFileInfo(page).absolutePath());
  };
  // The columns share the caption grid's width, less the row numbers and a scroll bar.
  const int width = (Grid().ColWidth(1) + Grid().ColWidth(2) - 900) /
                    std::max<int>(1, static_cast<int>(headers.size()));
  for (std::size_t c = 0; c < headers.size(); ++c) {
    table_.SetText(static_cast<int>(c) + 1, 0, headers[c]);
    table_.SetColWidth(static_cast<int>(c) + 1, width);
  }
  // Headers on two lines, three in the narrow columns of a four-column table.
  table_.SetRowHeight(0, (headers.size() > 3 ? 3 : 2) * table_.RowHeight(1));
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    Grid().SetBackColour(1, static_cast<int>(i) + 2, kCaptionGrey);
  }
}

QString PointTableForm::Curve() const {
  canvas_.SetCurrentObject(Element());
  return Q(canvas_.Tag("Id"));
}

void PointTableForm::FillRows() {
  if (!LinkRows().empty()) links_.Collect(ctx_, canvas_, Element());
  AfterLinks();
  canvas_.SetCurrentObject(Element());
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const int row = static_cast<int>(i) + 2;
    if (row > Grid().MaxRows()) break;
    const std::string text = canvas_.Tag(rows_[i].tag);
    if (rows_[i].type == CellType::Combo) {
      Grid().SetComboCell(2, row, links_.ChoiceList());
      Grid().SetText(2, row, Q(text));
    } else if (rows_[i].writeAs == WriteAs::Number) {
      Grid().SetText(2, row, HeldNumber(rows_[i].decimals, text));
    } else {
      Grid().SetText(2, row, Q(text));
    }
  }
  FillTable();
}

void PointTableForm::FillTable() {
  canvas_.SetCurrentObject(Element());
  // Beyond the window's limit the table is cut after its box. A count the tags held cannot fill
  // (named at the opening) gives way to the points the element holds.
  loadCount_ = network::ShownCount(*canvas_.Find(Element()), "NbPt", "X");
  if (!loadLimitWarning_.isEmpty() && loadCount_ > rowLimit_) {
    ctx_.ui().messageBox(loadLimitWarning_, ui::kProgramTitle, ui::MessageIcon::None,
                         ui::MessageButtons::Ok);
    loadCount_ = rowLimit_;
  }
  table_.SetMaxRows(loadCount_);
  const int cols = std::min(table_.MaxCols(), 4);
  for (int i = 1; i <= loadCount_; ++i) {
    for (int c = 1; c <= cols; ++c) {
      const std::string text = canvas_.Tag(kPrefixes[c - 1] + std::to_string(i));
      // A value held with more decimals than its column keeps is shown, judged and written
      // back at the column's decimals, as every cell of the element's values.
      table_.SetText(c, i, tableAsText_ ? Q(text) : HeldNumber(table_.Format(c, i).decimals, text));
    }
  }
  table_.SetActiveCell(0, 0);
}

void PointTableForm::WriteRows() {
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    const int row = static_cast<int>(i) + 2;
    if (row > Grid().MaxRows()) break;
    if (rows_[i].writeAs == WriteAs::Number) {
      canvas_.SetTag(rows_[i].tag, network::DoubleToText(Number(row)));
    } else {
      canvas_.SetTag(rows_[i].tag, Std(Cell(row)));
    }
  }
  canvas_.SetTag("NbPt", std::to_string(TableRowCount()));
  const int cols = std::min(table_.MaxCols(), 4);
  for (int c = 0; c < (clearsFourColumns_ ? 4 : cols); ++c) {
    editing::ClearNumberedTags(canvas_, Element(), static_cast<std::int16_t>(loadCount_),
                               kPrefixes[c]);
  }
  canvas_.SetCurrentObject(Element());
  for (int r = 1; r <= table_.MaxRows(); ++r) {
    for (int c = 1; c <= cols; ++c) {
      canvas_.SetTag(kPrefixes[c - 1] + std::to_string(r),
                     network::DoubleToText(CellNumber(table_, c, r)));
    }
  }
}

void PointTableForm::Say(const QString& text, ui::MessageIcon icon) {
  ctx_.ui().messageBox(text, Caption(), icon, ui::MessageButtons::Ok);
}

bool PointTableForm::CheckTable(const QString& fewRows, const QString& notIncreasing) {
  faultInTable_ = false;
  if (table_.MaxRows() < 2) {
    Say(fewRows);
    return false;
  }
  // A point loaded from the drawing that its cell would refuse typed (a negative plan area).
  for (int r = 1; r <= table_.MaxRows(); ++r) {
    for (int c = 1; c <= table_.MaxCols(); ++c) {
      if (CheckHeldNumber(table_, c, r)) continue;
      faultInTable_ = true;
      return false;
    }
  }
  if (checksFilledCells_) {
    // A point is a level and an area, a time and a discharge: a cell left empty (a value the
    // paste or the typing refused in a row it added) would be saved as 0, a value never given.
    core::GridForm form;
    form.caption = Caption();
    for (int c = 1; c <= table_.MaxCols(); ++c) {
      if (core::SS_ControleVide(ctx_, form, table_, c)) continue;
      faultInTable_ = true;
      return false;
    }
  }
  int bad = 0;
  if (!EstCroissant(table_, 1, bad)) {
    faultInTable_ = true;
    Say(notIncreasing + RowNote(bad));
    return false;
  }
  return true;
}

bool PointTableForm::AtRowLimit() {
  if (!appendLimited_ || TableRowCount() < rowLimit_) return false;
  // Said, not passed over: the user would else look for the row that never came.
  Say(loadLimitWarning_.isEmpty() ? QStringLiteral("Le tableau est limité à ") +
                                        QString::number(rowLimit_) + QStringLiteral(" points.")
                                  : loadLimitWarning_);
  return true;
}

void PointTableForm::AddLine() {
  if (AtRowLimit()) return;
  table_.SetMaxRows(table_.MaxRows() + 1);
  table_.SetActiveCell(1, table_.MaxRows());
}

void PointTableForm::InsLine() {
  int row = table_.ActiveRow();
  if (row < 1 || AtRowLimit()) return;
  core::SS_InsLigne(table_, row);
  table_.SetActiveCell(1, row);
}

void PointTableForm::DelLine() {
  int row = table_.ActiveRow();
  if (row < 1) return;
  core::SS_DelLigne(table_, row);
  table_.SetActiveCell(1, row);
}

void PointTableForm::TableCellClicked(int col, int row) {
  table_.SetActiveCell(col, row);
  ctx_.ui().showStatus(table_.Text(col, row));
}

bool PointTableForm::PasteBlock() {
  if (KindCode() == 10) return false;
  core::SS_RecopieBloc(ctx_, table_);
  return true;
}

void PointTableForm::CellClicked(int col, int row) {
  Grid().SetActiveCell(col, row);
  const std::vector<int> linkRows = LinkRows();
  if (col == 2 && std::find(linkRows.begin(), linkRows.end(), row) != linkRows.end()) {
    links_.Highlight(ctx_, canvas_, links_.PositionOf(Cell(row)));
  }
  ctx_.ui().showStatus(Grid().Text(col, row));
}

void PointTableForm::ListClosed(int col, int row) {
  const std::vector<int> linkRows = LinkRows();
  if (col != 2 || std::find(linkRows.begin(), linkRows.end(), row) == linkRows.end()) return;
  links_.Highlight(ctx_, canvas_, links_.PositionOf(Cell(row)));
  const QString chosen = Cell(row).toUpper();
  for (const int other : linkRows) {
    if (other == row || other > Grid().MaxRows()) continue;
    if (Cell(other).toUpper() == chosen) Grid().SetText(2, other, QString());
  }
}

void PointTableForm::LeaveCell(int, int, int, int newRow) {
  const std::vector<int> linkRows = LinkRows();
  if (linkRows.empty()) return;
  if (std::find(linkRows.begin(), linkRows.end(), newRow) == linkRows.end()) {
    links_.Restore(canvas_);
  }
}

void PointTableForm::Unload() {
  links_.Restore(canvas_);
  PropertyForm::Unload();
}

void PointTableForm::Preview(const QString& title) {
  const int activeCol = table_.ActiveCol();
  const int activeRow = table_.ActiveRow();
  core::HandOver& hand = ctx_.handOver;
  hand.pageTitle = title;
  QString curveFile = QStringLiteral("xy.crb");
  if (!pageWriter_) {
    ctx_.ui().information(QStringLiteral("Fonction non disponible : ") + title);
    hand.lastPageFile.clear();
  } else {
    hand.lastPageFile = pageWriter_(table_, ctx_.WorkFilesFolder() + QStringLiteral("/xy.mst"),
                                    curveFile, Curve());
  }
  if (!hand.lastPageFile.isEmpty()) {
    hand.pageFile = ctx_.WorkFilesFolder() + QStringLiteral("/Trevanil.Mst");
    core::NoteNewWorkFile(ctx_, hand.pageFile);
    QFile::remove(hand.pageFile);
    QFile::copy(hand.lastPageFile, hand.pageFile);
    if (pageViewer_) pageViewer_(hand.pageFile);
  }
  table_.SetActiveCell(activeCol, activeRow);
}

void PointTableForm::Visu() {}

std::vector<PointColumn> PointTableColumns(int kindCode) {
  // Each column keeps the decimals the element's value keeps wherever it is shown or written
  // (network::ShownDecimals).
  const auto column = [kindCode](const char* stem, double minimum, double maximum) {
    return PointColumn{network::ShownDecimals(kindCode, stem).value_or(3), minimum, maximum};
  };
  constexpr double kLevel = 9999999999.99;
  constexpr double kDischarge = 9999999999.999;
  switch (kindCode) {
    case 4:
      // The injection file holds each time in whole minutes: a time with decimals would be run
      // as another one than the window shows.
      return {column("X", -99999999.0, 99999999.0), column("Y", -kDischarge, kDischarge)};
    case 8:
      return {column("X", -kDischarge, kDischarge), column("Y", -kDischarge, kDischarge),
              column("Z", -kDischarge, kDischarge), column("T", -kDischarge, kDischarge)};
    case 10:
    case 11: {
      // A plan area is 0 or more in both basins: the routing engine refuses a negative one.
      std::vector<PointColumn> columns{column("X", -kLevel, kLevel),
                                       column("Y", 0, 999999999999.99)};
      if (kindCode == 11) {
        columns.push_back(column("Z", -kDischarge, kDischarge));
        columns.push_back(column("T", -kDischarge, kDischarge));
      }
      return columns;
    }
    default:
      return {};
  }
}

void SetPointTableCells(GridModel& table, int kindCode) {
  const std::vector<PointColumn> columns = PointTableColumns(kindCode);
  for (std::size_t c = 0; c < columns.size(); ++c) {
    table.SetNumberCell(static_cast<int>(c) + 1, -1, columns[c].decimals, columns[c].minimum,
                        columns[c].maximum);
  }
}

int PointTableRowLimit(int kindCode) {
  switch (kindCode) {
    case 4: return 100;
    case 8:
    case 10:
    case 11: return 10;
    default: return 0;
  }
}

// --- The hydrograph injection -------------------------------------------------------------------

frmHy::frmHy(ProgramContext& ctx, Canvas& canvas)
    : PointTableForm(ctx, canvas, 4, QStringLiteral("frmHy"),
                     {ValueRow(QStringLiteral("Débit de temps sec (m3/s)="), "Qsec", 3, 0,
                             99999999.999),
                      ValueRow(QStringLiteral("Surface au miroir équivalente du réseau amont (m2)="),
                             "SR", 2, 0, 99999999.99, 3)},
                     PointTableRowLimit(4),
                     {QStringLiteral("Temps (mn)"), QStringLiteral("Débit (m3/s)")}) {
  SetCaptionText(QStringLiteral("Injection d'Hydrogramme"));
  SetPointTableCells(table_, 4);
}

bool frmHy::Check() {
  return CheckTable(QStringLiteral("Il faut au moins 2 lignes dans une courbe !"),
                    QStringLiteral("Les temps doivent être croissants !"));
}

void frmHy::Visu() { Preview(QStringLiteral(" hydrogramme d'apport ") + Curve()); }

// --- The storage basins -------------------------------------------------------------------------

namespace {

std::vector<PropertyRow> BasinRows(int kindCode) {
  const bool constant = kindCode == 10;
  std::vector<PropertyRow> rows{
      ListRow(constant ? QStringLiteral("Id. de la restitution aval=")
                       : QStringLiteral("Id. de la restitution aval (16 car maxi)="),
              "IdAval"),
      ListRow(constant ? QStringLiteral("Id. du surverse=")
                       : QStringLiteral("Id. du surverse (16 car maxi)="),
              "IdSurv")};
  if (constant) {
    rows.push_back(ValueRow(QStringLiteral("Débit de fuite (m3/s)="), "Qf", 3, 0, 99999.999));
  }
  rows.push_back(ValueRow(QStringLiteral("Z initiale dans le bassin entre Z1 et Z10 (ngf)="), "Z0",
                        2, -99999999.99, 99999999.99, 2));
  return rows;
}

std::vector<QString> BasinHeaders(int kindCode) {
  if (kindCode == 10) {
    return {QStringLiteral("Z retenue (ngf)"), QStringLiteral("Surface au miroir (m2)")};
  }
  return {QStringLiteral("Cote retenue (ngf)"), QStringLiteral("Surface au miroir (m2)"),
          QStringLiteral("Débit de fuite (m3/s)"), QStringLiteral("Débit de surverse (m3/s)")};
}

}  // namespace

BasinForm::BasinForm(ProgramContext& ctx, Canvas& canvas, int kindCode)
    : PointTableForm(ctx, canvas, kindCode,
                     kindCode == 10 ? QStringLiteral("frmRs") : QStringLiteral("frmRsp"),
                     BasinRows(kindCode), PointTableRowLimit(kindCode), BasinHeaders(kindCode)) {
  SetCaptionText(kindCode == 10 ? QStringLiteral("Bassin à Qf et Qs constants")
                                : QStringLiteral("Bassin à Qf et Qs paramétriques"));
  WindowHabits habits;
  habits.selectsOnLoad = true;
  SetHabits(habits);
  keepsOnTop_ = true;
  loadLimitWarning_ =
      QStringLiteral("Attention la courbe de remplissage du bassin est limitée à 10 points");
  Grid().SetBackColour(2, 2, kListYellow);
  Grid().SetBackColour(2, 3, kListGreen);
  SetPointTableCells(table_, kindCode);
}

bool BasinForm::Check() {
  if (!CheckTable(QStringLiteral("Il faut au moins 2 lignes dans une courbe !"),
                  QStringLiteral("Les cotes doivent être rentrées dans l'ordre croissant des "
                                 "valeurs !"))) {
    return false;
  }
  const int levelRow = KindCode() == 10 ? 5 : 4;
  const QString text =
      BasinLevelRefusal(KindCode(), Number(levelRow), CellNumber(table_, 1, 1),
                        CellNumber(table_, 1, TableRowCount()), TableRowCount());
  if (text.isEmpty()) return true;
  Say(text);
  Grid().SetActiveCell(2, levelRow);
  return false;
}

QString BasinLevelRefusal(int kindCode, double initial, double first, double last, int points) {
  if (initial - first >= 0 && initial - last <= 0) return {};
  const QString n = QString::number(points);
  if (kindCode == 10) {
    return QStringLiteral("La cote retenue initiale doit être rentrée entre Z1 et Z") + n +
           QStringLiteral("\r\n càd (") + core::FormatFixed(first, 10, 2) + QStringLiteral(" et") +
           core::FormatFixed(last, 10, 2) + QStringLiteral(").");
  }
  return QStringLiteral("La cote retenue initiale doit être rentrée\r\nentre Z1 et Z") + n +
         QStringLiteral(" càd (") + Q(network::DoubleToText(first)) + QStringLiteral(" et ") +
         Q(network::DoubleToText(last)) + QStringLiteral(").");
}

void BasinForm::Visu() {
  Preview((KindCode() == 10 ? QStringLiteral("Bassin à Qf et Qs constants : ")
                            : QStringLiteral("Bassin à Qf et Qs paramétriques : ")) +
          Curve());
}

// --- The flow-split overflow ---------------------------------------------------------------------

namespace {

std::vector<PropertyRow> SplitRows() {
  PropertyRow count;
  count.caption = QStringLiteral("Nombre de dérivation=");
  count.tag = "NbDer";
  count.decimals = 0;  // a count of branches: a whole number, never "1.00"
  count.maxLength = 2;
  return {ListRow(QStringLiteral("Id. de l'élément aval (16 car maxi)="), "IdAval"), count,
          ListRow(QStringLiteral("Id. de la dérivation 1 (16 car maxi)="), "IdDer_a"),
          ListRow(QStringLiteral("Id. de la dérivation 2 (16 car maxi)="), "IdDer_b"),
          ListRow(QStringLiteral("Id. de la dérivation 3 (16 car maxi)="), "IdDer_c")};
}

bool Blank(const QString& text) { return core::TrimBlanks(text).isEmpty(); }

}  // namespace

frmDqq::frmDqq(ProgramContext& ctx, Canvas& canvas)
    : PointTableForm(ctx, canvas, 8, QStringLiteral("frmDqq"), SplitRows(), PointTableRowLimit(8),
                     {QStringLiteral("Qamont (m3/s)"), QStringLiteral("Qd1  (m3/s)"),
                      QStringLiteral("Qd2 (m3/s)"), QStringLiteral("Qd3 (m3/s)")}) {
  SetCaptionText(QStringLiteral("Dérivation en fonction de Q amont"));
  WindowHabits habits;
  habits.selectsOnLoad = true;
  SetHabits(habits);
  keepsOnTop_ = true;
  tableAsText_ = true;
  clearsFourColumns_ = true;
  checksFilledCells_ = false;  // an empty Qd diverts nothing; an empty Qamont is named (below)
  firstActiveRow_ = 2;
  loadLimitWarning_ =
      QStringLiteral("Attention la loi de dérivation est limitée à 10 points");
  Grid().SetBackColour(2, 2, kListYellow);
  for (int row = 4; row <= 6; ++row) Grid().SetBackColour(2, row, kListGreen);
  Grid().SetLocked(2, 3, true);  // the count follows the links; it is not typed
  SetPointTableCells(table_, 8);
}

void frmDqq::AfterLinks() {
  branches_ = HeldBranches(canvas_, Element(), links_.Count());
  // The captioned rows only: the identifier, the downstream link, the count and 3 branches;
  // the table's Qamont and one column per branch.
  const int n = branches_ + 1;
  Grid().SetMaxRows(std::clamp(n + 2, 2, 6));
  table_.SetMaxCols(std::clamp(n, 1, 4));
  const int width = (Grid().ColWidth(1) + Grid().ColWidth(2) - 900) / table_.MaxCols();
  table_.SetColWidth(-1, width);
}

void frmDqq::FillRows() {
  PointTableForm::FillRows();
  Grid().SetText(2, 3, QString::number(branches_));
}

bool frmDqq::KeepFilledRows() {
  // Blank rows at the end hold nothing and go. A row with no Qamont above one that holds values
  // (a Qamont the paste refused, a row inserted and left empty) is named rather than ending the
  // table there: the rows below it, shown and accepted, would be dropped unsaid.
  table_.SetMaxRows(table_.DataRowCount());
  core::GridForm form;
  form.caption = Caption();
  if (!core::SS_ControleVide(ctx_, form, table_, 1)) {
    faultInTable_ = true;
    return false;
  }
  table_.SetMaxRows(std::min(table_.MaxRows(), core::SS_NbLignesRemplies(table_, rowLimit_)));
  return true;
}

bool frmDqq::Check() {
  faultInTable_ = false;
  for (int row = 1; row <= Grid().MaxRows(); ++row) {
    if (!Blank(Cell(row))) continue;
    Say(QStringLiteral("Renseignez tous les identificateurs nécessaires."),
        ui::MessageIcon::Exclamation);
    Grid().SetActiveCell(2, row);
    return false;
  }
  if (!KeepFilledRows()) return false;
  if (!CheckTable(QStringLiteral("Il faut au moins 2 lignes pour la loi de dérivation !"),
                  QStringLiteral("Les Qamont doivent être croissants !"))) {
    return false;
  }
  const std::optional<curves::CurveEditor::RowRefusal> refused =
      SplitSumRefusal(table_, table_.MaxRows(), table_.MaxCols());
  if (!refused) return true;
  faultInTable_ = true;
  table_.SetActiveCell(std::max(1, table_.ActiveCol()), refused->row);
  Say(refused->text);
  return false;
}

std::optional<curves::CurveEditor::RowRefusal> SplitSumRefusal(const GridModel& table, int rows,
                                                               int columns) {
  for (int r = 1; r <= rows; ++r) {
    double diverted = 0;
    for (int c = 2; c <= columns; ++c) diverted += CellNumber(table, c, r);
    if (CellNumber(table, 1, r) - diverted >= 0) continue;
    return curves::CurveEditor::RowRefusal{
        r, QStringLiteral("La somme des Q derivés doit être <= Q amont !") + RowNote(r)};
  }
  return std::nullopt;
}

void frmDqq::WriteRows() {
  PointTableForm::WriteRows();
  canvas_.SetCurrentObject(Element());
  // The branches held, a gone one included: the model then names it and the run says it is
  // missing, where a count of the links alone would drop its diverted discharges unsaid.
  canvas_.SetTag("NbDer", std::to_string(branches_));
}

void frmDqq::Visu() {
  if (!KeepFilledRows()) return;
  int row = 0;
  if (!core::SS_ControleCroissant(table_, 1, row)) {
    ctx_.ui().messageBox(QStringLiteral("Vous devez rentrer des valeurs croissantes de Qam"),
                         QStringLiteral("Erreur de saisie"), ui::MessageIcon::Information,
                         ui::MessageButtons::Ok);
    table_.SetActiveCell(1, std::max(1, row));
    return;
  }
  Preview(QStringLiteral("Dérivation en fonction de Qam : ") + Curve());
}

}  // namespace ombreval::elements
