#pragma once
// The windows of the result views: the capacity map `frmMapCapacite`, its colour-scale dialog
// `frmCoEchelle`, the reach list `frmBiefLst` and the profile dialog `frmProf`. They only show
// and edit; what they compute lives in CapacityMap.h and ReachProfile.h.

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "curves/CapacityMap.h"
#include "platform/grid/GridModel.h"
#include "platform/ui/UserInterface.h"

#include <QDialog>
#include <QPoint>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAction;
class QPlainTextEdit;

namespace ombreval::canvasview {
class CanvasWidget;
}
namespace ombreval::grid {
class GridWidget;
}

namespace ombreval::curves {

// "Echelle de couleur": the classes read, highest on top, each bound a whole percent typed in
// its number cell; OK refuses a bound left empty or not below the one above it (a box, that
// cell active, nothing written), else writes the whole section and leaves CurrentAction "1";
// Cancel leaves "0" and writes nothing.
class frmCoEchelle : public QDialog {
  Q_OBJECT
 public:
  frmCoEchelle(core::ProgramContext& ctx, QWidget* parent = nullptr);
  ~frmCoEchelle() override;
  grid::GridModel& Grid() { return grid_; }
  void Spread1_Click(int col, int row);
  // False (the dialog stays open) when a bound was refused.
  bool cmdOk_Click();
  void cmdAnnul_Click();

 private:
  core::ProgramContext& ctx_;
  grid::GridModel grid_{2, 0};
  ColourScale scale_;
};

// "Synthèse cartographique": a copy of the network coloured by its results.
class frmMapCapacite : public QDialog {
  Q_OBJECT
 public:
  // source: the network canvas, only read.
  frmMapCapacite(core::ProgramContext& ctx, canvas::Canvas& source, QWidget* parent = nullptr);
  ~frmMapCapacite() override;

  canvas::Canvas& MDraw1() { return map_; }
  CapacityMap& Map() { return model_; }
  QPlainTextEdit* Text1() const { return text1_; }
  grid::GridModel& Spread1() { return spread1_; }
  grid::GridModel& Spread2() { return spread2_; }
  QAction* Action(const QString& name) const;

  // The tip box over the object: state 0 the pointer enters it, 1 it leaves.
  void pShowObjInfoBulle(canvas::Handle object, int state);
  void setInfoBulle();
  void pMapKeyDown(int key, int shift);
  void mnuOpt_CoEch_Click();
  void mnuSaveAs_Click();
  void mnuOpt_PlaceTxt_Click();
  void mnuOpt_AttribTxt_Font_Click();
  void mnuOpt_AttribTxt_Taille_Click();
  void mnuOpt_Group_Click();
  void mnuOpt_Ungroup_Click();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void Rebuild();
  void PlaceOverlays();
  // The zooms of the display items, framing in the part of the canvas that the legend grid
  // leaves free: the rectangle (drawing units), or the network's bounds.
  bool ZoomBesideLegend(std::int32_t x1, std::int32_t y1, std::int32_t x2, std::int32_t y2);
  void ZoomAllBesideLegend();
  void FillLegendGrid();
  void ReSizeInfoBulle();
  void PlaceInfoBulle();

  core::ProgramContext& ctx_;
  canvas::Canvas& source_;
  // The program's view as the map found it: the map's zooms are its own, the network's view
  // (saved with it) comes back when the map closes.
  const core::ViewSettings networkView_;
  canvas::Canvas map_;
  CapacityMap model_{ctx_, map_};
  grid::GridModel spread1_{2, 0};
  grid::GridModel spread2_{2, 2};
  canvasview::CanvasWidget* canvas_ = nullptr;
  grid::GridWidget* grid1_ = nullptr;
  grid::GridWidget* grid2_ = nullptr;
  QPlainTextEdit* text1_ = nullptr;
  QWidget* bar_ = nullptr;
  canvas::Handle hovered_ = 0;
  // Where the pointer last moved on the canvas, in the window's pixels: the tip box stands beside it.
  QPoint pointer_;
  bool shown_ = false;
  // The font dialog keeps its last choice of styles.
  ui::FontChoice lastFont_;
};

// "Liste des biefs": one tick row per reach number 1 to 100.
class frmBiefLst : public QDialog {
  Q_OBJECT
 public:
  frmBiefLst(core::ProgramContext& ctx, canvas::Canvas& network, QWidget* parent = nullptr);
  ~frmBiefLst() override;
  grid::GridModel& Grid() { return grid_; }
  void Spread1_Click(int col, int row);
  void mnDel_Click();
  void cmdOk_Click();
  int HighlightedRow() const { return highlighted_; }

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& network_;
  grid::GridModel grid_{1, 100};
  std::vector<std::string> ids_;
  int highlighted_ = 0;
};

// "Profil en long": ticks the reaches whose profile is written, one check box per reach number
// under the heading "Numéro Bief"; a finished block of rows reverses their ticks.
class frmProf : public QDialog {
  Q_OBJECT
 public:
  frmProf(core::ProgramContext& ctx, canvas::Canvas& network, QWidget* parent = nullptr);
  ~frmProf() override;
  grid::GridModel& Grid() { return grid_; }
  void Spread1_Click(int col, int row);
  void Spread1_BlockSelected(int row1, int row2);
  // True when the page was written (the dialog then closes).
  bool cmdVisu_Click();

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& network_;
  grid::GridModel grid_{1, 0};
  int highlighted_ = 0;
};

}  // namespace ombreval::curves
