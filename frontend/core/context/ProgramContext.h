#pragma once
// The program-wide values of the front end, in one object handed to the code that needs it, so a
// test builds a fresh one. The main window creates it at start-up and keeps it for the whole run.
// The page interpreter's frame, scale and point-buffer values belong to the drawing window that
// owns them, not to this object. The user's decimal separator is never changed: numbers are
// converted in the C locale.
// No Qt Widgets here: the context is headless; it reaches the user through the port it holds.
//
//   member               names used for it
//   -------------------  ----------------------------------------------------------------
//   programFolder        ProgramFolder, AppFolder
//   workingFolder        WorkingFolder, WorkFolder
//   networkFile          NetworkFilePath, NetworkFile, NetworkPath
//   networkBaseName      NetworkBaseName
//   symbolsFolder        SymbolsFolder
//   settingsFile         the settings file "<program folder>/<program name>.ini"
//   resourceBundle       ResourceDll's DllName (our cursors come from a data-only .rcc bundle)
//   windowsDir           WindowsDir (no such folder here: stays empty)
//   commandLine          the command line's arguments
//   activeScenarioId     ActiveScenarioId, ActiveScenario
//   currentAction        CurrentAction
//   currentKindKey       CurrentKindKey (toolbar kind key, "X_CAC")
//   currentKindCode      CurrentKindCode
//   currentElement       CurrentElement
//   mouseDownElement     MouseDownElement
//   mouseLogX, mouseLogY MouseLogX, MouseLogY
//   cursorPos            CursorPos
//   pendingLink          PendingStep, PendingElm1, PendingElm2
//   view.*               ZoomFactor, DisplayFactor, BackgroundMode, DrawExtentX, DrawExtentY,
//                        EditModeOption, BoundsRect, SymbolScaleFlag, CurSymbolSize,
//                        CurLinkThick, CanvasPointer, ShowArrowsFlag, backgroundColour
//                        ("CoBack Ecran"), PointBufferSize
//   attributes.*         CurFillStyle (TplFillStyle), CurColour, CurLineColour, CurLineStyle,
//                        CurLineWidth, CurFontName, CurFontSize, CurTextColour
//   calibration.*        XORI, YORI, XMUCOS, XMUSIN, XLAMU, XLACOS, XLASIN,
//                        PtsCalageUs/CalagePoints (real), PtsCalageLog (drawing)
//   calc.*               CalcModeSetting, CalcDureeSetting, CalcDtSetting
//   propertyWindowTop/Left FrmPropTop, FrmPropLeft
//   pointCount           PointCount (collectors of the reach being highlighted)
//   rightClickDataAccess RightClickDataAccess
//   quitAsked            QuitAsked
//   lastCurveFile        LastCurveFile
//   temporaryFiles       the work files the front end wrote for itself, deleted at quit
//   OwnWorkFolder()      the program's own work folder, private to this run of the program
//   idCounters           IdCounters (per-kind counters of new Ids)
//   merge.*              MergeCount, MergeOldIds, MergeNewIds
//   Status, Progress     through the port: ui().showStatus(text), ui().showProgress(value)
//   handOver             the values windows hand to each other (HandOver.h)
//   windows              the property windows by kind and the reach-number window
//                        (WindowRegistry.h)
//   error                the pending error read by ShowErrorReport

#include "core/context/HandOver.h"
#include "core/context/PendingError.h"
#include "core/context/WindowRegistry.h"
#include "network/kinds.h"
#include "platform/workfolder/WorkFolder.h"

#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <array>
#include <map>
#include <memory>
#include <cstdint>

namespace ombreval::ui {
class UserInterface;
}

namespace ombreval::core {

struct LogicalRect {
  std::int32_t left = 0;
  std::int32_t top = 0;
  std::int32_t right = 0;
  std::int32_t bottom = 0;
};

struct ViewSettings {
  double zoomFactor = 1.0;
  double displayFactor = -1.0;      // positive while a background picture is shown
  std::int16_t backgroundMode = 0;  // 1 upper-left corner, 2 centred; 0 before the first choice
  std::int32_t drawExtentX = 1000;  // logical width of the drawing area (1000 at least)
  std::int32_t drawExtentY = 1000;
  std::int16_t editModeOption = 6;
  LogicalRect boundsRect;
  bool symbolScaleFlag = true;   // symbols at their base size (false: five times larger)
  double curSymbolSize = 120.0;  // drawing units
  double curLinkThick = 50.0;    // drawing units
  std::int16_t canvasPointer = 0;
  bool showArrowsFlag = false;
  std::uint32_t backgroundColour = 0xFFFFFFu;  // 0x00BBGGRR
  std::int32_t pointBufferSize = 10000;
};

struct DrawingAttributes {
  std::int16_t fillStyle = 1;  // 1 transparent, 0 solid
  std::uint32_t colour = 0;    // fill colour, 0x00BBGGRR
  std::uint32_t lineColour = 0;
  std::int16_t lineStyle = 0;
  double lineWidth = 1.0;
  QString fontName = QStringLiteral("Arial");
  double fontSize = 10.0;  // points
  std::uint32_t textColour = 0;
};

struct RealPoint {
  double x = 0.0;
  double y = 0.0;
};

struct LogicalPoint {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

// The affine transform between drawing and real coordinates (core/network/CoordinateTransform.h):
// real X = (x XMUCOS - y XMUSIN) / XLAMU - XORI, real Y = -(x XLASIN + y XLACOS) / XLAMU - YORI.
// Until a calibration is solved the real point is the drawing point itself.
struct CalibrationTerms {
  double xori = 0.0;
  double yori = 0.0;
  double xmucos = 1.0;
  double xmusin = 0.0;
  double xlamu = 1.0;
  double xlacos = -1.0;
  double xlasin = 0.0;
  std::array<RealPoint, 3> pointsReal{};
  std::array<LogicalPoint, 3> pointsDrawing{};
};

// Start-up values: diagnostic mode, 120 minutes simulated, a 2-minute time step.
struct CalculationSettings {
  std::int16_t mode = 0;    // 0 diagnostic, 1 sizing, -1 none
  double duration = 120.0;  // minutes
  double timeStep = 2.0;    // minutes
};

struct PendingLink {
  std::int16_t step = 0;
  std::int32_t element1 = 0;
  std::int32_t element2 = 0;
};

// The objects brought in by the last merge of a network file: for each kind code, their Ids before
// and after the merge prefix, in the running order of the merge (the count is the list's size).
struct MergeTables {
  std::map<int, QStringList> oldIds;
  std::map<int, QStringList> newIds;
  void clear() {
    oldIds.clear();
    newIds.clear();
  }
};

class ProgramContext {
 public:
  explicit ProgramContext(ui::UserInterface& userInterface) : ui_(&userInterface) {}

