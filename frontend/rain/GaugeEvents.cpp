/*
 * Drives two headless grid forms for rain events. frmPrealBib lists the canvas's event records,
 * one row each with identifier, designation and interpolation method. frmPluHtCrb edits one
 * event's cumulative height curves, with one column per gauge. The list hands an event to the
 * height grid through ctx.handOver (id, the row's heights file) and currentElement, then runs the
 * HeightGrid callback. The height grid reads that file, or else the record's NbPt/Pt tags, and
 * Validate writes the file back. Save then copies each existing file into its record's Pt tags,
 * with the current gauge Ids in IdPluvios.
 */
#include "rain/GaugeEvents.h"

#include "core/grid/GridRoutines.h"
#include "core/parameters/NetworkParameters.h"
#include "core/text/TextLine.h"
#include "curves/PageGenerator.h"
#include "network/CountTags.h"
#include "network/ElementLookups.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "rain/RainRecords.h"
#include "rain/StormLists.h"
#include "rain/RainGrids.h"

#include <QFile>
#include <QSaveFile>
#include <QTextStream>

#include <algorithm>
#include <cmath>

namespace ombreval::rain {

namespace {

// Kind code given to FindElementById for event records; the loops below match the same kind
// through the literal tag text "103".
constexpr int kKindEvent = 103;
// First field of the state line (grid row 1, record line Pt1); Load skips cell (1,1), so the label
// is never read back as data.
const QString kStateLabel = QStringLiteral("Etat pluvio ->");
// Combo items in tab-separated order: an item's position plus one is the iModePluie value stored
// and read, so the order must not change.
const QString kMethods = QStringLiteral("1. Thiessen\t2. Distance pondérée");
const QString kThiessen = QStringLiteral("1. Thiessen");
constexpr grid::Colour kLightYellow = 0xC0FFFF;
constexpr grid::Colour kLightCyan = 0xFFFFC0;

// Reads a tag of the canvas's current object, so every caller sets the current object first.
QString Tag(canvas::Canvas& canvas, const std::string& key) {
  return QString::fromStdString(canvas.Tag(key));
}

// A cell "&Valider" has read whole (a typed number, its decimal comma the point), as the file
// keeps it; an empty cell stays empty.
QString NumberText(const QString& cell) {
  const QString t = core::TrimBlanks(cell);
  if (t.isEmpty()) return t;
  // TypedNumber and then DoubleToText turn the cell into the number text kept in the heights file;
  // in the tests "2.5" stays "2.5" and "0" stays "0".
  return QString::fromStdString(network::DoubleToText(grid::TypedNumber(t)));
}

// A file that cannot be opened gives an empty list, so a missing file and an empty file look alike
// to callers.
QStringList ReadLines(const QString& path) {
  QStringList lines;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return lines;
  QTextStream in(&file);
  while (!in.atEnd()) lines << in.readLine();
  return lines;
}

// QSaveFile writes to a temporary file and replaces the target only on commit, so a failed write
// leaves the previous heights file as it was; returns false when open or commit fails.
bool WriteLines(const QString& path, const QStringList& lines) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return false;
  QTextStream out(&file);
  for (const QString& line : lines) out << line << '\n';
  out.flush();
  return file.commit();
}

// The trimmed Id of each gauge in the given order, with the current object restored afterwards;
// this order is the height grid's column order, which is why it is stored as IdPluvios.
QStringList GaugeIds(canvas::Canvas& canvas, const std::vector<canvas::Handle>& gauges) {
  QStringList ids;
  const canvas::Handle before = canvas.CurrentObject();
  for (const canvas::Handle h : gauges) {
    canvas.SetCurrentObject(h);
    ids << core::TrimBlanks(Tag(canvas, "Id"));
  }
  canvas.SetCurrentObject(before);
  return ids;
}

}  // namespace

// Replaces the contents of handles rather than appending to them.
int Md_nbPluvio(canvas::Canvas& canvas, int kindCode, std::vector<canvas::Handle>& handles) {
  handles = canvas.FindAllByTag("iName", std::to_string(kindCode));
  return static_cast<int>(handles.size());
}

// --- The event list ---------------------------------------------------------------------------

