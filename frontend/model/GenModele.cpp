#include "model/GenModele.h"

#include "canvas/drawing_file.h"
#include "system_causes.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "model/EngineRuns.h"
#include "model/ModelMark.h"
#include "model/ModelSession.h"
#include "model/ModelWriters.h"
#include "model/RunFolderAccess.h"
#include "network/CoordinateTransform.h"
#include "network/TrappedError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cmath>
#include <exception>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>

namespace ombreval::model {

namespace {

// The names, in upper case, of the files a model puts in the run folder: "<model name>" and each
// model extension, "scenario.nom" and the run log "<model name>.msg".
QStringList PlacedNames(const QString& modelName) {
  QStringList names;
  for (const char* extension : kModelExtensions) {
    names << (modelName + QString::fromLatin1(extension)).toUpper();
  }
  return names << QStringLiteral("SCENARIO.NOM") << (modelName + QStringLiteral(".msg")).toUpper();
}

// Deletes the files of the folder that bear one of those names, whatever their letter case.
void DeletePlacedFiles(const QString& folder, const QString& modelName) {
  const QStringList names = PlacedNames(modelName);
  const QDir dir(folder);
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (names.contains(entry.toUpper())) QFile::remove(dir.filePath(entry));
  }
}

// The folder inside the run folder where a generation writes its files before putting them in
// place. Its name bears a mark no user's folder has; it holds nothing but the model's files.
QString AsideFolderName(const QString& modelName) {
  return QStringLiteral(".ombreval-modele-") + modelName;
}
QString AsideFolder(const QString& runFolder, const QString& modelName) {
  return runFolder + QLatin1Char('/') + AsideFolderName(modelName);
}

// The folder inside the one aside where the earlier model waits while the new one takes its
// place.
QString EarlierFolder(const QString& aside) { return aside + QStringLiteral("/avant"); }

std::filesystem::path LocalPath(const QString& path) {
  return std::filesystem::path(QFile::encodeName(path).toStdString());
}

// Creates the folder, or finds it there; false with the system's cause.
bool CreateFolder(const QString& folder, QString& cause) {
  std::error_code error;
  std::filesystem::create_directory(LocalPath(folder), error);
  if (!error) return true;
  cause = QString::fromStdString(system_cause(error.value()));
  return false;
}

// Renames a file, replacing what is there; false with the system's cause.
bool MoveFile(const QString& from, const QString& to, QString& cause) {
  std::error_code error;
  std::filesystem::rename(LocalPath(from), LocalPath(to), error);
  if (!error) return true;
  cause = QString::fromStdString(system_cause(error.value()));
  return false;
}

}  // namespace

std::optional<PlaceFailure> PutModelInPlace(const QString& aside, const QString& folder,
                                            const QString& modelName, const FileMove& move) {
  const FileMove& moveFile = move ? move : FileMove(MoveFile);
  const auto extensionOf = [&](const QString& name) {
    for (const char* extension : kModelExtensions) {
      if (name.toUpper() == (modelName + QString::fromLatin1(extension)).toUpper()) {
        return QString::fromLatin1(extension);
      }
    }
    return QString();
  };
  const QStringList names = PlacedNames(modelName);
  QStringList earlier;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::Hidden |
                                                           QDir::System | QDir::NoDotAndDotDot)) {
    if (!names.contains(entry.fileName().toUpper())) continue;
    if (!entry.isFile() || entry.isSymLink()) {
      return PlaceFailure{entry.fileName(), extensionOf(entry.fileName()),
                          entry.isDir() ? QString::fromStdString(system_cause(EISDIR))
                                        : QStringLiteral("ce n'est pas un fichier")};
    }
    earlier << entry.fileName();
  }
  const QString kept = EarlierFolder(aside);
  QString cause;
  if (!CreateFolder(kept, cause)) return PlaceFailure{QString(), QString(), cause};
  QStringList moved;
  const auto bringBack = [&] {
    QString ignored;
    for (const QString& name : moved) {
      moveFile(kept + QLatin1Char('/') + name, folder + QLatin1Char('/') + name, ignored);
    }
  };
  for (const QString& name : earlier) {
    if (!moveFile(folder + QLatin1Char('/') + name, kept + QLatin1Char('/') + name, cause)) {
      bringBack();
      return PlaceFailure{name, extensionOf(name), cause};
    }
    moved << name;
  }
  QStringList placed;
  for (const QString& name : QDir(aside).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (!names.contains(name.toUpper())) continue;
    if (!moveFile(aside + QLatin1Char('/') + name, folder + QLatin1Char('/') + name, cause)) {
      for (const QString& done : placed) QFile::remove(folder + QLatin1Char('/') + done);
      bringBack();
      return PlaceFailure{name, extensionOf(name), cause};
    }
    placed << name;
  }
  return std::nullopt;
}

