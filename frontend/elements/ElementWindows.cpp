/*
 * Makes the element windows reachable from elsewhere in the program. RegisterElementWindows stores
 * one launcher per property-form kind in the context's window registry. SectionCurveEditor returns
 * a callback that runs frmCrbx modally, and ShowSectionLibrary hands that callback to the library
 * dialog.
 */
#include "elements/ElementWindows.h"

#include "curves/trevanil/CurveEditorWindow.h"
#include "elements/PropertyDialog.h"
#include "elements/SectionLibraryDialog.h"
#include "platform/ui/UserInterface.h"

#include <QPointer>

namespace ombreval::elements {

void RegisterElementWindows(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent) {
  // The launchers outlive this call. QPointer reads null once the parent is destroyed, so a late
  // launch gets no parent instead of a dangling one. ctx and canvas are captured by reference and
  // must outlive the registry.
  QPointer<QWidget> owner(parent);
  for (const int kind : PropertyFormKinds()) {
    ctx.windows.SetPropertyWindow(kind, [&ctx, &canvas, owner, kind] {
      ShowPropertyWindow(ctx, canvas, kind, owner.data());
    });
  }
}

frmSect::CurveEditor SectionCurveEditor(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                        QWidget* parent) {
  QPointer<QWidget> owner(parent);
  return [&ctx, &canvas, owner](const QString& caption) {
    curves::frmCrbx editor(ctx, &canvas, owner.data(), caption);
    editor.exec();
  };
}

void ShowSectionLibrary(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent,
                        frmSect::CurveEditor editor) {
  SectionLibraryDialog dialog(ctx, canvas, std::move(editor), parent);
  dialog.exec();
}

}  // namespace ombreval::elements
