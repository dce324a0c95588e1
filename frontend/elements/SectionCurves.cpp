/*
 * Copies a section curve between an object's numbered tags and a curve file, in both directions.
 * XYTags2CrbxFile builds the name line and one line per point in memory, then writes them all in
 * one call. CrbxFile2TagsXY reads the file through curves::ReadCrbXY. It then empties the old
 * points and sets the new count and points. Each function makes the object current itself before
 * it touches its tags.
 */
#include "elements/SectionCurves.h"

#include "core/editing/SelectionEditing.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "curves/CurveFiles.h"
#include "network/number_text.h"

#include <QStringList>

#include <string>
#include <vector>

namespace ombreval::elements {

bool XYTags2CrbxFile(canvas::Canvas& canvas, canvas::Handle handle, const QString& file,
                     const QString& name) {
  canvas.SetCurrentObject(handle);
  QStringList lines{QLatin1Char('\'') + name + QLatin1Char('\'')};
  const auto count = network::TextToLong(canvas.Tag("NbPt"));
  for (std::int32_t i = 1; i <= count; ++i) {
    const std::string x = canvas.Tag("X" + std::to_string(i));
    // A point without an X is left out, so the file may hold fewer point lines than NbPt says.
    if (x.empty()) continue;
    const std::string y = canvas.Tag("Y" + std::to_string(i));
    // An X of "1.2" and a Y of "1" give the line "     1.200     1.000".
    lines.append(core::FormatFixed(network::TextToNumber(x), 10, 3) +
                 core::FormatFixed(network::TextToNumber(y), 10, 3));
  }
  return core::WriteTextFile(file, lines);
}

void CrbxFile2TagsXY(ui::UserInterface& ui, canvas::Canvas& canvas, canvas::Handle handle,
                     const QString& file, const QString& name) {
  std::vector<double> x;
  std::vector<double> y;
  std::int32_t count = 0;
  std::int16_t status = 0;
  curves::ReadCrbXY(ui, file, name, x, y, count, status);
  // A failed read leaves NbPt at 0 and sets no point, but the old points are still cleared below.
  if (status != 0) count = 0;
  canvas.SetCurrentObject(handle);
  const auto old = network::TextToLong(canvas.Tag("NbPt"));
  if (old > 0) {
    editing::ClearNumberedTags(canvas, handle, static_cast<std::int16_t>(old), "X");
    editing::ClearNumberedTags(canvas, handle, static_cast<std::int16_t>(old), "Y");
  }
  // SetTag writes to the current object, so the object is made current again after the clearing.
  canvas.SetCurrentObject(handle);
  canvas.SetTag("Id", name.toStdString());
  canvas.SetTag("NbPt", std::to_string(count));
  // Points are taken from index 1. The size check keeps i inside the vectors when count is larger
  // than what they hold.
  for (std::int32_t i = 1; i <= count && i < static_cast<std::int32_t>(x.size()); ++i) {
    canvas.SetTag("Y" + std::to_string(i),
                  core::FormatFixed(y[static_cast<std::size_t>(i)], 10, 3).toStdString());
    canvas.SetTag("X" + std::to_string(i),
                  core::FormatFixed(x[static_cast<std::size_t>(i)], 10, 3).toStdString());
  }
}

}  // namespace ombreval::elements
