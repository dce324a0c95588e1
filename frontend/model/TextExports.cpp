/*
 * Writes the network's objects of chosen kinds into fixed-column text files, and logs each file it
 * writes. The two drivers read the codes of a selection file and map each code to a kind through a
 * small table. They call that kind's writer (catchments and outlets, hydrograph injections, or
 * collectors) and gather each returned ExportOutcome into one log. Every writer walks its objects
 * by making each one the canvas's current object in turn, so tag reads, labels and end lookups
 * depend on that shared current object being set and restored in order. A strict reading that
 * fails skips a collector row, or abandons the whole group export.
 */
#include "model/TextExports.h"

#include "core/files/ErrorReport.h"
#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "model/ModelWriters.h"
#include "network/CoordinateTransform.h"
#include "network/CountTags.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/TrappedError.h"
#include "network/number_text.h"
#include "platform/ui/MessageWindow.h"
#include "platform/ui/UserInterface.h"

#include <QFileInfo>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <span>
#include <stdexcept>

namespace ombreval::model {

namespace {

using canvas::Handle;

QString Tag(const canvas::Canvas& canvas, const std::string& key) {
  return QString::fromStdString(canvas.Tag(key));
}
// Lenient reading never reports a problem: "1.2x" gives 1.2 and "x" gives 0, as the tests show for
// HD and ci.
double Lenient(const canvas::Canvas& canvas, const std::string& key) {
  return network::TextToNumber(canvas.Tag(key));
}
// Right-aligned in the width: "B12" at 20 becomes 17 blanks followed by B12.
QString Right(const QString& text, int width) {
  return core::AlignText(text, static_cast<std::int16_t>(width), 2);
}
// The current object's `libell`, else (with the fallback) its `Libell`, else "-", trimmed.
QString LabelOf(const canvas::Canvas& canvas, bool fallback) {
  QString label = core::TrimBlanks(Tag(canvas, "libell"));
  // The `Libell` fallback is used for catchments, collector ends and group rows; injections, their
  // nodes and collectors' own labels use only `libell`.
  if (label.isEmpty() && fallback) label = core::TrimBlanks(Tag(canvas, "Libell"));
  return label.isEmpty() ? QStringLiteral("-") : label;
}

// The objects of the kind, in canvas order.
network::HandleArray OfKind(canvas::Canvas& canvas, int kind) {
  network::HandleArray handles;
  network::CollectHandlesByTag(canvas, "iName", std::to_string(kind), handles);
  // Slot 0 of the collected array is left out; ExportObjData2TxtFile likewise reads from index 1.
  return network::HandleArray(handles.begin() + 1, handles.end());
}

// A failed write is recorded in the outcome rather than thrown, so the driver still logs the code
// and counts it as failed; rows stays 0 because callers set it only on success.
bool Write(const QString& path, const QStringList& lines, ExportOutcome& outcome) {
  if (core::WriteTextFile(path, lines)) return true;
  outcome.written = false;
  outcome.problems << QStringLiteral("écriture impossible du fichier ") + path;
  return false;
}

// The strict readings of a row; the first failure is named for the log.
class StrictRow {
 public:
  StrictRow(const canvas::Canvas& canvas, QString label) : canvas_(canvas), label_(std::move(label)) {}
  // A missing tag reads 0 and is formatted. A present tag that StrictNumber rejects yields an
  // empty cell and, only if it is the row's first failure, a message such as "C2 : ZRam '' n'est
  // pas un nombre". Fields are read left to right, so the log names the leftmost bad field.
  QString Field(const std::string& key, int width, int decimals) {
    double value = 0.0;
    if (canvas_.HasTag(key)) {
      const std::string text = canvas_.Tag(key);
      const std::optional<double> number = StrictNumber(text);
      if (!number) {
        if (problem_.isEmpty()) {
          problem_ = label_ + QStringLiteral(" : ") + QString::fromStdString(key) +
                     QStringLiteral(" '") + QString::fromStdString(text) +
                     QStringLiteral("' n'est pas un nombre");
        }
        return QString();
      }
      value = *number;
    }
    return Fixed(value, width, decimals);
  }
  // Empty while every field read so far was a number; the caller drops the row when it is not.
  const QString& Problem() const { return problem_; }