namespace {

// Takes the folder aside away with the files of the model it still holds.
void ClearAside(const QString& aside, const QString& modelName) {
  DeletePlacedFiles(EarlierFolder(aside), modelName);
  QDir(aside).rmdir(EarlierFolder(aside));
  DeletePlacedFiles(aside, modelName);
  QDir(aside).rmdir(aside);
}

// Clears the folder aside whatever the outcome.
class AsideCleanUp {
 public:
  AsideCleanUp(QString runFolder, QString modelName)
      : aside_(AsideFolder(runFolder, modelName)), modelName_(std::move(modelName)) {}
  ~AsideCleanUp() { ClearAside(aside_, modelName_); }
  AsideCleanUp(const AsideCleanUp&) = delete;
  AsideCleanUp& operator=(const AsideCleanUp&) = delete;

 private:
  QString aside_;
  QString modelName_;
};

// "écriture impossible dans le dossier <folder> (<cause>)".
QString FolderFailure(const QString& folder, const QString& cause) {
  return QStringLiteral("écriture impossible dans le dossier ") + folder + QStringLiteral(" (") +
         cause + QLatin1Char(')');
}

// Faults shown in the box; the run log lists them all.
constexpr int kShownFaults = 12;

// The run log's first lines.
QStringList RunLogHeading(const QString& modelName) {
  return {QStringLiteral("<<< Début du traitement >>>"), QString(),
          QStringLiteral("Fichiers mis en oeuvre pour le modèle ") + modelName +
              QStringLiteral(" :"),
          QString()};
}

// The files of its own that a generation and its runs replace in the run folder, the run log
// first: the run log, the model, "scenario.nom" and the mark the runs write. The engines' files,
// the earlier results among them, are looked at from the engines' own list (FindWriteObstacle).
QStringList ChangedNames(const QString& modelName) {
  QStringList names{modelName + QStringLiteral(".msg")};
  for (const char* extension : kModelExtensions) names << modelName + QString::fromLatin1(extension);
  return names << modelName + kModelMarkExtension << QStringLiteral("scenario.nom");
}

// The results of an earlier run go once the run log is written, named last in it under the run
// folder's own path (`shownFolder`, where `runFolder` is the path through its descriptor).
void RemoveEarlierResultsAfter(const QString& log, const QString& runFolder, const QString& name,
                               const QString& shownFolder) {
  QStringList removed;
  for (const QString& path : RemoveEarlierResults(runFolder, name)) {
    removed << ShownPath(path, runFolder, shownFolder);
  }
  if (!removed.isEmpty()) core::AppendTextLines(log, EarlierResultsNote(removed));
}

QString Describe(const std::exception& failure) {
  if (const auto* error = dynamic_cast<const core::OmbrevalError*>(&failure)) {
    return error->description();
  }
  return QString::fromUtf8(failure.what());
}

}  // namespace

bool WriteStoppedRunLog(const QString& runFolder, const QString& modelName,
                        const QStringList& why, QString& failure) {
  const QString name = core::TrimBlanks(modelName);
  const QString log = runFolder + QLatin1Char('/') + name + QStringLiteral(".msg");
  // The run log and the results it replaces change together or not at all.
  QStringList names{name + QStringLiteral(".msg")};
  names << EarlierResultNames(name);
  if (const std::optional<WriteObstacle> obstacle = FindWriteObstacle(runFolder, names)) {
    failure = WriteObstacleText(*obstacle);
    return false;
  }
  QString cause;
  if (!core::WriteRunFile(log, RunLogHeading(modelName) + why + QStringList{kGenerationStopped},
                          &cause)) {
    failure = ModelWriteFailure::Text(log, cause);
    return false;
  }
  RemoveEarlierResultsAfter(log, runFolder, name, runFolder);
  return true;
}

