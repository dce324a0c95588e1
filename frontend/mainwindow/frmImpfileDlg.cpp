/*
 * Shows an ImpfileForm as a modal import dialog, with the form holding all the state (folder,
 * filter, files, path, placement and zoom) and the widgets mirroring it. The constructor fills the
 * widgets from the form and then connects each user signal to a form setter. A change of folder or
 * filter rebuilds the lists through ShowFolders and ShowFiles. Opening copies the boxes back into
 * the form and accepts only when the form's Open succeeds. Cancel goes through reject, which tells
 * the form to cancel first.
 */
#include "mainwindow/frmImpfileDlg.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStyle>
#include <QVBoxLayout>

namespace ombreval::mainwindow {
namespace {

// Folder items keep their full path under this role, apart from their indented label, so
// activating an item hands the form a path rather than display text.
constexpr int kPathRole = Qt::UserRole + 1;

}  // namespace

frmImpfileDlg::frmImpfileDlg(ImpfileForm& form, QWidget* parent)
    : QDialog(parent), form_(form) {
  setObjectName(QStringLiteral("frmImpfileDlg"));
  setWindowTitle(QStringLiteral("Import d'un fichier fond  de plan"));
  setModal(true);

  fileSpec_ = new QLineEdit(this);
  fileSpec_->setObjectName(QStringLiteral("txtFileSpec"));
  file1_ = new QListWidget(this);
  file1_->setObjectName(QStringLiteral("File1"));
  dir1_ = new QListWidget(this);
  dir1_->setObjectName(QStringLiteral("Dir1"));
  filter_ = new QComboBox(this);
  filter_->setObjectName(QStringLiteral("cboFileFilter"));
  alignment_ = new QComboBox(this);
  alignment_->setObjectName(QStringLiteral("cboBackPictureAlignment"));
  zoom_ = new QLineEdit(this);
  zoom_->setObjectName(QStringLiteral("txtZoom"));
  open_ = new QPushButton(QStringLiteral("&Ouvrir"), this);
  open_->setObjectName(QStringLiteral("cmdOpen"));
  open_->setDefault(true);
  cancel_ = new QPushButton(QStringLiteral("&Annuler"), this);
  cancel_->setObjectName(QStringLiteral("cmdCancel"));

  auto* lists = new QGridLayout;
  lists->addWidget(new QLabel(QStringLiteral("Fichier :"), this), 0, 0);
  lists->addWidget(new QLabel(QStringLiteral("Dossier :"), this), 0, 1);
  lists->addWidget(fileSpec_, 1, 0, 1, 2);
  lists->addWidget(file1_, 2, 0);
  lists->addWidget(dir1_, 2, 1);
  lists->setColumnStretch(0, 1);
  lists->setColumnStretch(1, 1);

  auto* choices = new QGridLayout;
  choices->addWidget(new QLabel(QStringLiteral("Type de fichier : "), this), 0, 0);
  choices->addWidget(filter_, 0, 1);
  choices->addWidget(new QLabel(QStringLiteral("Positionnement : "), this), 1, 0);
  choices->addWidget(alignment_, 1, 1);
  choices->addWidget(new QLabel(QStringLiteral("Facteur de zoom : "), this), 2, 0);
  choices->addWidget(zoom_, 2, 1);
  choices->setColumnStretch(1, 1);

  auto* buttons = new QVBoxLayout;
  buttons->addWidget(open_);
  buttons->addWidget(cancel_);
  buttons->addStretch(1);

  auto* bottom = new QHBoxLayout;
  bottom->addLayout(choices, 1);
  bottom->addSpacing(24);
  bottom->addLayout(buttons);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(bottom);

  // The form as it was loaded.
  filter_->addItems(form_.Filters());
  // indexOf gives -1 when the stored filter is not in the list; clamping to 0 then selects the
  // first filter.
  filter_->setCurrentIndex(std::max(0, static_cast<int>(form_.Filters().indexOf(form_.Filter()))));
  alignment_->addItems(form_.Placements());
  alignment_->setCurrentIndex(
      std::max(0, static_cast<int>(form_.Placements().indexOf(form_.Placement()))));
  zoom_->setText(form_.FactorBox());
  ShowFolders();
  ShowFiles();

  // The connections are made only after the widgets are filled, so the change signals fired during
  // set-up never write back into the form.
  connect(dir1_, &QListWidget::itemActivated, this, [this](QListWidgetItem* item) {
    // A folder change alters both the folder tree shown and the files listed, so both lists are
    // rebuilt.
    form_.SetFolder(item->data(kPathRole).toString());
    ShowFolders();
    ShowFiles();
  });
  connect(filter_, &QComboBox::currentTextChanged, this, [this](const QString& text) {
    form_.SetFilter(text);
    ShowFiles();
  });
  connect(alignment_, &QComboBox::currentTextChanged, this,
          [this](const QString& text) { form_.SetPlacement(text); });
  // textEdited fires only on user edits and not on setText, so ShowFiles refreshing the path box
  // does not echo back into the form.
  connect(zoom_, &QLineEdit::textEdited, this,
          [this](const QString& text) { form_.SetFactorBox(text); });
  connect(fileSpec_, &QLineEdit::textEdited, this,
          [this](const QString& text) { form_.SetPathBox(text); });
  connect(file1_, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
    // The form turns the clicked row into a path, and the path box shows the form's result.
    form_.ClickFile(file1_->row(item));
    fileSpec_->setText(form_.PathBox());
  });
  connect(file1_, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
    form_.ClickFile(file1_->row(item));
    fileSpec_->setText(form_.PathBox());
    OpenClicked();
  });
  connect(open_, &QPushButton::clicked, this, [this] { OpenClicked(); });
  connect(cancel_, &QPushButton::clicked, this, [this] { reject(); });
  resize(620, 420);
}

