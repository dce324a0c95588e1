#include "tools/NetworkImport.h"

#include "canvas/large_blocks.h"
#include "canvas/value_index.h"
#include "canvasview/PictureExport.h"
#include "core/files/ErrorReport.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/imports/ImportBuilder.h"
#include "core/text/TextLine.h"
#include "network/CoordinateTransform.h"
#include "network/ElementLookups.h"
#include "network/ElementNames.h"
#include "network/field_decimals.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/Topology.h"
#include "network/kinds.h"
#include "network/number_text.h"
#include "platform/ui/EventPump.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <exception>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

namespace ombreval::tools {

namespace {

using canvas::Canvas;
using canvas::Handle;

// Error numbers of the common error reporter, as the file routines give them.
constexpr std::int32_t kErrFileNotFound = 53;
constexpr std::int32_t kErrPathAccess = 75;
constexpr std::int32_t kErrInvalidCall = 5;

std::string Utf8(const QString& text) { return text.toStdString(); }
std::string NumberTag(double value) { return network::DoubleToText(value); }

// The lines of a table; false, after a box naming it, when it cannot be read.
bool ReadTable(core::ProgramContext& ctx, const QString& path, const QString& title,
               QStringList& lines) {
  if (core::ReadTextLines(path, lines)) return true;
  ctx.ui().exclamation(QStringLiteral("Lecture impossible du fichier ") + path, title);
  return false;
}

// "<symbols folder>/<first>" when its picture exists, else "<symbols folder>/<fallback>".
QString SymbolFile(const core::ProgramContext& ctx, const QString& first,
                   const QString& fallback) {
  const QString folder = ctx.symbolsFolder + QStringLiteral("/");
  // The metafile itself, or the SVG of its name that we ship.
  QString svg = first;
  svg.replace(QStringLiteral(".wmf"), QStringLiteral(".svg"), Qt::CaseInsensitive);
  const bool found = core::FileExists(folder + first) || core::FileExists(folder + svg);
  return found ? folder + first : folder + fallback;
}

// The first number of the new elements of the kind: after the highest number of its Ids, or after
// its count when that is larger.
std::int32_t IdBase(Canvas& canvas, int kind, std::int32_t existing) {
  return std::max(network::GetMaxIdNum(canvas, kind), existing);
}

// After an import the kind's counter stands at least at the last number given.
void RaiseCounter(core::ProgramContext& ctx, int kind, std::int32_t last) {
  if (ctx.idCounters.Get(kind) < last) ctx.idCounters.Set(kind, last);
}

int Percent(std::int32_t done, std::int32_t total) {
  if (total <= 0) return 0;
  return static_cast<int>(network::RoundHalfEven(100.0 * done / total));
}

bool IsCalibrated(core::ProgramContext& ctx, Canvas& canvas) {
  if (network::CountByTag(canvas, "iName", "15") > 0) return true;
  if (network::CountByTag(canvas, "iName", "150") > 0) return true;
  return std::abs(ctx.calibration.xlamu - 1.0) > 0.000001;
}

// A non-blank line of a table, split once, with its number in the file (from 1, blank lines
// counted) for the lines an import lists.
struct NumberedLine {
  int number;
  TableLine line;
};

std::vector<NumberedLine> SplitTable(core::ProgramContext& ctx, const QStringList& lines,
                                     const QString& separator) {
  std::vector<NumberedLine> rows;
  rows.reserve(static_cast<std::size_t>(lines.size()));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const QString& text = lines[i];
    if (!core::TrimBlanks(text).isEmpty()) {
      rows.push_back({static_cast<int>(i + 1), TableLine(ctx, text, separator)});
    }
  }
  return rows;
}

// The lines an import did not take, each with its number and the reason, shown when it ends in
// the log window with the count of the elements made.
class ImportReport {
 public:
  void Refuse(int line, const QString& reason) {
    entries_ << Entry(line, reason);
    ++refused_;
  }
  // A line imported with one of its values dropped or changed: listed, and counted once.
  void Change(int line, const QString& reason) {
    changes_.push_back({line, reason});
    entries_ << Entry(line, reason);
    if (line != lastChanged_) ++changed_;
    lastChanged_ = line;
  }
  // A line of a mixed table that names another collector kind: left for that kind's import.
  void OtherKind(int line, const QString& type) {
    entries_ << Entry(line, QStringLiteral("type '") + type + QStringLiteral("', autre type de collecteur"));
    ++otherKind_;
  }
  // The changes noted apart for a line, once it is imported.
  void Take(const ImportReport& noted) {
    for (const auto& [line, reason] : noted.changes_) Change(line, reason);
  }
  void Show(core::ProgramContext& ctx, const QString& title, std::int32_t made) const {
    ui::MessageWindow& window = ctx.ui().messageWindow(ui::MessageWindowKind::Log);
    window.Debut(title);
    for (const QString& entry : entries_) window.AfficheMessage(entry);
    if (!entries_.isEmpty()) window.AfficheMessage(QString());
    QString count = QString::number(made) + QStringLiteral(" éléments créés, ") +
                    QString::number(refused_) + QStringLiteral(" lignes refusées");
    if (changed_ > 0) {
      count += QStringLiteral(", ") + QString::number(changed_) +
               QStringLiteral(" lignes importées avec une valeur modifiée");
    }
    if (otherKind_ > 0) {
      count += QStringLiteral(", ") + QString::number(otherKind_) +
               QStringLiteral(" lignes d'un autre type");
    }
    window.AfficheMessage(count);
    window.fIn(false);
  }

