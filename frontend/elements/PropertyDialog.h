// The property window of an element on screen: a thin modal dialog over a PropertyForm, its grid
// (captions and values, no headers) above the buttons "&Ok" and "&Annuler". OK closes the window
// only when the form wrote the element; a refused OK leaves it open on the cell at fault.
#pragma once

#include "elements/PropertyForm.h"
#include "platform/grid/GridDialog.h"

#include <memory>

namespace ombreval::elements {

// The caption grid's gestures told to its form: a click, a list opened and closed, a cell left.
void FollowCaptionGrid(QObject& window, grid::GridWidget& view, PropertyForm& form);
// The form unloaded as its window closes, the window's place kept where the kind keeps it.
void UnloadForm(ProgramContext& ctx, const QWidget& window, PropertyForm& form);

class PropertyDialog : public grid::GridDialog {
  Q_OBJECT
 public:
  // The form is loaded here, on the canvas's current object.
  PropertyDialog(ProgramContext& ctx, std::unique_ptr<PropertyForm> form,
                 QWidget* parent = nullptr);
  ~PropertyDialog() override;

  PropertyForm& Form() { return *form_; }

  void done(int result) override;

 protected:
  bool TakeValues() override;

 private:
  void FitToGrid();

  ProgramContext& ctx_;
  std::unique_ptr<PropertyForm> form_;
  bool unloaded_ = false;
};

// Shows the property window of the canvas's current object's kind modally over the parent;
// false when the kind has none.
bool ShowPropertyWindow(ProgramContext& ctx, Canvas& canvas, int kindCode, QWidget* parent);

}  // namespace ombreval::elements
