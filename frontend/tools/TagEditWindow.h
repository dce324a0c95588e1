// The raw tag editor `frmTagEdit1` on screen: the list of "<key> : <value>" lines (several
// selectable), the key of the line being edited with " = " (`Label1`), its value (`Text1`), the
// gauge of the message-window procedures (hidden at rest) and "&Enregistrer". Modeless, above the
// other windows while open, centred on the screen. It shows a TagEditor model and hands it the
// user's gestures: a line clicked, the value typed, a double click or "&Enregistrer" (save),
// Escape (close without saving), Ctrl+A, Ctrl+C, Ctrl+V.
#pragma once

#include "tools/TagEditor.h"

#include <QDialog>

#include <memory>

class QLabel;
class QLineEdit;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ombreval::tools {

class TagEditWindow : public QDialog {
  Q_OBJECT
 public:
  TagEditWindow(core::ProgramContext& ctx, canvas::Canvas& canvas, QWidget* parent = nullptr);
  ~TagEditWindow() override;

  TagEditor& Model() { return *model_; }
  QListWidget* List() const { return list_; }
  QLabel* KeyLabel() const { return label1_; }
  QLineEdit* ValueBox() const { return text1_; }
  QPushButton* SaveButton() const { return save_; }
  QProgressBar* Gauge() const { return gauge_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool event(QEvent* event) override;

 private:
  void Sync();

  std::unique_ptr<TagEditor> model_;
  QListWidget* list_;
  QLabel* label1_;
  QLineEdit* text1_;
  QPushButton* save_;
  QLabel* gaugeLabel_;
  QProgressBar* gauge_;
  bool syncing_ = false;
  bool placed_ = false;
  bool closing_ = false;
  int runsShown_ = 0;
  int editedShown_ = -1;
};

// Opens the raw tag editor of the owner window on the element (the one already open is refilled)
// and returns it; nullptr for a handle that names no object. The window deletes itself on closing.
TagEditWindow* ShowTagEditor(core::ProgramContext& ctx, canvas::Canvas& canvas,
                             canvas::Handle element, QWidget* owner);

}  // namespace ombreval::tools
