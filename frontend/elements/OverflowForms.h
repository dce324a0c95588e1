// The geometric overflow (kind 9, `frmDqz`, "Dérivation en fonction de la géométrie des
// collecteurs aval"): the downstream collector and one to three branches chosen among the links
// leaving its node, each with its discharge law ("1. Seuil", "2. Orifice", "3. Strickler",
// "4. Z = f(Q)") and a button "ouvrir..." that edits the law's parameters at once, as one edit of
// the canvas: the weir or orifice in the law window (`frmDqzParam`), the level-discharge table in
// the curve editor, the Strickler law from the collector itself. Parameter tags: the link's
// prefix and a number (`Xav1`, `Yda3` ...), the table's count in `NbPtAv`, `NbPtDa` ...
//
// Headless: Qt Core only.
#pragma once

#include "elements/PointTableForms.h"

#include <functional>

namespace ombreval::elements {

// The law window of a weir or an orifice on the hand-over values: `kind` its caption ("Seuil
// déversant" or "Orifice"), `id` the parameter prefix, the element the context's current element.
class frmDqzParam {
 public:
  frmDqzParam(ProgramContext& ctx, Canvas& canvas);
  GridModel& Grid() { return grid_; }
  const QString& Caption() const { return caption_; }
  void Load();
  // Empties the prefix's parameters 1 to 10 and writes the three cells as typed, one edit; false,
  // nothing written, after a box naming a cell left empty or a value its cell does not keep.
  bool Ok();

 private:
  ProgramContext& ctx_;
  Canvas& canvas_;
  GridModel grid_;
  QString caption_;
};

class frmDqz : public PropertyForm {
 public:
  // Shows a window modally and returns when the user closed it: the law window (on the hand-over
  // values) or the curve editor (under the caption, on the hand-over values).
  using LawWindow = std::function<void()>;
  using CurveEditor = std::function<void(const QString& caption)>;

  frmDqz(ProgramContext& ctx, Canvas& canvas);
  void SetLawWindow(LawWindow window) { lawWindow_ = std::move(window); }
  void SetCurveEditor(CurveEditor editor) { curveEditor_ = std::move(editor); }
  int LinkCount() const { return links_.Count(); }

  void CellClicked(int col, int row) override;
  void ListClosed(int col, int row) override;
  void LeaveCell(int col, int row, int newCol, int newRow) override;
  void ButtonClicked(int col, int row) override;
  void Unload() override;

  static QString LawList();
  // The parameter prefixes of a link row (2, 4, 5, 6): "av", "da", "db", "dc".
  static QString Suffix(int row);

 protected:
  void FillRows() override;
  bool Check() override;
  void WriteRows() override;

 private:
  bool IsLinkRow(int row) const;
  int LawOf(int row);
  // The row's collector when a circular or closed collector; else 0 after the Strickler box.
  Handle StricklerCollector(int row);
  void StoreStrickler(int row, Handle collector);
  void EditTable(int row);

  // True when the row names one of the links leaving the node (not a gone one, nor nothing).
  bool NamesALeavingLink(int row) const;

  OutgoingLinks links_;
  int branches_ = 0;  // HeldBranches at load: the count shown and written in `NbDer`
  LawWindow lawWindow_;
  CurveEditor curveEditor_;
};

}  // namespace ombreval::elements
