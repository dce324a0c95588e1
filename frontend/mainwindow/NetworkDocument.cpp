#include "mainwindow/NetworkDocument.h"

#include "mainwindow/DrawingForms.h"
#include "mainwindow/PreferenceForm.h"

#include "canvas/drawing_file.h"
#include "canvasview/PictureExport.h"
#include "core/calibration/CalibrationObjects.h"
#include "core/drawing/DrawingFiles.h"
#include "core/files/ErrorReport.h"
#include "core/files/FileDialogs.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/imports/SectionImport.h"
#include "core/parameters/NetworkParameters.h"
#include "core/placing/Placing.h"
#include "core/settings/GeneralProcedures.h"
#include "core/text/TextLine.h"
#include "core/view/CanvasViewProcedures.h"
#include "elements/TagCaptions.h"
#include "model/EngineRuns.h"
#include "network/CoordinateTransform.h"
#include "network/CountTags.h"
#include "network/ElementLookups.h"
#include "network/ElementNames.h"
#include "network/TagQueries.h"
#include "network/field_decimals.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "tools/ColumnMaps.h"

#include <QFile>
#include <QTemporaryFile>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <optional>
#include <utility>
#include <vector>

namespace ombreval::mainwindow {
namespace {

const QString kParametresSection = QStringLiteral("Paramètres");
const QString kAutresSection = QStringLiteral("Autres");

std::int32_t RoundedHeldLong(double value) {
  const double r = network::RoundHalfEven(value);
  if (!(r < static_cast<double>(std::numeric_limits<std::int32_t>::max())))
    return std::numeric_limits<std::int32_t>::max();
  if (!(r > static_cast<double>(std::numeric_limits<std::int32_t>::min())))
    return std::numeric_limits<std::int32_t>::min();
  return static_cast<std::int32_t>(r);
}

double TagNumber(canvas::Canvas& canvas, const char* key) {
  return network::TextToNumber(canvas.Tag(key));
}

// The largest zoom (drawing units per pixel) whose view over a screen of 65536 pixels still lies
// within the drawing's 32-bit coordinates; the smallest is the settings file's "Zoom Ini" floor.
constexpr double kMaxZoom = 32768.0;
constexpr double kMinZoom = 0.00001;

// A view the canvas can show: a zoom within those bounds, an origin within the coordinates.
bool WorkableView(double zoom, double originX, double originY) {
  constexpr double kLimit = 2147483647.0;
  return zoom >= kMinZoom && zoom <= kMaxZoom && std::fabs(originX) <= kLimit &&
         std::fabs(originY) <= kLimit;
}

// A georeference whose conversions both ways can work: every term a number, the drawing-to-real
// divisor XLAMU and the real-to-drawing divisor not 0.
bool WorkableCalibration(const core::CalibrationTerms& t) {
  for (const double term : {t.xori, t.yori, t.xmucos, t.xmusin, t.xlamu, t.xlacos, t.xlasin})
    if (!std::isfinite(term)) return false;
  const double inverse = t.xmucos * t.xlacos + t.xmusin * t.xlasin;
  return t.xlamu != 0.0 && inverse != 0.0 && std::isfinite(inverse);
}

std::filesystem::path FsPath(const QString& path) {
  return std::filesystem::path(path.toStdString());
}

// The name of the user of that id; empty when the system knows none.
QString OwnerName(unsigned id) {
  passwd entry {};
  passwd* found = nullptr;
  std::vector<char> room(16384);
  if (::getpwuid_r(static_cast<uid_t>(id), &entry, room.data(), room.size(), &found) != 0 ||
      found == nullptr || found->pw_name == nullptr) {
    return {};
  }
  return QString::fromLocal8Bit(found->pw_name);
}

}  // namespace

NetworkDocument::NetworkDocument(core::ProgramContext& ctx, canvasview::CanvasView& view,
                                 resources::CResDll& resourceDll)
    : ctx_(ctx), view_(view), resourceDll_(resourceDll) {
  RegisterCommands();
}

void NetworkDocument::Changed() {
  if (changed) changed();
}

void NetworkDocument::SetCaption(const QString& caption) {
  caption_ = caption;
  Changed();
}

void NetworkDocument::Status(const QString& text) { ctx_.ui().showStatus(text); }
void NetworkDocument::Progress(int value) { ctx_.ui().showProgress(value); }

bool NetworkDocument::KindExists(const char* kind) {
  canvas::Canvas& canvas = Canvas();
  const canvas::Handle kept = canvas.CurrentObject();
  const bool exists = network::ElementExists(canvas, kind);
  if (kept == canvas::kNoObject || !canvas::IsRealHandle(kept) || canvas.Exists(kept))
    canvas.SetCurrentObject(kept);
  return exists;
}

bool NetworkDocument::HasElements() {
  for (const auto& [handle, object] : Canvas().Objects()) {
    const std::optional<std::string_view> kind = object.FindTag("iName");
    if (!kind) continue;
    const double code = network::TextToNumber(*kind);
    if (code >= 1 && code <= 99) return true;
  }
  return false;
}

core::ScrollPosition NetworkDocument::ScrollPosition() const {
  const canvasview::PointF origin = view_.Settings().viewOrigin;
  return {origin.x, origin.y};
}

bool NetworkDocument::CaptionNamesFile() const {
  return !caption_.trimmed().isEmpty() && !core::ResolveExistingPath(caption_).isEmpty() &&
         QFileInfo(core::ResolveExistingPath(caption_)).isFile();
}

// --- Start-up and shutdown -------------------------------------------------------------------

bool NetworkDocument::Load(const QString& programFolder, const QString& programName,
                           const QStringList& commandLine) {
  ctx_.commandLine = commandLine;
  ctx_.programFolder = programFolder;
  ctx_.workingFolder = programFolder;
  programName_ = programName;
  ctx_.settingsFile = SettingsFilePath(programFolder, programName);
  if (!core::FileExists(ctx_.settingsFile)) {
    ctx_.ui().messageBox(MissingSettingsMessage(ctx_.settingsFile), ui::kProgramTitle,
                         ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
    return false;
  }
  if (!ParametrageApplicatif(ctx_, resourceDll_, settings_, programName)) return false;

  canvas::Canvas& canvas = Canvas();
  canvas::PageSettings page = canvas.Page();
  page.backColour = ctx_.view.backgroundColour;
  canvas.SetPage(page);
  canvas.SetCurrentObject(canvas::kPage);
  view::SetCanvasExtent(view_, ctx_.view.drawExtentX, ctx_.view.drawExtentY);
  network::InitCalageDefaut(ctx_);

  ctx_.idCounters.Reset();
  Status(QString());
  pMnuManager();
  view::SetEditMode(ctx_, view_);
  return true;
}

bool NetworkDocument::FirstActivation(const QString& currentFolder) {
  const std::optional<bool> flash = ReadTruthValue(
      core::IniRead(QStringLiteral("Autres"), QStringLiteral("FlashScreen"), 10, ctx_.settingsFile));
  if (splash && flash.value_or(false)) splash();
  const std::int32_t w = ctx_.view.drawExtentX;
  const std::int32_t h = ctx_.view.drawExtentY;
  view::ZoomOneToOneAt(ctx_, view_, RoundedHeldLong(w / 4.0), RoundedHeldLong(h / 4.0),
                       RoundedHeldLong(3.0 * w / 4.0), RoundedHeldLong(3.0 * h / 4.0));
  calibration::CalageIdentite(ctx_);

  // The canvas and the status bar idle.
  view::SetEditMode(ctx_, view_);
  ctx_.currentAction.clear();
  Status(QString());
  Progress(0);
  view::RefreshCanvas(view_);
  view::SetPickMode(view_, false);

  recent_.RufLoadList(ctx_.settingsFile);
  Changed();

  const CommandLineNetwork c = ReadCommandLine(ctx_.commandLine, currentFolder);
  if (c.blank) return true;
  if (!c.isNetwork) {
    ctx_.ui().plain(QStringLiteral("Fichier MTF inconnu"));
    return false;
  }
  pOpenMdFile(true, c.path);
  return true;
}

bool NetworkDocument::QueryClose() {
  if (ctx_.quitAsked) return true;
  if (ctx_.networkFile.trimmed().isEmpty() && !HasElements()) return true;
  if (FileHoldsTheNetwork()) return true;
  const ui::MessageAnswer a = ctx_.ui().messageBox(
      QStringLiteral("Voulez-vous sauvegarder le réseau en cours ?"),
      QStringLiteral("fichier en cours : ") + ctx_.networkFile, ui::MessageIcon::Question,
      ui::MessageButtons::YesNoCancel);
  if (a == ui::MessageAnswer::Cancel) return false;
  if (a == ui::MessageAnswer::Yes) {
    QString name = ctx_.networkFile;
    if (!pSaveCurrMdFile(name)) return false;
  }
  return true;
}

void NetworkDocument::Unload() {
  if (ctx_.settingsFile.isEmpty()) return;
  core::IniWrite(kParametresSection, QStringLiteral("Position de la BO"),
                 QString::number(settings_.toolbarDockArea), ctx_.settingsFile);
  recent_.RufSaveList();
}

void NetworkDocument::DeleteTemporaryFiles() { model::NettoieFicTmp(ctx_); }

namespace {

// The engineer reads an element's values under the captions its windows give them: its property
// window, the general editor, or the import that fills them (nodes have no window of their own).
// A tag that no window shows keeps its name.
QString BubbleCaption(core::ProgramContext& ctx, canvas::Canvas& canvas, canvas::Handle element,
                      const std::string& key) {
  QString caption = elements::ElementTagCaption(ctx, canvas, element, key);
  if (!caption.isEmpty()) return caption;
  const int kind = static_cast<int>(network::TextToNumber(canvas.TagOf(element, "iName")));
  std::optional<tools::ColumnMapKind> imported;
  if (kind == 99) imported = tools::ColumnMapKind::Nodes;
  if (kind == 1) imported = tools::ColumnMapKind::Catchments;
  if (kind == 5 || kind == 6) imported = tools::ColumnMapKind::ClosedPipes;
  if (kind == 7) imported = tools::ColumnMapKind::OpenPipes;
  if (imported) caption = tools::ColumnMapTagCaption(*imported, key);
  // A calibration symbol: the rows of the window that placed it, without their ":".
  if (kind == 15) {
    caption = CalibrationPointForm::TagCaption(key);
    if (caption.endsWith(QLatin1Char(':'))) caption = caption.chopped(1).trimmed();
  }
  return caption.isEmpty() ? QString::fromStdString(key) : caption;
}

}  // namespace

NetworkDocument::TagTooltip NetworkDocument::mTag2InfoBulle() {
  TagTooltip tip;
  canvas::Canvas& canvas = Canvas();
  const canvas::Handle h = canvas.CurrentObject();
  if (!canvas::IsRealHandle(h) || !canvas.Exists(h)) return tip;
  tip.visible = true;
  const int count = canvas.TagCount();
  const int kind = network::KindCodeOf(*canvas.Find(h));
  for (int i = 0; i < count; ++i) {
    const std::string key = canvas.TagKey(i);
    if (key == "iName" || key == "iGroup") continue;
    // A value as its cell shows it and the engines' files hold it: a slope "1E-8" is 0.00000.
    const QString line = BubbleCaption(ctx_, canvas, h, key) + QStringLiteral(" : ") +
                         QString::fromStdString(network::ShownCellText(kind, key, canvas.TagValue(i)));
    tip.text += line + QStringLiteral("\r\n");
    tip.longest = std::max(tip.longest, static_cast<int>(line.size()));
  }
  if (tip.longest == 0) tip.longest = static_cast<int>(tip.text.size()) + 2;
  // The last tag's index (from 0) and 2: an object with Id, iName and iGroup is four lines high.
  tip.lines = count + 1;
  return tip;
}

// --- Network document ------------------------------------------------------------------------

bool NetworkDocument::SaveBeforeReplacing(const QString& name) {
  // Nothing to lose when the file holds the network as it is: no question.
  if (FileHoldsTheNetwork()) return true;
  const int answer = pMdSecurSave(name);
  if (answer == kAnswerCancel) return false;
  if (answer == kAnswerYes) {
    QString n = name;
    if (!pSaveCurrMdFile(n)) return false;
  }
  return true;
}

void NetworkDocument::pOpenMdFile(bool nameGiven, const QString& name) {
  if (CaptionNamesFile()) {
    if (!SaveBeforeReplacing(caption_)) return;
  } else if (ctx_.networkFile.trimmed().isEmpty() && HasElements()) {
    if (!SaveBeforeReplacing(QString())) return;
  }
  QString path = name;
  if (!nameGiven) {
    QString pattern = QStringLiteral("*.mtf");
    if (!FileOpen(pattern)) return;
    path = pattern;
  }
  OpenNetwork(path, true);
}

void NetworkDocument::OpenAnewMdFile(const QString& name) {
  const QString n = name.trimmed();
  if (n.isEmpty()) return;
  if (!n.toUpper().endsWith(QStringLiteral(".MTF"))) {
    ctx_.ui().plain(n + QStringLiteral(" n'est pas de type Ombreval !!!"));
    return;
  }
  if (CaptionNamesFile()) {
    if (!SaveBeforeReplacing(caption_)) return;
  } else if (ctx_.networkFile.trimmed().isEmpty() && HasElements()) {
    if (!SaveBeforeReplacing(QString())) return;
  }
  OpenNetwork(n, false);
}

bool NetworkDocument::FileOpen(QString& pattern) {
  QString initial;
  const QString last =
      core::IniRead(QStringLiteral("Fichiers recents"), QStringLiteral("1"), 255, ctx_.settingsFile)
          .trimmed();
  if (!last.isEmpty() && core::FileExists(last)) {
    initial = core::GetDirPart(core::NormalizeSeparators(last)) + QStringLiteral("/*.mtf");
  } else if (core::FolderExists(ctx_.programFolder + QStringLiteral("/Exemples"))) {
    initial = ctx_.programFolder + QStringLiteral("/Exemples/*.mtf");
  } else {
    initial = ctx_.programFolder + QStringLiteral("/*.mtf");
  }
  const QString chosen = core::ShowOpenFileDialog(
      ctx_, QStringLiteral("Charger un réseau Ombreval existant"),
      QStringLiteral("Fichier Mtf|*.mtf"), QStringLiteral("Mtf"), initial);
  if (chosen.trimmed().isEmpty()) {
    pattern.clear();
    return false;
  }
  pattern = chosen.trimmed();
  return true;
}

bool NetworkDocument::OpenNetwork(const QString& name, bool recordRecent) {
  QString path = core::ResolveExistingPath(name);
  if (path.isEmpty()) path = core::NormalizeSeparators(name);
  // Taken before the reading: a change made while it reads is one the window has not seen.
  const std::optional<canvas::FileStamp> stamp = canvas::StampOf(FsPath(path));
  // Read from a save's whole copy, the drawing is not the file's: it takes the file's place at
  // the next save.
  bool fromCopy = false;
  try {
    canvas::ReadDrawingFile(Canvas(), FsPath(path), canvas::LoadMode::Replace);
  } catch (const std::exception& failure) {
    // The canvas is as it was: the open network, its name and the caption stay, unless the user
    // takes the whole copy a save that stopped before its end left of the drawing.
    if (!OpenWholeCopy(path, QString::fromUtf8(failure.what()))) return false;
    fromCopy = true;
  }
  ForgetFormerNetwork();
  KeepSettingsBackColour();
  ctx_.networkFile = path;
  StampFile(path, stamp);
  ctx_.workingFolder = core::GetDirPart(path);
  if (recordRecent) recent_.RufAddFile(ctx_.networkFile);
  ReadActiveScenario();
  SetCaption(ctx_.networkFile);
  getNumMaxiObjTab();
  InitAnewMdFile();
  view::SetCanvasExtent(view_, ctx_.view.drawExtentX, ctx_.view.drawExtentY);
  // The saved view is relative to the drawing's client origin, the canvas's place in the window,
  // which differs from the window that saved it (the toolbar docked elsewhere, another size):
  // when the view now cuts the network, the whole network is framed.
  FrameNetworkIfCut();
  savedRevision_ = Canvas().Revision();
  if (fromCopy) {
    savedRevision_.reset();
  } else {
    takenCopy_.reset();
  }
  Changed();
  return true;
}

bool NetworkDocument::OpenWholeCopy(const QString& path, const QString& refusal) {
  const std::vector<std::filesystem::path> copies = canvas::WholeCopiesOf(FsPath(path));
  if (copies.empty()) {
    ctx_.ui().exclamation(refusal);
    return false;
  }
  const QString copy = QString::fromStdString(copies.front().string());
  const QString when =
      QFileInfo(copy).lastModified().toString(QStringLiteral("dd/MM/yyyy à HH:mm:ss"));
  if (ctx_.ui().messageBox(
          refusal + QStringLiteral("\r\rUne sauvegarde de ce dessin qui ne s'est pas terminée "
                                   "en a laissé une copie entière, écrite le ") +
              when + QStringLiteral(" :\r") + copy +
              QStringLiteral("\r\rVoulez-vous ouvrir cette copie ? Le dessin prendra la place du "
                             "fichier à votre prochaine sauvegarde."),
          ui::kProgramTitle, ui::MessageIcon::Exclamation, ui::MessageButtons::YesNo) !=
      ui::MessageAnswer::Yes) {
    return false;
  }
  const std::optional<canvas::FileStamp> stamp = canvas::StampOf(copies.front());
  try {
    canvas::ReadDrawingFile(Canvas(), copies.front(), canvas::LoadMode::Replace);
    takenCopy_.reset();
    if (stamp) takenCopy_ = TakenCopy{copies.front(), *stamp, path};
    return true;
  } catch (const std::exception& failure) {
    // Changed or gone since it was looked at: said as any drawing refused.
    ctx_.ui().exclamation(QString::fromUtf8(failure.what()));
    return false;
  }
}

void NetworkDocument::ReadActiveScenario() {
  canvas::Canvas& canvas = Canvas();
  ctx_.activeScenarioId.clear();
  statusbar::StatusBarModel& bar = status_.Bar();
  const canvas::Handle h = network::FindHandleByTag(canvas, "iName", "112");
  if (h <= 10) {
    bar.SetVisible(QStringLiteral("sbrSCN"), false);
    bar.SetText(QStringLiteral("sbrSCN"), QString());
    return;
  }
  canvas.SetCurrentObject(h);
  ctx_.activeScenarioId = QString::fromStdString(canvas.Tag("Id")).trimmed();
  bar.SetVisible(QStringLiteral("sbrSCN"), true);
  bar.SetText(QStringLiteral("sbrSCN"), ctx_.activeScenarioId + core::GetCalcModeLabel(ctx_, canvas));
}

void NetworkDocument::WriteParameterObjects() {
  // What the file is to hold of the settings and the view, written by the program on its own: no
  // edit of the user's, nothing for Ctrl+Z to take back, and the undo list stays.
  const canvas::Adjustment parameters(Canvas());
  core::SaveParamReseau(ctx_, Canvas(), ScrollPosition());
}

bool NetworkDocument::pSaveCurrMdFile(QString& name) {
  WriteParameterObjects();
  if (processEvents) processEvents();
  if (!name.trimmed().isEmpty()) {
    if (!MayOverwriteChanges(name)) return false;
    if (!drawing::MayReplace(ctx_, name)) return false;
    const QString path = core::NormalizeSeparators(name.trimmed());
    try {
      StampFile(path, canvas::WriteDrawingFile(Canvas(), FsPath(path)));
    } catch (const std::exception& failure) {
      // The previous file is whole (the write is atomic); the network keeps its name.
      ctx_.ui().exclamation(QString::fromUtf8(failure.what()));
      return false;
    }
    ForgetTakenCopy(path);
  } else {
    name.clear();
    if (!drawing::SaveDrawing(ctx_, Canvas(), name,
                              [this](const QString& chosen) { return MayOverwriteChanges(chosen); })) {
      name.clear();
    }
    if (!name.isEmpty()) {
      StampFile(name, canvas::StampOf(FsPath(name)));
      ForgetTakenCopy(name);
    }
  }
  ctx_.networkFile = name;
  if (!name.isEmpty() && core::FileExists(name)) SetCaption(name);
  if (!name.isEmpty()) savedRevision_ = Canvas().Revision();
  return !name.isEmpty();
}

void NetworkDocument::ForgetTakenCopy(const QString& path) {
  if (!takenCopy_) return;
  const TakenCopy taken = *std::exchange(takenCopy_, std::nullopt);
  if (QFileInfo(path).absoluteFilePath() != QFileInfo(taken.file).absoluteFilePath()) return;
  const std::optional<canvas::FileStamp> now = canvas::StampOf(taken.copy);
  // Another user's copy in a folder with the sticky bit stays: a later save of its owner's
  // removes it, the file now holding a drawing saved after it.
  if (now && now->SameFileUnchanged(taken.stamp)) ::unlink(taken.copy.c_str());
}

void NetworkDocument::StampFile(const QString& name, std::optional<canvas::FileStamp> stamp) {
  stampedFile_ = core::NormalizeSeparators(name.trimmed());
  fileStamp_ = stamp;
}

bool NetworkDocument::MayOverwriteChanges(const QString& name) {
  const QString path = core::NormalizeSeparators(name.trimmed());
  if (!fileStamp_ ||
      QFileInfo(path).absoluteFilePath() != QFileInfo(stampedFile_).absoluteFilePath()) {
    return true;
  }
  const std::optional<canvas::FileStamp> now = canvas::StampOf(FsPath(path));
  // A file gone since is written anew: nothing of anyone's is lost.
  if (!now || now->SameFileUnchanged(*fileStamp_)) return true;
  const QDateTime when = QDateTime::fromSecsSinceEpoch(now->modifiedSeconds);
  QString who;
  // A file put in the place of the one read (a save that writes aside and renames) belongs to
  // whoever saved it; a file written in place keeps its owner, who may not be the writer.
  if (now->OtherFileThan(*fileStamp_)) {
    who = OwnerName(now->owner);
    if (!who.isEmpty()) who = QStringLiteral(" par ") + who;
  }
  const bool replace =
      ctx_.ui().askYesNoDefaultNo(
          QStringLiteral("Le fichier ") + path +
              QStringLiteral(" a été modifié sur le disque le ") +
              when.toString(QStringLiteral("dd/MM/yyyy à HH:mm:ss")) + who +
              QStringLiteral(" depuis que cette fenêtre l'a ouvert ou sauvegardé.\r"
                             "Le sauvegarder efface ces modifications. Voulez-vous le "
                             "remplacer ?"),
          QStringLiteral("Confirmation"), ui::MessageIcon::Question) == ui::MessageAnswer::Yes;
  // Kept: the network stays unsaved and the file as the other save left it.
  return replace;
}

int NetworkDocument::pMdSecurSave(const QString& name) {
  int answer = kAnswerNone;
  if (Canvas().ObjectCount() >= 1) {
    const ui::MessageAnswer a = ctx_.ui().messageBox(
        QStringLiteral("Voulez-vous sauvegarder le réseau en cours ?\r") +
            (name.isEmpty() ? QStringLiteral("?") : name),
        QStringLiteral("Sauvegarde"), ui::MessageIcon::Question, ui::MessageButtons::YesNoCancel);
    answer = a == ui::MessageAnswer::Yes ? kAnswerYes
             : a == ui::MessageAnswer::No ? kAnswerNo
                                          : kAnswerCancel;
  }
  Status(QString());
  return answer;
}

void NetworkDocument::ForgetFormerNetwork() {
  ctx_.currentElement = 0;
  ctx_.activeScenarioId.clear();
  // The name of the results' files: the next network's run or Exploitation menu gives its own,
  // a network never saved has none.
  ctx_.networkBaseName.clear();
  statusbar::StatusBarModel& bar = status_.Bar();
  bar.SetVisible(QStringLiteral("sbrSCN"), false);
  bar.SetText(QStringLiteral("sbrSCN"), QString());
  bar.SetText(QStringLiteral("sbrXY"), QString());
  Status(QString());
}

void NetworkDocument::KeepSettingsBackColour() {
  canvas::Canvas& canvas = Canvas();
  canvas::PageSettings page = canvas.Page();
  page.backColour = ctx_.view.backgroundColour;
  canvas.SetPage(page);
}

void NetworkDocument::pCloseCurrFile() {
  ForgetFormerNetwork();
  // Closing, as loading, ends the undo list: nothing of the closed network is to be taken back.
  Canvas().ClearUndo();
  Canvas().Clear();
  view_.Update([](canvasview::ViewSettings& s) {
    s.background.reset();
    s.backgroundRect = {};
  });
  view::Reinit(ctx_, view_);
  caption_.clear();
  ctx_.networkFile.clear();
  savedRevision_.reset();
  fileStamp_.reset();
  takenCopy_.reset();
  stampedFile_.clear();
  ctx_.currentAction.clear();
  ctx_.idCounters.Reset();
  SetParamReseau();
  menus_.Enable("mnuPluie", false);
  menus_.Enable("mnuOption", false);
  menus_.Enable("mnuExploitation", false);
  menus_.Enable("mnuFile_Export", false);
  menus_.Enable("mnuFile_Import", true);
  nodes_ = false;  // the first node drawn brings the network's menus back
  Changed();
}

void NetworkDocument::getNumMaxiObjTab() {
  for (int k = 1; k <= 99; ++k) {
    Progress(static_cast<int>(network::RoundHalfEven(k / 99.0 * 100.0)));
    ctx_.idCounters.Set(k, network::GetMaxIdNum(Canvas(), k));
  }
  Progress(0);
}

// --- Network parameters and view --------------------------------------------------------------

void NetworkDocument::InitAnewMdFile() {
  // The plan of the network shown before is not this network's.
  ctx_.view.displayFactor = -1.0;
  view_.Update([](canvasview::ViewSettings& s) {
    s.background.reset();
    s.backgroundRect = {};
  });
  unworkableView_.clear();
  getParamCalage();
  getParamReseau();
  core::MoveDataObjectsToDataPoint(ctx_, Canvas(), 100, 1000, ctx_.view.drawExtentX,
                                      ctx_.view.drawExtentY);
  ReportUnworkableKinds();
  ReportUnworkableCounts();
  if (!unworkableView_.isEmpty()) {
    view::ZoomAll(ctx_, view_);
    ctx_.ui().exclamation(QStringLiteral("La vue enregistrée dans le réseau ne peut servir :\n") +
                          unworkableView_ +
                          QStringLiteral("\n\nLe réseau s'affiche en entier."));
  } else {
    view::SetViewOriginScale(view_, ctx_.view.zoomFactor, ctx_.view.zoomFactor, rectWidth_,
                             rectHeight_);
    if (view::CountObjectsInView(ctx_, view_) == 0) view::ZoomAll(ctx_, view_);
  }
  pMnuManager();
}

void NetworkDocument::FrameNetworkIfCut() {
  if (NetworkWhollyInView()) return;
  const view::NetworkBounds b = view::ergetResoBound(ctx_, view_);
  if (b.xMin > b.xMax || b.yMin > b.yMax) return;
  const std::int32_t mx = std::max<std::int32_t>((b.xMax - b.xMin) / 10, 1);
  const std::int32_t my = std::max<std::int32_t>((b.yMax - b.yMin) / 10, 1);
  view::ZoomToRect(ctx_, view_, b.xMin - mx, b.yMin - my, b.xMax + mx, b.yMax + my);
}

bool NetworkDocument::NetworkWhollyInView() const {
  const canvasview::RectF seen = view_.VisibleRect();
  for (const auto& [handle, object] : view_.Model().Objects()) {
    const std::optional<std::string_view> code = object.FindTag("iName");
    const double kind = code ? network::TextToNumber(*code) : 0.0;
    if (!(kind > 0 && kind < 100)) continue;
    if (object.bounds.left < seen.left || object.bounds.right > seen.right ||
        object.bounds.top < seen.top || object.bounds.bottom > seen.bottom)
      return false;
  }
  return true;
}

void NetworkDocument::getParamCalage() {
  canvas::Canvas& canvas = Canvas();
  network::RealPoints real{};
  network::DrawingPoints drawing{};
  bool solved = false;
  if (network::GetPtsCalage(canvas, real, drawing)) {
    if (network::CalageFromPts(ctx_.calibration, real, drawing)) {
      ctx_.calibration.pointsReal = real;
      ctx_.calibration.pointsDrawing = drawing;
      solved = true;
    } else {
      ctx_.ui().information(QStringLiteral("Les valeurs de calage sont incohérentes !\n"
                                           "Recommencez le calage s.v.p."),
                            QStringLiteral("Calage"));
    }
  }
  // Refused records leave the terms that the network itself carries, not those of the network
  // opened before.
  const canvas::Handle h = solved ? canvas::kNoObject : network::FindHandleById(canvas, "ParamReseau");
  if (canvas::IsRealHandle(h)) {
    canvas.SetCurrentObject(h);
    const auto take = [&](const char* key, double& term) {
      const std::string text = network::TrimBlanks(canvas.Tag(key));
      if (!text.empty()) term = network::TextToNumber(text);
    };
    core::CalibrationTerms t = ctx_.calibration;
    take("XORI", t.xori);
    take("YORI", t.yori);
    take("XMUCOS", t.xmucos);
    take("XMUSIN", t.xmusin);
    take("XLAMU", t.xlamu);
    take("XLACOS", t.xlacos);
    take("XLASIN", t.xlasin);
    if (WorkableCalibration(t)) {
      ctx_.calibration = t;
    } else {
      // A damaged file: its terms would turn every place into 0 or no number. The network opens
      // with the drawing's own coordinates, and says so.
      QStringList terms;
      for (const char* key : {"XORI", "YORI", "XMUCOS", "XMUSIN", "XLAMU", "XLACOS", "XLASIN"})
        terms << QString::fromLatin1(key) + QStringLiteral(" = ") +
                     QString::fromStdString(network::TrimBlanks(canvas.Tag(key)));
      network::InitCalageDefaut(ctx_);
      ctx_.ui().exclamation(
          QStringLiteral("Le géoréférencement enregistré dans le réseau ne peut servir :\n") +
          terms.join(QStringLiteral(", ")) +
          QStringLiteral("\n\nLe réseau s'ouvre sans géoréférencement (coordonnées du dessin)."));
    }
  }
  calibration::RegenPtsCalage(ctx_, canvas);
}

void NetworkDocument::getParamReseau() {
  canvas::Canvas& canvas = Canvas();
  const canvas::Handle h = network::FindHandleById(canvas, "ParamReseau");
  if (canvas::IsRealHandle(h)) {
    canvas.SetCurrentObject(h);
    double v = TagNumber(canvas, "CalcMode");
    if (v > 0) ctx_.calc.mode = static_cast<std::int16_t>(std::min(v, 32767.0));
    if ((v = TagNumber(canvas, "CalcDuree")) > 0) ctx_.calc.duration = v;
    if ((v = TagNumber(canvas, "CalcDt")) > 0) ctx_.calc.timeStep = v;
    if ((v = TagNumber(canvas, "SymbolSize")) > 0) ctx_.view.curSymbolSize = v;
    if ((v = TagNumber(canvas, "LinkThick")) > 0) ctx_.view.curLinkThick = v;
    // A drawing space beyond the canvas's 32-bit coordinates is a damaged file: the network
    // takes the settings' space, and the view box names the value.
    const auto extent = [&](const char* key, std::int32_t& taken) {
      const double e = TagNumber(canvas, key);
      if (!(e > 0)) return;
      if (network::RoundHalfEven(e) > std::numeric_limits<std::int32_t>::max()) {
        NoteUnworkableView(QString::fromLatin1(key) + QStringLiteral(" = ") +
                           QString::fromStdString(network::TrimBlanks(canvas.Tag(key))));
        QStringList unsaid;
        taken = static_cast<std::int32_t>(ReadStartUpNumber(kDrawExtent, ctx_.settingsFile, unsaid));
        return;
      }
      taken = RoundedHeldLong(e);
    };
    extent("Xecran", ctx_.view.drawExtentX);
    extent("Yecran", ctx_.view.drawExtentY);
  }
  const canvas::Handle z =
      network::FindHandleByTwoTags(canvas, "iGroup", "-1", "Id", "ZoomFactors");
  if (canvas::IsRealHandle(z)) {
    canvas.SetCurrentObject(z);
    const double zoom = TagNumber(canvas, "zZoom");
    const double x = TagNumber(canvas, "zDx");
    const double y = TagNumber(canvas, "zDy");
    if (WorkableView(zoom, x, y)) {
      ctx_.view.zoomFactor = zoom;
      rectWidth_ = x;
      rectHeight_ = y;
    } else {
      // A damaged file: a zoom of 0, below 0 or no number would make the view divide by it or
      // draw nothing, a huge one would leave the drawing's coordinates. The view is reset to the
      // whole network once it is loaded.
      NoteUnworkableView(QStringLiteral("zZoom = ") +
                         QString::fromStdString(network::TrimBlanks(canvas.Tag("zZoom"))) +
                         QStringLiteral(", zDx = ") +
                         QString::fromStdString(network::TrimBlanks(canvas.Tag("zDx"))) +
                         QStringLiteral(", zDy = ") +
                         QString::fromStdString(network::TrimBlanks(canvas.Tag("zDy"))));
    }
  }
}

void NetworkDocument::ReportUnworkableKinds() {
  // A kind code is a whole number from 1 to 1000 (elements below 100, data records from 100):
  // any other text makes the object no element, while the links and records of the network may
  // still name it. The box names the first few.
  constexpr qsizetype kNamed = 10;
  QStringList named;
  qsizetype others = 0;
  for (const auto& [handle, object] : Canvas().Objects()) {
    const std::optional<std::string_view> code = object.FindTag("iName");
    if (!code) continue;
    const std::string text = network::TrimBlanks(std::string(*code));
    const bool digits = !text.empty() && text.size() <= 4 &&
                        std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (text.empty() || (digits && std::stoi(text) >= 1 && std::stoi(text) <= 1000)) continue;
    if (named.size() == kNamed) {
      ++others;
      continue;
    }
    const std::optional<std::string_view> id = object.FindTag("Id");
    named << QStringLiteral("Id = ") + QString::fromStdString(std::string(id.value_or(""))) +
                 QStringLiteral(", iName = ") + QString::fromStdString(text);
  }
  if (named.isEmpty()) return;
  if (others > 0) named << QStringLiteral("et %1 autres").arg(others);
  ctx_.ui().exclamation(
      QStringLiteral("Le type (iName) d'objets enregistrés dans le réseau ne peut servir :\n") +
      named.join(QStringLiteral("\n")) +
      QStringLiteral("\n\nCes objets ne comptent pas comme éléments du réseau."));
}

void NetworkDocument::ReportUnworkableCounts() {
  const std::vector<std::string> faults = network::CountTagFaults(Canvas());
  if (faults.empty()) return;
  constexpr std::size_t kNamed = 10;
  QStringList named;
  for (std::size_t i = 0; i < faults.size() && i < kNamed; ++i) named << QString::fromStdString(faults[i]);
  if (faults.size() > kNamed) named << QStringLiteral("et %1 autres").arg(faults.size() - kNamed);
  ctx_.ui().exclamation(QString::fromUtf8(network::kCountFaultHead) + QStringLiteral("\n") +
                        named.join(QStringLiteral("\n")) +
                        QStringLiteral("\n\nAucune fenêtre ne les parcourt et la génération du "
                                       "modèle qui les lit est refusée."));
}

void NetworkDocument::NoteUnworkableView(const QString& values) {
  if (!unworkableView_.isEmpty()) unworkableView_ += QStringLiteral(", ");
  unworkableView_ += values;
}

void NetworkDocument::SetParamReseau() {
  ctx_.calc = core::CalculationSettings{};
  canvas::Canvas& canvas = Canvas();
  // The defaults a network without parameters takes, written by the program on its own: the
  // user's undo list stays.
  const canvas::Adjustment defaults(canvas);
  core::NewLibraryObject(ctx_, canvas);
  canvas.SetTag("Id", "ParamReseau");
  canvas.SetTag("CalcMode", "0");
  canvas.SetTag("CalcDuree", "120");
  canvas.SetTag("CalcDt", "2");
}

void NetworkDocument::saveZoomParam2IniFile() {
  const QString zoom = core::FormatFixed(ctx_.view.zoomFactor, 15, 8).trimmed();
  const canvasview::PointF origin = view_.Settings().viewOrigin;
  const QString& ini = ctx_.settingsFile;
  core::IniWrite(kAutresSection, QStringLiteral("Zoom Ini"), zoom, ini);
  core::IniWrite(kAutresSection, QStringLiteral("Zoom Dx"), QString::number(RoundedHeldLong(origin.x)), ini);
  core::IniWrite(kAutresSection, QStringLiteral("Zoom Dy"), QString::number(RoundedHeldLong(origin.y)), ini);
  core::IniWrite(kParametresSection, QStringLiteral("Résolution Maxi"),
                 QString::number(ctx_.view.drawExtentX), ini);
}

// --- Menus -----------------------------------------------------------------------------------

void NetworkDocument::pMnuManager() {
  nodes_ = KindExists("99");
  for (const char* m : {"mnuPluie", "mnuOption", "mnuScn", "mnuExploitation", "mnuFile_Export",
                        "mnuUtil"})
    menus_.Enable(m, true);
  if (!nodes_) {
    for (const char* m : {"mnuPluie", "mnuOption", "mnuScn", "mnuExploitation", "mnuUtil",
                          "mnuFile_Export"})
      menus_.Enable(m, false);
    menus_.Enable("mnuFile_Import", true);
  }
  Changed();
}

void NetworkDocument::FollowNodes() {
  if (KindExists("99") != nodes_) pMnuManager();
}

void NetworkDocument::DropDown(const std::string& menu) {
  if (auto it = dropDowns_.find(menu); it != dropDowns_.end()) {
    it->second();
  } else if (menu == "mnuFile") {
    for (const char* m : {"mnuFile_Save", "mnuFile_SaveAs", "mnuFile_Close", "mnuFile_Export"})
      menus_.Enable(m, true);
    if (Canvas().ObjectCount() < 2) {
      menus_.Enable("mnuFile_Save", false);
      menus_.Enable("mnuFile_SaveAs", false);
      if (!view_.Settings().background) menus_.Enable("mnuFile_Close", false);
      if (ctx_.networkFile.trimmed().isEmpty()) menus_.Enable("mnuFile_Export", false);
    }
  } else if (menu == "mnuOption") {
    const bool reaches = KindExists("100");
    menus_.Enable("mnuOpt_Bief_Old", reaches);
    menus_.Enable("mnuOpt_Bief_Profil", reaches);
  } else if (menu == "mnuPluie") {
    const bool montana = KindExists("102");
    for (const char* m : {"mnuPlu_Proj_Caquot", "mnuPlu_Proj_1Tri", "mnuPlu_Proj_2Tri"})
      menus_.Enable(m, montana);
    menus_.Enable("mnuPlu_Real_Pluvio", KindExists("12"));
    static constexpr std::pair<const char*, const char*> kTicks[] = {
        {"mnuPlu_Proj_Montana", "102"}, {"mnuPlu_Proj_Caquot", "104"},
        {"mnuPlu_Proj_1Tri", "105"},    {"mnuPlu_Proj_2Tri", "106"},
        {"mnuPlu_Proj_Synth", "107"},   {"mnuPlu_Real_Pluvio", "103"},
        {"mnuPlu_Real_Hyeto", "128"},   {"mnuPlu_Real_PlvExt", "127"},
        {"mnuPlu_Real_Radar", "108"}};
    for (const auto& [item, kind] : kTicks) menus_[item].checked = KindExists(kind);
  }
  Changed();
}

void NetworkDocument::AddCommand(const std::string& name, std::function<void()> command) {
  commands_[name] = std::move(command);
}

void NetworkDocument::AddDropDown(const std::string& menu, std::function<void()> dropDown) {
  dropDowns_[menu] = std::move(dropDown);
}

void NetworkDocument::NotAvailable(const std::string& name) {
  QString caption = QString::fromStdString(name);
  if (const MenuItemDef* def = FindMenuItem(name))
    caption = QString::fromUtf8(def->caption.data(), static_cast<qsizetype>(def->caption.size()));
  ctx_.ui().information(QStringLiteral("Fonction non disponible : ") + PlainCaption(caption));
}

bool NetworkDocument::Dispatch(const std::string& name) {
  closeRequested_ = false;
  try {
    if (name.rfind("mnuRUF(", 0) == 0) {
      MenuRecent(std::atoi(name.c_str() + 7));
    } else if (auto it = commands_.find(name); it != commands_.end()) {
      it->second();
    } else {
      NotAvailable(name);
    }
  } catch (const std::exception& failure) {
    // An error raised by a command ends it; the common reporter names the command by the
    // caption the user chose, never by its internal name.
    QString caption;
    if (const MenuItemDef* def = FindMenuItem(name))
      caption = PlainCaption(
          QString::fromUtf8(def->caption.data(), static_cast<qsizetype>(def->caption.size())));
    ctx_.raise(5, QString::fromUtf8(failure.what()));
    core::ShowErrorReport(ctx_, caption.trimmed());
  }
  Changed();
  return closeRequested_;
}

void NetworkDocument::RegisterCommands() {
  AddCommand("mnuFile_Open", [this] { pOpenMdFile(false, ctx_.networkFile); });
  AddCommand("mnuFile_Save", [this] { MenuSave(); });
  AddCommand("mnuFile_SaveAs", [this] { MenuSaveAs(); });
  AddCommand("mnuFile_Close", [this] { MenuClose(); });
  AddCommand("mnuFile_Load", [this] { MenuLoad(); });
  AddCommand("mnuFile_Print", [this] { MenuPrint(); });
  AddCommand("mnuFile_PrtCfg", [this] { MenuPrinterSetup(); });
  AddCommand("mnuFile_Quit", [this] {
    // Nothing to lose when the file holds the network as it is: no question.
    if (Canvas().ObjectCount() >= 2 && !FileHoldsTheNetwork()) {
      const int answer = pMdSecurSave(ctx_.networkFile);
      bool keep = answer == kAnswerCancel;
      if (answer == kAnswerYes) {
        QString name = ctx_.networkFile;
        keep = !pSaveCurrMdFile(name);
      }
      if (keep) {
        pMnuManager();
        return;
      }
    }
    DeleteTemporaryFiles();
    ctx_.quitAsked = true;
    closeRequested_ = true;
  });
  AddCommand("mnuOpt_Bief_New", [this] { MenuNewReach(); });
  AddCommand("mnuOpt_Bief_Profil", [this] { MenuProfile(); });
  AddCommand("mnuOpt_SecImport", [this] { MenuSectionImport(); });
  // The sections' export item is hidden and disabled: it has no work to do.
  AddCommand("mnuOpt_SecExport", [] {});
  AddCommand("mnuPlu_Real_Pluvio", [this] { MenuRealRain(); });
  // The outside rain library reads its record kind as `id` and its keyword as `kind`.
  AddCommand("mnuPlu_Real_Hyeto", [this] {
    ctx_.handOver.id = QStringLiteral("128");
    ctx_.handOver.kind = QStringLiteral("PPHY");
    if (outsideRainWindow) outsideRainWindow(); else NotAvailable("mnuPlu_Real_Hyeto");
  });
  AddCommand("mnuPlu_Real_PlvExt", [this] {
    ctx_.handOver.id = QStringLiteral("127");
    ctx_.handOver.kind = QStringLiteral("PR");
    if (outsideRainWindow) outsideRainWindow(); else NotAvailable("mnuPlu_Real_PlvExt");
  });
  AddCommand("mnuPlu_Lst", [this] {
    ctx_.currentAction.clear();
    NotAvailable("mnuPlu_Lst");
  });
  AddCommand("mnuReso", [this] { MenuReso(); });
}

void NetworkDocument::MenuSave() {
  if (caption_.toUpper() == QStringLiteral("OMBREVAL")) {
    MenuSaveAs();
    return;
  }
  QString name = caption_;
  pSaveCurrMdFile(name);
}

void NetworkDocument::MenuSaveAs() {
  // The parameter objects and the view are brought up to date before the drawing is written,
  // so the new file holds them as they are now.
  WriteParameterObjects();
  QString name;
  // The file the window read or last saved, chosen again here, is the one "Sauvegarder" writes:
  // another save made since is named before it is lost.
  if (!drawing::SaveDrawing(ctx_, Canvas(), name,
                            [this](const QString& chosen) { return MayOverwriteChanges(chosen); }) ||
      name.trimmed().isEmpty()) {
    return;
  }
  ctx_.networkFile = name;
  StampFile(name, canvas::StampOf(FsPath(name)));
  ForgetTakenCopy(name);
  SetCaption(name);
  savedRevision_ = Canvas().Revision();
  saveZoomParam2IniFile();
  // The file now open under its new name is the one to find again, as after an opening.
  recent_.RufAddFile(ctx_.networkFile);
  Changed();
}

bool NetworkDocument::FileHoldsTheNetwork() const {
  return !ctx_.networkFile.trimmed().isEmpty() && savedRevision_ == view_.Model().Revision();
}

void NetworkDocument::MenuClose() {
  if (!SaveBeforeReplacing(ctx_.networkFile)) return;
  pCloseCurrFile();
}

void NetworkDocument::MenuLoad() {
  try {
    const QString loaded = placing::LoadMdFileDlg(
        ctx_, view_, QStringLiteral("Charger un réseau Ombreval existant"),
        QStringLiteral("Fichier Mtf|*.mtf"), QStringLiteral("Mtf"),
        QStringLiteral("*.bmp;*.jpg;*.wmf;*.emf"), 2);
    if (!loaded.isEmpty()) {
      ForgetFormerNetwork();
      KeepSettingsBackColour();
    }
  } catch (const std::exception& failure) {
    ctx_.ui().exclamation(QString::fromUtf8(failure.what()));
  }
}

void NetworkDocument::MenuPrint() {
  // The part of the drawing in view, on one sheet.
  const canvasview::RectF shown = view_.VisibleRect();
  canvasview::ExportOptions options;
  options.background = view_.Settings().background;
  options.backgroundRect = view_.Settings().backgroundRect;
  QString error;
  const bool printed = ctx_.ui().printSheet(
      [&](const ui::PrintSheet& sheet) {
        canvasview::PrintView(Canvas(), shown, *sheet.painter, sheet.paper, sheet.resolution,
                              options);
      },
      ctx_.networkFile, error);
  if (!printed) ctx_.ui().exclamation(error);
}

void NetworkDocument::MenuPrinterSetup() {
  QString error;
  if (!ctx_.ui().setUpPrinter(error)) ctx_.ui().exclamation(error);
}

void NetworkDocument::MenuRecent(int index) {
  if (index < 1 || index > recent_.Items().size()) return;
  const QString name = recent_.Items()[index - 1].trimmed();
  if (name.isEmpty()) return;
  recent_.RufAddFile(name);
  Changed();
  if (!core::ResolveExistingPath(name).isEmpty()) {
    const QString extension = NetworkFileExtension(name);
    if (IsNetworkFile(name)) {
      pOpenMdFile(true, name);
    } else {
      ctx_.ui().plain(extension + QStringLiteral(" : type de fichier inconnu !"));
    }
  } else {
    ctx_.ui().plain(QStringLiteral("Fichier introuvable:\r") + name);
  }
}

void NetworkDocument::MenuNewReach() {
  ctx_.currentAction = QStringLiteral("ADDBIEF");
  ctx_.currentKindKey = QStringLiteral("X_BIEF");
  view::SetEditMode(ctx_, view_);
  placing::SetKindCursor(ctx_, view_, resourceDll_, "X_BIEF");
  Status(QStringLiteral(
      "Sélectionnez les collecteurs constitutifs du bief à créer (touche Entrée pour finir)."));
  view::RefreshCanvas(view_);
}

void NetworkDocument::MenuProfile() {
  if (!KindExists("100")) {
    ctx_.ui().information(
        QStringLiteral("Au moins un bief de collecteurs être défini !\n\n"
                       "Les Biefs sont créés dans 'Option/Bief de collecteurs/Nouveau'"),
        QStringLiteral("Contrôle de cohérence"));
    return;
  }
  NotAvailable("mnuOpt_Bief_Profil");
}

void NetworkDocument::MenuSectionImport() {
  const QString file = core::ShowOpenFileDialog(
      ctx_, QStringLiteral("Import d'un fichier de section"),
      QStringLiteral("Fichier texte sec|*.sec|crb|*.crb|Autre fichier|*.*"), QStringLiteral("sec"),
      QStringLiteral("*.sec;*.crb;*.txt"));
  if (file.isEmpty()) return;
  // The log is a private temporary file of ours in the program's own work folder, not
  // "<name>.msg" beside the user's file, which could be a file of the user's own; it goes when the
  // command ends, whatever happens.
  const QString work = ctx_.WorkFilesFolder();
  QTemporaryFile log((work.isEmpty() ? QDir::tempPath() : work) +
                     QStringLiteral("/sections-XXXXXX.msg"));
  if (!log.open()) {
    throw core::OmbrevalError(75, QStringLiteral("écriture impossible du journal d'import"));
  }
  log.close();
  if (core::SplitPathName(file).extension.toUpper() == QStringLiteral("SEC")) {
    imports::ImportSections(ctx_, Canvas(), file, log.fileName());
  } else {
    imports::ImportSectionsFromCurves(ctx_, Canvas(), file, log.fileName());
  }
  QStringList lines;
  if (core::ReadTextLines(log.fileName(), lines)) {
    lines << QString() << QStringLiteral("<<< Traitement terminé >>>");
    ctx_.ui().showListing(QStringLiteral("import de section"), lines.join(u'\n'));
  }
}

void NetworkDocument::MenuRealRain() {
  if (!KindExists("12")) {
    ctx_.ui().information(QStringLiteral("Vous devez créer au moins un pluviomètre pour pouvoir\r"
                                         "définir ensuite sa pluviométrie en mode interne."),
                          QStringLiteral("Pluviométrie en mode interne"));
    return;
  }
  if (gaugeEventsWindow) {
    gaugeEventsWindow();
    return;
  }
  NotAvailable("mnuPlu_Real_Pluvio");
}

void NetworkDocument::MenuReso() {
  NotAvailable("mnuReso");
  if (Canvas().ObjectCount() >= 2) {
    for (const char* m : {"mnuPluie", "mnuOption", "mnuExploitation", "mnuFile_Import",
                          "mnuFile_Export"})
      menus_.Enable(m, true);
  }
}

}  // namespace ombreval::mainwindow