  ui::UserInterface& ui() const { return *ui_; }
  void setUi(ui::UserInterface& userInterface) { ui_ = &userInterface; }

  // Folders and files. Folders keep their letter case and never end with a separator.
  QString programFolder;
  QString workingFolder;
  QString networkFile;
  QString networkBaseName;
  QString symbolsFolder;
  QString settingsFile;
  QString resourceBundle;
  QString windowsDir;
  QStringList commandLine;
  QString activeScenarioId;
  QString lastCurveFile;
  // The descriptor of the run folder's lock that a generation holds while it writes the model and
  // the engines run (-1: none): the engines it starts run under it.
  int runFolderLock = -1;
  // The mark of the model the drawing gave at the last complete generation (model/ModelMark.h),
  // and what it was made from: the drawing at a revision, the outside files the generation read
  // and the rest of what it read besides the drawing. A result view takes it instead of
  // generating the model again while none of that has changed.
  struct KnownModelMark {
    const void* drawing = nullptr;
    std::uint64_t revision = 0;
    QStringList outsideFiles;
    QString inputs;
    QString mark;
  } knownModelMark;
  // Full paths of the work files the front end wrote for itself (page files, selection lists);
  // the clean-up at quit deletes these by name and never "*.tmp" in a user's folder.
  QStringList temporaryFiles;
  // Every writer of such a file notes it here once.
  void NoteTemporaryFile(const QString& path) {
    if (!temporaryFiles.contains(path)) temporaryFiles.append(path);
  }
  // A folder of the program's own, "ombreval-XXXXXX" made on first use under the system's
  // temporary folder, locked while the program runs and removed with the context: the windows
  // write their work files (curve copies, page files, lists, extracted rows) there, never beside
  // the user's files, so that a network or results in a folder the user can only read, or one
  // holding another user's file under the same name, are shown all the same. Empty when no such
  // folder can be made.
  QString OwnWorkFolder() {
    if (!ownWorkFolder_) {
      ownWorkFolder_ = std::make_shared<platform::WorkFolder>(
          QFile::encodeName(QDir::tempPath()).toStdString(), kWorkFolderPrefix);
      if (ownWorkFolder_->Path().empty()) {
        ownWorkFolder_.reset();
        return QString();
      }
    }
    return QFile::decodeName(QByteArray::fromStdString(ownWorkFolder_->Path()));
  }
  // Where the windows write their work files: the program's own folder, else (none could be made)
  // the working folder.
  QString WorkFilesFolder() {
    const QString own = OwnWorkFolder();
    return own.isEmpty() ? workingFolder : own;
  }
  // The name of the program's own work folders: "ombreval-XXXXXX".
  static constexpr const char* kWorkFolderPrefix = "ombreval";

  // Editing state of the main canvas.
  QString currentAction;
  QString currentKindKey;
  std::int16_t currentKindCode = 0;
  std::int32_t currentElement = 0;
  std::int32_t mouseDownElement = 0;
  std::int32_t mouseLogX = 0;
  std::int32_t mouseLogY = 0;
  LogicalPoint cursorPos;
  PendingLink pendingLink;
  bool rightClickDataAccess = false;
  bool quitAsked = false;

  ViewSettings view;
  DrawingAttributes attributes;
  CalibrationTerms calibration;
  CalculationSettings calc;

  // Where the last property or list window was closed (pixels); the next one opens there.
  std::int32_t propertyWindowTop = 0;
  std::int32_t propertyWindowLeft = 0;
  std::int32_t pointCount = 0;

  network::IdCounters idCounters;
  MergeTables merge;
  HandOver handOver;
  WindowRegistry windows;
  PendingError error;

  // Fills the pending error from a failure caught by a handler.
  void raise(std::int32_t number, const QString& description, const QString& source = QString(),
             std::int32_t line = 0) {
    error.number = number;
    error.description = description;
    error.source = source.isEmpty() ? QStringLiteral("Ombreval") : source;
    error.line = line;
    error.helpFile.clear();
    error.helpContext = 0;
  }

 private:
  ui::UserInterface* ui_;
  std::shared_ptr<platform::WorkFolder> ownWorkFolder_;
};

}  // namespace ombreval::core
