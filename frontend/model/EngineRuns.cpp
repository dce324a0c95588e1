#include "model/EngineRuns.h"

#include "system_causes.h"

#include "core/files/ErrorReport.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/settings/GeneralProcedures.h"
#include "core/system/SystemServices.h"
#include "model/ModelMark.h"
#include "model/ModelWriters.h"
#include "model/RunFolderAccess.h"
#include "platform/ui/UserInterface.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <exception>
#include <filesystem>

#include <sys/stat.h>

namespace ombreval::model {

RunFolderTaken::RunFolderTaken(core::ProgramContext& ctx, const QString& folder)
    : ctx_(ctx), folder_(folder), previous_(ctx.runFolderLock) {
  lock_.take(std::filesystem::path(QFile::encodeName(folder).toStdString()), false);
  if (lock_.holds()) ctx_.runFolderLock = lock_.descriptor();
}

RunFolderTaken::~RunFolderTaken() {
  if (lock_.holds()) ctx_.runFolderLock = previous_;
}

QString RunFolderTaken::RefusalText(const QString& command) const {
  if (lock_.outcome() == engines::RunFolderLock::Outcome::refused) {
    return QStringLiteral("Le dossier de calcul\n") + folder_ +
           QStringLiteral("\nne peut être pris : ") +
           QString::fromStdString(system_cause(lock_.error())) +
           QStringLiteral(".\n\nAucun fichier du dossier n'a été modifié : relancez ") + command +
           QStringLiteral(" une fois la cause levée.");
  }
  const engines::LockHolder& holder = lock_.holder();
  // A holder the system does not show (a process of another pid namespace) is named unknown.
  QString other = QStringLiteral(" : ") + (holder.program.empty()
                                              ? QStringLiteral("programme inconnu")
                                              : QString::fromStdString(holder.program));
  if (holder.pid > 0) other += QStringLiteral(" (pid ") + QString::number(holder.pid) + QLatin1Char(')');
  return QStringLiteral("Le dossier de calcul\n") + folder_ +
         QStringLiteral("\nest pris par un autre calcul en cours") + other +
         QStringLiteral(".\n\nAucun fichier du dossier n'a été modifié : relancez ") + command +
         QStringLiteral(" une fois ce calcul terminé.");
}

namespace {

struct Engine {
  QString name;         // in the verdicts: "Ruxenta", "Quav"
  QString program;      // file of the program folder, also the stem of its run files
  QStringList results;  // extensions of the results deleted before the run
  QString failure;
  QString success;
};

// The result files of the routing engine: its listing, the results by element and the
// hydrographs, the overflows and its direct-access results.
const QStringList& RoutingResults() {
  static const QStringList extensions{QStringLiteral(".Out"), QStringLiteral(".Sor"),
                                      QStringLiteral(".Deb"), QStringLiteral(".Ext"),
                                      QStringLiteral(".Res")};
  return extensions;
}

const Engine& Runoff() {
  static const Engine engine{QStringLiteral("Ruxenta"), QStringLiteral("ruxenta"),
                             {QStringLiteral(".Lim"), QStringLiteral(".Hys"), QStringLiteral(".BV")},
                             QStringLiteral("Erreur détectée dans Ruxenta, génération non réussie."),
                             QStringLiteral("Génération réussie (Ruxenta)")};
  return engine;
}

const Engine& Routing() {
  static const Engine engine{QStringLiteral("Quav"), QStringLiteral("quav"), RoutingResults(),
                             QStringLiteral("Erreur détectée dans Quav, exécution non réussie."),
                             QStringLiteral("Exécution réussie (Quav).")};
  return engine;
}

// The page files the front end writes into its working folder.
const QStringList& PageFiles() {
  static const QStringList names{QStringLiteral("Trevanil.mst"), QStringLiteral("xy.mst"),
                                 QStringLiteral("Prof.mst")};
  return names;
}

// Deletes every file of the folder named so in any letter case (the engines write lower-case
// names, the front end asks for "<prefix>.Hys").
void DeleteAnyCase(const QString& folder, const QString& name) {
  const QDir dir(folder);
  for (const QString& entry : dir.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
    if (entry.compare(name, Qt::CaseInsensitive) == 0) QFile::remove(dir.filePath(entry));
  }
}

// The file of the folder named so in any letter case, under its name on disk; empty when none.
QString FindAnyCase(const QString& folder, const QString& name) {
  const QString found = core::ResolveExistingPath(folder + QLatin1Char('/') + name);
  return !found.isEmpty() && QFileInfo(found).isFile() ? found : QString();
}

// Removes the files of the folder named so in any letter case; returns their paths on disk.
QStringList RemoveFound(const QString& folder, const QStringList& names) {
  QStringList removed;
  for (const QString& name : names) {
    const QString found = FindAnyCase(folder, name);
    if (found.isEmpty()) continue;
    DeleteAnyCase(folder, name);
    removed << found;
  }
  return removed;
}

enum class Verdict { Success, Failure, ProgramMissing, ErrorFileUnreadable, NotThisRuns };

// What stands under a name of the run folder, as far as telling one file from another goes:
// nothing, or a file by its device, inode, size and modification time.
struct FileState {
  bool present = false;
  dev_t device = 0;
  ino_t inode = 0;
  off_t size = 0;
  std::int64_t modified = 0;
  bool operator==(const FileState&) const = default;
};

FileState StateOf(const QString& path) {
  struct stat st {};
  if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0) return {};
  return {true, st.st_dev, st.st_ino, st.st_size,
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec};
}

// The error count: the first number of the error file as a 16-bit integer. A missing, empty or
// unreadable file, or a first field that is not such a number, gives no count.
bool ReadErrorCount(const QString& path, std::int16_t& count) {
  QFile file(path);
  if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) return false;
  const QString text = QString::fromLatin1(file.read(4096));
  static const QRegularExpression separators(QStringLiteral("[\\s,]+"));
  const QStringList fields = text.split(separators, Qt::SkipEmptyParts);
  if (fields.isEmpty()) return false;
  bool ok = false;
  count = fields.front().toShort(&ok);
  return ok;
}

