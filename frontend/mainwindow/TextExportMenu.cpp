/*
 * Registers three export commands on the network document and runs them. Inflow and pipe exports
 * share one path. The kinds present on the canvas are written as lines to a temporary input file,
 * and the chooser is shown on the context's hand-over values. Only when the chooser leaves a
 * selection file does the user pick a destination folder. The model export then reads that
 * selection and writes a log, which is shown and then deleted along with the temporary files. The
 * node export skips the list and writes one file named after the export base name.
 */
#include "mainwindow/TextExportMenu.h"

#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/system/SystemServices.h"
#include "model/TextExports.h"
#include "network/TagQueries.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFile>

#include <span>

namespace ombreval::mainwindow {
namespace {

const QString kFolderTitle = QStringLiteral("Sélection du répertoire de destination");

// Pairs the kind code counted on the canvas with the line offered for it in the selection list.
struct Choice {
  int kind;
  const char* line;
};
constexpr Choice kInflowChoices[] = {{1, "BV : Centroïde de BV"},
                                     {3, "HYBV : Hydrogramme des BV"},
                                     {4, "HY : Hydrogramme synthétique"}};
constexpr Choice kPipeChoices[] = {{5, "CI : collecteur circulaire"},
                                   {6, "PF : collecteur fermé"},
                                   {7, "PO : collecteur ouvert"}};

// The folder of the work files: the program's own, else the working folder, else the network
// file's.
QString WorkFolder(core::ProgramContext& ctx) {
  const QString work = ctx.WorkFilesFolder();
  if (!work.trimmed().isEmpty()) return work;
  return core::SplitPathName(ctx.networkFile).folder;
}

}  // namespace

TextExportMenu::TextExportMenu(NetworkDocument& document, SelectionChooser chooser)
    : document_(document), chooser_(std::move(chooser)) {
  document_.AddCommand("MnuFi_Export_Txt_App", [this] { ExportInflows(); });
  document_.AddCommand("MnuFi_Export_Txt_Can", [this] { ExportPipes(); });
  document_.AddCommand("MnuFi_Export_Txt_Nod", [this] { ExportNodes(); });
}

void TextExportMenu::ExportInflows() { ExportKinds(true); }
void TextExportMenu::ExportPipes() { ExportKinds(false); }

void TextExportMenu::ExportKinds(bool inflows) {
  core::ProgramContext& ctx = document_.Context();
  canvas::Canvas& canvas = document_.Canvas();
  const QString work = WorkFolder(ctx);
  const QString input = work + QStringLiteral("/ExportApp_In.tmp");
  const QString selection = work + QStringLiteral("/ExportApp_Sel.tmp");
  const QString log = work + QStringLiteral("/ExportApp.msg");
  QStringList choices;
  // Only kinds with at least one element on the canvas are offered; with none, an empty list file
  // is still written and the chooser still runs.
  for (const Choice& c : inflows ? std::span<const Choice>(kInflowChoices)
                                 : std::span<const Choice>(kPipeChoices)) {
    if (network::CountElmByIname(canvas, c.kind) > 0) choices << QString::fromUtf8(c.line);
  }
  // The list closed without a choice leaves its files: quitting deletes them.
  for (const QString& path : {input, selection, log}) ctx.NoteTemporaryFile(path);
  // A failed write of the list warns and stops before the chooser is shown.
  if (!core::WriteTextFile(input, choices)) {
    ctx.ui().exclamation(QStringLiteral("écriture impossible du fichier ") + input);
    return;
  }
  QString folder;
  // An empty folder from the browser shows the list again, so the hand-over values are set afresh
  // on each turn before the chooser reads them.
  while (folder.isEmpty()) {
    ctx.handOver.path = input;
    ctx.handOver.status = selection;
    ctx.handOver.id = QStringLiteral("export");
    if (chooser_) chooser_();
    // Closed without a choice: nothing is written.
    if (!QFile::exists(selection)) return;
    folder = core::BrowseForFolder(ctx, kFolderTitle, QDir::currentPath());
  }
  // The chosen folder becomes the current directory, so the next browse starts from it.
  core::SetCurrentDir(folder);
  ctx.ui().showStatus(inflows ? QStringLiteral("export des apports en cours...")
                              : QStringLiteral("export des canalisations en cours..."));
  // The export fills failed and returns n; for example, n = 5 and failed = 2 give the status "2
  // fichiers sur 5 en échec."
  int failed = 0;
  const int n = inflows ? model::ExportTxtSingularites(canvas, ctx, selection, log, folder, &failed)
                        : model::ExportTxtCanalisations(canvas, ctx, selection, log, folder, &failed);
  model::AfficheFicTxt(ctx, inflows ? QStringLiteral("Export de données")
                                    : QStringLiteral("Export de canalisation"),
                       log);
  ctx.ui().showStatus(failed == 0 ? QStringLiteral("ok ") + QString::number(n) +
                                        QStringLiteral(" fichiers générés.")
                                  : QString::number(failed) + QStringLiteral(" fichiers sur ") +
                                        QString::number(n) + QStringLiteral(" en échec."));
  // The log is removed only after it has been shown, and all three work files go whether the
  // export succeeded or not.
  for (const QString& path : {log, input, selection}) {
    if (QFile::exists(path)) QFile::remove(path);
  }
}

void TextExportMenu::ExportNodes() {
  core::ProgramContext& ctx = document_.Context();
  const QString folder = core::BrowseForFolder(ctx, kFolderTitle, QDir::currentPath());
  // An empty folder from the browser cancels without writing anything.
  if (folder.isEmpty()) return;
  core::SetCurrentDir(folder);
  // For example, a folder "/out" and a base name "Reseau" give "/out/Reseau_Nod.txt".
  const QString path = folder + QStringLiteral("/") + model::ExportBaseName(ctx) +
                       QStringLiteral("_Nod.txt");
  ctx.ui().showStatus(QStringLiteral("export des noeuds en cours..."));
  bool failed = false;
  const std::int16_t n = model::ExportObjData2TxtFile(ctx, path, document_.Canvas(), 99, &failed);
  // A failure has shown its error box: no success message follows it.
  if (failed) return;
  const QString text = QStringLiteral("ok, ") + QString::number(n) +
                       QStringLiteral(" noeuds ont été regénérés dans le fichier \r") + path;
  ctx.ui().information(text, QStringLiteral("Export de noeuds en fichier"));
  ctx.ui().showStatus(text);
}

}  // namespace ombreval::mainwindow
