#pragma once
// The one reader of curve-file lines, shared by every reader of curve files in the front end (the
// page interpreter, the curve editor, the dialogs' point tables and the grid's curve loaders), so
// a file reads the same wherever it is shown.
//
// A line holding an apostrophe is a header; any other line is a data line of the curve opened
// last, in fields of 10 characters (1-10 X, 11-20 Y, 21-30 Z or the base value, 31-40 T). A field
// reads leniently: blanks anywhere are ignored, the number stops at the first character that
// cannot continue it, an empty or non-numeric field reads 0.
#include <QString>

namespace ombreval::core {

bool IsCurveHeader(const QString& line);
// The text between the first apostrophe and the next one (or the line's end), blanks trimmed.
QString CurveHeaderName(const QString& line);
// Field 1 to 4 of a data line.
double CurveField(const QString& line, int field);
// The lenient number of a text: blanks ignored anywhere, then the leading number.
double LenientNumber(const QString& text);

}  // namespace ombreval::core
