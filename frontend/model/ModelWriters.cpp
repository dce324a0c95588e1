#include "model/ModelWriters.h"

#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "core/text/StringConversions.h"
#include "core/text/TextLine.h"
#include "model/GenModele.h"
#include "model/ModelNumbering.h"
#include "network/CoordinateTransform.h"
#include "network/CountTags.h"
#include "network/ElementLookups.h"
#include "network/TagText.h"
#include "network/field_decimals.h"
#include "network/kinds.h"
#include "network/number_text.h"

#include <QByteArray>
#include <QLocale>

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

namespace ombreval::model {

using core::AlignText;
using core::LongToField;

namespace {

// Record layout of ".LI2" (the routing engine's element data).
constexpr int kRecordBytes = 812;
constexpr int kSlots = 203;
constexpr float kUnusedPoint = -999.0f;  // a point beyond a curve's point count
constexpr double kNoActionRadius = 9999999.0;  // m: the design storm covers everything

using core::Q;

// The value of a field of an engine file read from its text: an empty text is a value left out
// and reads 0; any other text must be a number whole and finite, or the generation is refused
// naming whose value it is, the field and the text. The leading-number reading of the tags
// elsewhere would write 0 for "abc" and for "1e999".
double FieldNumber(const QString& owner, const QString& what, std::string_view text) {
  if (network::TrimBlanks(text).empty()) return 0.0;
  if (const std::optional<double> value = network::StrictNumber(text)) return *value;
  throw ModelRefusal({owner + QStringLiteral(" : ") + what + QStringLiteral(" = ") +
                      core::TrimBlanks(Q(text)) + QStringLiteral(" n'est pas un nombre")});
}

// The tags of one object, read without touching the canvas's current object. Objects with many
// tags (an injection holds 200 points) are indexed once.
class Tags {
 public:
  // `faults`, when given, gathers every refusal of a value instead of the first one stopping
  // the generation: the data check lists them all, each as the generation words it.
  explicit Tags(const canvas::CanvasObject& object, QStringList* faults = nullptr)
      : object_(object), faults_(faults) {
    if (object.tags.size() > 16) {
      for (const auto& [key, value] : object.tags) index_.emplace(key, value);
    }
    kind_ = static_cast<int>(network::TextToNumber(Text("iName")));
  }
  std::string_view Text(std::string_view key) const {
    if (!index_.empty()) {
      const auto it = index_.find(key);
      return it == index_.end() ? std::string_view() : it->second;
    }
    return object_.FindTag(key).value_or(std::string_view());
  }
  QString QText(std::string_view key) const { return Q(Text(key)); }
  QString Trimmed(std::string_view key) const { return core::TrimBlanks(QText(key)); }
  // The name a record is known by in a refusal: its label, else its Id.
  QString Name() const {
    const QString label = Trimmed("libell");
    return label.isEmpty() ? Trimmed("Id") : label;
  }
  // Every number an engine file is given from a tag (FieldNumber).
  double Number(std::string_view key) const {
    return Judged([&] { return FieldNumber(Name(), Q(key), Text(key)); }, 0.0);
  }
  // A whole number of a 32-bit field: the number rounded, halves to even.
  std::int32_t Integer(std::string_view key) const {
    return Judged([&] {
      const double rounded = network::RoundHalfEven(Number(key));
      if (rounded < -2147483648.0 || rounded > 2147483647.0) throw OutOfRange(key);
      return static_cast<std::int32_t>(rounded);
    }, 0);
  }
  // What `judge` gives, or on its refusal the refusal thrown, or, while faults are gathered,
  // the refusal noted and `instead` given.
  template <class Judge>
  auto Judged(Judge&& judge, decltype(judge()) instead) const -> decltype(judge()) {
    try {
      return judge();
    } catch (const ModelRefusal& refusal) {
      if (faults_ == nullptr) throw;
      *faults_ << refusal.lines();
      return instead;
    }
  }
  // A real of the element data file, in single precision (about 7 digits), taken at the
  // decimals the element's window shows it with (network::ShownDecimals): a drawing may hold a
  // value with more (a length measured on the drawing and kept whole, a tag set by hand), and the
  // engines are given what the window shows. A value the real does not keep to its last shown
  // decimal refuses the generation, naming whose value it is, the value as shown and what the
  // engine would read ("99999999.99" read 100000000).
  float Real(std::string_view key) const {
    return Judged([&] {
      const double value = Number(key);
      if (std::fabs(value) > static_cast<double>(std::numeric_limits<float>::max())) throw OutOfRange(key);
      const std::string shown = network::ShownValueText(kind_, key, Text(key));
      const std::string fault = network::ElementFileRealFault(shown);
      if (!fault.empty()) {
        throw ModelRefusal({Name() + QStringLiteral(" : ") + Q(key) + QStringLiteral(" = ") +
                            Q(shown) + QLatin1Char(' ') + Q(fault)});
      }
      return static_cast<float>(network::TextToNumber(shown));
    }, 0.0f);
  }
  // A value picked from a window's list, "<code>. <caption>" ("1. CR constant ..."): the engines
  // are given the code, which the text must begin with.
  float Code(std::string_view key) const {
    const std::string text = network::TrimBlanks(Text(key));
    const std::string_view code = std::string_view(text).substr(0, text.find_first_not_of("+-0123456789."));
    if (text.empty()) return 0.0f;
    if (const std::optional<double> value = network::StrictNumber(code)) return static_cast<float>(*value);
    // Refused naming the whole text.
    return Judged([&] { return static_cast<float>(FieldNumber(Name(), Q(key), text)); }, 0.0f);
  }
  const canvas::CanvasObject& Object() const { return object_; }

 private:
  ModelRefusal OutOfRange(std::string_view key) const {
    return ModelRefusal({Name() + QStringLiteral(" : ") + Q(key) + QStringLiteral(" = ") +
                         Trimmed(key) + QStringLiteral(" hors limites")});
  }

