/*
 * Picks axis steps from descending threshold ladders, writes labels through digit masks, and snaps
 * scale limits onto grid runs. The range and Y-maximum functions read two columns of one shared
 * table; the X function reads its own table of absolute values. Each returns a step with its
 * subdivision count as text. MstNumFormat chooses a mask from the decimals in a step's text, and
 * FormatMask writes a value with such a mask. Both limit-rounding functions search a grid run,
 * from + k * step, through FirstOnRun.
 */
#include "curves/AxisSteps.h"

#include "network/number_text.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <optional>

namespace ombreval::curves {

namespace {

// Thresholds descend down each table; the first one a value passes strictly picks the band.
struct Band {
  double above;  // the band holds the values above this threshold (and up to the previous one)
  double step;
  int subdivisions;
};

// Step ladder of the range (MstNiceStep) and of the Y maximum (MstStepForY): both columns share
// the thresholds; they differ between 0.005 and 10.
struct DoubleBand {
  double above;
  double niceStep;
  int niceSubdivisions;
  double yStep;
  int ySubdivisions;
};

// Positive thresholds come first, then negative ones. A value from -20 up to 0.005 passes -20 and
// gets 1, "2". A value of -25 first passes -30 and gets 1, "5".
constexpr std::array<DoubleBand, 37> kLadderA{{
    {1000000, 5000, 2, 5000, 2},  {500000, 4000, 5, 4000, 5},   {100000, 2000, 5, 2000, 5},
    {50000, 1000, 5, 1000, 5},    {20000, 1000, 2, 1000, 2},    {8000, 200, 5, 200, 5},
    {4000, 100, 5, 100, 5},       {2000, 100, 2, 100, 2},       {800, 50, 2, 50, 2},
    {400, 10, 5, 10, 5},          {200, 10, 2, 10, 2},          {100, 5, 2, 5, 2},
    {50, 2, 5, 2, 5},             {30, 1, 5, 1, 5},             {20, 1, 2, 1, 2},
    {10, 0.5, 2, 0.5, 2},         {5, 0.5, 2, 0.2, 5},          {1, 0.1, 2, 0.2, 5},
    {0.5, 0.01, 5, 0.05, 2},      {0.09, 0.01, 2, 0.02, 5},     {0.01, 1, 2, 0.002, 5},
    {0.005, 1, 2, 0.001, 5},      {-20, 1, 2, 1, 2},            {-30, 1, 5, 1, 5},
    {-50, 2, 5, 2, 5},            {-100, 5, 2, 5, 2},           {-200, 10, 2, 10, 2},
    {-400, 10, 5, 10, 5},         {-800, 50, 2, 50, 2},         {-2000, 100, 2, 100, 2},
    {-4000, 100, 5, 100, 5},      {-10000, 200, 5, 200, 5},     {-20000, 1000, 2, 1000, 2},
    {-50000, 1000, 5, 1000, 5},   {-100000, 2000, 5, 2000, 5},  {-500000, 4000, 5, 4000, 5},
    {-1000000, 5000, 2, 5000, 2},
}};

// Searched with |xMax|; anything at or below 0.1 falls through to 0.001, "5".
constexpr std::array<Band, 16> kLadderX{{
    {80000, 2000, 10}, {50000, 1000, 5}, {20000, 500, 4}, {10000, 500, 2},
    {8000, 200, 5},    {4000, 100, 5},   {2000, 50, 4},   {800, 50, 2},
    {300, 10, 5},      {200, 10, 2},     {50, 5, 2},      {20, 1, 1},
    {5, 0.5, 2},       {1, 0.1, 5},      {0.5, 0.01, 5},  {0.1, 0.01, 1},
}};

StepChoice Choice(double step, int subdivisions) {
  // The subdivision count travels as decimal text.
  return {step, QString::number(subdivisions)};
}

// A value equal to a threshold drops a band: 10 is not above 10, so it passes 5 and gets 0.5, "2"
// in the range column or 0.2, "5" in the Y column.
StepChoice LadderA(double v, bool yColumn) {
  for (const DoubleBand& b : kLadderA) {
    if (v > b.above) {
      return yColumn ? Choice(b.yStep, b.ySubdivisions) : Choice(b.niceStep, b.niceSubdivisions);
    }
  }
  // An empty extent, -9999999999 - 999999999, falls through to here.
  return Choice(0.5, 2);  // at or below -1000000
}

// The first value from + k step of the run (up to `to`) that passes the test.
template <typename Test>
std::optional<double> FirstOnRun(double from, double to, double step, Test test) {
  if (step == 0.0) return std::nullopt;
  for (long k = 0;; ++k) {
    // Each grid value is computed from k rather than summed step by step, so errors do not build
    // up along the run.
    const double g = from + static_cast<double>(k) * step;
    if (step > 0 ? g > to : g < to) return std::nullopt;
    if (test(g)) return g;
  }
}

}  // namespace

StepChoice MstNiceStep(double vMin, double vMax) { return LadderA(vMax - vMin, false); }

StepChoice MstStepForY(double yMax) { return LadderA(yMax, true); }

StepChoice MstStepForX(double xMax) {
  // -600 is read as 600: step 10, "5".
  const double v = std::fabs(xMax);
  for (const Band& b : kLadderX) {
    if (v > b.above) return Choice(b.step, b.subdivisions);
  }
  return Choice(0.001, 5);
}

QString MstNumFormat(const QString& stepText) {
  const qsizetype point = stepText.indexOf(u'.');
  // Counts the characters after the first point: "0.0001" has 4, which takes the default mask with
  // no decimals, and ".002" has 3.
  const qsizetype decimals = point < 0 ? 0 : stepText.size() - point - 1;
  switch (decimals) {
    case 1: return QStringLiteral("#######0.0");
    case 2: return QStringLiteral("######0.00");
    case 3: return QStringLiteral("#####0.000");
    default: return QStringLiteral("#########0");
  }
}

QString StepText(double step) { return QString::fromStdString(network::DoubleToText(step)); }

// Decimals are the mask digits after the point; integerDigits counts only the compulsory "0"s
// before it. "######0.00" gives 2 and 1.
QString FormatMask(double value, const QString& mask) {
  const qsizetype point = mask.indexOf(u'.');
  int decimals = 0;
  int integerDigits = 0;
  for (qsizetype i = 0; i < mask.size(); ++i) {
    const QChar c = mask[i];
    if (c != u'0' && c != u'#') continue;
    if (point >= 0 && i > point) {
      ++decimals;
    } else if (c == u'0') {
      ++integerDigits;
    }
  }
  // Infinite or NaN values are written as QString::number writes them, ignoring the mask.
  if (!std::isfinite(value)) return QString::number(value);
  // Half away from zero on the decimal text of 15 significant digits, as labels are read.
  const double scale = std::pow(10.0, decimals);
  // Rounds the value as its 15-significant-digit text reads, after scaling by 10 to the decimals.
  // 2.005 with two decimals becomes 201, written "2.01".
  double rounded = std::round(std::stod(QString::number(value, 'g', 15).toStdString()) * scale);
  // -1e-12 at two decimals rounds to -0; it is made +0 so the sign test below does not add a
  // minus.
  if (rounded == 0.0) rounded = 0.0;  // no "-0.00"
  const bool negative = rounded < 0;
  const double magnitude = std::fabs(rounded);
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.0f", magnitude);
  QString digits = QString::fromLatin1(buffer);
  while (digits.size() < decimals + 1) digits.prepend(u'0');
  QString integerPart = digits.left(digits.size() - decimals);
  const QString fraction = digits.right(decimals);
  // Leading zeros beyond the compulsory ones go; "#0" keeps one digit.
  while (integerPart.size() > 1 && integerPart.startsWith(u'0') &&
         integerPart.size() > integerDigits) {
    integerPart.remove(0, 1);
  }
  // With no compulsory integer digit, a lone zero goes: 0.25 under "#.00" gives ".25".
  if (integerDigits == 0 && integerPart == QStringLiteral("0")) integerPart.clear();
  while (integerPart.size() < integerDigits) integerPart.prepend(u'0');
  QString text = integerPart;
  if (decimals > 0) text += u'.' + fraction;
  if (negative) text.prepend(u'-');
  return text;
}

// Traced with step 5 on run 0 to 100 and inputs 12.3 and 47.2. The minimum's first grid value
// above 12.31 is 15, so the minimum becomes 10. The maximum's first grid value above 47.19 is 50,
// so xMax is 50 and yMax is 55. Then 5.01 < 10, so yMin drops to 5.
void MstRoundLimits(std::int16_t step, std::int32_t xFrom, std::int32_t xTo, std::int32_t yFrom,
                    std::int32_t yTo, double& xMin, double& xMax, double& yMin, double& yMax) {
  const double s = step;
  // The searches read these copies, so each one compares with the limit as passed in, not with a
  // limit already rewritten.
  const double xMinOld = xMin;
  const double xMaxOld = xMax;
  const double yMinOld = yMin;
  const double yMaxOld = yMax;
  if (auto g = FirstOnRun(xFrom, xTo, s, [&](double v) { return v - 0.01 > xMinOld; })) {
    xMin = *g - s;
  }
  if (auto g = FirstOnRun(xFrom, xTo, s, [&](double v) { return v + 0.01 > xMaxOld; })) {
    xMax = *g;
  }
  if (auto g = FirstOnRun(yFrom, yTo, s, [&](double v) { return v - 0.01 > yMinOld; })) {
    yMin = *g - s;
  }
  if (auto g = FirstOnRun(yFrom, yTo, s, [&](double v) { return v + 0.01 > yMaxOld; })) {
    yMax = *g + s;
  }
  // Applies only once yMin is above step + 0.01, so a minimum at or near 0 never goes below it.
  if (s + 0.01 < yMin) yMin -= s;
}

// Traced with step 2: yMin 45.3 finds 46, then drops to 44, and yMax 51.2 lands on 52. A yMin of
// 1200 finds no value on the run, which ends at 1000, so it stays 1200 and then drops to 1198.
void MstRoundLimitsProf(std::int16_t step, double& xMin, double& xMax, double& yMin,
                        double& yMax) {
  const double s = step;
  const double xMinOld = xMin;
  const double xMaxOld = xMax;
  const double yMinOld = yMin;
  const double yMaxOld = yMax;
  if (auto g = FirstOnRun(-100, 1000, s, [&](double v) { return v - 0.01 > xMinOld; })) {
    xMin = *g - s;
  }
  if (auto g = FirstOnRun(-100, 1000, s, [&](double v) { return v + 0.01 > xMaxOld; })) {
    xMax = *g;
  }
  if (auto g = FirstOnRun(-100, 1000, s, [&](double v) { return v - 0.01 > yMinOld; })) {
    yMin = *g;
  }
  if (auto g = FirstOnRun(-100, 1000, s, [&](double v) { return v + 0.01 > yMaxOld; })) {
    yMax = *g;
  }
  if (s + 0.01 < yMin) yMin -= s;
}

}  // namespace ombreval::curves