// The warnings an error file holds after its count, one a line: a run whose volumes are out by
// more than 1 % succeeds with a warning naming its continuity error. They leave the verdict as
// the count gives it.
QStringList ReadVerdictWarnings(const QString& path) {
  QStringList lines;
  if (!core::ReadTextLines(path, lines)) return {};
  QStringList warnings;
  for (qsizetype i = 1; i < lines.size(); ++i) {
    if (!lines[i].trimmed().isEmpty()) warnings << lines[i];
  }
  return warnings;
}

// One engine run in the context's run folder; gives the verdict. controlFile is set when the
// engine's control file lay in the run folder; warnings receives the error file's warnings.
Verdict RunEngine(core::ProgramContext& ctx, const Engine& engine, const QString& prefix,
                  bool& controlFile, QString& errorPath, QStringList& warnings,
                  QStringList& refusal) {
  // The run folder reached through the lock held: renamed meanwhile, it is followed, the engine
  // started in it; the error file is said under the run folder's own path.
  const QString folder = HeldFolderPath(ctx.workingFolder, ctx.runFolderLock);
  const auto shown = [&](const QString& path) { return ShownPath(path, folder, ctx.workingFolder); };
  // The engines leave the scenario files for their control file when one lies in the folder.
  controlFile = !FindAnyCase(folder, engine.program + QStringLiteral(".ctl")).isEmpty();
  for (const QString& extension : engine.results) DeleteAnyCase(folder, prefix + extension);
  DeleteAnyCase(folder, engine.program + QStringLiteral(".err"));
  DeleteAnyCase(folder, engine.program + QStringLiteral(".log"));
  // An error file that could not be removed (another user's, in a folder that lets only its
  // owner remove it) is an earlier run's: the verdict is this run's only in a file it wrote.
  const QString errorFile = folder + QLatin1Char('/') + engine.program + QStringLiteral(".err");
  const QString refusalFile = folder + QLatin1Char('/') + engine.program + QStringLiteral(".refus");
  const FileState errorBefore = StateOf(errorFile);
  const FileState refusalBefore = StateOf(refusalFile);

  const QString program = core::ResolveExistingPath(ctx.programFolder + QLatin1Char('/') + engine.program);
  if (program.isEmpty() || !QFileInfo(program).isFile()) {
    errorPath = ctx.programFolder + QLatin1Char('/') + engine.program;
    return Verdict::ProgramMissing;
  }
  core::RunProcessAndWait(ctx, program, {}, folder);

  // A refusal the run wrote says why it did not run (the folder held, a file it cannot
  // replace): its lines go to the run log.
  const FileState refusalAfter = StateOf(refusalFile);
  if (refusalAfter.present && !(refusalAfter == refusalBefore)) core::ReadTextLines(refusalFile, refusal);
  std::int16_t count = 1;
  const QString found = FindAnyCase(folder, engine.program + QStringLiteral(".err"));
  if (errorBefore.present && StateOf(found) == errorBefore) {
    errorPath = shown(found);
    return Verdict::NotThisRuns;
  }
  if (!ReadErrorCount(found, count)) {
    errorPath = shown(found.isEmpty() ? errorFile : found);
    return Verdict::ErrorFileUnreadable;
  }
  warnings = ReadVerdictWarnings(found);
  return count >= 1 ? Verdict::Failure : Verdict::Success;
}

