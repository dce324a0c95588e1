/*
 * Property windows for an overflow node and the laws of its outlets. frmDqz edits the downstream
 * link, the branch count and up to three branch links, each with a law chosen from LawList. Its
 * buttons hand an outlet to another editor through ctx.handOver and ctx.currentElement:
 * frmDqzParam for a weir or orifice, the curve editor (through a temporary file) for a Z=f(Q)
 * table. A Strickler law is copied straight from the chosen collector. handOver must be filled
 * before frmDqzParam::Load runs, and every canvas write is wrapped in a transaction.
 */
#include "elements/OverflowForms.h"

#include "core/text/StringConversions.h"
#include "core/editing/SelectionEditing.h"
#include "core/grid/GridRoutines.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "curves/CurveFiles.h"
#include "network/CountTags.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>

namespace ombreval::elements {

namespace {

using core::Q;
using core::Std;
// Text made only of blanks counts as empty.
bool IsBlank(const QString& text) { return core::TrimBlanks(text).isEmpty(); }

const QString kEditor = QStringLiteral("Editeur DQZ");
// Both tables are indexed by row - 2: row 2 is downstream, row 3 the branch count (no type tag),
// rows 4 to 6 the branches. For example, row 5 gives IdDer_b and TypeDer_b.
const char* const kTypeTags[] = {"TypeAval", "", "TypeDer_a", "TypeDer_b", "TypeDer_c"};
const char* const kLinkTags[] = {"IdAval", "NbDer", "IdDer_a", "IdDer_b", "IdDer_c"};

PropertyRow Row(QString caption, std::string tag, grid::CellType type) {
  PropertyRow row;
  row.caption = std::move(caption);
  row.tag = std::move(tag);
  row.type = type;
  return row;
}

}  // namespace

// --- The law window ------------------------------------------------------------------------------

frmDqzParam::frmDqzParam(ProgramContext& ctx, Canvas& canvas)
    : ctx_(ctx), canvas_(canvas), grid_(2, 3) {
  // Column 1 holds locked grey captions; column 2 holds the three values.
  grid_.SetColWidth(1, 2700);
  grid_.SetColWidth(2, 1500);
  grid_.SetLocked(1, -1, true);
  for (int row = 1; row <= 3; ++row) grid_.SetBackColour(1, row, kCaptionGrey);
  grid_.SetNumberCell(2, 1, 2, -9999999999.99, 9999999999.99);
  // The width's lower bound of 0.01 refuses zero and negative widths.
  grid_.SetNumberCell(2, 2, 2, 0.01, 99999999.99);
  grid_.SetNumberCell(2, 3, 2, -9999999999.99, 9999999999.99);
  // The law goes into the overflow's record of the element file.
  grid_.SetNumberCheck(2, -1, ElementFileCheck());
}

void frmDqzParam::Load() {
  caption_ = ctx_.handOver.kind;
  // Only the kind "Orifice" gets orifice captions; any other kind, "Seuil déversant" included,
  // gets the weir captions.
  const bool orifice = caption_ == QStringLiteral("Orifice");
  grid_.SetText(1, 1, orifice ? QStringLiteral("Cote radier d'orifice (ngf)=")
                              : QStringLiteral("Cote seuil (ngf)="));
  grid_.SetText(1, 2, orifice ? QStringLiteral("Diamètre (m)=") : QStringLiteral("Largeur (m)="));
  grid_.SetText(1, 3, orifice ? QStringLiteral("Coefficient d'orifice (.)=")
                              : QStringLiteral("Coefficient de seuil (.)="));
  grid_.SetActiveCell(2, 1);
  canvas_.SetCurrentObject(ctx_.currentElement);
  // The prefix is the hand-over id, such as "Xda" from frmDqz row 4, so the values come from tags
  // Xda1 to Xda3.
  const std::string prefix = Std(ctx_.handOver.id);
  for (int row = 1; row <= 3; ++row) {
    grid_.SetText(2, row, Q(canvas_.Tag(prefix + std::to_string(row))));
  }
}

bool frmDqzParam::Ok() {
  // A value emptied is no law: written blank, it would be read 0, a width the cell refuses.
  // Each is named at its cell, as a value out of its cell's bounds or decimals is.
  core::GridForm form;
  form.caption = caption_;
  for (int row = 1; row <= 3; ++row) {
    if (IsBlank(grid_.Text(2, row)))
      return core::RefuseCell(ctx_, form, grid_, 2, row, QStringLiteral("Donnée non renseignée"));
    const grid::CellFormat f = grid_.Format(2, row);
    if (!core::SavedCellNumber(ctx_, form, grid_, 2, row, f.minimum, f.maximum, f.decimals))
      return false;
  }
  const std::string prefix = Std(ctx_.handOver.id);
  canvas::Transaction edit(canvas_, "Paramètres de la loi");
  // Older numbered tags under the prefix are cleared first, so only the three just checked remain.
  editing::ClearNumberedTags(canvas_, ctx_.currentElement, 10, prefix);
  canvas_.SetCurrentObject(ctx_.currentElement);
  for (int row = 1; row <= 3; ++row) {
    canvas_.SetTag(prefix + std::to_string(row), Std(grid_.Text(2, row)));
  }
  edit.Commit();
  return true;
}

// --- The geometric overflow ----------------------------------------------------------------------

frmDqz::frmDqz(ProgramContext& ctx, Canvas& canvas)
    : PropertyForm(ctx, canvas, 9, QStringLiteral("frmDqz"),
                   QStringLiteral("Identificateur (16 car maxi)="),
                   {Row(QStringLiteral("Id. de l'élément aval (16 car maxi)="), "IdAval",
                        grid::CellType::Combo),
                    Row(QStringLiteral("Nombre de dérivation="), "NbDer", grid::CellType::Text),
                    Row(QStringLiteral("Id. de la dérivation 1 (16 car maxi)="), "IdDer_a",
                        grid::CellType::Combo),
                    Row(QStringLiteral("Id. de la dérivation 2 (16 car maxi)="), "IdDer_b",
                        grid::CellType::Combo),
                    Row(QStringLiteral("Id. de la dérivation 3 (16 car maxi)="), "IdDer_c",
                        grid::CellType::Combo)}) {
  SetCaptionText(
      QStringLiteral("Dérivation en fonction de la géométrie des collecteurs aval"));
  WindowHabits habits;
  habits.selectsOnLoad = true;
  SetHabits(habits);
  // Row 1 holds the identifier, so editing starts on the downstream row.
  firstActiveRow_ = 2;
  GridModel& grid = Grid();
  grid.SetMaxCols(4);
  grid.SetColWidth(3, 1500);
  grid.SetColWidth(4, 900);
  grid.SetLocked(2, 3, true);
  // Rows 2, 4, 5 and 6 get a link combo, a law combo and an "ouvrir..." button. Row 3 holds only
  // the locked branch count.
  for (int row = 2; row <= 6; ++row) {
    grid.SetBackColour(1, row, kCaptionGrey);
    if (row == 3) continue;
    const grid::Colour colour = row == 2 ? kListYellow : kListGreen;
    grid.SetBackColour(2, row, colour);
    grid.SetComboCell(3, row, LawList());
    grid.SetBackColour(3, row, colour);
    grid.SetButtonCell(4, row, QStringLiteral("ouvrir..."));
    grid.SetBackColour(4, row, grid::kButtonFace);
  }
  // This default editor only tells the user that the function is unavailable.
  curveEditor_ = [this](const QString& caption) {
    ctx_.ui().information(QStringLiteral("Fonction non disponible : ") + caption);
  };
}

QString frmDqz::LawList() {
  return QStringLiteral("1. Seuil\t2. Orifice\t3. Strickler\t4. Z = f(Q)");
}

// Rows 2, 4 and 5 give av, da and db; any other row, row 6 included, gives dc.
QString frmDqz::Suffix(int row) {
  switch (row) {
    case 2: return QStringLiteral("av");
    case 4: return QStringLiteral("da");
    case 5: return QStringLiteral("db");
    default: return QStringLiteral("dc");
  }
}

bool frmDqz::IsLinkRow(int row) const { return row == 2 || (row >= 4 && row <= 6); }

// A name that PositionOf does not place above 0 is not among the links the overflow collected.
bool frmDqz::NamesALeavingLink(int row) const { return links_.PositionOf(Cell(row)) > 0; }

void frmDqz::FillRows() {
  links_.Collect(ctx_, canvas_, Element());
  branches_ = HeldBranches(canvas_, Element(), links_.Count());
  // Two held branches give 5 rows (downstream, count, two branches). No branch gives 3 rows; five
  // branches are capped at 6.
  Grid().SetMaxRows(std::clamp(branches_ + 3, 2, 6));
  canvas_.SetCurrentObject(Element());
  const QStringList laws = LawList().split(QLatin1Char('\t'));
  for (int row = 2; row <= Grid().MaxRows(); ++row) {
    if (row == 3) {
      Grid().SetText(2, 3, QString::number(branches_));
      continue;
    }
    Grid().SetComboCell(2, row, links_.ChoiceList());
    Grid().SetText(2, row, Q(canvas_.Tag(kLinkTags[row - 2])));
    // The law shown is the entry numbered by the tag's first character ("3" is "3. Strickler").
    const QString law = core::TrimBlanks(Q(canvas_.Tag(kTypeTags[row - 2])));
    QString shown = law;
    for (const QString& entry : laws) {
      // If no entry starts with the stored character, the raw text stays and LawOf later reads it
      // as 0.
      if (!law.isEmpty() && entry.at(0) == law.at(0)) shown = entry;
    }
    Grid().SetText(3, row, shown);
  }
}

int frmDqz::LawOf(int row) {
  const QStringList laws = LawList().split(QLatin1Char('\t'));
  // indexOf returns -1 for text not in the list, so an unknown law gives 0 and the laws run from 1
  // to 4.
  return static_cast<int>(laws.indexOf(Grid().Text(3, row))) + 1;
}

void frmDqz::CellClicked(int col, int row) {
  Grid().SetActiveCell(col, row);
  ctx_.ui().showStatus(Grid().Text(col, row));
  if (!IsLinkRow(row)) {
    // On rows without a link, focus is pulled back from the law and button columns to column 2.
    if (col >= 3) Grid().SetActiveCell(2, row);
    return;
  }
  if (col == 2) links_.Highlight(ctx_, canvas_, links_.PositionOf(Cell(row)));
}

void frmDqz::ListClosed(int col, int row) {
  if (col != 2 || !IsLinkRow(row)) return;
  links_.Highlight(ctx_, canvas_, links_.PositionOf(Cell(row)));
  const QString chosen = Cell(row).toUpper();
  // A link may fill only one row, so any other shown row holding the same id, compared without
  // case, is emptied.
  for (const int other : {2, 4, 5, 6}) {
    if (other == row || other > Grid().MaxRows()) continue;
    if (Cell(other).toUpper() == chosen) Grid().SetText(2, other, QString());
  }
}

void frmDqz::LeaveCell(int, int row, int newCol, int) {
  if (!IsLinkRow(row)) {
    // Leaving a non-link row, or a link row's id column, drops the highlight Highlight set.
    links_.Restore(canvas_);
    if (newCol > 2) Grid().SetActiveCell(2, row);
  } else if (newCol != 2) {
    links_.Restore(canvas_);
  }
}

void frmDqz::Unload() {
  links_.Restore(canvas_);
  PropertyForm::Unload();
}

Handle frmDqz::StricklerCollector(int row) {
  const Handle link = links_.Link(links_.PositionOf(Cell(row)));
  // Only a handle above 10 that still exists on the canvas is read. Any other handle falls through
  // to the refusal message.
  if (link > 10 && canvas_.Exists(link)) {
    canvas_.SetCurrentObject(link);
    const std::string kind = network::TrimBlanks(canvas_.Tag("iName"));
    canvas_.SetCurrentObject(Element());
    // The routing engine's Strickler law needs a collector with a section: circular or closed.
    if (kind == "5" || kind == "6") return link;
  }
  // Both paths leave the overflow current again, so the caller's later SetTag calls land on it.
  canvas_.SetCurrentObject(Element());
  ctx_.ui().messageBox(QStringLiteral("Le type Strickler n'est possible que pour les collecteurs"),
                       kEditor, ui::MessageIcon::Information, ui::MessageButtons::Ok);
  return 0;
}

// The coefficient in the first parameter, the upstream invert in the second: the routing engine
// reads them so.
void frmDqz::StoreStrickler(int row, Handle collector) {
  canvas_.SetCurrentObject(collector);
  const std::string k = canvas_.Tag("K");
  // The invert goes through a number and back, so blank or odd text is stored in the number
  // format.
  const std::string invert = network::DoubleToText(network::TextToNumber(canvas_.Tag("ZRam")));
  canvas_.SetCurrentObject(Element());
  const std::string suffix = Std(Suffix(row));
  canvas_.SetTag("X" + suffix + "1", k);
  canvas_.SetTag("Y" + suffix + "1", invert);
}

void frmDqz::ButtonClicked(int col, int row) {
  if (col != 4 || !IsLinkRow(row)) return;
  for (const int c : {2, 3}) {
    // The id is checked before the law, so focus goes to the first of the two that is missing.
    if (!IsBlank(Grid().Text(c, row))) continue;
    Grid().SetActiveCell(c, row);
    ctx_.ui().messageBox(QStringLiteral("L'identif et le type de liaison doivent être connus !"),
                         kEditor, ui::MessageIcon::Information, ui::MessageButtons::Ok);
    return;
  }
  canvas_.SetCurrentObject(Element());
  ctx_.currentElement = Element();
  // For row 4 this gives "Xda", which frmDqzParam uses as the prefix of the tags Xda1 to Xda3.
  ctx_.handOver.id = QStringLiteral("X") + Suffix(row);
  switch (LawOf(row)) {
    case 1:
    case 2:
      ctx_.handOver.kind = LawOf(row) == 1 ? QStringLiteral("Seuil déversant")
                                           : QStringLiteral("Orifice");
      if (lawWindow_) lawWindow_();
      break;
    case 3: {
      const Handle collector = StricklerCollector(row);
      // 0 means the collector was refused, and the message has already been shown.
      if (collector == 0) break;
      canvas::Transaction edit(canvas_, "Loi de Strickler");
      StoreStrickler(row, collector);
      edit.Commit();
      break;
    }
    case 4:
      EditTable(row);
      break;
    default:
      break;
  }
  canvas_.SetCurrentObject(Element());
}

void frmDqz::EditTable(int row) {
  core::HandOver& hand = ctx_.handOver;
  const QString file = ctx_.WorkFilesFolder() + QStringLiteral("/tmp.crb");
  ctx_.NoteTemporaryFile(file);
  const std::string suffix = Std(Suffix(row));
  // The suffix is capitalised for the count tag: "da" becomes "NbPtDa" and "av" becomes "NbPtAv".
  const std::string countTag = "NbPt" + Std(Suffix(row).left(1).toUpper() + Suffix(row).mid(1));
  hand.path = file;
  hand.kind = QStringLiteral("CrbX");
  hand.count = 10;
  hand.text = {QStringLiteral("Cote (ngf)"), QStringLiteral("Débit (m3/s)"), QString(), QString()};
  // The link's table, 10 characters and 2 decimals a value.
  canvas_.SetCurrentObject(Element());
  QStringList lines{QStringLiteral("'CrbX'")};
  const int count = network::ShownCount(*canvas_.Find(Element()), countTag, "X" + suffix);
  for (int i = 1; i <= count; ++i) {
    const double x = network::TextToNumber(canvas_.Tag("X" + suffix + std::to_string(i)));
    const double y = network::TextToNumber(canvas_.Tag("Y" + suffix + std::to_string(i)));
    lines.append(core::FormatFixed(x, 10, 2) + core::FormatFixed(y, 10, 2));
  }
  if (!core::WriteTextFile(file, lines)) return;
  hand.pageTitle = QStringLiteral("Loi paramétrique Q=f(Z)");
  if (curveEditor_) curveEditor_(QStringLiteral("Q=f(Z)"));
  // The editor hands back the points it saved.
  if (hand.count < 2) return;
  std::vector<double> xs;
  std::vector<double> ys;
  std::int32_t read = 0;
  std::int16_t status = 0;
  curves::ReadCrbXY(ctx_.ui(), file, QStringLiteral("CrbX"), xs, ys, read, status);
  // A failed read leaves the tags untouched.
  if (status != 0) return;
  hand.count = read;
  canvas::Transaction edit(canvas_, "Loi Z = f(Q)");
  canvas_.SetCurrentObject(Element());
  canvas_.SetTag(countTag, std::to_string(read));
  // The read vectors are used from index 1, so element 0 is never written. With read 3, points 1
  // to 3 are stored as X…1 to X…3.
  for (std::int32_t i = 1; i <= read && i < static_cast<std::int32_t>(xs.size()); ++i) {
    const auto at = static_cast<std::size_t>(i);
    canvas_.SetTag("X" + suffix + std::to_string(i), Std(core::FormatFixed(xs[at], 10, 2)));
    canvas_.SetTag("Y" + suffix + std::to_string(i), Std(core::FormatFixed(ys[at], 10, 2)));
  }
  edit.Commit();
}

bool frmDqz::Check() {
  for (int row = 2; row <= Grid().MaxRows(); ++row) {
    if (!IsLinkRow(row)) continue;
    // First pass: every shown link row needs both an id and a law.
    for (const int c : {2, 3}) {
      if (!IsBlank(Grid().Text(c, row))) continue;
      ctx_.ui().messageBox(QStringLiteral("Renseignez tous les identificateurs nécessaires."),
                           Caption(), ui::MessageIcon::Exclamation, ui::MessageButtons::Ok);
      Grid().SetActiveCell(c, row);
      return false;
    }
  }
  for (int row = 2; row <= Grid().MaxRows(); ++row) {
    // A gone link keeps the Strickler parameters it had: there is no collector to read again.
    if (!IsLinkRow(row) || LawOf(row) != 3 || !NamesALeavingLink(row)) continue;
    // StricklerCollector has already shown the refusal; focus moves to the id so the user can pick
    // a collector.
    if (StricklerCollector(row) != 0) continue;
    Grid().SetActiveCell(2, row);
    return false;
  }
  return true;
}

void frmDqz::WriteRows() {
  for (int row = 2; row <= Grid().MaxRows(); ++row) {
    // The overflow is made current on each row, because StricklerCollector switches the current
    // object to the collector.
    canvas_.SetCurrentObject(Element());
    if (row == 3) {
      // The branches held, a gone one included: the model then names it and the run says it is
      // missing, where a count of the links alone would drop that branch unsaid.
      canvas_.SetTag("NbDer", std::to_string(branches_));
      continue;
    }
    canvas_.SetTag(kLinkTags[row - 2], Std(Cell(row)));
    // The full entry, such as "3. Strickler", is stored; FillRows matches it again by its first
    // character.
    canvas_.SetTag(kTypeTags[row - 2], Std(Grid().Text(3, row)));
    // Check has already proved the collector valid for these rows, so StricklerCollector does not
    // return 0 here.
    if (LawOf(row) == 3 && NamesALeavingLink(row)) StoreStrickler(row, StricklerCollector(row));
  }
}

}  // namespace ombreval::elements
