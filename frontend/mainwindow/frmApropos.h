// The about box: the product's picture (picApropos) and text (TxtApropos). Enter or Escape in
// either closes it. Shown modally from the help menu, or without waiting as the splash screen of
// the first activation.
#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;

namespace ombreval::mainwindow {

class frmApropos : public QDialog {
  Q_OBJECT

 public:
  explicit frmApropos(QWidget* parent = nullptr);

  QLabel* picApropos() const { return picture_; }
  QPlainTextEdit* TxtApropos() const { return text_; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QLabel* picture_ = nullptr;
  QPlainTextEdit* text_ = nullptr;
};

}  // namespace ombreval::mainwindow