QStringList ControlWarning(const QString& folder, const Engine& engine) {
  return {QStringLiteral("Ombreval a détecté l'existence du fichier '") + engine.program +
              QStringLiteral(".ctl' dans le répertoire"),
          folder, QStringLiteral("Veuillez le déplacer dans un autre répertoire."), QString()};
}

// Appends the run block: an empty line, the verdict lines with the error file's warnings after
// the verdict's own line, an empty line, then the engine's message log. True for a success.
bool AppendRunBlock(core::ProgramContext& ctx, const Engine& engine, const QString& prefix,
                    Verdict verdict, bool controlFile, const QString& errorPath,
                    const QStringList& warnings, const QStringList& refusal) {
  const QString folder = ctx.workingFolder;
  const QString held = HeldFolderPath(folder, ctx.runFolderLock);
  const QString runLog = held + QLatin1Char('/') + prefix + QStringLiteral(".msg");
  QStringList block{QString()};
  bool success = false;
  switch (verdict) {
    case Verdict::ProgramMissing:
      block << engine.failure << QStringLiteral("Programme introuvable : ") + errorPath;
      break;
    case Verdict::ErrorFileUnreadable:
      block << engine.failure << QStringLiteral("Fichier d'erreur absent ou illisible : ") + errorPath;
      // The engine read its control file's inputs, which may well be the cause.
      if (controlFile) block << ControlWarning(folder, engine);
      break;
    case Verdict::NotThisRuns:
      block << engine.failure
            << QStringLiteral("Fichier d'erreur d'un calcul précédent, non réécrit par ce calcul : ") +
                   errorPath;
      break;
    case Verdict::Failure:
      block << engine.failure << warnings;
      if (controlFile) block << ControlWarning(folder, engine);
      break;
    case Verdict::Success:
      success = true;
      if (controlFile) {
        // The warnings follow the warning's text, before its closing empty line.
        const QStringList lines = ControlWarning(folder, engine);
        block << lines.first(lines.size() - 1) << warnings << lines.last();
      } else {
        block << engine.success << warnings;
        if (&engine == &Routing()) {
          block << QString() << QStringLiteral("Les fichiers suivants sont générés:") << QString();
          for (const char* extension : {".App", ".Hys", ".Deb", ".Lim", ".Sor"}) {
            const QString result = FindAnyCase(held, prefix + QLatin1String(extension));
            if (!result.isEmpty()) block << ShownPath(result, held, folder);
          }
        }
      }
      break;
  }
  if (!success) block << refusal;
  block << QString();
  if (!core::AppendTextLines(runLog, block)) return false;
  const QString engineLog = FindAnyCase(held, engine.program + QStringLiteral(".log"));
  try {
    if (!engineLog.isEmpty()) core::AppendFileToFile(engineLog, runLog);
  } catch (const std::exception&) {
    // The verdict stands in the run log; only the engine's messages could not follow it.
  }
  return success;
}

// The results an engine's run makes, named from the prefix.
QStringList ResultNames(const Engine& engine, const QString& prefix) {
  QStringList names;
  for (const QString& extension : engine.results) names << prefix + extension;
  return names;
}

bool CleanUpAsked(const core::ProgramContext& ctx) {
  const QString value =
      core::IniRead(QStringLiteral("Autres"), QStringLiteral("Place Nette"), 10, ctx.settingsFile)
          .trimmed()
          .toUpper();
  return value == QStringLiteral("OUI") || value == QStringLiteral("TRUE") ||
         value == QStringLiteral("1") || value == QStringLiteral("-1");
}

}  // namespace

QStringList EarlierResultNames(const QString& prefix) {
  QStringList names;
  for (const Engine* engine : {&Runoff(), &Routing()}) {
    names << ResultNames(*engine, prefix) << engine->program + QStringLiteral(".err")
          << engine->program + QStringLiteral(".log");
  }
  return names;
}

QStringList RemoveEarlierResults(const QString& runFolder, const QString& prefix) {
  return RemoveFound(runFolder, EarlierResultNames(prefix));
}

QStringList EarlierResultsNote(const QStringList& removed) {
  if (removed.isEmpty()) return {};
  return QStringList{QString(), kEarlierResultsRemoved} + removed;
}

