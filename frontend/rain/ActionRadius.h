// The action radius of the design storms, headless: the window "Rayon d'action de la pluie
// projet" (`frmPluRayon`) over the circle just drawn (kind 17, `Id` "Rayon"): its radius and the
// real coordinates of its centre, corrected or removed. The model generation reads the first
// circle only, so a new circle replaces any older one. Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "platform/grid/GridModel.h"

namespace ombreval::rain {

// `Xlog` and `Ylog` of the canvas's current object: the centre of its bounding rectangle, each
// rounded to the nearest integer (halves to even). The handle is not used.
void getXYcercle(canvas::Canvas& canvas, canvas::Handle handle);

class frmPluRayon {
 public:
  frmPluRayon(core::ProgramContext& ctx, canvas::Canvas& canvas);
  static QString Caption() { return QStringLiteral("Rayon d'action de la pluie projet"); }
  grid::GridModel& Grid() { return grid_; }
  canvas::Handle Circle() const { return circle_; }

  // The canvas's current object is the circle shown; older circles are removed.
  void Load();
  // "&Ok": true when the window closes; false after "Le rayon d'action doit être non nul!". A
  // value whose cell still shows what Load wrote keeps the value the circle had; any other is
  // the value typed, applied however close to the former one.
  bool Ok();
  // "&Enlever": the circle removed; the window closes.
  void Enlever();

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  grid::GridModel grid_;
  canvas::Handle circle_ = 0;
  // The radius and centre the circle had, and the texts Load showed for them (rows 1 to 3).
  double loaded_[3] = {0, 0, 0};
  QString shown_[3];
};

}  // namespace ombreval::rain
