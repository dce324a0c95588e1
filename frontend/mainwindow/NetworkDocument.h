// The network document of the main window, headless: the one canvas model with the program
// context, and everything the main window does with them that does not draw: start-up from the
// settings file and shutdown, opening, saving and closing network files, the recent files, the
// network's parameters and view, the status text and progress gauge, and the state and commands
// of the menus. The window (frmMain) shows it; tests drive it through the scripted port.
//
// Commands of the menu bar are dispatched by control name. A command whose target is not built
// yet shows "Fonction non disponible : " followed by its caption; further rooms add their own
// commands with AddCommand.
#pragma once

#include "canvas/canvas.h"
#include "canvas/drawing_file.h"
#include "canvasview/CanvasView.h"
#include "core/context/ProgramContext.h"
#include "core/parameters/NetworkParameters.h"
#include "core/resources/ResourceLibrary.h"
#include "mainwindow/MenuState.h"
#include "mainwindow/RecentFiles.h"
#include "mainwindow/StartUp.h"
#include "mainwindow/StatusProgress.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

namespace ombreval::mainwindow {

// Answers of the save question, as the message box numbers them.
inline constexpr int kAnswerNone = 0;
inline constexpr int kAnswerCancel = 2;
inline constexpr int kAnswerYes = 6;
inline constexpr int kAnswerNo = 7;

class NetworkDocument {
 public:
  NetworkDocument(core::ProgramContext& ctx, canvasview::CanvasView& view,
                  resources::CResDll& resourceDll);

  core::ProgramContext& Context() { return ctx_; }
  canvas::Canvas& Canvas() { return view_.Model(); }
  canvasview::CanvasView& View() { return view_; }
  MenuState& Menus() { return menus_; }
  RecentFiles& Recent() { return recent_; }
  StatusProgress& StatusBar() { return status_; }
  const StartUpSettings& Settings() const { return settings_; }
  void SetToolbarDockArea(std::int32_t area) { settings_.toolbarDockArea = area; }

  // The window's caption: "Ombreval" at start-up, the network file once one is open.
  const QString& Caption() const { return caption_; }
  // The scenario panel "sbrSCN": its text and whether it shows.
  QString ScenarioPanel() const { return status_.Bar().Panel(QStringLiteral("sbrSCN"))->text; }
  bool ScenarioPanelVisible() const {
    return status_.Bar().Panel(QStringLiteral("sbrSCN"))->visible;
  }
  // The saved view origin (window units) taken from the network's `ZoomFactors`.
  double RectWidth() const { return rectWidth_; }
  double RectHeight() const { return rectHeight_; }

  // Told when the caption, the scenario panel or the menus change (the window repaints them).
  std::function<void()> changed;
  // Shows the about box as the splash screen of the first activation, and closes it again.
  std::function<void()> splash;
  // Lets the window system process pending events (before a save writes the file).
  std::function<void()> processEvents;

  // --- Start-up and shutdown ------------------------------------------------------------------
  // The load of the main window: settings file, canvas extent, default calibration, menus. False
  // when the program must end at once (the box has been shown; nothing was written).
  bool Load(const QString& programFolder, const QString& programName,
            const QStringList& commandLine);
  // The first activation: the view, the recent-file menu and the network of the command line.
  // False when the program must end through the normal shutdown ("Fichier MTF inconnu").
  bool FirstActivation(const QString& currentFolder);
  // Closing the window: the save question (Yes, No, Cancel) unless the quit command asked it.
  // False when the user keeps the window open (Cancel, or a cancelled save).
  bool QueryClose();
  // The end: the toolbar position and the recent files written to the settings file, our own
  // temporary files deleted.
  void Unload();

  // --- Status and progress (through the port) -------------------------------------------------
  void Status(const QString& text);
  void Progress(int value);

  // The tag tooltip of the canvas's current object: hidden and empty for a pseudo-object;
  // otherwise one line "key : value" per tag but iName and iGroup, each ended by CR LF, the
  // length of the longest line (the text's length plus 2 when there is none) and the number of
  // text lines the box is high (the index of the last tag, counting from 0, plus 2).
  struct TagTooltip {
    bool visible = false;
    QString text;
    int longest = 0;
    int lines = 0;
  };
  TagTooltip mTag2InfoBulle();

  // --- Network document -----------------------------------------------------------------------
  // Opens the file named (recent files, command line) or chosen in the dialog (nameGiven false).
  void pOpenMdFile(bool nameGiven, const QString& name);
  // A file dropped on the canvas: opened like a recent file, without a recent-file entry.
  void OpenAnewMdFile(const QString& name);
  bool FileOpen(QString& pattern);
  // Saves the network under the name, or asks for one when it is blank (name receives it).
  // True when the file was written.
  bool pSaveCurrMdFile(QString& name);
  // The save question: kAnswerYes, kAnswerNo, kAnswerCancel, or kAnswerNone when the canvas
  // holds nothing and nothing was asked.
  int pMdSecurSave(const QString& name);
  void pCloseCurrFile();
  void getNumMaxiObjTab();

  // --- Network parameters and view ------------------------------------------------------------
  void InitAnewMdFile();
  void getParamCalage();
  // Names in a box the objects whose kind code (`iName`) is no kind.
  void ReportUnworkableKinds();
  // Names in a box the counts of points, lines, collectors or cells that the objects holding
  // them cannot fill (network::CountTagFaults): no window and no generation loops on them.
  void ReportUnworkableCounts();
  // Adds "key = value" texts to the values of the saved view that cannot serve.
  void NoteUnworkableView(const QString& values);
  void getParamReseau();
  void SetParamReseau();
  // Whether every element of the network lies whole in the part of the drawing the canvas shows.
  bool NetworkWhollyInView() const;
  // When the canvas does not show the whole network, frames it with a margin of a tenth of its
  // size on each side.
  void FrameNetworkIfCut();
  void saveZoomParam2IniFile();

