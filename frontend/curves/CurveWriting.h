#pragma once
// Writing curve files and moving point series between an object's point tags and a curve file.
//
// Every writer of curve files in the front end goes through `WriteCurveFile`: a header line
// "'name'" and one line per point of 10-character fields (X, Y, then Z and T when the curve has
// them), each value written with 3 decimals ("     0.500", "     -.500"). A value too wide for
// its 10 characters is written with fewer decimals when that fits; when even no decimal fits the
// file is not written at all and the writer names the point. The file is written whole or not at
// all (a temporary file renamed over it).
//
// Point tags of an object: `NbPt`, then X1, Y1, Z1, T1, X2, ... The file-to-tags transfers store
// each value as its 10-character field text; readers of the tags trim them.
#include "canvas/canvas.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

namespace ombreval::ui {
class UserInterface;
}

namespace ombreval::curves {

// The decimals a curve file writes a value with, when its field has the room.
inline constexpr int kCurveDecimals = 3;

// A point of up to four values (X, Y, Z, T).
using CurvePoint = std::array<double, 4>;

struct CurveBlock {
  QString name;
  int columns = 2;  // 2 to 4
  std::vector<CurvePoint> points;
};

// The value in a 10-character field: 3 decimals, fewer when the value needs the room; false
// (and the text as FormatFixed gives it) when the value does not fit even without decimals.
bool CurveValueText(double value, QString& text);

// Why a curve's cell refuses a value typed or pasted, in the words of the grid's box; empty when
// the curve file holds it whole: a number (the rule of a typed number) that its 10-character
// field keeps with every decimal typed ("1.23456" would be written 1.235, "0.0004" 0, and
// "1234567.891" 1234567.89).
QString CurveValueRefusal(const QString& typed);

// The lines of the curves; false with the failing point (from 1, counted in its curve) in
// `badPoint` and its curve in `badCurve` when a value does not fit its field.
bool CurveFileLines(const std::vector<CurveBlock>& curves, QStringList& lines, int& badPoint,
                    QString* badCurve = nullptr);
// Writes the curves (replacing the file); false when a value does not fit or the file cannot be
// written; the file is then left as it was.
bool WriteCurveFile(const QString& path, const std::vector<CurveBlock>& curves, int& badPoint);

// The refusal of a point too wide for the file: the title's box " revoir ligne " and the row.
QString CurveRowRefusal(int row);

// --- Point tags and curve files --------------------------------------------------------------
// Tags to file: the object becomes current; `NbPt` (100 when 0 or missing) points are read, a
// point whose X tag is empty is skipped, an empty Y, Z or T reads 0. False when the file could not
// be written (a value too wide: the box names its point).
bool XYTags2CrbxFile(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                     const QString& file, const QString& name);
bool XYZTTags2CrbxFile(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                       const QString& file, const QString& name);
bool XYZTags2CrbxFile(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                      const QString& file, const QString& name);
// File to tags: `NbPt` = the points read (0 when the curve is not in the file), then the tags of
// points 1..n; higher numbered tags are left as they were. The X/Y reading adds the base value.
// Returns the number of points.
int CrbxFile2TagsXY(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                    const QString& file, const QString& name);
int CrbxFile2TagsXYZT(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                      const QString& file, const QString& name);
int CrbxFile2TagsXYZ(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                     const QString& file, const QString& name);

// True when the X (Y, base value included) values of the curve never decrease; equal
// neighbours and curves of fewer than two points pass.
bool XestCroissant(ui::UserInterface& ui, const QString& file, const QString& name);
bool YestCroissant(ui::UserInterface& ui, const QString& file, const QString& name);

}  // namespace ombreval::curves
