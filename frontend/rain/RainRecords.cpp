/*
 * Keeps the rain and scenario library entries as canvas objects whose data are text tags, and
 * moves them between those objects and grid models. Records of a kind are found by matching the
 * exact `iName` text, except in FindRainByName, which reads the kind as a rounded number from
 * every object. The canvas's current object is shared state: TagOf selects a record, and the lines
 * after it read or write that record's tags without selecting it again. Every change runs inside a
 * canvas::Transaction. The deletion loops search again from the start after each deletion.
 */
#include "rain/RainRecords.h"

#include "core/grid/GridRoutines.h"
#include "core/text/StringConversions.h"
#include "core/parameters/NetworkParameters.h"
#include "core/system/SystemServices.h"
#include "core/text/TextLine.h"
#include "network/ElementLookups.h"
#include "network/TagText.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <string_view>
#include <string>

namespace ombreval::rain {

namespace {

using core::Q;
using core::Std;
// Gives the `iName` text that the kind lookups match exactly, e.g. 104 gives "104".
std::string KindText(int kindCode) { return std::to_string(kindCode); }

// Every record of the kind, in the canvas's order (the current object is left alone).
std::vector<Handle> RecordsOfKind(Canvas& canvas, const std::string& kindCode) {
  return canvas.FindAllByTag("iName", kindCode);
}

// Leaves `h` as the current object, so the caller's next canvas.Tag or SetTag acts on the same
// record.
std::string TagOf(Canvas& canvas, Handle h, const char* key) {
  canvas.SetCurrentObject(h);
  return canvas.Tag(key);
}

}  // namespace

// Reads the cell through grid::TypedNumber and writes the value with network::DoubleToText, the
// form the records store.
std::string CellNumberText(const QString& cell) {
  return network::DoubleToText(grid::TypedNumber(cell));
}

Handle NewBibObj(ProgramContext& ctx, Canvas& canvas, int kindCode, const QString& id) {
  canvas::Transaction edit(canvas, "Nouvel enregistrement");
  const Handle h = core::NewLibraryObject(ctx, canvas);
  // Tags are written only for a handle above 10. The handle is returned and the edit committed
  // either way.
  if (h > 10) {
    canvas.SetCurrentObject(h);
    canvas.SetTag("Id", Std(id));
    canvas.SetTag("UsId", Std(id));
    canvas.SetTag("iName", KindText(kindCode));
    canvas.SetTag("iGroup", "-1");
  }
  edit.Commit();
  return h;
}

// Collects the source's tags before the edit opens and before the target is made current.
// SetCurrentObject(to) changes which object TagKey and TagValue read, so the tags must be copied
// first.
bool CopyBibObjTags(ProgramContext& ctx, Canvas& canvas, int kindCode, const QString& source,
                    const QString& target) {
  if (source.isEmpty()) return false;
  const Handle from = network::FindElementById(canvas, kindCode, Std(source));
  if (from < canvas::kFirstRealHandle) return false;
  canvas.SetCurrentObject(from);
  std::vector<std::pair<std::string, std::string>> tags;
  for (int i = 0; i < canvas.TagCount(); ++i) {
    tags.emplace_back(network::TrimBlanks(canvas.TagKey(i)),
                      network::TrimBlanks(canvas.TagValue(i)));
  }
  canvas::Transaction edit(canvas, "Copie d'enregistrement");
  Handle to = network::FindElementById(canvas, kindCode, Std(target));
  // A missing target is made with NewLibraryObject and receives the copied tags. The skipped keys
  // are not written to it.
  if (to < canvas::kFirstRealHandle) to = core::NewLibraryObject(ctx, canvas);
  canvas.SetCurrentObject(to);
  for (const auto& [key, value] : tags) {
    // The target keeps its own identity and is never marked for removal by a copy. Every other key
    // overwrites or adds.
    if (key == "UsId" || key == "Id" || key == "okDel") continue;
    canvas.SetTag(key, value);
  }
  edit.Commit();
  return true;
}

// Grows the grid one row per record, so it ends with exactly n rows. With no record of the kind
// the grid is left as it was and 0 is returned.
int LoadBibInSpread(Canvas& canvas, int kindCode, GridModel& grid) {
  int n = 0;
  for (const Handle h : RecordsOfKind(canvas, KindText(kindCode))) {
    ++n;
    grid.SetMaxRows(n);
    grid.SetText(1, n, Q(TagOf(canvas, h, "Id")));
    // Reads `UsId` of the same record, because TagOf on the line before made it current.
    grid.SetText(2, n, Q(canvas.Tag("UsId")));
  }
  return n;
}

int DelObjAbsentFromSpread(Canvas& canvas, const QString& kindCode, GridModel& grid, int col) {
  canvas::Transaction edit(canvas, "Suppression d'enregistrements");
  int count = 0;
  bool deleted = true;
  // Each pass rebuilds the list from the canvas and stops after the first deletion. With k records
  // to delete this makes k+1 passes, and the last pass deletes nothing.
  while (deleted) {
    deleted = false;
    for (const Handle h : RecordsOfKind(canvas, Std(kindCode))) {
      const QString id = Q(network::TrimBlanks(TagOf(canvas, h, "Id")));
      // Records named in the grid column are kept; see the header for how SS_ChercheTexte matches.
      if (core::SS_ChercheTexte(id, grid, col)) continue;
      canvas.DeleteObject(h);
      ++count;
      deleted = true;
      break;  // the search starts again from the first record of the kind
    }
  }
  edit.Commit();
  return count;
}

bool SaveSpreadInBib(ProgramContext& ctx, Canvas& canvas, int kindCode, GridModel& grid,
                     const GridForm& form) {
  // Both checks run before the edit opens, so a refusal leaves nothing to roll back. A true from
  // SS_ControleBlanc means a blank was found.
  if (!core::SS_ControleVide(ctx, form, grid, 1)) return false;
  if (core::SS_ControleBlanc(ctx, grid, 1)) return false;
  canvas::Transaction edit(canvas, "Enregistrement de la liste");
  // Runs inside this save's edit, so the deletions and the row writes make one undo entry, as the
  // test's UndoCount of 1 checks.
  DelObjAbsentFromSpread(canvas, QString::number(kindCode), grid, 1);
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    // The trimmed identifier both finds the record and is written back. A row " a " finds the
    // record "A", as the test shows, and rewrites its `Id` as "a".
    const QString id = core::TrimBlanks(grid.Text(1, r));
    Handle h = network::FindElementById(canvas, kindCode, Std(id));
    if (h < canvas::kFirstRealHandle) h = core::NewLibraryObject(ctx, canvas);
    canvas.SetCurrentObject(h);
    // The tags are written in this order, and a newly made record lists them this way.
    canvas.SetTag("iGroup", "-1");
    canvas.SetTag("iName", KindText(kindCode));
    canvas.SetTag("Id", Std(id));
    canvas.SetTag("UsId", Std(core::TrimBlanks(grid.Text(2, r))));
  }
  edit.Commit();
  return true;
}

