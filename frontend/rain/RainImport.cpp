#include "rain/RainImport.h"

#include "core/text/TextLine.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "rain/RainRecords.h"

#include <QFileInfo>

#include <cmath>
#include <cstdint>
#include <initializer_list>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace ombreval::rain {

namespace {

const QString kCrLf = QStringLiteral("\r\n");
const QChar kTab = QLatin1Char('\t');

using Reader = canvas::Handle (*)(RainBlock&);

bool Blank(const QString& line) { return core::TrimBlanks(line).isEmpty(); }

QStringList Fields(ui::UserInterface& ui, const QString& line) {
  QStringList fields;
  core::SplitFields(ui, line, fields);
  return fields;
}

// Field k (from 1) as a number; 0 for a missing field.
double Value(const QStringList& fields, int k) {
  if (k < 1 || k > fields.size()) return 0.0;
  return network::TextToNumber(fields[k - 1].toStdString());
}

// A count: the number rounded to the nearest integer, halves to the even one, kept in 32 bits
// (a count past them is past every limit anyway).
std::int64_t Count(double value) {
  const double rounded = network::RoundHalfEven(value);
  constexpr double lo = std::numeric_limits<std::int32_t>::min();
  constexpr double hi = std::numeric_limits<std::int32_t>::max();
  if (!(rounded >= lo)) return static_cast<std::int64_t>(lo);
  if (rounded > hi) return static_cast<std::int64_t>(hi);
  return static_cast<std::int64_t>(rounded);
}

std::string Number(double value) { return network::DoubleToText(value); }

// The next line where values are expected; false (the reader stops) when it is blank or when
// the file has ended.
bool NextValues(RainBlock& block, QStringList& fields) {
  if (block.file.atEnd()) return false;
  const QString line = block.file.readLine();
  if (Blank(line)) return false;
  fields = Fields(block.ctx.ui(), line);
  return true;
}

// A line read and ignored; it must not be blank.
bool SkipLine(RainBlock& block) {
  if (block.file.atEnd()) return false;
  return !Blank(block.file.readLine());
}

canvas::Handle MakeRecord(RainBlock& block) {
  const canvas::Handle h = NewBibObj(block.ctx, block.canvas, block.kindCode, block.name);
  if (h > 10) block.canvas.SetCurrentObject(h);
  return h;
}

void Put(RainBlock& block, const std::string& key, const std::string& value) {
  block.canvas.SetTag(key, value);
}

// The block is more than the runoff engine holds: its record goes and a box names it.
canvas::Handle Refuse(RainBlock& block, canvas::Handle record, const QString& limit) {
  block.canvas.DeleteObject(record);
  block.ctx.ui().information(QStringLiteral("La pluie '") + block.name +
                                 QStringLiteral("' n'est pas importée :") + kCrLf + limit,
                             kRainImportCheckTitle);
  return 0;
}

QString PointLimit() {
  return QStringLiteral("le nombre de points doit rester inférieur ou égal à ") +
         QString::number(kRainPointLimit) + QStringLiteral(".");
}

// "ligne <n> : " and what is wrong there, for the refusal's box.
QString AtLine(qsizetype line, const QString& fault) {
  return QStringLiteral("ligne ") + QString::number(line) + QStringLiteral(" : ") + fault;
}

QString Quoted(const QString& text) { return QLatin1Char('"') + text + QLatin1Char('"'); }

QString NoNumber(const QString& what, const QString& text) {
  return what + QLatin1Char(' ') + Quoted(text) + QStringLiteral(" n'est pas un nombre.");
}

QString GaugeLimit() {
  return QStringLiteral("le nombre de pluviomètres doit rester inférieur ou égal à ") +
         QString::number(kRainGaugeLimit) + QStringLiteral(".");
}

// What a gauge block ("g m", then per gauge its line, its position, its point count and its
// points) holds past the engine's limits, as the box words it; empty when nothing.
QString GaugeBlockLimit(ui::UserInterface& ui, core::TextLineReader file) {
  const auto values = [&](QStringList& fields) {
    if (file.atEnd()) return false;
    const QString line = file.readLine();
    if (Blank(line)) return false;
    fields = Fields(ui, line);
    return true;
  };
  QStringList f;
  if (!values(f)) return QString();
  const std::int64_t gauges = Count(Value(f, 1));
  if (gauges > kRainGaugeLimit) return GaugeLimit();
  for (std::int64_t k = 1; k <= gauges; ++k) {
    QString line;
    while (!file.atEnd() && Blank(line)) line = file.readLine();
    if (Blank(line)) break;
    if (!values(f) || !values(f)) continue;
    const std::int64_t count = Count(Value(f, 1));
    if (count > kRainPointLimit) return PointLimit();
    for (std::int64_t j = 0; j < count && !file.atEnd(); ++j) file.readLine();
  }
  return QString();
}

void EmptyMontanaTags(RainBlock& block) {
  Put(block, "IdMonta", "");
  Put(block, "Design", "");
  Put(block, "Pret", "");
}

// The values of a design storm's block: its centre line is skipped, then each further line
// gives its count of values in turn, to the keys in order. A blank line or the end of the file
// stops the reading, and the values not read are written 0.
void PutDesignStorm(RainBlock& block, std::initializer_list<const char*> keys,
                    std::initializer_list<int> valuesPerLine) {
  std::vector<double> values(keys.size(), 0.0);
  std::size_t at = 0;
  QStringList f;
  if (SkipLine(block)) {
    for (const int count : valuesPerLine) {
      if (!NextValues(block, f)) break;
      for (int k = 1; k <= count && at < values.size(); ++k) values[at++] = Value(f, k);
    }
  }
  EmptyMontanaTags(block);
  at = 0;
  for (const char* key : keys) Put(block, key, Number(values[at++]));
}

Reader ReaderFor(const QString& keyword, int kindCode) {
  const QString k = keyword.toUpper();
  if (k == QStringLiteral("PR")) {
    if (kindCode == kKindOutsideGauges) return ReadPrFileRef;
    if (kindCode == kKindGaugeEvent) return ReadPrGaugeBlock;
    return nullptr;
  }
  if (k == QStringLiteral("CAQ")) return ReadCaqBlock;
  if (k == QStringLiteral("PPST")) return ReadPpstBlock;
  if (k == QStringLiteral("PPDT")) return ReadPpdtBlock;
  if (k == QStringLiteral("PPHY")) return ReadPphyBlock;
  if (k == QStringLiteral("PRAD")) return ReadPradBlock;
  return nullptr;
}

}  // namespace

