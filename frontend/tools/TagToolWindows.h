#pragma once
// The windows of the tag tools, each a thin dialog over its form: the tag viewer frmTagsViewer
// "Viewer de dataBase", the value changer frmTagsValChanger "Tags valChanger" and the kind
// picker frmGet_InameFromCbo. Child widgets carry the controls' names (Frame1, Option1, cboTags,
// cmdGo, ...) so that tests find them.
#include "canvasview/CanvasView.h"
#include "tools/KindPicker.h"
#include "tools/TagsValChanger.h"
#include "tools/TagsViewer.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QRadioButton;

namespace ombreval::tools {

class frmTagsViewer : public QDialog {
 public:
  frmTagsViewer(core::ProgramContext& ctx, canvasview::CanvasView& view, QWidget* parent = nullptr);
  TagsViewerForm& Form() { return form_; }

 private:
  void ShowList();

  TagsViewerForm form_;
  QRadioButton* option1_ = nullptr;
  QRadioButton* option3_ = nullptr;
  QComboBox* cboTags_ = nullptr;
};

class frmTagsValChanger : public QDialog {
 public:
  frmTagsValChanger(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent = nullptr);
  TagsValChangerForm& Form() { return form_; }

 private:
  void Run(bool variable);

  TagsValChangerForm form_;
  QLineEdit* text1_ = nullptr;
  QLineEdit* text2_ = nullptr;
};

class frmGet_InameFromCbo : public QDialog {
 public:
  frmGet_InameFromCbo(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent = nullptr);
  KindPickerForm& Form() { return form_; }

 protected:
  void reject() override;  // Escape and the window's close box answer as "&Annuler"

 private:
  KindPickerForm form_;
  QComboBox* cboTags_ = nullptr;
};

// The tag viewer for the context's current action: modal for "ETIQ" (returns once it closed),
// modeless otherwise (returns at once; the window releases itself when it closes).
void ShowTagsViewer(core::ProgramContext& ctx, canvasview::CanvasView& view, QWidget* parent);
// The value changer, modeless.
void ShowTagsValChanger(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent);
// The kind picker, modal; its answer is in the context's currentKindCode.
void PickKind(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent);

}  // namespace ombreval::tools
