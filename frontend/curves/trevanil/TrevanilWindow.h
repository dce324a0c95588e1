#pragma once
// The drawing window Trevanil32: one page of curves drawn by the page interpreter on the window's
// own canvas (the canvas area is the window's inner area, one canvas unit a pixel). The user
// zooms (F3 frames a zoom, F4 the whole page, F5 repaints), places texts, lines and rectangles,
// changes line and text attributes of the selection, changes the scales (F12, the scale dialog),
// takes back the last change (Ctrl+Z) and saves the drawing as a picture.
//
// The front end opens it modally on its context: the page handOver.pageFile, the caption
// handOver.pageTitle, the defaults of the scale dialog in handOver.lastPageFile; the context's
// current action "SEC" makes the window square. The plotting program opens it on a page file with
// a context of its own.

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

class QAction;
class QMenuBar;

namespace ombreval::ui {
class UserInterface;
}
namespace ombreval::canvasview {
class CanvasWidget;
}

namespace ombreval::curves {

class Trevanil32 : public QDialog {
  Q_OBJECT

 public:
  // The front end's window on its context.
  explicit Trevanil32(core::ProgramContext& ctx, QWidget* parent = nullptr);
  // The plotting program's window: pageFile the page description; workingFolder where the page
  // and record files go. A private copy of the page as it opened serves the scale dialog's
  // defaults; it is deleted with the window.
  Trevanil32(const QString& pageFile, const QString& workingFolder, ui::UserInterface& ui,
             QWidget* parent = nullptr);
  ~Trevanil32() override;

  canvas::Canvas& Model() { return model_; }
  canvasview::CanvasWidget& Canvas() { return *canvas_; }
  core::ProgramContext& Context() { return *ctx_; }
  // A menu item by its control name (mnuFi_SaveAs, mnuOpt_Echelle, mnuOpt_Attrib_Dess_CoLine ...).
  QAction* Command(const QString& name) const;
  // True once the page was drawn (at the first showing of the window).
  bool Drawn() const { return drawn_; }
  int ScaleDlgResult() const { return scaleResult_; }

  // The caption: the page title (the argument is not used).
  QString setFrmTitre(const QString& text) const;
  // Keeps the window's position as the place where the next property window opens.
  void GetTrevanilSize();
  // The canvas over the whole inner area, its extent that area, the whole page shown.
  void ReInitMdraw16();
  // Draws the page again on the canvas's present size (nothing after a cancelled scale dialog).
  void DrawPage();
  void WholePage() { ReInitMdraw16(); }
  void StartZoomFrame();
  // The key handler of the canvas and the menus.
  void OnKey(int key, int shift);
  // The scale dialog, then the page drawn again unless it was cancelled. The dialog is made by
  // the hook when one is set (tests answer it there), else shown modally.
  void ChangeScales();
  std::function<void(int& result)> scaleDialogHook;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Build();
  void OnZoomFrame(int x1, int y1, int x2, int y2);
  void OnShape(int tool, int x1, int y1, int x2, int y2);
  void OnMouseDown(int button, int shift, double x, double y);
  void SetTool(int tool);
  void LineColour();
  void LineWidth();
  void Font();
  void TextColour();
  void TextSize();
  void TextAngle();
  void SaveAs();
  canvas::Handle FirstSelected();
  void OnTemplate(const std::function<void()>& change);

  std::unique_ptr<core::ProgramContext> ownContext_;
  std::unique_ptr<platform::WorkFolder> privateCopy_;
  core::ProgramContext* ctx_ = nullptr;
  QString pageFile_;
  QString workingFolder_;
  // The page and record files the drawings wrote in the working folder, deleted with the window.
  QStringList workFiles_;
  canvas::Canvas model_;
  canvasview::CanvasWidget* canvas_ = nullptr;
  QMenuBar* menu_ = nullptr;
  bool drawn_ = false;
  int scaleResult_ = 1;
};

// The plotting program's name for the same window.
using TrevanilWindow = Trevanil32;

// The caption of a page's window: its PAGE line's title, else the file name.
QString TrevanilCaption(const QString& pageFile);

}  // namespace ombreval::curves