frmPrealBib::frmPrealBib(core::ProgramContext& ctx, canvas::Canvas& canvas, HeightGrid heightGrid)
    : ctx_(ctx), canvas_(canvas), heightGrid_(std::move(heightGrid)), grid_(4, 0) {
  form_.caption = Caption();
  grid_.SetText(0, 0, QStringLiteral("N°"));
  grid_.SetText(1, 0, QStringLiteral("Id. de l'événement pluvieux"));
  grid_.SetText(2, 0, QStringLiteral("Désignation de l'événement"));
  grid_.SetText(3, 0, QStringLiteral("Méthode d'interpolation"));
  grid_.SetText(4, 0, QStringLiteral("Editer les courbes H(t)"));
  grid_.SetColWidth(0, 465);
  grid_.SetColWidth(1, 2300);
  grid_.SetColWidth(2, 2900);
  grid_.SetColWidth(3, 2100);
  grid_.SetColWidth(4, 1500);
  grid_.SetRowHeight(0, 500);
  // Row -1 applies the format to the whole column: identifiers take up to 16 characters and
  // designations up to 255.
  grid_.SetTextCell(1, -1, 16);
  grid_.SetTextCell(2, -1, 255);
  grid_.SetComboCell(3, -1, kMethods);
  grid_.SetButtonCell(4, -1, QStringLiteral("&Editer..."));
  form_.width = 9600;
  form_.height = 3500;
  // Without a work folder QTemporaryDir uses the system temporary location; with one, the folder
  // is made inside it with a random suffix. QTemporaryDir removes itself by default, so heights
  // never saved into a record go with the list.
  const QString work = ctx.WorkFilesFolder();
  const QString base = work.isEmpty() ? QString() : work + "/";
  folder_ = base.isEmpty() ? std::make_unique<QTemporaryDir>()
                           : std::make_unique<QTemporaryDir>(base + "hauteurs-XXXXXX");
}

// Maps a 1-based row to its token, and the file is named by that token, not by the Id. A rename
// therefore keeps the file, and moving tokens with rows moves the files. Rows out of range give an
// empty string. For example, tokens_ {1,3,2} and row 2 give <folder>/3.tmp.
QString frmPrealBib::HeightsFile(int row) const {
  if (row < 1 || row > static_cast<int>(tokens_.size())) return QString();
  return folder_->path() + QStringLiteral("/") +
         QString::number(tokens_[static_cast<std::size_t>(row - 1)]) + QStringLiteral(".tmp");
}

// Snapshot of the column-1 texts, so CellChanged can give RenameDesignation the identifier a row
// had before the user typed over it.
void frmPrealBib::Remember() {
  ids_.clear();
  for (int r = 1; r <= grid_.MaxRows(); ++r) ids_ << grid_.Text(1, r);
}

// Each event record gets a row and a fresh token. A record with a blank iModePluie is given "1"
// inside the transaction, so loading alone can change the drawing.
void frmPrealBib::Load() {
  const canvas::Handle before = canvas_.CurrentObject();
  rows_ = 0;
  tokens_.clear();
  canvas::Transaction edit(canvas_, "Evénements pluvieux");
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", "103")) {
    canvas_.SetCurrentObject(h);
    ++rows_;
    grid_.SetMaxRows(rows_);
    tokens_.push_back(NewToken());
    grid_.SetText(1, rows_, Tag(canvas_, "Id"));
    grid_.SetText(2, rows_, Tag(canvas_, "Design"));
    if (core::TrimBlanks(Tag(canvas_, "iModePluie")).isEmpty()) canvas_.SetTag("iModePluie", "1");
    const int mode = static_cast<int>(network::TextToNumber(canvas_.Tag("iModePluie")));
    // The mode is clamped to 1..2 before choosing the combo text; for example, iModePluie "5"
    // shows "2. Distance pondérée" and "0" shows Thiessen.
    grid_.SetText(3, rows_, kMethods.split('\t').value(std::clamp(mode, 1, 2) - 1));
  }
  edit.Commit();
  canvas_.SetCurrentObject(before);
  grid_.SetMaxRows(rows_);
  // The visible height is kept between 3 rows and kRowsShown, whatever the row count.
  core::SS_AjusteHauteur(form_, grid_, std::clamp(rows_, 3, kRowsShown));
  // With no rows, the active cell is still put on row 1.
  grid_.SetActiveCell(1, std::max(rows_, 1));
  Remember();
}

