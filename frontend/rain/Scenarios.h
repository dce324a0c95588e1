// The simulation scenarios of a network, headless. A scenario is a data record of kind 111
// (`Id` its designation, `UsId` its title, `CalcDuree`, `CalcDt`, `CalcMode`, the rain `IdPluie`,
// `UsIdPluie`, `iPluie`, `iModePluie`, the removal mark `okDel`); the active one is named by the
// marker record of kind 112 (`Id`, `UsId`), saved with the network.
//
//   frmScnSim_Param         the list "Scénarii de simulation": add, insert, mark, rename, save
//   frmScnSim_Param_Plus    the parameters of one scenario (duration, time step, mode, rain)
//   frmScnSim_Param_Select  the choice of the active scenario
//
// Each action that changes the canvas is one edit (one undo entry). The windows (ScenarioWindows.h)
// only show these forms and pass the user's gestures on.
// Headless: Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "core/parameters/NetworkParameters.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

namespace ombreval::rain {

inline constexpr int kKindScenarioRecord = 111;
inline constexpr int kKindScenarioMarker = 112;

// The texts of the calculation-mode list; the first keeps its trailing blank, as stored.
inline const QString kModeDiagnostic = QStringLiteral("1: mode diagnostic ");
inline const QString kModeSizing = QStringLiteral("2: mode dimensionnement");

// The longest scenario designation the run accepts.
inline constexpr int kScenarioNameLength = 16;

// --- The scenario list ---------------------------------------------------------------------------
class frmScnSim_Param {
 public:
  // Shows the parameter window modally on the hand-over values (`id`, `scenarioHandle`).
  using ParameterEditor = std::function<void()>;

  frmScnSim_Param(core::ProgramContext& ctx, canvas::Canvas& canvas, ParameterEditor editor);

  static QString Caption() { return QStringLiteral("Scénarii de simulation"); }
  grid::GridModel& Grid() { return grid_; }
  core::GridForm& Form() { return form_; }
  int CurrentRow() const { return currentRow_; }

  void Load();
  void Add();     // "&Ajouter"
  void Insert();  // "&Insérer"
  void Delete();  // "&Supprimer": marks the active row's record
  // "&Enregistrer": false (window kept open) when a check refused the list.
  bool Save();
  // The "&Editer..." button of the row.
  void Edit(int row);
  // The row becomes the current row (double click, entering column 1, Ctrl+Enter): the one
  // whose data "&Ajouter" offers to copy.
  void MakeCurrentRow(int row);
  // A designation cell edited: the row's own record takes the new designation, however the user
  // reached the row, unless it is refused (the row's own designation is then put back). The
  // active scenario renamed stays the active one under its new name (marker record and context).
  void DesignationChanged(int row);

 private:
  QString Designation(int row) const;
  void FollowRenamedScenario(const QString& before, const QString& after);
  // The row's candidate designation "Scn-<row>", "-1" appended while another row has it.
  QString UniqueDesignation(int row);
  void FillRow(int row, const QString& designation);
  // The box of the duplicate check for the rows a and b.
  void ReportDuplicate(int a, int b);
  int OtherRowWith(const QString& designation, int row) const;
  // The scenario record the row was loaded, added or inserted with; 0 when there is none (any
  // more).
  canvas::Handle RecordOfRow(int row);

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  ParameterEditor editor_;
  grid::GridModel grid_;
  core::GridForm form_;
  int currentRow_ = 0;
  // Row by row, the record listed and the designation it has: a rename goes to the record of the
  // row typed in, and a refused name puts back that row's own designation. A row pasted below
  // the list stands for no record and renames nothing.
  struct ListedRecord {
    canvas::Handle record = 0;
    QString designation;
  };
  std::vector<ListedRecord> rows_;
};

// --- The parameters of one scenario --------------------------------------------------------------
class frmScnSim_Param_Plus {
 public:
  // Shows the rain list modally; it answers through the hand-over (`status` "ScnPluieSelected",
  // `text` the rain's Id, title, kind and mode).
  using RainList = std::function<void()>;

  frmScnSim_Param_Plus(core::ProgramContext& ctx, canvas::Canvas& canvas, RainList rainList);

  const QString& Caption() const { return caption_; }
  grid::GridModel& Parameters() { return spread1_; }
  grid::GridModel& Rain() { return spread0_; }

  // Fills both grids from the record of `scenarioHandle`, writing the defaults "60", "2" and
  // "Parcourir..." into it.
  void Load();
  // "&Valider": the grids into the record and the program-wide calculation settings; false,
  // nothing written, after the box of a duration or a step its cell would refuse typed (one the
  // drawing held: "abc", "0.004").
  bool Validate();
  // The button of the rain row.
  void ChooseRain();
  // A key in the rain grid: Delete alone or Ctrl+X empties the rain's identifier and title.
  void RainKey(int key, bool ctrl);

  QString RainCaption() const;

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  RainList rainList_;
  grid::GridModel spread1_;
  grid::GridModel spread0_;
  QString caption_ = QStringLiteral("Paramétrage du scénario de simulation");
};

// What a scenario parameter file holds besides its file lists: the blank-separated fields of its
// lines 2 to 12 (date and time of the start, numbers, the second date, pairs and the last three
// numbers), each line's fields in order; a missing line gives an empty entry.
struct ScenarioParameterFile {
  std::vector<QStringList> head;
  bool read = false;
};
// Reads a scenario parameter file; when the handle names a record (above 0), its four file lists
// are stored on it (`NbFiHydrol`, `FiHydrol`i, `NbFiRegul`, `FiRegul`i, `NbFiMesure`,
// `FiMesure`i, `NbFiSor`, `FiSor`i) as one edit. `read` is false when the file cannot be opened.
ScenarioParameterFile pImportParamFromFile(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                           canvas::Handle scenario, const QString& path);

// --- The active scenario -------------------------------------------------------------------------
// The items of the choice list, "<Id> : <UsId>" for each record of the kind in canvas order,
// joined by TAB.
QString pLoadScnIntoCbox(canvas::Canvas& canvas, int kindCode);

class frmScnSim_Param_Select {
 public:
  // Shows the scenario panel "sbrSCN" with the text.
  using ShowScenario = std::function<void(const QString&)>;

  frmScnSim_Param_Select(core::ProgramContext& ctx, canvas::Canvas& canvas,
                         core::ScrollPosition scroll, ShowScenario show);

  static QString Caption() { return QStringLiteral("Choix d'un scénario de simulation"); }
  grid::GridModel& Grid() { return grid_; }

  // The list and the marker (made when the drawing has none).
  void Load();
  // `cmdOk`: the text of the cell becomes the active scenario.
  void Ok();
  // `cmdAnnuler`: nothing.
  void Cancel() {}

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  core::ScrollPosition scroll_;
  ShowScenario show_;
  grid::GridModel grid_;
  QStringList items_;
  std::vector<canvas::Handle> itemRecords_;
};

}  // namespace ombreval::rain