bool ExecModeleGen(core::ProgramContext& ctx, const QString& prefix) {
  bool controlFile = false;
  QString errorPath;
  QStringList warnings;
  // The runoff run gives the routing engine new inputs: the routing results of an earlier run
  // are of other inputs, and shown beside this run's runoff results they would read as one run.
  // They go before the run, and the run log says which (a run log that cannot take these lines
  // cannot take the verdict either, and the run then fails).
  const QString held = HeldFolderPath(ctx.workingFolder, ctx.runFolderLock);
  QStringList earlier;
  for (const QString& path : RemoveFound(held, ResultNames(Routing(), prefix))) {
    earlier << ShownPath(path, held, ctx.workingFolder);
  }
  if (!earlier.isEmpty()) {
    const QString said = QStringLiteral("Résultats de routage d'un calcul précédent retirés :");
    core::AppendTextLines(held + QLatin1Char('/') + prefix + QStringLiteral(".msg"),
                          QStringList{QString(), said} + earlier);
  }
  ctx.ui().showStatus(kRunoffRunning);
  QStringList refusal;
  const Verdict verdict = RunEngine(ctx, Runoff(), prefix, controlFile, errorPath, warnings, refusal);
  ctx.ui().showStatus(QString());
  const bool success =
      AppendRunBlock(ctx, Runoff(), prefix, verdict, controlFile, errorPath, warnings, refusal);
  // Inputs read from "ruxenta.ctl" are not this generation's: the routing run would route them,
  // and no mark says they come from the model.
  if (!success || controlFile) return false;
  MarkResults(held, prefix, ResultNames(Runoff(), prefix));
  return true;
}

void ExecModeleRun(core::ProgramContext& ctx, const QString& prefix) {
  bool controlFile = false;
  QString errorPath;
  QStringList warnings;
  QStringList refusal;
  const Verdict verdict = RunEngine(ctx, Routing(), prefix, controlFile, errorPath, warnings, refusal);
  if (AppendRunBlock(ctx, Routing(), prefix, verdict, controlFile, errorPath, warnings, refusal) &&
      !controlFile) {
    MarkResults(HeldFolderPath(ctx.workingFolder, ctx.runFolderLock), prefix,
                ResultNames(Routing(), prefix));
  }
}

void AfficheFicMsg(core::ProgramContext& ctx, const QString& runLogPath) {
  QStringList lines;
  if (!QFileInfo(runLogPath).isFile() || !core::ReadTextLines(runLogPath, lines)) return;
  ui::MessageWindow& window = ctx.ui().messageWindow(ui::MessageWindowKind::Log);
  window.Debut(QStringLiteral("Génération du modèle ") + ctx.activeScenarioId);
  for (const QString& line : lines) window.AfficheMessage(line);
  window.fIn(false);
}

void NettoieFicModele(core::ProgramContext& ctx, const QString& runLogPath, std::int16_t fileCount) {
  const QFileInfo log(runLogPath);
  if (!log.isFile() || fileCount <= 0 || !CleanUpAsked(ctx)) return;
  // The model files are named from the run log's prefix and the extension table, in the run
  // folder; no path is ever taken from the log's text.
  QString prefix = log.fileName();
  if (prefix.endsWith(QStringLiteral(".msg"), Qt::CaseInsensitive)) prefix.chop(4);
  const QString folder = log.absolutePath();
  const std::size_t listed = std::min<std::size_t>(static_cast<std::size_t>(fileCount), 8);
  for (std::size_t i = 0; i < listed; ++i) {
    const QString extension = QString::fromLatin1(kModelExtensions[i]);
    if (extension.compare(QStringLiteral(".APP"), Qt::CaseInsensitive) == 0) continue;
    DeleteAnyCase(folder, prefix + extension);
  }
  for (const QString& page : PageFiles()) DeleteAnyCase(folder, page);
}

void NettoieFicTmp(core::ProgramContext& ctx) {
  QStringList files = ctx.temporaryFiles;
  if (!ctx.workingFolder.isEmpty()) files << ctx.workingFolder + QStringLiteral("/Trevanil.mst");
  for (const QString& path : files) {
    const core::PathParts parts = core::SplitPathName(path);
    if (parts.fileName.isEmpty() || !core::FolderExists(parts.folder)) continue;
    core::vbFileKill(ctx, parts.folder, parts.fileName);
  }
  ctx.temporaryFiles.clear();
}

void RunModelEngines(core::ProgramContext& ctx, const QString& prefix, std::int16_t fileCount,
                     bool withRouting) {
  const bool runoff = ExecModeleGen(ctx, prefix);
  if (withRouting && runoff) {
    ctx.ui().showStatus(kRoutingRunning);
    ExecModeleRun(ctx, prefix);
    ctx.ui().showStatus(QString());
  }
  const QString runLog = ctx.workingFolder + QLatin1Char('/') + prefix + QStringLiteral(".msg");
  AfficheFicMsg(ctx, runLog);
  NettoieFicModele(ctx, runLog, fileCount);
}

}  // namespace ombreval::model