void frmPrealBib::Add() {
  rows_ = grid_.MaxRows() + 1;
  grid_.SetMaxRows(rows_);
  tokens_.push_back(NewToken());
  // The default Id is "Pluie" plus the new row number, e.g. "Pluie3" for a third row. It can clash
  // with an existing Id, and Save then refuses it through ReadUniqueIdentifiers.
  grid_.SetText(1, rows_, QStringLiteral("Pluie") + QString::number(rows_));
  grid_.SetText(3, rows_, kThiessen);
  grid_.SetActiveCell(1, rows_);
  core::SS_AjusteHauteur(form_, grid_, std::clamp(rows_, 3, kRowsShown));
  Remember();
}

void frmPrealBib::Insert() {
  int row = grid_.ActiveRow();
  if (row < 1 || row > grid_.MaxRows()) return;
  core::SS_InsLigne(grid_, row);
  rows_ = grid_.MaxRows();
  // The token goes in at the same index as the grid row, keeping tokens_ aligned, so later rows
  // keep their files. In the test, after inserting at row 1, HeightsFile(3) equals the old
  // HeightsFile(2).
  tokens_.insert(tokens_.begin() + (row - 1), NewToken());
  grid_.SetText(3, row, kThiessen);
  grid_.SetActiveCell(1, row);
  core::SS_AjusteHauteur(form_, grid_, std::clamp(rows_, 3, kRowsShown));
  Remember();
}

// Acts on the drawing at once, not at Save. A saved record with the row's Id is deleted, and its
// scenarios' references are cleared by EffaceRefPluieInScn.
void frmPrealBib::Delete() {
  int row = grid_.ActiveRow();
  if (row < 1 || row > grid_.MaxRows()) return;
  // The Id is read before SS_DelLigne shifts the rows up.
  const QString id = core::TrimBlanks(grid_.Text(1, row));
  // HeightsFile needs the row's token, so the file is removed before the token is erased.
  QFile::remove(HeightsFile(row));
  tokens_.erase(tokens_.begin() + (row - 1));
  const int deleted = row;
  rows_ = core::SS_DelLigne(grid_, row);
  const canvas::Handle h = network::FindElementById(canvas_, kKindEvent, id.toStdString());
  if (h > 10) {
    canvas::Transaction edit(canvas_, "Suppression d'événement pluvieux");
    canvas_.DeleteObject(h);
    EffaceRefPluieInScn(canvas_, {id});
    edit.Commit();
  }
  // Keeps the cursor on the same row number, or on the last row when the deleted row was last, and
  // on row 1 when the grid is empty.
  grid_.SetActiveCell(1, std::min(deleted, std::max(grid_.MaxRows(), 1)));
  Remember();
}

void frmPrealBib::SavePluvioLineFromFileToObj103(const QString& path, canvas::Canvas& canvas) {
  if (!QFile::exists(path)) return;
  QStringList kept;
  for (const QString& line : ReadLines(path)) {
    if (!line.trimmed().isEmpty()) kept << line.trimmed();
  }
  // NbPt counts only the non-blank lines, so Pt1..PtN have no gaps.
  canvas.SetTag("NbPt", std::to_string(kept.size()));
  for (int n = 1; n <= kept.size(); ++n)
    canvas.SetTag("Pt" + std::to_string(n), kept[n - 1].toStdString());
}

