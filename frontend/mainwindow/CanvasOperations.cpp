// What the canvas gestures do: creating elements (free symbols, symbols placed on a node, links
// drawn node to node, calibration points, the action radius), moving elements, merging the two
// links of a node, splitting a collector, and making a reach of the selected collectors.
#include "mainwindow/DrawingEditor.h"

#include "core/editing/LinkEditing.h"
#include "core/editing/Reaches.h"
#include "core/placing/Placing.h"
#include "core/text/StringConversions.h"
#include "core/view/CanvasViewProcedures.h"
#include "network/CoordinateTransform.h"
#include "network/ElementFactory.h"
#include "network/TagQueries.h"
#include "network/Topology.h"
#include "network/number_text.h"
#include "platform/ui/UserInterface.h"

#include <cmath>
#include <cstdlib>

namespace ombreval::mainwindow {
namespace {

using core::IsOneOf;

// The element's kind is its iName tag read as a number; 99 is the kind of a node, as
// pFusionLiaisons shows.
int Kind(canvas::Canvas& canvas, canvas::Handle h) {
  return static_cast<int>(network::TextToNumber(canvas.TagOf(h, "iName")));
}

}  // namespace

// --- Creation ---------------------------------------------------------------------------------

void DrawingEditor::Down_MdCreate_Annul() {
  // The mouse-up of this press does nothing, and the pending link goes back to its default, so a
  // chain of link clicks starts over.
  cancelMouseUp_ = true;
  ctx_.pendingLink = core::PendingLink{};
  view::RefreshCanvas(view_);
}

// Creation mode's mouse-down: it decides, by kind key, whether the mouse-up may create. Free
// symbols refuse a press on an element other than kinds 99 and 3. Symbols set on a node need a
// free node. Links count their clicks.
void DrawingEditor::down_MdCreate() {
  canvas::Canvas& canvas = Canvas();
  const QString key = ctx_.currentKindKey;
  const canvas::Handle hit = ctx_.currentElement;
  if (IsOneOf(key, {"X_NOD", "X_BV", "X_PLU"})) {
    if (hit != canvas::kNoObject) {
      const int kind = Kind(canvas, hit);
      if (kind != 99 && kind != 3) cancelMouseUp_ = true;
    }
  } else if (IsOneOf(key, {"X_BVS", "X_HYBV", "X_HY", "X_CLAV", "X_MARK", "X_DQQ", "X_DQZ", "X_RS",
                           "X_RSP"})) {
    canvas::Handle target = hit;
    // A symbol standing on a node covers it: the node under the pointer is the one aimed at.
    if (target != canvas::kNoObject && canvas.TagOf(target, "iGroup") != "99") {
      const canvas::CanvasObject* o = canvas.Find(target);
      if (o && !o->IsConnector()) {
        for (canvas::Handle h : canvas.ObjectsInRect(
                 {ctx_.mouseLogX, ctx_.mouseLogY, ctx_.mouseLogX, ctx_.mouseLogY})) {
          if (canvas.TagOf(h, "iGroup") == "99") target = h;
        }
      }
    }
    if (target == canvas::kNoObject) {
      cancelMouseUp_ = true;
    } else if (canvas.TagOf(target, "iGroup") != "99") {
      ctx_.ui().information(QStringLiteral("un obj ne peut pas être déposé sur un autre"),
                            document_.Caption());
      cancelMouseUp_ = true;
    } else if (network::CountSymbOnObj(canvas, target) > 1) {
      ctx_.ui().information(QStringLiteral("un noeud ne peut supporter qu'un obj au plus"),
                            document_.Caption());
      cancelMouseUp_ = true;
    } else {
      // up_MdCreate uses this node both as the drop point, the centre of its bounds, and as the
      // node whose downstream collectors it counts.
      ctx_.mouseDownElement = target;
      canvas.SetCurrentObject(target);
    }
  } else if (IsOneOf(key, {"X_CAC", "X_CAF", "X_CAO", "X_QUAV", "X_TR"})) {
    // A press on nothing ends the chain as well as the gesture.
    if (hit == canvas::kNoObject) {
      cancelMouseUp_ = true;
      ctx_.pendingLink = core::PendingLink{};
      return;
    }
    ctx_.mouseDownElement = hit;
    // Step 1 is a chain's first click; any later step goes to SecondLinkClick, which sets step
    // back to 1 after each link it draws.
    ++ctx_.pendingLink.step;
    if (ctx_.pendingLink.step == 1) {
      FirstLinkClick(hit, key);
    } else {
      SecondLinkClick(hit, key);
    }
  }
}

// A node is kept as it is. For X_QUAV only an element whose iName is "1" can start a link; for the
// other links, GetHdleNodAm gives the node to start from. When no start is found, the whole
// creation is cancelled.
void DrawingEditor::FirstLinkClick(canvas::Handle hit, const QString& key) {
  canvas::Canvas& canvas = Canvas();
  ctx_.pendingLink.element1 = hit;
  if (Kind(canvas, hit) != 99) {
    canvas::Handle start = canvas::kNoObject;
    if (key == QStringLiteral("X_QUAV")) {
      if (canvas.TagOf(hit, "iName") == "1") start = hit;
    } else {
      start = network::GetHdleNodAm(ctx_, canvas, hit);
    }
    if (start <= canvas::kNoObject) {
      Down_MdCreate_Annul();
      return;
    }
    ctx_.pendingLink.element1 = start;
    canvas.SelectNone();
    canvas.SetCurrentObject(start);
    canvas.SetSelected(true);
  }
  // The press point is kept as the cursor position for the link being drawn.
  ctx_.cursorPos = {ctx_.mouseLogX, ctx_.mouseLogY};
}

// The mouse-up never creates here; the link is drawn during the press. X_QUAV must end on an
// element whose iName is "3", so a routing runs from a kind 1 element to a kind 3 element.
void DrawingEditor::SecondLinkClick(canvas::Handle hit, const QString& key) {
  canvas::Canvas& canvas = Canvas();
  ctx_.pendingLink.element2 = hit;
  cancelMouseUp_ = true;
  if (Kind(canvas, hit) != 99) {
    if (key == QStringLiteral("X_QUAV") && canvas.TagOf(hit, "iName") != "3") {
      Down_MdCreate_Annul();
      return;
    }
    const canvas::Handle end = network::GetHdleNodAm(ctx_, canvas, hit);
    // A failed lookup drops the chain and redraws, but the mouse-up stays cancelled.
    if (end <= canvas::kNoObject) {
      ctx_.pendingLink = core::PendingLink{};
      view::RefreshCanvas(view_);
      return;
    }
    ctx_.pendingLink.element2 = end;
    canvas.SelectNone();
    canvas.SetCurrentObject(end);
    canvas.SetSelected(true);
  }
  // The same node clicked twice resets the chain and draws nothing.
  if (ctx_.pendingLink.element1 == ctx_.pendingLink.element2) {
    ctx_.pendingLink = core::PendingLink{};
    return;
  }
  RunGesture("Création", [&] {
    placing::Draw_A_Link(ctx_, view_, key.toStdString(), ctx_.pendingLink.element1,
                         ctx_.pendingLink.element2, 0, 0);
  });
  view::RefreshCanvas(view_);
  // The chain goes on from the end node: one click per further node.
  ctx_.pendingLink.element1 = ctx_.pendingLink.element2;
  // With step at 1, the next click counts as a second click again.
  ctx_.pendingLink.step = 1;
}

// The drop point is the pointer, or the centre of the node pressed on: bounds 100,200,140,260 give
// (120,230).
void DrawingEditor::up_MdCreate() {
  canvas::Canvas& canvas = Canvas();
  const QString key = ctx_.currentKindKey;
  double x = ctx_.mouseLogX;
  double y = ctx_.mouseLogY;
  // Handles of 10 or less are not treated as elements here, nor in the other tests against 10
  // below.
  if (ctx_.mouseDownElement > 10) {
    if (const canvas::CanvasObject* o = canvas.Find(ctx_.mouseDownElement)) {
      x = (static_cast<double>(o->bounds.left) + o->bounds.right) / 2.0;
      y = (static_cast<double>(o->bounds.top) + o->bounds.bottom) / 2.0;
    }
  }
  const bool onNode = ctx_.mouseDownElement > 10;
  if (key == QStringLiteral("X_NOD")) {
    if (onNode) return;
    RunGesture("Création", [&] { placing::Draw_A_Symbol(ctx_, view_, x, y, "X_NOD"); });
    // After a node is placed, the menu manager runs whenever mnuUtil is disabled.
    if (!document_.Menus().Enabled("mnuUtil")) document_.pMnuManager();
  } else if (key == QStringLiteral("X_CALAGE")) {
    // A new calibration point is refused once 3 elements of kind 15 exist.
    if (onNode || network::CountElmByIname(canvas, 15) >= 3) return;
    RunGesture("Point de calage", [&] {
      const canvas::Handle h = placing::Draw_A_Symbol(ctx_, view_, x, y, "X_CALAGE");
      if (h > 10) {
        canvas.SetCurrentObject(h);
        // The point takes the hand-over Id before its window opens, inside the same gesture.
        canvas.SetTag("Id", ctx_.handOver.id.toStdString());
        Call(hooks_.calibrationPointWindow, QStringLiteral("Nouveau point de calage"));
      }
    });
  } else if (key == QStringLiteral("X_BV")) {
    // X_BV tests the current element, not the node pressed on. Without the autoCreateBv hook, the
    // user only gets a message.
    if (ctx_.currentElement > 10) {
      if (hooks_.autoCreateBv) {
        RunGesture("Création", [&] {
          hooks_.autoCreateBv(key.toStdString(), ctx_.currentElement);
        });
      } else {
        NotAvailable(QStringLiteral("Bassin versant sur un noeud"));
      }
    } else {
      RunGesture("Création", [&] { placing::Draw_A_Symbol(ctx_, view_, x, y, "X_BV"); });
    }
  } else if (key == QStringLiteral("X_PLU")) {
    if (onNode) return;
    RunGesture("Création", [&] { placing::Draw_A_Symbol(ctx_, view_, x, y, "X_PLU"); });
  } else if (IsOneOf(key, {"X_BVS", "X_HYBV", "X_HY", "X_CLAV", "X_MARK", "X_DQQ", "X_DQZ",
                           "X_RS", "X_RSP"})) {
    if (!onNode) return;
    network::HandleArray links;
    // contains matches both X_RS and X_RSP; the X_DQ test below matches both X_DQQ and X_DQZ. A
    // reservoir needs exactly 2 downstream collectors, a derivation from 2 to 4.
    if (key.contains(QStringLiteral("X_RS"))) {
      if (network::GetTabLinkAval(canvas, ctx_.mouseDownElement, links) != 2) {
        ctx_.ui().information(QStringLiteral("Il faut 2 collecteurs en aval de ce noeud!"),
                              QStringLiteral("Bassin"));
        return;
      }
    } else if (key.contains(QStringLiteral("X_DQ"))) {
      const int n = network::GetTabLinkAval(canvas, ctx_.mouseDownElement, links);
      if (n < 2 || n > 4) {
        ctx_.ui().information(
            QStringLiteral("Il faut au moins 2 et au plus 4 collecteurs en aval de ce noeud!"),
            QStringLiteral("Dérivation"));
        return;
      }
    }
    view::RefreshCanvas(view_);
    RunGesture("Création", [&] {
      placing::Draw_A_Symbol(ctx_, view_, x, y, key.toStdString());
    });
    if (key == QStringLiteral("X_BVS")) {
      // Drawn and kept, but no engine computes it: the user learns it now, not from a failed run.
      document_.Status(QStringLiteral("Bassin versant simple posé au noeud ") +
                       QString::fromStdString(canvas.TagOf(ctx_.mouseDownElement, "libell")) +
                       QStringLiteral(" : aucun moteur ne le calcule, la génération du modèle le "
                                      "refusera."));
    }
  } else if (key == QStringLiteral("X_RAYON")) {
    CreateActionRadius();
  }
}

// The framed rectangle is taken and cleared first, so each frame is used once, even when it is
// refused. The sides are computed in 64 bits, so the difference of two 32-bit coordinates cannot
// overflow.
void DrawingEditor::CreateActionRadius() {
  const std::optional<canvas::Rect> framed = framed_;
  framed_.reset();
  // A gesture that began on an element draws no circle.
  if (ctx_.currentElement > 0 || !framed) return;
  canvas::Canvas& canvas = Canvas();
  const std::int64_t width = static_cast<std::int64_t>(framed->right) - framed->left;
  const std::int64_t height = static_cast<std::int64_t>(framed->bottom) - framed->top;
  if (width < 1 || height < 1) return;
  // A side difference of one pixel is accepted as a circle: 200 by 201 passes, and 200 by 203 is
  // refused.
  if (std::llabs(width - height) > 1) {
    ctx_.ui().information(
        QStringLiteral("Cf. barre de message ci-dessous pour tracer un cercle et non un ellipse."),
        QStringLiteral("Définition d'un rayon d'action"));
    return;
  }
  // The circle, the earlier one its window replaces and the window's correction are one gesture:
  // one Ctrl+Z takes them back together.
  canvas::Transaction edit(canvas, "Rayon d'action");
  canvas.SetCurrentObject(canvas::kTemplate);
  const canvas::Handle h = canvas.AddPrimitive(canvas::ObjectType::Ellipse, *framed);
  canvas.SetCurrentObject(h);
  network::CreateElement(ctx_, canvas, "X_RAYON", false);
  canvas.SetCurrentObject(h);
  view::ResetDrawMode(ctx_, view_);
  ctx_.currentAction.clear();
  ctx_.currentKindKey.clear();
  Call(hooks_.actionRadiusWindow, QStringLiteral("Rayon d'action de la pluie projet"));
  edit.Commit();
}

// --- Moving -----------------------------------------------------------------------------------

void DrawingEditor::down_MdMove() {
  canvas::Canvas& canvas = Canvas();
  const canvas::Handle h = ctx_.currentElement;
  // Only a node (group 99) or groups 1 and 3 start a move. Their bounds become the rectangle in
  // which FindObjInRect gathers the objects that move with them.
  if (h <= 10 || !canvas.Exists(h)) return;
  const std::string group = canvas.TagOf(h, "iGroup");
  if (group != "99" && group != "1" && group != "3") return;
  canvas.SetCurrentObject(h);
  const canvas::Rect b = canvas.Bounds();
  ctx_.view.boundsRect = {b.left, b.top, b.right, b.bottom};
  network::FindObjInRect(ctx_, canvas);
  view_.Update([](canvasview::ViewSettings& s) { s.redraw = true; });
}

// The selection array is read from index 1 to n. Kinds 1, 12, 15 and 99 store the centre of their
// new bounds as Xlog/Ylog: bounds 0,0,30,20 give 15 and 10. With Ctrl, MajXYObj and MajLongLiens
// also run on that element. Kind 17 updates its radius tags.
void DrawingEditor::up_MdMove(int shift) {
  canvas::Canvas& canvas = Canvas();
  if (ctx_.currentElement == 0) return;
  network::HandleArray selected;
  const int n = network::GetHdleObjInSelection(ctx_, canvas, selected);
  if (n <= 0) return;
  bool calibration = false;
  RunGesture("Déplacement", [&] {
    for (int i = 1; i <= n; ++i) {
      const canvas::Handle h = selected[static_cast<std::size_t>(i)];
      if (!canvas.Exists(h)) continue;
      const int kind = Kind(canvas, h);
      canvas.SetCurrentObject(h);
      if (kind == 1 || kind == 12 || kind == 15 || kind == 99) {
        const canvas::Rect b = canvas.Bounds();
        canvas.SetTag("Xlog",
                      network::DoubleToText((static_cast<double>(b.left) + b.right) / 2.0));
        canvas.SetTag("Ylog",
                      network::DoubleToText((static_cast<double>(b.top) + b.bottom) / 2.0));
        if (shift & kCtrl) {
          network::MajXYObj(ctx_.calibration, canvas, h);
          network::MajLongLiens(canvas, h);
        }
        calibration = calibration || kind == 15;
      } else if (kind == 17) {
        network::SetRayonTags(ctx_.calibration, canvas, h);
      }
    }
    // Moving any kind 15 point recomputes the calibration from all the points, inside the same
    // undoable gesture.
    if (calibration) {
      network::MajTagsPtCalage(ctx_, canvas);
      if (!network::CalageFromPts(ctx_.calibration, ctx_.calibration.pointsReal,
                                  ctx_.calibration.pointsDrawing)) {
        ctx_.ui().information(QStringLiteral("Les valeurs de calage sont incohérentes !\n"
                                             "Recommencez le calage s.v.p."),
                              QStringLiteral("Calage"));
      }
    }
  });
  view::RefreshCanvas(view_);
}

// --- Merging and splitting --------------------------------------------------------------------

void DrawingEditor::pFusionLiaisons(canvas::Handle handle) {
  canvas::Canvas& canvas = Canvas();
  if (handle == 0 || !canvas.Exists(handle)) return;
  canvas.SetCurrentObject(handle);
  if (Kind(canvas, handle) != 99) return;
  // Only a node with exactly two connectors can be merged.
  if (canvas.ConnectorCount(handle) != 2) {
    ctx_.ui().information(QStringLiteral("Fusion impossible quand il y a plus de 2 liaisons !"),
                          QStringLiteral("Fusion de liaisons"));
    return;
  }
  RunGesture("Fusion", [&] { editing::MergeLinks(ctx_, canvas, handle); });
  view::RefreshCanvas(view_);
}

void DrawingEditor::pBreakCollecteur(canvas::Handle handle) {
  canvas::Canvas& canvas = Canvas();
  if (handle == 0 || !canvas.Exists(handle)) return;
  ctx_.currentElement = handle;
  canvas.SetCurrentObject(handle);
  const int kind = Kind(canvas, handle);
  // Only kinds 5, 6 and 7 can be split; the current element is already set to the handle even when
  // the split is refused.
  if (kind != 5 && kind != 6 && kind != 7) {
    ctx_.ui().plain(QStringLiteral("Seuls les collecteurs sont divisables (Cac, Cao, Caf) !"));
    return;
  }
  EndHighlight();
  RunGesture("Division", [&] {
    canvas::Handle first = canvas::kNoObject;
    canvas::Handle second = canvas::kNoObject;
    editing::LinkBreakMode(ctx_, view_, handle, first, second);
  });
  // After the split, pending events are processed, the bubble is hidden and pick mode is back on.
  if (hooks_.processEvents) hooks_.processEvents();
  pHideInfoBulle(1, QString());
  view::SetPickMode(view_, true);
  view::RefreshCanvas(view_);
}

// --- Reaches ----------------------------------------------------------------------------------

void DrawingEditor::pCreateBiefFromSelection(int selectedCount) {
  canvas::Canvas& canvas = Canvas();
  // The leading 0 makes the list 1-based, so n is its size minus one.
  network::HandleArray collectors{0};
  canvas::Handle h = canvas.FirstSelected();
  // At most selectedCount selected objects are walked; only kinds "5", "6" and "7" are kept.
  for (int i = 0; i < selectedCount && h != canvas::kNoObject; ++i) {
    if (h > 10) {
      const std::string kind = canvas.TagOf(h, "iName");
      if (kind == "5" || kind == "6" || kind == "7") collectors.push_back(h);
    }
    h = canvas.NextSelected();
  }
  view::RefreshCanvas(view_);
  const int n = static_cast<int>(collectors.size()) - 1;
  if (n <= 0) return;
  std::string id;
  RunGesture("Bief", [&] {
    id = editing::CreateBiefFromSelection(ctx_, canvas, collectors);
    // An empty id leaves the collectors untagged and writes no status.
    if (id.empty()) return;
    for (int i = 1; i <= n; ++i) {
      canvas.SetCurrentObject(collectors[static_cast<std::size_t>(i)]);
      canvas.SetTag("iBief", id);
    }
  });
  if (id.empty()) return;
  Status(QStringLiteral("ok création du bief ") + QString::fromStdString(id) +
         QStringLiteral(" composé de ") + QString::number(n) + QStringLiteral(" collecteurs."));
}

}  // namespace ombreval::mainwindow
