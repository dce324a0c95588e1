// The all-elements editor (`frmEdit`), headless: one grid per element kind behind thirteen
// tabs, loaded from the tags when a tab is first shown, written back by "&Valider" as one edit
// of the canvas (one undo entry), exported as tab-separated text. The window (AllElementsWindow)
// only shows the grids and passes the user's gestures here.
//
// Rows stay tied to their elements by the handles taken when the tab is loaded, never by
// position: an element deleted while the editor is open is skipped, and only the rows the user
// changed are written, so that a value changed meanwhile in a property dialog is kept.
//
// Headless: Qt Core only.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "network/TagText.h"
#include "platform/grid/GridModel.h"

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace ombreval::elements {

inline constexpr int kEditorTabs = 13;
inline constexpr grid::Colour kLockColour = 0xE0E0E0;  // RGB (224, 224, 224)

// Rows of tabs a tab strip `widthTwips` wide lays its thirteen tabs on.
int TabRowCount(int widthTwips);
// The element kind (`iName`) of a tab 1..13, its caption and its grid's corner text.
int TabKind(int tab);
QString TabCaption(int tab);
QString TabCorner(int tab);

// The tab shown when the editor last closed (0 until it first closes); outlives the window.
int& LastEditTab();
// The name of the rain-loss model's parameter (0 to 2) that the catchment tabs show as the tip of
// columns 7 to 9; empty where the model has no such parameter.
QString RainLossParameterName(int model, int parameter);
// The caption of the general editor's column that shows the tag for the element kind, trimmed
// (for the rain-loss parameters, whose columns have none, the name of the row's model's
// parameter); empty when the kind has no tab or its tab no column for the tag.
QString EditorColumnCaption(int kindCode, const std::string& key, int rainLossModel);

// What the editor opens outside itself; an empty hook says "Fonction non disponible".
struct AllElementsHooks {
  // The curve editor on the point table of the element (current): titles 1 to 4, the page
  // title, and whether the table has four columns. Writes the tags itself when saved.
  std::function<void(const QStringList& titles, const QString& pageTitle, bool fourColumns)>
      pointTable;
  // The geometric overflow dialog on `CurrentElement`, modal.
  std::function<void()> geometricOverflow;
};

class AllElementsEditor {
 public:
  AllElementsEditor(core::ProgramContext& ctx, canvas::Canvas& canvas,
                    AllElementsHooks hooks = {});
  AllElementsEditor(const AllElementsEditor&) = delete;
  AllElementsEditor& operator=(const AllElementsEditor&) = delete;

  // Counts the kinds' elements and shows the first tab (`LastEditTab` when it has elements).
  // False when no tab has an element: no window.
  bool Open();
  bool IsOpen() const { return open_; }

  grid::GridModel& Grid(int tab) { return grids_[static_cast<std::size_t>(tab - 1)]; }
  const grid::GridModel& Grid(int tab) const { return grids_[static_cast<std::size_t>(tab - 1)]; }
  int Count(int tab) const { return count_[static_cast<std::size_t>(tab - 1)]; }
  bool Loaded(int tab) const { return loaded_[static_cast<std::size_t>(tab - 1)]; }
  // The caption shown on the tab: empty for a kind without elements.
  QString ShownCaption(int tab) const { return Count(tab) > 0 ? TabCaption(tab) : QString(); }
  int TabCur() const { return tabCur_; }
  int RowCur() const { return rowCur_; }
  int NbSect() const { return nbSect_; }
  canvas::Handle RowHandle(int tab, int row) const;

  // The user (or the editor) picks a tab; false when it has no elements (the tab stays).
  bool SelectTab(int tab);
  // A press on the canvas while the editor is open: to the row of `CurrentElement`.
  void CanvasFocus();
  // Grid gestures on the current tab.
  void CellClicked(int col, int row);
  void ListOpened(int col, int row);
  void ListClosed(int col, int row);
  void ButtonClicked(int col, int row);
  void DoubleClicked(int col, int row);
  // The user types into a cell (checked against its format); the row will be written.
  bool EnterText(int col, int row, const QString& text);
  QString CellTip(int col, int row) const;
  // A key pressed in the grid (Qt key code): after the left or right arrow Enter moves the
  // active cell to the right, after the up or down arrow it moves it down.
  void KeyPressed(int key);

  // "&Valider": writes the changed rows of every loaded tab as one edit, the gauge moving tab by
  // tab. True when done (the window closes); false after a failure was reported.
  bool Save();
  // "&Sauvegarder_tout_en_fichier": the grids as tab-separated text in the working folder.
  void ExportText();
  // The window closes ("&Valider", "&Quitter", the close box): highlights cleared, the tab
  // remembered, the current action ended.
  void Close();

 private:
  void Load(int tab);
  void LoadRow(int tab, int row);
  // The rows changed in the tabs loaded, judged as the elements' own windows judge them before
  // anything is written: an identifier emptied, a basin's initial level outside its law. The
  // first at fault is named in a box (the rule's words, then the tab, the row and the element)
  // and its cell made active in its tab; false then, and nothing is saved.
  bool CheckRows();
  bool SaveTab(int tab);
  void SaveRow(int tab, int row);
  void SaveIdentifier(int tab, int row);
  void SaveCatchmentRow(int tab, int row);
  void FpluieColDisplay(int tab, int row, int model);
  void KCellDisplay(int tab, int row, int model);
  // The tips of the rain-loss parameter cells name the parameters of the row's model.
  void ShowTips(int tab, int row);
  void Lock(int tab, int col, int row, bool locked);
  // The downstream links of the element, their labels joined by tabs; fills the link list.
  QString GetLibLinkAval(canvas::Handle element);
  void TakeLinkAval(canvas::Handle element);
  void RestoreLinks();
  void LinkAvalHiLight(int position);
  void ObjHiLight(int row, bool on);
  void ResetHiLight();
  void CollAvalHiLight(int col, int row);
  void ReloadDqzGrid();
  bool Exists(int tab, int row) const;

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  AllElementsHooks hooks_;
  bool open_ = false;
  std::array<grid::GridModel, kEditorTabs> grids_;
  std::array<int, kEditorTabs> count_{};
  std::array<bool, kEditorTabs> loaded_{};
  std::array<std::vector<canvas::Handle>, kEditorTabs> handles_;  // [tab-1][row], entry 0 unused
  std::array<QStringList, kEditorTabs> labels_;                   // TabLabels, entry 0 unused
  std::array<std::set<int>, kEditorTabs> changed_;                // rows the user changed
  // Rows whose point table the user saved from their button cell: the rules joining the table to
  // the row's values are judged again at "Valider".
  std::array<std::set<int>, kEditorTabs> tableSaved_;
  bool loading_ = false;
  bool enterGoesRight_ = false;
  int tabCur_ = 0;
  int rowCur_ = 0;
  int nbSect_ = 0;
  network::HandleArray linkAval_{0};  // entries 1..n
  canvas::Handle hiLight_ = 0;
};

}  // namespace ombreval::elements