int DelObjMarkedForDel(Canvas& canvas, int kindCode, QStringList& removed) {
  canvas::Transaction edit(canvas, "Suppression d'enregistrements");
  int count = 0;
  bool deleted = true;
  while (deleted) {
    deleted = false;
    for (const Handle h : RecordsOfKind(canvas, KindText(kindCode))) {
      // TagOf is called before the mark is read because it makes `h` current, and
      // canvas.Tag("okDel") reads the current object.
      const std::string id = network::TrimBlanks(TagOf(canvas, h, "Id"));
      // The mark is trimmed first, so " $ " counts as marked.
      if (network::TrimBlanks(canvas.Tag("okDel")) != "$") continue;
      ++count;
      removed.append(Q(id));
      canvas.DeleteObject(h);
      deleted = true;
      break;
    }
  }
  edit.Commit();
  return count;
}

// `removed` is overwritten but `updated` is only added to, so a caller starting it at 5 with one
// matching row gets 6.
bool SaveScnSpreadInBib(Canvas& canvas, int kindCode, GridModel& grid, int& removed,
                        int& updated) {
  canvas::Transaction edit(canvas, "Enregistrement des scénarios");
  QStringList ids;
  removed = DelObjMarkedForDel(canvas, kindCode, ids);
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    const std::string id = Std(core::TrimBlanks(grid.Text(1, r)));
    const Handle h = network::FindElementById(canvas, kindCode, id);
    // Unlike SaveSpreadInBib, a row naming no record is skipped and no record is made.
    if (h < canvas::kFirstRealHandle) continue;
    ++updated;
    canvas.SetCurrentObject(h);
    canvas.SetTag("iGroup", "-1");
    canvas.SetTag("iName", KindText(kindCode));
    canvas.SetTag("Id", id);
    canvas.SetTag("UsId", Std(core::TrimBlanks(grid.Text(2, r))));
  }
  edit.Commit();
  return true;
}

