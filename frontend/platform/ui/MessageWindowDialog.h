// The message windows on screen (frmMESSAGE, logMESSAGE, frmTagMessage): a list of lines with
// multiple selection, a label and a gauge under it shown while a treatment reports progress,
// and the buttons of the kind. The window shows a MessageWindow model and hands the user's
// gestures to it: cancel or Escape (stop question), OK and a double-click on the list, print,
// close, Escape in the tag window, Ctrl+A, Ctrl+C, Ctrl+V, and the line chosen in the tag window.
// It stays above the other windows while it exists.
#pragma once

#include "platform/ui/MessageWindow.h"

#include <QDialog>

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace ombreval::ui {

class MessageWindowDialog : public QDialog {
  Q_OBJECT
 public:
  // The model must outlive the window or delete it first.
  explicit MessageWindowDialog(MessageWindow& model, QWidget* parent = nullptr);
  ~MessageWindowDialog() override;

  QListWidget* List() const { return list_; }
  QLabel* GaugeLabel() const { return label_; }
  QProgressBar* Gauge() const { return gauge_; }
  // "cmdOK", "cmdAnnuler", "cmdImprimer"; nullptr when the kind has no such button.
  QPushButton* Button(const QString& name) const;
  // The first line in view (0-based).
  int FirstVisibleRow() const;

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void Sync();

  MessageWindow& model_;
  QListWidget* list_;
  QLabel* label_;
  QProgressBar* gauge_;
  QPushButton* ok_ = nullptr;
  QPushButton* cancel_ = nullptr;
  QPushButton* print_ = nullptr;
  bool syncing_ = false;
  bool scrollPending_ = false;
  bool placed_ = false;
  int runsShown_ = 0;
};

}  // namespace ombreval::ui