void frmImpfileDlg::ShowFolders() {
  // The blocker silences dir1_ while it is cleared, refilled and given a current item, and
  // releases it when the scope ends.
  const QSignalBlocker block(dir1_);
  dir1_->clear();
  const QIcon icon = style()->standardIcon(QStyle::SP_DirIcon);
  const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
  const QString current = form_.Folder();
  for (const ImpfileForm::FolderEntry& entry : form_.FolderEntries()) {
    // Each depth level indents two spaces; for example, depth 3 gets six leading spaces.
    auto* item = new QListWidgetItem(QString(entry.depth * 2, QLatin1Char(' ')) + entry.label);
    item->setData(kPathRole, entry.path);
    // Only the entry whose path equals the form's folder gets the open icon and becomes current.
    const bool here = entry.path == current;
    item->setIcon(here ? open : icon);
    dir1_->addItem(item);
    if (here) dir1_->setCurrentItem(item);
  }
}

void frmImpfileDlg::ShowFiles() {
  const QSignalBlocker block(file1_);
  file1_->clear();
  file1_->addItems(form_.Files());
  // A negative FileIndex means no file is chosen, so no row is selected.
  if (form_.FileIndex() >= 0) file1_->setCurrentRow(form_.FileIndex());
  fileSpec_->setText(form_.PathBox());
}

void frmImpfileDlg::OpenClicked() {
  // The boxes the user typed in without an edit signal (a paste, a programmatic change).
  form_.SetPathBox(fileSpec_->text());
  form_.SetFactorBox(zoom_->text());
  form_.SetPlacement(alignment_->currentText());
  // When Open fails the dialog stays open, so the user can correct the path or factor.
  if (form_.Open()) QDialog::accept();
}

void frmImpfileDlg::reject() {
  // Escape and closing the window also reach reject, so the form is cancelled on every non-open
  // exit.
  form_.Cancel();
  QDialog::reject();
}

void frmImpfileDlg::Choose(ImpfileForm& form, QWidget* parent) {
  // The dialog lives on the stack, and exec blocks until it is accepted or rejected.
  frmImpfileDlg dialog(form, parent);
  dialog.exec();
}

}  // namespace ombreval::mainwindow

// The meta-object code of the header's classes, compiled with this file.
#include "moc_frmImpfileDlg.cpp"