bool RainHeaderName(ui::UserInterface& ui, const QString& line, const QString& keyword,
                    QString& name, bool& named) {
  name.clear();
  named = false;
  if (Blank(line)) return false;
  const QStringList fields = Fields(ui, line);
  if (fields.isEmpty() || fields[0].compare(keyword, Qt::CaseInsensitive) != 0) return false;
  if (fields.size() > 1) {
    std::int16_t position = 0;
    name = core::GetLineComment(fields[1], position);
    named = position > 0;
    // A quoted field may hold blanks; the name ends at the first one as in a plain field.
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    if (blank >= 0) name.truncate(blank);
  }
  return true;
}

canvas::Handle ReadCaqBlock(RainBlock& block) {
  const canvas::Handle h = MakeRecord(block);
  if (h <= 10) return 0;
  QStringList f;
  double a = 0.0;
  double b = 0.0;
  if (NextValues(block, f)) {
    a = Value(f, 1);
    b = Value(f, 2);
  }
  EmptyMontanaTags(block);
  Put(block, "Ca", Number(a));
  Put(block, "Cb", Number(b));
  return h;
}

canvas::Handle ReadPpstBlock(RainBlock& block) {
  const canvas::Handle h = MakeRecord(block);
  if (h <= 10) return 0;
  // a, b, then the duration and the time of the peak (min).
  PutDesignStorm(block, {"Ca", "Cb", "Duree", "Timax"}, {2, 2});
  return h;
}

canvas::Handle ReadPpdtBlock(RainBlock& block) {
  const canvas::Handle h = MakeRecord(block);
  if (h <= 10) return 0;
  // a, b of the total episode, a, b of the intense one, then the two durations and the time of
  // the peak (min).
  PutDesignStorm(block, {"CaTot", "CbTot", "CaInt", "CbInt", "DureeTot", "DureeInt", "Timax"},
                 {2, 2, 3});
  return h;
}