void EffaceRefPluieInScn(Canvas& canvas, const QStringList& removed) {
  canvas::Transaction edit(canvas, "Pluies des scénarios");
  for (const Handle h : RecordsOfKind(canvas, KindText(kKindScenario))) {
    // `IdPluie` is compared as stored, untrimmed, against the removed names, ignoring case only.
    const QString rain = Q(TagOf(canvas, h, "IdPluie"));
    if (!removed.contains(rain, Qt::CaseInsensitive)) continue;
    canvas.SetTag("IdPluie", "");
    canvas.SetTag("UsIdPluie", "");
  }
  edit.Commit();
}

void SetMontanaNumberCells(GridModel& grid) {
  const StormValueRule rules[] = {kReturnPeriodRule, kMontanaCoefficientRule,
                                  kMontanaCoefficientRule};
  for (int c = 3; c <= 5; ++c) {
    // Column 3 takes the return-period rule, and columns 4 and 5 take the coefficient rule of a
    // and b. Row -1 makes the format apply to every row.
    const StormValueRule& rule = rules[c - 3];
    grid.SetNumberCell(c, -1, rule.decimals, rule.minimum, rule.maximum);
  }
}

int LoadMontanaInSpread(Canvas& canvas, GridModel& picker) {
  int n = 0;
  for (const Handle h : RecordsOfKind(canvas, KindText(kKindMontana))) {
    ++n;
    picker.SetMaxRows(n);
    canvas.SetCurrentObject(h);
    int col = 0;
    // The pre-increment puts the five keys in columns 1 to 5 in this order.
    for (const char* key : {"Id", "Design", "Pret", "Ca", "Cb"}) {
      picker.SetText(++col, n, Q(canvas.Tag(key)));
    }
  }
  return n;
}

QString CopyPickedRowToSpread(GridModel& picker, int row, GridModel& data,
                              const std::function<void()>& showDataGrid) {
  if (row < 1) return QString();
  QString text;
  // The row is built over the data grid's column count, not the picker's. With 5 columns it gives
  // "M1\tParis\t10\t5.9\t-0.59\t".
  for (int c = 1; c <= data.MaxCols(); ++c) {
    text += core::TrimBlanks(picker.Text(c, row)) + QLatin1Char('\t');
  }
  // Called before the blank test, so a blank row still switches the grids.
  if (showDataGrid) showDataGrid();
  // QString::trimmed also strips the tabs, so a row of empty cells counts as blank.
  if (core::TrimBlanks(text).trimmed().isEmpty()) return text;
  const QStringList fields = text.split(QLatin1Char('\t'));
  // The trailing tab makes one more, empty field than there are columns. The MaxCols bound keeps
  // that empty field from being written.
  for (int c = 1; c <= fields.size() && c <= data.MaxCols(); ++c) {
    data.SetText(c, 1, fields[c - 1]);
  }
  return text;
}

void ShowNamedMontanaSet(const GridModel& picker, GridModel& row) {
  const QString id = core::TrimBlanks(row.Text(1, 1));
  if (id.isEmpty()) return;
  // The first matching picker row wins. Column 1 keeps the text typed in it, and columns 2 to 5
  // are overwritten.
  for (int r = 1; r <= picker.MaxRows(); ++r) {
    if (core::TrimBlanks(picker.Text(1, r)).compare(id, Qt::CaseInsensitive) != 0) continue;
    for (int c = 2; c <= 5; ++c) row.SetText(c, 1, core::TrimBlanks(picker.Text(c, r)));
    return;
  }
}

