// The commands of "&Fichier" > "&Exporter" > "Fichier &Texte": the inflows ("Les &apports..."),
// the pipes ("Les &collecteurs...") and the nodes ("Les &noeuds...") written to text files of a
// folder the user picks (model/TextExports.h). The kinds are ticked in the selection list, which
// the window shows through the chooser. Headless.
#pragma once

#include "mainwindow/NetworkDocument.h"

#include <functional>

namespace ombreval::mainwindow {

class TextExportMenu {
 public:
  // Shows the selection list modally on the context's hand-over values (input file, output file,
  // mode); the output file exists afterwards only when the user validated a choice.
  using SelectionChooser = std::function<void()>;

  TextExportMenu(NetworkDocument& document, SelectionChooser chooser);

  void ExportInflows();
  void ExportPipes();
  void ExportNodes();

 private:
  void ExportKinds(bool inflows);

  NetworkDocument& document_;
  SelectionChooser chooser_;
};

}  // namespace ombreval::mainwindow
