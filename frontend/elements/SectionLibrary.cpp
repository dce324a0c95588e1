/*
 * Edits the list of section records (tag iName 101) through a grid whose rows line up with
 * records_, which holds the handle each row stands for. Load fills both. Add, Insert and Delete
 * keep them aligned: FitRecords pads or cuts records_ to the grid's row count, and kNoObject marks
 * a row without a record. RowSection turns a row into a record, by its stored handle or else by
 * its name. EditCurve and Save each work inside one canvas transaction, so an early return leaves
 * the canvas unchanged. Load sets the current action that Unload clears.
 */
#include "elements/SectionLibrary.h"

#include "core/parameters/NetworkParameters.h"
#include "core/editing/SelectionEditing.h"
#include "core/text/TextLine.h"
#include "curves/CurveWriting.h"
#include "elements/PropertyForm.h"
#include "network/CountTags.h"
#include "network/ElementNames.h"
#include "network/kinds.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

namespace ombreval::elements {

namespace {

// More rows than this and the grid scrolls: the window stays within the screen.
constexpr int kRowsShown = 25;
// Passed to the curve editor as its caption and stored as its page title.
const QString kSectionCurve = QStringLiteral("Section paramétrique");

}  // namespace

// Row 0 carries the column titles. The three column widths add up to 5700 twips, which leaves 600
// of the 6300-twip window beside them.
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

// Sizes the grid for at most 25 rows: 30 sections get the same height as 25, and the rest scroll.
void frmSect::FitHeight() { core::SS_AjusteHauteur(form_, grid_, std::min(count_, kRowsShown)); }

void frmSect::Load() {
  ctx_.currentAction = QStringLiteral("SEC");
  // Rows follow the order the canvas returns. records_ starts as a copy of that list, so row i
  // stands for sections[i - 1].
  const std::vector<canvas::Handle> sections = canvas_.FindAllByTag("iName", "101");
  count_ = static_cast<int>(sections.size());
  records_ = sections;
  grid_.SetMaxRows(count_);
  for (int i = 1; i <= count_; ++i) {
    canvas_.SetCurrentObject(sections[static_cast<std::size_t>(i - 1)]);
    grid_.SetText(1, i, QString::fromStdString(canvas_.Tag("Id")));
  }
  FitHeight();
  // The last row becomes active, or row 1 when there are no sections.
  grid_.SetActiveCell(1, std::max(count_, 1));
}

void frmSect::FitRecords() {
  // Pads with kNoObject or cuts from the end. A negative row count is treated as zero.
  records_.resize(static_cast<std::size_t>(std::max(grid_.MaxRows(), 0)), canvas::kNoObject);
}

canvas::Handle frmSect::RowSection(int row) {
  FitRecords();
  // A stored handle counts only while it is a real handle whose object still exists.
  if (row >= 1 && row <= static_cast<int>(records_.size())) {
    const canvas::Handle h = records_[static_cast<std::size_t>(row - 1)];
    if (h >= canvas::kFirstRealHandle && canvas_.Exists(h)) return h;
  }
  // A section no row stands for (its row emptied, say), named as the row is.
  const std::string wanted =
      network::UpperCase(core::TrimBlanks(grid_.Text(1, row)).toStdString());
  if (wanted.empty()) return canvas::kNoObject;
  // Records held by any row are skipped, so a row's name cannot take another row's record. Both
  // sides are trimmed and upper-cased before they are compared.
  for (const canvas::Handle h : canvas_.FindAllByTag("iName", "101")) {
    if (std::find(records_.begin(), records_.end(), h) != records_.end()) continue;
    const std::optional<std::string_view> id = canvas_.Find(h)->FindTag("Id");
    if (id && network::UpperCase(network::TrimBlanks(*id)) == wanted) return h;
  }
  return canvas::kNoObject;
}

void frmSect::Add() {
  // The new blank row gets a kNoObject slot and becomes active, and the count follows the grid.
  grid_.SetMaxRows(grid_.MaxRows() + 1);
  FitRecords();
  count_ = grid_.MaxRows();
  FitHeight();
  grid_.SetActiveCell(1, count_);
}

void frmSect::Insert() {
  if (grid_.ActiveRow() < 1 || grid_.MaxRows() < 1) return;
  int row = 0;
  FitRecords();
  count_ = core::SS_InsLigne(grid_, row);
  // SS_InsLigne reports the inserted row in row. A kNoObject slot goes in at the same place, so
  // the records below move down with their rows. A row one past the end appends.
  if (row >= 1 && row <= static_cast<int>(records_.size()) + 1) {
    records_.insert(records_.begin() + (row - 1), canvas::kNoObject);
  }
  FitRecords();
  FitHeight();
  // The last row is made active, not the inserted one.
  grid_.SetActiveCell(1, grid_.MaxRows());
}

void frmSect::Delete() {
  int row = grid_.ActiveRow();
  if (row < 1 || grid_.MaxRows() < 1) return;
  // The record is deleted at once, in its own edit, before the grid row goes. Collectors that
  // still name it by IdSect keep that name.
  const canvas::Handle h = RowSection(row);
  if (h > 10) {
    canvas::Transaction edit(canvas_, "Suppression de section");
    canvas_.DeleteObject(h);
    edit.Commit();
  }
  // records_ loses the row's slot before the grid does, so each later row keeps its record.
  if (row <= static_cast<int>(records_.size())) records_.erase(records_.begin() + (row - 1));
  count_ = core::SS_DelLigne(grid_, row);
  FitRecords();
  grid_.SetActiveCell(1, row);
}

void frmSect::EditCurve(int row) {
  // The editor's values of an earlier edit (an overflow's prefix, say) must not steer this one.
  ctx_.handOver.resetCurveEditor();
  const QString id = core::TrimBlanks(grid_.Text(1, row));
  // An empty identifier makes no record and opens no editor. SS_ControleVide reports the empty
  // cell.
  if (id.isEmpty()) {
    grid_.SetActiveCell(1, row);
    core::SS_ControleVide(ctx_, form_, grid_, 1);
    return;
  }
  core::HandOver& handOver = ctx_.handOver;
  // The curve goes through a file in the work folder, which is noted with the context. The editor
  // reads and rewrites that same file.
  handOver.path = ctx_.WorkFilesFolder() + QStringLiteral("/tmp.crb");
  ctx_.NoteTemporaryFile(handOver.path);
  handOver.kind = id;
  // count starts as the editor's row limit. After the editor saves, it holds the number of points
  // written.
  handOver.count = 10;
  handOver.text = {QStringLiteral("Largeur du miroir (m)"), QStringLiteral("Hauteur au radier (m)"),
                   QString(), QString()};
  // Nothing below is kept unless Commit is reached.
  canvas::Transaction edit(canvas_, "Section " + id.toStdString());
  section_ = RowSection(row);
  // A row without a record gets one now, named from the row, so the curve has an object to be
  // written from and read into.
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
  // A save of 2 points leaves count at 2, and the tags are rewritten from the file. Closing
  // without a save leaves the starting 10, so the same curve is read back. A save of one point or
  // none leaves the tags as they were.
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
  FitRecords();
  // The row now stands for this record, so a later Save checks it by the row and does not make
  // another.
  records_[static_cast<std::size_t>(row - 1)] = section_;
}

void frmSect::RefuseName(int row, const QString& name, canvas::Handle holder, int otherRow) {
  QString what;
  // For row 3 repeating row 1's Ovo, the box reads "ovo existe déjà : Section paramétrique Ovo
  // (ligne 1).".
  if (otherRow > 0) {
    what = QStringLiteral("Section paramétrique ") + core::TrimBlanks(grid_.Text(1, otherRow)) +
           QStringLiteral(" (ligne ") + QString::number(otherRow) + QLatin1Char(')');
  } else {
    const canvas::CanvasObject& object = *canvas_.Find(holder);
    const int kind = network::KindCodeOf(object);
    QString kindName = QString::fromUtf8(network::GetKindName(kind));
    if (kindName.isEmpty()) {
      kindName = kind == 111 || kind == 112 ? QStringLiteral("Scénario") : QStringLiteral("Objet");
    }
    what = kindName + QLatin1Char(' ') +
           core::TrimBlanks(QString::fromStdString(
               std::string(object.FindTag("Id").value_or(std::string_view()))));
  }
  ctx_.ui().messageBox(name + QStringLiteral(" existe déjà : ") + what + QLatin1Char('.'),
                       Caption(), ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
  grid_.SetActiveCell(1, row);
}

bool frmSect::Save() {
  grid_.SetActiveCell(1, std::max(grid_.ActiveRow(), 1));
  FitRecords();
  const int rows = grid_.MaxRows();
  const auto key = [](const QString& name) { return network::UpperCase(name.toStdString()); };
  // Every row is checked before any write, so a refusal leaves the canvas untouched. names is
  // indexed by row from 1. An empty row keeps an empty key, which no named row matches.
  std::vector<std::string> names(static_cast<std::size_t>(rows) + 1);
  for (int r = 1; r <= rows; ++r) {
    const QString name = core::TrimBlanks(grid_.Text(1, r));
    if (name.isEmpty()) continue;
    names[static_cast<std::size_t>(r)] = key(name);
    for (int other = 1; other < r; ++other) {
      // Each name is compared only with earlier rows, so the later of two equal names is the one
      // refused.
      if (names[static_cast<std::size_t>(other)] != names[static_cast<std::size_t>(r)]) continue;
      RefuseName(r, name, canvas::kNoObject, other);
      return false;
    }
    // An `Id` names one object of the network: a record shown in a row is judged by its row.
    const canvas::Handle own = RowSection(r);
    for (const auto& [h, object] : canvas_.Objects()) {
      if (h == own || std::find(records_.begin(), records_.end(), h) != records_.end()) continue;
      const std::optional<std::string_view> id = object.FindTag("Id");
      if (!id) continue;
      if (network::UpperCase(network::TrimBlanks(*id)) != names[static_cast<std::size_t>(r)]) {
        continue;
      }
      RefuseName(r, name, h, 0);
      return false;
    }
  }
  canvas::Transaction edit(canvas_, "Sections de collecteur");
  // Rows are resolved once, before any rename, so a name changed in this pass cannot redirect
  // another row's lookup.
  std::vector<canvas::Handle> own(static_cast<std::size_t>(rows) + 1, canvas::kNoObject);
  for (int r = 1; r <= rows; ++r) own[static_cast<std::size_t>(r)] = RowSection(r);
  // Renamed first: a name a row gives up may be the one a new row takes.
  for (int r = 1; r <= rows; ++r) {
    const canvas::Handle h = own[static_cast<std::size_t>(r)];
    const std::string name = core::TrimBlanks(grid_.Text(1, r)).toStdString();
    if (h == canvas::kNoObject || name.empty()) continue;
    canvas_.SetCurrentObject(h);
    const std::string old = network::TrimBlanks(canvas_.Tag("Id"));
    // The comparison is exact, so a change of case alone still renames the record.
    if (old == name) continue;
    canvas_.SetTag("Id", name);
    // The closed and open parametric collectors name their section.
    for (const char* kind : {"6", "7"}) {
      for (const canvas::Handle user : canvas_.FindAllByTag("iName", kind)) {
        RenameSectionOf(user, old, name);
      }
    }
  }
  for (int r = 1; r <= rows; ++r) {
    const std::string name = core::TrimBlanks(grid_.Text(1, r)).toStdString();
    if (own[static_cast<std::size_t>(r)] != canvas::kNoObject || name.empty()) continue;
    // Only rows with a name and no record get a new one. These get iGroup -1, which records made
    // by the curve button do not get.
    const canvas::Handle h = core::NewLibraryObject(ctx_, canvas_);
    canvas_.SetCurrentObject(h);
    canvas_.SetTag("Id", name);
    canvas_.SetTag("iName", "101");
    canvas_.SetTag("iGroup", "-1");
    records_[static_cast<std::size_t>(r - 1)] = h;
  }
  edit.Commit();
  return true;
}

void frmSect::RenameSectionOf(canvas::Handle collector, const std::string& oldId,
                              const std::string& newId) {
  canvas_.SetCurrentObject(collector);
  // Only an IdSect that matches oldId when both are trimmed and upper-cased is replaced, by newId
  // as typed.
  const std::string named = network::UpperCase(network::TrimBlanks(canvas_.Tag("IdSect")));
  if (named == network::UpperCase(oldId)) canvas_.SetTag("IdSect", newId);
}

void frmSect::CellClicked(int col, int row) {
  grid_.SetActiveCell(col, row);
  // The clicked cell's text also goes to the status bar.
  ctx_.ui().showStatus(grid_.Text(col, row));
}

void frmSect::PasteBlock() { core::SS_RecopieBloc(ctx_, grid_); }

// Clears the action that Load set.
void frmSect::Unload() { ctx_.currentAction.clear(); }

}  // namespace ombreval::elements
