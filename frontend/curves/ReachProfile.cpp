/*
 * Serves the reach ("100" objects) tools on the network canvas: it maps reach numbers to list
 * rows, highlights reaches, and deletes the reaches left unticked while freeing their collectors.
 * It also draws a long profile of chosen reaches. pWriteProfCrb writes Prof.Crb with invert, crown
 * and, when useful, ground curves laid end to end along a cumulative distance. pWriteProfMst then
 * reads that file's extremes to write the page Prof.Mst, and WriteProfile runs the two in that
 * order and reports failures.
 */
#include "curves/ReachProfile.h"

#include "core/text/StringConversions.h"
#include "core/context/WorkFiles.h"
#include "core/files/TextFiles.h"
#include "core/text/TextLine.h"
#include "curves/AxisSteps.h"
#include "curves/CurveFiles.h"
#include "editing/Reaches.h"
#include "network/CountTags.h"
#include "network/TagQueries.h"
#include "network/number_text.h"
#include "system/ObjectLookups.h"
#include "ui/UserInterface.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace ombreval::curves {

namespace {

double Num(const std::string& text) { return network::TextToNumber(text); }
std::string TrimStd(const std::string& text) {
  return core::TrimBlanks(QString::fromStdString(text)).toStdString();
}
using core::Q;

// A number as the page statements write it: a blank before a positive value, "-" before a
// negative one, no useless decimals.
QString Str(double value) {
  const QString text = QString::number(value, 'g', 15);
  return value >= 0 ? QLatin1Char(' ') + text : text;
}

// Distance first, then height, each through FormatFixed(…, 10, 2), with no separator between the
// two fields.
QString Point(double d, double z) { return core::FormatFixed(d, 10, 2) + core::FormatFixed(z, 10, 2); }

}  // namespace

std::vector<std::string> ReachRows(canvas::Canvas& canvas, int rows) {
  // Slot 0 stays unused so that row i sits at index i. A reach whose id is not a whole number in
  // 1..rows is left out, and of two reaches with the same number the later one found wins.
  std::vector<std::string> ids(static_cast<std::size_t>(rows) + 1);
  for (canvas::Handle h : canvas.FindAllByTag("iName", "100")) {
    canvas.SetCurrentObject(h);
    const std::string id = TrimStd(canvas.Tag("Id"));
    const double number = Num(id);
    if (number > 0 && number <= rows && number == std::floor(number))
      ids[static_cast<std::size_t>(number)] = id;
  }
  return ids;
}

int HighestReachNumber(canvas::Canvas& canvas) {
  int highest = 0;
  for (canvas::Handle h : canvas.FindAllByTag("iName", "100")) {
    canvas.SetCurrentObject(h);
    // Ids are rounded before comparing. With no reach on the canvas the result is 0.
    highest = std::max(highest, static_cast<int>(network::RoundHalfEven(Num(canvas.Tag("Id")))));
  }
  return highest;
}

void HighlightReach(core::ProgramContext& ctx, canvas::Canvas& canvas, int number, bool on) {
  if (number <= 0) return;
  const canvas::Handle reach =
      network::FindElementByKind(canvas, "100", "Id", std::to_string(number));
  if (reach != 0) editing::BiefCollHiLight(ctx, canvas, reach, ctx.pointCount, on);
}

