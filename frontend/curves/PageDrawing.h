#pragma once
// The page interpreter: draws the first page of a page description onto a canvas model, one
// canvas object per title, legend item, border, tick, label, grid line, curve, marker, bar and
// comment, on the canvas area its caller gives. The drawing owns its sheet, frame, scale and point
// buffer; progress and messages go through the user-interface port.
//
// Units: positions on the page are centimetres on the sheet; the sheet is mapped linearly onto
// the canvas area (a canvas unit is a pixel of the window drawn for). Text sizes are points on the
// sheet (x 2.54 / 72 cm), kept on the canvas in its units, never below 10 units so that labels
// stay readable on screen; line widths are canvas units; marker
// half-sizes are their size in canvas units.
//
// Shapes reach the canvas by role: the page's shape kinds 1 line, 2 rectangle, 3 ellipse,
// 4 open polyline and 5 closed polygon become canvas lines, rectangles, ellipses, polylines and
// polygons. The page's glyphs (the frame and title boxes "cadre", the ticks "traitH" and
// "traitV", the grid lines "reperH" and "reperV") are the metafiles of those names (".wmf", else
// ".emf", any letter case) in the symbols folder, stretched over the glyph's rectangle; a line
// glyph gets a band as thick as the line. Without a symbols folder, or where it holds no such
// metafile, a glyph is drawn as a rectangle or a line in the current attributes.

#include "canvas/canvas.h"
#include "curves/PageGeometry.h"
#include "curves/PageRecordFile.h"
#include "curves/PageSplitter.h"

#include <QSizeF>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

namespace ombreval::ui {
class UserInterface;
}

namespace ombreval::curves {

// The page's shape kinds.
inline constexpr int kShapeLine = 1;
inline constexpr int kShapeRectangle = 2;
inline constexpr int kShapeEllipse = 3;
inline constexpr int kShapePolyline = 4;
inline constexpr int kShapePolygon = 5;

// The point buffer holds at most this many points (indexes 0 to 1000000).
inline constexpr std::size_t kPagePointsCapacity = 1000001;

enum class HAlign { Left, Centre, Right };
enum class VAlign { Top, Middle, Bottom };

// Width and height of a text of one line, in the units of the pixel height given.
using TextMeasure =
    std::function<QSizeF(const QString& text, const QString& family, double pixelHeight, bool bold)>;
// Font metrics when a GUI application runs, else an estimate from the height (0.6 a character).
QSizeF MeasureText(const QString& text, const QString& family, double pixelHeight, bool bold);

// The drawing attributes that the next shapes take.
struct ShapeAttributes {
  int lineStyle = 0;
  double lineWidth = 1.0;  // canvas units
  canvas::Colour lineColour = 0;
  int fillStyle = 1;  // 1 transparent, 0 solid
  canvas::Colour fillColour = 0;
};

// The placed box of a text, in sheet centimetres.
struct TextBox {
  double left = 0.0;
  double right = 0.0;
  double bottom = 0.0;
  double top = 0.0;
};

// The page's title as its PAGE line gives it (the third field: PAGE "A4" "H" "title"); empty
// when the file has none or cannot be read.
QString PageTitleOfFile(const QString& mstFile);

class PageDrawing {
 public:
  PageDrawing(canvas::Canvas& canvas, ui::UserInterface& ui, QString workingFolder);

  // The canvas area onto which the sheet is mapped (PlotLogXMin ... ; Y grows downwards).
  void SetCanvasArea(std::int32_t xMin, std::int32_t xMax, std::int32_t yMin, std::int32_t yMax);
  void SetTextMeasure(TextMeasure measure) { measure_ = std::move(measure); }
  // The folder of the glyph metafiles (the settings' symbols folder); empty: every glyph is drawn.
  void SetSymbolsFolder(QString folder);

  // Splits the description into page files, writes the record file of page 1 ("P1.TMP",
  // "P1.ctl" in the working folder) and draws it. False when nothing could be drawn: a failed
  // split or record creation (after their messages; no earlier page or record file is read),
  // or a failure during the drawing (after "Page de courbes, ligne ...").
  bool MstDraw(bool noLegend, const QString& mstFile);
  // The page and record files that MstDraw wrote, for whoever deletes them when done.
  const QStringList& WorkFiles() const { return workFiles_; }

  const PageGeometry& Geometry() const { return g_; }
  PageGeometry& Geometry() { return g_; }
  canvas::Canvas& Canvas() { return canvas_; }

  // --- The pieces of a page, in sheet centimetres ------------------------------------------
  // The frame being drawn: edges, plotting top (lowered below the title and legend) and scale.
  void SetFrame(double left, double right, double bottom, double top);
  void SetScale(double xMin, double xMax, double yMin, double yMax);
  double PlottingTop() const { return plotTop_; }