  const canvas::CanvasObject& object_;
  std::unordered_map<std::string_view, std::string_view> index_;
  int kind_ = 0;  // `iName`
  QStringList* faults_ = nullptr;
};

const canvas::CanvasObject& ObjectOf(const canvas::Canvas& canvas, canvas::Handle h) {
  const canvas::CanvasObject* object = canvas.Find(h);
  if (object == nullptr) throw canvas::CanvasError("objet inexistant");
  return *object;
}

// Real coordinates (m) of the middle of an object's drawn symbol.
std::pair<double, double> SymbolCentre(const canvas::CanvasObject& object,
                                       const core::CalibrationTerms& terms) {
  const canvas::Rect& r = object.bounds;
  const std::int32_t x = DrawingUnit((static_cast<double>(r.left) + r.right) / 2.0);
  const std::int32_t y = DrawingUnit((static_cast<double>(r.top) + r.bottom) / 2.0);
  return {network::XlogToXus(terms, x, y), network::YlogToYus(terms, x, y)};
}

void WriteLines(const QString& path, const QStringList& lines) {
  QString cause;
  if (!core::WriteRunFile(path, lines, &cause)) throw ModelWriteFailure(path, cause);
}

void WriteBytes(const QString& path, const QByteArray& bytes) {
  QString cause;
  if (!core::WriteRunFileBytes(path, bytes, &cause)) throw ModelWriteFailure(path, cause);
}

void PutReal(QByteArray& record, int offset, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  for (int b = 0; b < 4; ++b) {
    record[offset + b] = static_cast<char>((bits >> (8 * b)) & 0xFFu);
  }
}

// A value in its column of an engine file, or the generation refused naming whose value it is and
// the value (core::FixedFieldFor says why).
QString Column(const QString& owner, const QString& what, double value, std::int16_t width,
               std::int16_t decimals) {
  if (std::optional<QString> field = core::FixedFieldFor(value, width, decimals)) return *field;
  throw ModelRefusal({owner + QStringLiteral(" : ") + what + QStringLiteral(" = ") +
                      QString::number(value, 'g', 15) +
                      QStringLiteral(" ne tient pas dans les ") + QString::number(width) +
                      QStringLiteral(" colonnes de son champ")});
}
// A tag's value in its column: judged at the decimals the file keeps, as the window that edits it
// judges it at its save. A value with more decimals (a drawing written by hand or by the tag
// editor) would be run as another number than the drawing holds: it is refused, naming whose
// value it is, the field and its text, never rounded without a word.
QString Column(const Tags& tags, std::string_view key, std::int16_t width, std::int16_t decimals) {
  return tags.Judged([&] {
    const double value = tags.Number(key);
    const QString field = Column(tags.Name(), Q(key), value, width, decimals);
    if (network::StrictNumber(field.trimmed().toStdString()) == value) return field;
    throw ModelRefusal({tags.Name() + QStringLiteral(" : ") + Q(key) + QStringLiteral(" = ") +
                        tags.Trimmed(key) +
                        (decimals == 0 ? QStringLiteral(" : le fichier ne garde qu'un nombre entier")
                                       : QStringLiteral(" : trop de décimales, le fichier en garde ") +
                                             QString::number(decimals))});
  }, QString());
}

// A count that drives the lines of a file or the points of a record (see ModelWriters.h).
std::int32_t CheckedCount(const Tags& tags, std::string_view key) {
  return tags.Judged([&] {
    const network::CountTag count = network::ReadCountTag(tags.Object(), key);
    if (!count.refused) return count.count;
    throw ModelRefusal({tags.Name() + QStringLiteral(" : ") + Q(count.Fault(key))});
  }, 0);
}

// The references of an overflow (kinds 8, 9: `IdAval`, then a branch for each of the `branches`
// it counts) or a basin (10, 11: `IdAval`, `IdSurv`) in the slots of its line of the element
// list; none where the slot names nothing, and for every other kind.
std::array<const char*, 4> ReferenceKeys(int kind, double branches) {
  std::array<const char*, 4> keys{};
  if (kind == 8 || kind == 9) {
    keys[0] = "IdAval";
    const char* branchKeys[] = {"IdDer_a", "IdDer_b", "IdDer_c"};
    for (int b = 0; b < 3; ++b) {
      if (branches >= b + 1) keys[static_cast<std::size_t>(b + 1)] = branchKeys[b];
    }
  } else if (kind == 10 || kind == 11) {
    keys[0] = "IdAval";
    keys[1] = "IdSurv";
  }
  return keys;
}

// Resolves the node and element references of the element list, noting those that name
// nothing.
class References {
 public:
  References(ModelSession& session, const ModelNumbering& numbering)
      : session_(session), numbering_(numbering) {}

  int Node(const Tags& tags, const QString& name, std::string_view key) {
    const std::string_view id = tags.Text(key);
    const int number = numbering_.NodeNumber(id);
    if (number == 0) Missing(name, key, id);
    return number;
  }
  std::int32_t Element(const Tags& tags, const QString& name, std::string_view key) {
    const std::string_view label = tags.Text(key);
    const std::int32_t index = numbering_.ElementIndex(label);
    if (index == 0) Missing(name, key, label);
    return index;
  }