void Supprimer1Bief(core::ProgramContext& ctx, canvas::Canvas& canvas, const std::string& id) {
  const canvas::Handle reach = network::FindHandleByTag(canvas, "libell", "Bief" + id);
  // A reach is found by its libell tag "Bief" + id. When none is found, no transaction is opened.
  if (reach == 0) return;
  canvas::Transaction edit(canvas, "Supprimer un bief");
  canvas.SetCurrentObject(reach);
  const int count = network::ReadCountTag(*canvas.Find(reach), "NbColl").count;
  for (int i = 1; i <= count; ++i) {
    // The current object is reset to the reach on each pass because the previous pass moved it to
    // a collector.
    canvas.SetCurrentObject(reach);
    const std::string collector = canvas.Tag("IdColl" + std::to_string(i));
    if (TrimStd(collector).empty()) continue;
    const canvas::Handle h = network::FindHandleById(canvas, collector);
    if (h == 0) continue;
    canvas.SetCurrentObject(h);
    // Each collector's iBief is set to "0" so that no collector still refers to the deleted reach.
    // Blank or unknown collector ids are skipped.
    canvas.SetTag("iBief", "0");
  }
  // The highlight is removed while the reach still exists, and only then is the reach deleted. The
  // deletion is committed as one edit.
  editing::BiefCollHiLight(ctx, canvas, reach, ctx.pointCount, false);
  canvas.DeleteObject(reach);
  edit.Commit();
}

void ApplyReachMarks(core::ProgramContext& ctx, canvas::Canvas& canvas,
                     const std::vector<std::string>& rowIds, const std::vector<QString>& ticks) {
  for (std::size_t i = 1; i < rowIds.size() && i < ticks.size(); ++i)
    if (Num(rowIds[i]) > 0 && ticks[i] == QStringLiteral("0")) {
      HighlightReach(ctx, canvas, static_cast<int>(i), true);
      Supprimer1Bief(ctx, canvas, rowIds[i]);
    }
}

double SectionHeight(canvas::Canvas& canvas, canvas::Handle section) {
  // A null or vanished section gives a height of 0.
  if (section == 0 || !canvas.Exists(section)) return 0.0;
  canvas.SetCurrentObject(section);
  // Points are (width at the surface, height above the invert); the last one is the top. A count
  // its points cannot fill gives no height.
  const std::int32_t points = network::ReadCountTag(*canvas.Find(section), "NbPt").count;
  return points > 0 ? Num(canvas.Tag("Y" + std::to_string(points))) : 0.0;
}

bool pWriteProfCrb(canvas::Canvas& canvas, const QStringList& ids, const QString& curveFile,
                   QStringList& missing, QString* cause) {
  QStringList lines;
  double start = 0.0;
  for (const QString& idText : ids) {
    const std::string id = idText.toStdString();
    // Ids that are not positive numbers, and reaches not on the canvas, are skipped without a
    // mention.
    if (Num(id) <= 0) continue;
    const canvas::Handle reach = network::FindElementByKind(canvas, "100", "Id", id);
    if (reach == 0) continue;
    canvas.SetCurrentObject(reach);
    const int count = network::ReadCountTag(*canvas.Find(reach), "NbColl").count;
    struct Collector {
      double length, zUp, zDown, height, groundDown;
      std::string nodeUp;
    };
    std::vector<Collector> collectors;
    for (int i = 1; i <= count; ++i) {
      canvas.SetCurrentObject(reach);
      const std::string collectorId = canvas.Tag("IdColl" + std::to_string(i));
      const std::string kind = TrimStd(canvas.Tag("InameColl" + std::to_string(i)));
      const canvas::Handle h = network::FindElementByKind(canvas, kind, "Id", TrimStd(collectorId));
      // A collector the canvas lacks is listed once in missing and left out of every curve.
      if (h == 0) {
        const QString name = QString::fromStdString(TrimStd(collectorId));
        if (!missing.contains(name)) missing << name;
        continue;
      }
      canvas.SetCurrentObject(h);
      Collector c{Num(canvas.Tag("L")), Num(canvas.Tag("ZRam")), Num(canvas.Tag("ZRav")), 0.0,
                  0.0, TrimStd(canvas.Tag("sNodAm"))};
      const std::string nodeDown = TrimStd(canvas.Tag("sNodAv"));
      // Kind "5" collectors take their height from Dn. Every other kind takes it from its
      // section's top point.
      if (kind == "5") {
        c.height = Num(canvas.Tag("Dn"));
      } else {
        const std::string sectionId = TrimStd(canvas.Tag("IdSect"));
        c.height = SectionHeight(canvas, network::FindElementByKind(canvas, "101", "Id", sectionId));
      }
      c.groundDown = core::GetNodZus(canvas, nodeDown);
      collectors.push_back(c);
    }
    // Each collector adds two points: its upstream end at d and its downstream end at d + L.
    // Worked case: start 0 with collectors (L 50, 10 → 9.5) and (L 30, 9.5 → 9) gives the ZR
    // points (0,10), (50,9.5), (50,9.5), (80,9). ZV adds each collector's height to those levels.
    const auto line = [&](const char* name, bool crown) {
      lines << QStringLiteral("'%1_%2'").arg(Q(name), idText);
      double d = start;
      for (const Collector& c : collectors) {
        lines << Point(d, c.zUp + (crown ? c.height : 0.0));
        d += c.length;
        lines << Point(d, c.zDown + (crown ? c.height : 0.0));
      }
    };
    line("ZR", false);
    line("ZV", true);
    bool ground = false;
    // The ground curve is written only when some collector's downstream ground lies above its
    // downstream invert. In that case collectors is not empty, so front() has an element.
    for (const Collector& c : collectors) ground = ground || c.groundDown > c.zDown;
    double d = start;
    if (ground) {
      lines << QStringLiteral("'ZTN_%1'").arg(idText);
      lines << Point(d, core::GetNodZus(canvas, collectors.front().nodeUp));
    }
    for (const Collector& c : collectors) {
      d += c.length;
      if (ground) lines << Point(d, c.groundDown);
    }
    // The next reach starts where this one ended, so the reaches follow one another on a single
    // distance axis.
    start = d;
  }
  return core::WriteTextFile(curveFile, lines, cause);
}