bool IsValidModelName(const QString& name) {
  if (name.isEmpty() || name.startsWith(QLatin1Char('-')) || name.startsWith(QLatin1Char('.')) ||
      name.startsWith(QLatin1Char(' ')) || name.endsWith(QLatin1Char(' '))) {
    return false;
  }
  for (const QChar c : name) {
    const char16_t u = c.unicode();
    if ((u >= '0' && u <= '9') || u == '_' || u == '-' || u == ' ') continue;
    // A letter, accented or not, that the engines' code page holds.
    if (!c.isLetter() || core::EncodeWindows1252(QString(c)) == QByteArrayLiteral("?")) {
      return false;
    }
  }
  return true;
}

QString InvalidNameMessage(NamedThing thing) {
  return (thing == NamedThing::Scenario ? QStringLiteral("Le nom du scénario")
                                        : QStringLiteral("Le nom du réseau")) +
         QStringLiteral(" ne doit contenir que des lettres, des chiffres, des espaces, '_' et "
                        "'-', et ne pas commencer par '-'.");
}

bool OpenModelDrawing(canvas::Canvas& canvas, core::ProgramContext& ctx, const QString& path,
                      QString* error) {
  try {
    const QString found = core::ResolveExistingPath(path);
    canvas::ReadDrawingFile(canvas, (found.isEmpty() ? path : found).toStdString(),
                            canvas::LoadMode::Replace);
  } catch (const std::exception& failure) {
    if (error != nullptr) *error = QString::fromUtf8(failure.what());
    return false;
  }
  const canvas::Rect area = canvas.Page().area;
  ctx.view.drawExtentX = area.right - area.left;
  ctx.view.drawExtentY = area.bottom - area.top;
  network::RealPoints real{};
  network::DrawingPoints logical{};
  if (!(network::GetPtsCalage(canvas, real, logical) &&
        network::CalageFromPts(ctx.calibration, real, logical))) {
    network::InitCalageDefaut(ctx);
  }
  ctx.activeScenarioId.clear();
  for (const canvas::Handle h : canvas.FindAllByTag("iName", "112")) {
    const std::optional<std::string_view> id = canvas.Find(h)->FindTag("Id");
    if (id.has_value()) ctx.activeScenarioId = core::TrimBlanks(QString::fromUtf8(*id));
    break;
  }
  ctx.networkFile = path;
  ctx.networkBaseName = core::SplitPathName(path).baseName;
  return true;
}

QString NetworkSharingRunFiles(const QString& networkFile) {
  if (networkFile.trimmed().isEmpty()) return {};
  const QFileInfo network(networkFile);
  const QString baseName = core::SplitPathName(networkFile).baseName;
  QStringList others;
  for (const QFileInfo& entry : network.absoluteDir().entryInfoList(QDir::Files | QDir::Hidden)) {
    const QString name = entry.fileName();
    if (name == network.fileName() || !name.endsWith(QStringLiteral(".mtf"), Qt::CaseInsensitive)) {
      continue;
    }
    if (core::SplitPathName(entry.filePath()).baseName.compare(baseName, Qt::CaseInsensitive) == 0) {
      others << entry.fileName();
    }
  }
  others.sort();
  return others.value(0);
}

QString SharedRunFilesMessage(const QString& networkFile, const QString& other) {
  return QStringLiteral("Les réseaux ") + QFileInfo(networkFile).fileName() +
         QStringLiteral(" et ") + other +
         QStringLiteral(" du même dossier partageraient leurs fichiers de calcul : leurs noms ne "
                        "diffèrent qu'après le premier point.\n\nRenommez l'un des deux réseaux "
                        "puis réessayez.");
}

