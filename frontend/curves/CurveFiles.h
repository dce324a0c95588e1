#pragma once
// Reading curve files (".crb", and the engines' ".deb", ".hys", ".hye", ".lim" ...): blocks of
// fixed-width point lines, each block headed by a line holding its name between apostrophes.
//
// Curve lines are read one way in the whole front end: the page interpreter, the curve editor,
// the dialogs' point tables and the grid's curve loaders take a line through `IsCurveHeader`,
// `CurveHeaderName` and `CurveField` below, and nothing else. A loader that fills a grid from a
// curve file must use these too, so that a file reads the same wherever it is shown.
//
// The line: a line holding an apostrophe is a header; any other line is a data line of the
// curve opened last, in fields of 10 characters (1-10 X, 11-20 Y, 21-30 Z or the base value,
// 31-40 T). A field reads leniently: blanks anywhere are ignored, the number stops at the first
// character that cannot continue it, an empty or non-numeric field reads 0. Lines end at CR LF,
// LF or CR; a last line without an end counts.

#include "core/text/CurveLine.h"

#include <QString>

#include <cstdint>
#include <vector>

namespace ombreval::ui {
class UserInterface;
}

namespace ombreval::curves {

// The line reader (core/text/CurveLine.h), under the names the curve readers use.
using core::CurveField;
using core::CurveHeaderName;
using core::IsCurveHeader;
using core::LenientNumber;

// What the readers answer in `status`.
inline constexpr std::int16_t kCurveFound = 0;
inline constexpr std::int16_t kCurveNotFound = 2;

// The extent of every data line of the file, whatever curve it belongs to; each Y counts with
// the base value of its curve (field 3 of the curve's first data line), as the two-value reader
// gives it. Blank lines are not points. Starts from 999999999 for the minima and -9999999999 for
// the maxima, so a file without data lines leaves a maximum below -99999999. A missing file shows
// its message and leaves the four values as they were.
void CrbMinMax(ui::UserInterface& ui, const QString& curveFile, double& xMin, double& xMax,
               double& yMin, double& yMax);

// The curve named `curveName` (compared without regard to case): X and Y in 1..n (index 0 holds
// 0), Y raised by the curve's base value. Found: status 0 and pointCount n. Not found: status 2,
// pointCount untouched. A missing file shows its message and leaves both untouched. The arrays are
// reset to the single element 0 first and cut to 0..n after a found curve.
void ReadCrbXY(ui::UserInterface& ui, const QString& curveFile, const QString& curveName,
               std::vector<double>& xValues, std::vector<double>& yValues,
               std::int32_t& pointCount, std::int16_t& status);
// Three and four values per point, no base value. Arrays arriving with fewer than two X elements
// are first sized 0..pointBufferSize; Z and T keep their size, a point beyond it keeps no Z or T.
void ReadCrbXYZ(ui::UserInterface& ui, const QString& curveFile, const QString& curveName,
                std::vector<double>& xValues, std::vector<double>& yValues,
                std::vector<double>& zValues, std::int32_t& pointCount, std::int16_t& status,
                std::int32_t pointBufferSize = 10000);
void ReadCrbXYZT(ui::UserInterface& ui, const QString& curveFile, const QString& curveName,
                 std::vector<double>& xValues, std::vector<double>& yValues,
                 std::vector<double>& zValues, std::vector<double>& tValues,
                 std::int32_t& pointCount, std::int16_t& status,
                 std::int32_t pointBufferSize = 10000);

}  // namespace ombreval::curves
