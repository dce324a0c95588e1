// The copy of the data records of one kind (collector sections, Montana sets, design storms, rain
// events, scenarios) from the open network into another network file, headless: the target is
// loaded into a scratch canvas, each record is matched there by kind and `Id` (trimmed, any case)
// and overwritten tag by tag, or made; the target is then written whole (atomic) and the scratch
// canvas cleared. The open network and its file are never written.
// Headless: Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>
#include <QStringList>

namespace ombreval::rain {

class frmExportObjAlpha {
 public:
  // `network` is the open network (the main canvas), `scratch` the canvas the target is loaded
  // into.
  frmExportObjAlpha(core::ProgramContext& ctx, canvas::Canvas& network, canvas::Canvas& scratch);

  static QString Caption() { return QStringLiteral("Export de données alpha vers un autre Mtf"); }
  static QString BrowsePrompt() {
    return QStringLiteral("Double cliques ici pour parcourir les fichiers Mtf...");
  }
  // The command opens the window only on a network of two nodes at least; otherwise its box.
  static bool CanOpen(core::ProgramContext& ctx, canvas::Canvas& network);

  // The kinds the network holds, then the prompt item; the kind text becomes the first item.
  void pLoadItm2Combo();
  const QStringList& Items() const { return items_; }
  QString kindText;    // `cboTags`
  QString targetPath;  // `txtFicMtf`

  // Double click on the target field: the open dialog.
  void ChooseTarget();
  // `cmdGo`: true when the records were copied (the window then closes).
  bool Go();

 private:
  core::ProgramContext& ctx_;
  canvas::Canvas& network_;
  canvas::Canvas& scratch_;
  QStringList items_;
};

}  // namespace ombreval::rain