int GenModele(canvas::Canvas& canvas, core::ProgramContext& ctx, ui::UserInterface& port,
              const QString& runFolder, const QString& modelName) {
  const QString name = core::TrimBlanks(modelName);
  // The mark kept of an earlier generation is no more known to be the drawing's model.
  ctx.knownModelMark = {};
  if (name.isEmpty()) {
    port.plain(QStringLiteral("nom de fichier du réseau inconnu."));
    return 0;
  }
  if (!IsValidModelName(name)) {
    port.plain(QStringLiteral("Nom de modèle incorrect : ") + name);
    return 0;
  }
  const QString log = runFolder + QLatin1Char('/') + name + QStringLiteral(".msg");
  // Every file is reached through the folder held (its lock's descriptor): renamed meanwhile, it
  // is followed, and a folder put at its former path is left as it stands. Paths are said under
  // the run folder's own.
  const QString held = HeldFolderPath(runFolder, ctx.runFolderLock);
  const QString logAt = held + QLatin1Char('/') + name + QStringLiteral(".msg");
  // Nothing of the run folder changes unless all that the generation and its runs change there
  // can be: a file another user's run left, read-only, or that the folder's sticky bit keeps to
  // its owner is named, with its owner and why, before anything is written or removed.
  if (std::optional<WriteObstacle> obstacle = FindWriteObstacle(
          held, ChangedNames(name), {AsideFolderName(name)}, name, ctx.runFolderLock)) {
    obstacle->path = obstacle->runFolder ? runFolder : ShownPath(obstacle->path, held, runFolder);
    port.exclamation(WriteObstacleText(*obstacle));
    return 0;
  }
  // The model and its run log are written aside, in a folder of their own inside the run folder,
  // and put in place whole once complete: a generation that stops leaves the earlier model in the
  // run folder, and only its run log says why. The results of an earlier run, of another drawing
  // or of this one as it was, go once the run log is written, named last in it. The files an
  // interrupted generation left aside go first.
  const QString aside = AsideFolder(held, name);
  ClearAside(aside, name);
  const AsideCleanUp cleanUp(held, name);
  QString cause;
  if (!CreateFolder(aside, cause)) {
    port.exclamation(FolderFailure(runFolder, cause));
    return 0;
  }
  // The run log of a generation that stopped, in place of the earlier one: its heading, then
  // `lines`. False, after a box, when it cannot be written: the run folder holds what it held.
  const auto writeStoppedLog = [&](const QStringList& lines) {
    if (!core::WriteRunFile(logAt, RunLogHeading(modelName) + lines, &cause)) {
      port.exclamation(ModelWriteFailure::Text(log, cause));
      return false;
    }
    RemoveEarlierResultsAfter(logAt, held, name, runFolder);
    return true;
  };
  ModelSession session(canvas, ctx, port, aside, name);
  // The paths the run log lists: the run folder's, where the files go.
  const auto listed = [&](const QString& extension) {
    return runFolder + QLatin1Char('/') + name + extension;
  };

  // The faults the engines must not be given: the box names them, nothing more is written.
  const auto refuse = [&](const QStringList& faults) {
    port.messageBox(QStringLiteral("Le modèle ne peut pas être généré :\n\n") +
                        QStringList(faults.mid(0, kShownFaults)).join(QLatin1Char('\n')) +
                        (faults.size() > kShownFaults
                             ? QStringLiteral("\n... (") + QString::number(faults.size()) +
                                   QStringLiteral(" défauts, voir le journal)")
                             : QString()),
                    QStringLiteral("Contrôle de cohérence"), ui::MessageIcon::Information,
                    ui::MessageButtons::Ok);
  };
  // A scenario naming no rain the network holds would give the runoff engine an empty rain
  // file, which it stops on: refused here, naming the scenario and its rain.
  if (const QStringList faults =
          CheckModelData(canvas) + ScenarioRainFaults(canvas, ctx.activeScenarioId);
      !faults.isEmpty()) {
    refuse(faults);
    return writeStoppedLog(faults + QStringList{kGenerationStopped}) ? 1 : 0;
  }

  // A writer that returns false has shown its box and written nothing.
  struct Step {
    const char* extension;
    std::function<bool(ModelSession&, const QString&)> writer;
    // An error in the element list or data is shown and the generation goes on, but the
    // generation has failed: the engines are not run on a model without it.
    const char* reportedAs = nullptr;
  };
  const Step steps[] = {
      {".NOD", [](ModelSession& s, const QString& p) { GenFicNod(s, p); return true; }},
      {".GEN", [](ModelSession& s, const QString& p) { return GenFicGen(s, p); }},
      {".LI1", [](ModelSession& s, const QString& p) { GenFicLi1(s, p); return true; }, "GenFicLi1"},
      {".LI2", [](ModelSession& s, const QString& p) { GenFicLi2(s, p); return true; }, "GenFicLi2"},
      {".BRN", [](ModelSession& s, const QString& p) { GenFicBrn(s, p); return true; }},
      {".SEC", [](ModelSession& s, const QString& p) { GenFicSec(s, p); return true; }},
      {".APP", [](ModelSession& s, const QString& p) { GenFicApp(s, p); return true; }},
      {".PLU", [](ModelSession& s, const QString& p) { return GenFicPlu(s, p) == 1; }},
  };

  int step = 1;
  int failedStep = 0;
  QStringList failures;
  QStringList written;
  std::map<QString, int> stepOf;  // the step of each file, ".Scn" with ".PLU"
  // Ends the generation at the current step: the files written aside go, and the run log names
  // what failed (0 when it cannot: the earlier run log is not this generation's).
  const auto stop = [&](const QStringList& lines) {
    port.showProgress(0);
    return writeStoppedLog(session.notes + QStringList{QString()} + failures + lines +
                           QStringList{kGenerationStopped})
               ? step
               : 0;
  };
  // A step that failed: the run log names the file, then the generation stops, or goes on when
  // the writer reports its own failures. Empty when it goes on.
  const auto failed = [&](const std::exception& failure, const Step& s,
                          const QString& path) -> std::optional<int> {
    failures << path + QStringLiteral(" : ") + Describe(failure);
    if (s.reportedAs == nullptr) return stop({});
    network::ReportTrappedError(ctx, failure, s.reportedAs);
    if (failedStep == 0) failedStep = step;
    if (QString::fromLatin1(s.extension) != QStringLiteral(".LI2")) ++step;
    return std::nullopt;
  };
  // A file that could not be written: a box names it, as the run folder would hold it, and why.
  const auto unwritten = [&](const QString& path, const QString& why) {
    const QString text = ModelWriteFailure::Text(path, why);
    failures << path + QStringLiteral(" : ") + text;
    port.exclamation(text);
  };
  for (const Step& s : steps) {
    const QString extension = QString::fromLatin1(s.extension);
    // ".LI2" and ".BRN" share step 4: the gauge does not move between them.
    if (extension != QStringLiteral(".BRN")) {
      port.showProgress(static_cast<int>(std::nearbyint(step * 100.0 / 8.0)));
    }
    const QString path = listed(extension);
    stepOf[extension] = step;
    try {
      if (!s.writer(session, session.FilePath(extension))) {
        return stop(QStringList{path + QStringLiteral(" : non écrit")} + session.refusal);
      }
    } catch (const ModelRefusal& refusal) {
      refuse(refusal.lines());
      return stop(QStringList{path + QStringLiteral(" : non écrit")} + refusal.lines());
    } catch (const ModelWriteFailure& failure) {
      if (s.reportedAs == nullptr) {
        unwritten(path, failure.cause());
        return stop({});
      }
      // Named as the run folder would hold it, not as written aside.
      if (const auto stopped = failed(ModelWriteFailure(path, failure.cause()), s, path)) {
        return *stopped;
      }
      continue;
    } catch (const std::exception& failure) {
      if (const auto stopped = failed(failure, s, path)) return *stopped;
      continue;
    }
    written << path;
    if (extension != QStringLiteral(".LI2")) ++step;
  }
  port.showProgress(100);
  if (failedStep != 0) {
    step = failedStep;
    return stop({});
  }
  // The model's mark, kept for the result views of this drawing (ModelMark.h); the runs, not the
  // generation, write it beside the results they make.
  const QString mark = ModelMark(aside, name);
  // The engines' choice of model goes with the model.
  if (!core::WriteRunFile(aside + QStringLiteral("/scenario.nom"), {name}, &cause)) {
    unwritten(runFolder + QStringLiteral("/scenario.nom"), cause);
    step = stepOf[QStringLiteral(".PLU")];
    return stop({});
  }
  // The run log goes in place with the model.
  if (!core::WriteRunFile(aside + QLatin1Char('/') + name + QStringLiteral(".msg"),
                          RunLogHeading(modelName) + written + QStringList{QString()} +
                              session.notes,
                          &cause)) {
    unwritten(log, cause);
    step = stepOf[QStringLiteral(".PLU")];
    return stop({});
  }
  if (const std::optional<PlaceFailure> refused = PutModelInPlace(aside, held, name)) {
    if (refused->name.isEmpty()) {
      const QString text = FolderFailure(runFolder, refused->cause);
      failures << runFolder + QStringLiteral(" : ") + text;
      port.exclamation(text);
    } else {
      unwritten(runFolder + QLatin1Char('/') + refused->name, refused->cause);
    }
    step = stepOf.contains(refused->extension) ? stepOf[refused->extension]
                                               : stepOf[QStringLiteral(".PLU")];
    return stop({});
  }
  RemoveEarlierResultsAfter(logAt, held, name, runFolder);
  if (!mark.isEmpty()) KeepDrawingModelMark(canvas, ctx, name, mark, session.outsideFiles);
  port.showProgress(0);
  return step;
}

}  // namespace ombreval::model
