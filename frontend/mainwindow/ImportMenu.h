// The commands of "&Fichier" > "&Importer" that bring a network in from tables: under "Fichier
// &Texte" and "Fichier &Mif/Mid de MapInfo", the nodes ("Les &noeuds..."), the catchment
// centroids ("Les centroïdes des &BV...") and the collectors of each kind ("Les &collecteurs":
// "&Circulaires...", "Paramétriques fermés...", "Paramétriques ouverts..."). Each asks for the
// file, checks what must exist first, builds the table and column-map paths beside the chosen
// file and calls the importer of the tools room (tools/NetworkImport.h). Headless: the column-map
// dialog is shown through the opener the window gives.
#pragma once

#include "mainwindow/NetworkDocument.h"
#include "tools/ColumnMaps.h"

#include <QString>

#include <cstdint>
#include <functional>

namespace ombreval::mainwindow {

class ImportMenu {
 public:
  // The importers called, with (table, column map, separator); tests may replace them.
  using PointImporter = std::function<std::int32_t(const QString& table, const QString& map,
                                                   const QString& separator)>;
  using PipeImporter = std::function<std::int32_t(const QString& code, const QString& table,
                                                  const QString& map, const QString& separator)>;
  using MidCopier = std::function<std::int32_t(const QString& mid, const QString& copy)>;
  struct Importers {
    PointImporter nodes;
    PointImporter catchments;
    PipeImporter pipes;
    MidCopier midNodeCopy;
  };

  ImportMenu(NetworkDocument& document, tools::ColumnMapOpener opener);
  // The importers in use (the tools room's by default).
  Importers& Calls() { return importers_; }

  // Told true while an importer runs and false when it ends, and false again while its
  // column-map dialog is shown: the window holds the user's input to the canvas, menus and
  // toolbar off while the import lets it paint, so that no gesture lands in the import's edit.
  std::function<void(bool)> busy;

  // Source "MAPINFO" or "TXT".
  void ImportNodes(const QString& source);
  void ImportCatchments(const QString& source);
  // Code "CI", "PF" or "PO".
  void pImportCana(const QString& source, const QString& code);
  // Checks that the drawing holds nodes and asks for the collector file; true with its path, its
  // folder (without the last separator) and its base name (up to the first ".").
  bool pGetFicBase4Importation(const QString& source, QString& folder, QString& baseName,
                               QString& path);

 private:
  // The open dialog of a MapInfo ("MAPINFO") or text source; empty when nothing was chosen.
  QString AskFile(const QString& source, const QString& mifTitle, const QString& textTitle);
  bool NodesPresent(const QString& title, const QString& text);
  // The column-map dialog, shown with the user's input allowed.
  void ShowColumnMap(tools::ColumnMapKind kind);
  // Runs an importer with the user's input held off.
  std::int32_t Busy(const std::function<std::int32_t()>& importer);
  // Runs an importer through Busy; the number of elements of the kind it made.
  std::int32_t Made(int kind, const std::function<std::int32_t()>& importer);

  NetworkDocument& document_;
  tools::ColumnMapOpener opener_;
  Importers importers_;
  bool running_ = false;
};

}  // namespace ombreval::mainwindow
