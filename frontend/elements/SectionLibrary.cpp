#include "elements/SectionLibrary.h"

#include "core/parameters/NetworkParameters.h"
#include "core/editing/SelectionEditing.h"
#include "core/text/TextLine.h"
#include "curves/CurveWriting.h"
#include "elements/PropertyForm.h"
#include "network/CountTags.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>

namespace ombreval::elements {

namespace {

// More rows than this and the grid scrolls: the window stays within the screen.
constexpr int kRowsShown = 25;
const QString kSectionCurve = QStringLiteral("Section paramétrique");

}  // namespace

frmSect::frmSect(core::ProgramContext& ctx, canvas::Canvas& canvas, CurveEditor editor)
    : ctx_(ctx), canvas_(canvas), editor_(std::move(editor)), grid_(2, 0) {
  form_.caption = Caption();
  grid_.SetText(0, 0, QStringLiteral("Sec"));
  grid_.SetText(1, 0, QStringLiteral("Id. de la section"));
  grid_.SetText(2, 0, QStringLiteral("Courbe hauteur/largeur"));
  grid_.SetTextCell(1, -1, 16);
  grid_.SetBackColour(1, -1, kIdentifierCyan);
  grid_.SetButtonCell(2, -1, QStringLiteral("&ouvrir..."));
  grid_.SetColWidth(0, 600);
  grid_.SetColWidth(1, 2400);
  grid_.SetColWidth(2, 2700);
  form_.width = 6300;
  form_.height = 4000;
}

void frmSect::FitHeight() { core::SS_AjusteHauteur(form_, grid_, std::min(count_, kRowsShown)); }

void frmSect::Load() {
  ctx_.currentAction = QStringLiteral("SEC");
  const std::vector<canvas::Handle> sections = canvas_.FindAllByTag("iName", "101");
  count_ = static_cast<int>(sections.size());
  grid_.SetMaxRows(count_);
  for (int i = 1; i <= count_; ++i) {
    canvas_.SetCurrentObject(sections[static_cast<std::size_t>(i - 1)]);
    grid_.SetText(1, i, QString::fromStdString(canvas_.Tag("Id")));
  }
  FitHeight();
  grid_.SetActiveCell(1, std::max(count_, 1));
}

void frmSect::Add() {
  grid_.SetMaxRows(grid_.MaxRows() + 1);
  count_ = grid_.MaxRows();
  FitHeight();
  grid_.SetActiveCell(1, count_);
}

void frmSect::Insert() {
  if (grid_.ActiveRow() < 1 || grid_.MaxRows() < 1) return;
  int row = 0;
  count_ = core::SS_InsLigne(grid_, row);
  FitHeight();
  grid_.SetActiveCell(1, grid_.MaxRows());
}

void frmSect::Delete() {
  int row = grid_.ActiveRow();
  if (row < 1 || grid_.MaxRows() < 1) return;
  const QString id = core::TrimBlanks(grid_.Text(1, row));
  const canvas::Handle h = network::FindElementByKind(canvas_, "101", "Id", id.toStdString());
  if (h > 10) {
    canvas::Transaction edit(canvas_, "Suppression de section");
    canvas_.DeleteObject(h);
    edit.Commit();
  }
  count_ = core::SS_DelLigne(grid_, row);
  grid_.SetActiveCell(1, row);
}

void frmSect::EditCurve(int row) {
  // The editor's values of an earlier edit (an overflow's prefix, say) must not steer this one.
  ctx_.handOver.resetCurveEditor();
  const QString id = core::TrimBlanks(grid_.Text(1, row));
  if (id.isEmpty()) {
    grid_.SetActiveCell(1, row);
    core::SS_ControleVide(ctx_, form_, grid_, 1);
    return;
  }
  core::HandOver& handOver = ctx_.handOver;
  handOver.path = ctx_.workingFolder + QStringLiteral("/tmp.crb");
  ctx_.NoteTemporaryFile(handOver.path);
  handOver.kind = id;
  handOver.count = 10;
  handOver.text = {QStringLiteral("Largeur du miroir (m)"), QStringLiteral("Hauteur au radier (m)"),
                   QString(), QString()};
  canvas::Transaction edit(canvas_, "Section " + id.toStdString());
  section_ = network::FindElementByKind(canvas_, "101", "Id", id.toStdString());
  if (section_ < canvas::kFirstRealHandle) {
    section_ = core::NewLibraryObject(ctx_, canvas_);
    canvas_.SetCurrentObject(section_);
    canvas_.SetTag("Id", id.toStdString());
    canvas_.SetTag("iName", "101");
  }
  // The writer says why it failed; the edit rolls back: no record without its curve file.
  if (!curves::XYTags2CrbxFile(ctx_.ui(), canvas_, section_, handOver.path, id)) return;
  handOver.pageTitle = kSectionCurve;
  if (editor_) editor_(kSectionCurve);
  if (handOver.count > 1) {
    // A shorter curve must leave no point of the old one behind.
    canvas_.SetCurrentObject(section_);
    const auto old = static_cast<std::int16_t>(
        std::min(network::ShownCount(*canvas_.Find(section_), "NbPt", "X"), 32767));
    if (old > 0) {
      editing::ClearNumberedTags(canvas_, section_, old, "X");
      editing::ClearNumberedTags(canvas_, section_, old, "Y");
    }
    curves::CrbxFile2TagsXY(ctx_.ui(), canvas_, section_, handOver.path, id);
  }
  edit.Commit();
}

void frmSect::pSaveSpread2Obj(core::ProgramContext& ctx, canvas::Canvas& canvas,
                              grid::GridModel& grid) {
  grid.SetActiveCell(1, grid.ActiveRow());
  canvas::Transaction edit(canvas, "Sections de collecteur");
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    const std::string id = core::TrimBlanks(grid.Text(1, r)).toStdString();
    if (id.empty() || network::CountByTag(canvas, "Id", id) != 0) continue;
    const canvas::Handle h = core::NewLibraryObject(ctx, canvas);
    canvas.SetCurrentObject(h);
    canvas.SetTag("Id", id);
    canvas.SetTag("iName", "101");
    canvas.SetTag("iGroup", "-1");
  }
  edit.Commit();
}

void frmSect::Save() { pSaveSpread2Obj(ctx_, canvas_, grid_); }

void frmSect::CellClicked(int col, int row) {
  grid_.SetActiveCell(col, row);
  ctx_.ui().showStatus(grid_.Text(col, row));
}

void frmSect::PasteBlock() { core::SS_RecopieBloc(ctx_, grid_); }

void frmSect::Unload() { ctx_.currentAction.clear(); }

}  // namespace ombreval::elements
