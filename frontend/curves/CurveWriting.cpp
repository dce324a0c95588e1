/*
 * Moves curve points between an object's point tags on the canvas and curve files, and formats the
 * fixed-width value fields those files hold. The named XY, XYZ and XYZT entry points pass a column
 * count (2, 3 or 4) to TagsToFile or FileToTags. Writing builds one CurveBlock and hands it to
 * WriteCurveFile, which formats every line through CurveFileLines, and each field through
 * CurveValueText, before the file is touched. CurveValueRefusal runs a typed value through the
 * same formatting to tell whether the file would keep it unchanged.
 */
#include "curves/CurveWriting.h"

#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "curves/CurveFiles.h"
#include "network/CountTags.h"
#include "network/field_decimals.h"
#include "network/number_text.h"
#include "platform/grid/TypedNumber.h"
#include "platform/ui/UserInterface.h"

#include <cmath>
#include <string>

namespace ombreval::curves {

namespace {

constexpr int kFieldWidth = 10;
constexpr int kDecimals = kCurveDecimals;
constexpr char kLetters[4] = {'X', 'Y', 'Z', 'T'};

// Column 0 to 3 picks the letter; column 2 of point 7 gives "Z7".
std::string TagKey(int column, int point) {
  return std::string(1, kLetters[column]) + std::to_string(point);
}

// The tag text is trimmed before conversion, so the padded field text that FileToTags stores reads
// back as its number.
double TagNumber(const canvas::Canvas& canvas, const std::string& key) {
  return network::TextToNumber(QString::fromStdString(canvas.Tag(key)).trimmed().toStdString());
}

bool TagsToFile(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                const QString& file, const QString& name, int columns) {
  // Made current first because the canvas Tag calls below take no handle.
  canvas.SetCurrentObject(handle);
  // No count, or one its tags cannot fill: the first hundred points that have an X.
  int n = network::ReadCountTag(*canvas.Find(handle), "NbPt").count;
  if (n <= 0) n = 100;
  CurveBlock curve{name, columns, {}};
  // A point skipped for an empty X is not counted in the file, so a failing row counts only kept
  // points: with X2 empty, tag point 3 is row 2.
  for (int i = 1; i <= n; ++i) {
    if (QString::fromStdString(canvas.Tag(TagKey(0, i))).trimmed().isEmpty()) continue;
    CurvePoint p{};
    for (int c = 0; c < columns; ++c) p[static_cast<std::size_t>(c)] = TagNumber(canvas, TagKey(c, i));
    curve.points.push_back(p);
  }
  // bad stays 0 when every value fit and only the file write failed, which picks the second
  // message.
  int bad = 0;
  if (WriteCurveFile(file, {curve}, bad)) return true;
  ui.information(bad > 0 ? CurveRowRefusal(bad) : QStringLiteral("Ecriture impossible : ") + file);
  return false;
}

int FileToTags(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
               const QString& file, const QString& name, int columns) {
  // Any column count other than 2 or 3 reads all four columns.
  std::vector<double> v[4];
  std::int32_t n = 0;
  std::int16_t status = kCurveNotFound;
  if (columns == 2) {
    ReadCrbXY(ui, file, name, v[0], v[1], n, status);
  } else if (columns == 3) {
    ReadCrbXYZ(ui, file, name, v[0], v[1], v[2], n, status);
  } else {
    ReadCrbXYZT(ui, file, name, v[0], v[1], v[2], v[3], n, status);
  }
  // Any status but found counts as no points, so NbPt becomes 0 and no point tag is written.
  if (status != kCurveFound) n = 0;
  canvas.SetCurrentObject(handle);
  canvas.SetTag("NbPt", std::to_string(n));
  for (int i = 1; i <= n; ++i) {
    for (int c = 0; c < columns; ++c) {
      const std::vector<double>& values = v[c];
      // The readers' vectors are used from index 1, matching the point numbers; an index past a
      // vector's end writes 0.
      const double value = static_cast<std::size_t>(i) < values.size() ? values[static_cast<std::size_t>(i)] : 0.0;
      QString text;
      // A value too wide still stores the 3-decimal text CurveValueText leaves.
      CurveValueText(value, text);
      canvas.SetTag(TagKey(c, i), text.toStdString());
    }
  }
  return n;
}

bool Increasing(ui::UserInterface& ui, const QString& file, const QString& name, bool onY) {
  std::vector<double> x;
  std::vector<double> y;
  std::int32_t n = 0;
  std::int16_t status = kCurveNotFound;
  ReadCrbXY(ui, file, name, x, y, n, status);
  // A curve that cannot be read is not reported as decreasing.
  if (status != kCurveFound) return true;
  const std::vector<double>& values = onY ? y : x;
  // Each point from 2 is compared with the one before, within both n and the vector's size; the
  // first drop returns false.
  for (std::int32_t i = 2; i <= n && static_cast<std::size_t>(i) < values.size(); ++i) {
    if (values[static_cast<std::size_t>(i)] < values[static_cast<std::size_t>(i) - 1]) return false;
  }
  return true;
}

}  // namespace

bool CurveValueText(double value, QString& text) {
  // Rounded as a cell shows the value and the engines' element file gets it (network::FixedText),
  // then laid out in the field: the curve editor opened on an element's table shows what the
  // element's window shows.
  const auto field = [value](int decimals) {
    const double rounded =
        std::isfinite(value) ? network::TextToNumber(network::RoundedText(value, decimals)) : value;
    return core::FormatFixed(rounded, kFieldWidth, static_cast<std::int16_t>(decimals));
  };
  // Tries 3, 2, 1, then 0 decimals and keeps the first text of at most 10 characters: 1234567.891
  // takes 11 characters at 3 decimals, so "1234567.89" at 2 is kept.
  for (int decimals = kDecimals; decimals >= 0; --decimals) {
    text = field(decimals);
    if (text.size() <= kFieldWidth) return true;
  }
  text = field(kDecimals);
  return false;
}

QString CurveValueRefusal(const QString& typed) {
  const QString why = grid::TypedNumberRefusal(typed, -HUGE_VAL, HUGE_VAL, -1);
  if (!why.isEmpty()) return why;
  const double value = *grid::WholeTypedNumber(typed);
  QString field;
  const bool fits = CurveValueText(value, field);
  // Accepted only when the field reads back exactly as the typed number, so any decimal the field
  // drops refuses it.
  if (fits && network::StrictNumber(field.trimmed().toStdString()) == value) return {};
  const QString given = typed.trimmed();
  if (!fits) {
    return given + QStringLiteral(" : trop long pour le fichier de courbe, qui en garde ") +
           QString::number(kFieldWidth) + QStringLiteral(" caractères");
  }
  // Counts the characters after the point: "1234567.89" has it at index 7 of 10, so 10 - 7 - 1 =
  // 2.
  const int kept = static_cast<int>(field.size() - field.indexOf(QLatin1Char('.')) - 1);
  return given + QStringLiteral(" : trop de décimales, le fichier de courbe en garde ") +
         QString::number(field.contains(QLatin1Char('.')) ? kept : 0);
}

bool CurveFileLines(const std::vector<CurveBlock>& curves, QStringList& lines, int& badPoint,
                    QString* badCurve) {
  // On failure the lines built so far stay in the list.
  lines.clear();
  badPoint = 0;
  for (const CurveBlock& curve : curves) {
    lines << QLatin1Char('\'') + curve.name + QLatin1Char('\'');
    int index = 0;
    for (const CurvePoint& p : curve.points) {
      ++index;
      QString line;
      for (int c = 0; c < curve.columns; ++c) {
        QString field;
        if (!CurveValueText(p[static_cast<std::size_t>(c)], field)) {
          // Counted from 1 within the failing curve, not as a line of the file, which also holds
          // one header line per curve.
          badPoint = index;
          if (badCurve != nullptr) *badCurve = curve.name;
          return false;
        }
        line += field;
      }
      lines << line;
    }
  }
  return true;
}

bool WriteCurveFile(const QString& path, const std::vector<CurveBlock>& curves, int& badPoint) {
  QStringList lines;
  // Every line is formatted before the file is opened, so a value too wide leaves the file as it
  // was.
  if (!CurveFileLines(curves, lines, badPoint)) return false;
  return core::WriteTextFile(path, lines);
}

QString CurveRowRefusal(int row) {
  return QStringLiteral("Valeur trop longue pour le fichier de courbe : revoir ligne ") +
         QString::number(row);
}

bool XYTags2CrbxFile(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                     const QString& file, const QString& name) {
  // Each wrapper fixes the column count: 2 for XY, 4 for XYZT, 3 for XYZ.
  return TagsToFile(ui, canvas, handle, file, name, 2);
}
bool XYZTTags2CrbxFile(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                       const QString& file, const QString& name) {
  return TagsToFile(ui, canvas, handle, file, name, 4);
}
bool XYZTags2CrbxFile(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                      const QString& file, const QString& name) {
  return TagsToFile(ui, canvas, handle, file, name, 3);
}
int CrbxFile2TagsXY(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                    const QString& file, const QString& name) {
  return FileToTags(ui, canvas, handle, file, name, 2);
}
int CrbxFile2TagsXYZT(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                      const QString& file, const QString& name) {
  return FileToTags(ui, canvas, handle, file, name, 4);
}
int CrbxFile2TagsXYZ(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                     const QString& file, const QString& name) {
  return FileToTags(ui, canvas, handle, file, name, 3);
}

bool XestCroissant(ui::UserInterface& ui, const QString& file, const QString& name) {
  return Increasing(ui, file, name, false);
}
bool YestCroissant(ui::UserInterface& ui, const QString& file, const QString& name) {
  return Increasing(ui, file, name, true);
}

}  // namespace ombreval::curves