// Works in order: unique identifiers, then names checked against other rain kinds, then one
// transaction. That transaction first deletes records whose Id left the grid, clearing their
// scenario references, then creates or updates one record per row.
bool frmPrealBib::Save() {
  const std::optional<QStringList> read = ReadUniqueIdentifiers(ctx_.ui(), grid_, Caption());
  if (!read) return false;
  const QStringList& ids = *read;
  if (!CheckRainListNames(ctx_, canvas_, kKindEvent, grid_)) return false;
  std::vector<canvas::Handle> gauges;
  Md_nbPluvio(canvas_, kKindGauge, gauges);
  // Gauge Ids are read once, before the transaction, and written as IdPluvios only on records
  // whose heights file exists, since only those get fresh Pt lines in the current gauge order.
  const QString gaugeIds = GaugeIds(canvas_, gauges).join('\t');
  canvas::Transaction edit(canvas_, "Evénements pluvieux");
  QStringList removed;
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", "103")) {
    canvas_.SetCurrentObject(h);
    const QString id = core::TrimBlanks(Tag(canvas_, "Id"));
    // A record kept in the grid under the same Id, ignoring case, survives here and is updated
    // below.
    if (ids.contains(id, Qt::CaseInsensitive)) continue;
    removed << id;
    canvas_.DeleteObject(h);
  }
  if (!removed.isEmpty()) EffaceRefPluieInScn(canvas_, removed);
  for (int r = 1; r <= ids.size(); ++r) {
    const std::string id = ids[r - 1].toStdString();
    canvas::Handle h = network::FindElementById(canvas_, kKindEvent, id);
    // A handle of 10 or less counts as not found, and a new library object is made for the row.
    if (h <= 10) h = core::NewLibraryObject(ctx_, canvas_);
    canvas_.SetCurrentObject(h);
    const std::string design = core::TrimBlanks(grid_.Text(2, r)).toStdString();
    canvas_.SetTag("iName", "103");
    canvas_.SetTag("Id", id);
    canvas_.SetTag("Design", design);
    // UsId receives the designation too; in the test, Design and UsId are both empty.
    canvas_.SetTag("UsId", design);
    // The combo text goes back to its position plus one; for example, "2. Distance pondérée" gives
    // 2.
    const int mode = static_cast<int>(kMethods.split('\t').indexOf(grid_.Text(3, r))) + 1;
    canvas_.SetTag("iModePluie", std::to_string(mode));
    const QString heights = HeightsFile(r);
    if (QFile::exists(heights)) {
      SavePluvioLineFromFileToObj103(heights, canvas_);
      canvas_.SetTag("IdPluvios", gaugeIds.toStdString());
    }
  }
  edit.Commit();
  Remember();
  return true;
}

void frmPrealBib::Edit(int row) {
  if (row < 1 || row > grid_.MaxRows()) return;
  const QString id = core::TrimBlanks(grid_.Text(1, row));
  // The height grid reads these hand-over fields and currentElement; currentElement is 0 when the
  // event has no record yet.
  ctx_.handOver.id = id;
  ctx_.handOver.path = HeightsFile(row);
  const canvas::Handle h = network::FindElementById(canvas_, kKindEvent, id.toStdString());
  ctx_.currentElement = h > 10 ? h : 0;
  // A damaged count of lines opens nothing: the grid would load that many.
  if (ctx_.currentElement != 0 && !QFile::exists(ctx_.handOver.path)) {
    const network::CountTag lines = network::ReadCountTag(*canvas_.Find(h), "NbPt");
    // This check runs only when the grid would fall back to the record, because no heights file
    // exists yet for the row.
    if (lines.refused) {
      ctx_.ui().exclamation(QString::fromUtf8(network::kCountFaultHead) + QStringLiteral("\nId = ") +
                            id + QStringLiteral(", ") + QString::fromStdString(lines.Fault("NbPt")));
      return;
    }
  }
  // Runs the height grid synchronously; nothing happens when no callback was given.
  if (heightGrid_) heightGrid_();
}

void frmPrealBib::CellChanged(int col, int row) {
  // Only column-1 edits of rows in the snapshot are forwarded, and refreshing the snapshot
  // afterwards makes the next rename start from the new Id.
  if (col != 1 || row < 1 || row > ids_.size()) return;
  RenameDesignation(ctx_, canvas_, grid_, form_, kKindEvent, row, ids_[row - 1]);
  Remember();
}

void frmPrealBib::CellClicked(int col, int row) {
  grid_.SetActiveCell(col, row);
  // Echoes the clicked cell's text in the status line.
  ctx_.ui().showStatus(grid_.Text(col, row));
}

// --- The height grid --------------------------------------------------------------------------

frmPluHtCrb::frmPluHtCrb(core::ProgramContext& ctx, canvas::Canvas& canvas)
    : ctx_(ctx), canvas_(canvas), grid_(1, 1) {}

QString frmPluHtCrb::Caption() const {
  // Built from handOver.id, so it names the event that Edit published.
  return QStringLiteral("Evénement ") + ctx_.handOver.id +
         QStringLiteral(" - courbe des hauteurs cumulées H(t)");
}