 private:
  const canvas::Canvas& canvas_;
  QString label_;
  QString problem_;
};

// The label of the node the canvas joins to an end of the current collector.
QString EndLabel(canvas::Canvas& canvas, int end) {
  Handle node = canvas::kNoObject;
  // An end that cannot be resolved throws; it is treated like a missing node and shows "-".
  try {
    node = canvas.ConnectorEnd(end);
  } catch (const std::exception&) {
    node = canvas::kNoObject;
  }
  if (node <= 0 || !canvas.Exists(node)) return QStringLiteral("-");
  // LabelOf reads the current object, so the node is made current and the collector restored
  // afterwards; the collector's strict fields are read next and would otherwise come from the
  // node.
  const Handle collector = canvas.CurrentObject();
  canvas.SetCurrentObject(node);
  const QString label = LabelOf(canvas, true);
  canvas.SetCurrentObject(collector);
  return label;
}

// Pairs a selection code with the `iName` kind whose file it names.
struct KindFile {
  const char* code;
  int kind;
};

// Returns the number of codes read; with 0, no file and no log are written. Each code gets
// "<folder>/<base>_<code>.txt", the matching writer's result, one log line and that writer's
// problems. A code counts as failed when its file was not written or any row was skipped, and an
// unwritable log adds one more.
int ExportDriver(canvas::Canvas& canvas, core::ProgramContext& ctx, const QString& selectionPath,
                 const QString& logPath, const QString& folder, bool inflows, int* failedFiles) {
  QStringList codes;
  const int n = LitFicSelection(selectionPath, codes);
  // Reset before the early return, so an empty selection reports 0 failures.
  if (failedFiles != nullptr) *failedFiles = 0;
  if (n == 0) return 0;
  QString outFolder = core::TrimBlanks(folder);
  if (outFolder.isEmpty()) outFolder = core::SplitPathName(ctx.networkFile).folder;
  const QString networkName = QFileInfo(core::NormalizeSeparators(ctx.networkFile)).fileName();
  QStringList log;
  log << (inflows ? QStringLiteral("<<< Export des singularités hydrauliques du reseau = ")
                  : QStringLiteral("<<< Export des canalisations du reseau = ")) +
             networkName + QStringLiteral(" >>>");
  log << QString();
  ui::UserInterface& port = ctx.ui();
  port.showProgress(0);
  static constexpr KindFile kInflows[] = {{"BV", 1}, {"HYBV", 3}, {"HY", 4}};
  static constexpr KindFile kPipes[] = {{"CI", 5}, {"PF", 6}, {"PO", 7}};
  int failed = 0;
  for (int i = 1; i <= n; ++i) {
    // Percent done, rounded: with 3 codes the bar reads 33, 67, then 100.
    port.showProgress(static_cast<int>(std::lround(100.0 * i / n)));
    const QString& code = codes[i - 1];
    const QString path = outFolder + QStringLiteral("/") + ExportBaseName(ctx) +
                         QStringLiteral("_") + code + QStringLiteral(".txt");
    // A code that matches no kind of this export keeps the default outcome: it is logged with 0
    // rows and not counted as failed.
    ExportOutcome outcome;
    // Only the codes of the export's own kinds name a file: any other text writes nothing.
    for (const KindFile& k : inflows ? std::span<const KindFile>(kInflows) : std::span<const KindFile>(kPipes)) {
      if (code != QLatin1String(k.code)) continue;
      // Kind 4 appears only in the inflow table, so this branch is reached only from the inflow
      // export.
      if (k.kind == 4) {
        outcome = ExportTxtHy(canvas, k.kind, path);
      } else if (inflows) {
        outcome = ExportTxtBv(canvas, ctx, k.kind, path);
      } else {
        outcome = ExportTxtCana(canvas, k.kind, path);
      }
    }
    // Count and code are left-aligned in 15 columns, e.g. "2 BV" and 11 blanks; the inflow log
    // adds a tab after them.
    log << core::AlignText(QString::number(outcome.rows) + QStringLiteral(" ") + code, 15, 0) +
               (inflows ? QStringLiteral("\t") : QString()) +
               QStringLiteral("ont été regénérés dans le fichier ") + path;
    log << outcome.problems;
    if (!outcome.written || !outcome.problems.isEmpty()) ++failed;
  }
  if (!core::WriteTextFile(logPath, log)) ++failed;
  port.showProgress(0);
  if (failedFiles != nullptr) *failedFiles = failed;
  return n;
}

}  // namespace

// Returns nothing for blank text, for any character other than digits, signs, a point or exponent
// letters, for text that from_chars does not consume whole, and for a result out of range or not
// finite.
std::optional<double> StrictNumber(const std::string& text) {
  const std::string trimmed = network::TrimBlanks(text);
  if (trimmed.empty()) return std::nullopt;
  std::string_view digits = trimmed;
  // from_chars does not take a leading '+', so it is removed here: "+4e2" becomes "4e2" and reads
  // 400.
  if (digits.front() == '+') digits.remove_prefix(1);
  // Only digits, one sign, a point and an exponent: no "inf", "nan" or hexadecimal forms.
  if (digits.empty() || digits.find_first_not_of("0123456789.eE+-") != std::string_view::npos) {
    return std::nullopt;
  }
  double value = 0.0;
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  // A partial parse fails: "1.5.2" stops at the second point and leaves characters unread.
  if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

int LitFicSelection(const QString& path, QStringList& codes) {
  // Cleared first, so a missing or unreadable file returns 0 with an empty list, never earlier
  // codes.
  codes.clear();
  QStringList lines;
  if (!QFileInfo(path).isFile() || !core::ReadTextLines(path, lines)) return 0;
  for (const QString& line : lines) {
    // Only the first colon splits: "  HY : Hydrogramme synthétique : x" gives "HY".
    const qsizetype colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) continue;
    codes << core::TrimBlanks(line.left(colon));
  }
  return static_cast<int>(codes.size());
}

std::int32_t GetNbPtHydro(canvas::Canvas& canvas, Handle handle) {
  network::CurrentObjectKeeper keeper(canvas);
  canvas.SetCurrentObject(handle);
  const int points = network::ShownCount(*canvas.Find(handle), "NbPt", "X");
  std::int32_t count = 0;
  // A point counts only when both its X and Y are non-blank; ExportTxtHy writes with the same
  // test, so the count line matches the point lines under it.
  for (int k = 1; k <= points; ++k) {
    const std::string j = std::to_string(k);
    if (!core::TrimBlanks(Tag(canvas, "X" + j)).isEmpty() &&
        !core::TrimBlanks(Tag(canvas, "Y" + j)).isEmpty()) {
      ++count;
    }
  }
  return count;
}

ExportOutcome ExportTxtBv(canvas::Canvas& canvas, core::ProgramContext& ctx, int kind,
                          const QString& path) {
  ExportOutcome outcome;
  const network::HandleArray handles = OfKind(canvas, kind);
  // No object of the kind: no file is written, and the log shows 0 rows without counting a
  // failure.
  if (handles.empty()) return outcome;
  QStringList lines;
  // The place written into the catchments' tags follows their symbols: no edit of the user's,
  // nothing for Ctrl+Z to take back, and the user's undo list stays.
  const canvas::Adjustment places(canvas);
  for (const Handle h : handles) {
    canvas.SetCurrentObject(h);
    QString row = Right(LabelOf(canvas, true), 20);
    if (kind == 1) {
      // The catchment's place is the middle of its symbol, kept in its tags.
      const canvas::Rect r = canvas.Bounds();
      // Summed in double so an odd sum keeps its half: bounds (1000, 2000)-(1010, 2010) give
      // (1005, 2005), which the tests' calibration turns into (1005, 7995).
      const std::int32_t x = DrawingUnit((static_cast<double>(r.left) + r.right) / 2.0);
      const std::int32_t y = DrawingUnit((static_cast<double>(r.top) + r.bottom) / 2.0);
      canvas.SetTag("Xus", network::DoubleToText(network::XlogToXus(ctx.calibration, x, y)));
      canvas.SetTag("Yus", network::DoubleToText(network::YlogToYus(ctx.calibration, x, y)));
      // Row of 90 columns: label 20, Xus and Yus 15.2, S and L 10.2, m 10.6, ci 10.3; Xus and Yus
      // are read back from the tags just set.
      row += Fixed(Lenient(canvas, "Xus"), 15, 2) + Fixed(Lenient(canvas, "Yus"), 15, 2) +
             Fixed(Lenient(canvas, "S"), 10, 2) + Fixed(Lenient(canvas, "L"), 10, 2) +
             Fixed(Lenient(canvas, "m"), 10, 6) + Fixed(Lenient(canvas, "ci"), 10, 3);
    } else {
      // Outlets (kind 3) write label, Qsec 10.3 and SR 10.2: 40 columns.
      row += Fixed(Lenient(canvas, "Qsec"), 10, 3) + Fixed(Lenient(canvas, "SR"), 10, 2);
    }
    lines << row << QString();
  }
  // rows counts objects, not lines, since each object also adds an empty line.
  if (Write(path, lines, outcome)) outcome.rows = static_cast<int>(handles.size());
  return outcome;
}

ExportOutcome ExportTxtHy(canvas::Canvas& canvas, int kind, const QString& path) {
  ExportOutcome outcome;
  const network::HandleArray handles = OfKind(canvas, kind);
  if (handles.empty()) return outcome;
  QStringList lines;
  for (const Handle h : handles) {
    canvas.SetCurrentObject(h);
    QString node = QStringLiteral("-");
    // The upstream node is looked up by the `sNodAm` id; when none is found, the column shows "-".
    const Handle n = network::FindElementById(canvas, 99, canvas.Tag("sNodAm"));
    if (n > 0) {
      canvas.SetCurrentObject(n);
      node = LabelOf(canvas, false);
      // The injection is made current again so that its own label and fields are read, not the
      // node's.
      canvas.SetCurrentObject(h);
    }
    lines << Right(LabelOf(canvas, false), 20) + Right(node, 20) +
                 Fixed(Lenient(canvas, "Qsec"), 10, 3) + Fixed(Lenient(canvas, "SR"), 10, 2);
    const std::int32_t count = GetNbPtHydro(canvas, h);
    lines << core::LongToField(count, 5);
    // The points written are the counted ones, in order: a blank point is passed over.
    const int points = network::ShownCount(*canvas.Find(h), "NbPt", "X");
    for (int k = 1; k <= points; ++k) {
      const std::string j = std::to_string(k);
      if (core::TrimBlanks(Tag(canvas, "X" + j)).isEmpty() ||
          core::TrimBlanks(Tag(canvas, "Y" + j)).isEmpty()) {
        continue;
      }
      lines << Fixed(Lenient(canvas, "X" + j), 10, 2) + Fixed(Lenient(canvas, "Y" + j), 10, 2);
    }
    lines << QString();
  }
  if (Write(path, lines, outcome)) outcome.rows = static_cast<int>(handles.size());
  return outcome;
}

ExportOutcome ExportTxtCana(canvas::Canvas& canvas, int kind, const QString& path) {
  ExportOutcome outcome;
  const network::HandleArray handles = OfKind(canvas, kind);
  if (handles.empty()) return outcome;
  QStringList lines;
  for (const Handle h : handles) {
    canvas.SetCurrentObject(h);
    const QString label = LabelOf(canvas, false);
    // Ends 0 and 1 give the two node labels; EndLabel leaves the collector current for the reads
    // below.
    QString row = Right(label, 20) + Right(EndLabel(canvas, 0), 20) + Right(EndLabel(canvas, 1), 20);
    StrictRow strict(canvas, label);
    row += strict.Field("ZRam", 10, 2) + strict.Field("ZRav", 10, 2);
    const auto section = [&] {
      const QString id = core::TrimBlanks(Tag(canvas, "IdSect"));
      return Right(id.isEmpty() ? QStringLiteral("-") : id, 10);
    };
    // Kind 5 adds Dn, L and K; kind 6 adds the section id, L and K; kind 7 adds the section id, L,
    // Kmin, Largeur and Kmaj. With HD and SR, a kind 5 row is 130 columns.
    if (kind == 5) {
      row += strict.Field("Dn", 10, 2) + strict.Field("L", 10, 2) + strict.Field("K", 10, 2);
    } else if (kind == 6) {
      row += section() + strict.Field("L", 10, 2) + strict.Field("K", 10, 2);
    } else {
      row += section() + strict.Field("L", 10, 2) + strict.Field("Kmin", 10, 2) +
             strict.Field("Largeur", 10, 2) + strict.Field("Kmaj", 10, 2);
    }
    // HD and SR are lenient and never drop a row; kind 7 rows do not carry them.
    if (kind != 7) row += Fixed(Lenient(canvas, "HD"), 10, 2) + Fixed(Lenient(canvas, "SR"), 10, 2);
    // A row with any strict failure is dropped whole and its message logged, while the other
    // collectors still reach the file.
    if (!strict.Problem().isEmpty()) {
      outcome.problems << strict.Problem();
      continue;
    }
    lines << row;
  }
  // One line per kept collector, so rows counts the rows actually written.
  if (Write(path, lines, outcome)) outcome.rows = static_cast<int>(lines.size());
  return outcome;
}

int ExportTxtSingularites(canvas::Canvas& canvas, core::ProgramContext& ctx,
                          const QString& selectionPath, const QString& logPath,
                          const QString& folder, int* failedFiles) {
  return ExportDriver(canvas, ctx, selectionPath, logPath, folder, true, failedFiles);
}

int ExportTxtCanalisations(canvas::Canvas& canvas, core::ProgramContext& ctx,
                           const QString& selectionPath, const QString& logPath,
                           const QString& folder, int* failedFiles) {
  return ExportDriver(canvas, ctx, selectionPath, logPath, folder, false, failedFiles);
}

void AfficheFicTxt(core::ProgramContext& ctx, const QString& title, const QString& path) {
  QStringList lines;
  // A missing or unreadable file returns before the log window is touched.
  if (!QFileInfo(path).isFile() || !core::ReadTextLines(path, lines)) return;
  ui::MessageWindow& window = ctx.ui().messageWindow(ui::MessageWindowKind::Log);
  window.Debut(title);
  for (const QString& line : lines) window.AfficheMessage(line);
  window.fIn(false);
}

std::int16_t ExportObjData2TxtFile(core::ProgramContext& ctx, const QString& path,
                                   canvas::Canvas& canvas, std::int16_t group, bool* failed) {
  if (failed != nullptr) *failed = false;
  ui::UserInterface& port = ctx.ui();
  try {
    network::HandleArray handles;
    network::CollectHandlesByTag(canvas, "iGroup", std::to_string(group), handles);
    QStringList lines;
    int count = 0;
    // Index 0 of the collected array is skipped, as in OfKind.
    for (std::size_t i = 1; i < handles.size(); ++i) {
      canvas.SetCurrentObject(handles[i]);
      ++count;
      port.showStatus(QString::number(count));
      // A missing tag reads 0; a tag that is not wholly a number throws with the label, key and
      // text, and this abandons the whole export.
      const auto strict = [&](const std::string& key) {
        if (!canvas.HasTag(key)) return 0.0;
        const std::optional<double> value = StrictNumber(canvas.Tag(key));
        if (!value) {
          throw std::invalid_argument(LabelOf(canvas, true).toStdString() + " : " + key + " '" +
                                      canvas.Tag(key) + "' n'est pas un nombre");
        }
        return *value;
      };
      // Row of 54 columns: the label is left-aligned in 18 and cut to it (a 20-letter label loses
      // its last two letters), then Xus and Yus 12.3 and Zus 12.2.
      lines << core::AlignText(LabelOf(canvas, true), 18, 0) + Fixed(strict("Xus"), 12, 3) +
                   Fixed(strict("Yus"), 12, 3) + Fixed(strict("Zus"), 12, 2);
    }
    // The file is written only after every row has been read, so a throw before this point leaves
    // no file.
    if (!core::WriteTextFile(path, lines)) {
      throw std::runtime_error("écriture impossible du fichier " + path.toStdString());
    }
    port.showStatus(QStringLiteral("Ok exportation d'elm : ") + QString::number(count));
    // Clamped to 32767 to fit the 16-bit result.
    return static_cast<std::int16_t>(std::min(count, 32767));
  } catch (const std::exception& failure) {
    network::ReportTrappedError(ctx, failure, "ExportObjData2TxtFile");
    port.showStatus(QString());
    if (failed != nullptr) *failed = true;
    return 0;
  }
}

QString ExportBaseName(const core::ProgramContext& ctx) {
  const QString name = QFileInfo(core::NormalizeSeparators(ctx.networkFile)).fileName();
  // Cut at the first point: "Reseau.v2.mtf" gives "Reseau", so the files are named "Reseau_BV.txt"
  // and so on.
  return name.section(QLatin1Char('.'), 0, 0);
}

}  // namespace ombreval::model
