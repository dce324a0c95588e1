#include "mainwindow/MergeMenu.h"

#include "canvas/drawing_file.h"
#include "core/calibration/CalibrationObjects.h"
#include "core/editing/NetworkEditing.h"
#include "core/editing/SelectionEditing.h"
#include "core/files/FileDialogs.h"
#include "core/files/PathUtilities.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/CountTags.h"
#include "network/ElementLookups.h"
#include "network/ElementNames.h"
#include "network/TagQueries.h"
#include "network/TagText.h"
#include "network/TrappedError.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"
#include "tools/LinkReferences.h"
#include "tools/MergeUpdates.h"
#include "tools/NodeConsistency.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

namespace ombreval::mainwindow {
namespace {

const QString kTitle = QStringLiteral("Import de fichier mtf");
// How many colliding Ids the refusal lists.
constexpr int kCollisionsShown = 10;

QString TagOf(const canvas::CanvasObject& object, std::string_view key) {
  const std::optional<std::string_view> value = object.FindTag(key);
  return value ? QString::fromUtf8(*value) : QString();
}

// The kind code of an object; 0 when its `iName` reads as no whole number (shapes, parameters).
int KindOf(const canvas::CanvasObject& object) {
  const double code = network::TextToNumber(TagOf(object, "iName").toStdString());
  return code == std::floor(code) && std::abs(code) < 1e9 ? static_cast<int>(code) : 0;
}

bool IsElement(int kind) { return kind >= 1 && kind <= 99; }
bool IsCalibration(int kind) { return kind == 15 || kind == 150; }

// Identifiers are compared trimmed and without regard to case, as the lookups find them.
QString IdKey(const QString& id) { return id.trimmed().toUpper(); }

// The Ids of the host's objects, but its calibration points (they are made anew).
std::set<QString> HostIds(const canvas::Canvas& canvas) {
  std::set<QString> ids;
  for (const auto& [h, object] : canvas.Objects()) {
    if (IsCalibration(KindOf(object))) continue;
    const QString id = IdKey(TagOf(object, "Id"));
    if (!id.isEmpty()) ids.insert(id);
  }
  return ids;
}

// The Ids that elements of the other file would end with and that the host already uses, each
// once, in the file's order. Only what the canvas selects on loading (its shown objects) is
// renamed; hidden elements would keep their Id.
QStringList Collisions(const std::set<QString>& hostIds, const canvas::Canvas& merged,
                       const QString& prefix) {
  QStringList found;
  for (const auto& [h, object] : merged.Objects()) {
    const int kind = KindOf(object);
    // Calibration points are made anew; a design-storm circle is one per network (below).
    if (!IsElement(kind) || kind == 15 || kind == 17) continue;
    const QString id = TagOf(object, "Id");
    if (id.trimmed().isEmpty()) continue;
    const QString final = object.hidden ? id : tools::MergedElementId(kind, id, prefix);
    if (hostIds.count(IdKey(final)) != 0 && !found.contains(final.trimmed())) {
      found.append(final.trimmed());
    }
  }
  return found;
}

void ShowCollisions(core::ProgramContext& ctx, const QStringList& collisions) {
  QString text = QStringLiteral("\rCes identifiants existent déjà dans le réseau d'accueil :");
  for (qsizetype i = 0; i < collisions.size() && i < kCollisionsShown; ++i) {
    text += QStringLiteral("\r   ") + collisions[i];
  }
  if (collisions.size() > kCollisionsShown) {
    text += QStringLiteral("\r   ... (") + QString::number(collisions.size()) +
            QStringLiteral(" en tout)");
  }
  text += QStringLiteral("\rLe réseau n'a pas été importé.");
  ctx.ui().exclamation(text, kTitle);
}

// The refusal of a merge whose elements (under their final labels) a reference would read as
// other elements': each with the element holding its name, of the host network or of the file.
QString LabelClashesText(const canvas::Canvas& canvas,
                         const std::vector<std::pair<canvas::Handle, canvas::Handle>>& clashes,
                         const std::set<canvas::Handle>& added) {
  const auto named = [&](canvas::Handle h) {
    return QString::fromStdString(network::NamedElement(canvas, h));
  };
  QString text = QStringLiteral(
      "\rCes éléments porteraient le nom d'un autre élément (les déversoirs et les bassins "
      "désignent leurs liaisons par leur nom) :");
  const std::size_t shown = std::min<std::size_t>(clashes.size(), kCollisionsShown);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& [element, holder] = clashes[i];
    text += QStringLiteral("\r   ") + named(element) + QStringLiteral(" et ") + named(holder) +
            (added.count(holder) != 0 ? QStringLiteral(" du fichier importé")
                                      : QStringLiteral(" du réseau d'accueil"));
  }
  if (clashes.size() > shown) {
    text += QStringLiteral("\r   ... (") + QString::number(clashes.size()) +
            QStringLiteral(" en tout)");
  }
  return text + QStringLiteral("\rLe réseau n'a pas été importé.");
}

// What a network holds once at most: its active-scenario marker and its design-storm circle.
struct HostSingles {
  bool activeScenario = false;
  bool actionRadius = false;
};

// The reaches and data records that came in with the file. A merged reach whose number the host
// already uses takes the next free number (label "Bief" and the number), and its collectors take
// it in `iBief`; every merged reach names its collectors by their new Ids. A merged record whose
// Id the host already has is dropped: the host's stays. So are the other file's active-scenario
// marker and its design-storm circle when the host has its own.
void FitMergedRecords(core::ProgramContext& ctx, canvas::Canvas& canvas,
                      const std::vector<canvas::Handle>& added, const std::set<QString>& hostIds,
                      const HostSingles& host) {
  const std::set<canvas::Handle> addedSet(added.begin(), added.end());
  std::int32_t nextReach = tools::GetMaxIdBief(canvas);
  for (const canvas::Handle h : added) {
    const canvas::CanvasObject* object = canvas.Find(h);
    if (object == nullptr) continue;
    const int kind = KindOf(*object);
    if (kind == 17 && host.actionRadius) {
      canvas.DeleteObject(h);
      continue;
    }
    if (IsElement(kind)) continue;
    const QString id = TagOf(*object, "Id");
    canvas.SetCurrentObject(h);
    if (kind == 100) {
      const std::int32_t count = network::ReadCountTag(*canvas.Find(h), "NbColl").count;
      std::vector<QString> collectors;
      for (std::int32_t i = 1; i <= count; ++i) {
        const std::string key = "IdColl" + std::to_string(i);
        const QString old = QString::fromStdString(canvas.Tag(key)).trimmed();
        const QString now = old.isEmpty() ? old : editing::GetNewIdOfLink(ctx, old);
        if (now != old) canvas.SetTag(key, now.toStdString());
        collectors.push_back(now);
      }
      if (hostIds.count(IdKey(id)) == 0) continue;
      nextReach = std::max(nextReach, 0) + 1;
      const std::string number = network::IntegerToText(nextReach);
      canvas.SetCurrentObject(h);
      canvas.SetTag("Id", number);
      canvas.SetTag("libell", "Bief" + number);
      for (const QString& collector : collectors) {
        if (collector.isEmpty()) continue;
        for (const canvas::Handle c : canvas.FindAllByTag("Id", collector.toStdString())) {
          if (addedSet.count(c) == 0) continue;
          canvas.SetCurrentObject(c);
          canvas.SetTag("iBief", number);
        }
      }
      continue;
    }
    const bool duplicate = !id.trimmed().isEmpty() && hostIds.count(IdKey(id)) != 0;
    if (duplicate || (kind == 112 && host.activeScenario)) canvas.DeleteObject(h);
  }
}

// The merge's updates of the selection, in their order (nodes first, so that what names a node
// finds its new Id; links before the overflows and basins that name them).
void UpdateMergedObjects(core::ProgramContext& ctx, canvasview::CanvasView& view,
                         const QString& prefix) {
  canvas::Canvas& canvas = view.Model();
  tools::MajXYlogFromXYus(ctx, canvas);
  ctx.merge.clear();
  for (int kind : {99, 100, 1, 2, 3, 4, 5, 6, 7}) {
    tools::MajImportedKind(ctx, view, static_cast<std::int16_t>(kind), prefix);
  }
  tools::MajNodILink(ctx, canvas, 2);
  for (int kind : {8, 9, 10, 11, 12, 13, 14, 16, 101, 102, 103, 104, 105, 106, 107, 108}) {
    tools::MajImportedKind(ctx, view, static_cast<std::int16_t>(kind), prefix);
  }
}

}  // namespace