// Formats every row. Column 1 takes a signed time and the gauge columns take heights from 0 up,
// both with 2 decimals. Row 1 is then overridden as the state row: a locked label and one check
// box per gauge. It must run after gauges_ is filled, because GaugeCount sets the column span, and
// a request below 1 still keeps the state row.
void frmPluHtCrb::SetRows(int rows) {
  grid_.SetMaxRows(std::max(rows, 1));
  grid_.SetNumberCell(1, -1, 2, -99999999.99, 99999999.99);
  grid_.SetBackColour(1, -1, kLightYellow);
  for (int c = 2; c <= GaugeCount() + 1; ++c) grid_.SetNumberCell(c, -1, 2, 0.0, 99999999.99);
  grid_.SetTextCell(1, 1, 20);
  grid_.SetText(1, 1, kStateLabel);
  grid_.SetLocked(1, 1, true);
  grid_.SetBackColour(-1, 1, kLightCyan);
  for (int c = 2; c <= GaugeCount() + 1; ++c) {
    grid_.SetCheckBoxCell(c, 1, QStringLiteral(" marche"));
  }
}

// Gauges become columns 2..g+1 in search order. Lines then come from the hand-over file if it
// exists, or else from the record's Pt tags, which are realigned and written to that file. Last,
// the lines fill the grid.
void frmPluHtCrb::Load() {
  Md_nbPluvio(canvas_, kKindGauge, gauges_);
  const int g = GaugeCount();
  grid_.SetMaxCols(g + 1);
  grid_.SetText(0, 0, QStringLiteral("H(t)"));
  grid_.SetText(1, 0, QStringLiteral(" Temps (mn)"));
  grid_.SetColWidth(0, 600);
  grid_.SetColWidth(1, 1500);  // "Etat pluvio ->" whole
  const canvas::Handle before = canvas_.CurrentObject();
  for (int k = 1; k <= g; ++k) {
    canvas_.SetCurrentObject(gauges_[static_cast<std::size_t>(k - 1)]);
    grid_.SetText(k + 1, 0, QStringLiteral("H(t) du pluvio ") + core::TrimBlanks(Tag(canvas_, "libell")));
    grid_.SetColWidth(k + 1, 1700);
  }
  grid_.SetRowHeight(0, 500);
  SetRows(1);

  QStringList lines;
  if (QFile::exists(ctx_.handOver.path)) {
    lines = ReadLines(ctx_.handOver.path);
  } else if (ctx_.currentElement > 10 && canvas_.Exists(ctx_.currentElement)) {
    canvas_.SetCurrentObject(ctx_.currentElement);
    // The NbPt count of the record; Edit has already refused a damaged count before opening the
    // grid.
    const int n = network::ReadCountTag(*canvas_.Find(ctx_.currentElement), "NbPt").count;
    for (int i = 1; i <= n; ++i) lines << Tag(canvas_, "Pt" + std::to_string(i));
    // The lines belong to the gauges they were written for: put each field under its gauge.
    const QStringList stored = Tag(canvas_, "IdPluvios").split('\t', Qt::SkipEmptyParts);
    const QStringList current = GaugeIds(canvas_, gauges_);
    // Realigns only when IdPluvios is present and differs from the current gauge order; a record
    // without IdPluvios is taken by position.
    if (!stored.isEmpty() && stored != current && !lines.isEmpty()) {
      QStringList missing;
      for (const QString& id : current)
        if (!stored.contains(id, Qt::CaseInsensitive)) missing << id;
      for (QString& line : lines) {
        const QStringList fields = line.split('\t');
        // The time field stays first, and each current gauge takes the field from its stored
        // position, or an empty field if it was not stored. For example, stored P1,P2 with current
        // P2,P3 turns "0\t7\t8" into "0\t8\t".
        QStringList realigned{fields.value(0)};
        for (const QString& id : current) {
          const int k = static_cast<int>(stored.indexOf(id));
          realigned << (k >= 0 ? fields.value(k + 1) : QString());
        }
        line = realigned.join('\t');
      }
      if (!missing.isEmpty()) {
        ctx_.ui().information(QStringLiteral("Pas de hauteurs enregistrées pour les "
                                             "pluviomètres : ") + missing.join(QStringLiteral(", ")),
                              Caption());
      }
    }
    // Short lines are padded with tabs up to g separators, so each line has a field per gauge.
    // Longer lines are kept, and the fill below reads only the first g+1 fields. After the write,
    // later opens of this row read the file.
    if (n >= 1) {
      for (QString& line : lines) {
        while (line.count('\t') < g) line += '\t';
      }
      WriteLines(ctx_.handOver.path, lines);
    }
  }
  canvas_.SetCurrentObject(before);
  if (!lines.isEmpty()) {
    SetRows(static_cast<int>(lines.size()));
    for (int r = 1; r <= lines.size(); ++r) {
      const QStringList fields = lines[r - 1].split('\t');
      for (int c = 1; c <= g + 1 && c <= fields.size(); ++c) {
        // Cell (1,1) is the fixed state label and is never overwritten.
        if (r == 1 && c == 1) continue;
        const QString f = fields[c - 1].trimmed();
        if (r == 1) {
          // A state field becomes "1" or "0" by rounding; for example, "0.6" ticks the gauge and
          // "0.4" does not.
          grid_.SetText(c, 1, std::lround(network::TextToNumber(f.toStdString())) != 0
                                  ? QStringLiteral("1")
                                  : QStringLiteral("0"));
        } else {
          grid_.SetText(c, r, f);
        }
      }
    }
    // Colours and locks follow the ticks just loaded, from row 2 down.
    pColorLignes();
  }
  // With no gauges, the active cell is (1,1) and no gauge is selected on the canvas.
  grid_.SetActiveCell(std::min(2, g + 1), 1);
  if (g >= 1) CellClicked(2, 1);
}

