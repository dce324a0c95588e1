#pragma once
// Reaches of collectors seen as a list and as a longitudinal profile, headless.
//
// The reach list: row r of the list stands for reach number r (1 to 100); a reach is deleted by
// its number. The profile: the invert (ZR_<n>), crown (ZV_<n>) and ground (ZTN_<n>) lines of
// the chosen reaches, laid end to end along the cumulated distance, as a curve file and the
// page description that draws it. Levels are metres, distances metres.

#include "canvas/canvas.h"
#include "core/context/ProgramContext.h"

#include <QString>
#include <QStringList>

#include <string>
#include <vector>

namespace ombreval::curves {

// Row r (1..rows) holds the Id of the reach numbered r, empty for a number without reach; entry
// 0 is unused. Records whose Id is not a number above 0, or whose number is above `rows`, are
// not listed.
std::vector<std::string> ReachRows(canvas::Canvas& canvas, int rows);
// The highest reach number of the canvas (0 when none).
int HighestReachNumber(canvas::Canvas& canvas);

// Highlights (yellow) or gives back their kind colours to the collectors of the reach numbered
// `number`; a number without reach does nothing.
void HighlightReach(core::ProgramContext& ctx, canvas::Canvas& canvas, int number, bool on);

// Deletes the reach whose label is "Bief<id>": its collectors get iBief "0" and their kind
// colours, then the record goes. Nothing when no record has that label.
void Supprimer1Bief(core::ProgramContext& ctx, canvas::Canvas& canvas, const std::string& id);

// The list's OK: every row whose kept Id reads above 0 and whose tick reads "0" is deleted
// (ticks 1..n, entry 0 unused).
void ApplyReachMarks(core::ProgramContext& ctx, canvas::Canvas& canvas,
                     const std::vector<std::string>& rowIds, const std::vector<QString>& ticks);

// The height of a closed section or channel above its invert: the last Y of the section record
// (its NbPt-th point); 0 for no section.
double SectionHeight(canvas::Canvas& canvas, canvas::Handle section);

// Writes the three lines of each reach (Ids in increasing order) into the curve file, written
// whole. Collectors listed by a reach but gone from the network are left out and named in
// `missing` once. False when the file could not be written, with `cause` (when given) saying why.
bool pWriteProfCrb(canvas::Canvas& canvas, const QStringList& ids, const QString& curveFile,
                   QStringList& missing, QString* cause = nullptr);
// Writes the page description of the profile over the curve file (named "Prof.crb" in it, so it
// is found beside the page). False when the curve file cannot be read (its reader names it) or
// the page written (`cause`, when given, says why).
bool pWriteProfMst(core::ProgramContext& ctx, canvas::Canvas& canvas, const QStringList& ids,
                   const QString& pageFile, const QString& curveFile, QString* cause = nullptr);

// The box of a profile whose file cannot be written: the file and the system's cause.
QString ProfileNotWrittenText(const QString& file, const QString& cause);

// "&Visu profil": the ticked reaches (Ids) become "Prof.Crb" and "Prof.Mst" in the program's own
// work folder (the working folder when none could be made) and the hand-over path names the
// page. No reach: the box "aucun bief n'a été défini !!!" and false; a file that cannot be
// written: the box naming it and its cause, and false.
bool WriteProfile(core::ProgramContext& ctx, canvas::Canvas& canvas, const QStringList& ids);

}  // namespace ombreval::curves