QString MergePrefix(const QString& path) { return core::SplitPathName(path).baseName.left(7); }

void MnuFi_Import_Mtf(NetworkDocument& document) {
  core::ProgramContext& ctx = document.Context();
  canvas::Canvas& canvas = document.Canvas();
  canvasview::CanvasView& view = document.View();
  if (!core::FileExists(ctx.networkFile)) {
    ctx.ui().information(QStringLiteral("\rUn réseau d'accueil type ombreval doit être chargé !"
                                        "\r(Cf. Fichier/Ouvrir...)"),
                         kTitle);
    return;
  }
  if (!network::ElementExists(canvas, "150")) {
    ctx.ui().information(
        QStringLiteral("\rLe réseau d'accueil doit être calé !\r(Cf. Fichier/Ouvrir...)"), kTitle);
    return;
  }
  const network::RealPoints real = ctx.calibration.pointsReal;
  const network::DrawingPoints drawing = ctx.calibration.pointsDrawing;

  const QString path = core::ShowOpenFileDialog(
      ctx, QStringLiteral("Importer un réseau Ombreval"), QStringLiteral("Fichier Mtf|*.mtf"),
      QStringLiteral("Mtf"), QStringLiteral("*.mtf"));
  if (path.trimmed().isEmpty()) return;
  const QString prefix = MergePrefix(path);

  // The other file is read aside first: a file that cannot be read, or whose elements would take
  // Ids the host uses, changes nothing (merging one file twice would double every element).
  const std::set<QString> hostIds = HostIds(canvas);
  {
    canvas::Canvas merged;
    try {
      canvas::ReadDrawingFile(merged, std::filesystem::path(path.toStdString()),
                              canvas::LoadMode::Replace);
    } catch (const std::exception& failure) {
      ctx.ui().exclamation(QString::fromUtf8(failure.what()), kTitle);
      return;
    }
    const QStringList collisions = Collisions(hostIds, merged, prefix);
    if (!collisions.isEmpty()) {
      ShowCollisions(ctx, collisions);
      return;
    }
  }
  const HostSingles singles{network::CountByTag(canvas, "iName", "112") > 0,
                            network::CountByTag(canvas, "iName", "17") > 0};

  // The context's values that the merge changes, put back when it fails half-way.
  const network::IdCounters counters = ctx.idCounters;
  const core::MergeTables tables = ctx.merge;
  canvas::Transaction edit(canvas, "Import de fichier mtf");
  // Puts the drawing and the context back as they were; the status line no longer names a kind
  // being updated.
  const auto undo = [&] {
    edit.Rollback();
    ctx.ui().showStatus(QString());
    ctx.idCounters = counters;
    ctx.merge = tables;
    ctx.calibration.pointsReal = real;
    ctx.calibration.pointsDrawing = drawing;
    view.Update([](canvasview::ViewSettings& s) { s.redraw = true; });
  };
  std::int32_t mergeCount = 0;
  try {
    const std::vector<canvas::Handle> added =
        canvas::ReadDrawingFile(canvas, std::filesystem::path(path.toStdString()),
                                canvas::LoadMode::Add);
    // The calibration points of both files go; the host's are made anew at the end.
    network::DeleteElementsByTag(canvas, "iName", "15");
    network::DeleteElementsByTag(canvas, "iName", "150");
    ctx.calibration.pointsReal = real;
    ctx.calibration.pointsDrawing = drawing;
    // The shown objects that came in are the selection.
    mergeCount = static_cast<std::int32_t>(canvas.SelectedCount());
    if (mergeCount > 0) {
      view.Update([](canvasview::ViewSettings& s) { s.redraw = false; });
      UpdateMergedObjects(ctx, view, prefix);
    }
    FitMergedRecords(ctx, canvas, added, hostIds, singles);
    // The names the merged elements end with, read as the windows read a name typed.
    std::vector<canvas::Handle> elements;
    for (const canvas::Handle h : added) {
      const canvas::CanvasObject* object = canvas.Find(h);
      if (object != nullptr && IsElement(KindOf(*object))) elements.push_back(h);
    }
    if (const auto clashes = network::LabelClashes(canvas, elements); !clashes.empty()) {
      const QString refusal =
          LabelClashesText(canvas, clashes, std::set<canvas::Handle>(added.begin(), added.end()));
      undo();
      ctx.ui().exclamation(refusal, kTitle);
      return;
    }
    // Elements that kept their Id (catchments, for one) may carry numbers above the counters: the
    // next element drawn by hand must not take one of them.
    for (int kind = 1; kind <= 99; ++kind) {
      const std::int32_t highest = network::GetMaxIdNum(canvas, kind);
      if (highest > ctx.idCounters.Get(kind)) ctx.idCounters.Set(kind, highest);
    }
    view::RefreshCanvas(view);
    editing::HideLinkArrows(ctx, canvas);
    calibration::CreatePtCalageSymbols(ctx, canvas, real, drawing);
    calibration::CreatePtCalageObjs(ctx, canvas, real, drawing);
    edit.Commit();
  } catch (const std::exception& failure) {
    undo();
    network::ReportTrappedError(ctx, failure, "MnuFi_Import_Mtf");
    return;
  }
  view::ZoomAll(ctx, view);
  document.Status(QStringLiteral("ok fichier ") + path + QStringLiteral(" (") +
                  QString::number(mergeCount) + QStringLiteral(" elm)"));
  view.Update([](canvasview::ViewSettings& s) { s.redraw = true; });
}

void RegisterMergeMenuCommands(NetworkDocument& document) {
  document.AddCommand("MnuFi_Import_Mtf", [&document] { MnuFi_Import_Mtf(document); });
  document.AddCommand("mnuMyUtil_WriteLinkIdInGroup3", [&document] {
    tools::WriteLinkIdInGroup3(document.Context(), document.View(), 3);
  });
  document.AddCommand("mnuMyUtil_WriteLinkLibInGroup3", [&document] {
    tools::WriteLinkLibInGroup3(document.Context(), document.View(), 3);
  });
}

}  // namespace ombreval::mainwindow
