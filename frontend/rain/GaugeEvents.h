// The rain-gauge events: the list `frmPrealBib` ("Bibliothèque des événements pluvieux") and
// the height grid `frmPluHtCrb` of one event, headless. An event (kind 103) holds, for every
// rain gauge of the network (kind 12, in the canvas's search order), a curve of cumulative
// height H (mm) against time t (minutes) and an in-service flag, with the interpolation method
// between the gauges. Its lines are tags: `NbPt` lines `Pt1` .. `Pt<NbPt>`, fields separated by
// TAB, `Pt1` the gauge states ("Etat pluvio ->" then 1 or 0 per gauge), then one line per time
// (t, then the height of each gauge). `IdPluvios` keeps the gauges' `Id`s the lines were written
// for, so the height grid can realign an event whose gauges changed.
//
// The heights travel between the list and the height grid through one file per list row in a
// private temporary folder of the list: the file follows its row through inserts and deletes,
// and a rename keeps it; the folder goes with the list.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "network/TagText.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>
#include <memory>
#include <vector>

namespace ombreval::rain {

inline constexpr int kKindGauge = 12;
inline constexpr std::uint32_t kGaugeOutGrey = 0xE0E0E0;  // cells of a gauge out of service

// Every object of the kind in search order into `handles`; returns their number.
int Md_nbPluvio(canvas::Canvas& canvas, int kindCode, std::vector<canvas::Handle>& handles);

class frmPrealBib {
 public:
  // Shows the height grid modally on the hand-over (`id`, `path`, `currentElement`).
  using HeightGrid = std::function<void()>;

  frmPrealBib(core::ProgramContext& ctx, canvas::Canvas& canvas, HeightGrid heightGrid = {});

  static QString Caption() { return QStringLiteral("Bibliothèque des événements pluvieux"); }
  grid::GridModel& Grid() { return grid_; }
  core::GridForm& Form() { return form_; }
  int RowCount() const { return rows_; }
  // The heights file of the row (it may not exist yet).
  QString HeightsFile(int row) const;

  void Load();  // pLoadObj2Spread103
  void Add();
  void Insert();
  void Delete();  // the row and its record at once; the scenarios naming it lose their rain
  // pSaveSpread2Obj103; true when written (the window then closes). A row named as a rain of
  // another kind is refused (CheckRainListNames).
  bool Save();
  void Edit(int row);  // "&Editer...": the height grid of the row's event
  void CellChanged(int col, int row);
  void CellClicked(int col, int row);

  // Reads the file's lines (trimmed, empty ones skipped) into `Pt1`.. and `NbPt` of the
  // canvas's current object; nothing when the file does not exist.
  static void SavePluvioLineFromFileToObj103(const QString& path, canvas::Canvas& canvas);

 private:
  void Remember();
  int NewToken() { return nextToken_++; }

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  HeightGrid heightGrid_;
  grid::GridModel grid_;
  core::GridForm form_;
  int rows_ = 0;
  QStringList ids_;
  std::unique_ptr<QTemporaryDir> folder_;
  std::vector<int> tokens_;  // the heights file of each row, by row
  int nextToken_ = 1;
};

class frmPluHtCrb {
 public:
  frmPluHtCrb(core::ProgramContext& ctx, canvas::Canvas& canvas);

  QString Caption() const;
  grid::GridModel& Grid() { return grid_; }
  int GaugeCount() const { return static_cast<int>(gauges_.size()); }

  // The gauges as columns; the heights from the hand-over's file, else from the record
  // (realigned on its gauges' `Id`s, the user told which gauges have no heights).
  void Load();
  void pColorLigne(int row);
  void pColorLignes();
  void StateChanged();  // a gauge ticked or unticked in row 1
  void Add();
  void Insert();
  void Delete();
  // "&Valider": the grid into the hand-over's file; true when written (the window then closes).
  bool Validate();
  // "Vi&su": the curves into the page file for the drawing window; false when nothing to draw.
  bool Preview();
  void CellClicked(int col, int row);  // the column's gauge shown selected on the canvas
  void Unload();                       // the gauge deselected

 private:
  void SelectGauge(int col, bool selected);
  void SetRows(int rows);

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  grid::GridModel grid_;
  std::vector<canvas::Handle> gauges_;
  int selectedCol_ = 0;
};

}  // namespace ombreval::rain