// A gauge column is white and editable in this row when its row-1 tick rounds to nonzero, and grey
// and locked otherwise; the tick cells themselves are left alone.
void frmPluHtCrb::pColorLigne(int row) {
  for (int c = 2; c <= GaugeCount() + 1; ++c) {
    const bool on = std::lround(network::TextToNumber(grid_.Text(c, 1).toStdString())) != 0;
    grid_.SetBackColour(c, row, on ? grid::kWhite : kGaugeOutGrey);
    grid_.SetLocked(c, row, !on);
  }
}

void frmPluHtCrb::pColorLignes() {
  for (int r = 2; r <= grid_.MaxRows(); ++r) pColorLigne(r);
}

void frmPluHtCrb::StateChanged() { pColorLignes(); }

// A new row needs the same number formats that SetRows gives, and takes its colours from the
// current ticks.
void frmPluHtCrb::Add() {
  const int row = grid_.MaxRows() + 1;
  grid_.SetMaxRows(row);
  grid_.SetNumberCell(1, row, 2, -99999999.99, 99999999.99);
  grid_.SetBackColour(1, row, kLightYellow);
  for (int c = 2; c <= GaugeCount() + 1; ++c) grid_.SetNumberCell(c, row, 2, 0.0, 99999999.99);
  pColorLigne(row);
  grid_.SetActiveCell(1, row);
}

void frmPluHtCrb::Insert() {
  int row = grid_.ActiveRow();
  // Row 1 is the state row, so rows are inserted only at row 2 or below.
  if (row < 2) return;
  core::SS_InsLigne(grid_, row);
  grid_.SetNumberCell(1, row, 2, -99999999.99, 99999999.99);
  grid_.SetBackColour(1, row, kLightYellow);
  for (int c = 2; c <= GaugeCount() + 1; ++c) grid_.SetNumberCell(c, row, 2, 0.0, 99999999.99);
  pColorLigne(row);
  grid_.SetActiveCell(1, row);
}

void frmPluHtCrb::Delete() {
  int row = grid_.ActiveRow();
  // The state row can never be deleted.
  if (row < 2 || row > grid_.MaxRows()) return;
  const int deleted = row;
  grid_.DeleteRows(row);
  grid_.SetActiveCell(1, std::min(deleted, grid_.MaxRows()));
}

