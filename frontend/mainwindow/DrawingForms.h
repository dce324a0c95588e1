// The forms of the drawing editor's dialogs, headless, on the grid model: the choice of a reach
// number (frmBiefUserCreate, "Création d'un bief"), the calibration points (frmCalage,
// "Définition des points de calage") and the real coordinates of one point just placed
// (frmInfoCalage, "Nouveau point de calage"). The windows on screen only show them and pass on
// the user's clicks; tests drive them through the scripted port.
#pragma once

#include "canvas/canvas.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"
#include "core/resources/ResourceLibrary.h"
#include "platform/grid/GridModel.h"

#include <QString>

#include <array>
#include <string>

namespace ombreval::mainwindow {

// frmBiefUserCreate: 100 reach numbers, those in use ticked and locked; the user ticks one free
// number. The chosen number goes to the hand-over's newReachNumber (0 when cancelled).
class ReachNumberForm {
 public:
  static constexpr int kNumbers = 100;

  ReachNumberForm(core::ProgramContext& ctx, canvas::Canvas& canvas);

  grid::GridModel& Grid() { return grid_; }
  QString Caption() const { return QStringLiteral("Création d'un bief"); }
  QString Label() const {
    return QStringLiteral("Cochez un numéro disponible pour le bief venant d'être créé.");
  }
  // "ANNUL" after Cancel.
  const QString& Tag() const { return tag_; }

  void Form_Load();
  void Grid_Click(int col, int row);
  // "&Ok": true when the dialog closes with a number.
  bool Command1_Click();
  // "&Annuler".
  void Command2_Click();

  // Marks the numbers in use by reach records; returns how many records have a number.
  int LoadBiefStruct2BiefTab();
  void LoadBiefTab2SS();
  // 1 when the ticks are right (one more than the numbers in use), 0 otherwise (box shown).
  int SaveSS2BiefStruct();

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  grid::GridModel grid_{1, kNumbers};
  std::array<int, kNumbers + 1> flags_{};
  int count_ = 0;
  QString tag_;
};

// frmCalage: the three calibration points, their symbols on the canvas and their real
// coordinates; OK solves the transform and recomputes the real coordinates of the network.
class CalibrationForm {
 public:
  CalibrationForm(core::ProgramContext& ctx, canvasview::CanvasView& view,
                  resources::CResDll& resourceDll);

  grid::GridModel& Grid() { return grid_; }
  QString Caption() const { return QStringLiteral("Définition des points de calage"); }
  bool NewEnabled() const { return newEnabled_; }
  int CurrentRow() const { return currentRow_; }

  void Form_Load();
  // "&Nouveau": the next left click on the canvas places the point of the active row.
  void cmdNew_Click();
  void Grid_Click(int col, int row);
  // "&Enlever".
  void cmdDel_Click();
  // "&Ok": true when the dialog closes.
  bool cmdOk_Click();
  void Form_Unload();

 private:
  void pRecordsFromSymbols();
  void pLoadSymbolPts();
  void pSymbolsFromRecords();
  void pShowCalageRow(int row, bool select);
  bool pCheckCalageRow(int row);

  core::ProgramContext& ctx_;
  canvasview::CanvasView& view_;
  resources::CResDll& resourceDll_;
  grid::GridModel grid_{2, 3};
  int currentRow_ = 1;
  bool newEnabled_ = true;
};

// frmInfoCalage: the real coordinates of the calibration symbol just placed (the canvas's
// current object), whose Id is the hand-over's id ("Pt1" to "Pt3").
class CalibrationPointForm {
 public:
  CalibrationPointForm(core::ProgramContext& ctx, canvas::Canvas& canvas);

  grid::GridModel& Grid() { return grid_; }
  QString Caption() const { return QStringLiteral("Nouveau point de calage"); }
  bool Accepted() const { return accepted_; }

  void Form_Load();
  // The caption of the row showing the symbol's tag (`Id`, `Xcal`, `Ycal`); empty for another.
  static QString TagCaption(const std::string& key);
  // "&Ok": true when the dialog closes.
  bool cmdOk_Click();
  // "&Annuler": the symbol just placed is removed.
  void cmdAnnuler_Click();
  // Closing: the point shown in frmCalage's grid (when it is open) and the next point prepared.
  void Form_Unload(CalibrationForm* calibration);

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  grid::GridModel grid_{2, 3};
  bool accepted_ = false;
};

}  // namespace ombreval::mainwindow
