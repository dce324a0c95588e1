/*
 * Manages simulation scenarios kept as tagged objects in the drawing, through three grid forms and
 * a file reader. frmScnSim_Param lists the scenario records and keeps rows_ aligned with the grid
 * rows, so that renames, additions and insertions reach the right record. Its Edit puts the chosen
 * designation and handle in ctx_.handOver and calls editor_, and frmScnSim_Param_Plus::Load reads
 * both from there before showing the duration, step, mode and rain scenario that Validate writes
 * back. frmScnSim_Param_Select writes the picked scenario into the record tagged iName "112" and
 * into ctx_.activeScenarioId, which FollowRenamedScenario keeps in step when a scenario is
 * renamed.
 */
#include "rain/Scenarios.h"

#include "core/text/StringConversions.h"
#include "rain/RainRecords.h"

#include "core/settings/GeneralProcedures.h"
#include "core/text/TextLine.h"
#include "model/GenModele.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/UserInterface.h"

#include <QFile>
#include <QTextStream>

#include <cmath>
#include <optional>
#include <string>

namespace ombreval::rain {

namespace {

// Breaks the lines inside the message box texts built below.
const QString kCr = QStringLiteral("\r");
// Placeholder caption of the rain button when no rain is chosen; ChooseRain tests captions for
// "Parcourir" to tell this placeholder from a real identifier.
const QString kBrowse = QStringLiteral("Parcourir...");
const QString kCheckTitle = QStringLiteral("Contrôle de cohérence");
const QString kEditCaption = QStringLiteral("&Editer...");

using core::Std;

// Tag reads act on the canvas's current object, so this helper moves the current object to h as a
// side effect; callers that write tags afterwards must select their own object again.
QString TagOf(canvas::Canvas& canvas, canvas::Handle h, const char* key) {
  canvas.SetCurrentObject(h);
  return QString::fromStdString(canvas.Tag(key));
}

// The records of the kind, in drawing order (real objects only).
std::vector<canvas::Handle> RecordsOf(canvas::Canvas& canvas, int kindCode) {
  std::vector<canvas::Handle> found;
  for (const canvas::Handle h : canvas.FindAllByTag("iName", std::to_string(kindCode))) {
    if (h > 10) found.push_back(h);
  }
  return found;
}

// Maps the mode combo text to the number stored in ctx_.calc.mode: the sizing text gives 1, and
// the diagnostic text or any other text gives 0.
int IndexOfMode(const QString& text) { return text == kModeSizing ? 1 : 0; }

}  // namespace

// --- The scenario list ---------------------------------------------------------------------------

frmScnSim_Param::frmScnSim_Param(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                 ParameterEditor editor)
    : ctx_(ctx), canvas_(canvas), editor_(std::move(editor)), grid_(3, 0) {
  form_.caption = Caption();
  grid_.SetText(1, 0, QStringLiteral("Désignation du scénario (16 car)"));
  grid_.SetText(2, 0, QStringLiteral("Titre du scénario (80 car)"));
  // The title is a tag of the drawing, which no engine file holds: it keeps the 80 characters
  // its heading announces.
  grid_.SetTextCell(2, -1, 80);
  grid_.SetText(3, 0, QStringLiteral("Paramétrage du scénario"));
  grid_.SetColWidth(1, 2700);
  grid_.SetColWidth(2, 4800);
  grid_.SetColWidth(3, 2200);
}

QString frmScnSim_Param::Designation(int row) const { return grid_.Text(1, row).trimmed(); }

// The title column starts as a copy of the designation until the user edits it.
void frmScnSim_Param::FillRow(int row, const QString& designation) {
  grid_.SetText(1, row, designation);
  grid_.SetText(2, row, designation);
  grid_.SetButtonCell(3, row, kEditCaption);
}

void frmScnSim_Param::Load() {
  const int n = LoadBibInSpread(canvas_, kKindScenarioRecord, grid_);
  rows_.clear();
  // The grid lists the records in this same order.
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", std::to_string(kKindScenarioRecord)))
    rows_.push_back({h, grid_.Text(1, static_cast<int>(rows_.size()) + 1)});
  for (int row = 1; row <= n; ++row) grid_.SetButtonCell(3, row, kEditCaption);
  grid_.SetRowHeight(-1, 14 * 15);
  core::SS_InitTextTip(grid_);
  // Selects the row of the active scenario, so that currentRow_ starts on it when it is listed.
  if (!ctx_.activeScenarioId.trimmed().isEmpty())
    core::SS_ChercheTexte(ctx_.activeScenarioId, grid_, 1);
  currentRow_ = grid_.ActiveRow();
  // The heading row is counted, with a cap of 20 rows: 5 records give 6 rows, 30 records give 20.
  core::SS_AjusteHauteur(form_, grid_, n <= 20 ? n + 1 : 20);
}

// Compares trimmed texts without regard to case and returns the first matching row other than row;
// 0 means none, since grid data rows start at 1.
int frmScnSim_Param::OtherRowWith(const QString& designation, int row) const {
  for (int r = 1; r <= grid_.MaxRows(); ++r) {
    if (r != row && Designation(r).compare(designation.trimmed(), Qt::CaseInsensitive) == 0)
      return r;
  }
  return 0;
}

canvas::Handle frmScnSim_Param::RecordOfRow(int row) {
  // Precondition: row is between 1 and rows_.size().
  const canvas::Handle h = rows_[static_cast<std::size_t>(row - 1)].record;
  if (h <= 10 || !canvas_.Exists(h)) return 0;
  // A handle whose object is gone, or whose iName is no longer the scenario kind, yields 0, so
  // callers never write to an unrelated object.
  return TagOf(canvas_, h, "iName").trimmed() == QString::number(kKindScenarioRecord) ? h : 0;
}

void frmScnSim_Param::ReportDuplicate(int a, int b) {
  // The smaller row is always named first: (7, 3) reads "lignes 3 et 7".
  ctx_.ui().messageBox(QStringLiteral("Attention à la colonne '") + grid_.Text(1, 0) +
                           QStringLiteral("'") + kCr + QStringLiteral("doublon entre les lignes ") +
                           QString::number(std::min(a, b)) + QStringLiteral(" et ") +
                           QString::number(std::max(a, b)),
                       QStringLiteral("Contrôle de doublon"), ui::MessageIcon::Exclamation,
                       ui::MessageButtons::Ok);
}

// Only the other rows are compared with the candidate: a duplicate already in the list cannot
// keep the loop going.
QString frmScnSim_Param::UniqueDesignation(int row) {
  // Row 4 first tries "Scn-4"; if another row already holds it, a box is shown and "Scn-4-1" is
  // tried, then "Scn-4-1-1", and so on.
  QString candidate = QStringLiteral("Scn-") + QString::number(row);
  grid_.SetText(1, row, candidate);
  while (const int other = OtherRowWith(candidate, row)) {
    ReportDuplicate(other, row);
    candidate += QStringLiteral("-1");
    grid_.SetText(1, row, candidate);
  }
  return candidate;
}

void frmScnSim_Param::Add() {
  // Appends a grid row and returns its number, which becomes the new record's index in rows_.
  const int row = core::SS_AjouteLigne(grid_);
  const QString designation = UniqueDesignation(row);
  FillRow(row, designation);
  canvas::Transaction edit(canvas_, "Ajout de scénario");
  const canvas::Handle h = NewBibObj(ctx_, canvas_, kKindScenarioRecord, designation);
  // Brings rows_ to exactly as many entries as grid rows before filling the last, which keeps
  // index row - 1 aligned with the new row.
  rows_.resize(static_cast<std::size_t>(row));
  rows_.back() = {h, designation};
  // Copying is offered only when there is another row to copy from and a row was made current; the
  // source is that current row's scenario.
  if (grid_.MaxRows() > 1 && currentRow_ > 0) {
    const QString source = Designation(currentRow_);
    const QString prompt = QStringLiteral("Les données du scenario '") + source +
                           QStringLiteral("'") + kCr +
                           QStringLiteral("seront regénérées dans le nouveau scenario.") + kCr +
                           kCr + QStringLiteral("Voulez-vous confirmer...");
    if (core::AskConfirmation(ctx_, prompt, QStringLiteral("Ajout de scenario")))
      CopyBibObjTags(ctx_, canvas_, kKindScenarioRecord, source, designation);
  }
  // One commit covers both the new record and the copied tags, so either both persist or neither
  // does.
  edit.Commit();
  currentRow_ = grid_.ActiveRow();
}

void frmScnSim_Param::Insert() {
  int row = grid_.ActiveRow();
  if (row < 1 || grid_.MaxRows() < 1) return;
  core::SS_InsLigneBib(grid_, row);
  const QString designation = UniqueDesignation(row);
  FillRow(row, designation);
  canvas::Transaction edit(canvas_, "Insertion de scénario");
  const canvas::Handle h = NewBibObj(ctx_, canvas_, kKindScenarioRecord, designation);
  // Pads rows_ so that the insert position is never past its end.
  if (rows_.size() < static_cast<std::size_t>(row - 1)) rows_.resize(static_cast<std::size_t>(row - 1));
  rows_.insert(rows_.begin() + (row - 1), ListedRecord{h, designation});
  // A scenario inserted below row 1 takes row 1's tags without a prompt, unlike Add, which copies
  // from the current row only on confirmation.
  if (grid_.MaxRows() > 1 && row != 1)
    CopyBibObjTags(ctx_, canvas_, kKindScenarioRecord, Designation(1), designation);
  edit.Commit();
}

void frmScnSim_Param::Delete() {
  int row = grid_.ActiveRow();
  if (row < 1) return;
  canvas::Transaction edit(canvas_, "Suppression de scénario");
  // The record and the row go through SS_MarqueSuppr; rows_ is not changed here.
  core::SS_MarqueSuppr(canvas_, kKindScenarioRecord, grid_, row);
  edit.Commit();
}

bool frmScnSim_Param::Save() {
  // An empty designation or a duplicate stops the save with false, before anything is written back
  // to the records.
  if (!core::SS_ControleVide(ctx_, form_, grid_, 1)) return false;
  if (core::SS_ControleDoublon(ctx_, grid_, 1) != 0) return false;
  int removed = 0;
  int updated = 0;
  // The counts of removed and updated records are filled in but not used.
  SaveScnSpreadInBib(canvas_, kKindScenarioRecord, grid_, removed, updated);
  return true;
}

void frmScnSim_Param::Edit(int row) {
  if (row < 1 || row > grid_.MaxRows()) return;
  currentRow_ = row;
  const QString designation = Designation(row);
  // frmScnSim_Param_Plus::Load reads this id for its caption and the handle below for the record
  // it edits.
  ctx_.handOver.id = designation;
  canvas::Handle h = network::FindElementById(canvas_, kKindScenarioRecord, Std(designation));
  // With no record under this designation, a new library object is created in a transaction of its
  // own and handed over in its place.
  if (h <= 10) {
    canvas::Transaction edit(canvas_, "Paramétrage du scénario");
    h = core::NewLibraryObject(ctx_, canvas_);
    edit.Commit();
  }
  ctx_.handOver.scenarioHandle = h;
  if (editor_) editor_();
}

void frmScnSim_Param::MakeCurrentRow(int row) {
  if (row < 1 || row > grid_.MaxRows()) return;
  currentRow_ = row;
}

void frmScnSim_Param::DesignationChanged(int row) {
  if (row < 1 || row > grid_.MaxRows()) return;
  // Rows pasted below the list name no record.
  while (rows_.size() < static_cast<std::size_t>(row))
    rows_.push_back({0, grid_.Text(1, static_cast<int>(rows_.size()) + 1)});
  ListedRecord& listed = rows_[static_cast<std::size_t>(row - 1)];
  const QString designation = Designation(row);
  const canvas::Handle h = RecordOfRow(row);
  // A row without a live scenario record only notes its new text: no checks and no tag writes.
  if (h <= 10) {
    listed = {0, grid_.Text(1, row)};
    return;
  }
  // A designation names the run folder and the model files: refused as the run would refuse it,
  // and refused when another scenario has it already.
  // The box names the row and the text refused, the designation it keeps.
  const auto refuse = [&](const QString& why) {
    ctx_.ui().information(grid_.CellName(1, row) + QStringLiteral(" : \"") + designation +
                              QStringLiteral("\"") + kCr + why + kCr +
                              QStringLiteral("Le scénario garde le nom \"") +
                              listed.designation.trimmed() + QStringLiteral("\"."),
                          kCheckTitle);
  };
  bool refused = true;
  // Checks run in order: duplicate first, then length, then the model naming rule, and only the
  // first failure is reported.
  if (const int other = OtherRowWith(designation, row)) {
    ReportDuplicate(other, row);
  } else if (designation.size() > kScenarioNameLength) {
    refuse(QStringLiteral("Le nom du scénario de calcul doit être limité à 16 caractères"));
  } else if (!model::IsValidModelName(designation)) {
    refuse(model::InvalidNameMessage(model::NamedThing::Scenario));
  } else {
    refused = false;
  }
  if (refused) {
    // Puts back the last accepted designation, so the grid and the record's Id stay equal.
    grid_.SetText(1, row, listed.designation);
    return;
  }
  canvas::Transaction edit(canvas_, "Renommage de scénario");
  canvas_.SetCurrentObject(h);
  canvas_.SetTag("Id", Std(designation));
  // Runs before listed is updated, so it still gets the old name to match against.
  FollowRenamedScenario(listed.designation, designation);
  edit.Commit();
  listed = {h, designation};
}

void frmScnSim_Param::FollowRenamedScenario(const QString& before, const QString& after) {
  // The active scenario is named by the marker record and by the context: renamed, it stays the
  // active one under its new name, or the run would look for a scenario that no longer exists.
  const QString old = before.trimmed();
  // With a blank old name nothing is followed, since the marker's Id is blank before any pick and
  // would otherwise match.
  if (old.isEmpty()) return;
  const canvas::Handle marker = network::FindHandleByTag(canvas_, "iName", "112");
  // Matched without regard to case, like the duplicate checks.
  if (marker > 10 && TagOf(canvas_, marker, "Id").trimmed().compare(old, Qt::CaseInsensitive) == 0) {
    canvas_.SetCurrentObject(marker);
    canvas_.SetTag("Id", Std(after));
  }
  if (ctx_.activeScenarioId.trimmed().compare(old, Qt::CaseInsensitive) == 0) {
    ctx_.activeScenarioId = after;
  }
}

// --- The parameters of one scenario --------------------------------------------------------------

frmScnSim_Param_Plus::frmScnSim_Param_Plus(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                           RainList rainList)
    : ctx_(ctx), canvas_(canvas), rainList_(std::move(rainList)), spread1_(1, 3), spread0_(4, 1) {
  // spread1_ holds one value column over three rows: duration, step and mode.
  spread1_.SetText(0, 1, model::kScenarioDurationRow);
  spread1_.SetText(0, 2, model::kScenarioStepRow);
  spread1_.SetText(0, 3, model::kScenarioModeRow);
  // The duration and the step as the model's ".GEN" holds them: above 0, with 2 decimals.
  for (int row = 1; row <= 2; ++row) spread1_.SetNumberCell(1, row, 2, 0.01, 999999.99);
  // Offers the two modes as a tab-separated list; new scenarios show diagnostic until Load
  // replaces it.
  spread1_.SetComboCell(1, 3, kModeDiagnostic + QLatin1Char('\t') + kModeSizing);
  spread1_.SetText(1, 3, kModeDiagnostic);
  spread1_.SetColWidth(0, 3300);
  spread1_.SetColWidth(1, 3300);
  spread0_.SetText(0, 1, QStringLiteral("Scénario de pluie"));
  spread0_.SetText(1, 0, QStringLiteral("Identifiant"));
  spread0_.SetText(2, 0, QStringLiteral("Commentaire"));
  spread0_.SetText(3, 0, QStringLiteral("iName"));
  spread0_.SetText(4, 0, QStringLiteral("iMode"));
  spread0_.SetButtonCell(1, 1, kBrowse);
  // Comment, iName and iMode can only be filled through the rain list, never typed.
  for (int col = 2; col <= 4; ++col) spread0_.SetLocked(col, 1, true);
  spread0_.SetColWidth(0, 1800);
  spread0_.SetColWidth(1, 1800);
  spread0_.SetColWidth(2, 5400);
  spread0_.SetColWidth(3, 900);
  spread0_.SetColWidth(4, 900);
}

// The rain identifier is kept as the caption of the button cell, not as cell text.
QString frmScnSim_Param_Plus::RainCaption() const { return spread0_.Format(1, 1).buttonText; }

void frmScnSim_Param_Plus::Load() {
  const canvas::Handle h = ctx_.handOver.scenarioHandle;
  // Load writes to the record: empty duration and step are set to 60 and 2, and an empty IdPluie
  // to the browse caption, inside one transaction.
  if (h >= 1 && canvas_.Exists(h)) {
    canvas::Transaction edit(canvas_, "Paramétrage du scénario");
    canvas_.SetCurrentObject(h);
    auto tag = [&](const char* key) { return QString::fromStdString(canvas_.Tag(key)); };
    if (tag("CalcDuree").trimmed().isEmpty()) canvas_.SetTag("CalcDuree", "60");
    spread1_.SetText(1, 1, tag("CalcDuree"));
    if (tag("CalcDt").trimmed().isEmpty()) canvas_.SetTag("CalcDt", "2");
    spread1_.SetText(1, 2, tag("CalcDt"));
    spread1_.SetText(1, 3, tag("CalcMode").trimmed().isEmpty() ? kModeDiagnostic : tag("CalcMode"));
    // Captured before IdPluie gets its placeholder, so text[0] stays empty for a scenario with no
    // rain yet.
    ctx_.handOver.text = {tag("IdPluie"), tag("UsIdPluie"), tag("iPluie"), tag("iModePluie")};
    if (tag("IdPluie").trimmed().isEmpty()) canvas_.SetTag("IdPluie", Std(kBrowse));
    spread0_.SetButtonCell(1, 1, tag("IdPluie"));
    spread0_.SetText(2, 1, tag("UsIdPluie"));
    spread0_.SetText(3, 1, tag("iPluie"));
    spread0_.SetText(4, 1, tag("iModePluie"));
    edit.Commit();
  }
  caption_ = QStringLiteral("Paramétrage du scénario ") + ctx_.handOver.id;
  spread1_.SetActiveCell(1, 1);
}

// Returns false only when a number cell is refused; the record then keeps its old values.
bool frmScnSim_Param_Plus::Validate() {
  for (int row = 1; row <= 2; ++row) {
    if (!core::HeldNumberTaken(ctx_, spread1_, 1, row)) return false;
  }
  const canvas::Handle h = ctx_.handOver.scenarioHandle;
  // "0,5" typed is half a minute (the grid's decimal comma), kept as the number it is ("300", not
  // the cell's "300.00"); a cell emptied is kept empty, for the generation to name.
  const auto typed = [this](int row) {
    const QString text = spread1_.Text(1, row);
    const std::optional<double> value = grid::WholeTypedNumber(text);
    return value ? network::DoubleToText(*value) : Std(grid::TypedNumberText(text));
  };
  const std::string duration = typed(1);
  const std::string step = typed(2);
  // ctx_.calc takes the typed values even when there is no record to store them in.
  ctx_.calc.duration = network::TextToNumber(duration);
  ctx_.calc.timeStep = network::TextToNumber(step);
  ctx_.calc.mode = static_cast<std::int16_t>(IndexOfMode(spread1_.Text(1, 3)));
  // Without a live record the values are applied to the context only and the dialog still
  // validates.
  if (h < 1 || !canvas_.Exists(h)) return true;
  canvas::Transaction edit(canvas_, "Paramétrage du scénario");
  canvas_.SetCurrentObject(h);
  canvas_.SetTag("CalcDuree", duration);
  canvas_.SetTag("CalcDt", step);
  canvas_.SetTag("CalcMode", Std(spread1_.Text(1, 3)));
  // Stores the button caption as shown, which is the browse placeholder or empty when no rain is
  // chosen; the next Load turns an empty one back into the placeholder.
  canvas_.SetTag("IdPluie", Std(RainCaption()));
  canvas_.SetTag("UsIdPluie", Std(spread0_.Text(2, 1)));
  canvas_.SetTag("iPluie", Std(spread0_.Text(3, 1)));
  canvas_.SetTag("iModePluie", Std(spread0_.Text(4, 1)));
  edit.Commit();
  return true;
}

void frmScnSim_Param_Plus::ChooseRain() {
  const QString caption = RainCaption().trimmed();
  // The placeholder caption is passed on as an empty identifier, so the rain list starts with
  // nothing selected.
  ctx_.handOver.text[0] = caption.contains(QStringLiteral("Parcourir")) ? QString() : caption;
  // Cleared first, so only a list that sets "ScnPluieSelected" during this call counts as a pick;
  // cancelling, or picking an empty identifier, leaves the cells unchanged.
  ctx_.handOver.status.clear();
  if (rainList_) rainList_();
  if (ctx_.handOver.status != QStringLiteral("ScnPluieSelected")) return;
  if (ctx_.handOver.text[0].trimmed().isEmpty()) return;
  spread0_.SetButtonCell(1, 1, ctx_.handOver.text[0]);
  spread0_.SetText(2, 1, ctx_.handOver.text[1]);
  spread0_.SetText(3, 1, ctx_.handOver.text[2]);
  spread0_.SetText(4, 1, ctx_.handOver.text[3]);
}

void frmScnSim_Param_Plus::RainKey(int key, bool ctrl) {
  constexpr int kDelete = 46;
  constexpr int kX = 'X';
  // Only Delete without Ctrl, or Ctrl+X, clears the rain; the iName and iMode cells keep their
  // values.
  if (!((key == kDelete && !ctrl) || (key == kX && ctrl))) return;
  spread0_.SetButtonCell(1, 1, QString());
  spread0_.SetText(2, 1, QString());
}

ScenarioParameterFile pImportParamFromFile(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                           canvas::Handle scenario, const QString& path) {
  ScenarioParameterFile result;
  QFile file(path);
  // A file that cannot be opened gives a result with read false and writes no tags.
  if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return result;
  result.read = true;
  QTextStream in(&file);
  // At end of file every further read gives an empty line, so a short file yields empty head
  // fields and zero counts rather than failing.
  auto next = [&in]() { return in.atEnd() ? QString() : in.readLine(); };
  next();  // line 1: a title
  for (int line = 2; line <= 12; ++line) {
    QStringList fields;
    core::SplitFields(ctx.ui(), next(), fields);
    result.head.push_back(fields);
  }
  static const char* const kLists[][2] = {
      {"NbFiHydrol", "FiHydrol"}, {"NbFiRegul", "FiRegul"}, {"NbFiMesure", "FiMesure"},
      {"NbFiSor", "FiSor"}};
  std::vector<std::pair<std::string, std::string>> tags;
  for (const auto& list : kLists) {
    const double counted = network::TextToNumber(Std(next()));
    // The count is rounded and bounded: "2.6" gives 3, while zero, negative, unreadable or huge
    // counts give 0 and read no entries.
    const int count = counted > 0 && counted < 1e6 ? static_cast<int>(std::lround(counted)) : 0;
    tags.emplace_back(list[0], std::to_string(count));
    // Each count line is followed by that many names: a count of 3 under NbFiHydrol reads
    // FiHydrol1 to FiHydrol3 from the next three lines.
    for (int i = 1; i <= count; ++i)
      tags.emplace_back(list[1] + std::to_string(i), Std(next()));
  }
  // Tags go on the scenario only when it exists, all in one transaction; the parsed head is
  // returned either way.
  if (scenario > 0 && canvas.Exists(scenario)) {
    canvas::Transaction edit(canvas, "Lecture des paramètres du scénario");
    canvas.SetCurrentObject(scenario);
    for (const auto& [key, value] : tags) canvas.SetTag(key, value);
    edit.Commit();
  }
  return result;
}

// --- The active scenario -------------------------------------------------------------------------

QString pLoadScnIntoCbox(canvas::Canvas& canvas, int kindCode) {
  // Each record gives one "Id : UsId" item in drawing order; the items are joined by tabs, the
  // list format the combo cells take.
  QStringList items;
  for (const canvas::Handle h : RecordsOf(canvas, kindCode))
    items << TagOf(canvas, h, "Id") + QStringLiteral(" : ") + TagOf(canvas, h, "UsId");
  return items.join(QLatin1Char('\t'));
}

frmScnSim_Param_Select::frmScnSim_Param_Select(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                               core::ScrollPosition scroll, ShowScenario show)
    : ctx_(ctx), canvas_(canvas), scroll_(scroll), show_(std::move(show)), grid_(1, 1) {
  grid_.SetText(1, 0, QStringLiteral("Liste de scénarii disponibles"));
  grid_.SetColWidth(0, 300);
  grid_.SetColWidth(1, 5400);
}

void frmScnSim_Param_Select::Load() {
  // items_ and itemRecords_ are both built by RecordsOf in the same order, so item i belongs to
  // record i; Ok depends on this pairing.
  const QString list = pLoadScnIntoCbox(canvas_, kKindScenarioRecord);
  // Splitting an empty string would give one empty item, so an empty list is kept empty.
  items_ = list.isEmpty() ? QStringList() : list.split(QLatin1Char('\t'));
  itemRecords_ = RecordsOf(canvas_, kKindScenarioRecord);
  grid_.SetComboCell(1, 1, list);
  canvas::Handle marker = network::FindHandleByTag(canvas_, "iName", "112");
  // Without a marker record one is created with blank Id and title, so Ok always has an object to
  // write the choice into.
  if (marker <= 10) {
    canvas::Transaction edit(canvas_, "Choix d'un scénario de simulation");
    marker = core::NewLibraryObject(ctx_, canvas_);
    canvas_.SetTag("iName", "112");
    canvas_.SetTag("iGroup", "-1");
    canvas_.SetTag("Id", "");
    canvas_.SetTag("UsId", "");
    edit.Commit();
  }
  // Ok writes the choice into this object, creating a new one if it has since been removed.
  ctx_.currentElement = marker;
  // Before any pick the marker names nothing: the cell stays blank rather than showing the
  // bare joint " : " of an item.
  const QString id = TagOf(canvas_, marker, "Id").trimmed();
  const QString title = TagOf(canvas_, marker, "UsId").trimmed();
  grid_.SetText(1, 1, id.isEmpty() && title.isEmpty() ? QString()
                                                      : id + QStringLiteral(" : ") + title);
  grid_.SetActiveCell(1, 1);
  core::SS_InitTextTip(grid_);
}

void frmScnSim_Param_Select::Ok() {
  const QString text = grid_.Text(1, 1).trimmed();
  QString designation;
  QString title;
  bool any = false;
  // An item of the list names its record: its Id is taken as stored, even when it holds ":".
  const int item = static_cast<int>(items_.indexOf(grid_.Text(1, 1)));
  if (item >= 0 && item < static_cast<int>(itemRecords_.size()) &&
      canvas_.Exists(itemRecords_[static_cast<std::size_t>(item)])) {
    const canvas::Handle h = itemRecords_[static_cast<std::size_t>(item)];
    designation = TagOf(canvas_, h, "Id").trimmed();
    title = TagOf(canvas_, h, "UsId").trimmed();
    any = true;
  } else if (!text.isEmpty()) {
    // A typed text: the designation before the first ":", the title up to the next one.
    const QStringList fields = text.split(QLatin1Char(':'));
    designation = fields.value(0).trimmed();
    title = fields.value(1).trimmed();
    any = true;
  }
  canvas::Transaction edit(canvas_, "Choix d'un scénario de simulation");
  // With nothing picked or typed the marker keeps its tags, but the active scenario id is still
  // set to empty below.
  if (any) {
    canvas::Handle marker = ctx_.currentElement;
    if (marker <= 10 || !canvas_.Exists(marker)) marker = core::NewLibraryObject(ctx_, canvas_);
    canvas_.SetCurrentObject(marker);
    canvas_.SetTag("iGroup", "-1");
    canvas_.SetTag("iName", "112");
    canvas_.SetTag("Id", Std(designation));
    canvas_.SetTag("UsId", Std(title));
  }
  ctx_.activeScenarioId = designation;
  // The mode label is appended to the id passed to show_, and the network parameters are saved
  // inside the same transaction as the marker.
  const QString label = core::GetCalcModeLabel(ctx_, canvas_);
  if (show_) show_(ctx_.activeScenarioId + label);
  core::SaveParamReseau(ctx_, canvas_, scroll_);
  edit.Commit();
}

}  // namespace ombreval::rain
