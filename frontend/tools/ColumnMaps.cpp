/*
 * Builds the fixed tables of the four column-map dialogs (control name, caption, row captions, the
 * tag each row feeds), turns a map file's lines into a ColumnMap, and runs the dialog's form
 * without its window. The importer calls AskColumnMap, which hands the map path over in
 * ctx.handOver and calls the opener. The shown form's Load fills the grid from that file. Its Ok
 * checks every cell through ReadColumns, then writes them through WriteColumns and sets
 * handOver.answer. AskColumnMap then reads the written file back through ReadColumnMapLines.
 * TableLine splits one table line into fields numbered from 1.
 */
#include "tools/ColumnMaps.h"

#include "core/files/TextFiles.h"
#include "core/grid/GridRoutines.h"
#include "core/text/TextLine.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <limits>

namespace ombreval::tools {

namespace {

// Grid column 1 holds the typed column numbers; column 0 holds the row captions.
constexpr int kDataCol = 1;

// The whole text goes through network::TextToNumber; the tests show "abc" giving 0 and "3e2x"
// giving 300.
double LeadingNumber(const QString& text) { return network::TextToNumber(text.toStdString()); }

// The tests show whole values written without a decimal part (0.0 gives "0") and 2.5 kept as
// "2.5".
QString NumberText(double value) { return QString::fromStdString(network::DoubleToText(value)); }

}  // namespace

// Every enumerator returns inside the switch; the trailing empty return is reached only for a
// value outside the enum.
QString ColumnMapDialogName(ColumnMapKind kind) {
  switch (kind) {
    case ColumnMapKind::Catchments: return QStringLiteral("frmParamBV2Import");
    case ColumnMapKind::Nodes: return QStringLiteral("frmParamNod2Import");
    case ColumnMapKind::ClosedPipes: return QStringLiteral("frmParamCI_PF2Import");
    case ColumnMapKind::OpenPipes: return QStringLiteral("frmParamPO2Import");
  }
  return {};
}

QString ColumnMapCaption(ColumnMapKind kind) {
  switch (kind) {
    case ColumnMapKind::Catchments: return QStringLiteral("Import des BV");
    case ColumnMapKind::Nodes: return QStringLiteral("Import des noeuds");
    case ColumnMapKind::ClosedPipes: return QStringLiteral("Import des CI ou PF");
    case ColumnMapKind::OpenPipes: return QStringLiteral("Import des PO");
  }
  return {};
}

// Position matters: caption i is grid row i+1 and line i+1 of the map file. ColumnMapTagCaption
// also indexes these lists by position, so reordering rows here breaks its tag tables.
QStringList ColumnMapRows(ColumnMapKind kind) {
  switch (kind) {
    case ColumnMapKind::Catchments:
      return {QStringLiteral("Libellé du BV"),
              QStringLiteral("Coord. Xc"),
              QStringLiteral("Coord. Yc"),
              QStringLiteral("Superficie du BV"),
              QStringLiteral("Longueur du cheminnement"),
              QStringLiteral("Pente du cheminnement"),
              QStringLiteral("Coef. d'imperméabilisation")};
    case ColumnMapKind::Nodes:
      return {QStringLiteral("Libellé du noeud"), QStringLiteral("Coord. X "),
              QStringLiteral("Coord. Y"), QStringLiteral("Coord. Z  (tn)")};
    case ColumnMapKind::ClosedPipes:
      return {QStringLiteral("Libellé du collecteur"),
              QStringLiteral("Libellé du noeud amont"),
              QStringLiteral("Libellé du noeud aval"),
              QStringLiteral("Z radier amont"),
              QStringLiteral("Z radier aval"),
              QStringLiteral("Diamètre ou Id. Section"),
              QStringLiteral("Longueur du collecteur"),
              QStringLiteral("Type de section (CI ou PF)"),
              QStringLiteral("Coef. Strickler"),
              QStringLiteral("Hmoy sous chaussée"),
              QStringLiteral("Surface réseau amont")};
    case ColumnMapKind::OpenPipes:
      return {QStringLiteral("Libellé du collecteur"),
              QStringLiteral("Libellé du noeud amont"),
              QStringLiteral("Libellé du noeud aval"),
              QStringLiteral("Z radier amont"),
              QStringLiteral("Z radier aval"),
              QStringLiteral("Id. Section"),
              QStringLiteral("Longueur du collecteur"),
              QStringLiteral("Type de section (PO)"),
              QStringLiteral("Coef. Strickler du lit mineur"),
              QStringLiteral("Largeur du lit majeur"),
              QStringLiteral("Coef. Strickler du lit majeur")};
  }
  return {};
}

QString ColumnMapTagCaption(ColumnMapKind kind, const std::string& key) {
  // The tag each row's value is written to by the importers; the node labels of a pipe's ends
  // and its section type go to no tag of the pipe.
  static const std::vector<std::string> kCatchments = {"libell", "Xus", "Yus", "S", "L", "m", "ci"};
  static const std::vector<std::string> kNodes = {"libell", "Xus", "Yus", "Zus"};
  static const std::vector<std::string> kClosed = {"libell", "", "", "ZRam", "ZRav", "Dn", "L",
                                                   "", "K", "HD", "SR"};
  static const std::vector<std::string> kOpen = {"libell", "", "", "ZRam", "ZRav", "IdSect", "L",
                                                 "", "Kmin", "Largeur", "Kmaj"};
  // Open pipes are the fallback, so any kind not matched below uses kOpen.
  const std::vector<std::string>* tags = &kOpen;
  if (kind == ColumnMapKind::Catchments) tags = &kCatchments;
  if (kind == ColumnMapKind::Nodes) tags = &kNodes;
  if (kind == ColumnMapKind::ClosedPipes) tags = &kClosed;
  // Returning early keeps an empty key from matching the empty entries that mark the untagged rows
  // (the node labels and section type).
  if (key.empty()) return {};
  const QStringList rows = ColumnMapRows(kind);
  for (std::size_t i = 0; i < tags->size(); ++i)
    if ((*tags)[i] == key) return rows.value(static_cast<int>(i)).trimmed();
  // In the closed-pipe table, index 5 is tagged "Dn". Its caption "Diamètre ou Id. Section" also
  // answers "IdSect".
  if (kind == ColumnMapKind::ClosedPipes && key == "IdSect") return rows.value(5).trimmed();
  return {};
}

std::int16_t ReadColumnMapLines(const QStringList& lines, ColumnMap& map) {
  // The map is reset to its {0} placeholder entry and a highest value of -999 before any line is
  // read.
  map = ColumnMap{};
  for (const QString& line : lines) {
    if (core::TrimBlanks(line).isEmpty()) continue;
    // Halves round to even: 2.5 gives 2 and 3.5 gives 4.
    const double column = network::RoundHalfEven(LeadingNumber(line));
    std::int16_t entry = ColumnMap::kAbsent;
    // Anything outside 1..32767 becomes kAbsent. For example, "0", "-3", "0.4" (which rounds to 0)
    // and "40000" all read as 99.
    if (column >= 1 && column <= std::numeric_limits<std::int16_t>::max()) {
      entry = static_cast<std::int16_t>(column);
    }
    map.entries.push_back(entry);
    // The first entry replaces -999 even when it is absent. Because kAbsent is 99, an absent entry
    // also lifts highest to 99 unless a column above 99 exists; for example, {2, 4, 99} gives 99.
    if (map.Count() == 1 || entry > map.highest) map.highest = entry;
  }
  return map.highest;
}

std::int16_t imp_ReadFldFile(const QString& path, ColumnMap& map) {
  QStringList lines;
  // An unreadable file reads as no lines, so the map stays empty and -999 is returned.
  if (!core::ReadTextLines(path, lines)) lines.clear();
  return ReadColumnMapLines(lines, map);
}

ColumnMapForm::ColumnMapForm(core::ProgramContext& ctx, grid::GridModel& grid,
                             ColumnMapKind kind)
    : ctx_(ctx), grid_(grid), kind_(kind) {}

void ColumnMapForm::Load() {
  const QStringList rows = ColumnMapRows(kind_);
  rows_ = static_cast<int>(rows.size());
  grid_.SetMaxCols(1);
  grid_.SetMaxRows(rows_);
  grid_.SetText(0, 0, QStringLiteral("Paramètre"));
  grid_.SetText(kDataCol, 0, QStringLiteral("Numéro de colonne"));
  for (int r = 1; r <= rows_; ++r) {
    grid_.SetText(0, r, rows[r - 1]);
    // Every data cell is cleared, so a grid reused for another kind shows no leftover values.
    grid_.SetText(kDataCol, r, QString());
  }
  QStringList lines;
  // With a blank path or an unreadable file, every cell stays empty, as at a first import.
  if (!ctx_.handOver.path.trimmed().isEmpty() && core::ReadTextLines(ctx_.handOver.path, lines)) {
    int r = 0;
    for (const QString& line : lines) {
      if (core::TrimBlanks(line).isEmpty()) continue;
      // r counts only non-blank lines, and lines past the last row are dropped. For example, "3",
      // "", "2.5", "", "1" fills rows 1 to 3.
      if (++r > rows_) break;
      // The cell gets the file's value unrounded ("  3 " shows "3", "2.5" stays "2.5"), so Ok can
      // refuse a column that is not whole.
      grid_.SetText(kDataCol, r, NumberText(LeadingNumber(line)));
    }
  }
  grid_.SetActiveCell(kDataCol, 1);
}

bool ColumnMapForm::ReadColumns(QStringList& lines) {
  lines.clear();
  core::GridForm form;
  form.caption = Caption();
  // A column is a whole number, read as every typed number is; a blank (or 0) is a value the
  // table does not hold. "3,5" or "abc" is refused where it once named column 4 or none.
  for (int r = 1; r <= rows_; ++r) {
    // A blank cell is written as "0", which ReadColumnMapLines later reads as absent (99).
    if (core::TrimBlanks(grid_.Text(kDataCol, r)).isEmpty()) {
      lines << NumberText(0.0);
      continue;
    }
    // The cell must be a number from 0 to 32767. On refusal SavedCellNumber gives no value, and
    // the caller returns false after the box naming the row and text.
    const std::optional<double> column = core::SavedCellNumber(
        ctx_, form, grid_, kDataCol, r, 0.0, std::numeric_limits<std::int16_t>::max(), 0);
    // Stopping at the first refused cell means WriteColumns is never reached, so the file keeps
    // its old content.
    if (!column) return false;
    lines << NumberText(*column);
  }
  return true;
}

bool ColumnMapForm::pGetPositionDesChampsDeLaTable(const QString& path) {
  QStringList lines;
  // The && short-circuits, so nothing is written when a cell is refused.
  return ReadColumns(lines) && WriteColumns(path, lines);
}

bool ColumnMapForm::WriteColumns(const QString& path, const QStringList& lines) {
  // The map is read wherever the case of its name: it is written back under the name found.
  if (core::RewriteTextFile(path, lines)) return true;
  // The box takes the dialog's caption as its title.
  ctx_.ui().exclamation(QStringLiteral("écriture impossible du fichier ") + path, Caption());
  return false;
}

bool ColumnMapForm::Ok() {
  // The answer is cleared first, so every failure path leaves it at 0.
  ctx_.handOver.answer = 0;
  QStringList lines;
  // A refused cell returns false, which keeps the window open.
  if (!ReadColumns(lines)) return false;
  // A failed write still returns true, closing the window, but the answer stays 0 so the importer
  // stops.
  if (WriteColumns(ctx_.handOver.path, lines)) ctx_.handOver.answer = rows_;
  return true;
}

void ColumnMapForm::Cancel() { ctx_.handOver.answer = 0; }

bool AskColumnMap(core::ProgramContext& ctx, ColumnMapKind kind, const QString& mapPath,
                  const ColumnMapOpener& opener, ColumnMap& map) {
  // Map and answer are reset before the opener runs. A null opener, or a dialog that never
  // answers, therefore ends in false.
  map = ColumnMap{};
  ctx.handOver.answer = 0;
  ctx.handOver.path = mapPath;
  if (opener) opener(kind);
  if (ctx.handOver.answer == 0) return false;
  QStringList lines;
  // The result is read from the file the dialog wrote, not from any grid.
  if (!core::ReadTextLines(mapPath, lines)) {
    ctx.ui().exclamation(QStringLiteral("Lecture impossible du fichier ") + mapPath,
                         ColumnMapCaption(kind));
    return false;
  }
  ReadColumnMapLines(lines, map);
  // A file of blank lines gives no entries and so false.
  return map.Count() > 0;
}

TableLine::TableLine(core::ProgramContext& ctx, const QString& line, const QString& separator) {
  // The splitter's return is taken as the field count and fields_ is resized to it.
  const std::int16_t count = core::SplitFields(ctx.ui(), line, fields_, separator);
  // A line refused by the splitter (no closing quote) holds no field at all.
  fields_.resize(count > 0 ? count : 0);
}

TableLine::TableLine(QStringList fields) : fields_(std::move(fields)) {}

QString TableLine::Field(int column) const {
  // Columns are 1-based: Field(1) is fields_[0]. Any column outside the fields, kAbsent (99)
  // included, gives an empty text.
  return Has(column) ? fields_[column - 1] : QString();
}

// For example, "12.5" gives 12.5, "abc" gives 0, and a missing field gives 0.
double TableLine::Number(int column) const { return LeadingNumber(Field(column)); }

}  // namespace ombreval::tools
