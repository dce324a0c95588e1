/*
 * Turns the import menu's commands into imports of nodes, catchments and pipes from text or
 * MapInfo files into the document's canvas. The constructor binds importer functions to the
 * document's context and canvas, then registers the commands. Each import asks for a file and
 * derives the table and ".Fld" map paths from its folder and base name. It then runs the importer
 * through Made, refreshes the view and reports how many elements were made. Catchment and pipe
 * imports stop unless the canvas already holds nodes. While an import runs, ShowColumnMap lowers
 * the busy signal around the column-map opener.
 */
#include "mainwindow/ImportMenu.h"

#include "core/files/FileDialogs.h"
#include "core/files/PathUtilities.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/TagQueries.h"
#include "network/kinds.h"
#include "platform/ui/UserInterface.h"
#include "tools/NetworkImport.h"

#include <QDir>

#include <algorithm>

namespace ombreval::mainwindow {

namespace {

// The source tag that selects the MapInfo path; any other source string is handled as a text file.
const QString kMapInfo = QStringLiteral("MAPINFO");
const QString kMifFilter = QStringLiteral("fichier mif|*.mif");
const QString kTextFilter = QStringLiteral("fichier txt|*.txt|fichier dat|*.dat|tout|*.*");

// Adds a slash only when the folder lacks a trailing one: "/d" and "/d/" with "a.Mid" both give
// "/d/a.Mid", and an empty folder gives "/a.Mid".
QString Join(const QString& folder, const QString& name) {
  return folder.endsWith(QLatin1Char('/')) ? folder + name : folder + QLatin1Char('/') + name;
}

}  // namespace

// The importers capture references to the document's context and canvas, so they stay valid only
// as long as the document does. The text importers get a callback that routes their column-map
// requests to ShowColumnMap.
ImportMenu::ImportMenu(NetworkDocument& document, tools::ColumnMapOpener opener)
    : document_(document), opener_(std::move(opener)) {
  core::ProgramContext& ctx = document_.Context();
  canvas::Canvas& canvas = document_.Canvas();
  importers_.nodes = [this, &ctx, &canvas](const QString& table, const QString& map,
                                           const QString& separator) {
    return tools::imp_GenNod_TxtFile2Md(ctx, canvas, table, map, separator, [this](tools::ColumnMapKind kind) { ShowColumnMap(kind); });
  };
  importers_.catchments = [this, &ctx, &canvas](const QString& table, const QString& map,
                                                const QString& separator) {
    return tools::imp_GenBv_TxtFile2Md(ctx, canvas, table, map, separator, [this](tools::ColumnMapKind kind) { ShowColumnMap(kind); });
  };
  importers_.pipes = [this, &ctx, &canvas](const QString& code, const QString& table,
                                           const QString& map, const QString& separator) {
    return tools::imp_GenCana_TxtFile2Md(ctx, canvas, code, table, map, separator, [this](tools::ColumnMapKind kind) { ShowColumnMap(kind); });
  };
  // A zero result from this copy is taken as failure by ImportNodes, which then stops.
  importers_.midNodeCopy = [&ctx](const QString& mid, const QString& copy) {
    return tools::imp_GenNod_MidFile2TxtFile(ctx, mid, copy);
  };

  const QString txt = QStringLiteral("TXT");
  document_.AddCommand("MnuFi_Import_Txt_Nod", [this, txt] { ImportNodes(txt); });
  document_.AddCommand("MnuFi_Import_Mif_Nod", [this] { ImportNodes(kMapInfo); });
  document_.AddCommand("MnuFi_Import_Txt_BV", [this, txt] { ImportCatchments(txt); });
  document_.AddCommand("MnuFi_Import_Mif_BV", [this] { ImportCatchments(kMapInfo); });
  // Registers a text and a MapInfo command for each pipe code, named by appending the code, e.g.
  // "MnuFi_Import_Mif_PF". With the four node and catchment commands, that makes ten.
  for (const char* code : {"CI", "PF", "PO"}) {
    const QString c = QString::fromLatin1(code);
    document_.AddCommand(std::string("MnuFi_Import_Txt_") + code,
                         [this, txt, c] { pImportCana(txt, c); });
    document_.AddCommand(std::string("MnuFi_Import_Mif_") + code,
                         [this, c] { pImportCana(kMapInfo, c); });
  }
}

// A MapInfo source gets the mif title, filter, extension and pattern, and any other source gets
// the text ones. Every caller treats an empty result as nothing chosen and ends the import.
QString ImportMenu::AskFile(const QString& source, const QString& mifTitle,
                            const QString& textTitle) {
  core::ProgramContext& ctx = document_.Context();
  const bool mif = source == kMapInfo;
  return core::ShowOpenFileDialog(ctx, mif ? mifTitle : textTitle, mif ? kMifFilter : kTextFilter,
                                  mif ? QStringLiteral("mif") : QStringLiteral("txt"),
                                  mif ? QStringLiteral("*.mif") : QStringLiteral("*.txt"));
}

// Inside Busy, the busy signal is switched off while the opener shows its window and switched back
// on afterwards, so the import resumes in the busy state. Outside Busy, only the opener runs.
void ImportMenu::ShowColumnMap(tools::ColumnMapKind kind) {
  if (running_ && busy) busy(false);
  if (opener_) opener_(kind);
  if (running_ && busy) busy(true);
}

// The guard sets running_ and signals busy on entry, and its destructor clears both. The reset
// therefore happens even if the importer throws, and the importer's result is passed back
// unchanged.
std::int32_t ImportMenu::Busy(const std::function<std::int32_t()>& importer) {
  struct Guard {
    ImportMenu& menu;
    explicit Guard(ImportMenu& m) : menu(m) {
      menu.running_ = true;
      if (menu.busy) menu.busy(true);
    }
    ~Guard() {
      menu.running_ = false;
      if (menu.busy) menu.busy(false);
    }
  } guard(*this);
  return importer();
}

// The importer's own return value is dropped. For example, 12 elements of the kind before and 15
// after gives 3, and a drop in the count is clamped to 0.
std::int32_t ImportMenu::Made(int kind, const std::function<std::int32_t()>& importer) {
  // The status line counts the elements the import made, not the lines it read: a line refused
  // is no element of the network.
  canvas::Canvas& canvas = document_.Canvas();
  const std::int32_t before = network::CountElmByIname(canvas, kind);
  Busy(importer);
  return std::max(network::CountElmByIname(canvas, kind) - before, 0);
}

// Shows the given message and returns false when the canvas has no node. Otherwise it returns true
// without asking anything.
bool ImportMenu::NodesPresent(const QString& title, const QString& text) {
  core::ProgramContext& ctx = document_.Context();
  if (network::nbNodInCont(ctx, document_.Canvas()) > 0) return true;
  ctx.ui().information(text, title);
  return false;
}

void ImportMenu::ImportNodes(const QString& source) {
  core::ProgramContext& ctx = document_.Context();
  canvas::Canvas& canvas = document_.Canvas();
  const bool mif = source == kMapInfo;
  const QString chosen =
      AskFile(source,
              QStringLiteral("Charger un fichier Mapinfo Mif contenant des symboles (points, "
                             "noeuds, ...)"),
              QStringLiteral("Charger un fichier texte contenant des noeuds à importer"));
  if (chosen.isEmpty()) return;
  const core::PathParts parts = core::SplitPathName(chosen);
  // For MapInfo the table is the sibling ".Mid" of the chosen file, e.g. "/d/net.mif" gives
  // "/d/net.Mid". A text file is its own table.
  const QString table = mif ? Join(parts.folder, parts.baseName + QStringLiteral(".Mid")) : chosen;
  if (mif) {
    // The blank-separated copy is our own work file: it goes into the program's own work
    // folder, never over a file beside the user's tables or network.
    const QString own = ctx.WorkFilesFolder();
    // A blank work folder setting falls back to the system temp folder.
    const QString work = own.trimmed().isEmpty() ? QDir::tempPath() : own;
    if (importers_.midNodeCopy(table, Join(work, parts.baseName + QStringLiteral(".Txt"))) == 0) {
      return;
    }
  }
  // Without a "15" element the user is asked, with "1" offered as the default. Only an answer of
  // "2" after trimming goes on, so "1", any other text or a cancel ends the import.
  QString choice = QStringLiteral("2");
  if (!network::ElementExists(canvas, "15")) {
    const QString lf = QStringLiteral("\n");
    const QString prompt = QStringLiteral("L' espace de travail n'est pas calé.") + lf + lf +
                           QStringLiteral("Vous pouvez") + lf +
                           QStringLiteral("1: importer un fond de plan puis définir le calage.") +
                           lf +
                           QStringLiteral("2: ne pas définir le calage, auquel cas les coordonnées") +
                           lf + QStringLiteral("    seront relatives.") + lf;
    const std::optional<QString> answer =
        ctx.ui().askText(prompt, QStringLiteral("Import des noeuds"), QStringLiteral("1"));
    choice = answer ? answer->trimmed() : QString();
  }
  if (choice != QStringLiteral("2")) return;
  // The column map is always read from the ".Fld" file beside the chosen file, whatever the
  // source.
  const QString map = Join(parts.folder, parts.baseName + QStringLiteral(".Fld"));
  document_.Status(QStringLiteral("Importation des NOD en cours..."));
  // MapInfo tables are split on commas and text tables on blanks.
  const std::int32_t n = Made(network::kind::kNOD, [&] {
    return importers_.nodes(table, map, mif ? QStringLiteral(",") : QStringLiteral(" "));
  });
  view::RefreshCanvas(document_.View());
  view::ZoomAll(ctx, document_.View());
  // The zoom on the network's bounds leaves the outer symbols half cut at the window's edge.
  document_.FrameNetworkIfCut();
  document_.pMnuManager();
  document_.Status(QStringLiteral("ok ") + QString::number(n) +
                   QStringLiteral(" NOD ont été importés."));
}

void ImportMenu::ImportCatchments(const QString& source) {
  const QString lf = QStringLiteral("\n");
  // The same check guards pipe imports, so nodes must be imported before either of these.
  if (!NodesPresent(QStringLiteral("Import de BV"),
                    QStringLiteral("La présence de noeuds est obligatoire.") + lf + lf +
                        QStringLiteral("Vous devez d'abord importer les noeuds.") + lf +
                        QStringLiteral("Il s'agit des noeuds du même réseau que les BV"))) {
    return;
  }
  const bool mif = source == kMapInfo;
  const QString chosen =
      AskFile(source, QStringLiteral("Charger un fichier Mapinfo Mif contenant les centroïdes des BV"),
              QStringLiteral("Charger un fichier texte contenant les centroïdes des BV"));
  if (chosen.isEmpty()) return;
  const core::PathParts parts = core::SplitPathName(chosen);
  const QString table = mif ? Join(parts.folder, parts.baseName + QStringLiteral(".Mid")) : chosen;
  // Catchments read the ".Mid" table directly; unlike nodes, no work copy is made.
  const QString map = Join(parts.folder, parts.baseName + QStringLiteral(".Fld"));
  document_.Status(QStringLiteral("Importation de BV en cours..."));
  const std::int32_t n = Made(network::kind::kBV, [&] {
    return importers_.catchments(table, map, mif ? QStringLiteral(",") : QStringLiteral(" "));
  });
  view::RefreshCanvas(document_.View());
  // Centroids may lie beyond the nodes' extent: the view takes them in.
  document_.FrameNetworkIfCut();
  document_.Status(QStringLiteral("ok ") + QString::number(n) +
                   QStringLiteral(" BV ont été importés."));
}

// The three out parameters are written only when it returns true; on a refused check or an empty
// choice they keep their old values.
bool ImportMenu::pGetFicBase4Importation(const QString& source, QString& folder,
                                         QString& baseName, QString& path) {
  const QString lf = QStringLiteral("\n");
  if (!NodesPresent(QStringLiteral("Import de canalisations"),
                    QStringLiteral("La présence de noeuds est obligatoire.") + lf + lf +
                        QStringLiteral("Vous devez d'abord importer les noeuds.") + lf +
                        QStringLiteral("Il s'agit des noeuds portant les mêmes Identifiants que") +
                        lf +
                        QStringLiteral("ceux des collecteurs que vous désirez importer."))) {
    return false;
  }
  const QString chosen = AskFile(
      source,
      QStringLiteral(
          "Charger un fichier Mif des canalisations reliant les noeuds venant d'être importés"),
      QStringLiteral("Charger un fichier texte contenant des collecteurs"));
  if (chosen.isEmpty()) return false;
  const core::PathParts parts = core::SplitPathName(chosen);
  path = chosen;
  folder = parts.folder;
  baseName = parts.baseName;
  return true;
}

void ImportMenu::pImportCana(const QString& source, const QString& code) {
  QString folder;
  QString baseName;
  QString path;
  if (!pGetFicBase4Importation(source, folder, baseName, path)) return;
  const bool mif = source == kMapInfo;
  // Pipes look for the ".MID" spelling of the table beside the chosen file.
  const QString table = mif ? Join(folder, baseName + QStringLiteral(".MID")) : path;
  const QString map = Join(folder, baseName + QStringLiteral(".Fld"));
  document_.Status(QStringLiteral("Importation des ") + code);
  // "CI" counts kCAC elements and "PF" counts kCAF, and any other code counts kCAO.
  const int kind = code == QStringLiteral("CI")   ? network::kind::kCAC
                   : code == QStringLiteral("PF") ? network::kind::kCAF
                                                  : network::kind::kCAO;
  const std::int32_t n = Made(kind, [&] {
    return importers_.pipes(code, table, map, mif ? QStringLiteral(",") : QStringLiteral(" "));
  });
  view::RefreshCanvas(document_.View());
  document_.Status(QStringLiteral("ok ") + QString::number(n) + QStringLiteral(" ") + code +
                   QStringLiteral(" ont été importés."));
}

}  // namespace ombreval::mainwindow
