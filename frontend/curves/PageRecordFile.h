#pragma once
// The page record file: one page of a description turned into fixed-column records, in the
// order the drawing reads them: the page record; for each frame its frame, scale and grid
// records and one record per curve (a PLOTXYZ statement is a block of lines, kept and skipped
// by the drawing); the comment count and one record per comment.
//
// Every field keeps its columns: a value too long for its field is refused with the creation's
// error message rather than written whole, which would shift the rest of its record.

#include <QDate>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace ombreval::ui {
class UserInterface;
}

namespace ombreval::curves {

// Field encodings. A text field is trimmed, one blank when empty, left-aligned and cut to the
// width. The others throw core::OmbrevalError (6) when the value does not fit.
QString TextField(const QString& value, int width);
// The value as it stands, right-aligned.
QString RightText(const QString& value, int width);
// The field read as a number and rounded to a whole number (halves to even), right-aligned.
QString WholeField(const QString& fieldText, int width);
// Plain decimals, cut (not rounded) to `decimals` digits; the integer part right-aligned in
// width - decimals - 1 characters; between -1 and 0 the sign stands alone before the point.
QString RealField(double value, int width, int decimals);

// Writes the record file of the page file (trimmed lines from PAGE to ENDPAGE). Returns false,
// after its message, when the page holds more than 20 frames or when the creation fails
// (unreadable page file, a 501st comment, a PLOTXYZ statement cut short, a value too long for
// its field); the record file is then not written.
bool CtlCreate(ui::UserInterface& ui, const QString& pageFile, const QString& recordFile);

struct PageRecord {
  QString paperCode;  // upper case
  double width = 29.7;
  double height = 21.0;
  double a = 0.095;
  double b = 0.04;
  std::int32_t frameCount = 0;
};

struct FrameRecord {
  std::int32_t number = 0;
  std::int32_t curveCount = 0;
  double left = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  double top = 0.0;
  QString title;
  std::int32_t lineStyle = 0;
  std::int32_t lineWidth = 0;
  std::uint32_t lineColour = 0;
  double titleSize = 8.0;  // points
  std::int32_t font = 0;   // 0 to 12 once read
};

struct ScaleRecord {
  bool isDate = false;
  double xMin = 0.0;  // on a date scale, days from the date origin
  double xMax = 0.0;
  double yMin = 0.0;
  double yMax = 0.0;
  double xStep = 0.0;
  double yStep = 0.0;
  std::int32_t xInterval = 0;
  std::int32_t yInterval = 0;
  double labelSize = 4.0;  // points
  QString xTitle;
  QString yTitle;
  QString field12;  // "H" when blank
  QString border;   // "F" full border, "O" the two axis lines
  QString xFormat;
  QString yFormat;
  QDate dateOrigin;
};

struct GridRecord {
  std::int32_t gridX = 0;
  std::int32_t gridY = 0;
  std::int32_t style = 0;
  std::int32_t width = 0;
  std::uint32_t colour = 0;
  std::uint32_t background = 0;
};

struct CurveRecord {
  bool block = false;  // a PLOTXYZ block: kept in the file, not drawn
  QString name;        // as written, "*" included
  QString file;
  QString lineStyle;   // numbers in text form, as the curve plotter takes them
  QString lineWidth;
  QString lineColour;
  QString legend;
  std::int32_t plotKind = 0;
  QString fillColour;
  std::int32_t markerSize = 3;
  std::int32_t option = 0;
};

struct CommentRecord {
  double size = 0.0;  // points
  double x = 0.0;     // cm
  double y = 0.0;
  double angle = 0.0;  // degrees
  QString text;
  std::int32_t font = 0;
  std::int32_t field7 = 0;
  std::uint32_t colour = 0;
  QString horizontal;  // "G", "D" or "M"
  QString vertical;    // "H", "B" or "M"
};

// The colour of a whole number as the canvas takes it (0x00BBGGRR).
std::uint32_t ColourOfNumber(std::int32_t value);

PageRecord CtlReadPage(const QString& record);
FrameRecord CtlReadCadre(const QString& record);
// False, after its message, when the scale is refused: minimum above maximum, or a date scale
// without a date origin.
bool CtlReadEchelle(ui::UserInterface& ui, const QString& record, std::int32_t frameNumber,
                    ScaleRecord& scale);
GridRecord CtlReadGrille(const QString& record);
CurveRecord CtlReadPlotxy(const QString& record);
CommentRecord CtlReadComment(const QString& record);

// A date written day/month/year (two-digit years are 1930 to 2029); invalid when it is not one.
QDate ReadDate(const QString& text);

}  // namespace ombreval::curves
