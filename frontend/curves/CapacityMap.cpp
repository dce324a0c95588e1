/*
 * Turns the settings file's colour scale into a legend and back, and carries the routing engine's
 * ".sor" result rows onto a copy of the network drawn on the map canvas. DessMapSource copies and
 * strips the drawing, then calls DrawCoEch, which reads `scale` and records the legend handles,
 * and then pLoadSorToTags. pLoadSorToTags matches each result row to a collector by its name,
 * writes the values as tags and colours the collector from `scale` (diagnosis) or from its
 * enlargement flag (design). TipText reads back those tags and the line colour, so it shows
 * results only after a load. ScaleRows and SetCoEch2FicIni convert between `scale` and the
 * dialog's rows, highest class first.
 */
#include "curves/CapacityMap.h"

#include "canvas/drawing_file.h"
#include "core/drawing/DrawingFiles.h"
#include "core/files/ErrorReport.h"
#include "core/files/TextFiles.h"
#include "core/text/StringConversions.h"
#include "core/text/TextLine.h"
#include "ini/IniFile.h"
#include "network/ElementLookups.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"
#include "ui/UserInterface.h"

#include <cmath>
#include <limits>

namespace ombreval::curves {

namespace {
// An index of the 1-based arrays.
inline std::size_t U(int i) { return static_cast<std::size_t>(i); }
}  // namespace

namespace {

const QString kCrLf = QStringLiteral("\r\n");

using core::Std;
double Number(const QString& text) { return network::TextToNumber(Std(text)); }
QString Tag(canvas::Canvas& c, const char* key) { return QString::fromStdString(c.Tag(key)); }

}  // namespace

std::int32_t CoDeSaturation(double rate, const std::vector<std::int32_t>& colours,
                            const std::vector<std::int16_t>& bounds) {
  // Entry 0 of both vectors is unused, so n is the class count; the shorter vector limits it, and
  // two empty vectors give -1.
  const int n = static_cast<int>(std::min(colours.size(), bounds.size())) - 1;
  if (n < 1) return 0;
  if (rate < bounds[1]) return colours[1];
  std::optional<std::int32_t> found;
  for (int i = 1; i < n; ++i)
    if (bounds[U(i)] <= rate && rate < bounds[U(i + 1)]) found = colours[U(i)];
  return found ? *found : colours[U(n)];
}

int ReadScale(const QString& settingsFile, ColourScale& scale) {
  return static_cast<int>(
      drawing::ReadColourScale(settingsFile, scale.colours, scale.bounds, &scale.held));
}

QString HeldScaleMessage(const QString& settingsFile, const QString& held) {
  return QStringLiteral("Valeur inutilisable dans la section [Co Echelle] du fichier ") +
         settingsFile + QStringLiteral(" :") + kCrLf + held;
}

std::optional<std::int16_t> ParseBoundText(const QString& text) {
  const auto percent = text.indexOf(QLatin1Char('%'));
  const QString number = percent >= 0 ? text.left(percent) : text;
  // Halves go to even: "12.5%" gives 12 and "13.5" gives 14.
  const double value = network::RoundHalfEven(grid::TypedNumber(number));  // typed in the scale's grid
  if (value < std::numeric_limits<std::int16_t>::min() ||
      value > std::numeric_limits<std::int16_t>::max())
    return std::nullopt;
  return static_cast<std::int16_t>(value);
}

QString BoundRefusal(const QString& text) {
  constexpr double kLowest = std::numeric_limits<std::int16_t>::min();
  constexpr double kHighest = std::numeric_limits<std::int16_t>::max();
  QString number = text.trimmed();
  if (number.endsWith(QLatin1Char('%'))) number.chop(1);
  const std::optional<double> value = grid::WholeTypedNumber(number);
  // No number at all: the refusal names the text as typed, against the 16-bit range with no
  // decimals.
  if (!value) return grid::TypedNumberRefusal(text, kLowest, kHighest, 0);  // the text whole
  // This check uses no bounds and, per its own comment, a precision of -1, so only a text the
  // number reading itself refuses is named here. The same line also returns the empty text when
  // ParseBoundText takes the bound.
  const QString why = grid::TypedNumberRefusal(number, -HUGE_VAL, HUGE_VAL, -1);  // "1e-999"
  if (!why.isEmpty() || ParseBoundText(text)) return why;
  // The bound beyond the range once rounded, as the grid names a whole number out of its range.
  return grid::TypedNumberRefusal(QString::number(network::RoundHalfEven(*value), 'f', 0),
                                  kLowest, kHighest, 0);
}

// Class count down to 1. With 3 classes, row 0 holds class 3 and row 2 holds class 1.
std::vector<ScaleRow> ScaleRows(const ColourScale& scale) {
  std::vector<ScaleRow> rows;
  for (int i = scale.count(); i >= 1; --i)
    rows.push_back({scale.colours[U(i)], QString::number(scale.bounds[U(i)]) + QLatin1Char('%')});
  return rows;
}

int SetCoEch2FicIni(const std::vector<ScaleRow>& rows, const QString& settingsFile,
                    ColourScale& scale) {
  const int n = static_cast<int>(rows.size());
  ColourScale read;
  read.colours.assign(U(n + 1), 0);
  read.bounds.assign(U(n + 1), 0);
  // Every row is parsed before the file is opened, so a refused row returns its row number with
  // the file unread and `scale` unchanged. With n = 3, row 1 fills class 3.
  for (int r = 1; r <= n; ++r) {
    const std::optional<std::int16_t> bound = ParseBoundText(rows[U(r - 1)].bound);
    if (!bound) return r;
    read.colours[U(n + 1 - r)] = rows[U(r - 1)].colour;
    read.bounds[U(n + 1 - r)] = *bound;
  }
  std::optional<platform::IniFile> ini = platform::IniFile::LoadForUpdate(Std(settingsFile));
  if (!ini) return -1;
  const std::string section = "Co Echelle";
  // The section is written whole: entries beyond the count would be read by nobody.
  for (int i = n + 1; ini->removeKey(section, "Co" + std::to_string(i)); ++i) {
  }
  ini->setValue(section, "Nombre de Co", std::to_string(n));
  for (int i = 1; i <= n; ++i)
    ini->setValue(section, "Co" + std::to_string(i),
                  std::to_string(read.colours[U(i)]) + "," + std::to_string(read.bounds[U(i)]));
  if (!ini->save(Std(settingsFile))) return -1;
  // `scale` takes the new classes only after the save succeeds, so it keeps matching the file on
  // every failure.
  scale = read;
  return 0;
}

int getModeCalcFromSor(const QString& path) {
  QStringList lines;
  // An unreadable file reads as diagnosis (0), like a file with no mode line.
  if (!core::ReadTextLines(path, lines)) return 0;
  for (const QString& line : lines) {
    if (!line.toUpper().contains(QStringLiteral("MODE DE CALCUL"))) continue;
    const auto colon = line.indexOf(QLatin1Char(':'));
    if (colon < 0) return 0;
    // Only the first line naming the mode decides; a line without ":" gives 0 even if a later line
    // would match.
    return core::TrimBlanks(line.mid(colon + 1)).toUpper() == QStringLiteral("DIAGNOSTIC") ? 0 : 1;
  }
  return 0;
}

int pExtractSorLines(const QString& source, const QString& target) {
  QStringList lines;
  if (!core::ReadTextLines(source, lines)) return -1;
  QStringList rows;
  for (const QString& line : lines)
    if (line.startsWith(QLatin1Char('"'))) rows << core::TrimBlanks(line.mid(1));
  // The target is written even when no row matched, so the result can be 0 with an empty file.
  if (!core::WriteTextFile(target, rows)) return -1;
  return static_cast<int>(rows.size());
}

void CapacityMap::DessMapSource(const canvas::Canvas& source) {
  try {
    // The undo history is cleared before the copy and again after the deletions, so an undo cannot
    // bring back the previous map or the removed records.
    map_.ClearUndo();
    map_.ReplaceWith(canvas::ParseDrawing(canvas::SerializeDrawing(source)));
    map_.SelectNone();
    if (network::SelectByInameRange(map_, 100, 1000) > 0) {
      std::vector<canvas::Handle> selected;
      // The handles are gathered before any deletion so the deletions do not run inside the
      // selection walk. A handle already gone when its turn comes is skipped.
      for (canvas::Handle h = map_.FirstSelected(); h != 0; h = map_.NextSelected())
        selected.push_back(h);
      for (canvas::Handle h : selected)
        if (map_.Exists(h)) map_.DeleteObject(h);
    }
    map_.ClearUndo();
    ctx_.ui().processEvents();
    DrawCoEch(ctx_.settingsFile);
    ctx_.ui().processEvents();
  } catch (const std::exception& e) {
    // A failure is reported, but the results are still loaded below, outside the try block.
    ctx_.raise(5, QString::fromUtf8(e.what()));
    core::ShowErrorReport(ctx_, kMapTitle);
  }
  pLoadSorToTags();
}

void CapacityMap::DrawCoEch(const QString& settingsFile) {
  // In mode 1 neither the scale nor the legend handles are touched.
  if (ctx_.calc.mode == 1) return;
  legendBoxes.assign(1, 0);
  legendLabels.assign(1, 0);
  const int n = ReadScale(settingsFile, scale);
  if (!scale.held.isEmpty()) ctx_.ui().plain(HeldScaleMessage(settingsFile, scale.held));
  // On a count mismatch `scale` keeps the classes read, and pLoadSorToTags still colours with
  // them.
  if (n != scale.count()) {
    ctx_.ui().plain(QStringLiteral("Incoherence de 'Nombre de Co', revoir dans la section [Co "
                                   "Echelle] du fichier ") + settingsFile);
    return;
  }
  canvas::TextStyle text;
  text.font = "Arial";
  text.height = -150.0;  // three quarters of a legend box's 200 units
  text.colour = ctx_.attributes.lineColour;
  for (int i = 1; i <= n; ++i) {
    // With n = 4, class 1 shows 25 and class 4 shows 100.
    ctx_.ui().showProgress(static_cast<int>(std::lround(100.0 * i / n)));
    map_.SetCurrentObject(canvas::kTemplate);
    map_.SetFillStyle(0);
    map_.SetFillColour(static_cast<canvas::Colour>(scale.colours[U(i)]));
    map_.SetLineColour(static_cast<canvas::Colour>(scale.colours[U(i)]));
    const canvas::Handle box =
        map_.AddPrimitive(canvas::ObjectType::Rectangle, {0, (n - i) * 200, 400, (n + 1 - i) * 200});
    map_.SetCurrentObject(canvas::kTemplate);
    map_.SetTextStyle(text);
    const canvas::Handle label = map_.AddText({500, (n - i) * 200, 1500, (n + 1 - i) * 200},
                                              std::to_string(scale.bounds[U(i)]));
    map_.SetFillStyle(1);  // the value beside its box, not on a box of its colour
    legendBoxes.push_back(box);
    legendLabels.push_back(label);
  }
  // The template goes back to its plain fill, black fill colour and usual line colour, so later
  // objects are not drawn in the last class's colour.
  map_.SetCurrentObject(canvas::kTemplate);
  map_.SetFillStyle(1);
  map_.SetFillColour(0);
  map_.SetLineColour(ctx_.attributes.lineColour);
  ctx_.attributes.colour = 0;
  ctx_.ui().showProgress(0);
}

void CapacityMap::pLoadSorToTags() {
  const QString result = ctx_.workingFolder + QLatin1Char('/') + prefix + QStringLiteral(".sor");
  // A missing result file reads as diagnosis, so in diagnosis mode it passes here and is named
  // below as failed.
  if (getModeCalcFromSor(result) != (design() ? 1 : 0)) {
    ctx_.ui().information(
        QStringLiteral("Attention le mode de calcul actuel ne correspond pas aux") + kCrLf +
            QStringLiteral("résultats de calcul contenus dans le fichier ") + prefix +
            QStringLiteral(".sor") + kCrLf + kCrLf +
            QStringLiteral("Quitter la synthèse cartographique puis Relancer l'exécution svp..."),
        kMapTitle);
    return;
  }
  // The rows are extracted into the program's own work folder: the run folder is only read.
  const QString rowsFile = ctx_.WorkFilesFolder() + QStringLiteral("/ficSor.tmp");
  ctx_.NoteTemporaryFile(rowsFile);
  const int n = pExtractSorLines(result, rowsFile);
  QStringList failed;
  // Missing, unreadable, empty or cut before its first row (a run killed): the file is named.
  if (n <= 0) failed << prefix + QStringLiteral(".sor");
  QStringList lines;
  if (n > 0) core::ReadTextLines(rowsFile, lines);
  ctx_.ui().showProgress(100);
  // The loop is bounded by the lines actually read as well, in case the rows file yields fewer
  // lines than were written.
  for (int i = 1; i <= n && i <= lines.size(); ++i) {
    // The bar counts down: with n = 4, row 1 shows 75 and row 4 shows 0.
    ctx_.ui().showProgress(static_cast<int>(std::lround((1.0 - double(i) / n) * 100.0)));
    const QString line = core::TrimBlanks(lines[i - 1]);
    // The row as the routing engine writes it (engines/routing/results.h, whose head says what
    // each rank holds): the values are read by their rank among the blank-separated fields, not by
    // their heading, so a field added, moved or dropped there is changed here with it. The engine
    // writes its names in a column of 16 characters.
    const QString name = core::TrimBlanks(line.left(16));
    QStringList f;
    core::SplitFields(ctx_.ui(), core::TrimBlanks(line.mid(16)), f);
    const canvas::Handle h = network::FindHandleByTwoTags(map_, "iGroup", "2", "libell", Std(name));
    // A row naming no collector on the map is skipped without being reported.
    if (h == 0) continue;
    map_.SetCurrentObject(h);
    const bool channel = network::TextToNumber(map_.Tag("iName")) == 7;
    if (f.size() < 5) {  // a row not read whole gives nothing
      failed << name;
      continue;
    }
    map_.SetCurrentObject(h);
    const auto put = [this](const char* key, const QString& v) { map_.SetTag(key, Std(v)); };
    const auto num = [](const QString& v) {
      return QString::fromStdString(network::DoubleToText(network::TextToNumber(v.toStdString())));
    };
    double qmax = 0.0, capacity = 0.0;
    if (!design()) {
      put("Qbase", num(f[0]));
      put("QmaxAm", num(f[1]));
      put("VolAm", num(f[2]));
      put("Qcapable", num(f[3]));
      put("QmaxAv", num(f[4]));
      if (f.size() > 5) put("VolAv", num(f[5]));
      // In diagnosis VolAv and VolPerte are written only when their fields exist; a channel (iName
      // 7) never gets VolPerte.
      if (f.size() > 6 && !channel) put("VolPerte", num(f[6]));
      qmax = Number(f[1]);
      capacity = Number(f[3]);
    } else {
      put("QmaxAm", num(f[0]));
      put("VolAm", num(f[1]));
      put("Qcapable", num(f[2]));
      put("DiamEq", num(f[3]));
      put("Extens", f[4]);
      // The enlargement flag alone sets a collector's colour in design ("oui" counts, any case).
      // TipText later tests this red to decide whether to show the new diameter.
      map_.SetLineColour(f[4].toUpper() == QStringLiteral("OUI") ? kSizingRed : kButtonFace);
      put("NewDiam", f.size() > 5 ? num(f[5]) : QString());
      qmax = Number(f[0]);
      capacity = Number(f[2]);
    }
    double rate = 0.0;
    if (capacity == 0.0) {
      // No capacity: no rate; a flow through it is over the top of any scale.
      failed << name;
      put("Taux", QString());
      // A zero capacity leaves Taux empty and reports the collector. Any flow then ranks above
      // every class, while no flow gives 0.
      rate = qmax > 0.0 ? std::numeric_limits<double>::infinity() : 0.0;
    } else {
      // Example: a flow of 1.5 against a capacity of 2 gives 75, written as Taux; a negative flow
      // gives 0.
      rate = std::max(0.0, 100.0 * qmax / capacity);
      put("Taux", core::FormatFixed(rate, 8, 2));
    }
    if (!design()) {
      const int top = scale.count();
      // An infinite rate takes the top class's colour. With no classes CoDeSaturation gives 0.
      const std::int32_t colour = std::isinf(rate) && top > 0
                                      ? scale.colours[U(top)]
                                      : CoDeSaturation(rate, scale.colours, scale.bounds);
      map_.SetLineColour(static_cast<canvas::Colour>(colour));
    }
  }
  ctx_.ui().showProgress(0);
  // All failures are gathered into one box after every row has been read.
  if (!failed.isEmpty())
    ctx_.ui().information(QStringLiteral("Il y a incohérence de paramétrage du réseau") + kCrLf +
                              QStringLiteral("Quitter puis Relancer l'exécution de simulation svp...") +
                              kCrLf + kCrLf + failed.join(QStringLiteral(", ")),
                          kMapTitle);
}

std::optional<QString> CapacityMap::TipText(canvas::Handle object) {
  // Objects outside the map's elements, or outside group 2, give an empty text. Kinds other than
  // 5, 6 and 7 within group 2 give nullopt.
  if (object < 1 || !map_.Exists(object)) return QString();
  map_.SetCurrentObject(object);
  if (map_.Tag("iGroup") != "2") return QString();
  const double kind = network::TextToNumber(map_.Tag("iName"));
  if (kind != 5 && kind != 6 && kind != 7) return std::nullopt;
  const bool channel = kind == 7;
  QString text;
  const auto line = [&](const char* label, const char* key) {
    // Each tag is shown trimmed; a tag that was never written shows as an empty value.
    text += QString::fromUtf8(label) + core::TrimBlanks(Tag(map_, key)) + kCrLf;
  };
  line("Désignation = ", "libell");
  if (!design()) {
    line("Taux de remplissage (%) = ", "Taux");
    line("Débit de base (m3/s) = ", "Qbase");
    line("Débit maximum amont (m3/s) = ", "QmaxAm");
    line("Vol. de ruissellement amont (m3) = ", "VolAm");
    line("Débit capable (m3/s) = ", "Qcapable");
    line("Débit maximum aval (m3/s) = ", "QmaxAv");
    line("Vol. de ruissellement aval (m3) = ", "VolAv");
    if (!channel) line("Vol de perte/chaussée (m3) = ", "VolPerte");
  } else {
    line("Taux de saturation (%) = ", "Taux");
    line("Débit maximum amont (m3/s) = ", "QmaxAm");
    line("Vol. de ruissellement amont (m3) = ", "VolAm");
    line("Débit capable de référence (m3/s) = ", "Qcapable");
    // An open channel's equivalent is its wetted section at full banks.
    if (channel)
      line("Section mouillée à pleins bords (m2) = ", "DiamEq");
    else
      line("Diamètre du collecteur circulaire équivalent (m) = ", "DiamEq");
    line("Extension de la taille du collecteur = ", "Extens");
    // The new diameter is shown only for a collector flagged for enlargement (red, from the Extens
    // field) that is not a channel.
    if (map_.GetAttributes().lineColour == static_cast<canvas::Colour>(kSizingRed) && !channel)
      line("Nouveau diamètre du coll. circulaire équivalent (m) = ", "NewDiam");
  }
  return text;
}

}  // namespace ombreval::curves