  void DrawFrameTitleLegend(bool noLegend, const FrameRecord& frame,
                            const std::vector<CurveRecord>& curves);
  void DrawTitleBox(const QString& title, int lineStyle, int lineWidth, canvas::Colour lineColour,
                    canvas::Colour background);
  void DrawFrameBorder(const QString& border, int lineStyle, int lineWidth,
                       canvas::Colour lineColour, canvas::Colour background);
  void DrawFrameAxes(const FrameRecord& frame, const ScaleRecord& scale, const GridRecord& grid);
  void DrawComments(const std::vector<CommentRecord>& comments);

  // One curve of the frame, its X and Y in 1..pointCount. barsFlag non-zero draws a vertical
  // from each visible point down to the scale's bottom. Failures show "La courbe ... n'est pas
  // dessinée : " and their cause, and stop this curve only.
  void PlotUcm(const std::vector<double>& xValues, const std::vector<double>& yValues,
               int barsFlag, const QString& labelText, std::int32_t pointCount,
               const QString& lineStyleText, const QString& lineWidthText,
               const QString& lineColourText, int markerType, const QString& fillColourText,
               int markerSize, int shapeOption);
  void PlotMarker(double x, double y, int markerType, int markerSize, int shapeOption,
                  const QString& markerText);
  void PlotLegendSample(double xLeft, double xRight, double y, const QString& lineStyleText,
                        const QString& lineWidthText, const QString& lineColourText,
                        int markerType, int markerSize, const QString& fillColourText);
  // The part of the segment inside the scale rectangle: 2 with its ends in a and b, 0 when none
  // of it lies inside (whatever the direction of the segment).
  static int ClipSegmentToFrame(double x0, double y0, double x1, double y1, double xMin,
                                double xMax, double yMin, double yMax, double& ax, double& ay,
                                double& bx, double& by);
  void ClipAndAddSegment(double x0, double y0, double x1, double y1);

  // The point buffer and the shape drawn from it with the current attributes.
  std::vector<canvas::Point>& PagePoints() { return points_; }
  void AppendPoint(canvas::Point p);
  canvas::Handle DrawPageShape(int kind, bool finish);

  ShapeAttributes& Attributes() { return attributes_; }

  // Adds a text anchored at a sheet point; the alignment applies to the text's box once turned
  // by its orientation (degrees, anticlockwise). Returns its box in centimetres.
  TextBox AddText(double xCm, double yCm, const QString& text, const QString& family,
                  double sizePoints, canvas::Colour colour, double angle, HAlign h, VAlign v,
                  bool bold = false);

 private:
  double UnitsOfPoints(double points) const;
  double LogToCmXF(double x) const;
  double LogToCmYF(double y) const;
  canvas::Point ToLog(double xCm, double yCm) const;
  canvas::Handle AddLineCm(double x0, double y0, double x1, double y1);
  canvas::Handle AddRectCm(double left, double top, double right, double bottom);
  // The glyph's picture, read once per drawing; null when there is none or it cannot be drawn
  // (said once: "Impossible de charger l'image <path>").
  canvas::PicturePtr Glyph(const QString& name);
  // Places the glyph over the rectangle, else draws the rectangle.
  void GlyphRectCm(const QString& name, double left, double top, double right, double bottom);
  // Places the glyph over the segment (vertical or horizontal), else draws the line.
  void GlyphLineCm(const QString& name, double x0, double y0, double x1, double y1);
  void ApplyAttributes();
  void ReportPlotError(const QString& description);
  // The general message of a page that cannot be drawn as written: "Page de courbes, ligne " the
  // line of the description at fault " : " description; without the line when the failure lies
  // on no line of it (a file of the page that cannot be read or written).
  void ReportPageFault(qsizetype line, const QString& description);
  // The curves of a frame; `statements` from `first` on are their PLOTXY lines in the page.
  void DrawCurves(const QString& mstFolder, const std::vector<CurveRecord>& curves,
                  bool scaleAccepted, const std::vector<PageStatement>& statements,
                  std::size_t first);

  canvas::Canvas& canvas_;
  ui::UserInterface& ui_;
  QString workingFolder_;
  QStringList workFiles_;
  // The curve being drawn, named in the box of a failure (empty for a plot of no page's curve).
  QString plottedCurve_;
  PageGeometry g_;
  double initialTop_ = 0.0;
  double plotTop_ = 0.0;
  ShapeAttributes attributes_;
  std::vector<canvas::Point> points_;
  TextMeasure measure_ = MeasureText;
  QString symbolsFolder_;
  std::map<QString, canvas::PicturePtr> glyphs_;
};

}  // namespace ombreval::curves