bool pWriteProfMst(core::ProgramContext& ctx, canvas::Canvas& /*canvas*/, const QStringList& ids,
                   const QString& pageFile, const QString& curveFile, QString* cause) {
  double xMin = 999999999, xMax = -9999999999, yMin = 999999999, yMax = -9999999999;
  CrbMinMax(ctx.ui(), curveFile, xMin, xMax, yMin, yMax);
  // A curve file without points leaves the sentinel and returns false with cause untouched, which
  // WriteProfile treats as already reported.
  if (xMax < -99999999) return false;
  // The Y limits move to multiples of 5 at least one step of 5 outside the data: yMin 12.3 gives
  // RoundHalfEven(1.46) = 1, so 5; yMax 27.8 gives RoundHalfEven(6.56) = 7, so 35.
  yMin = 5 * network::RoundHalfEven(yMin / 5 - 1);
  yMax = 5 * network::RoundHalfEven(yMax / 5 + 1);
  MstRoundLimitsProf(2, xMin, xMax, yMin, yMax);
  const StepChoice x = MstStepForX(xMax);
  const StepChoice y = MstStepForY(yMax);
  const QString q = QStringLiteral("\"");
  const auto quoted = [&q](const QString& text) { return q + text + q; };
  QStringList page;
  page << QStringLiteral("PAGE  ") + quoted(QStringLiteral("A4")) + QStringLiteral("  ") +
              quoted(QStringLiteral("H")) + QStringLiteral("  ") + quoted(ctx.handOver.pageTitle);
  page << QStringLiteral(" Cadre ") + Str(2) + Str(28) + Str(2) + Str(20) + QStringLiteral("  ") +
              quoted(QStringLiteral("Bief ") + ids.join(QStringLiteral(", "))) +
              QStringLiteral("  6 0 0 6 0 0");
  QString scale = QStringLiteral("    Echelle ") + quoted(QStringLiteral("F"));
  for (double v : {xMin, xMax, yMin, yMax, x.step, y.step}) scale += Str(v) + QLatin1Char(' ');
  scale += x.subdivisions + QLatin1Char(' ') + y.subdivisions + QLatin1Char(' ');
  scale += quoted(QStringLiteral("Distance cumulée (m)")) + QStringLiteral("  ") +
           quoted(QStringLiteral("Z (ngf)")) + QStringLiteral("  ") + quoted(QStringLiteral("V")) +
           QStringLiteral(" 4.5 ") + quoted(MstNumFormat(StepText(x.step))) + QLatin1Char(' ') +
           quoted(MstNumFormat(StepText(y.step)));
  page << scale << QStringLiteral("    Grille  0 0 2 0 0");
  const QString file = quoted(QStringLiteral("Prof.crb"));
  const auto plot = [&](const QString& head, const QString& name, const QString& tail) {
    page << head + file + QLatin1Char(' ') + quoted(name) + QLatin1Char(' ') + quoted(QString()) + tail;
  };
  // For each reach, a Plotxy 0 line on a starred name comes first: the ground curve when the file
  // holds one, the invert otherwise. The visible ZR and ZV lines follow, both with the same
  // attributes.
  for (const QString& id : ids) {
    if (core::FindKeyInFile(ctx.ui(), curveFile, QStringLiteral("ZTN_") + id)) {
      plot(QStringLiteral("    Plotxy 0 "), QStringLiteral("*ZTN_") + id, QStringLiteral(" 0  0  0  0  0 "));
      plot(QStringLiteral("    Plotxy 1 "), QStringLiteral("ZTN_") + id, QStringLiteral(" 0 2 0 0  0 "));
    } else {
      plot(QStringLiteral("    Plotxy 0 "), QStringLiteral("*ZR_") + id, QStringLiteral(" 0  0  0  0  0 "));
    }
    plot(QStringLiteral("    Plotxy 1 "), QStringLiteral("ZR_") + id, QStringLiteral(" 0 1 16711680 0  0 "));
    plot(QStringLiteral("    Plotxy 1 "), QStringLiteral("ZV_") + id, QStringLiteral(" 0 1 16711680 0  0 "));
  }
  page << QStringLiteral(" EndCadre") << QStringLiteral("ENDPAGE");
  return core::WriteTextFile(pageFile, page, cause);
}