// Appends without clearing, so `ids` and `handles` stay parallel index by index. With kinds 103
// then 104, the ids come out Ev1, Ev2, Caq, whatever the canvas order.
int GetTabPluieIds(Canvas& canvas, QStringList& ids, std::vector<Handle>& handles) {
  int count = 0;
  for (const int kind : kRainKinds) {
    for (const Handle h : RecordsOfKind(canvas, KindText(kind))) {
      ids.append(Q(network::TrimBlanks(TagOf(canvas, h, "Id"))));
      handles.push_back(h);
      ++count;
    }
  }
  return count;
}

int RainKindCode(std::string_view tag) {
  // Rounds halves to even, so "104.5" gives 104 and "105.5" gives 106. The clamp keeps the value
  // inside int range before the cast.
  const double code = network::RoundHalfEven(network::TextToNumber(tag));
  return static_cast<int>(std::clamp(code, -1.0e6, 1.0e6));
}

Handle FindRainByName(const Canvas& canvas, const QString& name, Handle except,
                      int exceptKind) {
  const QString wanted = core::TrimBlanks(name);
  if (wanted.isEmpty()) return canvas::kNoObject;
  const auto text = [](std::string_view value) {
    return core::TrimBlanks(QString::fromUtf8(value.data(), static_cast<qsizetype>(value.size())));
  };
  // Scans every object rather than FindAllByTag because the kind is compared as a number, not as
  // text. Objects lacking `iName` or `Id` are skipped.
  for (const auto& [h, object] : canvas.Objects()) {
    if (h == except) continue;
    const std::optional<std::string_view> kind = object.FindTag("iName");
    const std::optional<std::string_view> id = object.FindTag("Id");
    if (!kind.has_value() || !id.has_value()) continue;
    const int kindCode = RainKindCode(*kind);
    // An `exceptKind` of 0 excludes nothing. CheckRainListNames passes its own kind here, so the
    // list's own records never count as clashes.
    if (exceptKind != 0 && kindCode == exceptKind) continue;
    if (std::none_of(std::begin(kRainKinds), std::end(kRainKinds),
                     [&](int k) { return kindCode == k; })) {
      continue;
    }
    if (text(*id).compare(wanted, Qt::CaseInsensitive) == 0) return h;
  }
  return canvas::kNoObject;
}

QString RainNameTakenText(const ProgramContext& ctx, const QString& name) {
  return QStringLiteral("la pluie '") + name +
         QStringLiteral("' existe déjà dans la base de données ") + QStringLiteral("\r\n") +
         ctx.networkFile;
}

void RefuseTakenRainName(ProgramContext& ctx, const QString& name) {
  const QString crlf = QStringLiteral("\r\n");
  ctx.ui().messageBox(RainNameTakenText(ctx, name) + crlf + crlf +
                          QStringLiteral("Choisissez un autre nom."),
                      QStringLiteral("Contrôle de doublon"), ui::MessageIcon::Exclamation,
                      ui::MessageButtons::Ok);
}

bool CheckRainListNames(ProgramContext& ctx, Canvas& canvas, int kindCode, GridModel& grid) {
  for (int r = 1; r <= grid.MaxRows(); ++r) {
    const QString name = core::TrimBlanks(grid.Text(1, r));
    // Stops at the first clash: the box is shown, the active cell moves to that row, and the later
    // rows are not checked.
    if (FindRainByName(canvas, name, canvas::kNoObject, kindCode) == canvas::kNoObject) continue;
    RefuseTakenRainName(ctx, name);
    grid.SetActiveCell(1, r);
    return false;
  }
  return true;
}