// Checks in passes before writing anything: at least one time row, times that never decrease from
// 0, and for each gauge heights present when in service that never decrease. The first refusal
// names its cell and stops. Only then is the whole grid written to the hand-over file.
bool frmPluHtCrb::Validate() {
  const int rows = grid_.MaxRows();
  if (rows < 2) {
    ctx_.ui().information(QStringLiteral("Il faut au moins 2 lignes dans une courbe !"), Caption());
    return false;
  }
  core::GridForm form;
  form.caption = Caption();
  // The state row counts as time 0; equal times pass.
  double previous = 0.0;
  for (int r = 2; r <= rows; ++r) {
    if (core::TrimBlanks(grid_.Text(1, r)).isEmpty())
      return core::RefuseCell(ctx_, form, grid_, 1, r, QStringLiteral("temps non renseigné"));
    const std::optional<double> t = core::SavedCellNumber(ctx_, form, grid_, 1, r);
    if (!t) return false;
    if (*t < previous) {
      ctx_.ui().information(QStringLiteral("Les temps doivent être croissants !\r\n revoir ligne  ") +
                                QString::number(r - 1),
                            Caption());
      grid_.SetActiveCell(1, r);
      return false;
    }
    previous = *t;
  }
  // Every height of a gauge in service is one number and the heights cumulate: the runoff engine
  // stops the run on a height that falls, and a cell left empty would reach it as 0. A gauge out
  // of service keeps its column (its empty cells are 0), which must not fall either.
  for (int c = 2; c <= GaugeCount() + 1; ++c) {
    // A gauge is in service when its tick text is exactly "1", the form that Load and the check
    // box write.
    const bool inService = grid_.Text(c, 1) == QStringLiteral("1");
    double before = 0.0;
    QString beforeText;
    for (int r = 2; r <= rows; ++r) {
      const QString text = core::TrimBlanks(grid_.Text(c, r));
      double height = 0.0;
      if (text.isEmpty() && inService) {
        return core::RefuseCell(ctx_, form, grid_, c, r, QStringLiteral("hauteur non renseignée"));
      } else if (!text.isEmpty()) {
        const std::optional<double> read = core::SavedCellNumber(ctx_, form, grid_, c, r);
        if (!read) return false;
        height = *read;
      }
      // Row 2 has no predecessor. For a gauge out of service, an empty cell counts as 0, so an
      // empty cell after 2.5 is refused as well.
      if (r > 2 && height < before) {
        return core::RefuseCell(
            ctx_, form, grid_, c, r,
            QStringLiteral("\"") + text + QStringLiteral("\" : la hauteur cumulée ne peut "
                                                         "décroître (") +
                (beforeText.isEmpty() ? QStringLiteral("0") : beforeText) +
                QStringLiteral(" à la ligne ") + QString::number(r - 1) + QStringLiteral(")"));
      }
      before = height;
      beforeText = text;
    }
  }
  QStringList lines;
  for (int r = 1; r <= rows; ++r) {
    // Row 1 writes the label and 1 or 0 per gauge; other rows write normalised numbers, with empty
    // cells kept empty. In the first test this gives "Etat pluvio ->\t1\t1", "0\t0\t0" and
    // "10\t2.5\t3".
    QStringList fields{r == 1 ? kStateLabel : NumberText(grid_.Text(1, r))};
    for (int c = 2; c <= GaugeCount() + 1; ++c) {
      fields << (r == 1 ? (grid_.Text(c, 1) == QStringLiteral("1") ? QStringLiteral("1")
                                                                    : QStringLiteral("0"))
                        : NumberText(grid_.Text(c, r)));
    }
    lines << fields.join('\t');
  }
  if (!WriteLines(ctx_.handOver.path, lines)) {
    ctx_.ui().information(QStringLiteral("Ecriture impossible : ") + ctx_.handOver.path, Caption());
    return false;
  }
  return true;
}

bool frmPluHtCrb::Preview() {
  // Draws straight from the grid, without running Validate first.
  return curves::PreviewGridCurves(ctx_, grid_, QStringLiteral(" Courbe Pluvio"),
                                   QStringLiteral("Pluvio"));
}

void frmPluHtCrb::SelectGauge(int col, bool selected) {
  // Columns outside 2..g+1, including 0 for no selection, do nothing, and a gauge deleted from the
  // canvas since Load is skipped. Otherwise the gauge is left as the canvas's current object.
  if (col < 2 || col > GaugeCount() + 1) return;
  const canvas::Handle h = gauges_[static_cast<std::size_t>(col - 2)];
  if (h < 1 || !canvas_.Exists(h)) return;
  canvas_.SetCurrentObject(h);
  canvas_.SetSelected(selected);
}

void frmPluHtCrb::CellClicked(int col, int row) {
  grid_.SetActiveCell(col, row);
  // The canvas selection moves only when the column changes. The old column's gauge is deselected
  // before the new one is selected, and selectedCol_ records the new column so that Unload can
  // undo it.
  if (col != selectedCol_) {
    SelectGauge(selectedCol_, false);
    SelectGauge(col, true);
    selectedCol_ = col;
  }
}

void frmPluHtCrb::Unload() {
  // Leaves no gauge selected after the form closes, and the reset means the next click selects
  // again.
  SelectGauge(selectedCol_, false);
  selectedCol_ = 0;
}

}  // namespace ombreval::rain
