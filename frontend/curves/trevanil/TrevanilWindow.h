#pragma once
// The drawing window of the plotting program: a canvas that fills the window's inner area, on
// which the first page of a page description is drawn when the window opens (the canvas area is
// that inner area, one canvas unit a pixel). F3 frames a zoom, F4 shows the whole page again,
// F5 repaints. The caption is the page's title, else the file name.

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>
#include <QWidget>

#include <memory>

namespace ombreval::ui {
class UserInterface;
}
namespace ombreval::canvasview {
class CanvasWidget;
}

namespace ombreval::curves {

class TrevanilWindow : public QWidget {
  Q_OBJECT

 public:
  // pageFile: the page description; workingFolder: where the page and record files go.
  TrevanilWindow(const QString& pageFile, const QString& workingFolder, ui::UserInterface& ui,
                 QWidget* parent = nullptr);
  ~TrevanilWindow() override;

  canvas::Canvas& Model() { return model_; }
  canvasview::CanvasWidget& Canvas() { return *canvas_; }
  // True once the page was drawn (at the first showing of the window).
  bool Drawn() const { return drawn_; }
  // Draws the page again on the canvas's present size.
  void DrawPage();
  void WholePage();
  void StartZoomFrame();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void OnKey(int key, int shift);
  void OnZoomFrame(int x1, int y1, int x2, int y2);

  QString pageFile_;
  QString workingFolder_;
  ui::UserInterface& ui_;
  core::ProgramContext ctx_;
  canvas::Canvas model_;
  canvasview::CanvasWidget* canvas_ = nullptr;
  bool drawn_ = false;
};

// The caption of a page's window: its PAGE line's title, else the file name.
QString TrevanilCaption(const QString& pageFile);

}  // namespace ombreval::curves