QString ProfileNotWrittenText(const QString& file, const QString& cause) {
  return QStringLiteral("Le profil en long n'est pas dessiné : écriture impossible du fichier ") +
         file + QStringLiteral(" (") + cause + QLatin1Char(')');
}

bool WriteProfile(core::ProgramContext& ctx, canvas::Canvas& canvas, const QStringList& ids) {
  // handOver.path is cleared first and set only on success, so any failure leaves it empty.
  ctx.handOver.path.clear();
  if (ids.isEmpty()) {
    ctx.ui().information(QStringLiteral("aucun bief n'a été défini !!!"),
                         QStringLiteral("Visu de profil en long"));
    return false;
  }
  // The profile is drawn from the program's own work folder, as every result view is: the
  // network's folder may be one the user can only read.
  const QString folder = ctx.WorkFilesFolder();
  const QString curves = folder + QStringLiteral("/Prof.Crb");
  const QString page = folder + QStringLiteral("/Prof.Mst");
  // Both files are recorded as work files before either is written.
  core::NoteNewWorkFile(ctx, curves);
  core::NoteNewWorkFile(ctx, page);
  QString cause;
  const auto refused = [&ctx, &cause](const QString& file) {
    ctx.ui().exclamation(ProfileNotWrittenText(file, cause), QStringLiteral("Profil en long"));
    return false;
  };
  QStringList missing;
  if (!pWriteProfCrb(canvas, ids, curves, missing, &cause)) return refused(curves);
  // Collectors missing from the canvas are reported but do not stop the profile.
  if (!missing.isEmpty())
    ctx.ui().information(QStringLiteral("Collecteurs absents du réseau, laissés hors du profil : ") +
                             missing.join(QStringLiteral(", ")),
                         QStringLiteral("Profil en long"));
  // An unreadable curve file has been named by its reader already.
  if (!pWriteProfMst(ctx, canvas, ids, page, curves, &cause))
    return cause.isEmpty() ? false : refused(page);
  ctx.handOver.path = page;
  return true;
}

}  // namespace ombreval::curves