 private:
  void Missing(const QString& name, std::string_view key, std::string_view value) {
    if (network::TrimBlanks(value).empty()) return;
    session_.notes << name + QStringLiteral(" : ") + Q(key) + QStringLiteral(" '") +
                          Q(value) + QStringLiteral("' introuvable");
  }
  ModelSession& session_;
  const ModelNumbering& numbering_;
};

QString ElementLine(std::int32_t index, const QString& name, std::int32_t cls, std::int32_t type,
                    std::int32_t upstream, std::int32_t downstream,
                    const std::array<std::int32_t, 4>& refs) {
  QString line = LongToField(index, 5) + EngineNameField(name, 20) + LongToField(cls, 5) +
                 LongToField(type, 5) + LongToField(upstream, 10) + LongToField(downstream, 10);
  for (const std::int32_t r : refs) line += LongToField(r, 10);
  return line;
}

// Slots of a curve of `length` points, point j of a column in slot first + j - 1 (slots count
// from 1): the point values up to the count, -999 beyond.
void FillCurve(std::array<float, kSlots>& values, const Tags& tags, std::int32_t count,
               int length, std::initializer_list<std::pair<const char*, int>> columns) {
  for (int j = 1; j <= length; ++j) {
    for (const auto& [stem, first] : columns) {
      values[static_cast<std::size_t>(first + j - 2)] =
          j > count ? kUnusedPoint : tags.Real(Numbered(stem, j));
    }
  }
}

QByteArray GeneralRecord(const std::array<float, kSlots>& values) {
  QByteArray record(kRecordBytes, '\0');
  for (int s = 0; s < kSlots; ++s) PutReal(record, 4 * s, values[static_cast<std::size_t>(s)]);
  return record;
}

QByteArray SectionRecord(const Tags& tags, int kind) {
  QByteArray record(kRecordBytes, '\0');
  PutReal(record, 0, tags.Real("ZRam"));
  PutReal(record, 4, tags.Real("ZRav"));
  QByteArray section = core::EncodeWindows1252(tags.QText("IdSect")).left(16);
  section.append(QByteArray(16 - section.size(), ' '));
  record.replace(8, 16, section);
  PutReal(record, 24, tags.Real("L"));
  PutReal(record, 28, tags.Real(kind == 6 ? "K" : "Kmin"));
  PutReal(record, 32, tags.Real(kind == 6 ? "HD" : "Largeur"));
  PutReal(record, 36, tags.Real(kind == 6 ? "SR" : "Kmaj"));
  return record;
}

QByteArray ElementRecord(const Tags& tags, int kind) {
  if (kind == 6 || kind == 7) return SectionRecord(tags, kind);
  std::array<float, kSlots> values{};
  // values[s - 1] is slot s.
  const auto fill = [&](std::initializer_list<const char*> keys, int first = 1) {
    int s = first;
    for (const char* key : keys) {
      const std::string_view k(key);
      const bool picked = k == "Fpluie" || k == "Fruissel" || k == "TypeAval" || k.starts_with("TypeDer_");
      values[static_cast<std::size_t>(s++ - 1)] = picked ? tags.Code(k) : tags.Real(k);
    }
  };
  switch (kind) {
    case 1:
    case 21:
      fill({"S", "L", "m", "ci", "Fpluie", "Fpluie1", "Fpluie2", "Fpluie3", "Fruissel", "K"});
      if (kind == 21) fill({"Qsec"}, 11);
      break;
    case 2:
      fill({"S", "L", "m"});
      break;
    case 3:
      fill({"Qsec", "SR"});
      break;
    case 4:
      fill({"NbPt"});
      FillCurve(values, tags, CheckedCount(tags, "NbPt"), 100, {{"X", 2}, {"Y", 102}});
      fill({"Qsec", "SR"}, 202);
      break;
    case 5:
      fill({"ZRam", "ZRav", "Dn", "L", "K", "HD", "SR"});
      break;
    case 8:
      fill({"NbDer"});
      FillCurve(values, tags, CheckedCount(tags, "NbPt"), 10,
                {{"X", 2}, {"Y", 12}, {"Z", 22}, {"T", 32}});
      break;
    case 9: {
      fill({"NbDer", "TypeAval", "TypeDer_a", "TypeDer_b", "TypeDer_c"});
      struct Table {
        const char* x;
        const char* y;
        const char* count;
        int first;
      };
      for (const Table& t : {Table{"Xav", "Yav", "NbPtAv", 6}, Table{"Xda", "Yda", "NbPtDa", 26},
                             Table{"Xdb", "Ydb", "NbPtDb", 46}, Table{"Xdc", "Ydc", "NbPtDc", 66}}) {
        // A sill or an orifice keeps its three parameters in the first points of a law whose
        // count is 0: the ten values are then written as they stand.
        const std::int32_t count = CheckedCount(tags, t.count);
        FillCurve(values, tags, count > 0 ? count : 10, 10, {{t.x, t.first}, {t.y, t.first + 10}});
      }
      break;
    }
    case 10:
      fill({"Qf", "Z0"});
      FillCurve(values, tags, CheckedCount(tags, "NbPt"), 10, {{"X", 3}, {"Y", 13}});
      break;
    case 11:
      fill({"Z0"});
      FillCurve(values, tags, CheckedCount(tags, "NbPt"), 10,
                {{"X", 2}, {"Y", 12}, {"Z", 22}, {"T", 32}});
      break;
    case 14:
    case 16:
      fill({"Export"});
      break;
    default:  // a translation (13) and kinds without data
      break;
  }
  return GeneralRecord(values);
}

// Design storms: the centre of the zone of action and its radius.
QString ActionZoneLine(const ModelSession& session) {
  const ActionZone zone = GetRayonXYus(session.canvas, session.ctx);
  const QString owner = QStringLiteral("Zone d'action de la pluie");
  return Column(owner, QStringLiteral("X"), zone.x, 10, 0) +
         Column(owner, QStringLiteral("Y"), zone.y, 10, 0) +
         Column(owner, QStringLiteral("Rayon"), zone.radius, 10, 1);
}

// Montana coefficients keep three decimals: b = -0.635 written -0.64 would move the
// intensities by 2 %.
QString Coefficients(const Tags& rain, std::string_view a, std::string_view b) {
  return Column(rain, a, 10, 3) + Column(rain, b, 10, 3);
}

// The averaging mode of a gauge event for the engine: 0 Thiessen, 1 weighted distance.
std::int32_t GaugeMode(const Tags& rain) {
  // A mode that is no number refuses the generation (the recap reads it as it can).
  rain.Number(rain.Trimmed("iModePluie").isEmpty() ? "iMode" : "iModePluie");
  const double mode = GaugeEventMode(rain.Object()) - 1.0;
  return mode > 0.0 ? static_cast<std::int32_t>(network::RoundHalfEven(std::min(mode, 1.0))) : 0;
}

void GaugeBlock(ModelSession& session, const Tags& rain, QStringList& lines) {
  const std::vector<canvas::Handle> gauges = session.canvas.FindAllByTag("iName", "12");
  if (gauges.empty()) return;
  lines << LongToField(static_cast<std::int32_t>(gauges.size()), 5) + LongToField(GaugeMode(rain), 5);
  const std::int32_t rows = CheckedCount(rain, "NbPt");
  std::vector<QStringList> table;
  for (std::int32_t k = 2; k <= rows; ++k) {
    table.push_back(rain.QText(Numbered("Pt", k)).split(QLatin1Char('\t')));
  }
  for (std::size_t g = 1; g <= gauges.size(); ++g) {
    const Tags gauge(ObjectOf(session.canvas, gauges[g - 1]));
    const auto [x, y] = SymbolCentre(gauge.Object(), session.ctx.calibration);
    lines << AlignText(QStringLiteral("'") + gauge.QText("Id") + QStringLiteral("'"), 10, 2);
    const QString name = gauge.Trimmed("Id");
    lines << Column(name, QStringLiteral("X"), x, 10, 0) + Column(name, QStringLiteral("Y"), y, 10, 0);
    lines << LongToField(rows - 1, 5);
    std::int32_t k = 1;
    for (const QStringList& row : table) {
      const QString point = QStringLiteral("Pt") + QString::number(++k);
      const QString gaugePoint = point + QStringLiteral(" (") + name + QLatin1Char(')');
      const double time = FieldNumber(rain.Name(), point, row.value(0).toStdString());
      // A row without a field for the gauge gives it 0.
      const double value = FieldNumber(rain.Name(), gaugePoint, row.value(static_cast<qsizetype>(g)).toStdString());
      lines << Column(rain.Name(), point, time, 10, 2) + Column(rain.Name(), gaugePoint, value, 10, 2);
    }
    lines << QString();
  }
}

// The lines of a section of ".SEC": its name, its heights, its widths (m).
QStringList SectionLines(const Tags& tags) {
  const std::int32_t points = CheckedCount(tags, "NbPt");
  QString heights;
  QString widths;
  for (std::int32_t j = 1; j <= points; ++j) {
    heights += Column(tags, Numbered("Y", j), 10, 3);
    widths += Column(tags, Numbered("X", j), 10, 3);
  }
  return {QStringLiteral("'") + tags.QText("Id") + QStringLiteral("'"), heights, widths};
}

// The lines of a hydrograph of ".APP": its name, then its points (time in min, discharge in
// m3/s to the litre per second) with its dry-weather flow beside the first.
QStringList InjectionLines(const Tags& tags) {
  // The name the element list gives the injection, which the routing engine looks for; an
  // apostrophe in it is written twice, as the element list writes it.
  QStringList lines{QStringLiteral("'") +
                    core::TrimBlanks(tags.QText("libell"))
                        .left(16)
                        .replace(QLatin1Char('\''), QStringLiteral("''")) +
                    QStringLiteral("'")};
  const std::int32_t points = CheckedCount(tags, "NbPt");
  for (std::int32_t j = 1; j <= points; ++j) {
    QString line = Column(tags, Numbered("X", j), 10, 0) + Column(tags, Numbered("Y", j), 10, 3);
    if (j == 1) line += Column(tags, "Qsec", 10, 3);
    lines << line;
  }
  return lines;
}

// The block of ".PLU" of a design storm (kinds 104 to 107) named `name`; `zone` gives the line
// of the zone of action, which the storm's record does not hold.
QStringList DesignRainLines(const Tags& rain, int kind, const QString& name,
                            const std::function<QString()>& zone) {
  QStringList lines;
  switch (kind) {
    case 104:
      lines << QStringLiteral("CAQ       ") + name << Coefficients(rain, "Ca", "Cb");
      break;
    case 105:
      lines << QStringLiteral("PPST     ") + name << zone() << Coefficients(rain, "Ca", "Cb")
            << Column(rain, "Duree", 10, 2) + Column(rain, "Timax", 10, 2);
      break;
    case 106:
      lines << QStringLiteral("PPDT     ") + name << zone()
            << Coefficients(rain, "CaTot", "CbTot") << Coefficients(rain, "CaInt", "CbInt")
            << Column(rain, "DureeTot", 10, 2) + Column(rain, "DureeInt", 10, 2) +
                   Column(rain, "Timax", 10, 2);
      break;
    case 107: {
      const std::int32_t points = CheckedCount(rain, "NbPt");
      lines << QStringLiteral("PPHY     ") + name << zone() << LongToField(points, 5);
      for (std::int32_t j = 1; j <= points; ++j) {
        lines << Column(rain, Numbered("X", j), 10, 2) + Column(rain, Numbered("Y", j), 10, 2);
      }
      break;
    }
    default:
      break;
  }
  return lines;
}

bool StartsRainBlock(const QString& line) {
  const QString head = core::TrimBlanks(line).left(2).toUpper();
  return head == QStringLiteral("PR") || head == QStringLiteral("PP");
}

// A rain kept in an outside file: its block, or the whole file when it holds one block only.
void OutsideRain(ModelSession& session, const Tags& rain, int kind, const QString& rainId,
                 const QString& path) {
  const QString outside = rain.Trimmed("FileSpec");
  const QString keyword = kind == 127 ? QStringLiteral("PR") : QStringLiteral("PPHY");
  session.outsideFiles << outside;
  if (XtPluieFromFile(session.ui, keyword, outside, path, rainId)) return;
  QStringList lines;
  if (!core::ReadTextLines(outside, lines)) {
    throw core::OmbrevalError(core::kErrFileNotFound,
                              QStringLiteral("fichier introuvable : ") + outside);
  }
  const auto blocks = std::count_if(lines.begin(), lines.end(), StartsRainBlock);
  const bool sameName = core::GetFileNamePart(outside).toUpper() ==
                        core::GetFileNamePart(path).toUpper();
  if (blocks == 1 && !sameName) {
    WriteLines(path, lines);
    return;
  }
  session.notes << outside + QStringLiteral(" : pluie '") + rainId +
                       QStringLiteral("' introuvable, fichier ") + core::GetFileNamePart(path) +
                       QStringLiteral(" vide");
}

}  // namespace

QStringList WrittenValueFaults(const canvas::CanvasObject& object) {
  QStringList faults;
  const Tags tags(object, &faults);
  const int kind = KindCodeOf(object);
  if (network::IsModelElementKind(kind)) {
    tags.Integer("iGroup");
    ElementRecord(tags, kind);
  }
  if (kind == 4) InjectionLines(tags);
  if (kind == 101) SectionLines(tags);
  if (kind >= 104 && kind <= 107) DesignRainLines(tags, kind, QString(), [] { return QString(); });
  faults.removeDuplicates();
  return faults;
}

QStringList ReferenceFaults(const ModelNumbering& numbering, const canvas::CanvasObject& object) {
  QStringList faults;
  const Tags tags(object);
  // A count of branches that is no number is refused as a value of the element
  // (WrittenValueFaults); read here as its leading number.
  const double branches = network::TextToNumber(tags.Text("NbDer"));
  for (const char* key : ReferenceKeys(KindCodeOf(object), branches)) {
    if (key == nullptr) continue;
    const std::string_view named = tags.Text(key);
    if (network::TrimBlanks(named).empty() || numbering.ElementIndex(named) != 0) continue;
    faults << tags.Name() + QStringLiteral(" : ") + QString::fromLatin1(key) +
                  QStringLiteral(" = ") + Q(named) +
                  QStringLiteral(" ne désigne aucun élément du modèle");
  }
  return faults;
}

QStringList CheckModelData(const canvas::Canvas& canvas) {
  QStringList faults;
  const auto isControl = [](QChar c) {
    return c.unicode() < 0x20 || c.unicode() == 0x7F || (c.unicode() >= 0x80 && c.unicode() <= 0x9F);
  };
  // A text with control characters is shown with their codes, which a box cannot show as they
  // are: "<0a>" for a line feed.
  const auto shown = [&isControl](const QString& text) {
    QString out;
    for (const QChar c : text) {
      out += isControl(c) ? QStringLiteral("<%1>").arg(c.unicode(), 2, 16, QLatin1Char('0'))
                          : QString(c);
    }
    return out;
  };
  for (const auto& [handle, object] : canvas.Objects()) {
    const std::optional<std::string_view> code = object.FindTag("iName");
    if (!code.has_value()) continue;
    const Tags tags(object);
    const QString codeText = tags.Trimmed("iName");
    if (codeText.isEmpty()) continue;
    bool ok = false;
    const double value = QLocale::c().toDouble(codeText, &ok);
    if (!(ok && std::isfinite(value) && value == std::floor(value) && std::fabs(value) <= 32767.0)) {
      faults << shown(tags.Name()) + QStringLiteral(" : code de type (iName) ") +
                    shown(codeText) + QStringLiteral(" hors limites");
      continue;
    }
    const int kind = static_cast<int>(value);
    // The name the model files give the object.
    const std::string_view key = network::ModelNameTag(kind);
    if (key.empty()) continue;
    const QString name = tags.QText(key);
    if (network::HasControlCharacter(tags.Text(key))) {
      faults << QStringLiteral("Id ") + shown(tags.Trimmed("Id")) + QStringLiteral(" : ") +
                    Q(key) + QStringLiteral(" '") + shown(name) +
                    QStringLiteral("' contient un caractère de contrôle");
    }
  }
  // The links of overflows and basins name elements by label and the element list gives each
  // its label: one label on two elements would link whichever comes first.
  const auto named = [&](canvas::Handle h) {
    const Tags tags(*canvas.Find(h));
    const QString kind = Q(network::GetKindName(network::KindCodeOf(*canvas.Find(h))));
    return QStringLiteral("Id ") + shown(tags.Trimmed("Id")) +
           (kind.isEmpty() ? QString() : QStringLiteral(" (") + kind + QLatin1Char(')'));
  };
  for (const auto& [later, earlier] : network::SharedModelLabels(canvas)) {
    faults << named(later) + QStringLiteral(" : libell '") +
                  shown(Tags(*canvas.Find(later)).Trimmed("libell")) +
                  QStringLiteral("' est aussi celui de ") + named(earlier);
  }
  // A reference is read against the model's names once these hold: an element left out of the
  // model (its kind code) or a name that is no name would make each reference to it a fault of
  // its own.
  if (!faults.isEmpty()) return faults;
  const ModelNumbering numbering(canvas);
  for (const canvas::Handle h : numbering.Elements()) {
    for (const QString& fault : ReferenceFaults(numbering, *canvas.Find(h))) faults << shown(fault);
  }
  return faults;
}

QStringList ScenarioRainFaults(canvas::Canvas& canvas, const QString& scenarioId) {
  network::CurrentObjectKeeper keeper(canvas);
  const canvas::Handle scenario = network::FindElementById(canvas, 111, scenarioId.toStdString());
  if (scenario == canvas::kNoObject) return {};
  const Tags scn(ObjectOf(canvas, scenario));
  const QString owner = QStringLiteral("Scénario ") + core::TrimBlanks(scenarioId);
  QString rainId = scn.Trimmed("IdPluie");
  if (rainId.contains(QStringLiteral("parcourir"), Qt::CaseInsensitive)) rainId.clear();
  if (rainId.isEmpty()) return {owner + QStringLiteral(" : aucune pluie n'est choisie")};
  const double number = network::TextToNumber(scn.Text("iPluie"));
  const int kind = static_cast<int>(network::RoundHalfEven(std::clamp(
      std::isfinite(number) ? number : 0.0, -1.0e6, 1.0e6)));
  if (network::FindElementById(canvas, kind, rainId.toStdString()) != canvas::kNoObject) return {};
  // The kinds of rain by their names in the rain menu.
  static const std::map<int, const char*> kRainNames = {
      {103, "la pluie réelle issue des pluviomètres"},
      {104, "la pluie Caquot"},
      {105, "la pluie simple triangle"},
      {106, "la pluie double triangle"},
      {107, "le hyétogramme I(t)"},
      {108, "la pluie réelle issue de données radar"},
      {127, "la pluie réelle issue des pluviomètres (mode externe)"},
      {128, "le hyétogramme I(t) (mode externe)"}};
  const auto name = kRainNames.find(kind);
  const QString rain = name != kRainNames.end()
                           ? QString::fromUtf8(name->second) + QStringLiteral(" '") + rainId +
                                 QStringLiteral("'")
                           : QStringLiteral("la pluie '") + rainId +
                                 QStringLiteral("' de type ") + QString::number(kind);
  return {owner + QStringLiteral(" : ") + rain + QStringLiteral(" n'existe pas dans le réseau")};
}

QStringList SimpleCatchmentFaults(const canvas::Canvas& canvas) {
  QStringList faults;
  for (const auto& [handle, object] : canvas.Objects()) {
    const Tags tags(object);
    if (tags.Trimmed("iName") != QString::number(network::kind::kBVS)) continue;
    faults << tags.Trimmed("Id") + QStringLiteral(" : bassin versant simple (posé au noeud ") +
                  tags.Trimmed("sNodAm") +
                  QStringLiteral(") qu'aucun moteur ne calcule ; remplacez-le par un bassin "
                                 "versant, son routage et son exutoire");
  }
  return faults;
}

QString EngineName(const QString& name) {
  QString text = core::TrimBlanks(name).left(16);
  bool quoted = text.isEmpty();
  for (const QChar c : text) {
    if (c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char(',') ||
        c == QLatin1Char('/') || c == QLatin1Char('*') || c == QLatin1Char('\'') ||
        c == QLatin1Char('"')) {
      quoted = true;
    }
  }
  if (!quoted) return text;
  return QStringLiteral("'") + text.replace(QLatin1Char('\''), QStringLiteral("''")) +
         QStringLiteral("'");
}

QString EngineNameField(const QString& name, int width) {
  const QString value = EngineName(name);
  if (value.size() >= width) return QStringLiteral(" ") + value;
  return QString(width - value.size(), QLatin1Char(' ')) + value;
}

std::int32_t GenFicNod(ModelSession& session, const QString& path) {
  canvas::Canvas& canvas = session.canvas;
  const ModelNumbering numbering(canvas);
  const std::vector<canvas::Handle> catchments = canvas.FindAllByTag("iName", "1");
  const std::int32_t n = numbering.NodeCount();
  QStringList lines{LongToField(n, 10) +
                    LongToField(static_cast<std::int32_t>(catchments.size()), 10)};
  const auto pointLine = [&](std::int32_t number, std::int32_t link, const Tags& tags) {
    const auto [x, y] = SymbolCentre(tags.Object(), session.ctx.calibration);
    const QString name = tags.Name();
    return LongToField(number, 10) + LongToField(link, 10) +
           Column(name, QStringLiteral("X"), x, 10, 0) + Column(name, QStringLiteral("Y"), y, 10, 0) +
           EngineNameField(tags.QText("libell"), 20);
  };
  for (std::int32_t i = 1; i <= n; ++i) {
    const Tags node(ObjectOf(canvas, numbering.Nodes()[static_cast<std::size_t>(i - 1)]));
    lines << pointLine(i, node.Integer("iLink"), node);
  }
  network::CurrentObjectKeeper keeper(canvas);
  // The engines' numbering that each generation writes anew is no edit of the user's: nothing
  // for Ctrl+Z to take back, and the user's undo list stays.
  const canvas::Adjustment writtenAside(canvas);
  for (std::size_t j = 1; j <= catchments.size(); ++j) {
    const std::int32_t number = n + static_cast<std::int32_t>(j);
    canvas.SetCurrentObject(catchments[j - 1]);
    canvas.SetTag("sNodAm", std::to_string(number));
    lines << pointLine(number, 0, Tags(ObjectOf(canvas, catchments[j - 1])));
  }
  WriteLines(path, lines);
  return n;
}

bool GenFicGen(ModelSession& session, const QString& path) {
  canvas::Canvas& canvas = session.canvas;
  const QString active = session.ctx.activeScenarioId;
  canvas::Handle scenario = canvas::kNoObject;
  {
    network::CurrentObjectKeeper keeper(canvas);
    scenario = network::FindElementById(canvas, 111, active.toStdString());
  }
  // The duration and the step divide the engines' time grid: each must be a number above 0, read
  // as every number of the model is ("1,000" is no number, not 1000), and be so as the ".GEN"
  // holds it, with 2 decimals: "0.004" would be written 0.00, and a step of 2.005 written 2.01.
  const auto positive = [](const QString& text, double& value) {
    const std::optional<double> read = network::StrictNumber(text.toStdString());
    value = read.value_or(0.0);
    if (!read || !std::isfinite(value)) return false;
    const std::optional<double> written =
        network::StrictNumber(core::FormatFixed(value, 10, 2).trimmed().toStdString());
    return written == value && value > 0.0;
  };
  double duration = 0.0;
  double step = 0.0;
  QString mode;
  // Each row of the scenario's window at fault, with the value it holds.
  QStringList faults;
  if (scenario != canvas::kNoObject) {
    const Tags tags(ObjectOf(canvas, scenario));
    const auto fault = [&](const QString& row, const QString& value) {
      faults << row + QStringLiteral(" : \"") + value + QLatin1Char('"');
    };
    const QString durationText = tags.QText("CalcDuree");
    const QString stepText = tags.QText("CalcDt");
    mode = tags.QText("CalcMode");
    if (!positive(durationText, duration)) fault(kScenarioDurationRow, durationText);
    if (!positive(stepText, step)) fault(kScenarioStepRow, stepText);
    if (core::TrimBlanks(mode).isEmpty()) fault(kScenarioModeRow, mode);
  }
  if (scenario == canvas::kNoObject || !faults.isEmpty()) {
    const QString box = QStringLiteral("Le scénario ") + active +
                        QStringLiteral(" est mal paramétré.\r\n\r\n") +
                        (faults.isEmpty() ? QString()
                                          : faults.join(QStringLiteral("\r\n")) +
                                                QStringLiteral("\r\n\r\n")) +
                        QStringLiteral("Revoir 'Scénario/Paramétrage d'un scénario de simulation...'");
    session.ui.messageBox(box, QStringLiteral("Contrôle de cohérence"),
                          ui::MessageIcon::Information, ui::MessageButtons::Ok);
    session.KeepRefusal(box);
    return false;
  }
  const auto calcMode = static_cast<std::int16_t>(
      network::RoundHalfEven(network::TextToNumber(mode.left(1).toStdString())) - 1.0);
  session.ctx.calc.mode = calcMode;
  session.ctx.calc.duration = duration;
  session.ctx.calc.timeStep = step;
  WriteLines(path, {session.modelName, LongToField(calcMode, 5),
                    Column(active, QStringLiteral("CalcDuree"), duration, 10, 2),
                    Column(active, QStringLiteral("CalcDt"), step, 10, 2)});
  return true;
}

std::int32_t GenFicLi1(ModelSession& session, const QString& path) {
  const canvas::Canvas& canvas = session.canvas;
  const ModelNumbering numbering(canvas);
  References refs(session, numbering);
  const auto count = static_cast<std::int32_t>(numbering.Elements().size());
  QStringList lines{LongToField(count, 5)};
  std::int32_t index = 0;
  for (const canvas::Handle h : numbering.Elements()) {
    ++index;
    const Tags tags(ObjectOf(canvas, h));
    const int kind = KindCodeOf(tags.Object());
    // Every kind goes by its label, the name its dialog edits and the result views look for.
    const QString name = tags.Trimmed("libell");
    std::int32_t upstream = 0;
    std::int32_t downstream = 0;
    std::array<std::int32_t, 4> ref{};
    switch (kind) {
      case 1:
        // The node number the node file has just written there; a simple nodal catchment's
        // holds its node's name, which reads 0 (no engine computes it: the run refuses it).
        upstream = network::TextToLong(tags.Text("sNodAm"));
        break;
      case 2: {
        // A reach leaving a catchment starts at the catchment's own node number.
        const canvas::CanvasObject* start = canvas.Find(tags.Object().ends[0]);
        const std::optional<std::string_view> startKind =
            start == nullptr ? std::nullopt : start->FindTag("iName");
        if (startKind.has_value() && *startKind == "1") {
          upstream = network::TextToLong(Tags(*start).Text("sNodAm"));
        } else {
          upstream = refs.Node(tags, name, "sNodAm");
        }
        downstream = refs.Node(tags, name, "sNodAv");
        break;
      }
      case 3:
      case 4:
      case 14:
      case 16:
      case 21:
        upstream = refs.Node(tags, name, "sNodAm");
        break;
      case 5:
      case 6:
      case 7:
      case 13:
        upstream = refs.Node(tags, name, "sNodAm");
        downstream = refs.Node(tags, name, "sNodAv");
        break;
      case 8:
      case 9:
      case 10:
      case 11: {
        upstream = refs.Node(tags, name, "sNodAm");
        const std::array<const char*, 4> keys =
            ReferenceKeys(kind, kind <= 9 ? tags.Number("NbDer") : 0.0);
        for (std::size_t k = 0; k < keys.size(); ++k) {
          if (keys[k] != nullptr) ref[k] = refs.Element(tags, name, keys[k]);
        }
        break;
      }
      default:
        break;
    }
    lines << ElementLine(index, name, tags.Integer("iGroup"), kind == 16 ? 12 : kind, upstream,
                         downstream, ref);
  }
  WriteLines(path, lines);
  return count;
}

std::int32_t GenFicLi2(ModelSession& session, const QString& path) {
  const std::vector<canvas::Handle> elements = ModelElements(session.canvas);
  QByteArray bytes;
  bytes.reserve(static_cast<qsizetype>(elements.size()) * kRecordBytes);
  for (const canvas::Handle h : elements) {
    const Tags tags(ObjectOf(session.canvas, h));
    bytes += ElementRecord(tags, KindCodeOf(tags.Object()));
  }
  WriteBytes(path, bytes);
  return static_cast<std::int32_t>(elements.size());
}

std::int32_t GenFicBrn(ModelSession& session, const QString& path) {
  const std::vector<canvas::Handle> reaches = session.canvas.FindAllByTag("iName", "100");
  QStringList lines{LongToField(static_cast<std::int32_t>(reaches.size()), 5)};
  for (const canvas::Handle h : reaches) {
    const Tags tags(ObjectOf(session.canvas, h));
    QString line = AlignText(tags.QText("Id"), 10, 2);
    const std::int32_t collectors = CheckedCount(tags, "NbColl");
    for (std::int32_t j = 1; j <= collectors; ++j) {
      line += AlignText(tags.QText(Numbered("IdColl", j)), 10, 2);
    }
    lines << line;
  }
  WriteLines(path, lines);
  return static_cast<std::int32_t>(reaches.size());
}

std::int32_t GenFicSec(ModelSession& session, const QString& path) {
  const std::vector<canvas::Handle> sections = session.canvas.FindAllByTag("iName", "101");
  QStringList lines;
  for (const canvas::Handle h : sections) lines << SectionLines(Tags(ObjectOf(session.canvas, h)));
  WriteLines(path, lines);
  return static_cast<std::int32_t>(sections.size());
}

std::int32_t GenFicApp(ModelSession& session, const QString& path) {
  const std::vector<canvas::Handle> injections = session.canvas.FindAllByTag("iName", "4");
  QStringList lines;
  for (const canvas::Handle h : injections) lines << InjectionLines(Tags(ObjectOf(session.canvas, h)));
  WriteLines(path, lines);
  return static_cast<std::int32_t>(injections.size());
}

int GenFicPlu(ModelSession& session, const QString& path) {
  canvas::Canvas& canvas = session.canvas;
  network::CurrentObjectKeeper keeper(canvas);
  const canvas::Handle scenario =
      network::FindElementById(canvas, 111, session.ctx.activeScenarioId.toStdString());
  if (scenario == canvas::kNoObject) {
    const QString box = QStringLiteral("scenario de pluie non trouvé !");
    session.ui.plain(box);
    session.KeepRefusal(box);
    return 0;
  }
  const Tags scn(ObjectOf(canvas, scenario));
  QString rainId = scn.Trimmed("IdPluie");
  // The parameter window stores "Parcourir..." while no rain is chosen.
  if (rainId.contains(QStringLiteral("parcourir"), Qt::CaseInsensitive)) rainId.clear();
  const int kind = static_cast<int>(network::RoundHalfEven(std::clamp(scn.Number("iPluie"), -1.0e6, 1.0e6)));
  const canvas::Handle record =
      rainId.isEmpty() ? canvas::kNoObject
                       : network::FindElementById(canvas, kind, rainId.toStdString());
  const QString name = QStringLiteral("'") + (rainId.isEmpty() ? QStringLiteral("Toto") : rainId) +
                       QStringLiteral("'");

  WriteLines(session.FilePath(QStringLiteral(".Scn")), {scn.QText("Id"), scn.QText("Design")});

  QStringList lines;
  if (record != canvas::kNoObject) {
    const Tags rain(ObjectOf(canvas, record));
    switch (kind) {
      case 103:
        GaugeBlock(session, rain, lines);
        if (!lines.isEmpty()) lines.prepend(QStringLiteral("PR     ") + name);
        break;
      case 104:
      case 105:
      case 106:
      case 107:
        lines = DesignRainLines(rain, kind, name, [&session] { return ActionZoneLine(session); });
        break;
      case 108:
        lines << QStringLiteral("PRAD    ") + name << rain.Trimmed("CrbFile") << rain.Trimmed("PrfFile");
        break;
      case 127:
      case 128:
        WriteLines(path, {});
        OutsideRain(session, rain, kind, rainId, path);
        return 1;
      default:
        break;
    }
  }
  WriteLines(path, lines);
  return 1;
}

bool XtPluieFromFile(ui::UserInterface& ui, const QString& keyword, const QString& outsideFile,
                     const QString& pluPath, const QString& rainId) {
  core::TextLineReader in;
  if (!in.open(outsideFile)) {
    throw core::OmbrevalError(core::kErrFileNotFound,
                              QStringLiteral("fichier introuvable : ") + outsideFile);
  }
  const QString wanted = keyword.toUpper();
  const QString id = rainId.toUpper();
  while (!in.atEnd()) {
    const QString line = core::TrimBlanks(in.readLine());
    QStringList fields;
    if (core::SplitFields(ui, line, fields) < 2 || fields[0].toUpper() != wanted) continue;
    std::int16_t position = 0;
    if (core::TrimBlanks(core::GetLineComment(fields[1], position)).toUpper() != id) continue;
    QStringList block{line};
    while (!in.atEnd()) {
      const QString next = in.readLine();
      if (StartsRainBlock(next)) break;
      block << next;
    }
    WriteLines(pluPath, block);
    return true;
  }
  return false;
}

ActionZone GetRayonXYus(const canvas::Canvas& canvas, const core::ProgramContext& ctx) {
  for (const auto& [handle, object] : canvas.Objects()) {
    const std::optional<std::string_view> code = object.FindTag("iName");
    if (!code || *code != "17") continue;
    const Tags tags(object);
    const std::int32_t x = DrawingUnit(tags.Number("Xlog"));
    const std::int32_t y = DrawingUnit(tags.Number("Ylog"));
    return {network::XlogToXus(ctx.calibration, x, y), network::YlogToYus(ctx.calibration, x, y),
            tags.Number("Rayon")};
  }
  const std::int32_t x = DrawingUnit(ctx.view.drawExtentX / 2.0);
  const std::int32_t y = DrawingUnit(ctx.view.drawExtentY / 2.0);
  return {network::XlogToXus(ctx.calibration, x, y), network::YlogToYus(ctx.calibration, x, y),
          kNoActionRadius};
}

double GaugeEventMode(const canvas::CanvasObject& record) {
  // The recap reads it too: the leading number of the tag, a mode that is no number being no
  // mode of the engine's (GaugeMode writes 0 for it).
  const Tags tags(record);
  if (!tags.Trimmed("iModePluie").isEmpty()) return network::TextToNumber(tags.Text("iModePluie"));
  if (!tags.Trimmed("iMode").isEmpty()) return network::TextToNumber(tags.Text("iMode")) + 1.0;
  return 0.0;
}

std::int32_t DrawingUnit(double value) {
  return static_cast<std::int32_t>(
      std::clamp(network::RoundHalfEven(value), -2147483648.0, 2147483647.0));
}

QString Fixed(double value, int width, int decimals) {
  // Rounded as the cells show the value and the element file gets it (network::FixedText).
  const double rounded = std::isfinite(value) && decimals >= 0
                             ? network::TextToNumber(network::RoundedText(value, decimals))
                             : value;
  return core::FormatFixed(rounded, static_cast<std::int16_t>(width),
                           static_cast<std::int16_t>(decimals));
}

std::string Numbered(std::string_view stem, int k) { return std::string(stem) + std::to_string(k); }

}  // namespace ombreval::model
