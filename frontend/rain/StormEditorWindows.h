// The design-storm editors on screen: thin modal dialogs over the headless forms. The triangle
// editors (`frmPst_Plus`, `frmPdt_Plus`) stack their grids as the form's layout says: durations,
// Montana rows below, the list of sets in their place while a set is chosen (Escape hides it).
// The I(t) editor (`frmPit_Plus`) is its menu over its grid; "&Visu" opens the drawing window.
#pragma once

#include "platform/grid/GridWidget.h"
#include "rain/StormIt.h"
#include "rain/TriangleStorms.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <vector>

class QLabel;
class QMenuBar;

namespace ombreval::rain {

class TriangleStormDialog : public QDialog {
  Q_OBJECT
 public:
  // kindCode 105 (simple triangle) or 106 (double triangle).
  TriangleStormDialog(core::ProgramContext& ctx, canvas::Canvas& canvas, int kindCode,
                      QWidget* parent = nullptr);
  ~TriangleStormDialog() override;

  TriangleStormEditor& Form() { return *form_; }
  grid::GridWidget& TriangleView() { return *triangle_; }
  grid::GridWidget& MontanaView(int episode) {
    return *montana_.at(static_cast<std::size_t>(episode - 1));
  }
  grid::GridWidget& ListView() { return *list_; }
  QLabel& ListHeading() { return *listHeading_; }
  QMenuBar& Menu() { return *menu_; }

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void ShowList(int episode);
  void HideList();
  void Arrange();

  std::unique_ptr<TriangleStormEditor> form_;
  QMenuBar* menu_ = nullptr;
  QWidget* area_ = nullptr;
  grid::GridWidget* triangle_ = nullptr;
  std::vector<grid::GridWidget*> montana_;
  grid::GridWidget* list_ = nullptr;
  QLabel* listHeading_ = nullptr;  // above the list: the heading of the row being chosen
};

class PitDialog : public QDialog {
  Q_OBJECT
 public:
  // `drawingWindow` shows the page "&Visu" wrote (the drawing window); none: no window.
  PitDialog(core::ProgramContext& ctx, canvas::Canvas& canvas,
            std::function<void(QWidget*)> drawingWindow, QWidget* parent = nullptr);
  ~PitDialog() override;

  frmPit_Plus& Form() { return form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QMenuBar& Menu() { return *menu_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  frmPit_Plus form_;
  QMenuBar* menu_ = nullptr;
  grid::GridWidget* grid_ = nullptr;
};

// The editors on the hand-over's storm, modal.
void ShowTriangleStorm(core::ProgramContext& ctx, canvas::Canvas& canvas, int kindCode,
                       QWidget* parent);
void ShowPit(core::ProgramContext& ctx, canvas::Canvas& canvas,
             std::function<void(QWidget*)> drawingWindow, QWidget* parent);

// Puts the simple-triangle, double-triangle and I(t) editors into the storm lists' registry
// (StormEditors()); UnregisterStormEditors takes them out again.
void RegisterStormEditors(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent,
                          std::function<void(QWidget*)> drawingWindow);
void UnregisterStormEditors();

}  // namespace ombreval::rain