  // --- Menus ----------------------------------------------------------------------------------
  void pMnuManager();
  // After a gesture on the canvas: when the network has gained its first node or lost its last
  // one, the menus follow (pMnuManager).
  void FollowNodes();
  // The active scenario is the one the canvas's marker names: read at opening, and again after
  // the canvas's undo, which may have put back the marker of an earlier choice. The status
  // panel shows it; without a marker there is none.
  void ReadActiveScenario();
  // Recomputes the items of a drop-down (mnuFile, mnuOption, mnuPluie) as it opens, and as a
  // shortcut of one of its items is pressed.
  void DropDown(const std::string& menu);
  // Runs the command of an item ("mnuRUF(i)" for a recent file); true when the window is to
  // close (the quit command).
  bool Dispatch(const std::string& name);
  void AddCommand(const std::string& name, std::function<void()> command);
  // A drop-down handled by another room (mnuScn, mnuExploitation): run when that menu opens.
  void AddDropDown(const std::string& menu, std::function<void()> dropDown);
  bool HasCommand(const std::string& name) const { return commands_.count(name) != 0; }
  // The box of a command whose target is not built yet.
  void NotAvailable(const std::string& name);
  // The rain-gauge event list, shown by "Pluie réelle issue des &pluviomètres..." once the
  // network has a rain gauge; "Fonction non disponible" while it is not set.
  std::function<void()> gaugeEventsWindow;
  // The library of outside rain records, shown by "&Hyétogramme I(t)..." and "Pluie réelle issue
  // des pluviomètres..." once they have handed over its keyword and kind; "Fonction non
  // disponible" while it is not set.
  std::function<void()> outsideRainWindow;

  // Temporary files this program made; quitting deletes them and nothing else.
  void AddTemporaryFile(const QString& path) { ctx_.NoteTemporaryFile(path); }

 private:
  bool OpenNetwork(const QString& name, bool recordRecent);
  // The network file at `path` does not read as a drawing (`refusal` says why): names the newest
  // whole copy that a save of it left when it stopped before its end, and reads it into the
  // canvas when the user asks. False when there is none (the refusal is said alone) or the
  // user keeps the canvas as it was.
  bool OpenWholeCopy(const QString& path, const QString& refusal);
  // After a save of the network under `path`: the copy the drawing was taken from goes once the
  // file it stands for holds the drawing (when nothing wrote the copy since it was read); a save
  // under another name leaves it to the file it stands for.
  void ForgetTakenCopy(const QString& path);
  // Asks whether the open network is to be saved before it is replaced or closed and saves it on
  // Yes. False when the user cancelled the question or the save.
  bool SaveBeforeReplacing(const QString& name);
  // The network was opened or saved under its file name and nothing changed it since: leaving
  // it loses nothing.
  bool FileHoldsTheNetwork() const;
  // ParamReseau and ZoomFactors brought up to date before a save (a view adjustment).
  void WriteParameterObjects();
  // Whether the save under `name` may go on: true unless the file has changed on disk since this
  // window read or wrote it (another window's or another user's save) and the user, asked, keeps
  // those changes.
  bool MayOverwriteChanges(const QString& name);
  // The file as it now stands is the one this window holds (after an opening or a save).
  void StampFile(const QString& name, std::optional<canvas::FileStamp> stamp);
  // The network holds a network element (kind 1 to 99).
  bool HasElements();
  bool CaptionNamesFile() const;
  // The view origin, saved with the network as its scroll position.
  core::ScrollPosition ScrollPosition() const;
  void SetCaption(const QString& caption);
  // Nothing of the network shown before outlives it: its current element (a handle that may name
  // another object now), the base name its result files bear and its texts in the status bar.
  void ForgetFormerNetwork();
  // The canvas keeps the settings' background colour whatever the drawing file stored.
  void KeepSettingsBackColour();
  void DeleteTemporaryFiles();
  void Changed();
  void RegisterCommands();
  bool KindExists(const char* kind);

  void MenuSave();
  void MenuSaveAs();
  void MenuClose();
  void MenuLoad();
  void MenuPrint();
  void MenuPrinterSetup();
  void MenuRecent(int index);
  void MenuNewReach();
  void MenuProfile();
  void MenuSectionImport();
  void MenuRealRain();
  void MenuReso();

  core::ProgramContext& ctx_;
  canvasview::CanvasView& view_;
  resources::CResDll& resourceDll_;
  MenuState menus_;
  RecentFiles recent_;
  StatusProgress status_;
  StartUpSettings settings_;
  QString programName_;
  QString caption_ = QStringLiteral("Ombreval");
  double rectWidth_ = 0.0;
  double rectHeight_ = 0.0;
  // The saved view of the network being opened, when it cannot be shown (else empty).
  QString unworkableView_;
  bool closeRequested_ = false;
  // The canvas's revision when the network was last opened or saved (none: never).
  std::optional<std::uint64_t> savedRevision_;
  // The network file as this window last read or wrote it, and its path (none: never).
  std::optional<canvas::FileStamp> fileStamp_;
  QString stampedFile_;
  // The whole copy of a stopped save the open network was read from, as it was read, and the
  // network file it stands for.
  struct TakenCopy {
    std::filesystem::path copy;
    canvas::FileStamp stamp;
    QString file;
  };
  std::optional<TakenCopy> takenCopy_;
  // Whether the network held nodes when the menus were last set.
  bool nodes_ = false;
  std::map<std::string, std::function<void()>> commands_;
  std::map<std::string, std::function<void()>> dropDowns_;
};

}  // namespace ombreval::mainwindow
