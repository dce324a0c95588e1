// The property window of an element with a point table on screen: the caption grid `Spread1`,
// the point table `Spread2` with its column headers, then the buttons draw, append, insert and
// delete stacked under the table and OK and Cancel (`FrmResize`). OK closes the window only when
// the form wrote the element; a refused OK leaves it open on the cell at fault.
#pragma once

#include "elements/PointTableForms.h"
#include "platform/grid/GridDialog.h"

#include <memory>

class QPushButton;

namespace ombreval::elements {

// The layout of a point-table window, in pixels: the table under the caption grid and as wide;
// the four table buttons under it, as wide, one on the other; OK and Cancel half a button's
// height lower; the window just around them.
void FrmResize(QWidget* window, QWidget* captionGrid, QWidget* table, QWidget* visu,
               QWidget* add, QWidget* insert, QWidget* remove, QWidget* ok, QWidget* cancel);

class PointTableDialog : public grid::GridDialog {
  Q_OBJECT
 public:
  // The form is loaded here, on the canvas's current object.
  PointTableDialog(ProgramContext& ctx, std::unique_ptr<PointTableForm> form,
                   QWidget* parent = nullptr);
  ~PointTableDialog() override;

  PointTableForm& Form() { return *form_; }
  grid::GridWidget& TableView() { return *table_; }
  QPushButton& Button(const char* name);

  void done(int result) override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool TakeValues() override;

 private:
  void FocusTable();
  QPushButton* AddButton(const QString& text, const char* name);

  ProgramContext& ctx_;
  std::unique_ptr<PointTableForm> form_;
  grid::GridWidget* table_ = nullptr;
  bool unloaded_ = false;
  bool laying_ = false;
};

}  // namespace ombreval::elements
