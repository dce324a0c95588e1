#pragma once
// The quick viewer of result curves: a curve file (routed or inflow hydrographs, water levels,
// any file of named curves) copied into the working folder, the curves the user ticks drawn on a
// one-frame page in the drawing window, and everything it made deleted afterwards.
//
// The copy takes a name of its own ("Visu_<file name>", numbered when that name is taken), so a
// user's file in the working folder is never replaced or deleted; a file that already lies in
// the working folder is read where it is. The viewer deletes by name only what it made: the copy,
// "IdCrb.Tmp", the page "<extension>.Mst" and the page files of its drawing ("P1.TMP",
// "P1.ctl").
#include "core/context/ProgramContext.h"

#include <QString>

#include <functional>

namespace ombreval::curves {

struct QuickViewerWindows {
  // The selection list in its curve mode (handOver.path, handOver.status, handOver.id set).
  std::function<void()> chooseCurves;
  // The drawing window on handOver.pageFile.
  std::function<void()> showDrawing;
};

void VisuCrbQuorel(core::ProgramContext& ctx, const QString& curveFile,
                   const QuickViewerWindows& windows);

}  // namespace ombreval::curves
