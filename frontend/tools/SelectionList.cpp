/*
 * Fills a two-column grid model with items the user can tick, then turns the ticks into an output
 * file. Two loaders read the input file and build the rows: one keeps each non-blank line, the
 * other keeps the curve names that GetLineComment finds, filtered by mode. Both call PrepareGrid,
 * which sizes the grid and gives each row an unticked box, then write the items from row 1 down,
 * with row 0 holding the headings. SelectionList::Load picks a loader from handOver.id and keeps
 * the row count in rows_. That count bounds ToggleRows, SelectAll and Validate, so Load must run
 * before them.
 */
#include "tools/SelectionList.h"

#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "platform/ui/UserInterface.h"

#include <QFile>

namespace ombreval::tools {

namespace {

// Items go in column 1 and their tick boxes in column 2; row 0 of both columns holds the headings.
constexpr int kItemCol = 1;
constexpr int kTickCol = 2;

// Sizes the grid to the given number of data rows under one heading row, puts a check box holding
// "0" in each row's tick cell, and locks each item cell.
void PrepareGrid(grid::GridModel& grid, int rows, const QString& heading) {
  grid.SetMaxCols(2);
  grid.SetMaxRows(rows);
  grid.SetText(kItemCol, 0, heading);
  grid.SetText(kTickCol, 0, QStringLiteral("Ok"));
  for (int r = 1; r <= rows; ++r) {
    grid.SetCheckBoxCell(kTickCol, r);
    grid.SetText(kTickCol, r, QStringLiteral("0"));
    grid.SetLocked(kItemCol, r, true);
  }
}

}  // namespace

// Lines that are empty or hold only whitespace are dropped, and kept lines go into the grid as
// read. With the lines "BV", "", "  ", "Collecteur" this gives 2 rows.
int pLoadIdentif2Spread(const QString& path, grid::GridModel& grid) {
  QStringList lines;
  core::ReadTextLines(path, lines);
  QStringList items;
  for (const QString& line : lines) {
    if (!line.trimmed().isEmpty()) items << line;
  }
  PrepareGrid(grid, static_cast<int>(items.size()), QStringLiteral("identifiant"));
  for (int r = 1; r <= items.size(); ++r) grid.SetText(kItemCol, r, items[r - 1]);
  return static_cast<int>(items.size());
}

int pLoadIdCrb2Spread(core::ProgramContext& ctx, const QString& path, grid::GridModel& grid,
                      const QString& mode) {
  QStringList lines;
  // A missing or unreadable file still leaves a prepared grid with no data rows, so the caller's
  // row count becomes 0.
  if (!core::FileExists(path) || !core::ReadTextLines(path, lines)) {
    ctx.ui().plain(QStringLiteral("Fichier ") + path +
                   QStringLiteral(" introuvable!\nEnregistrer les données et Quitter le programme!"));
    PrepareGrid(grid, 0, QStringLiteral("Id. courbe"));
    return 0;
  }
  QStringList names;
  for (const QString& line : lines) {
    std::int16_t position = 0;
    // A line is kept only when GetLineComment leaves position nonzero and gives a nonempty name
    // other than PkFin. With the test input, the " 1 2" lines drop out and "'  Q2 '" yields "Q2".
    const QString name = core::GetLineComment(core::TrimBlanks(line), position);
    if (position == 0 || name.isEmpty() || name == u"PkFin") continue;
    // Mode crb2 keeps only names containing Mark: from Mark1, Q2 and Mark3 it keeps Mark1 and
    // Mark3. Other modes, such as deb, keep all names.
    if (mode == u"crb2" && !name.contains(QLatin1String("Mark"))) continue;
    names << name;
  }
  PrepareGrid(grid, static_cast<int>(names.size()), QStringLiteral("Id. courbe"));
  for (int r = 1; r <= names.size(); ++r) grid.SetText(kItemCol, r, names[r - 1]);
  return static_cast<int>(names.size());
}

SelectionList::SelectionList(core::ProgramContext& ctx, grid::GridModel& grid)
    : ctx_(ctx), grid_(grid) {}

void SelectionList::Load() {
  // An output left over from an earlier showing is removed first, so afterwards the output file
  // exists only if Validate writes it.
  const QString output = ctx_.handOver.status;
  if (!output.isEmpty() && core::FileExists(output)) QFile::remove(core::ResolveExistingPath(output));
  // Any id other than export, crb2 and deb included, takes the curve-name loader, which also
  // receives the id as its mode.
  if (ctx_.handOver.id == u"export") {
    validateCaption_ = QStringLiteral("&Export");
    caption_ = QStringLiteral("choix d'élément à exporter");
    rows_ = pLoadIdentif2Spread(ctx_.handOver.path, grid_);
  } else {
    validateCaption_ = QStringLiteral("&Visu");
    caption_ = QStringLiteral("Choix de courbe à visualiser");
    rows_ = pLoadIdCrb2Spread(ctx_, ctx_.handOver.path, grid_, ctx_.handOver.id);
  }
}

void SelectionList::ToggleRows(int row1, int row2) {
  // The bounds may come in either order and are clamped to 1..rows_, so the heading row and rows
  // past the end are never touched; ToggleRows(4, 2) reverses rows 2, 3 and 4.
  if (row1 > row2) std::swap(row1, row2);
  for (int r = std::max(row1, 1); r <= std::min(row2, rows_); ++r) {
    grid_.SetText(kTickCol, r, grid_.Text(kTickCol, r) == u"1" ? QStringLiteral("0") : QStringLiteral("1"));
  }
}

void SelectionList::SelectAll(bool ticked) {
  for (int r = 1; r <= rows_; ++r) grid_.SetText(kTickCol, r, ticked ? QStringLiteral("1") : QStringLiteral("0"));
}

bool SelectionList::Validate() {
  QStringList ticked;
  // Items are collected from the top row down, which sets the order of the output lines: ticks on
  // B and D write B, then D.
  for (int r = 1; r <= rows_; ++r) {
    if (grid_.Text(kTickCol, r) == u"1") ticked << grid_.Text(kItemCol, r);
  }
  // With no tick nothing is written, so the opener still finds no output file; the message box
  // takes the window caption as its title.
  if (ticked.isEmpty()) {
    ctx_.ui().plain(QStringLiteral("aucune ligne n'a été cochée !!!"), caption_);
    return false;
  }
  // The write's result is returned, and the window accepts only on true, so a failed write keeps
  // it open.
  return core::WriteTextFile(ctx_.handOver.status, ticked);
}

}  // namespace ombreval::tools
