#include "curves/trevanil/QuickViewerWindow.h"

#include "curves/QuickViewer.h"
#include "curves/trevanil/TrevanilWindow.h"
#include "tools/SelectionWindow.h"

namespace ombreval::curves {

void ShowQuickViewer(core::ProgramContext& ctx, const QString& curveFile, QWidget* parent) {
  QuickViewerWindows windows;
  windows.chooseCurves = [&ctx, parent] { tools::frmSelection::Choose(ctx, parent); };
  windows.showDrawing = [&ctx, parent] {
    // No initial page: the scale dialog's defaults are the page as written.
    const QString initial = ctx.handOver.lastPageFile;
    ctx.handOver.lastPageFile.clear();
    Trevanil32 window(ctx, parent);
    window.exec();
    ctx.handOver.lastPageFile = initial;
  };
  VisuCrbQuorel(ctx, curveFile, windows);
}

}  // namespace ombreval::curves
