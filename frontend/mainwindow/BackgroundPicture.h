// The plan behind the drawing: "&Fond de plan..." of "&Importer" lets the user choose a picture
// file in the dialog frmImpfileDlg, with its placement and a display factor, and shows it behind
// the main canvas's drawing. The picture belongs to the canvas's view, not to the network: it is
// not saved with the drawing. The display factor lives in the settings file ([Paramètres]
// "Facteur d'affichage"); the dialog starts again from the picture, the filter and the placement
// chosen last (handOver.path, handOver.status, view.backgroundMode of the context).
//
// Placement in drawing units: the picture covers its natural size at 15 drawing units to the
// pixel (one twip each, so that zoom 1 shows it pixel for pixel), its upper-left corner on the
// drawing's origin (placement 1) or its centre on the centre of the drawing area, 0 to
// view.drawExtentX by 0 to view.drawExtentY (placement 2); the display factor is the zoom at which
// the view first shows it, placed on it. A plan chosen again with another factor, or with the
// window laid out otherwise, therefore lies under the network exactly where it lay before.
//
// Headless: the form of the dialog is ImpfileForm; the window (frmImpfileDlg) only shows it.
#pragma once

#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"
#include "mainwindow/NetworkDocument.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <functional>
#include <vector>

namespace ombreval::mainwindow {

// The picture files a plan may be: their extensions in lower case.
const QStringList& BackgroundExtensions();

// The form of the dialog "Import d'un fichier fond  de plan".
class ImpfileForm {
 public:
  explicit ImpfileForm(core::ProgramContext& ctx) : ctx_(ctx) {}

  // The dialog's load: folder, placement, filter, file list and factor (see the .cpp).
  void Load();

  // --- What the window shows ------------------------------------------------------------------
  const QString& Folder() const { return folder_; }
  // The folder list: the folder's ancestors from the root, the folder itself, then its
  // subfolders, each with its depth for the indent.
  struct FolderEntry {
    QString label;
    QString path;
    int depth = 0;
  };
  std::vector<FolderEntry> FolderEntries() const;
  const QStringList& Files() const { return files_; }
  int FileIndex() const { return fileIndex_; }  // -1: none selected
  const QString& PathBox() const { return pathBox_; }
  const QStringList& Filters() const { return filters_; }
  const QString& Filter() const { return filter_; }
  const QStringList& Placements() const { return placements_; }
  const QString& Placement() const { return placement_; }
  const QString& FactorBox() const { return factorBox_; }

  // --- The user's changes ---------------------------------------------------------------------
  // The folder list moved to another folder; a folder that cannot be read leaves it where it was.
  void SetFolder(const QString& folder);
  void SetFilter(const QString& filter);
  void SetPlacement(const QString& placement) { placement_ = placement; }
  void SetFactorBox(const QString& text) { factorBox_ = text; }
  void SetPathBox(const QString& text) { pathBox_ = text; }
  // A click on a file: the path box takes the folder and the file's name.
  void ClickFile(int index);
  // "&Ouvrir": true when the dialog closes with the choice handed over; false, after the box of
  // an unsupported format, when it stays open.
  bool Open();
  // "&Annuler": no picture handed over.
  void Cancel();

  // The index (from 0) of the first file of the list equal to the name, case ignored; 0 when the
  // trimmed name is empty or not listed.
  std::int16_t p_getFile1LstIdx(const QString& name) const;

 private:
  void RefreshFileList();

  core::ProgramContext& ctx_;
  QString folder_;
  QString fileName_;
  QStringList files_;
  int fileIndex_ = -1;
  QString pathBox_;
  QStringList filters_;
  QString filter_;
  QStringList placements_;
  QString placement_;
  QString factorBox_;
};

// Shows the dialog modally on a fresh form; the window's or a test's.
using ImpfileDialog = std::function<void(ImpfileForm& form)>;

// Result of pFileImportExt when the picture could not be placed.
inline const QString kBackgroundError = QStringLiteral("erreur dans pFileImportExt");

// Lets the user choose a plan and places it behind the view's drawing. Returns the picture's
// path, empty when the dialog was cancelled, kBackgroundError when the picture could not be
// placed (after the box "Impossible de charger l'image <path>" when it could not be read; the
// view then keeps its former plan).
QString pFileImportExt(core::ProgramContext& ctx, canvasview::CanvasView& view,
                       const ImpfileDialog& dialog);

// Registers "MnuFi_Import_Fond" on the document: on success the status reads
// "Image de fond d'ecran : <path>"; a cancel or a failure leaves the status as it was.
void RegisterBackgroundCommand(NetworkDocument& document, ImpfileDialog dialog);

}  // namespace ombreval::mainwindow
