#include "curves/CurveFiles.h"

#include "core/files/PathUtilities.h"
#include "core/files/TextFiles.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <algorithm>
#include <array>

namespace ombreval::curves {

namespace {

bool IsBlank(const QString& line) {
  return std::all_of(line.begin(), line.end(), [](QChar c) { return c == u' '; });
}

// Grows `values` so that index `i` exists, keeping the earlier values.
void Store(std::vector<double>& values, std::size_t i, double value) {
  if (values.size() <= i) values.resize(i + 1, 0.0);
  values[i] = value;
}

struct CurvePoints {
  std::vector<std::array<double, 4>> points;  // X, Y, Z, T as read; Y without the base
  double base = 0.0;
};

// Finds the curve of that name and reads its data lines; false when no header matches.
bool ReadNamedCurve(core::TextLineReader& file, const QString& curveName, CurvePoints& curve) {
  const QString wanted = curveName.trimmed();
  while (!file.atEnd()) {
    const QString line = file.readLine();
    if (!IsCurveHeader(line)) continue;
    if (CurveHeaderName(line).compare(wanted, Qt::CaseInsensitive) != 0) continue;
    bool first = true;
    while (!file.atEnd()) {
      const QString data = file.readLine();
      if (IsCurveHeader(data)) break;
      if (IsBlank(data)) continue;
      if (first) {
        curve.base = CurveField(data, 3);
        first = false;
      }
      curve.points.push_back(
          {CurveField(data, 1), CurveField(data, 2), CurveField(data, 3), CurveField(data, 4)});
    }
    return true;
  }
  return false;
}

// Opens a curve file; a missing or unreadable one is named in a box, `advice` after its name.
bool OpenCurveFile(ui::UserInterface& ui, const QString& curveFile, core::TextLineReader& file,
                   const QString& advice = QString()) {
  if (core::FileExists(curveFile) && file.open(curveFile)) return true;
  ui.messageBox(QStringLiteral("Fichier ") + curveFile + QStringLiteral(" introuvable!") + advice,
                ui::kProgramTitle, ui::MessageIcon::None, ui::MessageButtons::Ok);
  return false;
}

// The curve of that name in a curve file, for the readers that fill the callers' arrays: false
// when the file is missing (its box, then the program's advice to save and quit; `status` left
// as it was) or holds no such curve (`status` kCurveNotFound).
bool ReadCurveOfFile(ui::UserInterface& ui, const QString& curveFile, const QString& curveName,
                     CurvePoints& curve, std::int16_t& status) {
  core::TextLineReader file;
  if (!OpenCurveFile(ui, curveFile, file,
                     QStringLiteral("\nEnregistrer les données et Quitter le programme!"))) {
    return false;
  }
  if (ReadNamedCurve(file, curveName, curve)) return true;
  status = kCurveNotFound;
  return false;
}

}  // namespace

void CrbMinMax(ui::UserInterface& ui, const QString& curveFile, double& xMin, double& xMax,
               double& yMin, double& yMax) {
  core::TextLineReader file;
  if (!OpenCurveFile(ui, curveFile, file)) return;
  xMin = 999999999.0;
  yMin = 999999999.0;
  xMax = -9999999999.0;
  yMax = -9999999999.0;
  double base = 0.0;
  bool first = true;
  while (!file.atEnd()) {
    const QString line = file.readLine();
    if (IsCurveHeader(line)) {
      base = 0.0;
      first = true;
      continue;
    }
    if (IsBlank(line)) continue;
    if (first) {
      base = CurveField(line, 3);
      first = false;
    }
    const double x = CurveField(line, 1);
    const double y = CurveField(line, 2) + base;
    xMin = std::min(xMin, x);
    xMax = std::max(xMax, x);
    yMin = std::min(yMin, y);
    yMax = std::max(yMax, y);
  }
}

void ReadCrbXY(ui::UserInterface& ui, const QString& curveFile, const QString& curveName,
               std::vector<double>& xValues, std::vector<double>& yValues,
               std::int32_t& pointCount, std::int16_t& status) {
  xValues.assign(1, 0.0);
  yValues.assign(1, 0.0);
  CurvePoints curve;
  if (!ReadCurveOfFile(ui, curveFile, curveName, curve, status)) return;
  const std::size_t n = curve.points.size();
  xValues.assign(n + 1, 0.0);
  yValues.assign(n + 1, 0.0);
  for (std::size_t i = 0; i < n; ++i) {
    xValues[i + 1] = curve.points[i][0];
    yValues[i + 1] = curve.points[i][1] + curve.base;
  }
  pointCount = static_cast<std::int32_t>(n);
  status = kCurveFound;
}

namespace {

void ReadMany(ui::UserInterface& ui, const QString& curveFile, const QString& curveName,
              std::vector<double>& xValues, std::vector<double>& yValues,
              std::vector<std::vector<double>*> extra, std::int32_t& pointCount,
              std::int16_t& status, std::int32_t pointBufferSize) {
  if (xValues.size() < 2) {
    const auto size = static_cast<std::size_t>(std::max(pointBufferSize, 0)) + 1;
    xValues.assign(size, 0.0);
    yValues.assign(size, 0.0);
    for (auto* values : extra) values->assign(size, 0.0);
  }
  CurvePoints curve;
  if (!ReadCurveOfFile(ui, curveFile, curveName, curve, status)) return;
  const std::size_t n = curve.points.size();
  for (std::size_t i = 0; i < n; ++i) {
    Store(xValues, i + 1, curve.points[i][0]);
    Store(yValues, i + 1, curve.points[i][1]);
    for (std::size_t k = 0; k < extra.size(); ++k) {
      // Z and T keep the size the caller gave them.
      if (i + 1 < extra[k]->size()) (*extra[k])[i + 1] = curve.points[i][2 + k];
    }
  }
  xValues.resize(n + 1);
  yValues.resize(n + 1);
  pointCount = static_cast<std::int32_t>(n);
  status = kCurveFound;
}

}  // namespace

void ReadCrbXYZ(ui::UserInterface& ui, const QString& curveFile, const QString& curveName,
                std::vector<double>& xValues, std::vector<double>& yValues,
                std::vector<double>& zValues, std::int32_t& pointCount, std::int16_t& status,
                std::int32_t pointBufferSize) {
  ReadMany(ui, curveFile, curveName, xValues, yValues, {&zValues}, pointCount, status,
           pointBufferSize);
}

void ReadCrbXYZT(ui::UserInterface& ui, const QString& curveFile, const QString& curveName,
                 std::vector<double>& xValues, std::vector<double>& yValues,
                 std::vector<double>& zValues, std::vector<double>& tValues,
                 std::int32_t& pointCount, std::int16_t& status, std::int32_t pointBufferSize) {
  ReadMany(ui, curveFile, curveName, xValues, yValues, {&zValues, &tValues}, pointCount, status,
           pointBufferSize);
}

}  // namespace ombreval::curves