canvas::Handle ReadPphyBlock(RainBlock& block) {
  const canvas::Handle h = MakeRecord(block);
  if (h <= 10) return 0;
  std::int64_t count = 0;
  std::vector<std::pair<double, double>> points;  // time (min), intensity (mm/h)
  QStringList f;
  // A hyetograph the runoff engine could not read as written (a value that is no number, a time
  // without its intensity, times that go back, a negative intensity, fewer points than
  // announced) is refused whole, as the I(t) editor refuses it, rather than read with zeros in
  // its place.
  if (SkipLine(block) && NextValues(block, f)) {
    const std::optional<double> n = network::StrictNumber(f[0].toStdString());
    if (!n) {
      return Refuse(block, h, AtLine(block.file.lineNumber(),
                                     NoNumber(QStringLiteral("le nombre de points"), f[0])));
    }
    count = Count(*n);
    if (count < 0) {
      return Refuse(block, h, AtLine(block.file.lineNumber(),
                                     QStringLiteral("le nombre de points ") + Quoted(f[0]) +
                                         QStringLiteral(" est négatif.")));
    }
    if (count > kRainPointLimit) return Refuse(block, h, PointLimit());
    QString lastTime;
    for (std::int64_t i = 0; i < count; ++i) {
      // The line is looked at before it is taken: a refused block leaves it to the scan, which
      // finds the next block's header there.
      core::TextLineReader ahead = block.file;
      const QString line = ahead.readLine();
      QString name;
      bool named = false;
      if (block.file.atEnd() ||
          RainHeaderName(block.ctx.ui(), line, QStringLiteral("PPHY"), name, named)) {
        return Refuse(block, h,
                      QStringLiteral("le bloc finit ligne ") +
                          QString::number(block.file.lineNumber()) + QStringLiteral(" après ") +
                          QString::number(i) + QStringLiteral(" des ") +
                          QString::number(count) + QStringLiteral(" points annoncés."));
      }
      // A blank point line still takes its place as 0 0.
      const QStringList p = Blank(line) ? QStringList() : Fields(block.ctx.ui(), line);
      const qsizetype at = ahead.lineNumber();
      double value[2] = {0.0, 0.0};
      const QString what[2] = {QStringLiteral("le temps"), QStringLiteral("l'intensité")};
      for (int k = 0; k < 2 && k < p.size(); ++k) {
        const std::optional<double> v = network::StrictNumber(p[k].toStdString());
        if (!v) return Refuse(block, h, AtLine(at, NoNumber(what[k], p[k])));
        value[k] = *v;
      }
      const QString time = p.isEmpty() ? QStringLiteral("0") : p[0];
      // The engine reads a point's two values as one group: the intensity missing here, it
      // would take the next line's time for it.
      if (p.size() == 1) {
        return Refuse(block, h,
                      AtLine(at, QStringLiteral("l'intensité manque après le temps ") +
                                     Quoted(time) + QLatin1Char('.')));
      }
      if (!points.empty() && value[0] < points.back().first) {
        return Refuse(block, h,
                      AtLine(at, QStringLiteral("les temps doivent être croissants : ") +
                                     Quoted(time) + QStringLiteral(" après ") +
                                     Quoted(lastTime) + QLatin1Char('.')));
      }
      if (value[1] < 0.0) {
        return Refuse(block, h,
                      AtLine(at, QStringLiteral("les intensités ne peuvent être négatives : ") +
                                     Quoted(p[1]) + QLatin1Char('.')));
      }
      block.file.readLine();
      points.emplace_back(value[0], value[1]);
      lastTime = time;
    }
  }
  Put(block, "NbPt", network::IntegerToText(count));
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    Put(block, "X" + n, Number(points[i].first));
    Put(block, "Y" + n, Number(points[i].second));
  }
  return h;
}

canvas::Handle ReadPradBlock(RainBlock& block) {
  const canvas::Handle h = MakeRecord(block);
  if (h <= 10) return 0;
  // Whole lines, blank ones as they are; the end of the file gives an empty name.
  const QString crb = block.file.atEnd() ? QString() : core::TrimBlanks(block.file.readLine());
  const QString prf = block.file.atEnd() ? QString() : core::TrimBlanks(block.file.readLine());
  Put(block, "CrbFile", crb.toStdString());
  Put(block, "PrfFile", prf.toStdString());
  return h;
}

canvas::Handle ReadPrFileRef(RainBlock& block) {
  const canvas::Handle h = MakeRecord(block);
  if (h <= 10) return 0;
  // The block stays in the file and goes to the engine as it is: its counts are looked at on a
  // copy of the reader, the scan itself going on right after the header.
  const QString limit = GaugeBlockLimit(block.ctx.ui(), block.file);
  if (!limit.isEmpty()) return Refuse(block, h, limit);
  Put(block, "FileSpec", QFileInfo(block.path).absoluteFilePath().toStdString());
  return h;
}

