// The triangle design-storm editors, headless: the simple triangle `frmPst_Plus` (kind 105,
// "Edition de la pluie  simple triangle") and the double triangle `frmPdt_Plus` (kind 106,
// "Pluie de projet double triangle"). Both are one form told by a table: a grid of durations
// (label in column 1, value in column 2), one Montana row per rain episode (set identifier,
// location, return period, coefficients a and b, and a button in column 6), and the list of the
// network's Montana sets, shown in place of the Montana rows while a set is being chosen.
//
// The episode being chosen is 0 until a Montana row's button is used, then 1 (the total or only
// episode) or 2 (the intense episode); a click on a row of the list copies the set into that
// episode's row (nothing with episode 0). The save writes the record handed over by the list
// (`currentElement`, named `id`); the simple triangle stores the set's identifier and location
// trimmed, the double triangle as they stand in the cells.
#pragma once

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"
#include "core/grid/GridRoutines.h"
#include "platform/grid/GridModel.h"

#include <QString>

#include <array>
#include <memory>
#include <vector>

namespace ombreval::rain {

// One Montana row of an editor: the grid's name, its heading and the record's tags of the set
// (identifier, location, return period, a, b).
struct MontanaRowKind {
  const char* name;
  QString heading;
  std::array<const char*, 5> tags;
};

// What sets the two triangle editors apart.
struct TriangleStormKind {
  int kind = 0;
  const char* window = "";
  QString caption;
  const char* closeName = "";  // the name of the "&Fermer" item
  std::vector<std::pair<QString, const char*>> durations;  // label, tag
  std::vector<MontanaRowKind> montanaRows;
  bool trimmed = true;  // set identifier and location stored trimmed
};

const TriangleStormKind& SimpleTriangleKind();
const TriangleStormKind& DoubleTriangleKind();

// Tip of a Montana row's button cell.
inline const QString kMontanaButtonTip = QStringLiteral("Parcourir les coef. de Montana");

class TriangleStormEditor {
 public:
  TriangleStormEditor(core::ProgramContext& ctx, canvas::Canvas& canvas,
                      const TriangleStormKind& kind);

  const TriangleStormKind& Kind() const { return kind_; }
  QString Caption() const { return kind_.caption; }
  grid::GridModel& SSTriangle() { return triangle_; }
  // The Montana row of the episode (1 total or only, 2 intense).
  grid::GridModel& MontanaRow(int episode) {
    return *montana_.at(static_cast<std::size_t>(episode - 1));
  }
  int MontanaRowCount() const { return static_cast<int>(montana_.size()); }
  grid::GridModel& Spread1() { return list_; }
  core::GridForm& Form() { return form_; }
  int Episode() const { return episode_; }
  bool PickerShown() const { return pickerShown_; }
  int SetCount() const { return sets_; }

  void Load();
  // The button of the episode's Montana row: the list of sets in place of the Montana rows.
  void ShowPicker(int episode);
  // A click on row `row` of the list: the set goes into the recorded episode's row (nothing
  // with episode 0, nor from the header row or a row without text); the list is hidden.
  void PickRow(int row);
  // Escape in the list: hidden again, no set chosen.
  void Escape();
  // A click on a cell of the episode's Montana row: the status shows its text.
  void CellClicked(int episode, int col, int row);
  // "&Enregistrer": true when written (the window then closes).
  bool Save();

  // Where the grids stand (twips, from the top of the window's client area below its menu).
  struct Layout {
    int triangleTop = 0;
    std::vector<int> montanaTops;  // by episode, from 1
    int listTop = 0;
    int windowHeight = 0;
  };
  // A grid's height: its row height times (rows + 1) plus its heading's.
  static int GridHeight(const grid::GridModel& grid);
  // The Montana rows 50 twips below each other under the durations, the list in their place;
  // the window is the lower shown grid's top plus 1.65 times its height (while the list is
  // shown, the larger of that for the list and for the lowest Montana row).
  Layout ComputeLayout() const;
  // The episode whose row takes the focus when the list is hidden (the lowest row before any
  // choice).
  int FocusEpisode() const;

 private:
  void ShowMontanaRow(int episode);

  core::ProgramContext& ctx_;
  canvas::Canvas& canvas_;
  const TriangleStormKind& kind_;
  grid::GridModel triangle_;
  std::vector<std::unique_ptr<grid::GridModel>> montana_;
  grid::GridModel list_;
  core::GridForm form_;
  int episode_ = 0;
  bool pickerShown_ = false;
  int sets_ = 0;
};

class frmPst_Plus : public TriangleStormEditor {
 public:
  frmPst_Plus(core::ProgramContext& ctx, canvas::Canvas& canvas)
      : TriangleStormEditor(ctx, canvas, SimpleTriangleKind()) {}
};

class frmPdt_Plus : public TriangleStormEditor {
 public:
  frmPdt_Plus(core::ProgramContext& ctx, canvas::Canvas& canvas)
      : TriangleStormEditor(ctx, canvas, DoubleTriangleKind()) {}
};

}  // namespace ombreval::rain
