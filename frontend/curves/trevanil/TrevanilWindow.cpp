#include "curves/trevanil/TrevanilWindow.h"

#include "canvasview/CanvasWidget.h"
#include "core/files/PathUtilities.h"
#include "core/view/CanvasViewProcedures.h"
#include "curves/PageDrawing.h"

#include <QGuiApplication>
#include <QVBoxLayout>

namespace ombreval::curves {

QString TrevanilCaption(const QString& pageFile) {
  const QString title = PageTitleOfFile(pageFile).trimmed();
  return title.isEmpty() ? core::GetFileNamePart(pageFile) : title;
}

TrevanilWindow::TrevanilWindow(const QString& pageFile, const QString& workingFolder,
                               ui::UserInterface& ui, QWidget* parent)
    : QWidget(parent), pageFile_(pageFile), workingFolder_(workingFolder), ui_(ui), ctx_(ui) {
  ctx_.workingFolder = workingFolder;
  setWindowTitle(TrevanilCaption(pageFile));
  canvas_ = new canvasview::CanvasWidget(model_, this);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(canvas_);
  model_.SetTool(canvasview::kToolNone);
  connect(canvas_, &canvasview::CanvasWidget::keyDown, this, &TrevanilWindow::OnKey);
  connect(canvas_, &canvasview::CanvasWidget::zoomFrameDone, this, &TrevanilWindow::OnZoomFrame);
  canvas_->setFocus();
  resize(1000, 700);
}

TrevanilWindow::~TrevanilWindow() = default;

void TrevanilWindow::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!drawn_) DrawPage();
}

void TrevanilWindow::DrawPage() {
  drawn_ = true;
  const QSize area = canvas_->viewport()->size();
  // The canvas's extent is the inner area: one canvas unit is one pixel of the window.
  canvas::PageSettings page = model_.Page();
  page.area = {0, 0, area.width(), area.height()};
  model_.SetPage(page);
  model_.Clear();
  WholePage();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  PageDrawing drawing(model_, ui_, workingFolder_);
  drawing.SetCanvasArea(0, area.width(), 0, area.height());
  drawing.MstDraw(false, pageFile_);
  QGuiApplication::restoreOverrideCursor();
  canvas_->View().Refresh();
}

void TrevanilWindow::WholePage() {
  const canvas::Rect area = model_.Page().area;
  model_.SetTool(canvasview::kToolNone);
  canvas_->View().Update([&](canvasview::ViewSettings& s) {
    s.clientOrigin = {static_cast<double>(area.left), static_cast<double>(area.top)};
    s.clientSize = {static_cast<double>(area.right - area.left),
                    static_cast<double>(area.bottom - area.top)};
    s.fitMode = canvasview::kFitWhole;
  });
  canvas_->View().Refresh();
}

void TrevanilWindow::StartZoomFrame() {
  canvas_->View().Update([](canvasview::ViewSettings& s) { s.fitMode = canvasview::kFitNone; });
  model_.SetTool(canvasview::kToolZoomFrame);
}

void TrevanilWindow::OnZoomFrame(int x1, int y1, int x2, int y2) {
  view::ZoomToRect(ctx_, canvas_->View(), std::min(x1, x2), std::min(y1, y2), std::max(x1, x2),
                   std::max(y1, y2));
  model_.SetTool(canvasview::kToolNone);
  canvas_->View().Refresh();
}

void TrevanilWindow::OnKey(int key, int /*shift*/) {
  switch (key) {
    case Qt::Key_F3: StartZoomFrame(); break;
    case Qt::Key_F4: WholePage(); break;
    case Qt::Key_F5: canvas_->View().Refresh(); break;
    default: break;
  }
}

}  // namespace ombreval::curves
