// The window of "Import d'un fichier fond  de plan" over ImpfileForm: the folder list `Dir1`
// (a double click or Enter opens a folder), the file list `File1` (a click fills the path box, a
// double click opens the file), the path box `txtFileSpec`, the filter list `cboFileFilter`, the
// placement list `cboBackPictureAlignment`, the factor box `txtZoom`, and the buttons `cmdOpen`
// "&Ouvrir" and `cmdCancel` "&Annuler". Closing the window otherwise cancels.
#pragma once

#include "mainwindow/BackgroundPicture.h"

#include <QDialog>

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ombreval::mainwindow {

class frmImpfileDlg : public QDialog {
  Q_OBJECT

 public:
  frmImpfileDlg(ImpfileForm& form, QWidget* parent = nullptr);

  QListWidget* Dir1() const { return dir1_; }
  QListWidget* File1() const { return file1_; }
  QLineEdit* txtFileSpec() const { return fileSpec_; }
  QComboBox* cboFileFilter() const { return filter_; }
  QComboBox* cboBackPictureAlignment() const { return alignment_; }
  QLineEdit* txtZoom() const { return zoom_; }
  QPushButton* cmdOpen() const { return open_; }
  QPushButton* cmdCancel() const { return cancel_; }

  // Shows the dialog modally on the form (the window's dialog of pFileImportExt).
  static void Choose(ImpfileForm& form, QWidget* parent);

 public slots:
  void reject() override;

 private:
  void ShowFolders();
  void ShowFiles();
  void OpenClicked();

  ImpfileForm& form_;
  QListWidget* dir1_ = nullptr;
  QListWidget* file1_ = nullptr;
  QLineEdit* fileSpec_ = nullptr;
  QComboBox* filter_ = nullptr;
  QComboBox* alignment_ = nullptr;
  QLineEdit* zoom_ = nullptr;
  QPushButton* open_ = nullptr;
  QPushButton* cancel_ = nullptr;
};

}  // namespace ombreval::mainwindow
