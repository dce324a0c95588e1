// The property window of an element on screen: a thin modal dialog over a PropertyForm, its grid
// (captions and values, no headers) above the buttons "&Ok" and "&Annuler". OK closes the window
// only when the form wrote the element; a refused OK leaves it open on the cell at fault.
#pragma once

#include "elements/PropertyForm.h"
#include "platform/grid/GridWidget.h"

#include <QDialog>

#include <memory>

class QPushButton;

namespace ombreval::elements {

class PropertyDialog : public QDialog {
  Q_OBJECT
 public:
  // The form is loaded here, on the canvas's current object.
  PropertyDialog(ProgramContext& ctx, std::unique_ptr<PropertyForm> form,
                 QWidget* parent = nullptr);
  ~PropertyDialog() override;

  PropertyForm& Form() { return *form_; }
  grid::GridWidget& GridView() { return *grid_; }
  QPushButton& OkButton() { return *ok_; }
  QPushButton& CancelButton() { return *cancel_; }

  void done(int result) override;

 private:
  void OnOk();
  void FitToGrid();

  ProgramContext& ctx_;
  std::unique_ptr<PropertyForm> form_;
  grid::GridWidget* grid_ = nullptr;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  bool unloaded_ = false;
};

// Shows the property window of the canvas's current object's kind modally over the parent;
// false when the kind has none.
bool ShowPropertyWindow(ProgramContext& ctx, Canvas& canvas, int kindCode, QWidget* parent);

}  // namespace ombreval::elements