 private:
  static QString Entry(int line, const QString& reason) {
    return QStringLiteral("Ligne ") + QString::number(line) + QStringLiteral(" : ") + reason;
  }
  QStringList entries_;
  std::int32_t refused_ = 0;
  std::int32_t otherKind_ = 0;
  std::int32_t changed_ = 0;
  int lastChanged_ = 0;
  std::vector<std::pair<int, QString>> changes_;
};

// A map whose every row reads 0 (the dialog's "&Ok" on empty cells) designates no column: every
// value would be empty and every element would land at the origin.
bool DesignatesNoColumn(const ColumnMap& map) {
  for (int row = 1; row <= map.Count(); ++row) {
    if (map[row] != ColumnMap::kAbsent) return false;
  }
  return true;
}
const QString kNoColumn =
    QStringLiteral("la table des colonnes ne désigne aucune colonne (que des zéros)");

enum class Reading { Number, Absent, NotANumber, OutOfRange };

// A number of a table field: the number its text starts with ("." as decimal point, an exponent
// written with E or D). Scanned by hand: a large import reads several numbers a line.
Reading ReadNumber(const QString& field, double& value) {
  value = 0.0;
  const QString text = field.trimmed();
  if (text.isEmpty()) return Reading::Absent;
  const auto digit = [&text](qsizetype i) {
    return i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9');
  };
  qsizetype end = 0;
  if (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-')) ++end;
  bool digits = false;
  while (digit(end)) {
    ++end;
    digits = true;
  }
  if (end < text.size() && text[end] == QLatin1Char('.')) {
    ++end;
    while (digit(end)) {
      ++end;
      digits = true;
    }
  }
  if (!digits) return Reading::NotANumber;
  QString number = text.left(end);
  if (end < text.size() && QStringLiteral("EeDd").contains(text[end])) {
    qsizetype e = end + 1;
    if (e < text.size() && (text[e] == QLatin1Char('+') || text[e] == QLatin1Char('-'))) ++e;
    if (digit(e)) {
      while (digit(e)) ++e;
      number = text.left(e);
      number[end] = QLatin1Char('E');
    }
  }
  const std::string ascii = number.toLatin1().toStdString();
  const char* first = ascii.data() + (ascii.front() == '+' ? 1 : 0);
  const auto [stop, error] = std::from_chars(first, ascii.data() + ascii.size(), value);
  if (error != std::errc() || stop == first || !std::isfinite(value)) {
    value = 0.0;
    return Reading::OutOfRange;
  }
  return Reading::Number;
}

// Why a value read as `reading` is refused: "<what> absente", "... non numérique", "... hors
// limites"; empty when it is a number.
QString Refusal(Reading reading, const QString& what, const QString& field) {
  switch (reading) {
    case Reading::Number: return {};
    case Reading::Absent: return what + QStringLiteral(" absente");
    case Reading::NotANumber:
      return what + QStringLiteral(" '") + field.trimmed() + QStringLiteral("' non numérique");
    case Reading::OutOfRange:
      return what + QStringLiteral(" '") + field.trimmed() + QStringLiteral("' hors limites");
  }
  return {};
}

// A label with its control characters (a stray line feed, a tab, a form feed of a GIS export)
// turned into blanks, which the label rules then turn into "_": no such character enters the
// network, where it would split the records of the engines' files.
QString WithoutControlCharacters(QString label) {
  for (QChar& c : label) {
    const char16_t u = c.unicode();
    if (u < 0x20 || u == 0x7F || (u >= 0x80 && u <= 0x9F)) c = QLatin1Char(' ');
  }
  return label;
}

// The names the model files hold: longer ones would be cut there and could meet another.
constexpr qsizetype kNameLength = 16;

// The labels of one import, checked as the engines will read them: control characters become
// blanks, a label is cut to the characters the model files hold, and a label that a reference
// would read as another element's (one of the kind, or of any kind of the model's elements for
// one of them, or of an earlier line: network::LabelScope, compared without case as the engines
// compare names) gives way to the element's own name, the change naming the element of another
// kind that holds it. Each change is listed with its line; a line whose own name is held too is
// refused, naming the holders.
class ImportLabels {
 public:
  ImportLabels(const Canvas& canvas, int kind) : canvas_(canvas), kind_(kind) {
    const int scope = network::LabelScope(kind);
    for (const auto& [h, object] : canvas.Objects()) {
      if (network::LabelScope(network::KindCodeOf(object)) != scope) continue;
      const std::string key =
          network::LabelKey(object.FindTag("libell").value_or(std::string_view()));
      if (!key.empty()) taken_.emplace(key, h);
    }
  }
  // The label of the line's field; `fallback` names an element without a label (and one
  // labelled "-" where `dashIsNone`), `normalise` turns a label into its written form; the
  // changes go to `noted`. None, with the line refused in `report`, when the fallback is held
  // too.
  std::optional<QString> Take(int line, const QString& field, const QString& fallback,
                              bool dashIsNone,
                              const std::function<QString(const QString&)>& normalise,
                              ImportReport& noted, ImportReport& report) {
    const QString read = field.trimmed();
    QString label = WithoutControlCharacters(field).trimmed();
    const bool controls = label != read;
    if (label.isEmpty() || (dashIsNone && label == QStringLiteral("-"))) label = fallback;
    label = normalise(label);
    if (controls) {
      noted.Change(line, QStringLiteral("libellé avec caractère de contrôle, ") + label +
                             QStringLiteral(" retenu"));
    }
    if (label.size() > kNameLength) {
      const QString cut = label.left(kNameLength);
      noted.Change(line, QStringLiteral("libellé ") + label + QStringLiteral(" coupé à ") +
                             QString::number(kNameLength) + QStringLiteral(" caractères, ") +
                             cut + QStringLiteral(" retenu"));
      label = cut;
    }
    if (const std::optional<QString> held = Held(label)) {
      const QString own = normalise(fallback).left(kNameLength);
      if (const std::optional<QString> ownHeld = Held(own)) {
        report.Refuse(line, *held + QStringLiteral(", ") + *ownHeld);
        return std::nullopt;
      }
      noted.Change(line, *held + QStringLiteral(", ") + own + QStringLiteral(" retenu"));
      label = own;
    }
    taken_.emplace(network::LabelKey(label.toStdString()), canvas::kNoObject);
    return label;
  }

 private:
  // "libellé <label> déjà pris", and "par <element>" for an element of another kind; none when
  // the label is free.
  std::optional<QString> Held(const QString& label) const {
    const auto found = taken_.find(network::LabelKey(label.toStdString()));
    if (found == taken_.end()) return std::nullopt;
    QString text = QStringLiteral("libellé ") + label + QStringLiteral(" déjà pris");
    const canvas::CanvasObject* holder = canvas_.Find(found->second);
    if (holder != nullptr && network::KindCodeOf(*holder) != kind_) {
      text += QStringLiteral(" par ") +
              QString::fromStdString(network::NamedElement(canvas_, found->second));
    }
    return text;
  }

  const Canvas& canvas_;
  int kind_;
  // The labels held by their keys, with their holders (kNoObject: an earlier line).
  std::unordered_map<std::string, Handle> taken_;
};

// A number of the line that is no number reads 0, as it always has: the line is imported and the
// change listed.
void NoteNotANumber(ImportReport& report, int line, const QString& what, const QString& field) {
  report.Change(line, what + QStringLiteral(" '") + field.trimmed() +
                          QStringLiteral("' non numérique, 0 retenu"));
}

// A number of the table with more decimals than the cell of its value keeps: the windows show it
// and the generation writes it at the cell's decimals, so the list names it as a typed one is
// named in its box, with the value kept.
void NoteTooManyDecimals(ImportReport& report, int line, int kindCode, std::string_view key,
                         const QString& what, const QString& field, double value) {
  const std::optional<int> decimals = network::ShownDecimals(kindCode, key);
  if (!decimals) return;
  const std::string kept = network::RoundedText(value, *decimals);
  if (network::TextToNumber(kept) == value) return;
  report.Change(line, what + QStringLiteral(" '") + field.trimmed() +
                          QStringLiteral("' : trop de décimales, la cellule en garde ") +
                          QString::number(*decimals) + QStringLiteral(", ") +
                          QString::fromStdString(network::ShownValueText(kindCode, key, kept)) +
                          QStringLiteral(" retenu"));
}

// Where both ends of the link hold the real coordinates their table gave ("Xus", "Yus"), the
// distance between those; empty otherwise.
std::optional<double> TableDistance(Canvas& canvas, Handle link) {
  canvas.SetCurrentObject(link);
  const Handle ends[] = {canvas.ConnectorEnd(0), canvas.ConnectorEnd(1)};
  double x[2] = {};
  double y[2] = {};
  for (int i = 0; i < 2; ++i) {
    const canvas::CanvasObject* end = canvas.Find(ends[i]);
    if (end == nullptr) return std::nullopt;
    const std::optional<std::string_view> xus = end->FindTag("Xus");
    const std::optional<std::string_view> yus = end->FindTag("Yus");
    if (!xus || !yus || network::TrimBlanks(*xus).empty() || network::TrimBlanks(*yus).empty())
      return std::nullopt;
    x[i] = network::TextToNumber(*xus);
    y[i] = network::TextToNumber(*yus);
  }
  return std::hypot(x[1] - x[0], y[1] - y[0]);
}

void CalageFromRows(core::ProgramContext& ctx, Canvas& canvas, const std::vector<NumberedLine>& rows,
                    int xColumn, int yColumn);

// What an import takes from the heap for each line of its table at the most, about: the line read
// and split, and the element made of it (object, tags, undo record and index entries). Measured
// on imports of 4,000 and 40,000 lines: nodes 1,370 to 1,390 bytes, collectors 1,260 to 1,280,
// catchments 1,830 to 1,940. Too little leaves pages to fault one by one; too much puts in place
// memory that nothing takes.
constexpr std::size_t kCollectorHeapBytes = 1300;

// What tells the node import from the catchment import.
struct PointKind {
  int code;
  const char* kindKey;
  ColumnMapKind map;
  const char* symbol;
  const char* fallbackSymbol;
  const char* idPrefix;
  const char* undoLabel;
  std::size_t heapBytes;  // what one line takes from the heap at the most (see kCollectorHeapBytes)
};

constexpr PointKind kNodes{network::kind::kNOD, "X_NOD", ColumnMapKind::Nodes, "Nod.wmf",
                           "Noeud.wmf",         "Nod_",  "Import des noeuds", 1400};
constexpr PointKind kCatchments{network::kind::kBV, "X_BV", ColumnMapKind::Catchments, "BV.wmf",
                                "Nod.wmf",          "BV_",  "Import des BV", 1900};

std::int32_t ImportPoints(core::ProgramContext& ctx, Canvas& canvas, const PointKind& kind,
                          const QString& tablePath, const QString& mapPath,
                          const QString& separator, const ColumnMapOpener& opener) {
  ctx.view.canvasPointer = 0;
  QStringList lines;
  if (!ReadTable(ctx, tablePath, ColumnMapCaption(kind.map), lines)) return 0;
  ColumnMap map;
  if (!AskColumnMap(ctx, kind.map, mapPath, opener, map)) return 0;

  const QString symbol = SymbolFile(ctx, QString::fromLatin1(kind.symbol),
                                    QString::fromLatin1(kind.fallbackSymbol));
  ctx.currentKindKey = QString::fromLatin1(kind.kindKey);
  ctx.currentKindCode = static_cast<std::int16_t>(kind.code);
  const std::int32_t existing = network::CountElmByIname(canvas, kind.code);
  const std::int32_t total = static_cast<std::int32_t>(lines.size()) + existing;
  const std::int32_t base = IdBase(canvas, kind.code, existing);
  const bool nodes = kind.code == network::kind::kNOD;
  // The memory the lines split and the elements will take, put in place at once (see
  // canvas::HeapAhead).
  static canvas::HeapAhead nodeMemory;
  static canvas::HeapAhead catchmentMemory;
  (nodes ? nodeMemory : catchmentMemory)
      .Prepare(static_cast<std::size_t>(lines.size()) * kind.heapBytes);
  // Each line split once: a line refused by the splitter shows its box once.
  const std::vector<NumberedLine> rows = SplitTable(ctx, lines, separator);
  if (nodes) CalageFromRows(ctx, canvas, rows, map[2], map[3]);
  const bool noColumn = DesignatesNoColumn(map);
  // A symbol is a square of CurSymbolSize drawing units around its point, whose sides must stay
  // within the drawing's 32-bit units.
  const double drawingLimit = 2147483647.0 - std::abs(ctx.view.curSymbolSize) - 1.0;

  ImportReport report;
  ImportLabels labels(canvas, kind.code);
  std::int32_t counter = existing;
  std::int32_t read = 0;
  std::int32_t created = 0;
  try {
    canvas::Transaction edit(canvas, kind.undoLabel);
    const canvasview::PictureBatch symbols;  // the symbol file looked at once, not at each element
    ui::EventPump events(ctx.ui());
    for (const NumberedLine& row : rows) {
      const TableLine& line = row.line;
      ++read;
      ++counter;
      ctx.ui().showProgress(Percent(counter, total));
      events.Step();

      if (noColumn) {
        report.Refuse(row.number, kNoColumn);
        continue;
      }
      // No element is placed at the origin for a coordinate the line does not give.
      double x = 0.0;
      double y = 0.0;
      QString refusal = Refusal(ReadNumber(line.Field(map[2]), x), QStringLiteral("coordonnée X"),
                                line.Field(map[2]));
      if (refusal.isEmpty()) {
        refusal = Refusal(ReadNumber(line.Field(map[3]), y), QStringLiteral("coordonnée Y"),
                          line.Field(map[3]));
      }
      double z = 0.0;
      bool zText = false;
      const bool hasZ = nodes && line.Has(map[4]);
      if (refusal.isEmpty() && hasZ) {
        const Reading reading = ReadNumber(line.Field(map[4]), z);
        // An empty or textual level reads 0, as it always has; only a number that no real holds
        // is refused.
        if (reading == Reading::OutOfRange) {
          refusal = Refusal(reading, QStringLiteral("cote Z"), line.Field(map[4]));
        }
        zText = reading == Reading::NotANumber;
      }
      if (!refusal.isEmpty()) {
        report.Refuse(row.number, refusal);
        continue;
      }
      const std::int32_t xlog = network::XusToXlog(ctx.calibration, x, y);
      const std::int32_t ylog = network::YusToYlog(ctx.calibration, x, y);
      if (std::abs(static_cast<double>(xlog)) > drawingLimit ||
          std::abs(static_cast<double>(ylog)) > drawingLimit) {
        report.Refuse(row.number, QStringLiteral("coordonnées ") + line.Field(map[2]).trimmed() +
                                      QStringLiteral(" ") + line.Field(map[3]).trimmed() +
                                      QStringLiteral(" hors limites du dessin"));
        continue;
      }

      // The names of the element if it is made, written with the kind's tags.
      const QString id = QString::fromLatin1(kind.idPrefix) + QString::number(created + 1 + base);
      ImportReport noted;  // the line's changes, listed once it is made
      const std::optional<QString> label = labels.Take(
          row.number, line.Field(map[1]), id, true,
          [nodes](const QString& text) {
            return nodes || text.contains(QLatin1Char(' ')) ? NormalisedLabel(text) : text;
          },
          noted, report);
      if (!label) continue;
      const imports::ElementNames names{Utf8(id), Utf8(*label)};
      QString failure;
      const Handle h = imports::clim_CreateSymbolInamed(ctx, canvas, symbol, xlog, ylog, kind.code,
                                                        &names, &failure);
      if (h < 1) {
        report.Refuse(row.number, QStringLiteral("symbole non créé (") + failure + QStringLiteral(")"));
        continue;
      }
      ++created;
      if (zText) NoteNotANumber(report, row.number, QStringLiteral("cote Z"), line.Field(map[4]));
      report.Take(noted);
      if (!nodes) {
        static constexpr const char* kKeys[] = {"S", "L", "m", "ci"};
        const QStringList captions = ColumnMapRows(kind.map);
        for (int r = 4; r <= 7; ++r) {
          double value = 0.0;
          if (ReadNumber(line.Field(map[r]), value) != Reading::Number) continue;
          NoteTooManyDecimals(report, row.number, kind.code, kKeys[r - 4],
                              captions.value(r - 1).trimmed(), line.Field(map[r]), value);
        }
      }

      canvas.SetCurrentObject(h);
      canvas.SetTag("Xus", NumberTag(x));
      canvas.SetTag("Yus", NumberTag(y));
      if (nodes) {
        canvas.SetTag("Xlog", network::IntegerToText(xlog));
        canvas.SetTag("Ylog", network::IntegerToText(ylog));
        if (hasZ) canvas.SetTag("Zus", NumberTag(z));
      } else {
        static constexpr const char* kValues[] = {"S", "L", "m", "ci"};
        for (int r = 4; r <= 7; ++r) {
          if (line.Has(map[r])) canvas.SetTag(kValues[r - 4], Utf8(line.Field(map[r])));
        }
      }
    }
    edit.Commit();
  } catch (const std::exception& failure) {
    // The transaction has put the drawing back as it was.
    ctx.ui().showProgress(0);
    core::ReportFailure(ctx, core::OmbrevalError(kErrInvalidCall, QString::fromUtf8(failure.what())),
                        QString::fromLatin1(kind.undoLabel));
    return 0;
  }
  RaiseCounter(ctx, kind.code, created + base);
  ctx.ui().showProgress(0);
  report.Show(ctx, QString::fromLatin1(kind.undoLabel), created);
  return read;
}

}  // namespace

QString NormalisedLabel(const QString& label) {
  return core::TrimBlanks(label).replace(QLatin1Char(' '), QLatin1Char('_')).toUpper();
}

std::int32_t imp_GenNod_TxtFile2Md(core::ProgramContext& ctx, Canvas& canvas,
                                   const QString& tablePath, const QString& mapPath,
                                   const QString& separator, const ColumnMapOpener& opener) {
  return ImportPoints(ctx, canvas, kNodes, tablePath, mapPath, separator, opener);
}

std::int32_t imp_GenBv_TxtFile2Md(core::ProgramContext& ctx, Canvas& canvas,
                                  const QString& tablePath, const QString& mapPath,
                                  const QString& separator, const ColumnMapOpener& opener) {
  return ImportPoints(ctx, canvas, kCatchments, tablePath, mapPath, separator, opener);
}

std::int32_t imp_CalageFromNodExtent(core::ProgramContext& ctx, Canvas& canvas,
                                     const QString& tablePath, const QString& separator,
                                     int xColumn, int yColumn) {
  QStringList lines;
  if (!core::ReadTextLines(tablePath, lines)) return 0;
  const std::vector<NumberedLine> rows = SplitTable(ctx, lines, separator);
  CalageFromRows(ctx, canvas, rows, xColumn, yColumn);
  return static_cast<std::int32_t>(rows.size());
}

namespace {

void CalageFromRows(core::ProgramContext& ctx, Canvas& canvas, const std::vector<NumberedLine>& rows,
                    int xColumn, int yColumn) {
  if (IsCalibrated(ctx, canvas)) return;
  double minX = 999999999.0;
  double maxX = -999999999.0;
  double minY = 999999999.0;
  double maxY = -999999999.0;
  // Only the lines the import places give the extent: a coordinate that is no number would
  // stretch it to the origin.
  bool any = false;
  for (const NumberedLine& row : rows) {
    double x = 0.0;
    double y = 0.0;
    if (ReadNumber(row.line.Field(xColumn), x) != Reading::Number ||
        ReadNumber(row.line.Field(yColumn), y) != Reading::Number) {
      continue;
    }
    any = true;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
  }
  // No data line gives no extent: the calibration in force stays.
  if (!any) return;
  const double w = ctx.view.drawExtentX;
  const double h = ctx.view.drawExtentY;
  const auto at = [](double v) { return static_cast<std::int32_t>(network::RoundHalfEven(v)); };
  const network::RealPoints real{{{minX, maxY}, {minX, minY}, {maxX, minY}}};
  const network::DrawingPoints drawing{
      {{at(w / 3), at(h / 3)}, {at(w / 3), at(2 * h / 3)}, {at(2 * w / 3), at(2 * h / 3)}}};
  // The points are kept only with the transform they gave: a refused set (nodes on one line)
  // leaves both as they were.
  if (network::CalageFromPts(ctx.calibration, real, drawing)) {
    ctx.calibration.pointsReal = real;
    ctx.calibration.pointsDrawing = drawing;
  }
}

}  // namespace

std::int32_t imp_GenNod_MidFile2TxtFile(core::ProgramContext& ctx, const QString& midPath,
                                        const QString& textPath) {
  const QString tag = QStringLiteral("La table des noeuds n'est pas importée");
  QStringList lines;
  if (!core::ReadTextLines(midPath, lines)) {
    ctx.raise(kErrFileNotFound, QStringLiteral("Fichier introuvable : ") + midPath);
    core::ShowErrorReport(ctx, tag);
    return 0;
  }
  const QString gap(5, QLatin1Char(' '));
  const auto quoted = [](const QString& text) { return QStringLiteral("\"") + text + "\""; };
  QStringList out;
  for (const QString& text : lines) {
    if (core::TrimBlanks(text).isEmpty()) continue;
    const TableLine line(ctx, text, QStringLiteral(","));
    QString copy = quoted(line.Field(1).trimmed());
    for (int f = 2; f <= std::min(line.FieldCount(), 15); ++f) {
      copy += gap;
      copy += f == 6 || f == 11 ? quoted(NormalisedLabel(line.Field(f))) : line.Field(f);
    }
    out << copy;
  }
  if (!core::WriteTextFile(textPath, out)) {
    ctx.raise(kErrPathAccess, QStringLiteral("écriture impossible du fichier ") + textPath);
    core::ShowErrorReport(ctx, tag);
    return 0;
  }
  return static_cast<std::int32_t>(out.size());
}

namespace {

struct PipeKind {
  const char* code;
  int kind;
  std::uint32_t colour;  // 0x00BBGGRR
  const char* sectionTag;
  const char* roughnessTags[3];  // rows 9, 10, 11
};

// The label as NormalisedLabel gives it, in UTF-8, into `out`. Plain ASCII, the common case, is
// done here without the copies of a QString; false, with `out` not finished, for any other.
template <typename Text>
bool NormaliseAscii(const Text& label, std::string& out) {
  out.clear();
  std::size_t begin = 0;
  std::size_t end = static_cast<std::size_t>(label.size());
  const auto at = [&](std::size_t i) { return static_cast<std::uint32_t>(label[i]); };
  while (begin < end && at(begin) == ' ') ++begin;
  while (end > begin && at(end - 1) == ' ') --end;
  for (std::size_t i = begin; i < end; ++i) {
    const std::uint32_t c = at(i);
    if (c >= 0x80) return false;
    out += c == ' ' ? '_' : c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A')
                                                 : static_cast<char>(c);
  }
  return true;
}

void NormaliseLabel(QStringView label, std::string& out) {
  struct Units {
    QStringView text;
    qsizetype size() const { return text.size(); }
    char16_t operator[](std::size_t i) const { return text[static_cast<qsizetype>(i)].unicode(); }
  };
  if (!NormaliseAscii(Units{label}, out)) out = NormalisedLabel(label.toString()).toStdString();
}

void NormaliseLabel(std::string_view utf8, std::string& out) {
  struct Bytes {
    std::string_view text;
    std::size_t size() const { return text.size(); }
    unsigned char operator[](std::size_t i) const { return static_cast<unsigned char>(text[i]); }
  };
  if (!NormaliseAscii(Bytes{utf8}, out)) {
    out = NormalisedLabel(QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())))
              .toStdString();
  }
}

