#pragma once
// Writing page descriptions: the number text of the page lines, the automatic scale of a curve
// file, the scale statements (ECHELLE, GRILLE) read back and rewritten by the scale dialog, and
// the quick viewer's one-frame page.
#include <QString>
#include <QStringList>

namespace ombreval::core {
class ProgramContext;
}
namespace ombreval::ui {
class UserInterface;
}

namespace ombreval::curves {

// A number as the page lines carry it: at most 15 significant digits, "." as point, no 0 before
// the point between -1 and 1, a blank before it when not negative (3 " 3", 0.5 " .5", -0.5 "-.5").
QString PageNumber(double value);

// --- Automatic scale ---------------------------------------------------------------------------
struct AutoScale {
  double xMin = 0.0;
  double xMax = 0.0;
  double yMin = 0.0;
  double yMax = 0.0;
  double xStep = 0.0;
  double yStep = 0.0;
  QString xIntervals;
  QString yIntervals;
  QString yIntervals2;
  QString xIntervals2;
  QString xFormat;
  QString yFormat;
};
// The scale of a frame showing every curve of the file. A file without points: the box
// "Anomalie dans le fichier de courbes à restituer " (title "Controle de cohérence"), false, and
// the extremes of the scan in the limits.
bool MstAutoScale(ui::UserInterface& ui, const QString& crbFile, AutoScale& scale);

// --- Scale statements --------------------------------------------------------------------------
// The first line, trimmed, whose first word is the keyword (upper case on both sides); empty when
// none. A missing file: "fichier non trouvé : " and the path, no icon.
QString Get1XlineFromMst(ui::UserInterface& ui, const QString& keyword, const QString& file);

// What the scale dialog edits and what it keeps of the statements it read. The limits and steps
// travel as the texts shown in the dialog's cells (an X limit may be a date, day/month/year).
struct ScaleStatement {
  bool found = false;  // an ECHELLE line was read
  QString border;      // field 1
  QString xMin, xMax, yMin, yMax, xStep, yStep;
  QString xLabels, yLabels, vGrid, hGrid;  // whole numbers
  QString xTitle, yTitle, field12;         // fields 10 to 12
  double labelSize = 0.0;                  // field 13
  QString xFormat;                         // field 14 as read (the date origin of a date scale)
  QString grilleKeyword = QStringLiteral("GRILLE");
  QStringList grilleRest;                  // GRILLE fields 3 to 5 ("0" when missing), then 6 if read
};
// Reads the first ECHELLE and GRILLE statements of the page; fields missing from a short line
// read "0" (texts empty).
ScaleStatement ReadScaleStatement(ui::UserInterface& ui, const QString& file);
// True when both X limits are dates (hold a "/").
bool IsDateScale(const ScaleStatement& s);
// The statements written back: the label formats follow the steps (a date scale keeps its
// origin in field 14 and its date limits).
QString EchelleLine(const ScaleStatement& s);
QString GrilleLine(const ScaleStatement& s);
// Every ECHELLE (ECH) and GRILLE (GRI) line of the page replaced, every line trimmed; the page
// is written whole through a temporary file.
bool RewriteScaleLines(const QString& mstFile, const ScaleStatement& s);
// The check of an edited maximum: the message, or empty when the limits agree. axis 'X' or 'Y'.
QString ScaleLimitsMessage(char axis, const QString& minText, const QString& maxText);

// --- Quick viewer ------------------------------------------------------------------------------
QString MstFrameTitle(const QString& kind, const QString& pageTitle);
void MstAxisTitles(const QString& kind, QString& xTitle, QString& yTitle);
// The curve attributes of the i-th ticked curve (from 1).
struct QuorelStyle {
  int lineStyle = 0;
  int lineWidth = 2;
  long colour = 0;
};
QuorelStyle QuorelCurveStyle(int position);
// Reads the names of the identifiers file, rewrites it with their blocks copied from the copy
// crbFile, and writes the page. crbFile comes back as the file name alone. commentName: the name
// written in the closing comment. False when no page was written (no name, or no data: the
// automatic scale's box).
bool WriteMstQuorel(core::ProgramContext& ctx, const QString& idFile, const QString& mstFile,
                    QString& crbFile, const QString& kind, const QString& commentName);

}  // namespace ombreval::curves
