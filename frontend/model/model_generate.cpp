// model_generate <drawing> <folder>: writes the engines' input files of a drawing's active
// scenario into the folder, as the menu command "Génération du &modèle" does, and prints the run
// log. The drawing gives what the generation needs: the calibration (records Pt1 to Pt3 of kind
// 150), the active scenario (the marker of kind 112) and the drawing area (the page). Boxes go to
// the standard error stream. Exit status 0 after a complete generation.

#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "model/EngineRuns.h"
#include "model/GenModele.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace {

using namespace ombreval;

// The port of a console program: boxes and listings are printed, questions get no answer.
class ConsolePort final : public ui::UnattendedUserInterface {
 public:
  ui::MessageAnswer messageBox(const QString& text, const QString& title, ui::MessageIcon icon,
                               ui::MessageButtons buttons) override {
    std::fprintf(stderr, "%s : %s\n", qUtf8Printable(title),
                 qUtf8Printable(QString(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))));
    return UnattendedUserInterface::messageBox(text, title, icon, buttons);
  }
  void showListing(const QString& title, const QString& text) override {
    std::fprintf(stderr, "%s\n%s\n", qUtf8Printable(title), qUtf8Printable(text));
  }
};

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QStringList args = QCoreApplication::arguments();
  if (args.size() != 3) {
    std::fprintf(stderr, "usage: model_generate <dessin.mtf> <dossier>\n");
    return 2;
  }
  const QString drawing = args[1];
  const QString folder = QDir::cleanPath(QFileInfo(args[2]).absoluteFilePath());

  ConsolePort port;
  core::ProgramContext ctx(port);
  canvas::Canvas canvas;
  QString error;
  if (!model::OpenModelDrawing(canvas, ctx, drawing, &error)) {
    std::fprintf(stderr, "%s : %s\n", qUtf8Printable(drawing), qUtf8Printable(error));
    return 1;
  }
  ctx.workingFolder = folder;
  if (!QDir().mkpath(folder)) {
    std::fprintf(stderr, "%s : dossier impossible à créer\n", qUtf8Printable(folder));
    return 1;
  }

  // The folder taken as the menu command takes it: never written under a run going on there.
  const model::RunFolderTaken taken(ctx, folder);
  if (taken.Refused()) {
    std::fprintf(stderr, "%s\n", qUtf8Printable(taken.RefusalText()));
    return 1;
  }
  const QString model = ctx.activeScenarioId + QLatin1Char('_') + ctx.networkBaseName;
  const int result = model::GenModele(canvas, ctx, port, folder, model);
  QStringList log;
  if (core::ReadTextLines(folder + QLatin1Char('/') + core::TrimBlanks(model) + QStringLiteral(".msg"),
                          log)) {
    for (const QString& line : log) std::printf("%s\n", qUtf8Printable(line));
  }
  return result == 8 ? 0 : 1;
}