constexpr PipeKind kPipeKinds[] = {
    {"CI", network::kind::kCAC, 0xFF0000u, "Dn", {"K", "HD", "SR"}},
    {"PF", network::kind::kCAF, 0x0000FFu, "IdSect", {"K", "HD", "SR"}},
    {"PO", network::kind::kCAO, 0xFFFF00u, "IdSect", {"Kmin", "Largeur", "Kmaj"}},
};

}  // namespace

std::int32_t imp_GenCana_TxtFile2Md(core::ProgramContext& ctx, Canvas& canvas,
                                    const QString& code, const QString& tablePath,
                                    const QString& mapPath, const QString& separator,
                                    const ColumnMapOpener& opener) {
  const PipeKind* pipe = nullptr;
  for (const PipeKind& k : kPipeKinds) {
    if (code == QLatin1String(k.code)) pipe = &k;
  }
  if (pipe == nullptr) return 0;
  const ColumnMapKind mapKind = pipe->kind == network::kind::kCAO ? ColumnMapKind::OpenPipes
                                                                  : ColumnMapKind::ClosedPipes;
  ctx.view.canvasPointer = 0;
  QStringList lines;
  if (!ReadTable(ctx, tablePath, ColumnMapCaption(mapKind), lines)) return 0;
  ColumnMap map;
  if (!AskColumnMap(ctx, mapKind, mapPath, opener, map)) return 0;

  const std::int32_t existing = network::CountElmByIname(canvas, pipe->kind);
  const std::int32_t base = IdBase(canvas, pipe->kind, existing);
  const std::int32_t total = static_cast<std::int32_t>(lines.size()) + existing;
  const bool blankSeparated = separator.isEmpty() || separator == QStringLiteral(" ");

  // The nodes by label as the node import writes labels; the first one in search order (the
  // lowest handle) wins.
  canvas::ValueIndex nodes;
  std::string key;
  for (const Handle h : canvas.FindAllByTag("iName", "99")) {
    const canvas::CanvasObject* o = canvas.Find(h);
    if (o == nullptr) continue;
    NormaliseLabel(o->FindTag("libell").value_or(std::string_view()), key);
    if (!key.empty()) nodes.Add(key, h);
  }
  const auto findNode = [&](const QString& name) {
    NormaliseLabel(name, key);
    const canvas::ValueIndex::Entry* found = nodes.Find(key);
    return found == nullptr ? canvas::kNoObject
                            : found->FirstAfter(canvas::kNoObject, [](Handle) { return true; });
  };

  const bool noColumn = DesignatesNoColumn(map);
  const QStringList captions = ColumnMapRows(mapKind);
  ImportReport report;
  ImportLabels labels(canvas, pipe->kind);
  std::int32_t counter = existing;
  std::int32_t accepted = 0;
  std::int32_t created = 0;
  // The memory the collectors will take, put in place at once (see canvas::HeapAhead).
  static canvas::HeapAhead collectorMemory;
  collectorMemory.Prepare(static_cast<std::size_t>(lines.size()) * kCollectorHeapBytes);
  try {
    canvas::Transaction edit(canvas, "Import des collecteurs");
    ui::EventPump events(ctx.ui());
    for (qsizetype i = 0; i < lines.size(); ++i) {
      const QString& text = lines[i];
      const int number = static_cast<int>(i + 1);
      if (core::TrimBlanks(text).isEmpty()) continue;
      ++counter;
      ctx.ui().showProgress(Percent(counter, total));
      events.Step();

      TableLine line(ctx, text, separator);
      if (!blankSeparated) {
        // MID tables: upper case once the line is split, so that quoted commas stay inside
        // their field.
        QStringList upper = line.Fields();
        for (QString& f : upper) f = f.toUpper();
        line = TableLine(upper);
      }
      if (noColumn) {
        report.Refuse(number, kNoColumn);
        continue;
      }
      QString type = line.Field(map[8]).toUpper();
      if (type.isEmpty()) type = code;
      if (!type.contains(code)) {
        report.OtherKind(number, type);
        continue;
      }
      ++accepted;

      const QString up = line.Field(map[2]).trimmed();
      const QString down = line.Field(map[3]).trimmed();
      if (up.isEmpty() || down.isEmpty()) {
        report.Refuse(number, up.isEmpty() ? QStringLiteral("noeud amont non renseigné")
                                           : QStringLiteral("noeud aval non renseigné"));
        continue;
      }
      const Handle upNode = findNode(up);
      const Handle downNode = findNode(down);
      if (upNode == canvas::kNoObject || downNode == canvas::kNoObject) {
        report.Refuse(number, (upNode == canvas::kNoObject ? QStringLiteral("noeud amont '") + up
                                                           : QStringLiteral("noeud aval '") + down) +
                                  QStringLiteral("' inconnu"));
        continue;
      }
      if (upNode == downNode) {
        report.Refuse(number, QStringLiteral("collecteur d'un noeud vers lui-même ('") + up +
                                  QStringLiteral("')"));
        continue;
      }
      // The numbers of the line: a text reads 0, as it always has, but a number that no real
      // holds is refused.
      QString refusal;
      std::array<double, 12> values{};
      std::vector<int> textual;  // the rows whose text is no number
      for (const int row : {4, 5, 6, 7, 9, 10, 11}) {
        if (row == 6 && pipe->kind != network::kind::kCAC) continue;
        const Reading reading = ReadNumber(line.Field(map[row]), values[static_cast<std::size_t>(row)]);
        if (reading == Reading::OutOfRange) {
          refusal = Refusal(Reading::OutOfRange, captions.value(row - 1).trimmed(),
                            line.Field(map[row]));
          break;
        }
        if (reading == Reading::NotANumber && line.Has(map[row])) textual.push_back(row);
      }
      if (!refusal.isEmpty()) {
        report.Refuse(number, refusal);
        continue;
      }
      // Read before the link is drawn (drawing it changes no node's tags all the same).
      const std::string upId = canvas.TagOf(upNode, "Id");
      const std::string downId = canvas.TagOf(downNode, "Id");

      QString section = line.Field(map[6]).trimmed();
      if (pipe->kind == network::kind::kCAC) section = QString::fromStdString(NumberTag(values[6]));
      ctx.attributes.lineStyle = 16;
      ctx.attributes.lineWidth = ctx.view.curLinkThick;
      ctx.attributes.lineColour = pipe->colour;
      // The names of the link if it is made, written with the kind's tags.
      const QString id = code + QStringLiteral("_") + QString::number(created + 1 + base);
      ImportReport noted;  // the line's changes, listed once it is made
      const std::optional<QString> label =
          labels.Take(number, line.Field(map[1]), code + QStringLiteral("_") + QString::number(accepted),
                      false, [](const QString& typed) { return NormalisedLabel(typed); }, noted,
                      report);
      if (!label) continue;
      const imports::ElementNames names{Utf8(id), Utf8(*label)};
      QString failure;
      const Handle link =
          imports::clim_Draw_A_Link(ctx, canvas, pipe->kind, upNode, downNode, &names, &failure);
      if (link < 1) {
        report.Refuse(number, QStringLiteral("collecteur non tracé (") + failure + QStringLiteral(")"));
        continue;
      }
      ++created;
      for (const int row : textual) {
        NoteNotANumber(report, number, captions.value(row - 1).trimmed(), line.Field(map[row]));
      }
      report.Take(noted);
      {
        const char* keys[12] = {};
        keys[4] = "ZRam";
        keys[5] = "ZRav";
        keys[6] = pipe->kind == network::kind::kCAC ? "Dn" : nullptr;
        keys[7] = "L";
        for (int r = 9; r <= 11; ++r) keys[r] = pipe->roughnessTags[r - 9];
        for (const int row : {4, 5, 6, 7, 9, 10, 11}) {
          if (keys[row] == nullptr || !line.Has(map[row])) continue;
          if (std::find(textual.begin(), textual.end(), row) != textual.end()) continue;
          NoteTooManyDecimals(report, number, pipe->kind, keys[row],
                              captions.value(row - 1).trimmed(), line.Field(map[row]),
                              values[static_cast<std::size_t>(row)]);
        }
      }

      canvas.SetCurrentObject(link);
      canvas.SetTag("sNodAm", upId);
      canvas.SetTag("sNodAv", downId);
      if (line.Has(map[4])) canvas.SetTag("ZRam", NumberTag(values[4]));
      if (line.Has(map[5])) canvas.SetTag("ZRav", NumberTag(values[5]));
      if (line.Has(map[7])) {
        canvas.SetTag("L", NumberTag(values[7]));
      } else {
        // Without its length, a collector takes the distance between the coordinates the node
        // table gave its ends, kept at the decimals of its window's "Longueur (m)=": the drawing
        // holds whole units, whose distance is another one. Ends without them give the drawn
        // distance.
        std::optional<double> length = TableDistance(canvas, link);
        if (!length) length = network::GetLinkLength(ctx.calibration, canvas, link);
        canvas.SetCurrentObject(link);
        canvas.SetTag("L", network::ComputedFieldText(pipe->kind, "L", *length));
      }
      canvas.SetTag(pipe->sectionTag, Utf8(section));
      for (int row = 9; row <= 11; ++row) {
        if (line.Has(map[row])) {
          canvas.SetTag(pipe->roughnessTags[row - 9],
                        NumberTag(values[static_cast<std::size_t>(row)]));
        }
      }
    }
    edit.Commit();
  } catch (const std::exception& failure) {
    ctx.ui().showProgress(0);
    core::ReportFailure(ctx, core::OmbrevalError(kErrInvalidCall, QString::fromUtf8(failure.what())),
                        QStringLiteral("Import des collecteurs"));
    return 0;
  }
  RaiseCounter(ctx, pipe->kind, created + base);
  ctx.ui().showProgress(0);
  report.Show(ctx, QStringLiteral("Import des ") + code, created);
  return accepted;
}

}  // namespace ombreval::tools