canvas::Handle ReadPrGaugeBlock(RainBlock& block) {
  const canvas::Handle h = MakeRecord(block);
  if (h <= 10) return 0;
  QStringList f;
  std::int64_t averaging = 0;  // as the engine reads it: 0 Thiessen, 1 weighted distance
  QString heading;
  QStringList rows;            // depths of point j at each gauge, each followed by a TAB
  std::vector<double> times;   // of the last gauge read
  if (NextValues(block, f)) {
    const std::int64_t gauges = Count(Value(f, 1));
    averaging = Count(Value(f, 2));
    if (gauges > kRainGaugeLimit) {
      return Refuse(block, h, GaugeLimit());
    }
    heading = QStringLiteral("Etat pluvio ->");
    for (std::int64_t k = 1; k <= gauges; ++k) {
      QString line;
      while (!block.file.atEnd() && Blank(line)) line = block.file.readLine();
      if (Blank(line)) break;
      const QStringList g = Fields(block.ctx.ui(), line);
      std::int16_t position = 0;
      const QString gauge = g.isEmpty() ? QString() : core::GetLineComment(g[0], position);
      const double state = Value(g, 2);
      if (state > 1.0) {
        block.ctx.ui().information(QStringLiteral("Format de fichier incorrect pour") + kCrLf +
                                       QStringLiteral("- Pluviomètre ") + gauge + kCrLf +
                                       QStringLiteral("- Evenement ") + block.name,
                                   QStringLiteral("Import de données issues des pluviomètres"));
        return h;
      }
      heading += kTab + QString::fromStdString(network::IntegerToText(Count(state)));
      if (!NextValues(block, f)) continue;  // the gauge's position, not kept
      if (!NextValues(block, f)) continue;
      const std::int64_t count = Count(Value(f, 1));
      if (count <= 0) continue;
      if (count > kRainPointLimit) return Refuse(block, h, PointLimit());
      rows.resize(static_cast<qsizetype>(count));
      times.assign(static_cast<std::size_t>(count), 0.0);
      for (std::int64_t j = 0; j < count; ++j) {
        if (block.file.atEnd()) {
          rows.resize(static_cast<qsizetype>(j));
          times.resize(static_cast<std::size_t>(j));
          break;
        }
        const QString point = block.file.readLine();
        const QStringList p = Blank(point) ? QStringList() : Fields(block.ctx.ui(), point);
        times[static_cast<std::size_t>(j)] = Value(p, 1);
        rows[static_cast<qsizetype>(j)] += QString::fromStdString(Number(Value(p, 2))) + kTab;
      }
    }
  }
  // The rain-gauge events keep the averaging as 1 Thiessen, 2 weighted distance.
  Put(block, "iModePluie", network::IntegerToText(averaging + 1));
  Put(block, "NbPt", network::IntegerToText(static_cast<std::int64_t>(rows.size()) + 1));
  Put(block, "Pt1", heading.toStdString());
  for (qsizetype j = 0; j < rows.size(); ++j) {
    QString row = rows[j];
    if (row.endsWith(kTab)) row.chop(1);
    Put(block, "Pt" + std::to_string(j + 2),
        Number(times[static_cast<std::size_t>(j)]) + "\t" + row.toStdString());
  }
  return h;
}

RainImportResult ImportRainBlocks(core::ProgramContext& ctx, canvas::Canvas& canvas,
                                  const QString& path, const QString& keyword, int kindCode) {
  RainImportResult result;
  core::TextLineReader file;
  if (!file.open(path)) return result;
  const Reader reader = ReaderFor(keyword, kindCode);
  canvas::Transaction edit(canvas, "Import de pluies");
  while (!file.atEnd()) {
    QString name;
    bool named = false;
    if (!RainHeaderName(ctx.ui(), file.readLine(), keyword, name, named)) continue;
    // A header without a name (no apostrophe, or nothing between them), or with a name longer
    // than the engines keep, makes no record: a box names its line.
    if (reader != nullptr && (!named || name.isEmpty())) {
      ctx.ui().information(QStringLiteral("Une pluie n'est pas importée :") + kCrLf +
                               AtLine(file.lineNumber(),
                                      QStringLiteral("l'en-tête ") + Quoted(keyword) +
                                          QStringLiteral(" ne donne pas de nom entre "
                                                         "apostrophes.")),
                           kRainImportCheckTitle);
      continue;
    }
    if (reader != nullptr && name.size() > kRainNameLength) {
      ctx.ui().information(QStringLiteral("La pluie '") + name +
                               QStringLiteral("' n'est pas importée :") + kCrLf +
                               AtLine(file.lineNumber(),
                                      QStringLiteral("son nom passe les ") +
                                          QString::number(kRainNameLength) +
                                          QStringLiteral(" caractères que gardent les moteurs.")),
                           kRainImportCheckTitle);
      continue;
    }
    if (reader != nullptr) {
      RainBlock block{ctx, canvas, file, kindCode, name, path};
      const canvas::Handle h = reader(block);
      if (h <= 10) continue;  // refused, with its box
      result.created.push_back(h);
    }
    ++result.count;
    result.names << name;
  }
  edit.Commit();
  return result;
}

}  // namespace ombreval::rain