int ControlePluieImport(ProgramContext& ctx, const QString& path, int lineCount,
                        const QString& keyword, const QStringList& existingIds) {
  core::TextLineReader file;
  // A file that cannot be opened returns 0 without any box.
  if (!file.open(path)) return 0;
  const QString crlf = QStringLiteral("\r\n");
  const QString title = QStringLiteral("Controle de cohérence d'import de pluie");
  int line = 0;
  int count = 0;
  QStringList names;  // of the file's records so far
  while (!file.atEnd()) {
    const QString text = file.readLine();
    ++line;
    if (lineCount > 0) {
      ctx.ui().showProgress(static_cast<int>(std::lround(100.0 * line / lineCount)));
    }
    if (core::TrimBlanks(text).isEmpty()) continue;
    QStringList fields;
    if (core::SplitFields(ctx.ui(), text, fields) < 1) continue;
    // The keyword is compared after upper-casing both sides, so "pr" matches "PR".
    if (fields[0].toUpper() != keyword.toUpper()) continue;
    ++count;
    QString name;
    if (fields.size() > 1) {
      const QString field = fields[1];
      // "'New'" gives New, and "'Other" with no closing apostrophe gives Other. A field without an
      // apostrophe gives an empty name.
      const auto open = field.indexOf(QLatin1Char('\''));
      if (open >= 0) {
        const auto close = field.indexOf(QLatin1Char('\''), open + 1);
        name = core::TrimBlanks(close < 0 ? field.mid(open + 1)
                                          : field.mid(open + 1, close - open - 1));
      }
    }
    // The existing-name check runs before the duplicate check. Either refusal returns at once, so
    // later lines are never read.
    if (existingIds.contains(name, Qt::CaseInsensitive)) {
      ctx.ui().information(
          QStringLiteral("Import d'une pluie existante non autorisé: ") + crlf + crlf +
              RainNameTakenText(ctx, name) + crlf + crlf +
              QStringLiteral("Vous devez supprimer ou renommer cette pluie dans") + crlf +
              QStringLiteral("la base Zav ou dans le fichier pluie."),
          title);
      return 0;
    }
    // Two records of one name would both be imported under one identifier, and a scenario
    // naming it could not tell them apart: the file is refused before anything is made.
    if (!name.isEmpty() && names.contains(name, Qt::CaseInsensitive)) {
      ctx.ui().information(QStringLiteral("Import de pluie non autorisé: ") + crlf + crlf +
                               QStringLiteral("la pluie '") + name +
                               QStringLiteral("' est nommée deux fois dans le fichier ") + path +
                               crlf + crlf +
                               QStringLiteral("Vous devez renommer l'une des deux dans le "
                                              "fichier pluie."),
                           title);
      return 0;
    }
    names << name;
  }
  // A file without a header of the keyword (another kind of rain, a mark or a text before the
  // keyword) would import nothing without a word.
  if (count == 0) {
    ctx.ui().information(QStringLiteral("Aucune pluie n'est importée :") + crlf +
                             QStringLiteral("le fichier ") + path +
                             QStringLiteral(" ne contient aucun en-tête \"") + keyword +
                             QStringLiteral(" 'nom'\"."),
                         title);
  }
  return count;
}

void EditFileOfActiveCell(ProgramContext& ctx, GridModel& grid) {
  const int col = grid.ActiveCol();
  const int row = grid.ActiveRow();
  const grid::CellFormat format = grid.Format(col, row);
  // A button cell's file is its caption, and any other cell's file is its text. Both are trimmed.
  const QString path = core::TrimBlanks(format.type == grid::CellType::Button ? format.buttonText
                                                                              : grid.Text(col, row));
  // QFileInfo::isFile is false for a directory or a missing path, and either case shows the box
  // below.
  if (!path.isEmpty() && QFileInfo(path).isFile()) {
    ctx.ui().showStatus(path + QStringLiteral(" en cours de chargement..."));
    core::EditTextFile(ctx, path);
    // Lets pending UI events run before the status text is cleared.
    ctx.ui().processEvents();
    ctx.ui().showStatus(QString());
    return;
  }
  ctx.ui().messageBox(QStringLiteral("fichier introuvable:") + QLatin1Char('\r') + path,
                      QString(), ui::MessageIcon::Information, ui::MessageButtons::Ok);
}

}  // namespace ombreval::rain
